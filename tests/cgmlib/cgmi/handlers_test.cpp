// The element handlers through a recording driver: one fixture per element class, checking
// what the slots receive, what the state holds and which errors are reported.
#include <gtest/gtest.h>

#include "cgm_fixture.h"
#include "cgmlib/cgmi/cgmi_query.h"
#include "cgmlib/cgmi/cgmi_run.h"

using namespace cgm;
using namespace cgmtest;

namespace {

// Runs small metafiles through the interpreter with a driver table whose slots log their calls as
// text, then compares the log, the interpreter's state and the reported errors with the expected
// ones. table() empties both logs, so they describe the run that follows it. in_picture() and el()
// build the bytes, and run() fills the shared record. The state stays in cgm_run after a run and
// is inspected there until the fixture frees it. The last test walks a list of misplaced elements
// without any slots.
std::vector<std::string> calls; // primitives, control and attribute slots
std::vector<std::string> delims; // delimiter slots

void log_call(const std::string& s)
{
    calls.push_back(s);
}

// Each point starts with its own space, so the result can be put straight after a slot's name: two
// points give " 1,1 2,2".
std::string pts(cgm_point_value* p, int n)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += fmt(" %g,%g", vdc(&p[i].x), vdc(&p[i].y));
    return s;
}

int s_begin_meta()
{
    delims.push_back("begin_meta");
    return 0;
}
int end_meta_result = 0;
int s_end_meta()
{
    delims.push_back("end_meta");
    return end_meta_result;
}
int s_picture(cgm_string_value* id)
{
    // A null text is logged as "-", which keeps it apart from an empty string and away from the %s
    // format.
    delims.push_back(fmt("picture %s", id->text ? id->text : "-"));
    return 0;
}
int s_points(cgm_point_value* p, int n)
{
    log_call(fmt("points %d", n) + pts(p, n));
    return 0;
}
int s_text(cgm_point_value* p, int f, cgm_string_value* t)
{
    log_call(fmt("text%s %d %s", pts(p, 1).c_str(), f, t->text ? t->text : "-"));
    return 0;
}
int s_atext(int f, cgm_string_value* t)
{
    log_call(fmt("append %d %s", f, t->text));
    return 0;
}
int s_pset(cgm_polygon_set_vertex* v, int n)
{
    // Each vertex is logged with its edge flag after a slash, as in "5,0/1".
    std::string s = fmt("pset %d", n);
    for (int i = 0; i < n; i++)
        s += pts(&v[i].point, 1) + fmt("/%d", v[i].edge_flag);
    log_call(s);
    return 0;
}
int s_cells(cgm_point_value* p, cgm_point_value* q, cgm_point_value* r, int nx, int ny, void* c,
            int mode)
{
    std::string s = fmt("cells%s%s%s %dx%d m%d", pts(p, 1).c_str(), pts(q, 1).c_str(),
                        pts(r, 1).c_str(), nx, ny, mode);
    const cgm_cell_list* l = static_cast<const cgm_cell_list*>(c);
    // In mode 1 the list holds nx * ny single cells. Otherwise it holds runs, ended by one with
    // count 0, and three cells of colour 9 appear as "3x9".
    if (mode == 1)
        for (int i = 0; i < nx * ny; i++)
            s += fmt(" %d", l->packed[i].index);
    else
        for (const cgm_cell_run* run = l->runs; run->count; run++)
            s += fmt(" %dx%d", run->count, run->colour.index);
    log_call(s);
    return 0;
}
int s_arc3c(cgm_point_value* a, cgm_point_value* b, cgm_point_value* c, int closure)
{
    log_call("arc3c" + pts(a, 1) + pts(b, 1) + pts(c, 1) + fmt(" %d", closure));
    return 0;
}
int s_circle(cgm_point_value* c, cgm_vdc_value* r)
{
    log_call("circle" + pts(c, 1) + fmt(" %g", vdc(r)));
    return 0;
}
int s_ellarc(cgm_point_value* a, cgm_point_value* b, cgm_point_value* c, cgm_vdc_value* v1,
             cgm_vdc_value* v2, cgm_vdc_value* v3, cgm_vdc_value* v4)
{
    log_call("ellarc" + pts(a, 1) + pts(b, 1) + pts(c, 1) +
             fmt(" %g %g %g %g", vdc(v1), vdc(v2), vdc(v3), vdc(v4)));
    return 0;
}
int s_clip(cgm_point_value* p)
{
    // The rectangle arrives as an array of two corner points.
    log_call("clip" + pts(p, 2));
    return 0;
}
int s_indicator(int v)
{
    log_call(fmt("indicator %d", v));
    return 0;
}
int s_line_type()
{
    log_call("line_type");
    return 0;
}
// Returned by s_pattern. table() puts it back to 0, so a test sets it after building its table.
int pattern_result = 0;
int s_pattern()
{
    log_call("pattern");
    return pattern_result;
}
int s_colour_table(int a, int b)
{
    log_call(fmt("colours %d %d", a, b));
    return 0;
}
int s_asf(int n)
{
    log_call(fmt("asf %d", n));
    return 0;
}

