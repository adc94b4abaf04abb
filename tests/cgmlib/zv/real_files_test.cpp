// Binary CGM made by plotutils (graph, plot, pic2plot; versions 1 and 3) and by gnuplot's cgm
// terminal, loaded into the model through a view's first replay: picture counts, bounds of
// known shapes, hit tests on known points, and replays that repeat the load's primitives.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cgmlib/cgmi/cgmi_err.h"
#include "cgmlib/cgmi/cgmi_loop.h"
#include "cgmlib/meta/meta.h"
#include "cgmlib/zv/zv.h"
#include "cgmlib/zv/zv_parse.h"
#include "support/Spawn.h"
#include "support/TempDir.h"
#include "zv_fixture.h"

using namespace cgm;

namespace {

bool have(const char* program)
{
    return access((std::string("/usr/bin/") + program).c_str(), X_OK) == 0;
}

// Runs a producer with binary CGM of at most the given version on standard output.
bool make_cgm(const std::vector<std::string>& argv, const std::string& input,
              const std::string& out, int version)
{
    setenv("CGM_ENCODING", "binary", 1);
    setenv("CGM_MAX_VERSION", std::to_string(version).c_str(), 1);
    SpawnStreams s;
    s.inputFile = input;
    s.outputFile = out;
    s.quietErrors = true;
    return runProgramStatus(argv, s) == 0;
}

// The first picture's polylines as the interpreter hands them to a driver.
std::vector<std::string> interpreter_polylines(const std::string& file)
{
    static std::vector<std::string>* seen;
    static int pictures;
    std::vector<std::string> out;
    seen = &out;
    pictures = 0;
    cgm_driver_table t = {};
    t.slot[0][2] = cgmtest::slot(+[](cgm_string_value*) { return ++pictures, 0; });
    t.slot[3][0] = cgmtest::slot(+[](cgm_point_value* p, int n) {
        std::vector<cl_point> pts(size_t(n > 0 ? n : 0));
        for (int i = 0; i < n; i++) {
            double d[2];
            get_point(&p[i], d);
            pts[size_t(i)] = {d[0], d[1]};
        }
        if (pictures == 1)
            seen->push_back("polyline" + zvtest::pts(pts.data(), n));
        return 0;
    });
    FILE* f = std::fopen(file.c_str(), "rb");
    init_cgmi(0);
    cgm_interpreter(f, t);
    std::fclose(f);
    cgm_free_meta_state();
    return out;
}

std::vector<std::string> polylines(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.rfind("polyline", 0) == 0)
            out.push_back(l);
    return out;
}

// A real file loaded through a recording view.
struct Shown {
    explicit Shown(const std::string& path)
    {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        std::string bytes;
        for (int c; f && (c = std::fgetc(f)) != EOF;)
            bytes += char(c);
        if (f)
            std::fclose(f);
        model = std::make_unique<zvtest::Model>(bytes);
        zvtest::reset_calls();
        view = zvtest::recording_view(model->meta);
        loaded = zv_cgm_meta_parse(view, nullptr);
        load_lines = zvtest::calls().lines;
    }
    ~Shown() { zvtest::drop_view(view); }
    cgm_obj* at(double x, double y)
    {
        cl_point p = {x, y};
        return zv_obj_at_pt(view, &p, nullptr);
    }
    std::unique_ptr<zvtest::Model> model;
    zv* view = nullptr;
    int loaded = 0;
    std::vector<std::string> load_lines;
};

class RealCgm : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have("graph") || !have("plot") || !have("pic2plot"))
            GTEST_SKIP() << "plotutils is not installed";
        data = dir.write("data.txt", "0 0\n1 1\n2 4\n3 9\n4 16\n");
    }
    TempDir dir;
    std::string data;
};

