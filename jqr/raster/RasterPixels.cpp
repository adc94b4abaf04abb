/*
 * Converts decoded colour-table indices into the pixel bytes a display takes. trueColorValues
 * works out one pixel value for each possible index through trueColor and place; writePixels then
 * looks each pixel up in that array, so the mask arithmetic runs per colour, not per pixel. No
 * state is kept, so the caller must fill values before calling writePixels.
 */
#include "jqr/raster/RasterPixels.h"

namespace {

// The component's top bits, shifted to where the mask lies.
unsigned long place(unsigned char component, unsigned long mask)
{
    // A zero mask must leave here, since the search for its lowest set bit would never end.
    if (!mask)
        return 0;
    int shift = 0;
    while (!(mask >> shift & 1))
        shift++;
    int bits = 0;
    while (mask >> (shift + bits) & 1)
        bits++;
    // Mask 0x7E0 gives shift 5 and 6 bits: component 200 becomes 200 >> 2 = 50, placed as 0x640.
    unsigned long value =
        bits >= 8 ? (unsigned long)component << (bits - 8) : (unsigned long)component >> (8 - bits);
    return value << shift & mask;
}

} // namespace

unsigned long RasterPixels::trueColor(const RasterMasks& masks, unsigned char red,
                                      unsigned char green, unsigned char blue)
{
    return place(red, masks.red) | place(green, masks.green) | place(blue, masks.blue);
}

RasterLut RasterPixels::inkTable()
{
    static const unsigned char entries[8] = {255, 255, 255, 1, 0, 0, 0, 1};
    return {entries, 2};
}

void RasterPixels::trueColorValues(const RasterLut& lut, const RasterMasks& masks,
                                   unsigned long values[VALUES])
{
    for (int i = 0; i < VALUES; i++) {
        if (!lut.entries || lut.size < 1) {
            values[i] = 0;
            continue;
        }
        const unsigned char* e = lut.entries + 4 * (i < lut.size ? i : 0);
        values[i] = trueColor(masks, e[0], e[1], e[2]);
    }
}

unsigned RasterPixels::indexAt(const unsigned char* row, int x, int depth)
{
    if (depth == 8)
        return row[x];
    long bit = (long)x * depth;
    // The second byte is read only when the index crosses into it, so a row's last pixel does not
    // read past the row.
    unsigned word =
        (unsigned)row[bit >> 3] << 8 | ((bit & 7) + depth > 8 ? row[(bit >> 3) + 1] : 0);
    return word >> (16 - depth - (bit & 7)) & ((1u << depth) - 1);
}

void RasterPixels::writePixels(const RasterIndices& in, const unsigned long values[VALUES],
                               int bytesPerPixel, unsigned char* out)
{
    if (!in.bits || !out || in.depth < 1 || in.depth > 8 || bytesPerPixel < 1 || bytesPerPixel > 4)
        return;
    for (int y = 0; y < in.height; y++) {
        const unsigned char* row = in.bits + y * in.stride;
        for (int x = 0; x < in.width; x++) {
            // The depth limit of 8 keeps the index below VALUES.
            unsigned long value = values[indexAt(row, x, in.depth)];
            for (int i = bytesPerPixel - 1; i >= 0; i--, value >>= 8)
                out[i] = (unsigned char)value;
            out += bytesPerPixel;
        }
    }
}
