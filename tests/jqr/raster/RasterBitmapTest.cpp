// One-bit pictures of every kind on X servers of depth 24, 16 and 8: the raster view, in a
// window and in the windowless form that book pages draw through, shows ink exactly where the
// reference decoder of the same file has black, and paper everywhere else.
#include <gtest/gtest.h>

#include <Xm/Xm.h>

#include <string>
#include <vector>

#include "engine/image/bitmap_files.h"
#include "jqr/InkCheck.h"
#include "jqr/ToolkitTestSupport.h"
#include "jqr/WidgetTestSupport.h"
#include "jqr/mgr/MgrCanvas.h"
#include "jqr/pcolors/Pcolors.h"
#include "jqr/raster/Raster.h"
#include "support/TempDir.h"

namespace {

// Makes a set of one-bit pictures once for the whole suite and shows them on X servers of the
// depths listed at the end. Both tests walk the shared list, have a Raster decode the file, draw
// it into a window or an off-screen pixmap, and hand the server's pixels and the reference picture
// to inkMismatch, where an empty string means agreement. The list holds file paths, so the
// temporary directory has to last as long as the tests.
class RasterBitmaps : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite()
    {
        dir = new TempDir();
        files = new std::vector<BitmapFile>(makeBitmapFiles(dir->path()));
    }
    static void TearDownTestSuite()
    {
        delete files;
        delete dir;
    }
    static TempDir* dir;
    static std::vector<BitmapFile>* files;
};

TempDir* RasterBitmaps::dir = nullptr;
std::vector<BitmapFile>* RasterBitmaps::files = nullptr;

TEST_P(RasterBitmaps, AFigureWindowShowsInkWhereTheFileHasBlack)
{
    // An empty list would let the loop pass without checking a single picture.
    ASSERT_FALSE(files->empty()) << "the Debian image tools could not make the pictures";
    for (const BitmapFile& f : *files) {
        SCOPED_TRACE(f.kind);
        TestWindow window;
        ASSERT_TRUE(window.open(GetParam(), 200, 120));
        Raster* raster = new Raster(window.pg, window.top, nullptr);
        XtManageChild(raster->widget);
        ASSERT_TRUE(window.show(raster->drawingArea->widget));
        ASSERT_EQ(0, raster->loadFile(f.path.c_str(), 0, 0));
        ASSERT_EQ(f.reference.width, raster->width);
        ASSERT_EQ(f.reference.height, raster->height);
        // The check reads pixels back from the server, so the redraw and the pending events come
        // first.
        raster->redraw();
        window.pumpPending();
        Window canvas = XtWindow(raster->drawingArea->widget);
        XWindowAttributes attrs;
        XGetWindowAttributes(window.pg->display, canvas, &attrs);
        EXPECT_EQ(inkMismatch(window.pg->display, canvas, attrs.colormap, f.reference), "");
        window.close();
    }
}

TEST_P(RasterBitmaps, TheWindowlessFormCopiesInkWhereTheFileHasBlack)
{
    ASSERT_FALSE(files->empty()) << "the Debian image tools could not make the pictures";
    LexoContext context(GetParam());
    ASSERT_TRUE(context.ok());
    for (const BitmapFile& f : *files) {
        SCOPED_TRACE(f.kind);
        Pcolors colours(context.pg);
        Pdraw target(context.pg, 200, 120, context.pg->depth, nullptr);
        Raster raster(context.pg, &colours, &target);
        FILE* file = fopen(f.path.c_str(), "rb");
        // Success is 1 here, while loadFile in the test above returns 0.
        ASSERT_EQ(1, raster.initFromStream(file));
        fclose(file);
        // Zero width and height ask for the whole picture; the result is the height copied.
        ASSERT_EQ(f.reference.height, raster.render(&target, 0, 0, 0, 0));
        // A pixmap has no colormap of its own, so the target's is used, or the screen's default
        // when none is set.
        Colormap colormap = target.colormap
                                ? target.colormap
                                : DefaultColormap(context.pg->display, context.pg->screen);
        EXPECT_EQ(inkMismatch(context.pg->display, target.pixmap, colormap, f.reference), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, RasterBitmaps, ::testing::Values(24, 16, 8));

} // namespace