cgm_driver_table table()
{
    calls.clear();
    delims.clear();
    end_meta_result = 0;
    pattern_result = 0;
    // Slots that are not filled below stay null.
    cgm_driver_table t = {};
    t.slot[0][0] = slot(s_begin_meta);
    t.slot[0][1] = slot(s_end_meta);
    t.slot[0][2] = slot(s_picture);
    // For classes 3 to 5 the first index is the class minus one and the second the id minus one,
    // so 3/5 is slot[2][4]. The delimiters of class 0 use row 0.
    t.slot[2][4] = slot(s_clip);
    t.slot[2][5] = slot(s_indicator);
    // These four elements pass a point list in the same form and share one recorder, so the log
    // does not tell them apart.
    for (int id : {1, 2, 3, 7})
        t.slot[3][id - 1] = slot(s_points);
    t.slot[3][3] = slot(s_text);
    t.slot[3][5] = slot(s_atext);
    t.slot[3][7] = slot(s_pset);
    t.slot[3][8] = slot(s_cells);
    t.slot[3][11] = slot(s_circle);
    t.slot[3][13] = slot(s_arc3c);
    t.slot[3][17] = slot(s_ellarc);
    t.slot[4][1] = slot(s_line_type);
    t.slot[4][31] = slot(s_pattern);
    t.slot[4][33] = slot(s_colour_table);
    t.slot[4][34] = slot(s_asf);
    return t;
}

std::string pt(int x, int y)
{
    return be16(x) + be16(y);
}

// A metafile whose picture body holds `body`; `descriptor` goes into the metafile descriptor.
std::string in_picture(const std::string& body, const std::string& descriptor = "")
{
    Metafile m;
    m.begin().raw(descriptor).picture().body().raw(body).end_picture().end();
    return m.bytes;
}

std::string el(int cls, int id, const std::string& params = "")
{
    return Metafile().el(cls, id, params).bytes;
}

// Gives the status of the first element with this class and id, even when more follow, and -99
// when none was reported.
int status_of(int cls, int id)
{
    for (size_t i = 0; i < rec().elements.size(); i++)
        if (rec().elements[i].cls == cls && rec().elements[i].id == id)
            return rec().statuses[i];
    return -99;
}

class CgmHandlers : public ::testing::Test {
protected:
    // The state outlives run() so that a test can examine it; it is released here, after the last
    // check.
    void TearDown() override { cgm_free_meta_state(); }
};

TEST_F(CgmHandlers, Delimiters)
{
    // BEGIN METAFILE without parameters: status 1, the slot still told.
    Metafile m;
    // "bad" begins while "two" is still open. It is refused with errors 78 and 80 and never
    // reaches the picture slot.
    m.el(0, 1).picture("one").end_picture().picture("two").picture("bad").end_picture().end();
    EXPECT_EQ(run(m.bytes, table()), 0);
    EXPECT_EQ(rec().statuses[0], 1);
    EXPECT_EQ(delims,
              (std::vector<std::string> {"begin_meta", "picture one", "picture two", "end_meta"}));
    EXPECT_TRUE(has_error(78, 0, 3));
    EXPECT_TRUE(has_error(80, 0, 3));
    EXPECT_EQ(cgm_run->meta_default_state.metafile_name.text, nullptr);

    Metafile empty;
    // A name of length 0 is still a parameter: the text becomes an empty string instead of null,
    // and the status is 0 instead of 1.
    empty.el(0, 1, hex("00")).end();
    EXPECT_EQ(run(empty.bytes, table()), 0);
    EXPECT_STREQ(cgm_run->meta_state.metafile_name.text, "");
    EXPECT_EQ(rec().statuses[0], 0);

    Metafile twice;
    twice.begin().begin().picture().end();
    EXPECT_EQ(run(twice.bytes, table()), 0);
    EXPECT_TRUE(has_error(76, 0, 1));
    EXPECT_EQ(rec().elements.size(), 2u); // the run ended there

    // MESSAGE between pictures is read and ignored; inside a partial text it is refused.
    Metafile msg;
    msg.begin().picture().end_picture().el(7, 1, be16(1) + str("hi")).picture().body();
    msg.el(4, 4, pt(1, 1) + be16(0) + str("a")).el(7, 1, be16(1) + str("x"));
    msg.el(4, 6, be16(1) + str("b")).end_picture().end();
    EXPECT_EQ(run(msg.bytes, table()), 0);
    for (int e : {78, 79, 81, 80})
        EXPECT_TRUE(has_error(e, 7, 1)) << e;
    // One refused MESSAGE accounts for all four errors, so the one between the pictures and both
    // text elements reported nothing.
    EXPECT_EQ(rec().error_calls.size(), 4u);

    // Escape and application data of any length are skipped silently.
    std::string b = in_picture(el(6, 1, be16(3) + std::string(40, 'x')) +
                               el(7, 2, be16(1) + std::string(5, 'y')));
    EXPECT_EQ(run(b, table()), 0);
    EXPECT_TRUE(rec().error_calls.empty());
    EXPECT_TRUE(rec().messages.empty());

    // Slot results: END METAFILE's is its status; PATTERN TABLE's fails the element.
    pattern_result = 5;
    cgm_driver_table t = table();
    // Set again because table() has just put it back to 0.
    pattern_result = 5;
    b = in_picture(el(5, 32, be16(1) + be16(1) + be16(1) + be16(0) + hex("07")) +
                   el(5, 2, be16(2)));
    EXPECT_EQ(run(b, t), 0);
    EXPECT_EQ(status_of(5, 32), 5);
    // The line type comes after the failed pattern table, so a 2 here shows that the run went on.
    EXPECT_EQ(cgm_run->meta_state.line_type, 2);
}

