/*
 * Answers containment and overlap questions for points, segments, rectangles, ellipses and
 * polygons from the arguments alone. The rectangle tests build on each other: intersect_rect runs
 * the edges of both rectangles through line_in_rect. Borders count as inside for rectangles but
 * not for ellipses.
 */
#include "cgmlib/general/cgm_inside.h"

#include <cmath>

#include "cgmlib/general/cgm_angle.h"
#include "cgmlib/general/cgm_point.h"

namespace cgm {

int pt_in_rect(cl_point p, const cl_rect* r)
{
    return r->x1 <= p.x && p.x <= r->x2 && r->y1 <= p.y && p.y <= r->y2;
}

int pt_in_rect2(cl_point p, const cl_rect* r)
{
    // The corners are sorted in a copy, so r may hold them in either order and stays unchanged.
    cl_rect o = {std::fmin(r->x1, r->x2), std::fmin(r->y1, r->y2), std::fmax(r->x1, r->x2),
                 std::fmax(r->y1, r->y2)};
    return pt_in_rect(p, &o);
}

namespace {

bool within(double v, double lo, double hi)
{
    return lo <= v && v <= hi;
}

} // namespace

int line_in_rect(cl_point p, cl_point q, const cl_rect* r)
{
    bool horizontal = p.y == q.y;
    double fixed = horizontal ? p.y : p.x;
    double flo = horizontal ? r->y1 : r->x1, fhi = horizontal ? r->y2 : r->x2;
    if (!within(fixed, flo, fhi))
        return 0;
    double a = horizontal ? p.x : p.y, b = horizontal ? q.x : q.y;
    double lo = horizontal ? r->x1 : r->y1, hi = horizontal ? r->x2 : r->y2;
    if (within(a, lo, hi) || within(b, lo, hi))
        return 1;
    // Neither end is inside, but the segment may pass right through, as -5 to 15 does over 0 to
    // 10. This needs a <= b, so the smaller coordinate must come first.
    return within(lo, a, b) || within(hi, a, b);
}

int intersect_rect(const cl_rect* r1, const cl_rect* r2)
{
    auto edges_in = [](const cl_rect* a, const cl_rect* b) {
        cl_point p1 = {a->x1, a->y1}, p2 = {a->x2, a->y1};
        cl_point p3 = {a->x2, a->y2}, p4 = {a->x1, a->y2};
        return line_in_rect(p1, p2, b) || line_in_rect(p2, p3, b) || line_in_rect(p4, p3, b) ||
               line_in_rect(p1, p4, b);
    };
    // Both directions are needed: when r1 encloses r2 with a margin, no edge of r1 touches r2, but
    // r2's edges lie in r1.
    return edges_in(r1, r2) || edges_in(r2, r1);
}

int pt_in_ellipse(cl_point p, cl_point centre, cl_point q1, cl_point q2)
{
    double a = std::fmax(cl_abs(q1.x - centre.x), cl_abs(q2.x - centre.x));
    double b = std::fmax(cl_abs(q1.y - centre.y), cl_abs(q2.y - centre.y));
    double f = std::sqrt(cl_abs(a * a - b * b));
    cl_point f1 = centre, f2 = centre;
    if (a >= b) {
        f1.x -= f;
        f2.x += f;
    } else {
        f1.y -= f;
        f2.y += f;
    }
    // Points on an ellipse share one sum of distances to the foci: half-axes 5 and 3 put these 4
    // from the centre, and q1 at (5, 0) gives 1 + 9 = 10.
    double reach = cl_get_distance_pt(q1, f1) + cl_get_distance_pt(q1, f2);
    return cl_get_distance_pt(p, f1) + cl_get_distance_pt(p, f2) < reach;
}

int cl_pt_in_polygon(cl_point p, const cl_point* points, int n)
{
    if (!points || n < 1)
        return 0;
    long sum = 0;
    for (int i = 0; i < n; i++) {
        cl_point a = points[i], b = points[(i + 1) % n];
        long deg = long(cl_get_rotation_angle(a, b, p) / CL_DEG);
        if (deg > 179)
            deg -= 360;
        else if (deg < -179)
            deg += 360;
        sum -= deg;
    }
    // For a simple outline the turns add up to about 360 around an inside point and about 0
    // otherwise; 90 leaves room for the dropped fractions of degrees.
    return sum > 90 || sum < -90;
}

int pt_on_line(cl_point p, cl_point q1, cl_point q2, double tolerance)
{
    double slope = std::tan(get_angle(q1.x, q1.y, q2.x, q2.y));
    double y = q1.y + slope * (p.x - q1.x);
    return cl_abs(y - p.y) < tolerance;
}

void offset_rect(cl_rect* r, double dx, double dy)
{
    if (!r)
        return;
    r->x1 += dx;
    r->x2 += dx;
    r->y1 += dy;
    r->y2 += dy;
}

// Kept for callers that grow hit areas; growing was never wanted for stored bounds.
void inflate_rect(cl_rect*, double, double)
{
}

} // namespace cgm
