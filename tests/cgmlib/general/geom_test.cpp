// Angles, sweeps, three-point circles, intersections, point-in tests and bounding boxes.
#include <gtest/gtest.h>

#include <cmath>

#include "cgmlib/general/cgm_angle.h"
#include "cgmlib/general/cgm_arc.h"
#include "cgmlib/general/cgm_brect.h"
#include "cgmlib/general/cgm_inside.h"
#include "cgmlib/general/cgm_intersect.h"
#include "cgmlib/general/cgm_point.h"

using namespace cgm;

namespace {

// Compares the geometry helpers with values worked out by hand, passing plain coordinates and
// reading results from return values or out pointers. The tests need no fixture and can run in any
// order. The status codes are not uniform: cl_get_center_arc, get_draw_arc_info and brect_arc_3pt
// return 0 on success and 1 on failure, while get_intersect_pt returns 1 when a point was found.
// Where an out value depends on success, the status is asserted first, so that a failure does not
// lead to reading stale numbers.
struct AngleCase {
    double x2, y2;
    double expected;
};

TEST(CgmAngle, DirectionOfLinesFromTheOrigin)
{
    // atan(0.0001 / 5) is 2e-5 away from the vertical, far more than the 1e-9 allowed below, so
    // the first two rows pass only if the small x difference is taken as zero. Results lie in 0 to
    // 2 pi: (1, -1) gives 7 pi / 4, not -pi / 4. Coinciding points give 0.
    const AngleCase cases[] = {
        {0.0001, 5, CL_PI_2}, // within the tolerance of vertical
        {0.0001, -5, CL_3PI_2}, //
        {-1, 0, CL_PI}, //
        {1, 1, CL_PI / 4}, //
        {1, -1, 7 * CL_PI / 4}, //
        {-1, -1, 5 * CL_PI / 4}, {0, 0, 0},
    };
    for (const AngleCase& c : cases) {
        EXPECT_NEAR(get_angle(0, 0, c.x2, c.y2), c.expected, 1e-9) << c.x2 << "," << c.y2;
        EXPECT_NEAR(get_angle2(0, 0, c.x2, c.y2), c.expected, 1e-9) << c.x2 << "," << c.y2;
    }
    EXPECT_NEAR(get_angle_deg(0, 0, 0, 3), 90.0, 1e-9);
    EXPECT_NEAR(get_angle_deg(0, 0, 0, -3), 270.0, 1e-9);
    EXPECT_DOUBLE_EQ(get_angle_int(2, 2, 2, 2), 0.0);
}

TEST(CgmAngle, SweepsAndDirections)
{
    // The sweep from 6 to 1 wraps past the full turn: 1 + 6.283 - 6 = 1.283.
    EXPECT_DOUBLE_EQ(get_angle_len(6, 1), 1 + CL_2PI - 6);
    // The signed form gives -1.283 for 1 to 6, the clockwise way, instead of 5.
    EXPECT_DOUBLE_EQ(get_angle_len2(1, 6), 6 - CL_2PI - 1);
    // 350 degrees to 10 degrees sweeps 20 counterclockwise.
    EXPECT_NEAR(get_angle_len(350 * CL_DEG, 10 * CL_DEG), 20 * CL_DEG, 1e-9);
    // Rising angles give 0 (counterclockwise), falling ones 1.
    EXPECT_EQ(clockwise_arc_rad(0, 1, 2), 0);
    EXPECT_EQ(clockwise_arc_rad(2, 1, 0), 1);
    EXPECT_EQ(clockwise_arc(0, 90, 180, 1), 0);
    EXPECT_EQ(clockwise_arc(180, 90, 0, 1), 1);
    // The answer flips at half a turn, 3.1416: 3 radians is shorter counterclockwise (1), 3.5 is
    // shorter clockwise (0).
    EXPECT_EQ(get_shortest_dir(0, 3), 1);
    EXPECT_EQ(get_shortest_dir(0, 3.5), 0);
    // The middle argument picks the arc. 2 lies between 1 and 3, so the length is 2; 4 does not,
    // so the arc goes from 3 through 4 round to 1, about 4.283.
    EXPECT_DOUBLE_EQ(cl_get_arc_len(1, 2, 3), 2);
    EXPECT_DOUBLE_EQ(cl_get_arc_len(1, 4, 3), 1 + CL_2PI - 3);
    // 510 is 540 - 30, so the result is not reduced below a full turn.
    EXPECT_DOUBLE_EQ(mirror_angle(30, 2, 0), 510);
    EXPECT_DOUBLE_EQ(mirror_angle(1, 1, 1), CL_2PI - 1);
    EXPECT_DOUBLE_EQ(normal_degrees(-30), 330);
    // A huge or broken angle must not loop for ever.
    EXPECT_EQ(normal_radians(INFINITY), 0);
}

TEST(CgmPoint, RoundingHalfTowardZero)
{
    // Exact halves drop toward zero, so 2.5 gives 2 where the standard round gives 3.
    const double in[] = {2.5, 2.6, -2.5, -2.6, 0.4, -0.5};
    const long out[] = {2, 3, -2, -3, 0, 0};
    for (size_t i = 0; i < sizeof in / sizeof in[0]; i++)
        EXPECT_EQ(cgm::round(in[i]), out[i]) << in[i];
    // 70000 does not fit 16 bits; it wraps to 70000 - 65536 = 4464 instead of being clamped.
    EXPECT_EQ(round_sh(70000.0), int16_t(70000));
}

TEST(CgmPoint, StripEqualPoints)
{
    // The second point equals the first within the tolerance and the last repeats the first, which
    // leaves two.
    cl_point pts[] = {{0, 0}, {0, 0.0001}, {1, 0}, {0, 0}};
    EXPECT_EQ(strip_equal_pts(pts, 4), 2);
    cl_point one[] = {{3, 3}};
    // A lone point gives 0, not 1, so a caller must be ready for an empty result.
    EXPECT_EQ(strip_equal_pts(one, 1), 0);
}

TEST(CgmPoint, SlopesAndColinearity)
{
    // The true slope is 4 / 0.0001 = 40000, but so small an x difference counts as vertical and
    // yields the fixed large value.
    EXPECT_DOUBLE_EQ(get_slope(1, 1, 1.0001, 5), 9999999999.9);
    EXPECT_DOUBLE_EQ(get_slope(0, 0, 2, 1), 0.5);
    EXPECT_TRUE(cl_is_colinear({0, 0}, {1, 1}, {2, 2}));
    EXPECT_FALSE(cl_is_colinear({0, 0}, {1, 1}, {2, 3}));
    // On a vertical line a comparison of plain slopes would divide by zero.
    EXPECT_TRUE(cl_is_colinear({0, 0}, {0, 1}, {0, 5}));
}

TEST(CgmArc, CentreOfThreePoints)
{
    cl_point c;
    double r;
    ASSERT_EQ(cl_get_center_arc({0, 0}, {0, 2}, {1, 1}, &c, &r), 0);
    EXPECT_NEAR(c.x, 0, 1e-12);
    EXPECT_NEAR(c.y, 1, 1e-12);
    EXPECT_NEAR(r, 1, 1e-12);
    EXPECT_EQ(cl_get_center_arc({0, 0}, {1, 1}, {2, 2}, &c, &r), 1);
}

TEST(CgmArc, ChordComputation)
{
    double step;
    int count;
    // A chord height of 0.05 at radius 100 allows a step of 2 acos(1 - 0.0005) = 0.06325, so a
    // circle needs 99.3 chords, rounded up to 100.
    ASSERT_EQ(get_draw_arc_info(&step, &count, 0.05, 100, CL_2PI), 0);
    EXPECT_EQ(count, 100);
    EXPECT_NEAR(step, CL_2PI / 100, 1e-12);
    ASSERT_EQ(get_draw_arc_info_nodev(&step, &count, 7, CL_2PI), 0);
    EXPECT_EQ(count, 23);
    // The same count as for radius 7: without a given height, the allowed deviation grows with the
    // radius.
    ASSERT_EQ(get_draw_arc_info_nodev(&step, &count, 12345, CL_2PI), 0);
    EXPECT_EQ(count, 23);
    // A chord height above the diameter has no angle; the flag is cleared again.
    EXPECT_EQ(get_draw_arc_info(&step, &count, 5, 2, CL_2PI), 1);
    // 1 - 5 / 2 is -1.5, for which acos has no value.
    EXPECT_EQ(geom_error, 0);
    // A radius of zero, too.
    EXPECT_EQ(get_draw_arc_info(&step, &count, 0.05, 0, CL_2PI), 1);
    // A chord height tiny against the radius is capped instead of running away.
    ASSERT_EQ(get_draw_arc_info(&step, &count, 1e-12, 1e6, CL_2PI), 0);
    // 1 - 1e-18 rounds to 1 in a double, which would make the step 0 and the count unbounded.
    EXPECT_EQ(count, CL_MAX_CHORDS);
    // The step must match the capped count, or the chords would not cover the whole sweep.
    EXPECT_NEAR(step * count, CL_2PI, 1e-9);
}

TEST(CgmIntersect, LinesAndSegments)
{
    cl_point out;
    ASSERT_EQ(get_intersect_pt({0, 0}, {2, 2}, {0, 2}, {2, 0}, &out), 1);
    EXPECT_NEAR(out.x, 1, 1e-12);
    EXPECT_NEAR(out.y, 1, 1e-12);
    // The crossing at (3, 4) lies beyond the second pair's end (1, 2), so the points define
    // unbounded lines.
    ASSERT_EQ(get_intersect_pt({3, 0}, {3, 5}, {0, 1}, {1, 2}, &out), 1);
    EXPECT_NEAR(out.y, 4, 1e-12);
    EXPECT_EQ(get_intersect_pt({0, 0}, {0, 1}, {1, 0}, {1, 1}, &out), 0);
    EXPECT_EQ(get_intersect_pt({0, 0}, {1, 1}, {0, 1}, {1, 2}, &out), 0);
    ASSERT_EQ(get_segment_intersect_pt({0, 0}, {2, 2}, {0, 2}, {2, 0}, &out), 1);
    EXPECT_NEAR(out.x, 1, 1e-12);
    // The line y = x reaches x = 3 only past the segment's end at (1, 1).
    EXPECT_EQ(get_segment_intersect_pt({0, 0}, {1, 1}, {3, 0}, {3, 5}, &out), 0);
    // The lines are y = 0 and y = x - 2.
    ASSERT_EQ(get_intersect_pt_ang({0, 0}, 0, {1, -1}, CL_PI / 4, &out), 1);
    EXPECT_NEAR(out.x, 2, 1e-9);
    EXPECT_NEAR(out.y, 0, 1e-9);
}

TEST(CgmInside, PolygonWindingTest)
{
    const cl_point square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    // A U shape with its notch between x = 2 and x = 4 above y = 2, so (3, 4) is outside although
    // it is within the bounds. The first point is not repeated at the end.
    const cl_point concave[] = {{0, 0}, {6, 0}, {6, 6}, {4, 6}, {4, 2}, {2, 2}, {2, 6}, {0, 6}};
    struct {
        const cl_point* poly;
        int n;
        cl_point p;
        int inside;
    } cases[] = {
        {square, 4, {2, 2}, 1},  {square, 4, {5, 2}, 0},  {square, 4, {-1, -1}, 0},
        {concave, 8, {1, 5}, 1}, {concave, 8, {3, 4}, 0}, {concave, 8, {5, 5}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cl_pt_in_polygon(c.p, c.poly, c.n), c.inside) << c.p.x << "," << c.p.y;
}

TEST(CgmInside, RectanglesAndEllipse)
{
    cl_rect r = {0, 0, 10, 5};
    // Edges and corners count as inside.
    EXPECT_TRUE(pt_in_rect({10, 5}, &r));
    cl_rect swapped = {10, 5, 0, 0};
    // pt_in_rect relies on ordered corners; pt_in_rect2 accepts them either way round.
    EXPECT_FALSE(pt_in_rect({1, 1}, &swapped));
    EXPECT_TRUE(pt_in_rect2({1, 1}, &swapped));
    cl_rect a = {0, 0, 4, 4}, b = {3, 3, 8, 8}, c = {5, 5, 6, 6}, inner = {1, 1, 2, 2};
    EXPECT_TRUE(intersect_rect(&a, &b));
    EXPECT_FALSE(intersect_rect(&a, &c));
    EXPECT_TRUE(intersect_rect(&a, &inner));
    EXPECT_TRUE(pt_in_ellipse({1, 0}, {0, 0}, {3, 0}, {0, 2}));
    EXPECT_FALSE(pt_in_ellipse({0, 2.5}, {0, 0}, {3, 0}, {0, 2}));
    // (2, 2) is past the second point, so the test is against the whole line, not the segment.
    EXPECT_TRUE(pt_on_line({2, 2.00001}, {0, 0}, {1, 1}, 0.001));
    offset_rect(&r, 1, -1);
    EXPECT_EQ(r.x1, 1);
    EXPECT_EQ(r.y2, 4);
}

TEST(CgmBrect, Primitives)
{
    cl_rect out = {};
    cl_point one = {3, -2};
    EXPECT_EQ(brect_polygon(&one, 1, &out), 0);
    EXPECT_EQ(out.x1, 3);
    EXPECT_EQ(out.x2, 3);
    EXPECT_EQ(brect_polygon(nullptr, 3, &out), -1);
    ASSERT_EQ(brect_arc_3pt({1, 0}, {0, 1}, {-1, 0}, &out), 0);
    EXPECT_NEAR(out.x1, -1, 1e-12);
    EXPECT_NEAR(out.y2, 1, 1e-12);
    cl_rect untouched = {7, 7, 7, 7};
    // Colinear points have no circle, and the output rectangle must stay as it was.
    EXPECT_EQ(brect_arc_3pt({0, 0}, {1, 1}, {2, 2}, &untouched), 1);
    EXPECT_EQ(untouched.x1, 7);
    // An ellipse with conjugate diameters (5,0) and (0,2) about (1,1).
    brect_ellipse({1, 1}, {6, 1}, {1, 3}, &out);
    // The half extents are sqrt(5*5 + 0*0) = 5 and sqrt(0*0 + 2*2) = 2, taken either way from the
    // centre (1, 1).
    EXPECT_NEAR(out.x1, -4, 0.01);
    EXPECT_NEAR(out.x2, 6, 0.01);
    EXPECT_NEAR(out.y1, -1, 0.01);
    EXPECT_NEAR(out.y2, 3, 0.01);
}

} // namespace
