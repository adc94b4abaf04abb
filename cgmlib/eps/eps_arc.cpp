// Circular arcs as the prolog's cir_arc (counter-clockwise, degrees) and ellipses and their
// arcs as ellipse3 (a circular arc in a rotated, sheared and scaled system).
#include <cmath>

#include "cgmlib/eps/cbm.h"
#include "cgmlib/eps/eps_paint.h"
#include "cgmlib/general/cgm_angle.h"
#include "cgmlib/general/cgm_arc.h"
#include "cgmlib/general/cgm_point.h"

namespace cgm {

namespace {

// A rounding residue such as -1e-12 would print as -0.00, and negating a zero skew gives a
// negative zero; both come out as plain 0.
double zeroed(double v)
{
    return std::fabs(v) < CL_TOL ? 0 : v;
}

// The start and end angles of an elliptical arc in the ellipse's own unsheared system.
void ellipse_angles(const cl_vector* start, const cl_vector* end, double rot, double skew,
                    double r1, double r2, double* sa, double* ea)
{
    // A skew of 0 or pi has a tangent of zero, so the axes are already perpendicular and there is
    // no shear to undo.
    bool sheared = !(std::fabs(skew) < CL_TOL || std::fabs(skew - CL_PI) < CL_TOL);
    const cl_vector* v[2] = {start, end};
    double* out[2] = {sa, ea};
    for (int i = 0; i < 2; i++) {
        // Taking off the rotation turns the direction into the ellipse's own axes. The steps below
        // are linear, so only the direction of the vector matters, not its length.
        double a = normal_radians(get_angle2(0, 0, v[i]->x, v[i]->y) - rot);
        double x, y;
        get_vector(a, &x, &y);
        if (sheared)
            x += y * std::tan(skew);
        // Stretching y by r1 / r2 turns the ellipse into a circle of radius r1, whose angles
        // ellipse3 needs. With r1 = 100, r2 = 50 and no skew, a direction of 45 degrees becomes
        // (0.707, 1.414), which is 63.43 degrees. r2 is not zero here because eps_out_ell_arc has
        // returned before that.
        y *= r1 / r2;
        *out[i] = get_angle2(0, 0, x, y);
    }
}

// A conjugate diameter end point on the centre gives that diameter no length, so there is no
// ellipse to build.
bool degenerate_ellipse(const cl_point* centre, const cl_point* cdp1, const cl_point* cdp2)
{
    return almost_equal(*centre, *cdp1) || almost_equal(*centre, *cdp2);
}

// The straight path through the three points of an arc that is no circle.
void straight_arc(FILE* f, const cl_point* p1, const cl_point* p2, const cl_point* p3)
{
    // Only the path is written; the caller has to stroke it.
    eps_out_newpath(f);
    std::fprintf(f, "%.2lf %.2lf moveto ", p1->x, p1->y);
    std::fprintf(f, "%.2lf %.2lf li %.2lf %.2lf li\n", p2->x, p2->y, p3->x, p3->y);
}

// With close 0 the subpath starts at the centre, so the closepath in closed_arc returns there and
// gives a pie. With other values it starts on the arc, and closepath draws the chord.
void circle_arc_path(FILE* f, const cl_point* c, double radius, double a1, double a2, int close)
{
    eps_out_newpath(f);
    if (close == 0)
        std::fprintf(f, "%.2lf %.2lf moveto\n", c->x, c->y);
    std::fprintf(f, "%.2lf %.2lf %.2lf ", c->x, c->y, radius);
    // Angles get a third decimal because they are multiplied by the radius: at radius 550, 0.001
    // degree is about 0.01 units, the same step as the two decimals of the coordinates.
    std::fprintf(f, "%.3lf %.3lf cir_arc\n", a1, a2);
}

// The closed-arc variant of the area pattern: the interior inside gsave, then the edge on the
// path grestore brings back.
void closed_arc(eps_writer* w, const cl_point* c, double radius, double a1, double a2, int close)
{
    circle_arc_path(w->out, c, radius, a1, a2, close);
    std::fputs("closepath\ngsave\n", w->out);
    // Painting uses up the current path, hence the gsave after the path is complete: the edge can
    // then be drawn without writing the arc again.
    eps_interior(w, "fill\n");
    std::fputs("grestore\n", w->out);
    if (w->edge_vis)
        eps_edge_tail(w);
}

// The path is neither closed nor filled; the line attributes apply, not the edge ones.
void open_arc(eps_writer* w, const cl_point* c, double radius, double a1, double a2)
{
    eps_out_newpath(w->out);
    std::fprintf(w->out, "%.2lf %.2lf %.2lf ", c->x, c->y, radius);
    std::fprintf(w->out, "%.3lf %.3lf cir_arc\n", a1, a2);
    eps_line_tail(w);
}

// The arguments are directions from the centre, not points, so their lengths do not matter. The
// angles are not sorted: a start of (0, 1) and an end of (1, 0) give 90 and 0, and the
// counter-clockwise arc runs through 180 and 270.
void centre_angles(double sdx, double sdy, double edx, double edy, double* a1, double* a2)
{
    *a1 = get_angle_deg(0, 0, sdx, sdy);
    *a2 = get_angle_deg(0, 0, edx, edy);
}

// The ellipse variant of the area pattern.
void closed_ellipse(eps_writer* w, const cl_point* centre, const cl_point* cdp1,
                    const cl_point* cdp2, const cl_vector* start, const cl_vector* end, int close)
{
    if (degenerate_ellipse(centre, cdp1, cdp2))
        return;
    // Unlike closed_arc, the path is written once for the interior and once for the edge, each in
    // its own gsave pair, so state changed in one pass does not reach the other.
    std::fputs("gsave\n", w->out);
    if (eps_out_ell_arc(w->out, centre, cdp1, cdp2, start, end, close))
        eps_interior(w, "fill\n");
    // Written even when eps_out_ell_arc returned 0, to keep gsave and grestore balanced.
    std::fputs("grestore\n", w->out);
    if (!w->edge_vis)
        return;
    std::fputs("gsave\n", w->out);
    if (eps_out_ell_arc(w->out, centre, cdp1, cdp2, start, end, close))
        eps_edge_tail(w);
    std::fputs("grestore\n", w->out);
}

} // namespace

// Returns 1 with the path written, or 0 with nothing written, in which case the caller must not
// paint. A null start or end gives the full ellipse. A close of 0 makes a pie, 1 a chord, and
// other values leave the path open.
int eps_out_ell_arc(FILE* f, const cl_point* centre, const cl_point* cdp1, const cl_point* cdp2,
                    const cl_vector* start, const cl_vector* end, int close)
{
    double r1, rot, r2, a2, skew;
    int dir;
    cl_get_ellipse_build(*centre, *cdp1, *cdp2, &r1, &rot, &r2, &a2, &skew, &dir);
    // A zero radius would divide by zero in ellipse_angles and give ellipse3 a scale without an
    // inverse.
    if (std::fabs(r1) < CL_TOL || std::fabs(r2) < CL_TOL)
        return 0;
    double sa = 0, ea = CL_2PI;
    if (start && end)
        ellipse_angles(start, end, rot, skew, r1, r2, &sa, &ea);
    eps_out_newpath(f);
    // The operands stay on the PostScript stack until ellipse3 takes them, so their order over
    // these three lines is fixed. Dividing by CL_DEG turns radians into degrees: CL_2PI goes out
    // as 360.00.
    std::fprintf(f, "%.2lf %.2lf \n", zeroed(-skew) / CL_DEG, zeroed(rot) / CL_DEG);
    std::fprintf(f, "%.2lf %.2lf %.2lf %.2lf ", centre->x, centre->y, r1, r2);
    std::fprintf(f, "%.2lf %.2lf ellipse3\n", zeroed(sa) / CL_DEG, zeroed(ea) / CL_DEG);
    if (close == 0)
        std::fprintf(f, "%.2lf %.2lf li\nclosepath\n", centre->x, centre->y);
    else if (close == 1)
        std::fputs("closepath\n", f);
    return 1;
}

int get_arc_info(const cl_point* p1, const cl_point* p2, const cl_point* p3, cl_point* centre,
                 double* radius, double* a_start, double* a_end)
{
    // Two equal points have no chord between them and so no perpendicular bisector; the caller
    // falls back to the straight path.
    if (IsEqual(p1, p2) || IsEqual(p3, p2))
        return 0;
    if (!arc_centre(*p1, *p2, *p3, 0.0000001, centre))
        return 0;
    *radius = cl_get_distance(centre->x, centre->y, p1->x, p1->y);
    double a1 = get_angle_deg(centre->x, centre->y, p1->x, p1->y);
    double am = get_angle_deg(centre->x, centre->y, p2->x, p2->y);
    double a3 = get_angle_deg(centre->x, centre->y, p3->x, p3->y);
    double lo = std::fmin(a1, a3), hi = std::fmax(a1, a3);
    // The arc has to pass through p2, whichever way the points are ordered. Angles 10, 50, 90 give
    // 10 to 90. Angles 350, 10, 30 have the middle one outside 30 to 350, so the arc goes from 350
    // to 390, through zero.
    if (am >= lo && am <= hi) {
        *a_start = lo;
        *a_end = hi;
    } else {
        *a_start = hi;
        *a_end = lo + 360;
    }
    return 1;
}

void eps_ellipse(eps_writer* w, const cl_point* centre, const cl_point* cdp1, const cl_point* cdp2)
{
    if (w->preview)
        cbm_ellipse(w->cbm, centre, cdp1, cdp2);
    // No vectors means a full turn, and the open path does no harm since fill closes it
    // implicitly.
    closed_ellipse(w, centre, cdp1, cdp2, nullptr, nullptr, -1);
}

void eps_ellip_arc(eps_writer* w, const cl_point* centre, const cl_point* cdp1,
                   const cl_point* cdp2, const cl_vector* start, const cl_vector* end)
{
    if (degenerate_ellipse(centre, cdp1, cdp2))
        return;
    std::fputs("gsave\n", w->out);
    // The -1 keeps the path open, so neither a chord nor lines to the centre are stroked.
    if (eps_out_ell_arc(w->out, centre, cdp1, cdp2, start, end, -1))
        eps_line_tail(w);
    std::fputs("grestore\n", w->out);
}

void eps_ellip_arc_close(eps_writer* w, const cl_point* centre, const cl_point* cdp1,
                         const cl_point* cdp2, const cl_vector* start, const cl_vector* end,
                         int close)
{
    closed_ellipse(w, centre, cdp1, cdp2, start, end, close);
}

void eps_arc_3pt(eps_writer* w, const cl_point* p1, const cl_point* p2, const cl_point* p3)
{
    if (w->preview)
        cbm_arc_3pt(w->cbm, p1, p2, p3);
    cl_point c;
    double radius, a1, a2;
    if (get_arc_info(p1, p2, p3, &c, &radius, &a1, &a2)) {
        open_arc(w, &c, radius, a1, a2);
        return;
    }
    // Collinear or coinciding points have no circle; the path still visits all three in the given
    // order.
    straight_arc(w->out, p1, p2, p3);
    eps_line_tail(w);
}

void eps_arc_3pt_close(eps_writer* w, const cl_point* p1, const cl_point* p2, const cl_point* p3,
                       int close)
{
    cl_point c;
    double radius, a1, a2;
    if (get_arc_info(p1, p2, p3, &c, &radius, &a1, &a2)) {
        closed_arc(w, &c, radius, a1, a2, close);
        return;
    }
    // Points on one line enclose no area, so no interior is written.
    straight_arc(w->out, p1, p2, p3);
    eps_out_rgb(w->out, w->edge_color[0], w->edge_color[1], w->edge_color[2]);
    eps_out_linewidth(w->out, w->edge_width);
    std::fputs("stroke\n", w->out);
}

void eps_arc_center(eps_writer* w, const cl_point* centre, double sdx, double sdy, double edx,
                    double edy, double radius)
{
    double a1, a2;
    centre_angles(sdx, sdy, edx, edy, &a1, &a2);
    open_arc(w, centre, radius, a1, a2);
}

void eps_arc_center_close(eps_writer* w, const cl_point* centre, double sdx, double sdy, double edx,
                          double edy, double radius, int close)
{
    double a1, a2;
    centre_angles(sdx, sdy, edx, edy, &a1, &a2);
    closed_arc(w, centre, radius, a1, a2, close);
}

} // namespace cgm