TEST_F(CgmHandlers, MetafileDescriptor)
{
    // Refused values stand among accepted ones, to show what each leaves behind. Version 2 draws
    // an error yet is stored, integer precision 12 is not, and real precision (2, 16, 16) leaves
    // the earlier (1, 9, 52) in force. The switch to 32-bit integers has to come last, because the
    // values written with be16 would be misread after it.
    std::string d =
        el(1, 1, be16(2)) + el(1, 2, str("")) + el(1, 4, be16(12)) +
        el(1, 5, be16(1) + be16(9) + be16(52)) + el(1, 5, be16(2) + be16(16) + be16(16)) +
        el(1, 11, be16(2) + be16(0xffff) + be16(1) + be16(9) + be16(3)) +
        el(1, 13, str("A") + str("Bb") + str("C")) +
        el(1, 14,
           std::string() + be16(0) + str("x") + be16(1) + str("y") + be16(2) + str("z") + be16(3) +
               str("w") + be16(4) + str("v") + be16(0) + str("u")) +
        el(1, 4, be16(32));
    EXPECT_EQ(run(in_picture("", d), table()), 0);
    const cgm_meta_state& s = cgm_run->meta_default_state;
    EXPECT_TRUE(has_error(11, 1, 1));
    EXPECT_EQ(s.metafile_version, 2);
    EXPECT_TRUE(has_error(12, 1, 2));
    EXPECT_TRUE(has_error(14, 1, 4));
    EXPECT_EQ(s.integer_precision, 32); // the later 32 is taken
    EXPECT_EQ(s.real_precision[1], 9); // (1, 9, 52) passes: each width by itself
    EXPECT_EQ(s.real_precision[2], 52);
    EXPECT_TRUE(has_error(15, 1, 5));
    // The class word 0xffff is read as signed, which makes it -1.
    EXPECT_EQ(s.element_list[0].cls, -1);
    EXPECT_EQ(s.element_list[0].id, 1);
    EXPECT_TRUE(has_error(28, 1, 11));
    EXPECT_TRUE(has_error(29, 1, 11));
    EXPECT_STREQ(s.font_list[0], "A");
    EXPECT_STREQ(s.font_list[2], "C");
    // Three names were given, so the entry after the last one is null.
    EXPECT_EQ(s.font_list[3], nullptr);
    EXPECT_TRUE(has_error(25, 1, 14));
    EXPECT_EQ(status_of(1, 14), 1);
    // The element ends in status 1, yet the fifth of its six character sets was stored.
    EXPECT_STREQ(s.character_set_list[4].designation.text, "v");
    // The picture record took the defaults at BEGIN PICTURE.
    EXPECT_STREQ(cgm_run->meta_state.font_list[1], "Bb");
}

TEST_F(CgmHandlers, FontListIgnoresNamesBeyondTheTable)
{
    std::string names;
    for (int i = 0; i < 300; i++)
        names += str(fmt("f%d", i));
    EXPECT_EQ(run(in_picture("", Metafile().el(1, 13, names).bytes), table()), 0);
    // The names run from f0 to f299. Entry 255 holds f255, and the 44 names after it are passed
    // over without an error.
    EXPECT_STREQ(cgm_run->meta_state.font_list[255], "f255");
    EXPECT_TRUE(rec().error_calls.empty());
}

