// Wildcard patterns: a pattern and a text (cut at the separator line) compiled and matched as
// the index lookup does.
#include "fuzz_support.h"

#include "engine/base/utlrex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 2048)
        return 0;
    std::vector<std::string> parts = fuzz::split(data, size, 2);
    std::string pattern = parts[0].substr(0, parts[0].find('\0'));
    std::string text = parts[1].substr(0, parts[1].find('\0'));
    UTILisRex(pattern.c_str());
    _Rex* rex = UTILrexNew(pattern.c_str());
    if (!rex)
        return 0;
    UTILrexExec(rex, text.c_str());
    UTILrexExec(rex, "");
    UTILrexDestroy(rex);
    return 0;
}
