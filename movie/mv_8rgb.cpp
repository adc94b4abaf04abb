// The library's own 8-bit colour frames (3 bits red, 2 blue, 3 green) and row inversion.

#include "movie/mv_codec.h"

#include <cstring>

namespace {

// Repeats the three bits to fill a byte, so both ends of the range stay exact: 0 gives 0, 4 gives
// 128 + 16 + 2 = 146, 7 gives 255.
uint32_t widen3(uint32_t v)
{
    return (v << 5) | (v << 2) | (v >> 1);
}

uint32_t widen2(uint32_t v)
{
    return (v << 6) | (v << 4) | (v << 2) | v;
}

struct Table {
    uint32_t rgb[256];
    Table()
    {
        for (uint32_t b = 0; b < 256; b++)
            rgb[b] = widen3(b >> 5) | widen3(b & 7) << 8 | widen2((b >> 3) & 3) << 16;
    }
};

const Table& RGBarr()
{
    // Built on the first call and shared afterwards, so decoding costs one lookup a pixel.
    static const Table table;
    return table;
}

} // namespace

void __mv8RGBCompress(const uint32_t* frame, unsigned char* out, int width, int height)
{
    size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < n; i++) {
        uint32_t v = frame[i];
        uint32_t r = v & 0xff, g = (v >> 8) & 0xff, b = (v >> 16) & 0xff;
        // Red 255, green 128, blue 64 pack to 224 + 8 + 4 = 236, which decodes to 255, 146, 85:
        // the dropped low bits are lost.
        out[i] = static_cast<unsigned char>((r >> 5) << 5 | (b >> 6) << 3 | (g >> 5));
    }
}

void __mv8RGBDecompress(const unsigned char* in, uint32_t* frame, int width, int height)
{
    const Table& t = RGBarr();
    size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < n; i++)
        frame[i] = t.rgb[in[i]];
}

void InvertImage(const uint32_t* frame, uint32_t* out, int width, int height)
{
    // The two buffers must not overlap, since rows are copied straight to their mirrored places.
    size_t row = static_cast<size_t>(width);
    for (int r = 0; r < height; r++)
        memcpy(out + static_cast<size_t>(height - 1 - r) * row,
               frame + static_cast<size_t>(r) * row, row * sizeof(uint32_t));
}
