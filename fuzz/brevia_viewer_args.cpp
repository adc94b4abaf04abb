// The argument text of another user's process, as the online-book source reads it from the
// process table to learn which library a running viewer serves.
#include "fuzz_support.h"

#include <string>

#include "locations/brevia/BreviaLocMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 65536)
        return 0;
    std::string args(reinterpret_cast<const char*>(data), size);
    for (char& c : args)
        if (c == '\0')
            c = ' ';
    JmStr lib = BreviaLocMgr::viewerLibrary(JmStr(args.c_str()));
    BreviaLocMgr::servesLibrary(lib, "/usr/share/Brevia/library");
    BreviaLocMgr::servesLibrary("/usr/share/Brevia/", lib);
    return 0;
}
