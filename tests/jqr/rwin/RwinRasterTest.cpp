// The raster window as its owner uses it: a real picture in a raster view inside the window's
// frame, zoomed through the window's menu, with the zoom entries greyed at the view's limits.
#include <gtest/gtest.h>

#include <Xm/Xm.h>

#include <string>

#include "jqr/menu/MenuTestSupport.h"
#include "jqr/mgr/MgrFrame.h"
#include "jqr/raster/Raster.h"
#include "jqr/rwin/Rwin.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

namespace {

// The owner's record: the window and the picture in it.
struct Viewer {
    // Stays null until the Rwin constructor has returned, which is why onRaster tests it before
    // touching the menu.
    Rwin* window = nullptr;
    Raster* raster = nullptr;
    int closed = 0;
};

// Each zoom report sets both entries, never just the one at its limit, so moving away from a limit
// brings the greyed entry back without any stored state.
void onRaster(Raster* raster, RasterMessage message, int percent, int largest, int, int)
{
    Viewer* viewer = static_cast<Viewer*>(raster->ownerData);
    if (message != RASTER_ZOOM || !viewer->window)
        return;
    if (percent >= largest)
        viewer->window->disableZoomIn();
    else
        viewer->window->enableZoomIn();
    if (percent <= RASTER_ZOOM_MIN_PERCENT)
        viewer->window->disableZoomOut();
    else
        viewer->window->enableZoomOut();
}

void onWindow(Rwin* window, RwinMessage message, void* argument)
{
    Viewer* viewer = static_cast<Viewer*>(window->ownerData);
    switch (message) {
    case RWIN_ZOOM:
        // The percentage travels inside the pointer argument itself: 200 becomes 2.0 and 50
        // becomes 0.5. Dividing by 100.0 rather than 100 keeps 0.5 from being truncated to 0.
        viewer->raster->zoom((long)argument / 100.0);
        break;
    case RWIN_RESET_ZOOM:
        viewer->raster->zoomReset();
        break;
    case RWIN_CLOSE:
        viewer->closed++;
        break;
    default:
        break;
    }
}

} // namespace

TEST(RwinRaster, ThePictureZoomsThroughTheMenuUpToItsLimits)
{
    Pg* pg = menuPg();
    ASSERT_TRUE(pg);
    TempDir dir;
    std::string picture = dir.file("rose.gif");
    // Skipping here, before any window or picture exists, leaves nothing to tear down.
    if (!runProgramToFile({"/usr/bin/convert", "rose:", "GIF87:" + picture}, "/dev/null"))
        GTEST_SKIP() << "ImageMagick's convert is missing";
    Viewer viewer;
    viewer.window = new Rwin(pg, nullptr, "picture", "Rose", onWindow, 7);
    viewer.window->ownerData = &viewer;
    // The picture's parent is the window's frame, so the window has to be built first.
    viewer.raster = new Raster(pg, viewer.window->frame, onRaster);
    viewer.raster->ownerData = &viewer;
    XtManageChild(viewer.raster->widget);
    ASSERT_EQ(viewer.raster->loadFile(picture.c_str(), 0, 0), 0);
    ASSERT_EQ(viewer.window->map(), 1);
    // Mapping completes only as X events are handled, so the test pumps them until the canvas is
    // really on screen.
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(viewer.raster->drawingArea->widget); }));

    Widget in = viewer.window->widgetsByCode[8], out = viewer.window->widgetsByCode[9];
    EXPECT_TRUE(XtIsSensitive(in) && XtIsSensitive(out));
    EXPECT_EQ(viewer.window->performMenuAction("zoom-in"), 0);
    EXPECT_DOUBLE_EQ(viewer.raster->zoomFactor, 2.0);
    // Starting from 2.0, repeated doubling passes 10 at the third step (4, 8, 16); five requests
    // therefore reach the limit without the test naming its exact value.
    for (int i = 0; i < 5; i++)
        viewer.window->performMenuAction("zoom-in");
    EXPECT_GE(viewer.raster->zoomFactor, 10.0);
    EXPECT_FALSE(XtIsSensitive(in));
    EXPECT_TRUE(XtIsSensitive(out));
    EXPECT_EQ(viewer.window->performMenuAction("reset"), 0);
    EXPECT_DOUBLE_EQ(viewer.raster->zoomFactor, 1.0);
    EXPECT_TRUE(XtIsSensitive(in));
    // From 1.0, repeated halving gives 0.5, 0.25, 0.125 and 0.0625, so five requests are enough to
    // get below 0.1.
    for (int i = 0; i < 5; i++)
        viewer.window->performMenuAction("zoom-out");
    EXPECT_LE(viewer.raster->zoomFactor, 0.1);
    EXPECT_FALSE(XtIsSensitive(out));
    EXPECT_EQ(viewer.window->performMenuAction("close"), 0);
    EXPECT_EQ(viewer.closed, 1);
    delete viewer.window;
    // The predicate never holds, so the pump runs to its limit and lets Xt finish the delayed
    // destruction of the widgets.
    pumpPg(
        pg, [] { return false; }, 3);
}
