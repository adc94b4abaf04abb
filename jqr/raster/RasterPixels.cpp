#include "jqr/raster/RasterPixels.h"

namespace {

// The component's top bits, shifted to where the mask lies.
unsigned long place(unsigned char component, unsigned long mask)
{
    if (!mask)
        return 0;
    int shift = 0;
    while (!(mask >> shift & 1))
        shift++;
    int bits = 0;
    while (mask >> (shift + bits) & 1)
        bits++;
    unsigned long value = bits >= 8 ? (unsigned long)component << (bits - 8)
                                    : (unsigned long)component >> (8 - bits);
    return value << shift & mask;
}

} // namespace

unsigned long RasterPixels::trueColor(const RasterMasks& masks, unsigned char red,
                                      unsigned char green, unsigned char blue)
{
    return place(red, masks.red) | place(green, masks.green) | place(blue, masks.blue);
}

void RasterPixels::write(unsigned char* pixel, int bytes, unsigned long value)
{
    for (int i = bytes - 1; i >= 0; i--) {
        pixel[i] = (unsigned char)value;
        value >>= 8;
    }
}

// Calls map(index) for every pixel's index and stores what it answers.
template <typename Map> void RasterPixels::mapIndices(const RasterPixelArea& area, Map map)
{
    if (!area.bits || area.bytesPerPixel < 1 || area.bytesPerPixel > 4)
        return;
    for (int y = 0; y < area.height; y++) {
        unsigned char* pixel = area.bits + y * area.stride;
        for (int x = 0; x < area.width; x++, pixel += area.bytesPerPixel) {
            unsigned index = pixel[area.bytesPerPixel - 1];
            write(pixel, area.bytesPerPixel, map(index));
        }
    }
}

void RasterPixels::indexToTrueColor(const RasterPixelArea& area, const RasterLut& lut,
                                    const RasterMasks& masks)
{
    if (!lut.entries || lut.size < 1)
        return;
    // One value per possible index byte, computed once.
    unsigned long values[256];
    for (int i = 0; i < 256; i++) {
        const unsigned char* e = lut.entries + 4 * (i < lut.size ? i : 0);
        values[i] = trueColor(masks, e[0], e[1], e[2]);
    }
    mapIndices(area, [&](unsigned index) { return values[index]; });
}

void RasterPixels::indexToCells(const RasterPixelArea& area, const unsigned long* cells,
                                int cellCount)
{
    if (!cells || cellCount < 1)
        return;
    mapIndices(area, [&](unsigned index) {
        return cells[index < (unsigned)cellCount ? index : 0];
    });
}
