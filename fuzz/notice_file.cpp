// The locale's notice files: a notice of the data directory printed line by line.
#include "fuzz_support.h"

#include "engine/base/path.h"
#include "engine/base/srty.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 65536)
        return 0;
    static const std::string notice = [] {
        char path[PATH_BUFSIZE];
        if (!PATHsprintf(path, 56, fuzz::dir().c_str(), "legal"))
            abort();
        return std::string(path).substr(fuzz::dir().size() + 1);
    }();
    fuzz::writeFile(notice, std::string(reinterpret_cast<const char*>(data), size));
    SRTYnotice(fuzz::dir().c_str(), "legal");
    return 0;
}
