// Fuzzes the CALS reader: header records and the code stream after them.
#include "img_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzImage("", data, size);
}
