// The CGM graphics view under Xvfb: plotutils and gnuplot pictures drawn inline at depths 24,
// 16 and 8 and compared with Ghostscript's rendering of this system's EPS of the same
// picture; loading rules; and a window view zoomed and given a rubber band through xdotool.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "cgmlib/eps/zv_print.h"
#include "cgmlib/meta/meta.h"
#include "cgmlib/zv/zv.h"
#include "cgmlib/zv/zv_parse.h"
#include "cgmlib/cgmi/cgm_fixture.h"
#include "cgmlib/eps/cell_array_cases.h"
#include "cgmlib/eps/shape_placement_cases.h"
#include "cgmlib/eps/text_placement_cases.h"
#include "jqr/WidgetTestSupport.h"
#include "jqr/cgm/Cgm.h"
#include "jqr/cgm/CgmData.h"
#include "jqr/cgm/CgmInk.h"
#include "jqr/mgr/MgrCanvas.h"
#include "jqr/pcolors/Pcolors.h"
#include "jqr/pdraw/Pdraw.h"
#include "support/CheckedThenSwapped.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

namespace {

using namespace cgmink;

class CgmPictures : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        if (!have("graph") || !have("gs"))
            GTEST_SKIP() << "plotutils or Ghostscript is not installed";
        std::string data = dir.write("d.txt", "0 0\n1 1\n2 4\n3 9\n4 16\n");
        std::string graph = dir.file("graph.cgm");
        ASSERT_TRUE(make_cgm({"graph", "-T", "cgm", "-C", "-m", "1", "-S", "4", data}, graph));
        files.push_back(graph);
        std::string pic = dir.write("p.pic", ".PS\nbox \"one\"; arrow; circle \"two\"\n.PE\n");
        std::string drawing = dir.file("pic.cgm");
        ASSERT_TRUE(make_cgm({"pic2plot", "-T", "cgm", pic}, drawing));
        files.push_back(drawing);
        if (have("gnuplot")) {
            std::string gp = dir.file("gp.cgm");
            std::string script = dir.write(
                "p.gp", "set terminal cgm\nset output '" + gp +
                            "'\nset xrange [0:4]\nplot x*x with lines, sin(x) with points\n");
            ASSERT_TRUE(make_cgm({"gnuplot", script}, dir.file("gp.out")));
            files.push_back(gp);
        }
    }
    TempDir dir;
    std::vector<std::string> files;
};

