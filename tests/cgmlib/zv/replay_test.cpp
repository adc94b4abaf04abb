// The replay of pictures through a recording display: call order, attribute caching, the
// progressive draw during the load, area limits, child views, nesting and cancels.
#include <gtest/gtest.h>

#include <algorithm>

#include "cgmlib/meta/meta.h"
#include "cgmlib/zv/zv.h"
#include "cgmlib/zv/zv_parse.h"
#include "zv_fixture.h"

using namespace cgm;
using cgmtest::be16;
using cgmtest::Metafile;
using cgmtest::str;

namespace {

std::string el(int cls, int id, const std::string& params)
{
    // Metafile writes the element header from class, id and length, so params holds the parameter
    // bytes alone.
    return Metafile().el(cls, id, params).bytes;
}

std::string points(const std::vector<int>& xy)
{
    std::string p;
    for (int v : xy)
        p += be16(v);
    return p;
}

std::string polyline(const std::vector<int>& xy)
{
    return el(4, 1, points(xy));
}

std::string text(int x, int y, const std::string& s)
{
    // The final flag is 1, so each text made here is complete and no append is expected.
    return el(4, 4, points({x, y}) + be16(1) + str(s));
}

std::string metafile(const std::vector<std::string>& bodies, const std::string& descriptor = "")
{
    Metafile m;
    m.begin("replay").raw(descriptor);
    int n = 1;
    // Pictures are named p1, p2 and so on, names that turn up again in the recorded begin_pict and
    // body lines.
    for (const std::string& body : bodies)
        m.picture("p" + std::to_string(n++)).body().raw(body).end_picture();
    return m.end().bytes;
}

int count(const std::vector<std::string>& lines, const std::string& prefix)
{
    // A line counts when it starts with the prefix, so a short prefix catches more: "attr1" would
    // match attr10, attr16 and attr18 alike.
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

std::vector<std::string>& lines()
{
    // This is the live log, which grows with each call and is emptied by reset_calls; take a copy
    // to keep lines beyond the next run.
    return zvtest::calls().lines;
}

// A model with a recording view; the first replay loads it.
class Replay : public ::testing::Test {
protected:
    // Nothing is loaded here. The first zv_cgm_meta_parse of the view does that, so a test decides
    // itself how the load runs.
    void open(const std::string& bytes)
    {
        model = std::make_unique<zvtest::Model>(bytes);
        zvtest::reset_calls();
        view = zvtest::recording_view(model->meta);
    }
    void TearDown() override
    {
        // The view refers to the model's metafile, and the model goes later, with the fixture
        // object, so the view has to be dropped first. It is null when a test stopped before open.
        if (view)
            zvtest::drop_view(view);
        zvtest::reset_calls();
    }
    // A replay of the loaded model, with the lines it made.
    std::vector<std::string> replay(const cl_rect* area = nullptr)
    {
        zvtest::reset_calls();
        // Success is expected of each replay made here, so tests of cancelled, nested or failed
        // runs call zv_cgm_meta_parse themselves.
        EXPECT_EQ(zv_cgm_meta_parse(view, area), 1);
        return lines();
    }
    std::unique_ptr<zvtest::Model> model;
    zv* view = nullptr;
};

TEST_F(Replay, UnchangedLineAttributesAreSentOncePerPicture)
{
    open(metafile({polyline({0, 0, 10, 10}) + polyline({5, 5, 20, 20})}));
    ASSERT_EQ(zv_cgm_meta_parse(view, nullptr), 1);
    // The attr numbers are element ids of class 5: line type, width and colour. They go out just
    // before the first polyline that needs them, and the second polyline, with the same values,
    // follows directly.
    std::vector<std::string> want = {
        "begin_meta",         "begin_pict p1",      "body p1",  "attr2 1", "attr3 1", "attr4 0,0,0",
        "polyline 0,0 10,10", "polyline 5,5 20,20", "end_pict", "end_meta"};
    EXPECT_EQ(lines(), want);
    // A replay starts a picture: every attribute goes again.
    EXPECT_EQ(replay(), want);
}

TEST_F(Replay, AColourIsChangedOnlyByItsRgb)
{
    // Index 2 holds the colour of index 1 (black); index 3 is red.
    std::string table = el(5, 34, std::string {char(2), 0, 0, 0, char(255), 0, 0});
    std::string body = table + el(5, 4, std::string(1, '\1')) + polyline({0, 0, 1, 1}) +
                       el(5, 4, std::string(1, '\2')) + polyline({0, 0, 2, 2}) +
                       el(5, 4, std::string(1, '\3')) + polyline({0, 0, 3, 3});
    open(metafile({body}));
    ASSERT_EQ(zv_cgm_meta_parse(view, nullptr), 1);
    auto l = replay();
    // Three polylines, two colour calls: index 1 sends black, index 2 has the same RGB and sends
    // nothing, index 3 sends red.
    EXPECT_EQ(count(l, "attr4"), 2);
    EXPECT_NE(std::find(l.begin(), l.end(), "attr4 255,0,0"), l.end());
    // The range is half open: two triples from index 2 are reported as 2 to 4.
    EXPECT_EQ(count(l, "ctable 2 4 0,0,0 255,0,0"), 1);
}

TEST_F(Replay, TextOrientationGoesEveryTimeAlignmentOnChange)
{
    // The alignment element holds two enumerated values, 2 and 3, and then two 32-bit reals, which
    // take the four zero words.
    open(metafile({text(0, 0, "one") + text(0, 100, "two") + el(5, 18, points({2, 3, 0, 0, 0, 0})) +
                   text(0, 200, "three")}));
    ASSERT_EQ(zv_cgm_meta_parse(view, nullptr), 1);
    auto l = replay();
    // Three texts give three orientation calls. Alignment goes out for the first text and again
    // when it turns to 2 3, and the unchanged attr10 goes out once.
    EXPECT_EQ(count(l, "attr16"), 3);
    EXPECT_EQ(count(l, "attr18"), 2);
    EXPECT_NE(std::find(l.begin(), l.end(), "attr18 2 3"), l.end());
    EXPECT_EQ(count(l, "attr10"), 1);
    EXPECT_EQ(count(l, "text"), 3);
}

TEST_F(Replay, FirstReplayDrawsTheFirstPictureWhileLoading)
{
    open(metafile({polyline({0, 0, 1, 1}), polyline({2, 2, 3, 3})}));
    ASSERT_EQ(zv_cgm_meta_parse(view, nullptr), 1);
    const auto& l = lines();
    EXPECT_EQ(count(l, "polyline 0,0 1,1"), 1);
    // The second picture is loaded in the same run but not drawn, as the view shows picture 1.
    EXPECT_EQ(count(l, "polyline 2,2"), 0);
    // During the load end_pict also arrives for the second picture, whose begin_pict was not sent,
    // so a display must not count on the two being paired in the first run.
    EXPECT_EQ(count(l, "end_pict"), 2);
    EXPECT_EQ(count(l, "end_meta"), 1);
    EXPECT_EQ(count(l, "begin_pict"), 1);
    EXPECT_EQ(zv_get_cur_pict_num(view), 1);
    EXPECT_EQ(model->meta->loaded, 1);
}

TEST_F(Replay, AnAreaMeetingNoObjectSendsOnlyStructureAndControl)
{
    // A clip rectangle and the clip indicator. They change how later output is drawn, so they are
    // sent whatever the area is.
    std::string clip = el(3, 5, points({0, 0, 100, 100})) + el(3, 6, be16(1));
    std::string table = el(5, 34, std::string {char(5), 1, 2, 3});
    open(metafile({clip + table + polyline({0, 0, 10, 10}) + text(50, 50, "x")}));
    ASSERT_EQ(zv_cgm_meta_parse(view, nullptr), 1);
    // The drawing stays between 0 and 100, far below this rectangle, so no object can meet it. No
    // attribute lines are expected either, since attributes are sent along with a primitive.
    cl_rect far = {20000, 20000, 30000, 30000};
    std::vector<std::string> want = {
        "begin_meta", "begin_pict p1",    "body p1",  "clip_rect 0,0,100,100",
        "clip_ind 1", "ctable 5 6 1,2,3", "end_pict", "end_meta"};
    EXPECT_EQ(replay(&far), want);
    // This area covers part of the polyline's rectangle, 0 to 10, which is enough for the whole
    // polyline to be sent.
    cl_rect near = {0, 0, 5, 5};
    EXPECT_EQ(count(replay(&near), "polyline"), 1);
}

TEST_F(Replay, DefaultColourTablesComeFirstAndFollowTheMetafileExtent)
{
    // The defaults' table is read under the extent 0..255; the pictures then count to 1023.
    std::string mdr = el(1, 12, el(5, 34, std::string {char(1), char(255), char(128), 0}));
    std::string extent = el(1, 10, std::string {0, 0, 0, char(255), char(255), char(255)});
    std::string wide = el(1, 7, be16(16)) + el(1, 10, points({0, 0, 0, 1023, 1023, 1023}));
    // The order matters: the defaults must be read while the extent is still 255 and colours have
    // 8 bits, before wide changes both.
    open(metafile({polyline({0, 0, 1, 1})}, extent + mdr + wide));
    ASSERT_EQ(zv_cgm_meta_parse(view, nullptr), 1);
    EXPECT_EQ(model->meta->color_extent_max.red, 1023);
    auto l = replay();
    ASSERT_GE(l.size(), 2u);
    // The table is rescaled to the final extent: 255 becomes 1023, and 128 * 1023 / 255 is 513.5,
    // cut to 513. It stands right after begin_meta, ahead of the first picture.
    EXPECT_EQ(l[1], "ctable 1 2 1023,513,0");
}

zv* nested_view = nullptr;
// -1 stands for no nested replay tried yet; a result of 0 or 1 also keeps replay_inside from
// trying again.
int nested_result = -1;

void replay_inside(zv*, const std::string& line)
{
    if (line.rfind("polyline", 0) == 0 && nested_result == -1) {
        // The length of the log is compared around the nested call, so a single recorded line from
        // it would fail the test.
        size_t before = zvtest::calls().lines.size();
        nested_result = zv_cgm_meta_parse(nested_view, nullptr);
        EXPECT_EQ(zvtest::calls().lines.size(), before);
    }
}

void cancel_inside(zv*, const std::string& line)
{
    if (line.rfind("polyline", 0) == 0) {
        // Cancelling gives 1 while a replay is running; the test below gets 0 when none is.
        EXPECT_EQ(zv_cancel_parse(), 1);
    }
}

TEST_F(Replay, NestedReplaysReturnAtOnceAndSlotsCanCancel)
{
    open(metafile({polyline({0, 0, 1, 1}) + polyline({1, 1, 2, 2})}));
    // This run loads the model, so the runs that follow are pure replays.
    ASSERT_EQ(zv_cgm_meta_parse(view, nullptr), 1);
    EXPECT_EQ(zv_parse_busy(), 0);
    EXPECT_EQ(zv_cancel_parse(), 0);

    zvtest::reset_calls();
    nested_view = view;
    nested_result = -1;
    zvtest::calls().on_call = replay_inside;
    EXPECT_EQ(zv_cgm_meta_parse(view, nullptr), 1);
    // The nested call was refused with 0, and the outer replay still finished with 1.
    EXPECT_EQ(nested_result, 0);

    zvtest::reset_calls();
    zvtest::calls().on_call = cancel_inside;
    EXPECT_EQ(zv_cgm_meta_parse(view, nullptr), 0);
    // The cancel comes from the first of two polylines, and the second is not drawn. The replay
    // stops without end_pict or end_meta, so a display cannot rely on them for its cleanup.
    EXPECT_EQ(count(lines(), "polyline"), 1);
    EXPECT_EQ(count(lines(), "end_pict"), 0);
    EXPECT_EQ(count(lines(), "end_meta"), 0);
    zvtest::calls().on_call = nullptr;
    EXPECT_EQ(zv_parse_busy(), 0);
    // A cancel must not outlast its own run: the next replay goes through to the end.
    EXPECT_EQ(count(replay(), "end_meta"), 1);
}

TEST_F(Replay, AChildWithoutATableDrawsWithItsParentsAndItsOwnInfo)
{
    open(metafile({polyline({0, 0, 1, 1})}));
    zv* bare = zv_create(model->meta);
    zv* child = nullptr;
    {
        // Created before the parent had any display: no table of its own.
        child = zv_create_child(bare, 0, 0, 10, 10);
        // The driver is installed on the parent after the child was made, so the child has to find
        // the table through its parent when it draws.
        int k = zv_install_parse_driver(bare, zvtest::recording_table());
        // The address serves here just as display info that differs from the child's.
        zv_install_disp(bare, k, &nested_result);
    }
    int info = 7;
    zv_install_disp(child, 0, &info);
    // The load runs through another view, so the child's run is a plain replay; the log is emptied
    // in between.
    ASSERT_EQ(zv_cgm_meta_parse(view, nullptr), 1); // loads the model
    zvtest::reset_calls();
    ASSERT_EQ(zv_cgm_meta_parse(child, nullptr), 1);
    ASSERT_FALSE(lines().empty());
    // The table is the parent's, but each slot call must name the child as its view, or the
    // child's own display info could not be found from it.
    for (zv* v : zvtest::calls().views)
        EXPECT_EQ(v, child);
    EXPECT_EQ(zv_get_disp_info(child), &info);
    EXPECT_EQ(count(lines(), "polyline"), 1);
    zvtest::drop_view(bare);
}

TEST_F(Replay, AFailedLoadDrawsNothing)
{
    // The bytes start with BEGIN PICTURE instead of BEGIN METAFILE, so the load is refused before
    // a picture exists.
    open(Metafile().picture("p").body().end_picture().end().bytes);
    EXPECT_EQ(zv_cgm_meta_parse(view, nullptr), 0);
    EXPECT_EQ(view->pict, nullptr);
    EXPECT_EQ(count(lines(), "polyline"), 0);
}

TEST_F(Replay, EveryPrimitiveKindReachesItsSlot)
{
    // One element of each kind, with small numbers that differ where an exchange of parameters
    // should show in the recorded line.
    std::string body =
        polyline({0, 0, 1, 1}) + el(4, 2, points({0, 0, 1, 1})) + el(4, 3, points({5, 5})) +
        text(1, 2, "t") + el(4, 7, points({0, 0, 9, 0, 0, 9})) +
        el(4, 8, points({0, 0, 1, 9, 0, 1, 9, 9, 3})) + el(4, 11, points({1, 2, 3, 4})) +
        el(4, 12, points({50, 50, 10})) + el(4, 13, points({10, 0, 0, 10, -10, 0})) +
        el(4, 14, points({10, 0, 0, 10, -10, 0, 1})) + el(4, 15, points({0, 0, 1, 0, 0, 1, 5})) +
        el(4, 16, points({0, 0, 1, 0, 0, 1, 5, 0})) + el(4, 17, points({0, 0, 8, 0, 0, 4})) +
        el(4, 18, points({0, 0, 8, 0, 0, 4, 1, 0, 0, 1})) +
        el(4, 19, points({0, 0, 8, 0, 0, 4, 1, 0, 0, 1, 1})) +
        el(4, 5, points({20, 30, 7, 8, 1}) + str("r")) +
        el(4, 9, points({0, 0, 2, 2, 2, 0, 1, 1, 0, 1}) + std::string(1, '\1'));
    open(metafile({body}));
    ASSERT_EQ(zv_cgm_meta_parse(view, nullptr), 1);
    std::vector<std::string> loaded = zvtest::primitives(lines());
    // Some slots get their parameters in another form than the file has them. The polygon set's
    // flags, stored after each point, come as a group after the points. The restricted text gives
    // its position 7,8 before its size 20 30. The cell array's precision 0 arrives as 8, the
    // precision in force.
    std::vector<std::string> want = {"polyline 0,0 1,1",
                                     "disjoint 0,0 1,1",
                                     "polymarker 5,5",
                                     "text 1,2 1 t",
                                     "polygon  0,0 9,0 0,9",
                                     "pset 0,0 9,0 9,9 1 1 3",
                                     "rect 1,2,3,4",
                                     "circle 50,50 10",
                                     "arc3 10,0 0,10 -10,0",
                                     "arc3c 10,0 0,10 -10,0 1",
                                     "arcc 0,0 1 0 0 1 5",
                                     "arccc 0,0 1 0 0 1 5 0",
                                     "ellipse 0,0 8,0 0,4",
                                     "ellarc 0,0 8,0 0,4 1 0 0 1",
                                     "ellarcc 0,0 8,0 0,4 1 0 0 1 1",
                                     "rtext 7,8 1 r 20 30",
                                     "cells 0,0 2,2 2,0 1 1 1 8"};
    EXPECT_EQ(loaded, want);
    // The load and the replay must draw the same primitives, although one draws as the file is
    // read and the other from the stored objects.
    EXPECT_EQ(zvtest::primitives(replay()), want);
}

} // namespace

namespace {

// The lines a run made for one view.
std::vector<std::string> lines_of(zv* view)
{
    std::vector<std::string> out;
    const zvtest::Calls& c = zvtest::calls();
    // lines and views run in parallel: entry i of one belongs to entry i of the other. That lets
    // one common log be split by view after a mixed run.
    for (size_t i = 0; i < c.lines.size(); i++)
        if (c.views[i] == view)
            out.push_back(c.lines[i]);
    return out;
}

// The first drawing of a view of the bytes, loaded alone.
std::vector<std::string> drawn_alone(const std::string& bytes)
{
    zvtest::Model model(bytes);
    // The log is emptied before and after, so that neither earlier calls nor these mix with
    // another run's lines.
    zvtest::reset_calls();
    zv* view = zvtest::recording_view(model.meta);
    EXPECT_EQ(zv_cgm_meta_parse(view, nullptr), 1);
    std::vector<std::string> out = lines_of(view);
    // The view goes before the local model it refers to.
    zvtest::drop_view(view);
    zvtest::reset_calls();
    return out;
}

zv* inner_view = nullptr;
int inner_result = -1;

void load_inside(zv*, const std::string& line)
{
    // The inner load starts at the outer's first polyline, while the outer still has a polyline
    // and a text to come, so any state the inner one left behind would show in them.
    if (line.rfind("polyline", 0) == 0 && inner_result == -1)
        inner_result = zv_cgm_meta_parse(inner_view, nullptr);
}

TEST_F(Replay, AMetafileLoadedFromASlotOfAnotherLoadDrawsEachIntoItsOwnView)
{
    // The two files differ in line type, 2 against 3, so an attribute sent to the wrong view or
    // cached across the loads changes the recorded lines.
    std::string type2 = el(5, 2, be16(2)), type3 = el(5, 2, be16(3));
    std::string outer =
        metafile({type2 + polyline({0, 0, 1, 1}) + polyline({2, 2, 3, 3}) + text(4, 4, "outer")});
    std::string inner = metafile({type3 + polyline({9, 9, 8, 8}) + text(7, 7, "inner")});
    // The reference for both: the lines of each file's first drawing with no other load around it.
    std::vector<std::string> outer_alone = drawn_alone(outer), inner_alone = drawn_alone(inner);

    zvtest::Model inner_model(inner);
    inner_view = zvtest::recording_view(inner_model.meta);
    open(outer);
    inner_result = -1;
    zvtest::calls().on_call = load_inside;
    // This first run loads the outer model and draws it on the way, so both files are being read
    // when the slot calls back.
    EXPECT_EQ(zv_cgm_meta_parse(view, nullptr), 1);
    zvtest::calls().on_call = nullptr;
    EXPECT_EQ(inner_result, 1);
    // The log holds the inner lines in the middle of the outer ones; split by view, each part must
    // equal its reference, order included.
    EXPECT_EQ(lines_of(view), outer_alone);
    EXPECT_EQ(lines_of(inner_view), inner_alone);
    EXPECT_EQ(model->meta->loaded, 1);
    EXPECT_EQ(inner_model.meta->loaded, 1);
    // TearDown drops just the fixture's own view, so this one is dropped here, while inner_model
    // is still alive.
    zvtest::drop_view(inner_view);
}

} // namespace
