// Fuzzes the Group 4 decoder: the input is the code stream of a raw fax file of a fixed size.
#include "img_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzImage("G4\n211 64\n", data, size);
}
