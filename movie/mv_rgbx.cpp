// Stored pixels to RGBX words: row and field reordering of RGBX frames, grey, and the two
// Apple packings, whose words are stored big-endian as QuickTime files hold them.

#include "movie/mv_rgbx.h"

#include "movie/mv_bytes.h"
#include "movie/mv_colour15.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns stored pixels into RGBX words and puts rows into another order. The three converters walk
// width times height pixels in a single pass, grey through a table built on first use and the
// Apple packings by reading big-endian words. DMImageToRGBX changes no pixel values: it copies
// whole rows to the places targetRow computes. Callers supply buffers large enough for the frame.
struct GrayTable {
    uint32_t rgbx[256];
    GrayTable()
    {
        for (uint32_t g = 0; g < 256; g++)
            rgbx[g] = g | g << 8 | g << 16;
    }
};

// Widened before multiplying, so a large frame does not overflow int.
size_t pixels(int width, int height)
{
    return static_cast<size_t>(width) * static_cast<size_t>(height);
}

// Target row of source row j of a frame of height h.
int targetRow(int j, int h, int interlacing, int orientation)
{
    // With h = 6 and interlacing 1, source rows 0 to 2 go to 0, 2, 4 and rows 3 to 5 to 1, 3, 5.
    // Other non-zero values swap the fields.
    int r = j;
    if (interlacing) {
        int field = h / 2;
        bool second = j >= field;
        int i = second ? j - field : j;
        bool even = interlacing == 1 ? !second : second;
        r = even ? 2 * i : 2 * i + 1;
    }
    return orientation == DM_BOTTOM_TO_TOP ? r : h - 1 - r;
}

} // namespace

void GrayscaleToRGBX(int width, int height, const unsigned char* source, uint32_t* target)
{
    static const GrayTable table;
    for (size_t i = 0, n = pixels(width, height); i < n; i++)
        target[i] = table.rgbx[source[i]];
}

void Apple16ToRGBX(int width, int height, const unsigned char* source, uint32_t* target)
{
    for (size_t i = 0, n = pixels(width, height); i < n; i++)
        target[i] = Colour15ToRGBX(GetBE(source + 2 * i, 2));
}

void Apple32ToRGBX(int width, int height, const unsigned char* source, uint32_t* target)
{
    for (size_t i = 0, n = pixels(width, height); i < n; i++) {
        uint32_t v = GetBE(source + 4 * i, 4);
        // Swaps red and blue and clears the top byte: 0x00112233 becomes 0x00332211.
        target[i] = (v >> 16 & 255) | (v & 0xFF00) | (v & 255) << 16;
    }
}

// Works in place; the middle row of an odd height stays put.
void FlipRGBXRows(int width, int height, uint32_t* pixels)
{
    size_t w = static_cast<size_t>(width);
    for (int top = 0, bottom = height - 1; top < bottom; top++, bottom--)
        std::swap_ranges(pixels + top * w, pixels + (top + 1) * w, pixels + bottom * w);
}

void DMImageToRGBX(MVimageTrack t, const unsigned char* source, unsigned char* target)
{
    int w = dmParamsGetInt(t->params, "DM_IMAGE_WIDTH");
    int h = dmParamsGetInt(t->params, "DM_IMAGE_HEIGHT");
    size_t row = static_cast<size_t>(w) * (t->packing == 1001 || t->packing == 1090 ? 4
                                           : t->packing == 1091                     ? 2
                                                                                    : 1);
    // An odd last row belongs to neither field: with h = 5 and interlacing 1, row 4 would land on
    // row 5, outside the frame.
    int rows = t->interlacing ? h / 2 * 2 : h;
    for (int j = 0; j < rows; j++)
        memcpy(target + static_cast<size_t>(targetRow(j, h, t->interlacing, t->orientation)) * row,
               source + static_cast<size_t>(j) * row, row);
}