// Loads, counts pictures, and replays picture 1: the replay gives the primitives the load
// drew, and its polylines are the interpreter's.
void check_load_and_replay(const std::string& file, int pictures, const char* name)
{
    Shown s(file);
    ASSERT_EQ(s.loaded, 1) << name;
    EXPECT_EQ(meta_get_num_pict(s.model->meta, 0), pictures) << name;
    EXPECT_EQ(zv_get_cur_pict_num(s.view), 1) << name;
    std::vector<std::string> drawn = zvtest::primitives(s.load_lines);
    ASSERT_FALSE(drawn.empty()) << name;
    zvtest::reset_calls();
    ASSERT_EQ(zv_cgm_meta_parse(s.view, nullptr), 1) << name;
    EXPECT_EQ(zvtest::primitives(zvtest::calls().lines), drawn) << name;
    EXPECT_EQ(polylines(drawn), interpreter_polylines(file)) << name;
    // Every primitive's rectangle lies in its picture.
    for (int n = 1; n <= pictures; n++) {
        cgm_pict* p = get_pict(s.model->meta, n);
        cl_rect e = zv_pict_rect(p);
        for (cl_item* it = p->objects->first; it; it = it->next) {
            auto* o = static_cast<cgm_obj*>(it->data);
            if (o->obj_class != CGM_OBJ_PRIMITIVE || !o->brect_valid)
                continue;
            EXPECT_GE(o->brect.x1, e.x1 - 1) << name << " " << o->obj_type;
            EXPECT_LE(o->brect.y2, e.y2 + 1) << name << " " << o->obj_type;
        }
    }
}

TEST_F(RealCgm, PictureCountsAndReplaysOfEveryProducer)
{
    std::string pic =
        dir.write("two.pic", ".PS\nbox \"one\"\n.PE\n.PS\ncircle \"two\"\narrow\n.PE\n");
    std::string meta_a = dir.file("a.meta"), meta_b = dir.file("b.meta");
    ASSERT_TRUE(make_cgm({"graph", "-T", "meta", data}, "/dev/null", meta_a, 1));
    ASSERT_TRUE(make_cgm({"graph", "-T", "meta", "-C", "-m", "2", data}, "/dev/null", meta_b, 1));
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        std::string input;
        int version, pictures;
    } cases[] = {
        {"graph v1", {"graph", "-T", "cgm", "-C", data}, "/dev/null", 1, 1},
        {"graph v3", {"graph", "-T", "cgm", "-C", data}, "/dev/null", 3, 1},
        {"plot of two pages v1", {"plot", "-T", "cgm", meta_a, meta_b}, "/dev/null", 1, 2},
        {"plot of two pages v3", {"plot", "-T", "cgm", meta_a, meta_b}, "/dev/null", 3, 2},
        {"pic2plot v1", {"pic2plot", "-T", "cgm", pic}, "/dev/null", 1, 2},
        {"pic2plot v3", {"pic2plot", "-T", "cgm", pic}, "/dev/null", 3, 2},
    };
    for (const Case& c : cases) {
        std::string out = dir.file(std::string(c.name) + ".cgm");
        ASSERT_TRUE(make_cgm(c.argv, c.input, out, c.version)) << c.name;
        check_load_and_replay(out, c.pictures, c.name);
    }
}

TEST_F(RealCgm, GraphDataLineBoundsAndHits)
{
    for (int version : {1, 3}) {
        std::string out = dir.file("g" + std::to_string(version) + ".cgm");
        ASSERT_TRUE(make_cgm({"graph", "-T", "cgm", "-x", "0", "4", "-y", "0", "16", data},
                             "/dev/null", out, version));
        Shown s(out);
        ASSERT_EQ(s.loaded, 1);
        // The frame and the data line of five points, which spans the frame exactly.
        cgm_rect_rec* frame = nullptr;
        cgm_polyline_rec* line = nullptr;
        for (cl_item* it = s.view->pict->objects->first; it; it = it->next) {
            auto* o = static_cast<cgm_obj*>(it->data);
            if (o->obj_type == CGM_RECTANGLE && !frame)
                frame = static_cast<cgm_rect_rec*>(o);
            if (o->obj_type == CGM_POLYLINE && static_cast<cgm_polyline_rec*>(o)->npoints == 5)
                line = static_cast<cgm_polyline_rec*>(o);
        }
        ASSERT_NE(frame, nullptr) << version;
        ASSERT_NE(line, nullptr) << version;
        cl_rect f = frame->brect;
        EXPECT_NEAR(line->brect.x1, f.x1, 1) << version;
        EXPECT_NEAR(line->brect.x2, f.x2, 1) << version;
        EXPECT_NEAR(line->brect.y1, f.y1, 1) << version;
        EXPECT_NEAR(line->brect.y2, f.y2, 1) << version;
        // Halfway between the data points (2, 4) and (3, 9) lies on the line.
        double x = f.x1 + 2.5 / 4 * (f.x2 - f.x1), y = f.y1 + 6.5 / 16 * (f.y2 - f.y1);
        EXPECT_EQ(s.at(x, y), line) << version;
        // Inside the frame, far from the line: the frame (drawn as an area) is found.
        EXPECT_EQ(s.at(f.x1 + 0.9 * (f.x2 - f.x1), f.y1 + 0.1 * (f.y2 - f.y1)), frame) << version;
    }
}