TEST_P(CgmPictures, DrawnInlineWhereGhostscriptDrawsTheEps)
{
    int depth = GetParam();
    TestWindow window;
    if (!window.open(depth))
        GTEST_SKIP() << "no X server of depth " << depth;
    Pcolors colors(window.pg);
    for (const std::string& file : files) {
        Cgm view(window.pg, &colors, nullptr);
        ASSERT_EQ(view.loadFile(file.c_str(), 0, 0), 0) << file;
        Pdraw page(window.pg, 550, 550, DefaultDepth(window.pg->display, window.pg->screen),
                   nullptr);
        page.setColors(&colors);
        EXPECT_GT(view.render(nullptr, 0, 0, 550, 550), 0);
        int height = view.render(&page, 0, 0, 550, 550);
        ASSERT_GT(height, 100) << file;
        ASSERT_LE(height, 550) << file;
        InkMap ours = ink_of(window.pg, page.inqDrawable(), 550, 550);
        InkMap theirs = ghostscript_ink(file, dir);
        ASSERT_EQ(theirs.width, 550) << file;
        // Ghostscript's page holds the picture at its bottom, ours at the top.
        int dy = 550 - height;
        double ours_on_theirs = agreement(ours, theirs, dy, 3);
        double theirs_on_ours = agreement(theirs, ours, -dy, 3);
        std::printf("[ figures  ] depth %d, %s: %ld and %ld inked pixels, %.1f%% of ours on "
                    "Ghostscript's ink, %.1f%% of Ghostscript's on ours\n",
                    depth, file.substr(file.rfind('/') + 1).c_str(), ours.count(), theirs.count(),
                    100 * ours_on_theirs, 100 * theirs_on_ours);
        save_side_by_side("depth" + std::to_string(depth) + "-" +
                              file.substr(file.rfind('/') + 1, file.size() - file.rfind('/') - 5),
                          ours, theirs, dy);
        EXPECT_GT(ours.count(), 200) << file;
        EXPECT_GE(ours_on_theirs, 0.85) << file;
        EXPECT_GE(theirs_on_ours, 0.75) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, CgmPictures, ::testing::Values(24, 16, 8));

TEST(CgmLoad, FilesAndSizes)
{
    TempDir dir;
    Cgm view(nullptr, nullptr, nullptr);
    EXPECT_EQ(view.loadFile(nullptr, 0, 0), -2);
    EXPECT_EQ(view.loadFile(dir.file("missing.cgm").c_str(), 0, 0), -2);
    EXPECT_EQ(view.loadFile(dir.write("text.cgm", "not a metafile").c_str(), 0, 0), -3);
    // A picture 1000 wide and 500 high, and one without height.
    auto metafile = [](int x2, int y2) {
        cgmtest::Metafile m;
        m.begin("m").picture("p").el(
            2, 6, cgmtest::be16(0) + cgmtest::be16(0) + cgmtest::be16(x2) + cgmtest::be16(y2));
        m.body().el(4, 1,
                    cgmtest::be16(0) + cgmtest::be16(0) + cgmtest::be16(x2) + cgmtest::be16(y2));
        return m.end_picture().end().bytes;
    };
    EXPECT_EQ(view.loadFile(dir.write("flat.cgm", metafile(1000, 0)).c_str(), 0, 0), -3);
    EXPECT_EQ(view.loadFile(dir.write("thin.cgm", metafile(0, 500)).c_str(), 0, 0), -3);
    std::string wide = dir.write("wide.cgm", metafile(1000, 500));
    ASSERT_EQ(view.loadFile(wide.c_str(), 0, 0), 0);
    EXPECT_EQ(view._data->file->width, 350);
    EXPECT_EQ(view._data->file->height, 175);
    EXPECT_EQ(view.inqNumPicts(), -1);
    EXPECT_EQ(view.render(nullptr, 0, 0, 700, 1000), 350);
    EXPECT_EQ(view.render(nullptr, 0, 0, 100, 1000), 50);
    int height = 0;
    EXPECT_EQ(view.print(nullptr, 0, -1, 300, &height), 0);
    EXPECT_EQ(height, 150);
    height = 100;
    view.print(nullptr, 0, -1, 400, &height);
    EXPECT_EQ(height, 100);
    // A failed load leaves no file behind.
    EXPECT_EQ(view.loadFile(dir.file("missing.cgm").c_str(), 0, 0), -2);
    EXPECT_EQ(view.render(nullptr, 0, 0, 100, 100), 0);
}

// A picture named by a book is checked before it is read: a folder on its path swapped for a
// link after the check does not lead the view to the picture outside.
TEST(CgmLoad, AFolderSwappedAfterTheCheckIsNotRead)
{
    cgmtest::Metafile m;
    m.begin("m").picture("p").el(2, 6,
                                 cgmtest::be16(0) + cgmtest::be16(0) + cgmtest::be16(100) +
                                     cgmtest::be16(50));
    std::string picture = m.body().end_picture().end().bytes;
    TempDir dir;
    std::string path = checkedThenSwapped(dir, "figure.cgm", picture, picture);
    ASSERT_FALSE(path.empty());
    Cgm view(nullptr, nullptr, nullptr);
    EXPECT_EQ(view.loadFile(path.c_str(), 0, 0), -2);
    EXPECT_EQ(view.loadFile(dir.file("secret/figure.cgm").c_str(), 0, 0), 0)
        << "the picture outside is a good one";
}

TEST(CgmDraw, PixelsStayInTheXRange)
{
    struct Case {
        double v;
        short want;
    } cases[] = {{12.7, 12},    {-3.5, -3},      {40000, 32767},
                 {1e12, 32767}, {-1e12, -32768}, {std::nan(""), -32768}};
    for (const Case& c : cases)
        EXPECT_EQ(_CGMpixel(c.v), c.want) << c.v;
}

// A clip rectangle outside the picture in both directions hides everything drawn after it.
TEST(CgmDraw, AnEmptyClipDrawsNothing)
{
    TestWindow window;
    ASSERT_TRUE(window.open(24));
    Pcolors colors(window.pg);
    TempDir dir;
    using cgmtest::be16;
    auto picture = [](bool clipped) {
        cgmtest::Metafile m;
        m.begin("m").picture("p").body();
        if (clipped)
            m.el(3, 5, be16(-20000) + be16(-20000) + be16(-10000) + be16(-10000)).el(3, 6, be16(1));
        // A solid black rectangle over the whole picture.
        m.el(5, 22, be16(1)).el(5, 23, std::string(1, '\1'));
        m.el(4, 11, be16(0) + be16(0) + be16(32767) + be16(32767));
        return m.end_picture().end().bytes;
    };
    for (bool clipped : {false, true}) {
        Cgm view(window.pg, &colors, nullptr);
        std::string file = dir.write(clipped ? "clipped.cgm" : "plain.cgm", picture(clipped));
        ASSERT_EQ(view.loadFile(file.c_str(), 0, 0), 0);
        Pdraw page(window.pg, 200, 200, DefaultDepth(window.pg->display, window.pg->screen),
                   nullptr);
        page.setColors(&colors);
        ASSERT_EQ(view.render(&page, 0, 0, 200, 200), 200);
        long ink = ink_of(window.pg, page.inqDrawable(), 200, 200).count();
        EXPECT_EQ(ink, clipped ? 0 : 200 * 200) << clipped;
    }
}

// Cell arrays drawn inline: each cell shows its colour at its middle, whichever corner P is
// and whichever way the rows run.
TEST(CgmDraw, CellArraysWhereTheMetafilePutsThem)
{
    using namespace celltest;
    TestWindow window;
    ASSERT_TRUE(window.open(24));
    Pcolors colors(window.pg);
    TempDir dir;
    const int side = 550;
    const double scale = double(side) / kWidth;
    for (const Case& c : cases()) {
        Cgm view(window.pg, &colors, nullptr);
        ASSERT_EQ(view.loadFile(dir.write("cells.cgm", metafile(c)).c_str(), 0, 0), 0) << c.name;
        Pdraw page(window.pg, side, side, DefaultDepth(window.pg->display, window.pg->screen),
                   nullptr);
        page.setColors(&colors);
        int height = view.render(&page, 0, 0, side, side);
        ASSERT_NEAR(height, side * double(kHeight) / kWidth, 2) << c.name;
        XImage* image =
            XGetImage(window.pg->display, page.inqDrawable(), 0, 0, side, side, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        Colormap cmap = DefaultColormap(window.pg->display, window.pg->screen);
        for (int i = 0; i < kRows; i++)
            for (int j = 0; j < kColumns; j++) {
                double x, y;
                c.middle(j, i, &x, &y);
                XColor seen = {};
                seen.pixel = XGetPixel(image, int(x * scale), height - int(y * scale));
                XQueryColor(window.pg->display, cmap, &seen);
                Rgb rgb = {seen.red >> 8, seen.green >> 8, seen.blue >> 8};
                EXPECT_LT(distance(rgb, cell_colour(j, i)), 30)
                    << c.name << ": cell " << j << " of row " << i << " shows " << rgb.r << ","
                    << rgb.g << "," << rgb.b;
            }
        XDestroyImage(image);
    }
}

// Pies and chords drawn inline: on every extent direction the ink lies where the metafile
// puts the shape (the points a click selects) and inside the model's bounds of it.
TEST(CgmDraw, PiesAndChordsWhereTheMetafilePutsThem)
{
    using namespace shapetest;
    TestWindow window;
    ASSERT_TRUE(window.open(24));
    Pcolors colors(window.pg);
    TempDir dir;
    const int side = 550;
    for (const Extent& e : extents())
        for (const Shape& s : shapes()) {
            std::string what = std::string(s.name) + ", extent " + e.name;
            Cgm view(window.pg, &colors, nullptr);
            ASSERT_EQ(view.loadFile(dir.write("shape.cgm", metafile(s, e)).c_str(), 0, 0), 0)
                << what;
            Pdraw page(window.pg, side, side, DefaultDepth(window.pg->display, window.pg->screen),
                       nullptr);
            page.setColors(&colors);
            ASSERT_EQ(view.render(&page, 0, 0, side, side), side) << what;
            InkMap ink = ink_of(window.pg, page.inqDrawable(), side, side);
            cgm::zv* zv = view._data->zv;
            ASSERT_NE(zv->pict, nullptr) << what;
            cgm::cgm_obj* obj = nullptr;
            for (cgm::cl_item* it = zv->pict->objects->first; it; it = it->next)
                if (static_cast<cgm::cgm_obj*>(it->data)->obj_class == cgm::CGM_OBJ_PRIMITIVE)
                    obj = static_cast<cgm::cgm_obj*>(it->data);
            ASSERT_NE(obj, nullptr) << what;
            // Where the shape's ink is drawn, a click finds the shape.
            int missed = 0;
            PageInk at = [&](int x, int y) { return ink.at(x, side - 1 - y); };
            Sampled got = sample(s, e, side, at, [&](double x, double y, bool in) {
                cgm::cl_point p = {x, y};
                missed += in && cgm::zv_obj_at_pt(zv, &p, nullptr) != obj;
            });
            EXPECT_GT(got.inside, 20) << what;
            EXPECT_EQ(got.wrong, 0) << what;
            EXPECT_EQ(missed, 0) << what;
            // All the ink lies in the model's rectangle of the shape.
            EXPECT_EQ(ink_outside(obj->brect, e, side, at), 0) << what;
        }
}

// A picture of texts drawn inline on a page `side` pixels wide: its ink and the model's boxes
// of its texts (none when it could not be drawn).
struct DrawnText {
    InkMap ink;
    int height = 0;
    std::vector<cgm::cl_rect> boxes;
    // Ink at a page pixel counted from the bottom left.
    bool at(int x, int y) const { return ink.at(x, height - 1 - y); }
};

// Pictures of texts drawn inline on a page 550 pixels wide, as wide as Ghostscript's.
class CgmTextDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.open(24));
        colors.reset(new Pcolors(window.pg));
    }
    DrawnText draw(const std::string& metafile)
    {
        DrawnText out;
        Cgm view(window.pg, colors.get(), nullptr);
        if (view.loadFile(dir.write("text.cgm", metafile).c_str(), 0, 0) != 0)
            return out;
        Pdraw page(window.pg, kPage, kPage, DefaultDepth(window.pg->display, window.pg->screen),
                   nullptr);
        page.setColors(colors.get());
        out.height = view.render(&page, 0, 0, kPage, kPage);
        if (out.height <= 0)
            return out;
        out.ink = ink_of(window.pg, page.inqDrawable(), kPage, out.height);
        out.boxes = texttest::primitive_boxes(view._data->zv->pict);
        return out;
    }
    static constexpr int kPage = 550;
    const double scale = double(kPage) / texttest::kSide;
    TestWindow window;
    std::unique_ptr<Pcolors> colors;
    TempDir dir;
};