TEST_F(CgmHandlers, DefaultsReplacement)
{
    // The replacement carries a line width mode, a polyline and a line type. The two settings have
    // to take effect, while the polyline must neither be drawn nor draw an error.
    std::string inner = el(2, 3, be16(0)) + el(4, 1, pt(1, 1) + pt(2, 2)) + el(5, 2, be16(4));
    std::string d = el(1, 12, inner);
    EXPECT_EQ(run(in_picture("", d), table()), 0);
    EXPECT_EQ(cgm_run->meta_default_state.line_width_specification_mode, 0);
    EXPECT_EQ(cgm_run->meta_state.line_width_specification_mode, 0);
    EXPECT_EQ(cgm_run->meta_state.line_type, 4);
    EXPECT_TRUE(rec().error_calls.empty());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "points 2 1,1 2,2"), 0);

    // An embedded element claiming more than the replacement holds: the rest is dropped.
    std::string lying = be16((2 << 12) | (3 << 5) | 30) + be16(0);
    EXPECT_EQ(run(in_picture("", el(1, 12, lying)), table()), 0);
    EXPECT_EQ(status_of(1, 12), 0);
    // END PICTURE was still found, so reading resumed at the end of the replacement and did not
    // run on by the length the inner header claimed.
    EXPECT_EQ(status_of(0, 5), 0);
}

TEST_F(CgmHandlers, PictureDescriptorAndControl)
{
    Metafile m;
    // Element 1/8 widens colour indexes to 16 bits; at 8 bits the 801 used below could not be
    // written.
    m.begin().el(1, 8, be16(16)).picture().el(2, 1, be16(0) + be16(3) + be16(0)).el(2, 2, be16(2));
    m.el(2, 6, pt(100, 100) + pt(0, 0)).el(2, 7, hex("FF0000"));
    m.body().el(3, 3, be16(801)).el(3, 6, be16(7)).el(3, 5, pt(1, 2) + pt(3, 4));
    // The text stays open from here to APPEND TEXT, so the two control elements between them are
    // judged inside a partial text.
    m.el(4, 4, pt(0, 0) + be16(0) + str("a")).el(3, 4, be16(0)).el(3, 5, pt(0, 0) + pt(1, 1));
    m.el(4, 6, be16(1) + str("b"));
    m.el(3, 1, be16(24)).el(3, 1, be16(20)).el(3, 1, hex("000008")).end_picture().end();
    EXPECT_EQ(run(m.bytes, table()), 0);
    const cgm_meta_state& s = cgm_run->meta_state;
    EXPECT_EQ(s.scaling_mode, 0);
    EXPECT_TRUE(has_error(41, 2, 2));
    EXPECT_EQ(s.colour_selection_mode, 0);
    // The corners are kept in the order given, x and y of the first and then of the second, even
    // though the first is the larger.
    EXPECT_EQ(s.vdc_extent[0].int_value, 100);
    EXPECT_EQ(s.vdc_extent[2].int_value, 0);
    EXPECT_EQ(s.background_colour.red, 255);
    // The background colour FF0000 is expected in entry 0 of the colour table as well.
    EXPECT_EQ(s.colour_table[0].green, 0);
    EXPECT_TRUE(has_error(72, 3, 3)); // index 801
    EXPECT_EQ(s.clip_indicator, 7);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "indicator 7"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "clip 1,2 3,4"), calls.end());
    EXPECT_EQ(s.transparency, 0); // accepted inside the partial text
    EXPECT_TRUE(has_error(81, 3, 5)); // CLIP RECTANGLE is not
    EXPECT_EQ(status_of(4, 6), 0);
    // VDC integer precisions: the widths the readers read, nothing else.
    EXPECT_EQ(s.vdc_integer_precision, 24);
    // Three precisions are sent and only the first, 24, is accepted; the other two draw one error
    // 70 each.
    EXPECT_EQ(std::count_if(rec().error_calls.begin(), rec().error_calls.end(),
                            [](const std::vector<int>& e) { return e[0] == 70; }),
              2);
}

TEST_F(CgmHandlers, BackgroundOutsideTheExtentAndScaling)
{
    Metafile m;
    m.begin().el(1, 7, be16(16)).picture().el(2, 7, hex("012C 0000 0000"));
    // The scale factor is a fixed-point real, a whole part of 0 and a fraction of 0x8000: 32768 /
    // 65536 = 0.5.
    m.el(2, 1, be16(1) + be16(0) + be16(0x8000)).body().end_picture().end();
    EXPECT_EQ(run(m.bytes, table()), 0);
    EXPECT_TRUE(has_error(46, 2, 7)); // 300 is outside the extent 0..255
    // The refused colour has green 0, so 255 shows that the previous background was kept.
    EXPECT_EQ(cgm_run->meta_state.background_colour.green, 255);
    EXPECT_EQ(cgm_run->meta_state.scaling_mode, 1);
    EXPECT_DOUBLE_EQ(cgm_run->meta_state.metric_scale_factor.value, 0.5);
}

