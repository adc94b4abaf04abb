// The colour-name database ("red green blue name" lines, as rgb.txt): every name is listed.
#include "fuzz_support.h"

#include "engine/base/ili.h"
#include "jqr/pcolors/Pcolors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 65536)
        return 0;
    std::string path =
        fuzz::writeFile("rgb.txt", std::string(reinterpret_cast<const char*>(data), size));
    _Ilist* list = ILISTnew(0, 1, nullptr, nullptr);
    if (!list)
        return 0;
    Pcolors::enumerateColorsIn(path.c_str(), list);
    if (ILISTinqPosnL(list) > static_cast<int>(size))
        fuzz::fail("colour names", "more names than the file has bytes");
    ILISTdestroy(list);
    return 0;
}