TEST_F(RealCgm, Pic2plotShapesWhereThePictureHasThem)
{
    std::string pic =
        dir.write("two.pic", ".PS\nbox \"one\"\n.PE\n.PS\ncircle \"two\"\narrow\n.PE\n");
    std::string out = dir.file("p.cgm");
    ASSERT_TRUE(make_cgm({"pic2plot", "-T", "cgm", pic}, "/dev/null", out, 1));
    Shown s(out);
    ASSERT_EQ(s.loaded, 1);
    // A box of 0.75 by 0.5 inches about the origin, at 1024 units an inch; then the circle
    // of 0.5 inches diameter left of the origin.
    cgm_obj* box = s.at(-700, 450);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->obj_type, CGM_RECTANGLE);
    EXPECT_NEAR(box->brect.x1, -768, 1);
    EXPECT_NEAR(box->brect.y2, 512, 1);
    cgm_obj* label = s.at(0, 0);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->obj_type, CGM_RESTRICTED_TEXT);
    EXPECT_STREQ(static_cast<cgm_text_rec*>(label)->text, "one");
    EXPECT_EQ(s.at(2000, 0), nullptr);
    ASSERT_EQ(zv_next_pict(s.view), 1);
    cgm_obj* circle = s.at(-900, 0);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->obj_type, CGM_CIRCLE);
    EXPECT_NEAR(circle->brect.x1, -1024, 1);
    EXPECT_NEAR(circle->brect.x2, 0, 1);
}

TEST_F(RealCgm, GnuplotCurve)
{
    if (!have("gnuplot"))
        GTEST_SKIP() << "gnuplot is not installed";
    std::string out = dir.file("gp.cgm");
    std::string script =
        dir.write("p.gp", "set terminal cgm\nset output '" + out +
                              "'\nset xrange [0:4]\nset samples 50\nplot x*x with lines\n");
    ASSERT_TRUE(make_cgm({"gnuplot", script}, "/dev/null", dir.file("stdout"), 1));
    check_load_and_replay(out, 1, "gnuplot");
    Shown s(out);
    ASSERT_EQ(s.loaded, 1);
    cgm_polyline_rec* curve = nullptr;
    for (cl_item* it = s.view->pict->objects->first; it; it = it->next) {
        auto* o = static_cast<cgm_obj*>(it->data);
        if (o->obj_type == CGM_POLYLINE && static_cast<cgm_polyline_rec*>(o)->npoints == 50)
            curve = static_cast<cgm_polyline_rec*>(o);
    }
    ASSERT_NE(curve, nullptr);
    // The curve rises from its first to its last sample: those are its rectangle's corners.
    EXPECT_EQ(curve->brect.x1, curve->points[0].x);
    EXPECT_EQ(curve->brect.y1, curve->points[0].y);
    EXPECT_EQ(curve->brect.x2, curve->points[49].x);
    EXPECT_EQ(curve->brect.y2, curve->points[49].y);
    // A point halfway along a segment of the curve finds it.
    cl_point a = curve->points[30], b = curve->points[31];
    EXPECT_EQ(s.at((a.x + b.x) / 2, (a.y + b.y) / 2), curve);
}

} // namespace
