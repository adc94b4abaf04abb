// JPEG frames from files through the compression library. Input: a format selector (1 byte:
// RGBX or grey), an interlacing selector (1 byte: one or two images), then the JPEG data for
// a 32 × 24 frame.

#include "platform/dmedia/cl.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
void quiet(CLhandle, int, const char*, ...)
{
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1 << 20))
        return 0;
    clSetErrorHandler(quiet);
    int format = data[0] & 1 ? CL_FORMAT_GRAYSCALE : CL_FORMAT_RGBX;
    int frames = data[1] & 1 ? 2 : 1;
    CLhandle h = nullptr;
    if (clOpenDecompressor(CL_JPEG, &h) != CL_SUCCESS)
        return 0;
    const int params[] = {CL_IMAGE_WIDTH, 32, CL_IMAGE_HEIGHT, 24, CL_FORMAT, format};
    std::vector<unsigned char> out(static_cast<size_t>(frames) * 32 * 24 * 4);
    if (clSetParams(h, params, 6) == CL_SUCCESS)
        clDecompress(h, frames, static_cast<int>(size - 2), data + 2, out.data());
    clCloseDecompressor(h);
    return 0;
}
