// The raster view on X servers of depth 24, 16 and 8: a real picture decoded and shown with
// the colours the file gives (red and blue in their places), zoom limits and messages, the
// rubber band, scrolling, and the windowless form's copies.
#include <gtest/gtest.h>

#include <X11/Xutil.h>
#include <Xm/Xm.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/image/image_support.h"
#include "jqr/ToolkitTestSupport.h"
#include "jqr/WidgetTestSupport.h"
#include "jqr/include/mgr.h"
#include "jqr/mgr/MgrCanvas.h"
#include "jqr/pcolors/Pcolors.h"
#include "jqr/raster/Raster.h"
#include "support/CheckedThenSwapped.h"
#include "support/ReadFile.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

namespace {

struct Sent {
    RasterMessage message;
    int a, b, c, d;
};

// A picture that ImageMagick carries built in, cut to `colours` colours and written as GIF87a;
// empty when the tools are missing.
std::string realPicture(const TempDir& dir, int colours)
{
    std::string path = dir.file("rose" + std::to_string(colours) + ".gif");
    bool made = runProgramToFile(
        {"/usr/bin/convert", "rose:", "-colors", std::to_string(colours), "GIF87:" + path},
        "/dev/null");
    return made ? path : std::string();
}

// A shell on a display of the given depth with a raster pane in it.
class RasterView : public TestWindow {
public:
    explicit RasterView(int depth, int width = 200, int height = 150)
    {
        if (!open(depth, width, height))
            return;
        raster = new Raster(pg, top, record);
        raster->ownerData = &sent;
        XtManageChild(raster->widget);
    }
    // Closed here: the pane reports into `sent` as it goes.
    ~RasterView() { close(); }
    bool ok() const { return raster != nullptr; }

    static void record(Raster* r, RasterMessage message, int a, int b, int c, int d)
    {
        static_cast<std::vector<Sent>*>(r->ownerData)->push_back({message, a, b, c, d});
    }
    Window canvasWindow() const { return XtWindow(raster->drawingArea->widget); }
    // Shows the shell and waits until the canvas is on the screen.
    bool show() { return TestWindow::show(raster->drawingArea->widget); }
    // The colour of a window pixel as the server shows it, 8 bits a channel.
    void colourAt(XImage* image, int x, int y, unsigned char rgb[3])
    {
        XColor colour;
        colour.pixel = XGetPixel(image, x, y);
        XWindowAttributes attrs;
        XGetWindowAttributes(pg->display, canvasWindow(), &attrs);
        XQueryColor(pg->display, attrs.colormap, &colour);
        rgb[0] = colour.red >> 8;
        rgb[1] = colour.green >> 8;
        rgb[2] = colour.blue >> 8;
    }
    void button(int detail, int x, int y)
    {
        _MgrEvent event = {};
        event.type = MGR_BUTTON;
        event.detail = detail;
        event.x = x;
        event.y = y;
        event.buttons = MGR_BUTTON1;
        raster->_handleEvent(&event);
    }

    Raster* raster = nullptr; // deleted with the shell
    std::vector<Sent> sent;
};

class RasterDepth : public ::testing::TestWithParam<int> { };

TEST_P(RasterDepth, ARealPictureIsShownInItsOwnColours)
{
    int depth = GetParam();
    TempDir dir;
    // A colour-mapped screen shares its cells with the toolkit: few colours leave room.
    std::string picture = realPicture(dir, depth == 8 ? 24 : 200);
    if (picture.empty())
        GTEST_SKIP() << "ImageMagick's convert is missing";
    _Image* decoded = openImage(picture, 0);
    ASSERT_NE(decoded, nullptr);
    Rgb expected = imageRgb(decoded);
    IMAGEdestroy(decoded);

    RasterView view(depth, 200, 150);
    ASSERT_TRUE(view.ok());
    ASSERT_TRUE(view.show());
    ASSERT_EQ(0, view.raster->loadFile(picture.c_str(), 0, 0));
    EXPECT_EQ(expected.width, view.raster->width);
    EXPECT_EQ(expected.height, view.raster->height);
    view.raster->redraw();
    view.pump([] { return false; }, 50);

    XImage* shown = XGetImage(view.pg->display, view.canvasWindow(), 0, 0, expected.width,
                              expected.height, AllPlanes, ZPixmap);
    ASSERT_NE(shown, nullptr);
    // What a channel keeps on this depth: 8 bits, 5 or 6 on 16-bit screens; colour-mapped
    // cells are exact unless the map was full.
    int tolerance = depth == 16 ? 8 : depth == 8 ? 4 : 0;
    int wrong = 0;
    std::string first;
    for (int y = 0; y < expected.height; y++)
        for (int x = 0; x < expected.width; x++) {
            unsigned char got[3];
            view.colourAt(shown, x, y, got);
            const unsigned char* want = &expected.px[((size_t)y * expected.width + x) * 3];
            for (int c = 0; c < 3; c++)
                if (abs(got[c] - want[c]) > tolerance) {
                    if (!wrong++)
                        first = std::to_string(x) + "," + std::to_string(y) + " channel " +
                                std::to_string(c) + ": " + std::to_string(got[c]) + " for " +
                                std::to_string(want[c]);
                    break;
                }
        }
    XDestroyImage(shown);
    EXPECT_EQ(0, wrong) << "first at " << first;
}

INSTANTIATE_TEST_SUITE_P(Depths, RasterDepth, ::testing::Values(24, 16, 8));

class RasterPane : public ::testing::Test {
protected:
    void SetUp() override
    {
        picture = realPicture(dir, 64);
        if (picture.empty())
            GTEST_SKIP() << "ImageMagick's convert is missing";
        view.reset(new RasterView(24, 60, 40));
        ASSERT_TRUE(view->ok());
        ASSERT_TRUE(view->show());
        ASSERT_EQ(0, view->raster->loadFile(picture.c_str(), 0, 0));
        view->sent.clear();
    }
    Raster* raster() { return view->raster; }

