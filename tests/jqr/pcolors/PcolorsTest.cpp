// Colours on servers of depth 24, 16, 8 (PseudoColor) and 1: allocation, the cache, the
// monochrome choice, the nearest cell of a full colormap and the private colormap.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "engine/base/ili.h"
#include "jqr/pcolors/Pcolors.h"
#include "jqr/ToolkitTestSupport.h"
#include "support/TempDir.h"

namespace {

// The pixel that a one-pixel pixmap filled with pixel reads back as, and its colour.
unsigned long drawnPixel(Pg* pg, unsigned long pixel, XColor* colour, Colormap map)
{
    Pixmap p = XCreatePixmap(pg->display, pg->rootWindow, 1, 1, pg->depth);
    GC gc = XCreateGC(pg->display, p, 0, nullptr);
    XSetForeground(pg->display, gc, pixel);
    XFillRectangle(pg->display, p, gc, 0, 0, 1, 1);
    XImage* image = XGetImage(pg->display, p, 0, 0, 1, 1, AllPlanes, ZPixmap);
    unsigned long read = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    XFreeGC(pg->display, gc);
    XFreePixmap(pg->display, p);
    colour->pixel = read;
    XQueryColor(pg->display, map, colour);
    return read;
}

class PcolorsDepth : public ::testing::TestWithParam<int> { };

TEST_P(PcolorsDepth, ColoursAreAllocatedOnceAndDrawAsAsked)
{
    ToolkitScreen& screen = sharedScreen(GetParam());
    ASSERT_TRUE(screen.ok());
    Pg* pg = screen.pg;
    ASSERT_EQ(pg->depth, GetParam());
    Pcolors colours(pg);
    struct {
        const char* name;
        int r, g, b; // 8-bit
    } table[] = {{"red", 255, 0, 0},
                 {"#00ff00", 0, 255, 0},
                 {"navy", 0, 0, 128},
                 {"white", 255, 255, 255},
                 {"#404040", 64, 64, 64}};
    for (const auto& want : table) {
        Pcolor* c = colours.query(want.name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(colours.query(want.name), c) << want.name;
        XColor shown;
        unsigned long read = drawnPixel(pg, c->pixel, &shown, colours.colormap);
        EXPECT_EQ(read, c->pixel) << want.name;
        // 16-bit screens keep five or six bits a channel.
        int slack = pg->depth == 16 ? 8 : 0;
        EXPECT_NEAR(shown.red >> 8, want.r, slack) << want.name;
        EXPECT_NEAR(shown.green >> 8, want.g, slack) << want.name;
        EXPECT_NEAR(shown.blue >> 8, want.b, slack) << want.name;
    }
    EXPECT_EQ(colours.inqBlack()->pixel, BlackPixel(pg->display, pg->screen));
    EXPECT_EQ(colours.inqWhite()->pixel, WhitePixel(pg->display, pg->screen));
}

INSTANTIATE_TEST_SUITE_P(Depths, PcolorsDepth, ::testing::Values(24, 16, 8));

TEST(Pcolors, NumbersBecomeNames)
{
    ToolkitScreen& screen = sharedScreen(24);
    ASSERT_TRUE(screen.ok());
    Pcolors colours(screen.pg);
    EXPECT_STREQ(colours.query(300, 0, 0)->name, "#ff0000");
    EXPECT_STREQ(colours.query(0.5, 0.5, 0.5)->name, "#7f7f7f");
    EXPECT_STREQ(colours.query(-5, 16, 255)->name, "#0010ff");
    EXPECT_EQ(colours.allocColor(255, 0, 0), colours.query("#ff0000")->pixel);
}

// Debian's Xvfb refuses screens of depth 1, so the monochrome choice is made on an
// allocator told that its screen has one plane: it must pick black or white by luminance
// and allocate nothing.
TEST(Pcolors, MonochromeChoosesByLuminance)
{
    ToolkitScreen& screen = sharedScreen(24);
    ASSERT_TRUE(screen.ok());
    Pcolors colours(screen.pg);
    colours.depth = 1;
    struct {
        const char* name;
        bool white;
    } table[] = {{"#808080", true}, {"#7f7f7f", false}, {"red", false},
                 {"yellow", true},  {"white", true},    {"navy", false}};
    for (const auto& t : table)
        EXPECT_EQ(colours.query(t.name)->pixel, t.white ? colours.whitePixel : colours.blackPixel)
            << t.name;
}

TEST(Pcolors, UnknownAndOverlongNamesAreReportedOnce)
{
    ToolkitScreen& screen = sharedScreen(24);
    ASSERT_TRUE(screen.ok());
    Pcolors colours(screen.pg);
    ToolkitReports reports;
    Pcolor* unknown = colours.query("nosuchcolour");
    EXPECT_EQ(unknown->pixel, colours.blackPixel);
    EXPECT_EQ(colours.query("nosuchcolour"), unknown);
    EXPECT_EQ(reports.count(2101), 1);
    Pcolor* none = colours.query(nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->pixel, colours.blackPixel);
    EXPECT_EQ(reports.count(2101), 2);
    std::string longName = "#ff0000" + std::string(40, ' ');
    Pcolor* cut = colours.query(longName.c_str());
    EXPECT_EQ(reports.count(2100), 1);
    EXPECT_EQ(strlen(cut->name), 31u);
}

// On a TrueColor screen the search looks at no more cells than the visual has entries.
TEST(Pcolors, NearestCellStaysWithinTheVisual)
{
    for (int depth : {24, 16}) {
        ToolkitScreen& screen = sharedScreen(depth);
        ASSERT_TRUE(screen.ok());
        Display* display = screen.pg->display;
        XColor wanted = {};
        wanted.blue = 20 << 8;
        unsigned long pixel = _PCOLORSkeepTrying(display, DefaultColormap(display, 0), &wanted);
        EXPECT_LT(pixel, (unsigned long)DefaultVisual(display, 0)->map_entries);
    }
}

TEST(Pcolors, AFullColormapGivesTheNearestCellLowestFirst)
{
    ToolkitScreen& screen = sharedScreen(8);
    ASSERT_TRUE(screen.ok());
    Display* display = screen.pg->display;
    Colormap map = DefaultColormap(display, 0);
    // Take every free cell, all black, except two equally near the colour asked for.
    std::vector<unsigned long> taken;
    unsigned long pixel;
    while (XAllocColorCells(display, map, False, nullptr, 0, &pixel, 1))
        taken.push_back(pixel);
    ASSERT_GE(taken.size(), 3u);
    for (unsigned long p : taken) {
        XColor c = {};
        c.pixel = p;
        c.flags = DoRed | DoGreen | DoBlue;
        XStoreColor(display, map, &c);
    }
    unsigned long low = taken[taken.size() - 1], high = taken[taken.size() - 2];
    if (low > high)
        std::swap(low, high);
    for (unsigned long p : {high, low}) {
        XColor c = {};
        c.pixel = p;
        c.red = 0;
        c.green = 0xf000;
        c.blue = 0x8000;
        c.flags = DoRed | DoGreen | DoBlue;
        XStoreColor(display, map, &c);
    }
    {
        Pcolors colours(screen.pg);
        EXPECT_EQ(colours.query("#00ff80")->pixel, low);
    }
    XFreeColors(display, map, taken.data(), (int)taken.size(), 0);
}

TEST(Pcolors, PrivateColormapTakesOverTheRecordedColours)
{
    ToolkitScreen& screen = sharedScreen(8);
    ASSERT_TRUE(screen.ok());
    Display* display = screen.pg->display;
    Pcolors colours(screen.pg);
    Colormap shared = colours.colormap;
    colours.dedicateColormap(nullptr);
    ASSERT_NE(colours.privateColormap, (Colormap)0);
    EXPECT_EQ(colours.colormap, shared);
    // Three names of one 8-bit colour share one cell: it is recorded once.
    unsigned long a = colours.query("#123456")->pixel;
    EXPECT_EQ(colours.query("rgb:12/34/56")->pixel, a);
    EXPECT_EQ(colours.query("rgb:121/341/561")->pixel, a);
    EXPECT_EQ(colours.allocatedCount, 1);
    colours.copyAndFreeColors();
    EXPECT_EQ(colours.colormap, colours.privateColormap);
    EXPECT_EQ(colours.allocatedCount, 0);
    XColor c = {};
    c.pixel = a;
    XQueryColor(display, colours.privateColormap, &c);
    EXPECT_EQ(c.red >> 8, 0x12);
    EXPECT_EQ(c.green >> 8, 0x34);
    EXPECT_EQ(c.blue >> 8, 0x56);
    EXPECT_EQ(colours.freeColors(), 0);
}

TEST(Pcolors, NoPrivateColormapOnTrueColour)
{
    ToolkitScreen& screen = sharedScreen(24);
    ASSERT_TRUE(screen.ok());
    Pcolors colours(screen.pg);
    Colormap before = colours.colormap;
    colours.dedicateColormap(nullptr);
    colours.copyAndFreeColors();
    EXPECT_EQ(colours.privateColormap, (Colormap)0);
    EXPECT_EQ(colours.colormap, before);
    EXPECT_EQ(colours.allocatedPixels, nullptr);
}

TEST(Pcolors, ColourNamesFromTheDatabase)
{
    ToolkitScreen& screen = sharedScreen(24);
    ASSERT_TRUE(screen.ok());
    Pcolors colours(screen.pg);
    EXPECT_EQ(colours.enumerateAvailableColors(nullptr), 0);
    _Ilist* list = ILISTnew(0, 1, nullptr, nullptr);
    ASSERT_EQ(colours.enumerateAvailableColors(list), 1);
    EXPECT_GT(ILISTinqPosnL(list), 500);
    EXPECT_GT(ILISTinqPosnByFName(list, "red"), 0);
    // "alice blue" gives its first word.
    EXPECT_GT(ILISTinqPosnByFName(list, "alice"), 0);
    ILISTdestroy(list);
}

// A colour database of another place: the names of lines with three numbers, in file order.
TEST(Pcolors, ColourNamesFromAGivenFile)
{
    TempDir dir;
    // The tail of a line longer than the reader's buffer is no line of its own.
    std::string path = dir.write("rgb.txt", "! comment\n255 0 0\t\tred\n0 0\n"
                                            "1 2 3 \n0 128 0 dark green\nx 1 2 blue\n! " +
                                                std::string(253, '-') + " 1 2 3 tail\n");
    _Ilist* list = ILISTnew(0, 1, nullptr, nullptr);
    ASSERT_EQ(Pcolors::enumerateColorsIn(path.c_str(), list), 1);
    std::vector<std::string> names;
    for (int i = 1; i <= ILISTinqPosnL(list); i++)
        names.push_back(ILISTinqNameN(list, i));
    EXPECT_EQ(Pcolors::enumerateColorsIn(dir.file("missing").c_str(), list), 0);
    EXPECT_EQ(Pcolors::enumerateColorsIn(path.c_str(), nullptr), 0);
    ILISTdestroy(list);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "red");
    EXPECT_EQ(names[1], "dark");
}

} // namespace
