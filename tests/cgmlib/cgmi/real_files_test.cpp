// Binary CGM made by plotutils, walked by the interpreter: element order, descriptors,
// coordinates, colours, widths, fonts and texts equal what made them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

#include "cgm_fixture.h"
#include "cgmlib/cgmi/cgmi_query.h"
#include "cgmlib/cgmi/cgmi_run.h"
#include "support/TempDir.h"

// Runs graph, pic2plot, plot and gnuplot as child processes, feeds the binary CGM they write to
// the interpreter and compares the outcome with the data that was plotted. make_cgm() produces a
// file; walk() reads it and passes it to run() with the callbacks of recording_table(). The
// callbacks fill the global seen, while the fixture's rec() and cgm_run hold the element sequence,
// the error reports and the metafile's state. recording_table() empties seen, so a test must
// finish its checks on one file before it walks the next.
extern char** environ;

using namespace cgm;
using namespace cgmtest;

namespace {

bool have(const char* program)
{
    std::string cmd = std::string("/usr/bin/") + program;
    return access(cmd.c_str(), X_OK) == 0;
}

// Runs a plotutils program with binary, version-1 CGM output into `out`.
bool make_cgm(const std::vector<std::string>& argv, const std::string& input,
              const std::string& out)
{
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // These two stand ahead of the inherited entries, so a getenv that scans from the front finds
    // them even when the caller's environment has the same names.
    std::vector<std::string> env = {"CGM_ENCODING=binary", "CGM_MAX_VERSION=1"};
    for (char** e = environ; *e; e++)
        env.push_back(*e);
    // envp and args hold bare pointers into the strings of env and a, so they are filled once
    // those vectors have stopped growing; a later push_back could move the strings. Both arrays
    // need the closing nullptr.
    std::vector<char*> envp, args;
    for (auto& s : env)
        envp.push_back(&s[0]);
    envp.push_back(nullptr);
    std::vector<std::string> a = argv;
    for (auto& s : a)
        args.push_back(&s[0]);
    args.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0)
        return false;
    int status = 0;
    // Waiting is what makes the output complete before a caller reads it; a child that was killed
    // by a signal or left with a nonzero status gives false.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Line {
    // x and y alternate, so n points take 2 * n entries; the tests find their curve by this size,
    // 10 for five points and 100 for fifty.
    std::vector<double> xy;
    int32_t type;
    double width;
    cl_color_spec colour;
};

struct Seen {
    std::vector<Line> lines;
    // Each text callback adds one entry here and one to text_fonts, so the same index finds a text
    // and its font.
    std::vector<std::string> texts;
    std::vector<int32_t> text_fonts;
    std::vector<std::string> pictures;
    std::vector<std::vector<double>> rects;
} seen;

int on_polyline(cgm_point_value* p, int n)
{
    Line l = {};
    for (int i = 0; i < n; i++) {
        l.xy.push_back(vdc(&p[i].x));
        l.xy.push_back(vdc(&p[i].y));
    }
    // The attributes are those in force at this moment, so they are fetched inside the callback
    // and not after the walk.
    cgm_get_line_attr(&l.type, &l.width, &l.colour);
    seen.lines.push_back(l);
    return 0;
}

void text_attrs()
{
    int32_t font = 0, path = 0, ah = 0, av = 0;
    double spacing, height, expansion, base[2], up[2];
    cl_color_spec c;
    cgm_get_text_attr(&font, &spacing, &height, &expansion, &path, &ah, &av, base, up, &c);
    seen.text_fonts.push_back(font);
}

int on_rtext(cgm_vdc_value*, cgm_point_value*, int, cgm_string_value* s)
{
    // A std::string must not be built from a null pointer, so a missing text is recorded as empty
    // and still keeps its place beside its font.
    seen.texts.push_back(s->text ? s->text : "");
    text_attrs();
    return 0;
}

int on_text(cgm_point_value*, int, cgm_string_value* s)
{
    seen.texts.push_back(s->text ? s->text : "");
    text_attrs();
    return 0;
}

int on_picture(cgm_string_value* id)
{
    seen.pictures.push_back(id->text ? id->text : "");
    return 0;
}

int on_rect(cgm_point_value* p)
{
    seen.rects.push_back({vdc(&p[0].x), vdc(&p[0].y), vdc(&p[1].x), vdc(&p[1].y)});
    return 0;
}

cgm_driver_table recording_table()
{
    seen = Seen();
    cgm_driver_table t = {};
    // The second index is the element id less one: BEGIN PICTURE, element 3 of class 0, sits at
    // [0][2], and TEXT, element 4 of class 4, at [3][3]. Slots not set here stay zero.
    t.slot[0][2] = slot(on_picture);
    t.slot[3][0] = slot(on_polyline);
    t.slot[3][3] = slot(on_text);
    t.slot[3][4] = slot(on_rtext);
    t.slot[3][10] = slot(on_rect);
    return t;
}

