/*
 * Plane and space geometry on small value types: distances, directions, slopes, comparison and
 * rounding. Comparisons come in two kinds, exact and within CL_TOL on each coordinate, and the
 * outline code depends on the tolerant one to drop repeated points. Nothing is allocated or
 * remembered between calls; results go to the return value, an out pointer or the array passed in.
 */
#include "cgmlib/general/cgm_point.h"

#include <cmath>
#include <cstdio>

#include "cgmlib/general/cgm_angle.h"

namespace cgm {

double cl_get_distance(double x1, double y1, double x2, double y2)
{
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

double cl_get_distance_pt(cl_point p, cl_point q)
{
    return cl_get_distance(p.x, p.y, q.x, q.y);
}

int equal_pts_2d(cl_point p, cl_point q)
{
    return p.x == q.x && p.y == q.y;
}

// Each axis is tested on its own and the limit is exclusive, so a difference of exactly CL_TOL
// counts as unequal.
int almost_equal(cl_point p, cl_point q)
{
    return cl_abs(p.x - q.x) < CL_TOL && cl_abs(p.y - q.y) < CL_TOL;
}

// Compacts the array in place and returns how many points remain at its front. A, A, B, A becomes
// A, B, A, and then the closing A is dropped from the count, giving 2. A single point, or points
// that all coincide, give 0.
int strip_equal_pts(cl_point* points, int n)
{
    if (!points || n < 1)
        return 0;
    cl_point first = points[0], last = points[n - 1];
    int kept = 1;
    for (int i = 1; i < n; i++) {
        // Compared with the last point kept, not the previous input point, so a run of tiny steps
        // cannot creep away unnoticed.
        if (!almost_equal(points[i], points[kept - 1]))
            points[kept++] = points[i];
    }
    if (almost_equal(last, first))
        kept--;
    return kept;
}

void cl_get_point_on_arc(cl_point centre, double r, double angle, cl_point* out)
{
    out->x = centre.x + r * std::cos(angle);
    out->y = centre.y + r * std::sin(angle);
}

void cl_get_mid_point(cl_point centre, cl_point p, cl_point q, cl_point* out)
{
    double a = get_angle(centre.x, centre.y, p.x, p.y);
    double b = get_angle(centre.x, centre.y, q.x, q.y);
    // The radius is taken from p; q contributes only its direction.
    cl_get_point_on_arc(centre, cl_get_distance_pt(centre, p), cl_get_mid_angle(a, b), out);
}

double cl_get_vector_magnitude(cl_vector v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

void cl_get_unit_vector(cl_vector v, cl_vector* out)
{
    double m = cl_get_vector_magnitude(v);
    // A zero vector has no direction and is handed back as it is, which avoids dividing by zero.
    if (m == 0) {
        *out = v;
        return;
    }
    out->x = v.x / m;
    out->y = v.y / m;
}

double cl_get_vector_angle(cl_vector v)
{
    return get_angle(0, 0, v.x, v.y);
}

int get_pt_on_vec(cl_point p, double angle, double d, cl_point* out)
{
    out->x = p.x + d * std::cos(angle);
    out->y = p.y + std::tan(angle) * (out->x - p.x);
    return 1;
}

double get_slope(double x1, double y1, double x2, double y2)
{
    // Nearly vertical lines, and coinciding points, get this fixed large value whichever way they
    // run.
    if (cl_abs(x2 - x1) < CL_TOL)
        return 9999999999.9;
    return (y2 - y1) / (x2 - x1);
}

double get_slope2(cl_point p, cl_point q)
{
    return get_slope(p.x, p.y, q.x, q.y);
}

int cl_is_colinear(cl_point p, cl_point q, cl_point r)
{
    // Coinciding neighbours have no slope to compare, so they count as colinear.
    if (almost_equal(p, q) || almost_equal(q, r))
        return 1;
    auto slope = [](cl_point a, cl_point b) {
        return cl_abs(b.x - a.x) < CL_TOL ? 99999999.0 : (b.y - a.y) / (b.x - a.x);
    };
    return cl_abs(slope(p, q) - slope(q, r)) < CL_TOL;
}

long round(double v)
{
    // Outside the range of long (or not a number) there is no integer to give.
    if (!(cl_abs(v) < 9.0e18))
        return 0;
    // With the cut-off fraction at most one half, the truncated value stands: 2.5 gives 2 and -2.5
    // gives -2, while 2.6 gives 3 and -2.6 gives -3.
    double whole = std::trunc(v);
    if (cl_abs(v - whole) <= 0.5)
        return long(whole);
    return long(v < 0 ? whole - 1 : whole + 1);
}

// v should round to a value that int16_t can hold; the narrowing does not clamp.
int16_t round_sh(double v)
{
    return int16_t(round(v));
}

void dump_cl_point(cl_point p)
{
    std::fprintf(stderr, "point is %lf %lf\n", p.x, p.y);
}

void cl_fill_point_3d(cl_point_3d* p, double x, double y, double z)
{
    p->x = x;
    p->y = y;
    p->z = z;
}

void cl_get_point_3d(const cl_point_3d* p, double* x, double* y, double* z)
{
    *x = p->x;
    *y = p->y;
    *z = p->z;
}

void cl_switch_pts_3d(cl_point_3d* p, cl_point_3d* q)
{
    cl_point_3d t = *p;
    *p = *q;
    *q = t;
}

int cl_equal_pts_3d(const cl_point_3d* p, const cl_point_3d* q)
{
    return p->x == q->x && p->y == q->y && p->z == q->z;
}

int cl_almost_equal_pts_3d(const cl_point_3d* p, const cl_point_3d* q)
{
    return cl_abs(p->x - q->x) < CL_TOL && cl_abs(p->y - q->y) < CL_TOL &&
           cl_abs(p->z - q->z) < CL_TOL;
}

double cl_get_distance_pt_3d(const cl_point_3d* p, const cl_point_3d* q)
{
    return cl_get_distance(p->x, p->y, q->x, q->y);
}

double cl_get_angle_3d(const cl_point_3d* p, const cl_point_3d* q)
{
    // Equal x is settled here without get_angle: straight down, straight up, or 0 when y is equal
    // too.
    if (p->x == q->x)
        return q->y < p->y ? CL_3PI_2 : (q->y > p->y ? CL_PI_2 : 0);
    return get_angle(p->x, p->y, q->x, q->y);
}

// The arc lies in the plane of constant z through the centre.
void cl_get_arc_pt_3d(const cl_point_3d* centre, double r, double angle, cl_point_3d* out)
{
    out->x = centre->x + r * std::cos(angle);
    out->y = centre->y + r * std::sin(angle);
    out->z = centre->z;
}

void cl_transform_pt_3d(cl_point_3d* p, const double* m)
{
    // The old coordinates are saved because every row needs all three, while p is overwritten row
    // by row.
    double x = p->x, y = p->y, z = p->z;
    p->x = m[0] * x + m[1] * y + m[2] * z + m[3];
    p->y = m[4] * x + m[5] * y + m[6] * z + m[7];
    p->z = m[8] * x + m[9] * y + m[10] * z + m[11];
}

} // namespace cgm
