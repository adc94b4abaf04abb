// The argument text of another user's process, as the online-book source reads it from the
// process table to learn which library a running viewer serves.
#include "fuzz_support.h"

#include <string>
#include <vector>

#include "locations/brevia/BreviaLocMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 65536)
        return 0;
    // The process file's words, NUL-separated.
    std::vector<std::string> args;
    std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find('\0', at);
        if (end == std::string::npos)
            end = text.size();
        args.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    JmStr lib = BreviaLocMgr::viewerLibrary(args);
    BreviaLocMgr::servesLibrary(lib, "/usr/share/Brevia/library");
    BreviaLocMgr::servesLibrary("/usr/share/Brevia/", lib);
    return 0;
}
