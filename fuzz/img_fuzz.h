// The image library's fuzz targets share this: the input (after a fixed prefix that steers it
// to one reader) opened as an image in every layout mode, then dithered.
#ifndef VORDIX_FUZZ_IMG_FUZZ_H
#define VORDIX_FUZZ_IMG_FUZZ_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <string>

#include "engine/base/err.h"
#include "engine/image/img.h"

namespace {

const size_t FUZZ_INPUT_MAX = 1 << 16;

void quiet(void*, const char*, const char*, int)
{
}

inline int fuzzImage(const std::string& prefix, const uint8_t* data, size_t size)
{
    static bool quieted = false;
    if (!quieted) {
        ERRrouteErrors(nullptr, nullptr);
        ERRsetMessageCallback(nullptr, quiet, nullptr);
        quieted = true;
    }
    if (size > FUZZ_INPUT_MAX)
        return 0;
    std::string bytes = prefix + std::string((const char*)data, size);
    for (int mode : {0, 1, 3}) {
        FILE* f = fmemopen(&bytes[0], bytes.size(), "rb");
        if (!f)
            return 0;
        _Image* image = IMAGEnew(f, mode);
        fclose(f);
        if (image && mode == 1)
            IMAGEdither(image);
        IMAGEdestroy(image);
    }
    return 0;
}

} // namespace

#endif