// Texts of every path and alignment drawn inline put their ink in their text boxes, as the
// printed ones do.
TEST_F(CgmTextDraw, TextInkInTheTextBoxForEveryPathAndAlignment)
{
    namespace tt = texttest;
    int outside = 0;
    for (const tt::Orientation& o : tt::orientations())
        for (int path = 0; path < tt::kPaths; path++) {
            DrawnText drawn = draw(tt::metafile(o, path));
            ASSERT_EQ(drawn.boxes.size(), size_t(tt::kColumns * tt::kRows));
            std::vector<double> shares = tt::shares_in_boxes(
                drawn.boxes, scale, 2, [&](int x, int y) { return drawn.at(x, y); });
            for (size_t k = 0; k < shares.size(); k++) {
                EXPECT_GE(shares[k], 0.9)
                    << o.name << ", path " << path << ", alignment " << k / tt::kColumns << "/"
                    << k % tt::kColumns << ": " << shares[k];
                outside += shares[k] < 0.9;
            }
        }
    std::printf("[ figures  ] %d of %d texts with ink mostly outside their boxes\n", outside,
                int(tt::orientations().size()) * tt::kPaths * tt::kColumns * tt::kRows);
}

// A letter L drawn inline on an extent running each of the four ways, its orientation turned
// by quarter turns, mirrored or not, at every alignment: in its text box and turned by its
// vectors, as on paper.
TEST_F(CgmTextDraw, TextOnEveryExtentLiesInItsBoxTurnedByItsVectors)
{
    namespace tt = texttest;
    int wrong = 0, all = 0;
    for (const tt::Extent& e : tt::extents())
        for (const tt::Orientation& o : tt::turned_orientations()) {
            DrawnText drawn = draw(tt::metafile(o, 0, e, "L", 300));
            ASSERT_EQ(drawn.boxes.size(), size_t(tt::kColumns * tt::kRows));
            // The pen of letters this high is 2 pixels wide: it reaches a pixel past the
            // outline, and the pixel grid may put one more.
            std::vector<tt::TextInk> inks = tt::text_inks(
                drawn.boxes, e, o, scale, 3, [&](int x, int y) { return drawn.at(x, y); });
            tt::expect_l_placed(inks, e, o, "screen", &wrong);
            all += int(inks.size());
        }
    std::printf("[ figures  ] %d of %d letters out of their boxes or turned the wrong way\n", wrong,
                all);
}

