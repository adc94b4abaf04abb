// Fuzzes the image library with whole files; the seeds steer it to the EPSI preview reader.
#include "img_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzImage("", data, size);
}
