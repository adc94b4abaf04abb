// Attribute strings (name="v 1" other='x' n=3): counting, taking the n-th pair and looking a
// name up, into buffers as small as callers give.
#include "fuzz_support.h"

#include "engine/base/utlattr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 4096)
        return 0;
    std::string attributes = fuzz::text(data, size);
    int count = UTILgetNumAttrs(attributes.c_str());
    char name[32], value[32], found[32];
    for (int n = 1; n <= count + 1 && n <= 64; n++) {
        if (!UTILgetAttrN(attributes.c_str(), n, name, value, sizeof name, nullptr))
            continue;
        UTILgetAttr(attributes.c_str(), name, found, sizeof found, nullptr);
    }
    UTILgetAttr(attributes.c_str(), "id", found, 2, nullptr);
    return 0;
}