// The model's seed files (cell arrays, clips, circles, appended text, long forms) drawn
// inline and printed: every element kind reaches the view's drawing table.
TEST(CgmDraw, SeedFilesDrawAndPrint)
{
    TestWindow window;
    ASSERT_TRUE(window.open(24));
    Pcolors colors(window.pg);
    std::string seeds = VORDIX_SOURCE_DIR "/fuzz/corpus/cgm_model";
    int drawn = 0;
    for (const char* name : {"cells.cgm", "elements.cgm", "graph.cgm", "graph_v3.cgm", "pic.cgm",
                             "pic_v3.cgm", "long_form.cgm"}) {
        std::string path = seeds + "/" + name;
        Cgm view(window.pg, &colors, nullptr);
        if (view.loadFile(path.c_str(), 0, 0) != 0)
            continue;
        Pdraw page(window.pg, 300, 300, DefaultDepth(window.pg->display, window.pg->screen),
                   nullptr);
        page.setColors(&colors);
        int height = view.render(&page, 0, 0, 300, 300);
        EXPECT_GT(height, 0) << name;
        EXPECT_GE(view.render(&page, 0, 0, 300, 300, 10, 10, 50, 50), 0) << name;
        int printed = 0;
        EXPECT_EQ(view.print(nullptr, 0, 0, 300, &printed), 0);
        EXPECT_GT(printed, 0) << name;
        drawn++;
    }
    EXPECT_GE(drawn, 5);
}

