// The graphic pane base: no opinion on its size, a loader that does nothing, and a pane
// without widgets that is safe to use.
#include <gtest/gtest.h>

#include <Xm/ScrolledW.h>

#include "jqr/WidgetTestSupport.h"
#include "jqr/graphic/Graphic.h"
#include "jqr/mgr/MgrCanvas.h"

namespace {

// A pane that loads: what the raster and picture views do.
struct CountingPane : Graphic {
    using Graphic::Graphic;
    int loadFile(const char*, int, int) override { return ++loads; }
    int loads = 0;
};

} // namespace

TEST_F(WidgetTest, AGraphicPaneIsAScrolledWindowWithAType)
{
    Graphic raster(pg, "raster", top, MGR_SWIN_HORIZONTAL | MGR_SWIN_VERTICAL | MGR_SWIN_DRAG,
                   GRAPHIC_RASTER);
    EXPECT_EQ(raster.type, GRAPHIC_RASTER);
    EXPECT_TRUE(XmIsScrolledWindow(raster.widget));
    EXPECT_STREQ(XtName(raster.widget), "raster_scrollwin");
    ASSERT_NE(raster.hScrollBar, nullptr);
    EXPECT_STREQ(XtName(raster.getCanvas(nullptr)->widget), "raster_draw");
    long limits[4] = {0, 0, 0, 0};
    WinObj* asObject = &raster;
    asObject->getMinMax(&limits[0], &limits[1], &limits[2], &limits[3]);
    for (long limit : limits)
        EXPECT_EQ(limit, -1);
    asObject->getMinMax(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(raster.loadFile("anything", 0, 0), 0);
    long width = 0, height = 0;
    raster.getInitialDrawingArea(&width, &height);
    EXPECT_EQ(width, -1);
    EXPECT_EQ(height, -1);
}

TEST_F(WidgetTest, AGraphicNeverShownHasNoWidgets)
{
    CountingPane cgm(pg, GRAPHIC_CGM);
    Graphic* pane = &cgm;
    EXPECT_EQ(pane->loadFile("picture", 1, 2), 1);
    EXPECT_EQ(cgm.type, GRAPHIC_CGM);
    EXPECT_EQ(cgm.widget, nullptr);
    EXPECT_EQ(cgm.getCanvas(nullptr), nullptr);
    cgm.setDrawingBackground("red");
    cgm.scrollView(3, 3, 10, 10);
    cgm.scrollDown();
}
