/*
 * Finds bounding boxes by two routes: circles and arcs from centre and radius, polygons and
 * ellipses from the extremes of a point list. The ellipse forms first have the curve turned into
 * points, which brect_of measures and frees. The arc forms box the full circle, so their result
 * can be larger than the arc needs.
 */
#include "cgmlib/general/cgm_brect.h"

#include <cmath>
#include <cstdlib>

#include "cgmlib/general/cgm_arc.h"
#include "cgmlib/general/cgm_shape.h"

namespace cgm {

int brect_polygon(const cl_point* points, int n, cl_rect* out)
{
    if (!points || n < 1)
        return -1;
    cl_rect r = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < n; i++) {
        // fmin and fmax return the other operand when one is NaN, so a NaN coordinate drops out as
        // soon as a number turns up.
        r.x1 = std::fmin(r.x1, points[i].x);
        r.y1 = std::fmin(r.y1, points[i].y);
        r.x2 = std::fmax(r.x2, points[i].x);
        r.y2 = std::fmax(r.y2, points[i].y);
    }
    *out = r;
    return 0;
}

int brect_polyline(const cl_point* points, int n, cl_rect* out)
{
    return brect_polygon(points, n, out);
}

int brect_rect(const cl_point* points, int n, cl_rect* out)
{
    return brect_polygon(points, n, out);
}

// r must not be negative, or the corners come out swapped.
void brect_circle(cl_point centre, double r, cl_rect* out)
{
    *out = {centre.x - r, centre.y - r, centre.x + r, centre.y + r};
}

void brect_arc(cl_point centre, double r, double, double, cl_rect* out)
{
    brect_circle(centre, r, out);
}

void brect_arc_close(cl_point centre, double r, double, double, int, cl_rect* out)
{
    brect_circle(centre, r, out);
}

int brect_arc_3pt(cl_point p1, cl_point p2, cl_point p3, cl_rect* out)
{
    cl_point centre;
    double r;
    int result = cl_get_center_arc(p1, p2, p3, &centre, &r);
    // On failure centre and r have not been set, so they must not be read.
    if (result == 0)
        brect_circle(centre, r, out);
    return result;
}

int brect_arc_3pt_close(cl_point p1, cl_point p2, cl_point p3, int, cl_rect* out)
{
    return brect_arc_3pt(p1, p2, p3, out);
}

namespace {

void brect_of(cl_point* points, int n, cl_rect* out)
{
    // A null list leaves out untouched; free accepts null, so one path serves both cases.
    if (points)
        brect_polygon(points, n, out);
    std::free(points);
}

} // namespace

void brect_ellipse(cl_point centre, cl_point cd1, cl_point cd2, cl_rect* out)
{
    int n = 0;
    cl_point* points = conv_ell2pgon_prec(centre, cd1, cd2, &n, 0.001);
    brect_of(points, n, out);
}

void brect_ell_arc(cl_point centre, cl_point cd1, cl_point cd2, cl_rect* out,
                   const cl_vector* start_vec, const cl_vector* end_vec)
{
    int n = 0;
    cl_point* points = conv_ellarc2pgon(centre, cd1, cd2, start_vec, end_vec, CL_CHORD_H, &n);
    brect_of(points, n, out);
}

void brect_ell_arc_close(cl_point centre, cl_point cd1, cl_point cd2, cl_rect* out,
                         const cl_vector* start_vec, const cl_vector* end_vec, int close)
{
    int n = 0;
    cl_point* points =
        conv_ellarccl2pgon(centre, cd1, cd2, start_vec, end_vec, close, CL_CHORD_H, &n);
    brect_of(points, n, out);
}

} // namespace cgm
