// The regcmp stand-in: an expression compiled and run on a subject (cut at the separator line).
#include "fuzz_support.h"

#include "platform/ostrel/regcmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 1024)
        return 0;
    std::vector<std::string> parts = fuzz::split(data, size, 2);
    std::string expression = parts[0].substr(0, parts[0].find('\0'));
    std::string subject = parts[1].substr(0, parts[1].find('\0'));
    // The expression may come in two pieces, as callers pass it.
    size_t half = expression.size() / 2;
    char* re = regcmp(expression.substr(0, half).c_str(), expression.substr(half).c_str(),
                      static_cast<char*>(nullptr));
    if (!re)
        return 0;
    regex(re, subject.c_str(), static_cast<char*>(nullptr));
    free(re);
    return 0;
}