TEST_F(CgmHandlers, PointListsAndTexts)
{
    std::string many;
    // 2500 points make 10000 bytes, far beyond the short form, and negative y values check that
    // coordinates are read as signed.
    for (int i = 0; i < 2500; i++)
        many += pt(i, -i);
    Metafile m;
    m.begin()
        .picture()
        .body()
        .el(4, 1)
        .raw(Metafile().el(4, 1, many).bytes)
        .el(4, 2, pt(1, 1) + pt(2, 2) + pt(3, 3));
    // The text is left open by its final flag of 0. The polyline in between is refused without
    // closing it, so APPEND TEXT still finds it.
    m.el(4, 4, pt(10, 10) + be16(0) + str("ab"))
        .el(4, 1, pt(0, 0) + pt(1, 1))
        .el(4, 6, be16(1) + str("cd"));
    m.el(4, 6, be16(1) + str("x"));
    m.el(4, 8, pt(0, 0) + be16(1) + pt(5, 0) + be16(1) + pt(5, 5) + be16(5));
    m.end_picture().end();
    EXPECT_EQ(run(m.bytes, table()), 0);
    // Stops the test here if calls are missing, since the lines below index into the log.
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(calls[0], "points 0");
    EXPECT_EQ(calls[1].substr(0, 19), "points 2500 0,0 1,-");
    EXPECT_EQ(calls[1].substr(calls[1].size() - 11), " 2499,-2499");
    EXPECT_EQ(calls[2], "points 3 1,1 2,2 3,3");
    EXPECT_EQ(calls[3], "text 10,10 0 ab");
    EXPECT_TRUE(has_error(81, 4, 1)); // no polyline inside a partial text
    EXPECT_EQ(calls[4], "append 1 cd");
    EXPECT_TRUE(has_error(83, 4, 6)); // APPEND TEXT with no text open
    // The edge flag 5 draws error 114 once, but the vertex is still passed on with the flag as it
    // was read.
    EXPECT_EQ(calls[5], "pset 3 0,0/1 5,0/1 5,5/5");
    EXPECT_EQ(std::count_if(rec().error_calls.begin(), rec().error_calls.end(),
                            [](const std::vector<int>& e) { return e[0] == 114; }),
              1);
}

TEST_F(CgmHandlers, CellArrays)
{
    std::string corners = pt(0, 0) + pt(10, 10) + pt(10, 0);
    std::string b =
        // 2 x 2 packed, indexed, precision in force (8 bits)
        el(4, 9, corners + be16(2) + be16(2) + be16(0) + be16(1) + hex("01020304")) +
        // local precision 3: refused
        el(4, 9, corners + be16(2) + be16(2) + be16(3) + be16(1) + hex("01020304")) +
        // 3 x 2 packed at 4 bits: rows start on 16-bit boundaries
        el(4, 9, corners + be16(3) + be16(2) + be16(4) + be16(1) + hex("1230 4560")) +
        // run length, 3 x 2: row 1 one run of 3, row 2 runs of 1 and 2
        el(4, 9,
           corners + be16(3) + be16(2) + be16(8) + be16(0) + be16(3) + hex("09") + hex("00") +
               be16(1) + hex("07") + be16(2) + hex("08") + hex("00")) +
        // a cell list larger than the element: refused before anything is allocated
        el(4, 9, corners + be16(32767) + be16(32767) + be16(0) + be16(1) + hex("01")) +
        // bad closure: silent failure
        el(4, 14, pt(0, 0) + pt(1, 1) + pt(2, 0) + be16(2)) +
        el(4, 14, pt(0, 0) + pt(1, 1) + pt(2, 0) + be16(1));
    EXPECT_EQ(run(in_picture(b), table()), 0);
    // Seven elements leave four calls: the local precision 3, the oversized list and the closure
    // of 2 never reach a slot.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "cells 0,0 10,10 10,0 2x2 m1 1 2 3 4");
    EXPECT_TRUE(has_error(63, 4, 9));
    // Each row fills one 16-bit word of four 4-bit places. The fourth is padding, so 1230 4560
    // gives 1 2 3 and then 4 5 6.
    EXPECT_EQ(calls[1], "cells 0,0 10,10 10,0 3x2 m1 1 2 3 4 5 6");
    // The first run covers the 3 cells of row 1, and the next two cover 1 + 2 cells of row 2.
    EXPECT_EQ(calls[2], "cells 0,0 10,10 10,0 3x2 m0 3x9 1x7 2x8");
    EXPECT_TRUE(has_error(64, 4, 9));
    EXPECT_EQ(calls[3], "arc3c 0,0 1,1 2,0 1");
    EXPECT_EQ(cgm_run->meta_state.colour_index_precision, 8); // put back after the element
    // The refused cell arrays report errors in the same run, so only those of element 4/14 are
    // looked for.
    bool silent = true;
    for (const auto& e : rec().error_calls)
        silent = silent && !(e[1] == 4 && e[2] == 14);
    EXPECT_TRUE(silent);
}