std::string read_file(const std::string& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class CgmRealFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have("graph") || !have("pic2plot"))
            GTEST_SKIP() << "plotutils is not installed";
        data = dir.write("data.txt", "0 0\n1 1\n2 4\n3 9\n4 16\n");
    }
    void TearDown() override { cgm_free_meta_state(); }
    // Walks a file; every element must be handled without an error report.
    void walk(const std::string& file)
    {
        std::string bytes = read_file(file);
        ASSERT_GT(bytes.size(), 100u);
        // The table is built before run() starts, which empties seen of the previous file. A
        // failed ASSERT leaves walk() but not the test that called it.
        ASSERT_EQ(run(bytes, recording_table()), 0);
        EXPECT_TRUE(rec().error_calls.empty())
            << rec().error_calls[0][0] << " in " << rec().error_calls[0][1] << "/"
            << rec().error_calls[0][2];
        EXPECT_TRUE(rec().messages.empty());
        for (int s : rec().statuses)
            EXPECT_EQ(s, 0);
    }
    TempDir dir;
    std::string data;
};

TEST_F(CgmRealFiles, GraphPlotOfKnownData)
{
    std::string out = dir.file("g.cgm");
    // The fixed axis limits make the corners of the plot frame stand for (0, 0) and (4, 16), which
    // the coordinate check below depends on.
    ASSERT_TRUE(make_cgm({"graph", "-T", "cgm", "-x", "0", "4", "-y", "0", "16"}, data, out));
    walk(out);
    const auto& el = rec().elements;
    ASSERT_GE(el.size(), 10u);
    // Class and id are packed into one number: 1 is BEGIN METAFILE (0/1), 5 is END PICTURE (0/5)
    // and 2 is END METAFILE (0/2).
    EXPECT_EQ(el.front().cls * 100 + el.front().id, 1);
    EXPECT_EQ(el[1].cls * 100 + el[1].id, 101); // METAFILE VERSION
    EXPECT_EQ(el[el.size() - 2].cls * 100 + el[el.size() - 2].id, 5);
    EXPECT_EQ(el.back().cls * 100 + el.back().id, 2);
    int pictures = 0, bodies = 0;
    for (const auto& e : el) {
        pictures += e.cls == 0 && e.id == 3;
        bodies += e.cls == 0 && e.id == 4;
    }
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(bodies, 1);
    EXPECT_STREQ(cgm_run->meta_default_state.metafile_name.text, "CGM plot");
    ASSERT_NE(cgm_run->meta_default_state.metafile_description.text, nullptr);
    EXPECT_NE(std::string(cgm_run->meta_default_state.metafile_description.text)
                  .find("Source:GNU libplot"),
              std::string::npos);
    EXPECT_EQ(cgm_run->meta_default_state.metafile_version, 1);
    EXPECT_EQ(seen.pictures, (std::vector<std::string> {"picture_1"}));
    double e[4];
    get_vdc_extent(&e[0], &e[1], &e[2], &e[3]);
    EXPECT_LT(e[0], e[2]);
    EXPECT_LT(e[1], e[3]);

    // The frame is the first rectangle; the data line is the polyline of five points.
    ASSERT_FALSE(seen.rects.empty());
    const std::vector<double>& frame = seen.rects[0];
    const Line* data_line = nullptr;
    // Without a break the last polyline of five points wins. The pointer refers into seen.lines
    // and holds until the next walk.
    for (const Line& l : seen.lines)
        if (l.xy.size() == 10)
            data_line = &l;
    ASSERT_NE(data_line, nullptr);
    const double xs[5] = {0, 1, 2, 3, 4}, ys[5] = {0, 1, 4, 9, 16};
    for (int i = 0; i < 5; i++) {
        // Linear mapping from data to frame: the point (2, 4) must lie at 2/4 of the frame's width
        // and 4/16 of its height, within one VDC unit.
        double x = frame[0] + xs[i] / 4 * (frame[2] - frame[0]);
        double y = frame[1] + ys[i] / 16 * (frame[3] - frame[1]);
        EXPECT_NEAR(data_line->xy[2 * i], x, 1.0) << i;
        EXPECT_NEAR(data_line->xy[2 * i + 1], y, 1.0) << i;
    }
    // Tick labels are the numbers of the axes.
    EXPECT_NE(std::find(seen.texts.begin(), seen.texts.end(), "4"), seen.texts.end());
}

