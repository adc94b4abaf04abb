// The run loop: headers, pad bytes, long-form partitions, skipping, dispatch, end conditions,
// info mode and reads bounded by the element.
#include <gtest/gtest.h>

#include "cgm_fixture.h"
#include "cgmlib/cgmi/cgmi_handlers.h"
#include "cgmlib/cgmi/cgmi_run.h"

using namespace cgm;
using namespace cgmtest;

namespace {

std::vector<std::vector<double>> polylines;

int polyline(cgm_point_value* p, int n)
{
    std::vector<double> v;
    for (int i = 0; i < n; i++) {
        v.push_back(vdc(&p[i].x));
        v.push_back(vdc(&p[i].y));
    }
    polylines.push_back(v);
    return 0;
}

int body_calls = 0;
int on_body()
{
    body_calls++;
    return 0;
}

cgm_driver_table loopTable()
{
    cgm_driver_table t = {};
    t.slot[3][0] = slot(polyline);
    t.slot[0][3] = slot(on_body);
    polylines.clear();
    body_calls = 0;
    return t;
}

std::string line(int x1, int y1, int x2, int y2)
{
    return be16(x1) + be16(y1) + be16(x2) + be16(y2);
}

TEST(CgmLoop, FirstElementMustBeginTheMetafile)
{
    Metafile m;
    m.picture().end_picture().end();
    EXPECT_EQ(run(m.bytes, loopTable()), -1);
    ASSERT_EQ(rec().error_calls.size(), 1u);
    EXPECT_EQ(rec().error_calls[0][0], -1);
    EXPECT_EQ(body_calls, 0);
    EXPECT_EQ(run("", loopTable()), -1);
    EXPECT_EQ(run(hex("00"), loopTable()), -1); // a header cut short
}

TEST(CgmLoop, PadBytesAndOddLengths)
{
    Metafile m;
    // BEGIN METAFILE with a name of 2 characters: length 3, one pad byte follows.
    m.begin("ab").picture().body().el(4, 1, line(1, 2, 3, 4)).end_picture().end();
    EXPECT_EQ(m.bytes.substr(0, 6), hex("0023 02 6162 00"));
    EXPECT_EQ(run(m.bytes, loopTable()), 0);
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_EQ(polylines[0], (std::vector<double> {1, 2, 3, 4}));
    EXPECT_STREQ(cgm_run->meta_state.metafile_name.text, "ab");
    cgm_free_meta_state();
}

TEST(CgmLoop, LongFormPartitions)
{
    Metafile m;
    m.begin().picture().body();
    // A polyline of 3 points in partitions of 4, 0 (passed over), 6 and 2 bytes.
    std::string pts = line(10, 20, 30, 40) + be16(50) + be16(60);
    m.parts(4, 1, {pts.substr(0, 4), "", pts.substr(4, 6), pts.substr(10, 2)});
    m.el(4, 1, line(7, 7, 8, 8)).end_picture().end();
    EXPECT_EQ(run(m.bytes, loopTable()), 0);
    ASSERT_EQ(polylines.size(), 2u);
    EXPECT_EQ(polylines[0], (std::vector<double> {10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(polylines[1], (std::vector<double> {7, 7, 8, 8}));
    EXPECT_TRUE(rec().messages.empty());
}

TEST(CgmLoop, LongPointListsOverPartitions)
{
    // 700 points (more than one block of the reader's), cut into partitions of these (even)
    // sizes: points that lie whole in a partition and points across its end; the last case
    // leaves half a point at the end of the element, which fails the polyline.
    const std::vector<std::vector<size_t>> cuts = {
        {2800}, {1002, 998, 800}, {2, 2798}, {1024, 0, 1030, 746}, {2798, 2}, {2802}};
    for (const auto& sizes : cuts) {
        std::string pts;
        std::vector<double> want;
        for (int i = 0; i < 700; i++) {
            pts += be16(i * 7 - 2000) + be16(30000 - i * 5);
            want.push_back(i * 7 - 2000);
            want.push_back(30000 - i * 5);
        }
        pts += be16(1234); // half a point: used only by a cut that reaches it
        std::vector<std::string> partitions;
        size_t at = 0;
        for (size_t n : sizes) {
            partitions.push_back(pts.substr(at, n));
            at += n;
        }
        Metafile m;
        m.begin().picture().body();
        m.parts(4, 1, partitions);
        m.el(4, 1, line(7, 7, 8, 8)).end_picture().end();
        EXPECT_EQ(run(m.bytes, loopTable()), 0);
        bool whole = at == 2800;
        ASSERT_EQ(polylines.size(), whole ? 2u : 1u) << sizes.size();
        if (whole) {
            EXPECT_EQ(polylines[0], want);
        }
        EXPECT_EQ(polylines.back(), (std::vector<double> {7, 7, 8, 8}));
        EXPECT_EQ(rec().messages.empty(), whole);
    }
}

TEST(CgmLoop, PartitionsThatLieAreSkippedWhole)
{
    Metafile m;
    m.begin().picture().body();
    // A CLIP INDICATOR whose enumeration is followed by two more partitions of junk that look
    // like element headers: all of them are skipped with the element.
    m.parts(3, 6, {be16(1), hex("00 22 00 40"), hex("00 44")});
    m.el(4, 1, line(1, 1, 2, 2)).end_picture().end();
    EXPECT_EQ(run(m.bytes, loopTable()), 0);
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_EQ(cgm_run->meta_state.clip_indicator, 1);
    ASSERT_EQ(rec().messages.size(), 1u);
    EXPECT_NE(rec().messages[0].find("6 bytes were skipped"), std::string::npos);
}

TEST(CgmLoop, InvalidClassOrIdIsReportedAndSkipped)
{
    Metafile m;
    m.begin().picture().body();
    m.el(9, 3, hex("01 02 03")); // class 9
    m.el(4, 40, hex("0102")); // id 40
    m.el(3, 9, hex("0102")); // class 3 has no id 9
    m.el(4, 1, line(1, 1, 2, 2)).end_picture().end();
    EXPECT_EQ(run(m.bytes, loopTable()), 0);
    ASSERT_EQ(polylines.size(), 1u);
    int invalid = 0;
    for (const auto& e : rec().error_calls)
        invalid += (e[0] == 2 && e[1] == 0 && e[2] == 6);
    EXPECT_EQ(invalid, 3);
    ASSERT_EQ(rec().messages.size(), 3u);
    EXPECT_EQ(rec().messages[0],
              "Class 9  ID 3   3 bytes were skipped due to incorrect CGM syntax.\n\n");
    EXPECT_NE(rec().messages[1].find("ID 40"), std::string::npos);
}

TEST(CgmLoop, EndConditions)
{
    // END METAFILE inside a picture is refused, and still ends the run.
    Metafile m;
    m.begin().picture().body().end().el(4, 1, line(1, 1, 2, 2));
    EXPECT_EQ(run(m.bytes, loopTable()), 0);
    EXPECT_TRUE(has_error(78, 0, 2));
    EXPECT_TRUE(has_error(80, 0, 2));
    EXPECT_TRUE(polylines.empty());

    // A file ending after END PICTURE.
    Metafile cut;
    cut.begin().picture().body().el(4, 1, line(1, 1, 2, 2)).end_picture();
    EXPECT_EQ(run(cut.bytes, loopTable()), 0);
    EXPECT_EQ(polylines.size(), 1u);

    // The data ends inside an element: the run ends there.
    Metafile inside;
    inside.begin().picture().body();
    std::string b = inside.bytes + be16((4 << 12) | (1 << 5) | 8) + be16(1);
    EXPECT_EQ(run(b, loopTable()), 0);
    EXPECT_TRUE(polylines.empty());
}

TEST(CgmLoop, AllNullTableReadsEverything)
{
    Metafile m;
    m.begin().picture().el(2, 6, line(0, 0, 100, 50)).body().el(4, 1, line(1, 1, 2, 2));
    m.end_picture().end();
    EXPECT_EQ(run(m.bytes, cgm_driver_table {}), 0);
    double e[4];
    get_vdc_extent(&e[0], &e[1], &e[2], &e[3]);
    EXPECT_EQ(e[2], 100);
    EXPECT_EQ(e[3], 50);
    EXPECT_EQ(cgm_run->state_register, METACLOSE);
    EXPECT_EQ(rec().elements.size(), 7u);
}

TEST(CgmLoop, InfoModeStopsAfterTheFirstPictureBody)
{
    Metafile m;
    m.begin().picture().el(2, 6, line(0, 0, 100, 50)).body().el(4, 1, line(1, 1, 2, 2));
    m.end_picture().picture().el(2, 6, line(0, 0, 7, 7)).body().end_picture().end();
    cgm_set_do_fill_extent(1);
    EXPECT_EQ(run(m.bytes, loopTable()), 0);
    cgm_set_do_fill_extent(0);
    EXPECT_EQ(body_calls, 1);
    EXPECT_TRUE(polylines.empty());
    double e[4];
    get_vdc_extent(&e[0], &e[1], &e[2], &e[3]);
    EXPECT_EQ(e[2], 100);
}

TEST(CgmLoop, SecondPictureStartsFromTheDefaults)
{
    Metafile m;
    m.begin().picture().body().el(5, 2, be16(3)).end_picture();
    m.picture().body().end_picture().end();
    EXPECT_EQ(run(m.bytes, loopTable()), 0);
    EXPECT_EQ(cgm_run->meta_state.line_type, 1);
}

// A handler never reads into the following element, whatever its element claims.
TEST(CgmLoop, ReadsStayInsideTheElement)
{
    Metafile m;
    m.begin().picture().body();
    // A polyline holding 1.5 points, then a good one.
    m.el(4, 1, be16(1) + be16(2) + be16(3)).el(4, 1, line(5, 5, 6, 6));
    // A TEXT whose string count claims 200 characters but holds 2.
    m.el(4, 4, be16(0) + be16(0) + be16(1) + hex("C8 6162"));
    m.el(4, 1, line(7, 7, 8, 8)).end_picture().end();
    EXPECT_EQ(run(m.bytes, loopTable()), 0);
    ASSERT_EQ(polylines.size(), 2u);
    EXPECT_EQ(polylines[0], (std::vector<double> {5, 5, 6, 6}));
    EXPECT_EQ(polylines[1], (std::vector<double> {7, 7, 8, 8}));
    EXPECT_TRUE(has_error(132, 4, 1));
    EXPECT_TRUE(has_error(134, 4, 4));
}

} // namespace
