/*
 * Finds where two lines cross, given by points, angles or direction vectors. Lines are endless
 * both ways; only get_segment_intersect_pt limits the answer to the stretches between its points.
 * Each function returns 1 with out set, or 0 with out untouched when it finds no single crossing.
 */
#include "cgmlib/general/cgm_intersect.h"

#include <cmath>

#include "cgmlib/general/cgm_angle.h"
#include "cgmlib/general/cgm_point.h"

namespace cgm {

int get_intersect_pt(cl_point p1, cl_point p2, cl_point p3, cl_point p4, cl_point* out)
{
    bool v1 = cl_abs(p2.x - p1.x) < CL_TOL;
    bool v2 = cl_abs(p4.x - p3.x) < CL_TOL;
    if (v1 && v2)
        return 0;
    if (v1 || v2) {
        cl_point on = v1 ? p1 : p3;
        cl_point a = v1 ? p3 : p1, b = v1 ? p4 : p2;
        // A vertical line has no finite slope, so its x goes straight into the other line's
        // equation.
        double s = get_slope2(a, b);
        out->x = on.x;
        out->y = a.y + s * (on.x - a.x);
        return 1;
    }
    double s1 = get_slope2(p1, p2), s2 = get_slope2(p3, p4);
    if (cl_abs(s1 - s2) < CL_TOL)
        return 0;
    double b1 = p1.y - s1 * p1.x, b2 = p3.y - s2 * p3.x;
    out->x = (b2 - b1) / (s1 - s2);
    out->y = s2 * out->x + b2;
    return 1;
}

int get_intersect_pt_ang(cl_point p1, double a1, cl_point p2, double a2, cl_point* out)
{
    double t1 = std::tan(a1), t2 = std::tan(a2);
    if (cl_abs(t1 - t2) < CL_TOL)
        return 0;
    double b1 = p1.y - t1 * p1.x, b2 = p2.y - t2 * p2.x;
    out->x = (b2 - b1) / (t1 - t2);
    out->y = out->x * t2 + b2;
    return 1;
}

namespace {

constexpr double SEG_EPS = 1.999999999e-7;

bool nonzero(double v)
{
    return cl_abs(v) >= SEG_EPS;
}

bool same_signs(double a, double b)
{
    return (a < 0) == (b < 0);
}

} // namespace

int get_segment_intersect_pt(cl_point p1, cl_point p2, cl_point p3, cl_point p4, cl_point* out)
{
    double a1 = p2.y - p1.y, b1 = p1.x - p2.x, c1 = p2.x * p1.y - p1.x * p2.y;
    double r3 = a1 * p3.x + b1 * p3.y + c1, r4 = a1 * p4.x + b1 * p4.y + c1;
    // r3 and r4 tell on which side of line p1-p2 the ends p3 and p4 lie; a value near zero counts
    // as touching.
    if (nonzero(r3) && nonzero(r4) && same_signs(r3, r4))
        return 0;
    double a2 = p4.y - p3.y, b2 = p3.x - p4.x, c2 = p4.x * p3.y - p3.x * p4.y;
    double r1 = a2 * p1.x + b2 * p1.y + c2, r2 = a2 * p2.x + b2 * p2.y + c2;
    if (nonzero(r1) && nonzero(r2) && same_signs(r1, r2))
        return 0;
    double det = a1 * b2 - a2 * b1;
    // Parallel segments stop here, including those that overlap on one line.
    if (!nonzero(det))
        return 0;
    // Example: (0, 0)-(4, 4) with (0, 4)-(4, 0) gives det -32 and the point (2, 2).
    out->x = (b1 * c2 - b2 * c1) / det;
    out->y = (a2 * c1 - a1 * c2) / det;
    return 1;
}

int get_inter_pt2(cl_point p1, cl_vector d1, cl_point p2, cl_vector d2, cl_point* out)
{
    cl_point q1, q2;
    get_pt_on_vec(p1, cl_get_vector_angle(d1), 1, &q1);
    get_pt_on_vec(p2, cl_get_vector_angle(d2), 1, &q2);
    // The crossing may lie behind p1 or p2, since the directions only serve to define lines.
    return get_intersect_pt(p1, q1, p2, q2, out);
}

} // namespace cgm