    TempDir dir;
    std::string picture;
    std::unique_ptr<RasterView> view;
};

TEST_F(RasterPane, ZoomStepsStopOneStepPastTheLimit)
{
    std::vector<int> percents;
    for (int i = 0; i < 5; i++) {
        raster()->zoom(2.0);
        percents.push_back(view->sent.back().a);
    }
    EXPECT_EQ((std::vector<int> {200, 400, 800, 1600, 1600}), percents);
    EXPECT_EQ(RASTER_ZOOM, view->sent.back().message);
    EXPECT_EQ(1000, view->sent.back().b);
    EXPECT_EQ(0, raster()->zoomToRegion(0, 0, 20, 20));
    EXPECT_EQ(0, raster()->zoomToSize(100, 0));
    EXPECT_EQ(1, raster()->zoomReset());
    EXPECT_EQ(1.0, raster()->zoomFactor);
    for (int i = 0; i < 6; i++)
        raster()->zoom(0.5);
    EXPECT_EQ(6, view->sent.back().a) << "0.1 is passed by one step at most";
}

TEST_F(RasterPane, TheViewFollowsTheZoomAndTheWindow)
{
    // The 70 × 46 picture in a smaller window: the view is the window, the bars cover the image.
    int w = 0, h = 0;
    raster()->drawingArea->getGeometry(nullptr, nullptr, &w, &h);
    EXPECT_EQ(std::min(w, 70), raster()->viewWidth);
    EXPECT_EQ(std::min(h, 46), raster()->viewHeight);
    raster()->zoom(0.5);
    raster()->zoom(0.5);
    // Smaller than the window now: no origin, the view is the scaled picture.
    EXPECT_EQ(0, raster()->originX);
    EXPECT_EQ(0, raster()->originY);
    EXPECT_EQ(17, raster()->viewWidth);
    EXPECT_EQ(11, raster()->viewHeight);

    EXPECT_EQ(1, raster()->zoomToRegion(10, 10, 10, 10)) << "10 × 10 given directly is taken";
    EXPECT_EQ(40, raster()->originX);
    EXPECT_EQ(40, raster()->originY);
}

TEST_F(RasterPane, PagesScrollWithinTheImage)
{
    raster()->zoom(2.0); // 140 × 92 in a smaller window
    int view = raster()->viewWidth;
    ASSERT_GT(view, 0);
    raster()->_handleScroll(MGR_HORIZONTAL, MGR_SCROLL_PAGE_FORWARD, 0);
    EXPECT_EQ(std::min(view, 140 - view) / 2, raster()->originX);
    for (int i = 0; i < 5; i++)
        raster()->_handleScroll(MGR_HORIZONTAL, MGR_SCROLL_PAGE_FORWARD, 0);
    EXPECT_EQ((140 - view) / 2, raster()->originX) << "clamped at the end";
    raster()->_handleScroll(MGR_HORIZONTAL, MGR_SCROLL_JUMP, 20);
    EXPECT_EQ(10, raster()->originX);
    for (int i = 0; i < 3; i++)
        raster()->_handleScroll(MGR_HORIZONTAL, MGR_SCROLL_PAGE_BACK, 0);
    EXPECT_EQ(0, raster()->originX) << "clamped at the start";
}

TEST_F(RasterPane, TheRubberBandReportsRegionsLargerThanTen)
{
    struct Case {
        const char* what;
        int fromX, fromY, toX, toY;
        bool region;
        int x, y, w, h;
    } cases[] = {
        {"exactly 10", 5, 5, 15, 15, false, 0, 0, 0, 0},
        {"11 by 12", 5, 5, 16, 17, true, 5, 5, 11, 12},
        {"dragged up and left", 40, 30, 20, 12, true, 20, 12, 20, 18},
    };
    for (const Case& c : cases) {
        view->sent.clear();
        view->button(1, c.fromX, c.fromY);
        view->button(0, c.toX, c.toY);
        view->button(-1, c.toX, c.toY);
        ASSERT_FALSE(view->sent.empty()) << c.what;
        EXPECT_EQ(RASTER_POINT, view->sent[0].message) << c.what;
        EXPECT_EQ(c.fromX, view->sent[0].a) << c.what;
        EXPECT_EQ(c.region ? 2u : 1u, view->sent.size()) << c.what;
        if (c.region && view->sent.size() == 2) {
            const Sent& s = view->sent[1];
            EXPECT_EQ(RASTER_REGION, s.message);
            EXPECT_EQ((std::vector<int> {c.x, c.y, c.w, c.h}),
                      (std::vector<int> {s.a, s.b, s.c, s.d}))
                << c.what;
        }
        EXPECT_EQ(-1, raster()->bandX) << c.what;
    }
}

TEST_F(RasterPane, ASecondViewShowsItsRectangleInTheFirst)
{
    auto second = std::make_unique<RasterView>(24, 60, 40);
    ASSERT_TRUE(second->ok());
    ASSERT_TRUE(second->show());
    ASSERT_EQ(1, second->raster->initFromRaster(raster()));
    EXPECT_EQ(raster(), second->raster->master);
    EXPECT_EQ(raster()->image, second->raster->image);
    EXPECT_TRUE(second->raster->flags & RASTER_LOCATOR_DRAWN);
    second.reset(); // leaves the first view's list with its shell
    raster()->redraw();
    view->pump([] { return false; }, 20);
}

TEST_F(RasterPane, AnUndecodableFileKeepsNothingBroken)
{
    std::string junk = dir.write("junk.gif", "GIF87a but not really");
    ToolkitReports reports;
    EXPECT_EQ(-1, raster()->loadFile(junk.c_str(), 0, 0));
    EXPECT_EQ(1, reports.count(2208)) << "the decoder says why";
    EXPECT_EQ(-1, raster()->loadFile(dir.file("missing").c_str(), 0, 0));
    EXPECT_NE(raster()->image, nullptr) << "the previous picture stays";
    EXPECT_EQ(70, raster()->width);
}

// A picture named by a book is checked before it is read: a folder on its path swapped for a
// link after the check does not lead the view to the picture outside.
TEST_F(RasterPane, AFolderSwappedAfterTheCheckIsNotRead)
{
    std::string bytes = readFile(picture);
    std::string name = picture.substr(picture.rfind('/') + 1);
    std::string path = checkedThenSwapped(dir, name, bytes, bytes);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(-1, raster()->loadFile(path.c_str(), 0, 0));
    EXPECT_EQ(0, raster()->loadFile(dir.file("secret/" + name).c_str(), 0, 0))
        << "the picture outside is a good one";
}

TEST(RasterWindowless, CopiesAndReductionsForTheBrowser)
{
    TempDir dir;
    std::string picture = realPicture(dir, 64);
    if (picture.empty())
        GTEST_SKIP() << "ImageMagick's convert is missing";
    LexoContext context(24);
    ASSERT_TRUE(context.ok());
    Pcolors colours(context.pg);
    Pdraw target(context.pg, 100, 100, context.pg->depth, nullptr);
    Raster raster(context.pg, &colours, &target);
    FILE* file = fopen(picture.c_str(), "rb");
    ASSERT_EQ(1, raster.initFromStream(file));
    fclose(file);
    EXPECT_EQ(46, raster.render(&target, 0, 0, 0, 0)) << "w, h of 0 copy the whole picture";
    EXPECT_EQ(10, raster.render(&target, 0, 0, 0, 10));
    // Without a target nothing is copied, and the browser measures with the height.
    EXPECT_EQ(46, raster.render(nullptr, 0, 0, 0, 0));
    EXPECT_EQ(10, raster.render(nullptr, 0, 0, 0, 10));

    struct Case {
        int maxWidth, maxHeight, width, height;
    } cases[] = {
        {0, 0, 70, 46}, // no limits
        {100, 100, 70, 46}, {35, 0, 35, 23}, // the width governs
        {0, 23, 35, 23},    {20, 20, 20, 13}, // both: the tighter one
    };
    for (const Case& c : cases) {
        Raster r(context.pg, &colours, &target);
        FILE* f = fopen(picture.c_str(), "rb");
        ASSERT_EQ(1, r.initFromStream(f));
        fclose(f);
        r.scaleAndSave(c.maxWidth, c.maxHeight);
        EXPECT_EQ(c.width, r.width) << c.maxWidth << "x" << c.maxHeight;
        EXPECT_EQ(c.height, r.height) << c.maxWidth << "x" << c.maxHeight;
    }
}

} // namespace