struct Messages {
    std::vector<std::vector<int>> got;
    static void record(Cgm* view, CgmMessage m, int a, int b, int c, int d)
    {
        static_cast<Messages*>(view->_clientData)->got.push_back({int(m), a, b, c, d});
    }
    const std::vector<int>* last(int m) const
    {
        for (auto it = got.rbegin(); it != got.rend(); ++it)
            if ((*it)[0] == m)
                return &*it;
        return nullptr;
    }
};

// A window view on a plotutils graph, drawn once and reporting to its messages.
class CgmWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have("graph") || !have("xdotool"))
            GTEST_SKIP() << "plotutils or xdotool is not installed";
        file = dir.file("g.cgm");
        ASSERT_TRUE(
            make_cgm({"graph", "-T", "cgm", "-C", dir.write("d.txt", "0 0\n1 1\n2 4\n")}, file));
        ASSERT_TRUE(window.open(24, 420, 420));
        colors.reset(new Pcolors(window.pg));
        view = open_view(&messages);
        ASSERT_NE(view, nullptr);
    }
    Cgm* open_view(Messages* to)
    {
        Cgm* v = new Cgm(window.pg, colors.get(), nullptr, window.top, &Messages::record);
        v->_clientData = to;
        XtManageChild(v->widget);
        if (v->loadFile(file.c_str(), 400, 400) != 0 || !window.show(v->_canvas->widget))
            return nullptr;
        if (!window.pump([&] { return to->last(CGM_ZOOM) != nullptr; }))
            return nullptr;
        return v;
    }
    // Runs the command and waits for the message.
    const std::vector<int>* after(const std::function<void()>& command, CgmMessage m)
    {
        messages.got.clear();
        command();
        window.pump([&] { return messages.last(m) != nullptr; });
        return messages.last(m);
    }
    TempDir dir;
    std::string file;
    TestWindow window;
    std::unique_ptr<Pcolors> colors;
    Messages messages;
    Cgm* view = nullptr;
};