TEST_F(CgmHandlers, ShapesAndGdp)
{
    std::string b =
        el(4, 12, pt(5, 6) + be16(7)) +
        el(4, 18, pt(0, 0) + pt(4, 0) + pt(0, 2) + be16(1) + be16(0) + be16(0) + be16(1)) +
        el(4, 10, be16(1) + be16(1) + pt(0, 0) + str("")) + el(4, 10, be16(0) + be16(1001));
    EXPECT_EQ(run(in_picture(b), table()), 0);
    EXPECT_EQ(calls, (std::vector<std::string> {"circle 5,6 7", "ellarc 0,0 4,0 0,2 1 0 0 1"}));
    // The table has no recorder for 4/10, so the two GDPs show only through their errors.
    EXPECT_TRUE(has_error(67, 4, 10));
    EXPECT_TRUE(has_error(69, 4, 10));
}

TEST_F(CgmHandlers, AttributesWriteWhereTheyWillBeRead)
{
    // The order matters: line type 3 is set while its flag is individual, then 5/35 turns the flag
    // to bundled and 5/1 selects bundle 4. The line types after that go into the bundle.
    std::string b = el(5, 2, be16(3)) + el(5, 35, be16(0) + be16(1)) + el(5, 1, be16(4)) +
                    el(5, 2, be16(2)) + el(5, 2, be16(0xfff9)) + el(5, 2, be16(6)) +
                    el(5, 3, be16(0)) + el(5, 4, hex("FF")) + el(5, 21, be16(16)) +
                    el(5, 26, be16(16)) + el(5, 25, be16(64)) + el(5, 25, be16(65)) +
                    el(5, 15, be16(0)) + el(5, 15, be16(0xfffb)) +
                    el(5, 18, be16(4) + be16(6) + be16(0) + be16(0x8000) + be16(0) + be16(0x8000)) +
                    el(5, 34, hex("FF") + hex("010203") + hex("040506"));
    EXPECT_EQ(run(in_picture(b), table()), 0);
    const cgm_meta_state& s = cgm_run->meta_state;
    EXPECT_EQ(s.line_type, 3); // individual until the flag went to the bundle
    // 0xfff9 is -7, which replaced the 2 written just before it. The 6 that followed drew error 92
    // and changed nothing.
    EXPECT_EQ(s.line_bundle_table[4].line_type, -7);
    EXPECT_TRUE(has_error(92, 5, 2));
    EXPECT_TRUE(has_error(115, 5, 21));
    // The same value 16 is refused by 5/21 and accepted by 5/26, so the two bundle indexes have
    // different limits.
    EXPECT_EQ(s.edge_bundle_index, 16);
    // 64 is the last index accepted here; the 65 sent after it draws error 120 and leaves 64 in
    // place.
    EXPECT_EQ(s.pattern_index, 64);
    EXPECT_TRUE(has_error(120, 5, 25));
    // A height of 0 is accepted, while 0xfffb, which is -5, is refused and leaves it at 0.
    EXPECT_EQ(s.character_height.int_value, 0);
    EXPECT_TRUE(has_error(105, 5, 15));
    EXPECT_EQ(s.text_alignment.horizontal, 4);
    EXPECT_EQ(s.text_alignment.vertical, 6);
    EXPECT_DOUBLE_EQ(s.text_alignment.continuous_vertical.value, 0.5);
    EXPECT_EQ(s.colour_table[255].red, 1);
    EXPECT_EQ(s.colour_table[256].blue, 6);
    // The slot gets the first index and the one past the last: two colours from 255 on give 255
    // and 257.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "colours 255 257"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "asf 1"), calls.end());
    // The query follows the same flag.
    int32_t type;
    double width;
    cl_color_spec c;
    cgm_get_line_attr(&type, &width, &c);
    EXPECT_EQ(type, 1); // -7 is outside 1..5
}

TEST_F(CgmHandlers, ColourTableEdgesAndBadFlags)
{
    std::string b =
        el(5, 34, hex("FF") + hex("0102")) + // 799 needs 16-bit: use precision 8 -> 255 start
        el(5, 35, be16(0) + be16(1) + be16(18) + be16(1)) + el(5, 34, hex("05"));
    EXPECT_EQ(run(in_picture(b), table()), 0);
    EXPECT_TRUE(has_error(97, 5, 35));
    // Flag 0 keeps its new value although flag 18, later in the same element, draws error 97. No
    // slot call reports both pairs.
    EXPECT_EQ(cgm_run->meta_state.aspect_source_flags[0].value, 1);
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "asf 2"), calls.end());
    // A start index with no colours after it still reaches the slot, as the empty range 5 to 5.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "colours 5 5"), calls.end());
}

