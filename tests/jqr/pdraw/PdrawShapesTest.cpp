// Shapes, dashes, stipples, clipping, text and the highlight swap drawn into pixmaps of
// depth 24, 16 and 8 (on servers of that depth) and 1 (a bitmap on a 24-bit server: Debian's
// Xvfb refuses screens of depth 1), checked pixel by pixel.
#include <gtest/gtest.h>

#include "jqr/pcolors/Pcolors.h"
#include "jqr/pfonts/Pfonts.h"
#include "jqr/ToolkitTestSupport.h"
#include "jqr/pdraw/PdrawTestSupport.h"

namespace {

struct Target {
    int screenDepth;
    int pixmapDepth;
};

void PrintTo(const Target& t, std::ostream* os)
{
    *os << "screen" << t.screenDepth << "_pixmap" << t.pixmapDepth;
}

// A 64x64 pixmap of the target's depth, cleared to paper, drawing in ink.
class PdrawShapes : public ::testing::TestWithParam<Target> {
protected:
    void SetUp() override
    {
        ToolkitScreen& screen = sharedScreen(GetParam().screenDepth);
        ASSERT_TRUE(screen.ok());
        pg = screen.pg;
        draw.reset(new Pdraw(pg, 64, 64, GetParam().pixmapDepth, nullptr));
        if (GetParam().pixmapDepth == 1) {
            ink = {1, "ink"};
            paper = {0, "paper"};
        } else {
            ink = {BlackPixel(pg->display, pg->screen), "ink"};
            paper = {WhitePixel(pg->display, pg->screen), "paper"};
        }
        draw->setForeground(&paper);
        draw->fillRect(0, 0, 63, 63);
        draw->setForeground(&ink);
        draw->setBackground(&paper);
    }
    std::string row(int y, int from, int to) { return rowOf(*draw, y, from, to, ink.pixel); }
    std::string column(int x, int from, int to) { return columnOf(*draw, x, from, to, ink.pixel); }
    int inked()
    {
        int n = 0;
        for (unsigned long p : pixelsOf(*draw, 64, 64))
            n += p == ink.pixel;
        return n;
    }

