// Graphics: a GIF in an engine window and a CGM picture in a widget of the host, loaded,
// zoomed and picked with the pointer; the handle's edge cases.
#include "qvmview_fixture.h"

#include <fstream>

#include "jqr/cgm/Cgm.h"
#include "jqr/mgr/MgrCanvas.h"
#include "jqr/qvm/qvm_graphic.h"
#include "jqr/raster/Raster.h"
#include "jqr/rwin/Rwin.h"
#include "support/ScopedEnv.h"
#include "support/Spawn.h"
#include "support/StandIn.h"

namespace {

struct GraphicPicks {
    std::vector<std::vector<int>> seen; // kind, a, b, c, d
    static int record(QvmGraphicId, void* self, int a, int b, int c, int d)
    {
        static_cast<GraphicPicks*>(self)->seen.push_back({a, b, c, d});
        return 0;
    }
};

// A loader that draws an 8 by 6 pixmap on the display.
int makePixmap(void* data, char*, Pixmap* pixmap, Colormap* colormap, int* width, int* height,
               int* depth)
{
    auto* pg = static_cast<Pg*>(data);
    *depth = DefaultDepth(pg->display, DefaultScreen(pg->display));
    *pixmap = XCreatePixmap(pg->display, pg->rootWindow, 8, 6, *depth);
    *colormap = 0;
    *width = 8;
    *height = 6;
    return 1;
}

class QvmGraphicTest : public QvmViewTest {
protected:
    std::string gif()
    {
        std::string path = dirs.file("rose.gif");
        if (!runProgramToFile({"convert", "rose:", "GIF87:" + path}, "/dev/null"))
            return "";
        return path;
    }
};

TEST_F(QvmGraphicTest, AGifInAnEngineWindowIsZoomedAndPicked)
{
    std::string picture = gif();
    if (picture.empty())
        GTEST_SKIP() << "ImageMagick's convert is missing";
    QvmGraphicId graphic = QVMnewGraphic(context, "Rose", 0);
    ASSERT_NE(graphic, nullptr);
    ASSERT_NE(graphic->raster, nullptr);
    EXPECT_EQ(QVMloadGraphicFile(graphic, picture.c_str()), 0);
    int width = 0, height = 0;
    EXPECT_EQ(QVMgetGraphicDimensions(graphic, &width, &height), 0);
    EXPECT_EQ(width, 70);
    EXPECT_EQ(height, 46);
    EXPECT_EQ(QVMmapGraphic(graphic), 0);
    Widget area = graphic->raster->drawingArea->widget;
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(area); }));

    // The window's zoom item and the call zoom alike.
    EXPECT_EQ(graphic->graphicWindow->performMenuAction("zoom-in"), 0);
    EXPECT_DOUBLE_EQ(graphic->raster->zoomFactor, 2.0);
    EXPECT_EQ(QVMgraphicZoom(graphic, 2.0), 0);
    EXPECT_DOUBLE_EQ(graphic->raster->zoomFactor, 4.0);
    EXPECT_EQ(QVMgraphicZoomReset(graphic), 0);
    EXPECT_DOUBLE_EQ(graphic->raster->zoomFactor, 1.0);
    screenshot("graphic-window-with-a-gif", "qvmview");

    // A picked region without a region callback zooms the viewer; with one it goes there.
    ASSERT_TRUE(drag(XtWindow(area), 5, 5, 40, 30));
    EXPECT_TRUE(pumpPg(pg, [&] { return graphic->raster->zoomFactor > 1.0; }));
    EXPECT_EQ(QVMgraphicZoomReset(graphic), 0);
    GraphicPicks picks;
    EXPECT_EQ(QVMaddGraphicCallback(graphic, 2, GraphicPicks::record, &picks), 0);
    ASSERT_TRUE(drag(XtWindow(area), 5, 5, 40, 30));
    ASSERT_TRUE(pumpPg(pg, [&] { return !picks.seen.empty(); }));
    EXPECT_EQ(picks.seen[0], (std::vector<int> {5, 5, 35, 25}));
    EXPECT_DOUBLE_EQ(graphic->raster->zoomFactor, 1.0);

    // A click is a point in picture coordinates.
    GraphicPicks points;
    EXPECT_EQ(QVMaddGraphicCallback(graphic, 1, GraphicPicks::record, &points), 0);
    ASSERT_TRUE(
        xdo({"mousemove", "--window", std::to_string(XtWindow(area)), "20", "10", "click", "1"}));
    ASSERT_TRUE(pumpPg(pg, [&] { return !points.seen.empty(); }));
    EXPECT_EQ(points.seen[0][0], 20);
    EXPECT_EQ(points.seen[0][1], 10);

    // The window's close item destroys the graphic, which calls its destroy list.
    GraphicPicks destroyed;
    EXPECT_EQ(QVMaddGraphicCallback(graphic, 0, GraphicPicks::record, &destroyed), 0);
    EXPECT_EQ(graphic->graphicWindow->performMenuAction("close"), 0);
    EXPECT_EQ(destroyed.seen.size(), 1u);
    pumpPg(
        pg, [] { return false; }, 5);
}

