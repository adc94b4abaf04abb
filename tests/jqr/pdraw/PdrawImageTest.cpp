// Client images and bitmaps put into drawables, drawables read back as bitmaps, copies, and
// the zooming copy on bitmaps and colour pixmaps.
#include <gtest/gtest.h>

#include "jqr/pcolors/Pcolors.h"
#include "jqr/ToolkitTestSupport.h"
#include "jqr/pdraw/PdrawTestSupport.h"

namespace {

// Draws into off-screen contexts and checks the result by reading pixels back, either singly or as
// a row where # marks the pixel asked for. The tests run on shared servers picked by depth, since
// pixel values and image layouts differ between them. Raw pixel values are wrapped as colours so
// that bitmaps, whose pixels are just 0 and 1, need no colour allocation. One source bitmap with a
// thin line serves both the zoom and the plain copy, because a line one pixel wide shows at once
// when a column is dropped or shifted.
Pcolor pixelColour(unsigned long pixel)
{
    return Pcolor {pixel, "pixel"};
}

// A 20x20 bitmap of zeros with a one-pixel vertical line of ones at x = 5.
std::unique_ptr<Pdraw> bitmapWithLine(Pg* pg)
{
    // Both corners belong to a filled rectangle, so 0 to 19 covers the whole page. The zeros go in
    // before the line, or they would wipe it out.
    std::unique_ptr<Pdraw> page(new Pdraw(pg, 20, 20, 1, nullptr));
    Pcolor zero = pixelColour(0), one = pixelColour(1);
    page->setForeground(&zero);
    page->fillRect(0, 0, 19, 19);
    page->setForeground(&one);
    page->drawLine(5, 0, 5, 19);
    return page;
}

TEST(PdrawZoom, HalvingABitmapKeepsAThinLine)
{
    Pg* pg = sharedScreen(24).pg;
    ASSERT_NE(pg, nullptr);
    std::unique_ptr<Pdraw> page = bitmapWithLine(pg);
    Pdraw half(pg, 10, 10, 1, nullptr);
    Pcolor zero = pixelColour(0), one = pixelColour(1);
    half.setForeground(&one);
    half.setBackground(&zero);
    // Each target column stands for two source columns, and column 5 lands on 5 * 10 / 20 = 2.
    // Target column 2 covers source columns 4 and 5, so taking just the first of each pair would
    // lose the line.
    EXPECT_EQ(half.zoomCopyTo(page.get(), 0, 0, 20, 20, 0, 0, 10, 10), 0);
    for (int y = 0; y < 10; y++)
        EXPECT_EQ(rowOf(half, y, 0, 9, 1), "..#.......") << "row " << y;
}

TEST(PdrawZoom, ColourShrinksKeepTheLineAndEnlargementsFillCells)
{
    for (int depth : {24, 16, 8}) {
        Pg* pg = sharedScreen(depth).pg;
        ASSERT_NE(pg, nullptr);
        Pcolors colours(pg);
        // Pixel values belong to one server's colormap, so they are looked up afresh for each
        // depth.
        unsigned long red = colours.query("red")->pixel,
                      white = WhitePixel(pg->display, pg->screen);
        Pdraw picture(pg, 20, 20, depth, nullptr);
        picture.setForeground(colours.query("red"));
        picture.drawLine(5, 0, 5, 19);
        Pdraw small(pg, 10, 10, depth, nullptr);
        EXPECT_EQ(small.zoomCopyTo(&picture, 0, 0, 20, 20, 0, 0, 10, 10), 0);
        EXPECT_EQ(rowOf(small, 4, 0, 9, red), "..#.......") << depth;
        Pdraw big(pg, 15, 15, depth, nullptr);
        // Columns 0 to 4 hold no part of the line, so no red may show: the copy must not reach
        // past the source rectangle.
        EXPECT_EQ(big.zoomCopyTo(&picture, 0, 0, 5, 5, 0, 0, 15, 15), 0);
        EXPECT_EQ(rowOf(big, 7, 0, 14, red), "...............") << depth;
        // Source column 5 lies outside the 5x5 corner: take columns 3 to 7 instead.
        EXPECT_EQ(big.zoomCopyTo(&picture, 3, 0, 5, 5, 0, 0, 15, 15), 0);
        // Column 5 is the third of columns 3 to 7, and each source pixel becomes three wide, so
        // the line fills target columns 6 to 8.
        EXPECT_EQ(rowOf(big, 7, 0, 14, red), "......###......") << depth;
        EXPECT_EQ(pixelAt(big, 0, 0), white);
    }
}

TEST(PdrawZoom, EmptyTargetsAndMissingDrawables)
{
    Pg* pg = sharedScreen(24).pg;
    ASSERT_NE(pg, nullptr);
    Pdraw a(pg, 10, 10, 24, nullptr), b(pg, 10, 10, 24, nullptr);
    std::vector<unsigned long> before = pixelsOf(b, 10, 10);
    // An empty target, and on the next line an empty source, are answered with 4, while a missing
    // source drawable gives 0 just as a successful copy does.
    EXPECT_EQ(b.zoomCopyTo(&a, 0, 0, 10, 10, 0, 0, 0, 10), 4);
    EXPECT_EQ(b.zoomCopyTo(&a, 0, 0, 0, 10, 0, 0, 5, 5), 4);
    EXPECT_EQ(b.zoomCopyTo(nullptr, 0, 0, 10, 10, 0, 0, 5, 5), 0);
    EXPECT_EQ(pixelsOf(b, 10, 10), before);
}

TEST(PdrawImage, ClientPixelsGoInAsTheScreenShowsThem)
{
    Pg* pg = sharedScreen(24).pg;
    ASSERT_NE(pg, nullptr);
    Pdraw draw(pg, 4, 2, 24, nullptr);
    // Two 32-bit pixels, most significant byte first: red, then blue.
    unsigned char data[] = {0, 0xff, 0, 0, 0, 0, 0, 0xff};
    draw.copyImage(nullptr, data, 2, 1, 32, 0, 0, 1, 1, 2, 1);
    // The bytes 00 ff 00 00 make the pixel 0xff0000. The image is placed at (1, 1), so its second
    // pixel is at (2, 1) and the white of the new pixmap remains at (0, 0).
    EXPECT_EQ(pixelAt(draw, 1, 1), 0xff0000u);
    EXPECT_EQ(pixelAt(draw, 2, 1), 0x0000ffu);
    EXPECT_EQ(pixelAt(draw, 0, 0), 0xffffffu);
    // A depth the display does not have draws nothing.
    unsigned char four[] = {0x12, 0x34};
    draw.copyImage(nullptr, four, 4, 1, 4, 0, 0, 0, 0, 4, 1);
    EXPECT_EQ(pixelAt(draw, 0, 0), 0xffffffu);
    // A bitmap is drawn in the foreground (1) and background (0).
    unsigned char bits[] = {0xa0};
    Pcolor black = pixelColour(0), white = pixelColour(0xffffff);
    draw.setForeground(&black);
    draw.setBackground(&white);
    // The leftmost pixel is the top bit: 0xa0 is 1010 0000, so the three columns read 1, 0, 1.
    // Column 3 is outside the copied width and keeps its white.
    draw.copyImage(nullptr, bits, 3, 1, 1, 0, 0, 0, 0, 3, 1);
    EXPECT_EQ(rowOf(draw, 0, 0, 3, 0), "#.#.");
}

TEST(PdrawImage, EightBitPixelsAreBytes)
{
    Pg* pg = sharedScreen(8).pg;
    ASSERT_NE(pg, nullptr);
    Pcolors colours(pg);
    // On this server a pixel is a colormap index that fits in one byte, so the image data can hold
    // the allocated pixels directly.
    unsigned char red = (unsigned char)colours.query("red")->pixel,
                  blue = (unsigned char)colours.query("blue")->pixel;
    Pdraw draw(pg, 4, 1, 8, nullptr);
    unsigned char data[] = {red, blue, red};
    draw.copyImage(nullptr, data, 3, 1, 8, 0, 0, 0, 0, 3, 1);
    EXPECT_EQ(pixelAt(draw, 0, 0), red);
    EXPECT_EQ(pixelAt(draw, 1, 0), blue);
    EXPECT_EQ(pixelAt(draw, 2, 0), red);
}

TEST(PdrawImage, ReadingBackGivesOneForBlack)
{
    Pg* pg = sharedScreen(24).pg;
    ASSERT_NE(pg, nullptr);
    Pdraw draw(pg, 10, 2, 24, nullptr);
    draw.fillRect(1, 0, 1, 0);
    draw.fillRect(9, 1, 9, 1);
    unsigned char* bits = nullptr;
    int depth = 0;
    ASSERT_EQ(draw.getImage(&bits, &depth, 0, 0, 10, 2), 1);
    // Ten pixels take two bytes a row, leftmost pixel in the top bit. Column 1 of row 0 is 0x40 in
    // byte 0; column 9 of row 1 is the second bit of that row's second byte, so 0x40 in byte 3.
    EXPECT_EQ(bits[0], 0x40);
    EXPECT_EQ(bits[1], 0x00);
    EXPECT_EQ(bits[2], 0x00);
    EXPECT_EQ(bits[3], 0x40);
    // The buffer is allocated by getImage and the caller has to release it.
    OSfree(bits);
}

TEST(PdrawImage, CopiesBetweenContextsAndCachedBitmaps)
{
    Pg* pg = sharedScreen(24).pg;
    ASSERT_NE(pg, nullptr);
    Pcolors colours(pg);
    Pdraw from(pg, 8, 8, 24, nullptr), to(pg, 8, 8, 24, nullptr);
    from.setForeground(colours.query("green"));
    from.fillRect(0, 0, 1, 1);
    to.copyTo(&from, 0, 0, 4, 4, 2, 2);
    // The 2x2 square lands at (4, 4), so (5, 5) is its last pixel and (6, 6) is just outside.
    EXPECT_EQ(pixelAt(to, 5, 5), colours.query("green")->pixel);
    EXPECT_EQ(pixelAt(to, 6, 6), 0xffffffu);
    // From a bitmap: its ones in the foreground, zeros in the background.
    std::unique_ptr<Pdraw> page = bitmapWithLine(pg);
    to.setForeground(colours.query("blue"));
    to.setBackground(colours.query("yellow"));
    // Source columns 4 to 6 are taken, which puts the line at column 5 in the middle. The zeros
    // beside it are painted yellow, not left as they were.
    to.copyTo(page.get(), 4, 0, 0, 0, 3, 1);
    EXPECT_EQ(rowOf(to, 0, 0, 2, colours.query("blue")->pixel), ".#.");
    EXPECT_EQ(pixelAt(to, 0, 0), colours.query("yellow")->pixel);
}

} // namespace