    Pg* pg = nullptr;
    std::unique_ptr<Pdraw> draw;
    Pcolor ink {}, paper {};
};

TEST_P(PdrawShapes, RectanglesIncludeBothCorners)
{
    draw->fillRect(10, 10, 10, 10);
    EXPECT_EQ(row(10, 9, 11), ".#.");
    EXPECT_EQ(column(10, 9, 11), ".#.");
    EXPECT_EQ(inked(), 1);
    draw->fillRect(30, 22, 20, 20);
    EXPECT_EQ(inked(), 1 + 11 * 3);
}

TEST_P(PdrawShapes, OutlinesDoNotDependOnCornerOrder)
{
    draw->drawRect(20, 5, 10, 15);
    std::vector<unsigned long> first = pixelsOf(*draw, 64, 64);
    EXPECT_EQ(row(5, 9, 21), ".###########.");
    EXPECT_EQ(row(10, 9, 21), ".#.........#.");
    draw->setForeground(&paper);
    draw->fillRect(0, 0, 63, 63);
    draw->setForeground(&ink);
    draw->drawRect(10, 5, 20, 15);
    EXPECT_EQ(pixelsOf(*draw, 64, 64), first);
}

TEST_P(PdrawShapes, PolylinesAndOnePointPolygons)
{
    XPoint one = {7, 7};
    draw->drawPolyline(&one, 1);
    EXPECT_EQ(inked(), 0);
    draw->drawPolygon(&one, 1);
    EXPECT_EQ(inked(), 1);
    EXPECT_EQ(row(7, 6, 8), ".#.");
    XPoint corner[] = {{20, 30}, {25, 30}, {25, 33}};
    draw->drawPolyline(corner, 3);
    EXPECT_EQ(row(30, 19, 26), ".######.");
    EXPECT_EQ(column(25, 29, 34), ".####.");
}

TEST_P(PdrawShapes, LineStylesUseTheFixedDashes)
{
    struct {
        int style;
        const char* pattern;
    } table[] = {{1, "#####..#####..#####"}, {2, "#..#..#..#..#..#..#"},
                 {3, "#####..#..#####..#."}, {4, "#####..#..#..#####."},
                 {9, "###################"}, {0, "###################"}};
    int y = 2;
    for (const auto& t : table) {
        draw->setLineStyle((PdrawLineStyle)t.style);
        draw->drawLine(0, y, 40, y);
        EXPECT_EQ(row(y, 0, 18), t.pattern) << "style " << t.style;
        y += 3;
    }
}

TEST_P(PdrawShapes, StipplesAndClipping)
{
    draw->setFillStyle(0);
    draw->fillRect(0, 0, 7, 3);
    EXPECT_EQ(row(0, 0, 7), "#.#.#.#.");
    EXPECT_EQ(row(1, 0, 7), ".#.#.#.#");
    draw->setFillStyle(2);
    draw->fillRect(0, 10, 7, 10);
    EXPECT_EQ(row(10, 0, 7), "..##..##");
    draw->setFillStyle(PDRAW_FILL_SOLID);
    draw->setClipRect(20, 20, 5, 5);
    draw->fillRect(15, 15, 40, 40);
    EXPECT_EQ(row(22, 18, 26), "..#####..");
    draw->setClipRect(0, 0, 0, 50);
    draw->fillRect(40, 40, 41, 40);
    EXPECT_EQ(row(40, 39, 42), ".##.");
}

TEST_P(PdrawShapes, EllipsesAndArcsStayInTheirBox)
{
    // The box is 11 pixels wide; X fills the pixels whose centres lie inside.
    draw->fillEllipse(10, 10, 20, 20);
    EXPECT_EQ(row(15, 9, 21), "..##########.");
    EXPECT_EQ(column(15, 9, 21), "..##########.");
    EXPECT_EQ(row(10, 9, 11), "...");
    draw->setForeground(&paper);
    draw->fillRect(0, 0, 63, 63);
    draw->setForeground(&ink);
    // A quarter pie from three o'clock counter-clockwise: the upper right quarter.
    draw->fillArc(30, 30, 50, 50, 0, 90);
    EXPECT_EQ(pixelAt(*draw, 45, 35), ink.pixel);
    EXPECT_EQ(pixelAt(*draw, 35, 35), paper.pixel);
    EXPECT_EQ(pixelAt(*draw, 45, 45), paper.pixel);
}

TEST_P(PdrawShapes, TextIsDrawnTranslatedInTheFont)
{
    Pfonts fonts(pg);
    Pfont* fixed = fonts.query((char*)"fixed");
    ASSERT_NE(fixed, nullptr);
    draw->setFont(fixed);
    draw->drawText((char*)"nnn", 3, 5, 20);
    std::vector<unsigned long> expected = pixelsOf(*draw, 64, 64);
    EXPECT_GT(inked(), 10);
    draw->setForeground(&paper);
    draw->fillRect(0, 0, 63, 63);
    draw->setForeground(&ink);
    // Text for a font of another character set goes through its table.
    static char table[256];
    for (int i = 0; i < 256; i++)
        table[i] = (char)i;
    table['a'] = 'n';
    fixed->charMap = table;
    draw->setFont(fixed);
    draw->drawText((char*)"aaa", 3, 5, 20);
    EXPECT_EQ(pixelsOf(*draw, 64, 64), expected);
    fixed->charMap = nullptr;
    int ascent, descent, width, height;
    draw->extent(fixed, (char*)"", 0, &ascent, &descent, &width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, ascent + descent);
    EXPECT_GT(height, 0);
}

// An image text whose font is taller than its lines, as in a contents pane with a 14-pixel
// font on 13-pixel lines: the line below leaves the foot of the line above whole (an L stays an
// L, not an I with a gap after it), and a marked word's ground is as wide as the font says.
TEST_P(PdrawShapes, ImageTextOfATallFontStaysInItsLine)
{
    Pfonts fonts(pg);
    Pfont* font = fonts.query((char*)"-adobe-helvetica-medium-r-normal--14-*-*-*-p-*-iso8859-1");
    if (!font)
        GTEST_SKIP() << "no 14-pixel Helvetica on the server";
    XFontStruct* fs = font->fontStruct;
    const int spacing = fs->ascent - 1, x = 5, y = 20;
    ASSERT_GT(fs->ascent + fs->descent, spacing);
    draw->imageText = 1;
    draw->setFont(font);
    draw->drawText((char*)"Linux", 5, x, y, spacing);
    std::vector<std::string> first;
    for (int row = 0; row < y; row++)
        first.push_back(this->row(row, 0, 63));
    // The L's foot is inked along the baseline.
    EXPECT_NE(first[y - 1].find("#####"), std::string::npos) << first[y - 1];
    // The line below rises into the line above's descent (its own ink), not above its base.
    draw->drawText((char*)"Linux", 5, x, y + spacing, spacing);
    for (int row = 0; row < y; row++)
        EXPECT_EQ(this->row(row, 0, 63), first[row]) << "row " << row;

    // Marked: the ground is inked under the word's whole advance, not a pixel more or less.
    draw->swapColors();
    const int marked = 50;
    for (int lines : {0, spacing}) {
        draw->drawText((char*)"Linux", 5, x, marked, lines);
        int width = XTextWidth(fs, "Linux", 5);
        EXPECT_EQ(row(marked + fs->descent - 1, x - 1, x + width),
                  "." + std::string(width, '#') + ".")
            << "line spacing " << lines;
    }
    draw->swapColors();
}

TEST_P(PdrawShapes, HighlightSwapsOnlyBackgroundAndSelection)
{
    bool bitmap = GetParam().pixmapDepth == 1;
    ToolkitReports reports;
    Pcolors colours(pg);
    if (bitmap)
        draw->selectPixel = 1;
    unsigned long select = draw->_getSelectColor();
    Pcolor selection = {select, "selection"};
    draw->setForeground(&selection);
    draw->fillRect(5, 5, 6, 5);
    Pcolor* third = colours.query("red");
    if (!bitmap) {
        draw->setForeground(third);
        draw->fillRect(3, 3, 3, 3);
    }
    std::vector<unsigned long> before = pixelsOf(*draw, 64, 64);
    draw->highlightRect(10, 10, 0, 0, 1);
    EXPECT_EQ(pixelAt(*draw, 0, 0), select);
    EXPECT_EQ(pixelAt(*draw, 9, 9), select);
    EXPECT_EQ(pixelAt(*draw, 5, 5), paper.pixel);
    if (!bitmap) {
        EXPECT_EQ(pixelAt(*draw, 3, 3), third->pixel);
    }
    // The right and bottom edges are not part of it.
    EXPECT_EQ(pixelAt(*draw, 10, 10), paper.pixel);
    draw->highlightRect(0, 0, 10, 10, 0);
    EXPECT_EQ(pixelsOf(*draw, 64, 64), before);
    // The context's GC is as it was: plain fills still work, and the server saw no error.
    draw->setForeground(&ink);
    draw->fillRect(40, 40, 40, 40);
    EXPECT_EQ(pixelAt(*draw, 40, 40), ink.pixel);
    EXPECT_FALSE(reports.said("X ERROR"));
}

TEST_P(PdrawShapes, ModesAndFocusRectangles)
{
    draw->drawFocusRect(2, 2, 8, 8);
    draw->drawFocusRect(2, 2, 8, 8);
    EXPECT_EQ(inked(), 0);
    draw->setDrawMode(PDRAW_XOR);
    draw->setDrawMode(PDRAW_COPY);
    XGCValues values;
    XGetGCValues(pg->display, draw->gc, GCForeground, &values);
    EXPECT_EQ(values.foreground & ((1UL << GetParam().pixmapDepth) - 1),
              (1UL << GetParam().pixmapDepth) - 1);
    draw->setForeground(&ink);
    draw->invertRect(0, 0, 1, 0);
    draw->invertRect(0, 0, 0, 0);
    unsigned long mask = GetParam().pixmapDepth >= 32 ? ~0UL : (1UL << GetParam().pixmapDepth) - 1;
    EXPECT_EQ(pixelAt(*draw, 0, 0), paper.pixel);
    EXPECT_EQ(pixelAt(*draw, 1, 0), ~paper.pixel & mask);
    EXPECT_EQ(pixelAt(*draw, 2, 0), paper.pixel);
}

INSTANTIATE_TEST_SUITE_P(Depths, PdrawShapes,
                         ::testing::Values(Target {24, 24}, Target {16, 16}, Target {8, 8},
                                           Target {24, 1}));

TEST(Pdraw, VerifyColorKeepsColoursOffMonochrome)
{
    ToolkitScreen& screen = sharedScreen(8);
    ASSERT_TRUE(screen.ok());
    Pcolors colours(screen.pg);
    Pdraw eight(screen.pg, 8, 8, 8, nullptr);
    Pcolor* white = colours.inqWhite();
    EXPECT_EQ(eight.verifyColor(&colours, white), white);
    Pdraw mono(screen.pg, 8, 8, 1, nullptr);
    Pcolor* black = colours.inqBlack();
    Pcolor background = {black->pixel, "background"};
    mono.setBackground(&background);
    Pcolor* shown = mono.verifyColor(&colours, black);
    EXPECT_EQ(shown->pixel, colours.whitePixel);
}

} // namespace