TEST_F(CgmWindow, ZoomAndRubberBandThroughXdotool)
{
    EXPECT_EQ(*messages.last(CGM_PICTURE), (std::vector<int> {CGM_PICTURE, 1, 1, 0, 0}));
    EXPECT_EQ(*messages.last(CGM_ZOOM), (std::vector<int> {CGM_ZOOM, 100, 10000, 90, 0}));
    EXPECT_EQ(view->inqNumPicts(), 1);
    InkMap before = ink_of(window.pg, XtWindow(view->_canvas->widget), 400, 400);
    EXPECT_GT(before.count(), 300);

    // Zoom in twice as large and back.
    auto zoomed = after([&] { view->zoom(2.0), view->redraw(); }, CGM_ZOOM);
    ASSERT_NE(zoomed, nullptr);
    EXPECT_EQ((*zoomed)[1], 200);
    auto back = after([&] { view->unZoom(), view->redraw(); }, CGM_ZOOM);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ((*back)[1], 100);

    // A rubber band dragged with the pointer: a region; a short drag: a point.
    std::string wid = std::to_string(XtWindow(view->_canvas->widget));
    auto region = after(
        [&] {
            window.context->run({"xdotool", "mousemove", "--window", wid,         "60",
                                 "70",      "mousedown", "1",        "mousemove", "--window",
                                 wid,       "120",       "100",      "mousemove", "--window",
                                 wid,       "160",       "140",      "mouseup",   "1"});
        },
        CGM_REGION);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(*region, (std::vector<int> {CGM_REGION, 60, 70, 100, 70}));
    auto point = after(
        [&] {
            window.context->run({"xdotool", "mousemove", "--window", wid, "200", "200", "mousedown",
                                 "1", "mousemove", "--window", wid, "203", "260", "mouseup", "1"});
        },
        CGM_POINT);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(*point, (std::vector<int> {CGM_POINT, 200, 200, 1, 1}));

    // Zoom to the region the band marked: the picture is magnified.
    auto magnified = after([&] { view->zoomToRegion(60, 70, 100, 70), view->redraw(); }, CGM_ZOOM);
    ASSERT_NE(magnified, nullptr);
    EXPECT_GT((*magnified)[1], 300);
    window.pumpPending();
}

// The scroll bars follow the zoom and move the visible part; a line step never goes below 0.
TEST_F(CgmWindow, ScrollBarsMoveTheVisiblePart)
{
    ASSERT_NE(after([&] { view->zoom(2.0), view->redraw(); }, CGM_ZOOM), nullptr);
    // The zoom rectangle is whole pixels: values within a few thousandths.
    EXPECT_NEAR(view->getCurrentValue(1), 250, 2);
    EXPECT_NEAR(view->getCurrentValue(2), 250, 2);
    Cgm::_CGMhandleSwin(view, view, 1, MGR_SCROLL_LINE_BACK, 10);
    EXPECT_EQ(view->getCurrentValue(1), 0);
    double from, to;
    cgm::zv_get_visible_ext(view->_data->zv, &from, &to, 1);
    EXPECT_NEAR(from, 0, 1e-9);
    EXPECT_NEAR(to, 0.5, 0.003);
    Cgm::_CGMhandleSwin(view, view, 1, MGR_SCROLL_PAGE_FORWARD, 0);
    EXPECT_NEAR(view->getCurrentValue(1), 250, 2);
    Cgm::_CGMhandleSwin(view, view, 1, MGR_SCROLL_JUMP, 900);
    cgm::zv_get_visible_ext(view->_data->zv, &from, &to, 1);
    EXPECT_NEAR(to, 1, 1e-9);
    ASSERT_NE(after([&] { view->redraw(); }, CGM_ZOOM), nullptr);
    // Jumped past the end: the visible half ends at the picture's right edge.
    EXPECT_NEAR(view->getCurrentValue(1), 500, 2);
}