TEST_F(CgmRealFiles, ColoursWidthsFontsAndTexts)
{
    std::string out = dir.file("c.cgm");
    ASSERT_TRUE(make_cgm({"graph", "-T", "cgm", "-C", "-W", "0.01", "-F", "Times-Roman", "-L",
                          "Hello CGM", "-x", "0", "4", "-y", "0", "16"},
                         data, out));
    walk(out);
    const Line* data_line = nullptr;
    for (const Line& l : seen.lines)
        if (l.xy.size() == 10)
            data_line = &l;
    ASSERT_NE(data_line, nullptr);
    // Pen 1 of a colour plot is red; the width is a hundredth of the plot's width.
    EXPECT_EQ(data_line->colour.red, 255);
    EXPECT_EQ(data_line->colour.green, 0);
    EXPECT_EQ(data_line->colour.blue, 0);
    double e[4];
    get_vdc_extent(&e[0], &e[1], &e[2], &e[3]);
    EXPECT_NEAR(data_line->width, 0.01 * (e[2] - e[0]), 2);
    EXPECT_EQ(data_line->type, 1);
    // The title in the font asked for: its index names "Times-Roman" in the font list.
    auto it = std::find(seen.texts.begin(), seen.texts.end(), "Hello CGM");
    ASSERT_NE(it, seen.texts.end());
    int32_t font = seen.text_fonts[size_t(it - seen.texts.begin())];
    // Font indexes count from 1, so index 1 is font_list[0]; the two bounds keep font - 1 inside
    // the table.
    ASSERT_GE(font, 1);
    ASSERT_LT(font, CGM_FONTS);
    ASSERT_NE(cgm_run->meta_default_state.font_list[font - 1], nullptr);
    EXPECT_STREQ(cgm_run->meta_default_state.font_list[font - 1], "Times-Roman");
}

TEST_F(CgmRealFiles, PicturesOfPic2plotAndPlot)
{
    std::string pic =
        dir.write("two.pic", ".PS\nbox \"one\"\n.PE\n.PS\ncircle \"two\"\narrow\n.PE\n");
    std::string out = dir.file("p.cgm");
    ASSERT_TRUE(make_cgm({"pic2plot", "-T", "cgm"}, pic, out));
    walk(out);
    EXPECT_EQ(seen.pictures.size(), 2u);
    EXPECT_NE(std::find(seen.texts.begin(), seen.texts.end(), "one"), seen.texts.end());
    EXPECT_NE(std::find(seen.texts.begin(), seen.texts.end(), "two"), seen.texts.end());

    // A plain return and not a skip, because the pic2plot half has already been checked and should
    // count as passed.
    if (!have("plot"))
        return;
    std::string meta = dir.file("g.meta");
    ASSERT_TRUE(make_cgm({"graph", "-T", "meta", "-x", "0", "4", "-y", "0", "16"}, data, meta));
    std::string out2 = dir.file("m.cgm");
    ASSERT_TRUE(make_cgm({"plot", "-T", "cgm"}, meta, out2));
    walk(out2);
    bool found = false;
    for (const Line& l : seen.lines)
        found = found || l.xy.size() == 10;
    EXPECT_TRUE(found);
}

TEST_F(CgmRealFiles, GnuplotCgmTerminal)
{
    if (!have("gnuplot"))
        GTEST_SKIP() << "gnuplot is not installed";
    std::string out = dir.file("gp.cgm");
    std::string script =
        dir.write("p.gp", "set terminal cgm\nset output '" + out +
                              "'\nset xrange [0:4]\nset samples 50\nplot x*x with lines\n");
    // gnuplot writes the CGM itself through set output, so its standard output goes to a file that
    // is not looked at.
    ASSERT_TRUE(make_cgm({"gnuplot", script}, "/dev/null", dir.file("stdout")));
    walk(out);
    EXPECT_NE(std::string(cgm_run->meta_default_state.metafile_description.text).find("Gnuplot"),
              std::string::npos);
    EXPECT_EQ(seen.pictures.size(), 1u);
    // The curve: 50 samples of x*x, rising all the way.
    const Line* curve = nullptr;
    for (const Line& l : seen.lines)
        if (l.xy.size() == 100)
            curve = &l;
    ASSERT_NE(curve, nullptr);
    for (size_t i = 2; i < curve->xy.size(); i += 2) {
        EXPECT_GT(curve->xy[i], curve->xy[i - 2]);
        EXPECT_GT(curve->xy[i + 1], curve->xy[i - 1]);
    }
    // Evenly spaced in x, and the rise follows the square: y(x) - y(0) is proportional to x*x.
    double x0 = curve->xy[0], y0 = curve->xy[1], xn = curve->xy[98], yn = curve->xy[99];
    // Scaled to 0..1 from end to end, the curve over [0, 4] is t * t: at x = 2, t is 0.5 and y is
    // 4 of 16, which is 0.25.
    for (size_t i = 0; i < 50; i++) {
        double t = (curve->xy[2 * i] - x0) / (xn - x0);
        EXPECT_NEAR((curve->xy[2 * i + 1] - y0) / (yn - y0), t * t, 0.002) << i;
    }
}

} // namespace