TEST_F(CgmHandlers, ColourTableBeyond800)
{
    // The start index 799 needs 16-bit colour indexes, which element 1/8 sets.
    std::string d = el(1, 8, be16(16));
    std::string b = el(5, 34, be16(799) + hex("010101 020202 030303"));
    EXPECT_EQ(run(in_picture(b, d), table()), 0);
    EXPECT_EQ(cgm_run->meta_state.colour_table[800].red, 2);
    EXPECT_TRUE(has_error(90, 5, 34));
    // Three colours from 799 on reach up to 801, which is beyond the table and draws error 90. The
    // slot is still told the full range, with 802 as its end.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "colours 799 802"), calls.end());
}

TEST_F(CgmHandlers, PatternTableIndexBounded)
{
    // Index 64 is refused for a pattern table, although the pattern index attribute accepts it.
    std::string b = el(5, 32, be16(64) + be16(1) + be16(1) + be16(0) + hex("07")) +
                    el(5, 32, be16(3) + be16(2) + be16(1) + be16(0) + hex("0809")) +
                    el(5, 32, be16(4) + be16(30000) + be16(30000) + be16(0) + hex("01"));
    EXPECT_EQ(run(in_picture(b), table()), 0);
    EXPECT_TRUE(has_error(120, 5, 32));
    // Ends the test on a null pointer, because the next line reads through it.
    ASSERT_NE(cgm_run->meta_state.pattern_table[3].cells, nullptr);
    EXPECT_EQ(cgm_run->meta_state.pattern_table[3].cells[1].index, 9);
    // 30000 x 30000 cells backed by a single byte of data leave the pattern without cells.
    EXPECT_EQ(cgm_run->meta_state.pattern_table[4].cells, nullptr);
}

TEST_F(CgmHandlers, TextAttributesInsideAPartialText)
{
    // Between the two parts of a text, the text colour 5/14 may change, but the line colour 5/4 is
    // refused with error 81.
    std::string b = el(4, 4, pt(1, 1) + be16(0) + str("a")) + el(5, 14, hex("02")) +
                    el(5, 4, hex("02")) + el(4, 6, be16(1) + str("b"));
    EXPECT_EQ(run(in_picture(b), table()), 0);
    EXPECT_EQ(cgm_run->meta_state.text_colour.index, 2);
    EXPECT_TRUE(has_error(81, 5, 4));
}

TEST_F(CgmHandlers, CurrentAttributeQueries)
{
    // No metafile is run here. The defaults are set up directly, and the test then edits single
    // fields of the picture state and asks the queries what they make of them.
    cgm_set_defaults();
    cgm_set_binary_defaults();
    cgm_set_meta_state();
    int32_t type = 0;
    double width = 0;
    cl_color_spec c = {};
    cgm_get_line_attr(&type, &width, &c);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(width, 1.0);
    EXPECT_EQ(c.kind, CL_COLOR_INDEXED);
    EXPECT_EQ(c.index, 1);
    EXPECT_EQ(c.red + c.green + c.blue, 0);

    // Only the index changes; the query looks its red, green and blue up in the colour table.
    cgm_run->meta_state.line_colour.index = 2;
    cgm_get_line_attr(&type, &width, &c);
    EXPECT_EQ(c.red, 255);
    EXPECT_EQ(c.green, 0);

    cgm_run->meta_state.colour_selection_mode = 1;
    cgm_run->meta_state.colour_value_extent[3] = 100;
    cgm_run->meta_state.line_colour.red = 50;
    cgm_get_line_attr(&type, &width, &c);
    EXPECT_EQ(c.kind, CL_COLOR_DIRECT);
    // With 100 as the upper bound of red, 50 becomes 50 / 100 * 255 = 127.5, which is cut to 127.
    EXPECT_EQ(c.red, 127);
    cgm_run->meta_state.colour_value_extent[3] = 0; // no division by zero
    cgm_get_line_attr(&type, &width, &c);
    EXPECT_EQ(c.red, 0);
    cgm_run->meta_state.colour_selection_mode = 0;

    // With flag 0 set to bundled, the type comes from bundle 4, so the individual value 5 must not
    // show.
    cgm_run->meta_state.aspect_source_flags[0].value = 1;
    cgm_run->meta_state.line_bundle_index = 4;
    cgm_run->meta_state.line_bundle_table[4].line_type = 2;
    cgm_run->meta_state.line_type = 5;
    cgm_get_line_attr(&type, &width, &c);
    EXPECT_EQ(type, 2);

    cgm_run->meta_state.text_alignment.horizontal = 4;
    cgm_run->meta_state.text_alignment.vertical = 6;
    // ah and av start at 9, so the zeros checked below must have been written by the query.
    // Alignments 4 and 6 both come back as 0.
    int32_t font, path, ah = 9, av = 9;
    double sp, h, ex, base[2], up[2];
    cgm_get_text_attr(&font, &sp, &h, &ex, &path, &ah, &av, base, up, &c);
    EXPECT_EQ(ah, 0);
    EXPECT_EQ(av, 0);
    EXPECT_EQ(base[0], 1);
    EXPECT_EQ(up[1], 1);
    // The test never sets the height, so 327 comes from the defaults.
    EXPECT_EQ(h, 327);

    // Starting at 1, the three components can only add up to 0 if the query writes them.
    float r = 1, g = 1, bl = 1;
    double size;
    cgm_get_marker_attr(&type, &r, &g, &bl, &size);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(r + g + bl, 0.0f);

    int32_t style = -1, hatch = -1, pattern = -1, visible = -1;
    cgm_get_fill_attr(&style, &c, &hatch, &pattern);
    EXPECT_EQ(style, 0);
    EXPECT_EQ(c.index, 1);
    EXPECT_EQ(hatch, 1);
    EXPECT_EQ(pattern, 1);
    cgm_run->meta_state.interior_style = 9; // outside 0..5: the fallback
    cgm_run->meta_state.edge_width_specification_mode = 0;
    cgm_get_fill_attr(&style, &c, &hatch, &pattern);
    EXPECT_EQ(style, 0);
    cgm_get_edge_attr(&type, &c, &width, &visible);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(width, 32); // absolute: the VDC width
    EXPECT_EQ(visible, 0);

    // A fixed-point real with whole part 2 and fraction 32768, so 2 + 32768 / 65536 = 2.5.
    cgm_real_value v = {0, 2, 32768, 0};
    double out = 0;
    get_real(&v, &out);
    EXPECT_EQ(out, 2.5);
}

} // namespace