// A child view shows the region the rubber band left, and its frame is drawn in the parent
// while both show the same picture.
TEST_F(CgmWindow, ChildViewOnTheRubberBand)
{
    std::string wid = std::to_string(XtWindow(view->_canvas->widget));
    ASSERT_NE(after(
                  [&] {
                      window.context->run({"xdotool", "mousemove", "--window", wid, "100", "100",
                                           "mousedown", "1", "mousemove", "--window", wid, "200",
                                           "200", "mouseup", "1"});
                  },
                  CGM_REGION),
              nullptr);
    Messages childMessages;
    Cgm* child = new Cgm(window.pg, colors.get(), nullptr, window.top, &Messages::record);
    child->_clientData = &childMessages;
    XtManageChild(child->widget);
    ASSERT_EQ(child->loadCgm(view), 0);
    EXPECT_EQ(child->_data->zv->parent, view->_data->zv);
    EXPECT_EQ(child->_data->parentRect[0], 100);
    EXPECT_EQ(child->_data->parentRect[2], 200);
    ASSERT_EQ(child->zoomToRegion(100, 100, 100, 100), 0);
    ASSERT_TRUE(window.show(child->_canvas->widget));
    child->redraw();
    ASSERT_TRUE(window.pump([&] { return childMessages.last(CGM_ZOOM) != nullptr; }));
    EXPECT_GT((*childMessages.last(CGM_ZOOM))[1], 300);
    EXPECT_TRUE(child->_data->flags & CGM_FRAME_DRAWN);
    delete child;
    EXPECT_EQ(cgm::zv_next_child(view->_data->zv, nullptr), nullptr);

    // A child left behind when its parent goes first no longer reaches the parent's picture.
    Cgm* orphan = new Cgm(window.pg, colors.get(), nullptr, window.top, &Messages::record);
    orphan->_clientData = &childMessages;
    ASSERT_EQ(orphan->loadCgm(view), 0);
    delete view;
    view = nullptr;
    EXPECT_EQ(orphan->_data->zv, nullptr);
    EXPECT_EQ(orphan->render(nullptr, 0, 0, 100, 100), 0);
    orphan->redraw();
    delete orphan;
}

// A file that ends before END METAFILE: the redraw reports the incomplete replay and still
// ends (the pointer comes back, the redraw flag is cleared).
TEST_F(CgmWindow, AnIncompleteReplayIsReportedAndEnds)
{
    std::string whole = read_file(file);
    ASSERT_GT(whole.size(), 4u);
    std::string cut = dir.write("cut.cgm", whole.substr(0, whole.size() - 2));
    Messages cutMessages;
    Cgm* partial = new Cgm(window.pg, colors.get(), nullptr, window.top, &Messages::record);
    partial->_clientData = &cutMessages;
    XtManageChild(partial->widget);
    ASSERT_EQ(partial->loadFile(cut.c_str(), 300, 300), 0);
    ASSERT_TRUE(window.show(partial->_canvas->widget));
    ASSERT_TRUE(window.pump([&] { return cutMessages.last(CGM_REPLAY_INCOMPLETE) != nullptr; }));
    EXPECT_EQ(*cutMessages.last(CGM_REPLAY_INCOMPLETE),
              (std::vector<int> {CGM_REPLAY_INCOMPLETE, 0, 0, 0, 0}));
    EXPECT_EQ(partial->_data->flags & CGM_REDRAWING, 0u);
    EXPECT_EQ(partial->inqNumPicts(), -1);
    EXPECT_EQ(cutMessages.last(CGM_ZOOM), nullptr);
    delete partial;
}

} // namespace
