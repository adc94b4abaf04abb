// Index pixels turned into display pixels: true-colour values from the visual's masks (read
// back through Xlib as the server would read them), packed indices of every depth, and
// colour-mapped cells.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <vector>

#include "jqr/raster/RasterPixels.h"

namespace {

// Checks the conversion from colour-table indices to display pixels without an X server. The first
// test places single colours into channel masks. The other two fill a table with one pixel value
// per index, by trueColorValues or by hand, and pass it with packed rows to writePixels, then read
// the output bytes back through an XImage or directly.
TEST(RasterPixels, ComponentsLandInTheirMasks)
{
    // A channel keeps its top bits, as many as its mask has. In the 565 case green 0x80 keeps six
    // bits, 0x20, which shifted up by 5 gives 0x0400, and blue 0x08 keeps five bits, 0x01.
    struct Case {
        const char* visual;
        RasterMasks masks;
        unsigned char r, g, b;
        unsigned long pixel;
    } cases[] = {
        {"24-bit RGB", {0xff0000, 0x00ff00, 0x0000ff}, 0x12, 0x34, 0x56, 0x123456},
        {"24-bit BGR", {0x0000ff, 0x00ff00, 0xff0000}, 0x12, 0x34, 0x56, 0x563412},
        {"16-bit 565", {0xf800, 0x07e0, 0x001f}, 0xff, 0x80, 0x08, 0xf800 | 0x0400 | 0x0001},
        {"15-bit 555", {0x7c00, 0x03e0, 0x001f}, 0x08, 0xff, 0x00, 0x0400 | 0x03e0},
        // The 12-bit true-colour displays: blue in the top nibble, red in the low one, each
        // component's top four bits.
        {"12-bit", {0x00f, 0x0f0, 0xf00}, 0xab, 0xcd, 0xef, 0xe << 8 | 0xc << 4 | 0xa},
        {"no masks", {0, 0, 0}, 0xff, 0xff, 0xff, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.pixel, RasterPixels::trueColor(c.masks, c.r, c.g, c.b)) << c.visual;
}

// A lut of three entries: red, green, blue.
const unsigned char kLut[] = {0xff, 0, 0, 1, 0, 0xff, 0, 1, 0, 0, 0xff, 1};

TEST(RasterPixels, TrueColourPixelsReadBackThroughXlib)
{
    struct Case {
        int bytes, depth;
        RasterMasks masks;
    } cases[] = {
        {4, 24, {0xff0000, 0x00ff00, 0x0000ff}},
        {4, 24, {0x0000ff, 0x00ff00, 0xff0000}},
        {2, 16, {0xf800, 0x07e0, 0x001f}},
        {2, 12, {0x00f, 0x0f0, 0xf00}},
    };
    const int width = 5, height = 2;
    // 8-bit indices in rows padded to 8 bytes; 7 lies beyond the table and shows entry 0.
    const unsigned char indices[height][8] = {{0, 1, 2, 1, 0, 9, 9, 9}, {2, 2, 7, 0, 1, 9, 9, 9}};
    for (const Case& c : cases) {
        unsigned long values[RasterPixels::VALUES];
        RasterPixels::trueColorValues({kLut, 3}, c.masks, values);
        std::vector<unsigned char> out(width * height * c.bytes);
        // The row stride is 8 although only 5 pixels are used: stepping by the width would read
        // the 9s of the padding as the start of the second row.
        RasterPixels::writePixels({&indices[0][0], width, height, 8, 8}, values, c.bytes,
                                  out.data());

        XImage image;
        std::memset(&image, 0, sizeof image);
        image.width = width;
        image.height = height;
        image.format = ZPixmap;
        image.data = reinterpret_cast<char*>(out.data());
        // writePixels puts the high byte first whatever the host's own order, so the image has to
        // be declared that way.
        image.byte_order = MSBFirst;
        image.bitmap_unit = 8 * c.bytes;
        image.bitmap_bit_order = MSBFirst;
        image.bitmap_pad = 8 * c.bytes;
        image.depth = c.depth;
        image.bits_per_pixel = 8 * c.bytes;
        image.bytes_per_line = width * c.bytes;
        image.red_mask = c.masks.red;
        image.green_mask = c.masks.green;
        image.blue_mask = c.masks.blue;
        // XGetPixel calls through function pointers that XInitImage sets from the fields above, so
        // they must be filled in before it.
        ASSERT_TRUE(XInitImage(&image));
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                int entry = indices[y][x] < 3 ? indices[y][x] : 0;
                // The entries are pure primaries at 0xff, so the expected pixel is the whole mask
                // of that channel.
                unsigned long want = entry == 0   ? c.masks.red
                                     : entry == 1 ? c.masks.green
                                                  : c.masks.blue;
                EXPECT_EQ(want, XGetPixel(&image, x, y)) << c.depth << " bits, " << x << "," << y;
            }
    }
}

TEST(RasterPixels, PackedIndicesOfEveryDepthMapToTheirCells)
{
    unsigned long cells[RasterPixels::VALUES];
    // Values above 0xff make both output bytes count: index 31 must come out as 0x01, 0x1f.
    for (int i = 0; i < RasterPixels::VALUES; i++)
        cells[i] = 0x100 + i;
    // Indices are packed from the high bit down and may cross bytes. At depth 5, 0xff 0xc1 0x00
    // splits into 11111 11111 00000 10000, which is 31, 31, 0, 16, with four bits left over.
    struct Case {
        int depth;
        std::vector<unsigned char> row;
        std::vector<unsigned> indices;
    } cases[] = {
        {1, {0xa5}, {1, 0, 1, 0, 0, 1, 0, 1}},
        {2, {0x1b, 0xc0}, {0, 1, 2, 3, 3}},
        {3, {0x05, 0x39, 0x77}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {4, {0xf0, 0x9a}, {15, 0, 9, 10}},
        {5, {0xff, 0xc1, 0x00}, {31, 31, 0, 16}},
        {8, {7, 255, 0}, {7, 255, 0}},
    };
    for (const Case& c : cases) {
        // The width comes from the expected indices, not the bytes, so leftover bits at the end of
        // a row yield no pixels.
        int width = (int)c.indices.size();
        std::vector<unsigned char> out(width * 2);
        RasterPixels::writePixels({c.row.data(), width, 1, (long)c.row.size(), c.depth}, cells, 2,
                                  out.data());
        for (int x = 0; x < width; x++)
            EXPECT_EQ(0x100 + c.indices[x], (unsigned)(out[2 * x] << 8 | out[2 * x + 1]))
                << "depth " << c.depth << ", pixel " << x;
    }
}

} // namespace