TEST_F(QvmGraphicTest, ACgmPictureInAHostWidgetIsZoomedAndPicked)
{
    std::string picture = plotCgm();
    if (picture.empty())
        GTEST_SKIP() << "plotutils' graph is missing";
    Widget form = hostForm(420, 420);
    QvmGraphicId graphic = QVMnewGraphicFromX(context, form, 1);
    ASSERT_NE(graphic, nullptr);
    ASSERT_NE(graphic->cgm, nullptr);
    XtVaSetValues(graphic->cgm->widget, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                  XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                  XmATTACH_FORM, nullptr);
    EXPECT_EQ(QVMsetDefaultGraphicGeometry(graphic, 400, 400), 0);
    EXPECT_EQ(QVMloadGraphicFile(graphic, picture.c_str()), 0);
    EXPECT_EQ(QVMmapGraphic(graphic), 0);
    Widget canvas = graphic->cgm->_canvas->widget;
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(canvas); }));
    EXPECT_EQ(QVMinqGraphicWidget(graphic), graphic->cgm->widget);
    // No raster: no dimensions, the outputs untouched.
    int width = -7;
    EXPECT_EQ(QVMgetGraphicDimensions(graphic, &width, nullptr), -1);
    EXPECT_EQ(width, -7);

    // Zooming waits for the picture to be drawn once.
    ASSERT_TRUE(pumpPg(pg, [&] { return graphic->cgm->inqZoomFactor() > 0; }));
    double fitted = graphic->cgm->inqZoomFactor();
    EXPECT_EQ(QVMgraphicZoom(graphic, 2.0), 0);
    EXPECT_TRUE(pumpPg(pg, [&] { return graphic->cgm->inqZoomFactor() > 1.9 * fitted; }))
        << graphic->cgm->inqZoomFactor() << " from " << fitted;
    screenshot("cgm-graphic-in-a-host-form", "qvmview");
    EXPECT_EQ(QVMgraphicZoomReset(graphic), 0);
    EXPECT_TRUE(pumpPg(pg, [&] { return graphic->cgm->inqZoomFactor() < 1.1 * fitted; }));

    GraphicPicks regions, points;
    EXPECT_EQ(QVMaddGraphicCallback(graphic, 2, GraphicPicks::record, &regions), 0);
    EXPECT_EQ(QVMaddGraphicCallback(graphic, 1, GraphicPicks::record, &points), 0);
    ASSERT_TRUE(drag(XtWindow(canvas), 60, 70, 160, 140));
    ASSERT_TRUE(pumpPg(pg, [&] { return !regions.seen.empty(); }));
    EXPECT_EQ(regions.seen[0], (std::vector<int> {60, 70, 100, 70}));
    ASSERT_TRUE(xdo(
        {"mousemove", "--window", std::to_string(XtWindow(canvas)), "200", "200", "click", "1"}));
    ASSERT_TRUE(pumpPg(pg, [&] { return !points.seen.empty(); }));
    EXPECT_EQ(points.seen[0][0], 200);
    EXPECT_EQ(points.seen[0][1], 200);
    double px = -1, py = -1;
    EXPECT_EQ(QVMnormalizeGraphicCoords(graphic, 200, 200, &px, &py), 0);
    double qx = 0, qy = 0;
    EXPECT_EQ(QVMnormalizeGraphicCoords(graphic, 300, 100, &qx, &qy), 0);
    EXPECT_GT(qx, px);
    EXPECT_GT(qy, py);

    // The caller's widget stays when the graphic goes.
    EXPECT_EQ(QVMdestroyGraphic(graphic), 0);
    EXPECT_TRUE(XtIsManaged(form) && viewable(form));
}

