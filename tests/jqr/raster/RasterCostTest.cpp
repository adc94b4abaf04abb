// A picture costs what its file holds when it is shown: a 44-byte Sun raster declaring
// 16000 x 16000 pixels in a raster pane, as the figure window has it, and windowless, as a book
// page makes its inline pictures; a picture cut at half shows its first half exactly. Each case
// runs in a child process with an X server of its own, so that its peak size is its own.
#include <gtest/gtest.h>

#include <X11/Xutil.h>
#include <Xm/Xm.h>

#include <stdint.h>

#include <string>

#include "jqr/ToolkitTestSupport.h"
#include "jqr/pcolors/Pcolors.h"
#include "jqr/pdraw/Pdraw.h"
#include "jqr/raster/Raster.h"
#include "jqr/win/WinObj.h"
#include "support/ChildPeak.h"
#include "support/ReadFile.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

namespace {

const long kLimitKb = 32 * 1024;

std::string word(uint32_t v)
{
    return {(char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v};
}

// 44 bytes: a byte-encoded Sun raster header declaring 16000 x 16000 one-bit pixels, then four
// runs, a kilobyte of data in all: less than the first row.
std::string tinyHugeSun()
{
    return word(0x59a66a95u) + word(16000) + word(16000) + word(1) + word(0) + word(2) + word(0) +
           word(0) + "\x80\xff\x11\x80\xff\x22\x80\xff\x33\x80\xff\x44";
}

void ignore(Raster*, RasterMessage, int, int, int, int)
{
}

// The rows of the server's copy of a view's picture.
unsigned pixmapRows(Pg* pg, Raster* raster)
{
    Window root;
    int x, y;
    unsigned width, height = 0, border, depth;
    if (!raster->image ||
        !XGetGeometry(pg->display, raster->image->pixmap, &root, &x, &y, &width, &height,
                      &border, &depth))
        return 0;
    return height;
}

// A view of the picture on its own 24-bit server: in a pane (inWindow) or windowless, scaled
// to a page's width and drawn into it. The growth of the peak size while it is loaded and
// drawn; -1 when it did not show as the one row its data reaches, on the client and the server.
long costOfShowing(const std::string& path, bool inWindow)
{
    return inChildProcess([&]() -> long {
        ToolkitScreen screen(24);
        if (!screen.ok())
            return -2;
        Pg* pg = screen.pg;
        Widget shell = XtVaAppCreateShell("cost", "Jqr", topLevelShellWidgetClass, pg->display,
                                          XmNwidth, 400, XmNheight, 300, nullptr);
        WinObj* top = new WinObj(pg, shell); // deleted with the shell
        Pcolors colours(pg);
        Pdraw page(pg, 640, 480, pg->depth, nullptr);
        long mark = peakResidentKb();
        Raster* raster = inWindow ? new Raster(pg, top, ignore) : new Raster(pg, &colours, &page);
        bool shown = raster->loadFile(path.c_str(), 0, 0) == 0;
        if (shown && !inWindow) {
            raster->scaleAndSave(600, 0);
            raster->render(&page, 0, 0, 0, 0);
        }
        XSync(pg->display, False);
        shown = shown && raster->height == 1 && pixmapRows(pg, raster) == 1;
        long growth = peakResidentKb() - mark;
        if (!inWindow)
            delete raster;
        XtDestroyWidget(shell);
        return shown ? growth : -1;
    });
}

TEST(RasterCost, AHugeHeaderCostsWhatTheDataHolds)
{
    TempDir dir;
    std::string path = dir.write("huge.ras", tinyHugeSun());
    for (bool inWindow : {true, false}) {
        SCOPED_TRACE(inWindow ? "in a pane" : "windowless, inline");
        long growth = costOfShowing(path, inWindow);
        ASSERT_GE(growth, 0) << "the picture was not shown as the row it holds";
        EXPECT_LT(growth, kLimitKb);
    }
}

// The server's copy of a view's picture, one pixel value a pixel, top row first.
std::vector<unsigned long> pixmapPixels(Pg* pg, Raster* raster)
{
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(pg->display, raster->image->pixmap, 0, 0, raster->width,
                              raster->height, AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    for (int y = 0; y < raster->height; y++)
        for (int x = 0; x < raster->width; x++)
            pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
}

TEST(RasterCost, APictureCutAtHalfShowsItsFirstHalfExactly)
{
    TempDir dir;
    std::string whole = dir.file("ramp.pgm");
    ASSERT_TRUE(runProgramToFile({"pgmramp", "-diag", "40", "30"}, whole));
    std::string bytes = readFile(whole);
    const size_t data = 40 * 30;
    ASSERT_GT(bytes.size(), data);
    std::string half = dir.write("half.pgm", bytes.substr(0, bytes.size() - data / 2));
    long result = inChildProcess([&]() -> long {
        ToolkitScreen screen(24);
        if (!screen.ok())
            return -2;
        Pg* pg = screen.pg;
        Pcolors colours(pg);
        Pdraw page(pg, 100, 100, pg->depth, nullptr);
        Raster intact(pg, &colours, &page), cut(pg, &colours, &page);
        if (intact.loadFile(whole.c_str(), 0, 0) != 0 || cut.loadFile(half.c_str(), 0, 0) != 0)
            return -3;
        if (cut.width != 40 || cut.height != 15)
            return -4;
        std::vector<unsigned long> top = pixmapPixels(pg, &intact);
        top.resize(40 * 15);
        return pixmapPixels(pg, &cut) == top ? 0 : -5;
    });
    EXPECT_EQ(result, 0) << "-3: not loaded, -4: not 40 x 15, -5: other pixels";
}

int xErrors = 0;

int countXError(Display*, XErrorEvent*)
{
    xErrors++;
    return 0;
}

// Pictures wider than 32767 pixels never reach the server: the decoder refuses them by size.
TEST(RasterCost, PicturesOver32767ASideAreRefusedBySize)
{
    TempDir dir;
    auto le16 = [](int v) { return std::string {(char)(v & 0xff), (char)(v >> 8)}; };
    std::string pbm = dir.write("wide.pbm", "P4\n40000 2\n" + std::string(10000, '\xff'));
    std::string gif = dir.write("wide.gif", "GIF87a" + le16(40000) + le16(2) +
                                                std::string("\0\0\0", 3) + "," + le16(0) +
                                                le16(0) + le16(40000) + le16(2) +
                                                std::string("\0\2\2\x4c\x01\0;", 7));
    long result = inChildProcess([&]() -> long {
        ToolkitScreen screen(24);
        if (!screen.ok())
            return -2;
        Pg* pg = screen.pg;
        XSetErrorHandler(countXError);
        Pcolors colours(pg);
        Pdraw page(pg, 100, 100, pg->depth, nullptr);
        long refused = 0;
        for (const std::string& path : {pbm, gif}) {
            ToolkitReports reports;
            Raster raster(pg, &colours, &page);
            if (raster.loadFile(path.c_str(), 0, 0) != 0 && reports.count(2208) == 1 &&
                reports.said("40000 by 2"))
                refused++;
        }
        XSync(pg->display, False);
        return xErrors ? -3 : refused;
    });
    EXPECT_EQ(result, 2) << "-3: X errors";
}

} // namespace
