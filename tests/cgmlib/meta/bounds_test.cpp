// Bounding rectangles and hit tests of the model's objects.
#include <gtest/gtest.h>

#include "cgmlib/meta/meta_bounds.h"
#include "cgmlib/meta/meta_obj.h"
#include "meta_fixture.h"

using namespace cgm;
using namespace metatest;

namespace {

// Encodes graphic elements as a binary metafile, loads it and checks the bounding rectangle and
// the hit test of the resulting objects. In the table test each case has its own file, and the
// object under test is the last one in picture 1. The rectangles are expected to be valid straight
// after loading, with no separate call to compute them. Only the polygon set test builds its
// object directly and calls set_bounding_rect itself.
struct HitCase {
    const char* name;
    // Encoded bytes, which may begin with an attribute element that the drawn one depends on.
    std::string element;
    cl_rect box;
    // Points to test, each with the expected result of pt_in_obj.
    std::vector<std::pair<cl_point, int>> hits;
};

std::string el(int cls, int id, const std::string& params)
{
    // A temporary Metafile does the encoding; only its bytes are kept, so the pieces can be joined
    // as strings.
    return Metafile().el(cls, id, params).bytes;
}

TEST(MetaBounds, RectanglesAndHitsPerType)
{
    // Passed to each case's file, so that the marker size of 3 is read as 3 units and gives the
    // box from -3 to 3.
    std::string absolute_markers = Metafile().el(2, 4, be16(0)).bytes;
    // Open lines are hit within 50 units: (100, 40) is near enough to the lower line, (100, 60) is
    // not. Several misses lie inside the rectangle to show that it is not the whole test: (90, 90)
    // is 127 from the circle's centre, and (90, 40) gives 0.81 + 0.64 = 1.45 in the ellipse
    // equation, above 1.
    HitCase cases[] = {
        {"one-point polyline", polyline({5, 5}), {5, 5, 5, 5}, {{{5, 5}, 0}}},
        {"polyline corner",
         polyline({0, 0, 200, 0, 200, 200}),
         {0, 0, 200, 200},
         {{{100, 40}, 1}, {{100, 60}, 0}, {{190, 100}, 1}}},
        // Within 50 units of the line but outside its rectangle, which has no height.
        {"flat polyline",
         polyline({0, 0, 200, 0}),
         {0, 0, 200, 0},
         {{{100, 10}, 0}, {{100, 0}, 1}}},
        // Segments 1-2 and 3-4 only; the fifth point forms none.
        {"disjoint polyline",
         el(4, 2, points({0, 0, 100, 0, 0, 100, 100, 100, 100, 300})),
         {0, 0, 100, 300},
         {{{100, 200}, 0}, {{50, 100}, 1}}},
        {"polymarker", el(5, 7, be16(3)) + el(4, 3, pt(0, 0)), {-3, -3, 3, 3}, {{{2, 2}, 1}}},
        {"cell array",
         el(4, 9,
            pt(0, 0) + pt(10, 10) + pt(10, 0) + be16(1) + be16(1) + be16(0) + be16(1) +
                std::string(1, '\1')),
         {0, 0, 10, 10},
         {{{5, 5}, 1}, {{11, 5}, 0}}},
        {"rectangle",
         el(4, 11, pt(10, 20) + pt(0, 0)),
         {0, 0, 10, 20},
         {{{5, 5}, 1}, {{10, 20}, 1}, {{11, 5}, 0}}},
        {"circle",
         el(4, 12, pt(0, 0) + be16(100)),
         {-100, -100, 100, 100},
         {{{60, 60}, 1}, {{90, 90}, 0}}},
        // Upper half circle: a point under its chord is still inside the full circle.
        {"arc 3 point",
         el(4, 13, pt(100, 0) + pt(0, 100) + pt(-100, 0)),
         {-100, -100, 100, 100},
         {{{0, -50}, 1}, {{95, 95}, 0}}},
        {"polygon",
         el(4, 7, points({0, 0, 100, 0, 0, 100})),
         {0, 0, 100, 100},
         {{{10, 10}, 1}, {{80, 80}, 0}}},
        {"ellipse",
         el(4, 17, pt(0, 0) + pt(100, 0) + pt(0, 50)),
         {-100, -50, 100, 50},
         {{{90, 0}, 1}, {{90, 40}, 0}}},
    };
    for (const HitCase& c : cases) {
        Loaded l(metafile({c.element}, "", absolute_markers));
        ASSERT_EQ(l.ok, 1) << c.name;
        // Taking the last object skips anything that the leading attribute elements may have
        // added.
        cl_item* last = l.pict(1)->objects->last;
        ASSERT_NE(last, nullptr) << c.name;
        auto* obj = static_cast<cgm_obj*>(last->data);
        EXPECT_EQ(obj->brect_valid, 1) << c.name;
        EXPECT_NEAR(obj->brect.x1, c.box.x1, 0.5) << c.name;
        EXPECT_NEAR(obj->brect.y1, c.box.y1, 0.5) << c.name;
        EXPECT_NEAR(obj->brect.x2, c.box.x2, 0.5) << c.name;
        EXPECT_NEAR(obj->brect.y2, c.box.y2, 0.5) << c.name;
        for (const auto& h : c.hits)
            EXPECT_EQ(pt_in_obj(&h.first, obj), h.second)
                << c.name << " at " << h.first.x << "," << h.first.y;
    }
}

TEST(MetaBounds, ControlObjectsAndTablesAreReplayedButNeverHit)
{
    std::string clip = el(3, 5, pt(0, 0) + pt(10, 10)) + el(3, 6, be16(1));
    Loaded l(metafile({clip + colour_table(1, {1, 2, 3})}));
    ASSERT_EQ(l.ok, 1);
    // Far from all the content, so a result of 1 shows that these objects are kept for replay
    // whatever the region.
    cl_rect nowhere = {1000, 1000, 2000, 2000};
    // Lies inside the clip rectangle, which still must not count as a hit.
    cl_point p = {5, 5};
    int n = 0;
    for (cl_item* it = l.pict(1)->objects->first; it; it = it->next, n++) {
        auto* obj = static_cast<cgm_obj*>(it->data);
        EXPECT_EQ(obj_in_brect(obj, &nowhere), 1) << obj->obj_type;
        EXPECT_EQ(pt_in_obj(&p, obj), 0) << obj->obj_type;
    }
    // Clip rectangle, clip indicator and colour table. Without the count, an empty list would pass
    // the loop unnoticed.
    EXPECT_EQ(n, 3);
}

TEST(MetaBounds, EmptyPolygonSetHasAnEmptyRectangle)
{
    cgm_pict* pict = make_cgm_pict(1, "p");
    cgm_polygon_set_rec* set = make_cgm_polygon_set(nullptr, 0);
    ASSERT_NE(set, nullptr);
    // Stale values, so that the zeros below prove the rectangle was written and not just marked
    // valid.
    set->brect = {7, 7, 7, 7};
    set_bounding_rect(pict, set);
    EXPECT_EQ(set->brect_valid, 1);
    EXPECT_EQ(set->brect.x1, 0);
    EXPECT_EQ(set->brect.y2, 0);
    // The set was never put into the picture's object list, so it has to be freed on its own.
    free_cgm_obj(set);
    free_cgm_pict(pict);
}

TEST(MetaBounds, TextRectanglesFollowPositionAndHeight)
{
    // Sets the character height to 100, on which the size limits below depend.
    std::string height = el(5, 15, be16(100));
    Loaded l(metafile({height + text(1000, 2000, "Hello")}));
    ASSERT_EQ(l.ok, 1);
    auto* t = static_cast<cgm_obj*>(l.pict(1)->objects->last->data);
    ASSERT_EQ(t->obj_type, CGM_TEXT);
    // The text starts at its position and runs to the right, so the left edge is the given x.
    EXPECT_NEAR(t->brect.x1, 1000, 1);
    EXPECT_GT(t->brect.x2, 1000 + 300); // five characters of about the height each
    // The lower edge may differ a little from the base line, hence the wider tolerance.
    EXPECT_NEAR(t->brect.y1, 2000, 30);
    EXPECT_GT(t->brect.y2, 2000 + 60);
    // 100 units into the text and half a character height above the base line.
    cl_point inside = {1100, 2050};
    EXPECT_EQ(pt_in_obj(&inside, t), 1);
}

} // namespace