namespace {

// Every state check: an element where the metafile's structure does not allow it.
TEST(CgmStateChecks, ElementsOutOfPlace)
{
    struct Case {
        const char* what;
        std::string bytes;
        int cls, id;
        // The codes expected for this element, in the order they are reported.
        std::vector<int> errors;
    };
    // The three builders place the element before any picture, between BEGIN PICTURE and its body,
    // or inside the body.
    auto descriptor = [](const std::string& e) { return Metafile().begin().raw(e).end().bytes; };
    auto pict_descriptor = [](const std::string& e) {
        return Metafile().begin().picture().raw(e).body().end_picture().end().bytes;
    };
    auto body = [](const std::string& e) { return in_picture(e); };
    const Case cases[] = {
        {"BEGIN METAFILE twice", descriptor(el(0, 1, str("x"))), 0, 1, {76}},
        {"END PICTURE before a picture", descriptor(el(0, 5)), 0, 5, {79, 81}},
        {"BEGIN PICTURE BODY twice", body(el(0, 4)), 0, 4, {79}},
        {"BEGIN PICTURE inside a picture", body(el(0, 3, str("q"))), 0, 3, {78, 80}},
        {"END METAFILE inside a picture", body(el(0, 2)), 0, 2, {78, 80}},
        {"metafile descriptor in a picture", pict_descriptor(el(1, 3, be16(1))), 1, 3, {78}},
        {"picture descriptor in the body", body(el(2, 2, be16(1))), 2, 2, {79}},
        {"control in the picture descriptor", pict_descriptor(el(3, 6, be16(1))), 3, 6, {81}},
        {"auxiliary colour in the picture descriptor",
         pict_descriptor(el(3, 3, hex("01"))),
         3,
         3,
         {83}},
        {"primitive in the picture descriptor", pict_descriptor(el(4, 1, pt(0, 0))), 4, 1, {81}},
        {"text in the picture descriptor",
         pict_descriptor(el(4, 4, pt(0, 0) + be16(1) + str("a"))),
         4,
         4,
         {81, 83}},
        {"append text without a text", body(el(4, 6, be16(1) + str("a"))), 4, 6, {83}},
        {"line attribute in the picture descriptor",
         pict_descriptor(el(5, 2, be16(1))),
         5,
         2,
         {81}},
        {"text attribute in the picture descriptor",
         pict_descriptor(el(5, 17, be16(1))),
         5,
         17,
         {83}},
        {"message inside a partial text",
         body(el(4, 4, pt(0, 0) + be16(0) + str("a")) + el(7, 1, be16(0) + str("m")) +
              el(4, 6, be16(1) + str("b"))),
         7,
         1,
         {78, 79, 81, 80}},
    };
    for (const Case& c : cases) {
        // With no slots filled, no driver takes part and the errors come from the interpreter's
        // own checks.
        run(c.bytes, cgm_driver_table {});
        std::vector<int> got;
        // Errors that other elements of the same metafile report are left out of the comparison.
        for (const auto& e : rec().error_calls)
            if (e[1] == c.cls && e[2] == c.id)
                got.push_back(e[0]);
        // Comparing whole lists also catches extra, missing or reordered codes: {78, 80} does not
        // match {80, 78}.
        EXPECT_EQ(got, c.errors) << c.what;
        // This test has no fixture to release the state, so each case does it before the next run.
        cgm_free_meta_state();
    }
}

} // namespace
