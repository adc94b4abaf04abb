// Curves to polygons: chord counts, closeness to the true curve, closing points and
// thick outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "cgmlib/general/cgm_angle.h"
#include "cgmlib/general/cgm_point.h"
#include "cgmlib/general/cgm_shape.h"

using namespace cgm;

namespace {

// Turns circles, arcs, ellipses and thick lines into polygons and checks the vertices against the
// equation of the true curve or against corners worked out by hand. The conversion functions
// return an array and write its length through a pointer; Points takes both and releases the array
// with free when it goes out of scope. A null array means that the input has no polygon, as for
// colinear points or a radius near zero. The tests therefore assert the pointer or the count
// before they index the vertices of an expected polygon.
struct Points {
    cl_point* p = nullptr;
    int n = 0;
    ~Points() { std::free(p); }
};

// Every vertex lies on the circle and every chord's middle is within h of it.
void expect_on_circle(const Points& pts, int count, cl_point c, double r, double h)
{
    for (int i = 0; i < count; i++) {
        EXPECT_NEAR(cl_get_distance_pt(pts.p[i], c), r, 1e-9) << i;
        // The last vertex starts no chord; without this check the next index would run past the
        // array.
        if (i + 1 < count) {
            // A chord is farthest from its arc at the middle. With 100 chords at radius 100 the
            // gap is 100 * (1 - cos(pi / 100)) = 0.0493, just under the 0.05 allowed.
            cl_point mid = {(pts.p[i].x + pts.p[i + 1].x) / 2, (pts.p[i].y + pts.p[i + 1].y) / 2};
            EXPECT_LE(r - cl_get_distance_pt(mid, c), h + 1e-9) << i;
        }
    }
}

TEST(CgmShape, CircleWithinTheChordHeight)
{
    Points pts;
    pts.p = conv_circ2pgon({10, 20}, 100, &pts.n);
    ASSERT_NE(pts.p, nullptr);
    // 100 chords need 101 points, since the start is repeated to close the outline.
    EXPECT_EQ(pts.n, 101);
    EXPECT_TRUE(almost_equal(pts.p[0], pts.p[100]));
    EXPECT_NEAR(pts.p[0].x, 110, 1e-9);
    expect_on_circle(pts, pts.n, {10, 20}, 100, 0.05);
}

TEST(CgmShape, ArcsSweepCounterclockwise)
{
    Points pts;
    // The arc crosses angle 0, so the end angle is smaller than the start. On the short way x
    // never drops below 50 * cos(10 degrees) = 49.24, which is what the bound of 49 below relies
    // on.
    pts.p = conv_arc2pgon({0, 0}, 350 * CL_DEG, 10 * CL_DEG, 50, &pts.n);
    ASSERT_NE(pts.p, nullptr);
    EXPECT_NEAR(get_angle(0, 0, pts.p[0].x, pts.p[0].y), 350 * CL_DEG, 1e-9);
    EXPECT_NEAR(get_angle(0, 0, pts.p[pts.n - 1].x, pts.p[pts.n - 1].y), 10 * CL_DEG, 1e-9);
    // 20 degrees of sweep: no point goes round the long way.
    for (int i = 0; i < pts.n; i++)
        EXPECT_GT(pts.p[i].x, 49);
    expect_on_circle(pts, pts.n, {0, 0}, 50, 0.05);
}

TEST(CgmShape, ThreePointArcRunsThroughTheMiddle)
{
    cl_point c;
    double s, e, r;
    // Success is 1 here, the opposite of cl_get_center_arc.
    ASSERT_EQ(conv_arc3pt2arcctr({1, 0}, {0, 1}, {-1, 0}, &c, &s, &e, &r), 1);
    EXPECT_NEAR(s, 0, 1e-12);
    EXPECT_NEAR(e, CL_PI, 1e-12);
    // The same half circle given backwards must return the same angles: start and end are swapped
    // so that the arc always runs counterclockwise.
    ASSERT_EQ(conv_arc3pt2arcctr({-1, 0}, {0, 1}, {1, 0}, &c, &s, &e, &r), 1);
    EXPECT_NEAR(s, 0, 1e-12);
    EXPECT_NEAR(e, CL_PI, 1e-12);
    Points none;
    none.p = conv_arc3pt2pgon({0, 0}, {1, 1}, {2, 2}, &none.n);
    EXPECT_EQ(none.p, nullptr);
}

TEST(CgmShape, ClosedCircularArcs)
{
    Points chord, pie;
    // The argument after the angles selects the closure: 1 joins the ends by a chord, 0 goes
    // through the centre.
    chord.p = conv_arccl2pgon({0, 0}, 10, 0, CL_PI_2, 1, 0.05, &chord.n);
    pie.p = conv_arccl2pgon({0, 0}, 10, 0, CL_PI_2, 0, 0.05, &pie.n);
    ASSERT_NE(chord.p, nullptr);
    ASSERT_NE(pie.p, nullptr);
    // The extra point is the centre, placed just before the repeated start.
    EXPECT_EQ(pie.n, chord.n + 1);
    EXPECT_TRUE(equal_pts_2d(chord.p[chord.n - 1], chord.p[0]));
    EXPECT_TRUE(equal_pts_2d(pie.p[pie.n - 2], cl_point {0, 0}));
    EXPECT_TRUE(equal_pts_2d(pie.p[pie.n - 1], pie.p[0]));
    Points zero;
    // A radius this small counts as zero and gives no polygon.
    zero.p = conv_arccl2pgon({0, 0}, 0.0001, 0, 1, 1, 0.05, &zero.n);
    EXPECT_EQ(zero.p, nullptr);
}

TEST(CgmShape, EllipseTracesItsConjugateDiameters)
{
    // Skewed ellipse: centre (2,1), conjugate diameter ends (7,1) and (4,4).
    cl_point c = {2, 1}, cd1 = {7, 1}, cd2 = {4, 4};
    Points pts;
    pts.p = conv_ell2pgon(c, cd1, cd2, &pts.n);
    ASSERT_NE(pts.p, nullptr);
    EXPECT_NEAR(pts.p[0].x, cd1.x, 1e-9);
    EXPECT_NEAR(pts.p[0].y, cd1.y, 1e-9);
    // Each point is c + cos t (cd1 - c) + sin t (cd2 - c) for some t.
    for (int i = 0; i < pts.n; i++) {
        // Here cd1 - c is (5, 0) and cd2 - c is (2, 3), so u = 5 cos t + 2 sin t and v = 3 sin t.
        // Solving for both and checking that their squares add up to 1 proves the point is on the
        // ellipse. For cd2 itself, u = 2 and v = 3 give s = 1 and co = 0.
        double u = pts.p[i].x - c.x, v = pts.p[i].y - c.y;
        double s = v / 3, co = (u - 2 * s) / 5;
        EXPECT_NEAR(co * co + s * s, 1, 1e-9) << i;
    }
}

TEST(CgmShape, EllipticalArcClosure)
{
    cl_point c = {0, 0}, cd1 = {4, 0}, cd2 = {0, 2};
    // Directions from the centre, not points: they select the quarter from (4, 0) to (0, 2).
    cl_vector sv = {1, 0}, ev = {0, 1};
    Points open, chord, pie;
    open.p = conv_ellarc2pgon(c, cd1, cd2, &sv, &ev, 0.05, &open.n);
    chord.p = conv_ellarccl2pgon(c, cd1, cd2, &sv, &ev, 1, 0.05, &chord.n);
    pie.p = conv_ellarccl2pgon(c, cd1, cd2, &sv, &ev, 0, 0.05, &pie.n);
    ASSERT_TRUE(open.p && chord.p && pie.p);
    EXPECT_NEAR(open.p[0].x, 4, 1e-9);
    EXPECT_NEAR(open.p[open.n - 1].x, 0, 1e-9);
    EXPECT_NEAR(open.p[open.n - 1].y, 2, 1e-9);
    // The chord closure adds the repeated start; the pie closure adds the centre as well.
    EXPECT_EQ(chord.n, open.n + 1);
    EXPECT_TRUE(equal_pts_2d(chord.p[chord.n - 1], chord.p[0]));
    EXPECT_EQ(pie.n, open.n + 2);
    EXPECT_TRUE(equal_pts_2d(pie.p[pie.n - 2], c));
    EXPECT_TRUE(equal_pts_2d(pie.p[pie.n - 1], pie.p[0]));
}

TEST(CgmShape, ThickOutlines)
{
    Points rect;
    rect.p = conv_thickrect2pgon({0, 0}, {4, 2}, 2, &rect.n);
    ASSERT_EQ(rect.n, 10);
    // Half the width of 2 goes to each side of the outline. The first five points are the closed
    // outer ring; the other five are the inner ring, whose height shrinks to 2 - 2 = 0 and leaves
    // a flat line at y = 1.
    const cl_point want[10] = {{-1, -1}, {5, -1}, {5, 3}, {-1, 3}, {-1, -1},
                               {1, 1},   {3, 1},  {3, 1}, {1, 1},  {1, 1}};
    for (int i = 0; i < 10; i++)
        EXPECT_TRUE(almost_equal(rect.p[i], want[i])) << i;

    Points ring;
    ring.p = conv_thickcirc2pgon({0, 0}, 10, 2, &ring.n);
    ASSERT_NE(ring.p, nullptr);
    EXPECT_NEAR(cl_get_distance_pt(ring.p[0], {0, 0}), 11, 1e-9);
    // The second last point is still on the inner circle, 10 - 1 = 9; the last one returns to the
    // outer start.
    EXPECT_NEAR(cl_get_distance_pt(ring.p[ring.n - 2], {0, 0}), 9, 1e-9);
    EXPECT_TRUE(equal_pts_2d(ring.p[ring.n - 1], ring.p[0]));
    Points gone;
    // Half the width equals the radius, so no inner circle is left.
    gone.p = conv_thickcirc2pgon({0, 0}, 1, 2, &gone.n);
    EXPECT_EQ(gone.p, nullptr);

    // The repeated (10, 0) has no direction to offset from and must be dropped. The three
    // remaining vertices give 2 * 3 points and a closing one.
    const cl_point line[] = {{0, 0}, {10, 0}, {10, 0}, {10, 10}};
    Points thick;
    thick.p = conv_thickpoly2pgon(line, 4, 2, &thick.n, 0);
    ASSERT_NE(thick.p, nullptr);
    ASSERT_EQ(thick.n, 7); // 3 distinct vertices
    // The outline runs along the right side of the path up to index 2 and comes back on the left
    // side.
    EXPECT_TRUE(almost_equal(thick.p[0], {0, -1}));
    EXPECT_TRUE(almost_equal(thick.p[1], {11, -1})); // mitred corner
    EXPECT_TRUE(almost_equal(thick.p[2], {11, 10}));
    EXPECT_TRUE(almost_equal(thick.p[3], {9, 10}));
    EXPECT_TRUE(almost_equal(thick.p[4], {9, 1}));
    EXPECT_TRUE(almost_equal(thick.p[5], {0, 1}));
    EXPECT_TRUE(equal_pts_2d(thick.p[6], thick.p[0]));

    const cl_point square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
    Points closed;
    closed.p = conv_thickpoly2pgon(square, 5, 2, &closed.n, 1);
    ASSERT_NE(closed.p, nullptr);
    // The fifth input point only closes the square, so four vertices count: four on each side of
    // the line and three more points that close the outline.
    EXPECT_EQ(closed.n, 2 * 4 + 3);
}

} // namespace
