/*
 * Splits arcs into equal chords, describes ellipses by radii, rotation and shear, computes points
 * on both, and finds the circle through three points. get_draw_arc_info turns a permitted chord
 * height into a step and a count, while the point functions take a step and a number of points. A
 * failed arc cosine is reported through the global geom_error, which get_draw_arc_info reads and
 * clears.
 */
#include "cgmlib/general/cgm_arc.h"

#include <cmath>

#include "cgmlib/general/cgm_angle.h"
#include "cgmlib/general/cgm_point.h"

namespace cgm {

int geom_error = 0;

// The C library no longer offers a hook for domain errors, so the argument is checked here.
double cl_acos(double v)
{
    // Written as a negated range test so that NaN, for instance from h and r both 0, is rejected
    // too.
    if (!(v >= -1 && v <= 1)) {
        geom_error = 1;
        return 0;
    }
    return std::acos(v);
}

double get_chordal_tolerance(double h, double r)
{
    // The gap between chord and arc is h = r * (1 - cos(step / 2)), solved here for step; h = 0.01
    // * r gives about 0.283 radians.
    return 2 * cl_acos(1 - h / r);
}

int get_chords_count(double step, double sweep)
{
    if (!(step > 0) || !std::isfinite(sweep))
        return CL_MAX_CHORDS;
    int count = 1;
    double sum = step;
    while (sum < sweep && count < CL_MAX_CHORDS) {
        sum += step;
        count++;
    }
    return count;
}

double adjust_chordal_tol(double step, int count, double sweep)
{
    if (count * step == sweep)
        return step;
    // Spreads the overshoot over the chords so that the last one ends on the sweep: for a full
    // turn, 23 steps of 0.283 shrink to about 0.273.
    return step - (count * step - sweep) / count;
}

int get_draw_arc_info(double* step, int* count, double h, double r, double sweep)
{
    double s = get_chordal_tolerance(h, r);
    if (geom_error) {
        geom_error = 0;
        return 1;
    }
    int n = get_chords_count(s, sweep);
    *count = n;
    *step = adjust_chordal_tol(s, n, sweep);
    return 0;
}

int get_draw_arc_info_nodev(double* step, int* count, double r, double sweep)
{
    return get_draw_arc_info(step, count, 0.01 * r, r, sweep);
}

int cl_get_ellipse_build(cl_point centre, cl_point cd1, cl_point cd2, double* r1, double* a1,
                         double* r2, double* a2, double* d, int* dir)
{
    *r1 = cl_get_distance_pt(centre, cd1);
    *a1 = get_angle2(centre.x, centre.y, cd1.x, cd1.y);
    *r2 = cl_get_distance_pt(centre, cd2);
    *a2 = get_angle2(centre.x, centre.y, cd2.x, cd2.y);
    // How far the second diameter is from a right angle to the first: 0 when it lies a quarter
    // turn counterclockwise, pi when clockwise, where the cosine makes r2 negative.
    double skew = normal_radians(get_angle_len2(*a1, *a2) - CL_PI_2);
    if (cl_abs(skew) >= CL_TOL)
        *r2 *= std::cos(skew);
    *d = skew;
    if (dir)
        *dir = 1;
    return 1;
}

int cl_get_ellipse_build2(cl_point centre, cl_point cd1, cl_point cd2, double offset, double* r1,
                          double* a1, double* r2, double* a2, double* d, int* dir)
{
    cl_get_ellipse_build(centre, cd1, cd2, r1, a1, r2, a2, d, dir);
    cl_point e1, e2;
    cl_get_point_on_arc(centre, *r1 + offset, *a1, &e1);
    cl_get_point_on_arc(centre, *r2 + offset, *a2, &e2);
    cl_get_ellipse_build(centre, e1, e2, r1, a1, r2, a2, d, dir);
    return 1;
}

void cl_get_ellip_arc_pts(cl_point* out, double start, double r1, double r2, double rot,
                          double shear, double step, int n, cl_point centre)
{
    double k = 0;
    if (!(cl_abs(shear) < CL_TOL || cl_abs(shear - CL_PI) < CL_TOL))
        k = std::tan(shear);
    bool rotated = cl_abs(rot) >= CL_TOL;
    double cr = std::cos(rot), sr = std::sin(rot);
    for (int i = 0; i < n; i++) {
        double t = start + i * step;
        // With rot = a1 and shear = d from cl_get_ellipse_build, t = 0 lands on cd1 and t = pi/2
        // on cd2.
        double x = r1 * std::cos(t) - k * r2 * std::sin(t);
        double y = r2 * std::sin(t);
        if (rotated) {
            out[i].x = centre.x + x * cr - y * sr;
            out[i].y = centre.y + x * sr + y * cr;
        } else {
            out[i].x = centre.x + x;
            out[i].y = centre.y + y;
        }
    }
}

void cl_get_circ_arc_pts(cl_point* out, double start, double r, double step, int n, cl_point centre)
{
    for (int i = 0; i < n; i++)
        cl_get_point_on_arc(centre, r, start + i * step, &out[i]);
}

int get_center_arc(double* xs, double* ys, double* cx, double* cy, double* radius)
{
    double a1 = 2 * (xs[0] - xs[1]), b1 = 2 * (ys[0] - ys[1]);
    double c1 = xs[0] * xs[0] - xs[1] * xs[1] + ys[0] * ys[0] - ys[1] * ys[1];
    double a2 = 2 * (xs[1] - xs[2]), b2 = 2 * (ys[1] - ys[2]);
    double c2 = xs[1] * xs[1] - xs[2] * xs[2] + ys[1] * ys[1] - ys[2] * ys[2];
    // Equal squared distances to the centre give two linear equations. det is 0 for points on one
    // line, and the outputs then stay untouched; (2,0), (0,0), (0,2) give det -16 and centre
    // (1,1).
    double det = a1 * b2 - a2 * b1;
    if (det == 0)
        return 1;
    *cx = (c1 * b2 - c2 * b1) / det;
    *cy = (a1 * c2 - a2 * c1) / det;
    // This overwrites the caller's first point; cl_get_center_arc passes local arrays, so its own
    // points survive.
    xs[0] -= *cx;
    ys[0] -= *cy;
    *radius = std::sqrt(xs[0] * xs[0] + ys[0] * ys[0]);
    return 0;
}

int cl_get_center_arc(cl_point p1, cl_point p2, cl_point p3, cl_point* centre, double* radius)
{
    double xs[3] = {p1.x, p2.x, p3.x}, ys[3] = {p1.y, p2.y, p3.y};
    return get_center_arc(xs, ys, &centre->x, &centre->y, radius);
}

} // namespace cgm
