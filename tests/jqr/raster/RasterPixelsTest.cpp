// Index pixels turned into display pixels: true-colour values from the visual's masks (read
// back through Xlib as the server would read them) and cells of colour-mapped displays.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <vector>

#include "jqr/raster/RasterPixels.h"

namespace {

TEST(RasterPixels, ComponentsLandInTheirMasks)
{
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
    const unsigned char indices[height][width] = {{0, 1, 2, 1, 0}, {2, 2, 7, 0, 1}};
    for (const Case& c : cases) {
        // Rows padded to a multiple of 8 bytes, with a guard byte pattern in the padding.
        long stride = (width * c.bytes + 7) / 8 * 8;
        std::vector<unsigned char> bits(stride * height, 0xa5);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                std::memset(&bits[y * stride + x * c.bytes], 0, c.bytes);
                bits[y * stride + x * c.bytes + c.bytes - 1] = indices[y][x];
            }
        RasterPixels::indexToTrueColor({bits.data(), width, height, stride, c.bytes},
                                       {kLut, 3}, c.masks);

        XImage image;
        std::memset(&image, 0, sizeof image);
        image.width = width;
        image.height = height;
        image.format = ZPixmap;
        image.data = reinterpret_cast<char*>(bits.data());
        image.byte_order = MSBFirst;
        image.bitmap_unit = 8 * c.bytes;
        image.bitmap_bit_order = MSBFirst;
        image.bitmap_pad = 8 * c.bytes;
        image.depth = c.depth;
        image.bits_per_pixel = 8 * c.bytes;
        image.bytes_per_line = stride;
        image.red_mask = c.masks.red;
        image.green_mask = c.masks.green;
        image.blue_mask = c.masks.blue;
        ASSERT_TRUE(XInitImage(&image));
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                // Index 7 lies beyond the table and shows entry 0.
                int entry = indices[y][x] < 3 ? indices[y][x] : 0;
                unsigned long pixel = XGetPixel(&image, x, y);
                unsigned long want = entry == 0 ? c.masks.red
                                   : entry == 1 ? c.masks.green
                                                : c.masks.blue;
                EXPECT_EQ(want, pixel) << c.depth << " bits, pixel " << x << "," << y;
            }
        for (int y = 0; y < height; y++)
            for (long i = width * c.bytes; i < stride; i++)
                EXPECT_EQ(0xa5, bits[y * stride + i]) << "padding written";
    }
}

TEST(RasterPixels, IndicesBecomeTheirCells)
{
    const unsigned long cells[] = {40, 41, 0x1234};
    struct Case {
        int bytes;
        std::vector<unsigned char> before, after;
    } cases[] = {
        {1, {0, 1, 9}, {40, 41, 40}},
        {2, {0, 2, 0, 1, 0, 0}, {0x12, 0x34, 0, 41, 0, 40}},
    };
    for (Case& c : cases) {
        int width = (int)c.before.size() / c.bytes;
        RasterPixels::indexToCells({c.before.data(), width, 1, (long)c.before.size(), c.bytes},
                                   cells, 3);
        EXPECT_EQ(c.after, c.before) << c.bytes << " bytes a pixel";
    }
}

} // namespace
