// Conic arcs from tangent points, on the quarter of the unit circle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "cgmlib/general/cgm_conic.h"
#include "cgmlib/general/cgm_point.h"

using namespace cgm;

namespace {

// The arc runs counter-clockwise from p1 to p2 through p3, its middle; d1 and d2 are the tangents
// at the two ends, pointing along that run.
const cl_point p1 = {1, 0}, p2 = {0, 1}, p3 = {std::sqrt(0.5), std::sqrt(0.5)};
const cl_vector d1 = {0, 1}, d2 = {-1, 0};

TEST(CgmConic, QuarterCircleIsElliptic)
{
    EXPECT_EQ(get_arc_type2(p1, p2, p3, d1, d2), 1);
    // The tangents meet at (1, 1) and the chord's middle is (0.5, 0.5), so rho is (0.7071 - 0.5) /
    // (1 - 0.5) = 0.4142.
    EXPECT_NEAR(get_arc_rho(p1, p2, p3, d1, d2), std::sqrt(2) - 1, 1e-6);
    // The two classifiers number their results differently: the same arc is 1 above and 2 here.
    EXPECT_EQ(get_arc_type(p1, p2, p3, d1, d2), 2);
    cl_point centre;
    ASSERT_EQ(get_ellip_arc_center_pt(p1, d1, p2, d2, &centre), 1);
    EXPECT_NEAR(centre.x, 0, 1e-6);
    EXPECT_NEAR(centre.y, 0, 1e-6);
    cl_point mid;
    cl_vector tangent;
    get_ellip_arc_midpt_and_tangent(p1, p2, p3, d1, d2, &mid, &tangent);
    EXPECT_NEAR(mid.x, std::sqrt(0.5), 1e-6);
    // The tangent is the chord p2 - p1 = (-1, 1), not scaled to unit length.
    EXPECT_EQ(tangent.x, -1);
}

TEST(CgmConic, TraceStaysOnTheCircle)
{
    int count = 0;
    cl_point* pts = cl_get_ellip_arc_pts2(&count, p1, p2, p3, d1, d2);
    ASSERT_NE(pts, nullptr);
    ASSERT_EQ(count, 31);
    EXPECT_TRUE(almost_equal(pts[0], p1));
    EXPECT_TRUE(almost_equal(pts[count - 1], p2));
    for (int i = 0; i < count; i++)
        EXPECT_NEAR(cl_get_distance_pt(pts[i], {0, 0}), 1, 1e-6) << i;
    // With 31 points, index 15 is the middle one and must fall on p3.
    EXPECT_NEAR(pts[15].x, std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(pts[15].y, std::sqrt(0.5), 1e-6);
    std::free(pts);
    // Parallel tangents have no intersection.
    EXPECT_EQ(cl_get_ellip_arc_pts2(&count, p1, {-1, 0}, p2, {0, 1}, {0, 1}), nullptr);
    EXPECT_EQ(count, 0);
}

} // namespace
