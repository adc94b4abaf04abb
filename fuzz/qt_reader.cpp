// QuickTime movies from files: the atom parser, the sample tables and the frames they point at.

#include "movie_open.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzOpenMovie(data, size);
}