// The print command of a CGM picture's own window, to the printer named in its dialog: the
// spooler command gets the queue, never a file of that name, and a page holding the picture,
// which Ghostscript draws with ink (the window's job has no print sheet).
TEST_F(QvmGraphicTest, ACgmPicturePrintsFromItsWindow)
{
    std::string picture = plotCgm();
    if (picture.empty() || access("/usr/bin/gs", X_OK) != 0)
        GTEST_SKIP() << "plotutils' graph or Ghostscript is missing";
    QvmGraphicId graphic = QVMnewGraphic(context, "Plot", 1);
    ASSERT_NE(graphic, nullptr);
    ASSERT_NE(graphic->cgm, nullptr);
    ASSERT_NE(graphic->graphicWindow, nullptr);
    EXPECT_EQ(QVMloadGraphicFile(graphic, picture.c_str()), 0);
    std::string bin = dirs.file("bin");
    std::filesystem::create_directories(bin);
    ScopedEnv path("PATH", (bin + ":" + getenv("PATH")).c_str());
    StandIn lp(bin, "lp", {}, true);
    std::string out = dirs.file("plot.ps");
    Rwin* window = graphic->graphicWindow;
    window->callback(window, RWIN_PRINT, const_cast<char*>("plotq"));
    EXPECT_EQ(lp.args(), std::vector<std::string> {"-dplotq"});
    std::string ps = lp.input();
    std::ofstream(out) << ps;
    EXPECT_NE(ps.find("%%BeginDocument: CGM File"), std::string::npos);
    EXPECT_NE(ps.find("showpage"), std::string::npos);
    EXPECT_EQ(ps.find("%%Pages: 0"), std::string::npos);
    SpawnStreams streams;
    streams.errorFile = dirs.file("bbox.txt");
    ASSERT_EQ(runProgramStatus(
                  {"gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-q", "-sDEVICE=bbox", out}, streams),
              0);
    std::ifstream box(streams.errorFile);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string word;
    while (box >> word && word != "%%BoundingBox:") { }
    box >> x1 >> y1 >> x2 >> y2;
    EXPECT_GT(x2 - x1, 100) << ps.size() << " bytes";
    EXPECT_GT(y2 - y1, 100);
    QVMdestroyGraphic(graphic);
}

TEST_F(QvmGraphicTest, HandleEdgeCases)
{
    // Type 2 is refused and leaves no window; another type makes a graphic without viewer.
    EXPECT_EQ(QVMnewGraphic(context, nullptr, 2), nullptr);
    QvmGraphicId bare = QVMnewGraphic(context, nullptr, 5);
    ASSERT_NE(bare, nullptr);
    // Without a title of the caller's, the window is titled by the catalogue.
    char* title = nullptr;
    XtVaGetValues(bare->graphicWindow->shell, XtNtitle, &title, nullptr);
    EXPECT_STREQ(title, QVM_MSG_GRAPHIC_TITLE_TEXT);
    EXPECT_EQ(QVMmapGraphic(bare), 0);
    EXPECT_EQ(QVMenableGraphic(bare, 1), -1);
    double px = 9, py = 9;
    EXPECT_EQ(QVMnormalizeGraphicCoords(bare, 1, 1, &px, &py), 2);
    EXPECT_EQ(px, 0.0);
    EXPECT_EQ(py, 0.0);
    EXPECT_EQ(QVMgetGraphicDimensions(bare, nullptr, nullptr), -1);
    EXPECT_EQ(QVMloadGraphicFile(bare, "/no/such/file"), -1);
    EXPECT_EQ(QVMloadGraphicFileFromProc(bare, "made", makePixmap, pg), -1);
    // The caller's loader gives a raster its picture instead of a file.
    QvmGraphicId made = QVMnewRaster(context, "Made");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(QVMloadGraphicFileFromProc(made, "made", makePixmap, pg), 0);
    int width = 0, height = 0;
    EXPECT_EQ(QVMgetGraphicDimensions(made, &width, &height), 0);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 6);
    EXPECT_EQ(QVMdestroyRaster(made), 0);
    EXPECT_EQ(QVMloadGraphicFile(bare, "/"), -1);
    EXPECT_STREQ(bare->fileName, "");

    struct Case {
        int kind;
        int result;
    } cases[] = {{-1, -1}, {0, 0}, {1, 0}, {2, 0}, {3, -1}};
    GraphicPicks first, second;
    for (const Case& c : cases)
        EXPECT_EQ(QVMaddGraphicCallback(bare, c.kind, GraphicPicks::record, &first), c.result)
            << c.kind;
    EXPECT_EQ(QVMaddGraphicCallback(bare, 0, nullptr, &second), 0);
    EXPECT_EQ(QVMaddGraphicCallback(bare, 0, GraphicPicks::record, &second), 0);
    QvmGraphicCallbackProc proc = nullptr;
    void* data = nullptr;
    EXPECT_EQ(QVMinqGraphicCallback(bare, 1, &proc, &data), 0);
    EXPECT_EQ(proc, GraphicPicks::record);
    EXPECT_EQ(data, &first);
    EXPECT_EQ(QVMinqGraphicCallback(bare, 3, &proc, &data), -1);

    // Both destroy callbacks run, in order; a second destroy does nothing.
    EXPECT_EQ(QVMdestroyGraphic(bare), 0);
    EXPECT_EQ(first.seen.size(), 1u);
    EXPECT_EQ(second.seen.size(), 1u);
    EXPECT_EQ(QVMaddGraphicCallback(nullptr, 1, GraphicPicks::record, &first), -1);
}

} // namespace
