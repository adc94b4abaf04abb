/*
 * Turns circles, ellipses, arcs and thick lines into arrays of polygon points. Curves are first
 * brought to centre, radii and angles; get_draw_arc_info then supplies the step and count, and a
 * point generator fills a buffer of that size. Thick shapes are built from two outlines, half the
 * width to either side, put one after the other in a single array. The arrays come from malloc and
 * belong to the caller, with their length in n; on a null result n is not written.
 */
#include "cgmlib/general/cgm_shape.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cgmlib/general/cgm_angle.h"
#include "cgmlib/general/cgm_arc.h"
#include "cgmlib/general/cgm_err.h"
#include "cgmlib/general/cgm_point.h"

namespace cgm {

namespace {

// Module state of the three-point conversion, kept for callers that read it afterwards.
cl_point ctr;
double start_angle, end_angle, rad;

// Reports a failure through err_fatal_msg and still returns null, so callers test the result.
cl_point* alloc_pts(int count)
{
    auto* p = static_cast<cl_point*>(std::malloc(sizeof(cl_point) * size_t(count)));
    if (!p)
        err_fatal_msg(-1);
    return p;
}

// count + 1 points of a circular arc plus room for `extra` closing points.
cl_point* circle_points(cl_point centre, double r, double start, double sweep, double h, int extra,
                        int* n)
{
    double step;
    int count;
    // A non-zero result means that no step could be given. Otherwise count steps need count + 1
    // points, both ends included.
    if (get_draw_arc_info(&step, &count, h, r, sweep))
        return nullptr;
    // The extra places are not counted in n; the caller fills them and raises n itself.
    cl_point* p = alloc_pts(count + 1 + extra);
    if (!p)
        return nullptr;
    cl_get_circ_arc_pts(p, start, r, step, count + 1, centre);
    *n = count + 1;
    return p;
}

// Joins an outer and an inner outline and closes the result at the first point.
cl_point* join_outlines(cl_point* outer, int n_outer, cl_point* inner, int n_inner, int* n)
{
    // Both inputs are used up: they are freed even if this allocation fails. Outlines of 9 and 9
    // points give 19, the last one repeating outer[0].
    cl_point* p = alloc_pts(n_outer + n_inner + 1);
    if (p) {
        std::memcpy(p, outer, sizeof(cl_point) * size_t(n_outer));
        std::memcpy(p + n_outer, inner, sizeof(cl_point) * size_t(n_inner));
        p[n_outer + n_inner] = outer[0];
        *n = n_outer + n_inner + 1;
    }
    std::free(outer);
    std::free(inner);
    return p;
}

// Carries the six outputs of cl_get_ellipse_build as one value.
struct ellipse_build {
    double r1, a1, r2, a2, d;
    int dir;
};

ellipse_build build(cl_point centre, cl_point cd1, cl_point cd2)
{
    ellipse_build b;
    cl_get_ellipse_build(centre, cd1, cd2, &b.r1, &b.a1, &b.r2, &b.a2, &b.d, &b.dir);
    return b;
}

// Parameter angle of a direction vector relative to the built ellipse.
double ellipse_param(const cl_vector& v, double r1, double a1, double r2, double d)
{
    // Subtracting a1 measures the direction from the ellipse's own first axis.
    double s = normal_radians(get_angle2(0, 0, v.x, v.y) - a1);
    double c = std::cos(s), sn = std::sin(s);
    // Near 0 and pi the tangent is practically zero, so the shear term is left out.
    if (!(cl_abs(d) < CL_TOL || cl_abs(d - CL_PI) < CL_TOL))
        c += sn * std::tan(d);
    // Stretches the sine by r1 / r2, because a direction and a parameter differ on an ellipse.
    // With a1 = 0, d = 0, r1 = 2 and r2 = 1, the direction (1, 1) has tangent 1 and becomes
    // tangent 2, about 63.4 degrees; there (2 cos t, sin t) does lie on the diagonal. r2 must not
    // be zero, which the caller checks first.
    sn /= r2 / r1;
    return get_angle2(0, 0, c, sn);
}

} // namespace

cl_point* conv_circ2pgon(cl_point centre, double r, int* n)
{
    return circle_points(centre, r, 0, CL_2PI, CL_CHORD_H, 0, n);
}

cl_point* conv_arc2pgon(cl_point centre, double start, double end, double r, int* n)
{
    return circle_points(centre, r, start, get_angle_len(start, end), CL_CHORD_H, 0, n);
}

int conv_arc3pt2arcctr(cl_point p1, cl_point p2, cl_point p3, cl_point* centre, double* start,
                       double* end, double* r)
{
    // The senses are opposite: non-zero from the helper is a failure, while this function returns
    // 0 for failure and 1 for success.
    if (cl_get_center_arc(p1, p2, p3, centre, r))
        return 0;
    *start = get_angle(centre->x, centre->y, p1.x, p1.y);
    double middle = get_angle(centre->x, centre->y, p2.x, p2.y);
    *end = get_angle(centre->x, centre->y, p3.x, p3.y);
    // Later steps sweep from start to end, so an arc found to run the other way through p2 has its
    // ends exchanged. start may therefore belong to p3.
    if (clockwise_arc_rad(*start, middle, *end) == 1) {
        double t = *start;
        *start = *end;
        *end = t;
    }
    return 1;
}

cl_point* conv_arc3pt2pgon(cl_point p1, cl_point p2, cl_point p3, int* n)
{
    if (!conv_arc3pt2arcctr(p1, p2, p3, &ctr, &start_angle, &end_angle, &rad))
        return nullptr;
    return conv_arc2pgon(ctr, start_angle, end_angle, rad, n);
}

cl_point* conv_arccl2pgon(cl_point centre, double r, double start, double end, int close, double h,
                          int* n)
{
    // Equal start and end angles count as an empty arc here, not as a full circle.
    if (cl_abs(r) < CL_TOL || cl_abs(start - end) < CL_TOL)
        return nullptr;
    // Two places are reserved: one for the centre and one for the closing point.
    cl_point* p = circle_points(centre, r, start, get_angle_len(start, end), h, 2, n);
    if (!p)
        return nullptr;
    // close 1 joins the arc's ends by a straight chord; any other value goes through the centre.
    // With 9 arc points that makes 10 or 11 in total.
    if (close != 1)
        p[(*n)++] = centre;
    p[*n] = p[0];
    (*n)++;
    return p;
}

cl_point* conv_ell2pgon_prec(cl_point centre, cl_point cd1, cl_point cd2, int* n, double prec)
{
    ellipse_build b = build(centre, cd1, cd2);
    // 0 asks for the default. The precision is relative: it is multiplied by the larger radius
    // below, so big and small ellipses are divided alike.
    if (prec == 0)
        prec = 0.01;
    if (cl_abs(b.r1) < CL_TOL || cl_abs(b.r2) < CL_TOL)
        return nullptr;
    double rmax = std::fmax(b.r1, b.r2);
    double step;
    int count;
    if (get_draw_arc_info(&step, &count, rmax * prec, rmax, CL_2PI))
        return nullptr;
    cl_point* p = alloc_pts(count + 1);
    if (!p)
        return nullptr;
    cl_get_ellip_arc_pts(p, 0, b.r1, b.r2, b.a1, b.d, step, count + 1, centre);
    *n = count + 1;
    return p;
}

cl_point* conv_ell2pgon(cl_point centre, cl_point cd1, cl_point cd2, int* n)
{
    return conv_ell2pgon_prec(centre, cd1, cd2, n, 0);
}

// Without both vectors the whole ellipse is produced. close 0 adds the centre and the first point,
// 1 adds only the first point, and other values such as -1 leave the arc open. This differs from
// conv_arccl2pgon, where every value but 1 adds the centre.
cl_point* conv_ellarc2pgon_built(cl_point centre, const cl_vector* sv, const cl_vector* ev,
                                 int close, double r1, double a1, double r2, double d, int,
                                 double h, int* n)
{
    if (cl_abs(r1) < CL_TOL || cl_abs(r2) < CL_TOL)
        return nullptr;
    double t0 = 0, t1 = CL_2PI;
    if (sv && ev) {
        t0 = ellipse_param(*sv, r1, a1, r2, d);
        t1 = ellipse_param(*ev, r1, a1, r2, d);
    }
    double sweep = t1 - t0;
    // An arc passing the zero angle gets a full turn added: from 5 to 1 the sweep is -4 + 6.283,
    // about 2.283.
    if (t1 < t0)
        sweep += CL_2PI;
    double step;
    int count;
    if (get_draw_arc_info(&step, &count, h, std::fmax(r1, r2), sweep))
        return nullptr;
    // count + 1 curve points, plus the centre and the closing point.
    cl_point* p = alloc_pts(count + 3);
    if (!p)
        return nullptr;
    cl_get_ellip_arc_pts(p, t0, r1, r2, a1, d, step, count + 1, centre);
    *n = count + 1;
    if (close == 0)
        p[(*n)++] = centre;
    if (close == 0 || close == 1) {
        p[*n] = p[0];
        (*n)++;
    }
    return p;
}

cl_point* conv_ellarc2pgon2(cl_point centre, cl_point cd1, cl_point cd2, const cl_vector* sv,
                            const cl_vector* ev, int close, double h, int* n)
{
    ellipse_build b = build(centre, cd1, cd2);
    return conv_ellarc2pgon_built(centre, sv, ev, close, b.r1, b.a1, b.r2, b.d, b.dir, h, n);
}

cl_point* conv_ellarc2pgon(cl_point centre, cl_point cd1, cl_point cd2, const cl_vector* sv,
                           const cl_vector* ev, double h, int* n)
{
    return conv_ellarc2pgon2(centre, cd1, cd2, sv, ev, -1, h, n);
}

cl_point* conv_ellarccl2pgon(cl_point centre, cl_point cd1, cl_point cd2, const cl_vector* sv,
                             const cl_vector* ev, int close, double h, int* n)
{
    return conv_ellarc2pgon2(centre, cd1, cd2, sv, ev, close, h, n);
}

// Both radii change by offset and the angles stay. The ratio of the radii changes with them, so
// the end parameters are worked out anew for each outline.
cl_point* conv_ellarc2pgon_width(cl_point centre, cl_point cd1, cl_point cd2, const cl_vector* sv,
                                 const cl_vector* ev, int close, double offset, double h, int* n)
{
    ellipse_build b = build(centre, cd1, cd2);
    return conv_ellarc2pgon_built(centre, sv, ev, close, b.r1 + offset, b.a1, b.r2 + offset, b.d,
                                  b.dir, h, n);
}

cl_point* conv_thickellarc2pgon(cl_point centre, cl_point cd1, cl_point cd2, const cl_vector* sv,
                                const cl_vector* ev, int close, double width, int* n)
{
    int n_outer = 0, n_inner = 0;
    cl_point* outer =
        conv_ellarc2pgon_width(centre, cd1, cd2, sv, ev, close, width / 2, CL_CHORD_H, &n_outer);
    if (!outer)
        return nullptr;
    cl_point* inner =
        conv_ellarc2pgon_width(centre, cd1, cd2, sv, ev, close, -width / 2, CL_CHORD_H, &n_inner);
    // When the inner outline cannot be made, the outer one is returned alone. With r2 = 3 and
    // width 6 the inner r2 is 0, so the result is a filled shape instead of a ring.
    if (!inner) {
        *n = n_outer;
        return outer;
    }
    return join_outlines(outer, n_outer, inner, n_inner, n);
}

cl_point* conv_thickell2pgon(cl_point centre, cl_point cd1, cl_point cd2, double width, int* n)
{
    // No vectors means a full ellipse, and -1 adds no closing points, since join_outlines closes
    // the result.
    return conv_thickellarc2pgon(centre, cd1, cd2, nullptr, nullptr, -1, width, n);
}

cl_point* conv_thickcirc2pgon(cl_point centre, double r, double width, int* n)
{
    int n_outer = 0, n_inner = 0;
    double r_inner = r - width / 2;
    // Unlike the thick ellipse, a ring whose hole shrinks to nothing gives null: r = 5 with width
    // 10 has an inner radius of 0.
    if (cl_abs(r_inner) < CL_TOL)
        return nullptr;
    cl_point* outer = circle_points(centre, r + width / 2, 0, CL_2PI, CL_CHORD_H, 0, &n_outer);
    if (!outer)
        return nullptr;
    cl_point* inner = circle_points(centre, r_inner, 0, CL_2PI, CL_CHORD_H, 0, &n_inner);
    if (!inner) {
        std::free(outer);
        return nullptr;
    }
    return join_outlines(outer, n_outer, inner, n_inner, n);
}

// Gives two closed rings of five points, outer then inner. Corners (0, 0) and (10, 4) with width 2
// give a ring from (-1, -1) to (11, 5) and one from (1, 1) to (9, 3). The corners may come in
// either order, as only the centre and the absolute half sizes are used.
cl_point* conv_thickrect2pgon(cl_point c1, cl_point c2, double width, int* n)
{
    cl_point* p = alloc_pts(10);
    if (!p)
        return nullptr;
    cl_point m = {(c1.x + c2.x) / 2, (c1.y + c2.y) / 2};
    double hx = cl_abs(c2.x - c1.x) / 2, hy = cl_abs(c2.y - c1.y) / 2;
    const int sx[5] = {-1, 1, 1, -1, -1}, sy[5] = {-1, -1, 1, 1, -1};
    for (int ring = 0; ring < 2; ring++) {
        double g = ring == 0 ? width / 2 : -width / 2;
        for (int i = 0; i < 5; i++)
            p[ring * 5 + i] = {m.x + sx[i] * (hx + g), m.y + sy[i] * (hy + g)};
    }
    *n = 10;
    return p;
}

namespace {

// Offset of vertex i of the stripped line to one side; `swap` gives the other side.
cl_point offset_vertex(const cl_point* pts, int m, int i, int closed, double width, bool swap)
{
    cl_point v = pts[i];
    double to_prev = 0, to_next = 0;
    // An open line has no neighbour beyond its ends; these flags keep the wrapping indices below
    // from joining them.
    bool has_prev = closed || i > 0, has_next = closed || i < m - 1;
    if (has_next) {
        cl_point q = pts[(i + 1) % m];
        to_next = get_angle(v.x, v.y, q.x, q.y);
    }
    if (has_prev) {
        cl_point q = pts[(i + m - 1) % m];
        to_prev = get_angle(v.x, v.y, q.x, q.y);
    }
    // A missing neighbour is taken to lie straight opposite the existing one, so the end is cut at
    // right angles to the line.
    if (!has_prev)
        to_prev = normal_radians(to_next + CL_PI);
    if (!has_next)
        to_next = normal_radians(to_prev + CL_PI);
    double a = swap ? to_next : to_prev, b = swap ? to_prev : to_next;
    double sweep = get_angle_len(a, b);
    double s = std::sin(sweep / 2);
    // Moves out along the bisector until both edges are half a width away. With width 2, a
    // straight run has sine 1 and distance 1, and a right angle has sine 0.707 and distance 1.414.
    // A line folding back on itself has sine near 0 and uses half the width instead of dividing.
    double dist = cl_abs(s) < CL_TOL ? width / 2 : (width / 2) / s;
    cl_point out;
    cl_get_point_on_arc(v, dist, cl_get_mid_angle(a, b), &out);
    return out;
}

} // namespace

cl_point* conv_thickpoly2pgon(const cl_point* points, int n_in, double width, int* n, int closed)
{
    if (!points || n_in < 1)
        return nullptr;
    cl_point* pts = alloc_pts(n_in);
    if (!pts)
        return nullptr;
    // strip_equal_pts compacts in place, so it works on a copy of the caller's points. Afterwards
    // neighbouring vertices differ, which the angles in offset_vertex need.
    std::memcpy(pts, points, sizeof(cl_point) * size_t(n_in));
    int m = strip_equal_pts(pts, n_in);
    if (m < 2) {
        std::free(pts);
        return nullptr;
    }
    // An open line takes m points out, m back and one to close, so 2 points give 5. A closed one
    // also closes its first ring and starts the second at vertex 0, so 4 points give 11.
    int total = closed ? 2 * m + 3 : 2 * m + 1;
    cl_point* out = alloc_pts(total);
    if (!out) {
        std::free(pts);
        return nullptr;
    }
    int k = 0;
    for (int i = 0; i < m; i++)
        out[k++] = offset_vertex(pts, m, i, closed, width, false);
    if (closed) {
        out[k++] = out[0];
        out[k++] = offset_vertex(pts, m, 0, closed, width, true);
    }
    // The other side is walked backwards, which turns an open line into a single loop around it;
    // for a closed line it runs from the vertex 0 point just stored back to vertex 0.
    for (int i = m - 1; i >= 0; i--)
        out[k++] = offset_vertex(pts, m, i, closed, width, true);
    out[k++] = out[0];
    std::free(pts);
    *n = k;
    return out;
}

} // namespace cgm
