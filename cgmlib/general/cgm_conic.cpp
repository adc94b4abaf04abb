/*
 * Works out conic arcs by crossing straight lines: tangents, chords and normals go through the
 * intersection helpers, and distances between the resulting points give rho and the type. The
 * shoulder helper feeds the rho, type and second centre calculations, while the polyline tracer
 * crosses lines of its own for each chord point. Lines that do not meet end the rho, centre and
 * trace calculations with -1, 0 or null.
 */
#include "cgmlib/general/cgm_conic.h"

#include <cmath>
#include <cstdlib>

#include "cgmlib/general/cgm_angle.h"
#include "cgmlib/general/cgm_intersect.h"
#include "cgmlib/general/cgm_point.h"

namespace cgm {

namespace {

constexpr double kQuarter = 1.570796326794895;

// Tangent intersection T and shoulder point S; false when a line pair does not meet.
bool shoulder(cl_point p1, cl_point p2, cl_point p3, cl_vector d1, cl_vector d2, cl_point* t,
              cl_point* s, cl_point* m)
{
    // Outputs are filled in the order t, m, s, so after a failure s is unwritten though t and m
    // may already hold values.
    if (!get_inter_pt2(p1, d1, p2, d2, t))
        return false;
    *m = {(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    cl_point a, b;
    return get_intersect_pt(p1, p3, *t, *m, &a) && get_intersect_pt(p2, p3, *t, *m, &b) &&
           get_intersect_pt(p1, b, p2, a, s);
}

// The line through p at the normal of direction d, as a second point.
cl_point normal_point(cl_point p, cl_vector d)
{
    cl_point q;
    get_pt_on_vec(p, cl_get_vector_angle(d) + kQuarter, 1, &q);
    return q;
}

} // namespace

double get_arc_rho(cl_point p1, cl_point p2, cl_point p3, cl_vector d1, cl_vector d2)
{
    cl_point t, s, m;
    if (!shoulder(p1, p2, p3, d1, d2, &t, &s, &m))
        return -1;
    double tm = cl_get_distance_pt(t, m);
    if (tm == 0)
        return -1;
    // Example: s at 1 and t at 4 from m give 0.25; s at 6 gives 1.5, which is inverted to about
    // 0.67 to stay within 0 to 1.
    double rho = cl_get_distance_pt(s, m) / tm;
    return rho > 1 ? 1 / rho : rho;
}

int get_arc_type(cl_point p1, cl_point p2, cl_point p3, cl_vector d1, cl_vector d2)
{
    double rho = get_arc_rho(p1, p2, p3, d1, d2);
    if (rho >= 0 && rho < 0.5)
        return 2;
    if (rho == 0.5)
        return 3;
    if (rho > 0.5 && rho <= 1)
        return 4;
    // Reached when rho is -1, the mark of a failed construction.
    return 0;
}

int get_ellip_arc_midpt_and_tangent(cl_point p1, cl_point p2, cl_point p3, cl_vector d1,
                                    cl_vector d2, cl_point* mid, cl_vector* tangent)
{
    cl_point t, m;
    shoulder(p1, p2, p3, d1, d2, &t, mid, &m);
    *tangent = {p2.x - p1.x, p2.y - p1.y};
    return 1;
}

int get_ellip_arc_center_pt(cl_point p1, cl_vector d1, cl_point p2, cl_vector d2, cl_point* out)
{
    // A circle's normals pass through its centre, so two of them fix it; parallel normals give 0.
    return get_intersect_pt(p1, normal_point(p1, d1), p2, normal_point(p2, d2), out);
}

int get_arc_type2(cl_point p1, cl_point p2, cl_point p3, cl_vector d1, cl_vector d2)
{
    cl_point c;
    if (!get_ellip_arc_center_pt(p1, d1, p2, d2, &c))
        return 2;
    double r = cl_get_distance_pt(c, p1);
    // A circle needs all three points equally far from c: 5 and 5.0001 pass, 5 and 5.0003 do not.
    bool same = cl_abs(cl_get_distance_pt(c, p2) - r) < CL_TOL &&
                cl_abs(cl_get_distance_pt(c, p3) - r) < CL_TOL;
    return same ? 1 : 2;
}

int get_ellip_arc_center_pt2(cl_point p1, cl_vector d1, cl_point p2, cl_vector d2, cl_point p3,
                             cl_point* out)
{
    cl_point t, s, m, n1, t1, n2, t2;
    if (!shoulder(p1, p2, p3, d1, d2, &t, &s, &m))
        return 0;
    cl_vector ds = {p2.x - p1.x, p2.y - p1.y};
    if (!get_ellip_arc_center_pt(p1, d1, p2, d2, &n1) || !get_inter_pt2(p1, d1, p2, d2, &t1) ||
        !get_ellip_arc_center_pt(p1, d1, s, ds, &n2) || !get_inter_pt2(p1, d1, s, ds, &t2))
        return 0;
    return get_intersect_pt(n1, t1, n2, t2, out);
}

void get_arc_tanget_vec(cl_point p, cl_point q, cl_vector* out)
{
    // Example: a line of slope 1 stands at 45 degrees, so the vector points at 135.
    get_vector(std::atan(get_slope2(q, p)) + kQuarter, &out->x, &out->y);
}

namespace {

struct point_buf {
    cl_point* pts = nullptr;
    int count = 0;
    int room = 0;

    bool add(cl_point p)
    {
        if (count == room) {
            // A failed realloc leaves the old block alone, so pts stays valid for trace_failed to
            // free.
            auto* grown =
                static_cast<cl_point*>(std::realloc(pts, sizeof(cl_point) * size_t(room + 50)));
            if (!grown)
                return false;
            pts = grown;
            room += 50;
        }
        pts[count++] = p;
        return true;
    }
};

cl_point* trace_failed(point_buf& buf, int* count)
{
    std::free(buf.pts);
    *count = 0;
    return nullptr;
}

} // namespace

cl_point* cl_get_ellip_arc_pts2(int* count, cl_point p1, cl_point p2, cl_point p3, cl_vector d1,
                                cl_vector d2)
{
    point_buf buf;
    cl_point t, e, f;
    if (!get_inter_pt2(p1, d1, p2, d2, &t) || !get_intersect_pt(p1, p3, t, p2, &e) ||
        !get_intersect_pt(p2, p3, t, p1, &f))
        return trace_failed(buf, count);
    // The longer extent of the chord sets the order: with p1 (10, 0) and p2 (0, 4) x is used and
    // the trace runs from p2 to p1.
    bool steep = cl_abs(p2.y - p1.y) >= cl_abs(p2.x - p1.x);
    auto along = [steep](cl_point p) { return steep ? p.y : p.x; };
    cl_point from = along(p1) <= along(p2) ? p1 : p2;
    cl_point to = along(p1) <= along(p2) ? p2 : p1;
    double span = along(to) - along(from);
    double step = span / 30;
    if (!buf.add(from))
        return trace_failed(buf, count);
    // 29 inner points and both ends make 31; a zero span leaves just the ends.
    for (int i = 1; step > 0 && i < 30; i++) {
        double k = (i * step) / span;
        cl_point q = {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
        cl_point c, d, pt;
        // By Pascal's theorem, a line through t cuts p1-p3 and p2-p3 in points c and d for which
        // p1-d and p2-c cross on the conic.
        if (!get_intersect_pt(p1, e, t, q, &c) || !get_intersect_pt(p2, f, t, q, &d) ||
            !get_intersect_pt(p1, d, p2, c, &pt))
            return trace_failed(buf, count);
        if (!buf.add(pt))
            return trace_failed(buf, count);
    }
    if (!buf.add(to))
        return trace_failed(buf, count);
    *count = buf.count;
    return buf.pts;
}

} // namespace cgm
