// Format 3 movies (and the older formats 1 and 2) from files: the directory, its parameter
// records and the frames they point at.

#include "movie_open.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzOpenMovie(data, size);
}
