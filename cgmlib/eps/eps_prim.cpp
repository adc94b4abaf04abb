// Lines, areas, polygon sets and markers, each into the body and, where it has one, its
// outline into the preview.
#include <cstdlib>

#include "cgmlib/eps/cbm.h"
#include "cgmlib/eps/eps_num.h"
#include "cgmlib/eps/eps_paint.h"
#include "cgmlib/general/cgm_mem.h"

namespace cgm {

// Expects a current path, which stroke uses up. Type, colour and width are written every time, so
// a line does not depend on what an area or marker set before it.
void eps_line_tail(eps_writer* w)
{
    eps_out_line_style(w->out, w->line_type);
    eps_out_rgb(w->out, w->line_color[0], w->line_color[1], w->line_color[2]);
    eps_out_linewidth(w->out, w->line_width);
    std::fputs("stroke\n", w->out);
}

void eps_edge_tail(eps_writer* w)
{
    eps_out_line_style(w->out, w->edge_type);
    eps_out_rgb(w->out, w->edge_color[0], w->edge_color[1], w->edge_color[2]);
    eps_out_linewidth(w->out, w->edge_width);
    std::fputs("stroke\n", w->out);
}

bool eps_clips(const eps_writer* w)
{
    return w->interior_style == 2 || w->interior_style == 3;
}

// Expects the path to be current already. Styles 2 and 3 also change the clip, which the caller
// must undo; any style outside 0 to 3 paints nothing, and the path stays until the next np drops
// it.
void eps_interior(eps_writer* w, const char* solid)
{
    FILE* f = w->out;
    const double* c = w->fill_color;
    switch (w->interior_style) {
    case 0: // hollow: the outline in the fill colour, solid
        eps_out_rgb(f, c[0], c[1], c[2]);
        eps_out_linewidth(f, w->edge_width);
        // 0 is no line type of its own: eps_out_line_style turns it into ln_1, which also clears a
        // dash pattern left by an earlier line.
        eps_out_line_style(f, 0);
        std::fputs("stroke\n", f);
        break;
    case 1:
        eps_out_rgb(f, c[0], c[1], c[2]);
        std::fputs(solid, f);
        break;
    case 2:
        eps_out_rgb(f, c[0], c[1], c[2]);
        eps_out_pattern(f, w->pattern_index);
        break;
    case 3:
        eps_out_rgb(f, c[0], c[1], c[2]);
        eps_out_hatch(f, w->hatch_index);
        break;
    default: // empty
        break;
    }
}

namespace {

// The area pattern: interior, then the edge over the same path when edges are visible.
template <class Path>
void area(eps_writer* w, Path path)
{
    // The gsave comes before the path, so that the grestore below brings back the wider clip for
    // the edge and for everything drawn later.
    if (eps_clips(w))
        std::fputs("gsave\n", w->out);
    path();
    eps_interior(w, "fill\n");
    if (eps_clips(w))
        std::fputs("grestore\n", w->out);
    if (w->edge_vis) {
        // The path is written a second time because painting has used it up or grestore has
        // dropped it. The edge comes after the grestore, as the clip would cut off the half of its
        // width that lies outside the area.
        path();
        eps_edge_tail(w);
    }
}

void preview_lines(eps_writer* w, const cl_point* pts, int n, int step, bool closed)
{
    if (!w->preview)
        return;
    // Step 1 joins each point to the next, step 2 takes separate pairs. An odd last point is left
    // out: five points with step 2 give 0-1 and 2-3.
    for (int i = 0; i + 1 < n; i += step)
        bres_line(w->cbm, &pts[i], &pts[i + 1]);
    if (closed && n > 1)
        bres_line(w->cbm, &pts[n - 1], &pts[0]);
}

// Where each sub-polygon of a polygon set starts, and the flags with the last one closing.
int set_flag(const int* flags, int i, int n)
{
    int f = flags[i];
    // Adding 2 closes the last sub-polygon and keeps the visibility of its edge: 0 becomes 2
    // (hidden, closing) and 1 becomes 3 (visible, closing). Other values pass through for the
    // callers to test.
    if (i == n - 1 && (f == 0 || f == 1))
        f += 2;
    return f;
}

} // namespace

void eps_polyline(eps_writer* w, const cl_point* pts, int n)
{
    if (!pts || n < 1)
        return;
    preview_lines(w, pts, n, 1, false);
    eps_out_pts(w->out, pts, n);
    eps_line_tail(w);
}

void eps_disj_polyline(eps_writer* w, const cl_point* pts, int n)
{
    if (!pts)
        return;
    preview_lines(w, pts, n, 2, false);
    // The bound covers short input too: fewer than two points write nothing, and an odd last point
    // has no partner and is skipped.
    for (int i = 0; i + 1 < n; i += 2) {
        eps_out_newpath(w->out);
        eps_put2(w->out, {pts[i].x, pts[i].y}, "moveto ");
        eps_put2(w->out, {pts[i + 1].x, pts[i + 1].y}, "li ");
        eps_line_tail(w);
    }
}

void eps_polygon(eps_writer* w, const cl_point* pts, int n)
{
    if (!pts || n < 1)
        return;
    preview_lines(w, pts, n, 1, true);
    area(w, [&] {
        eps_out_pts(w->out, pts, n);
        std::fputs("closepath\n", w->out);
    });
}

void eps_rectangle(eps_writer* w, const cl_point* p1, const cl_point* p2)
{
    if (w->preview)
        cbm_rect(w->cbm, p1, p2);
    area(w, [&] { eps_out_rect(w->out, p1, p2); });
}

void eps_circle(eps_writer* w, const cl_point* centre, double radius)
{
    // A radius below the tolerance, negative ones included, leaves no trace in the body or the
    // preview, not even an edge.
    if (radius < CL_TOL)
        return;
    if (w->preview)
        cbm_circle(w->cbm, centre, radius);
    area(w, [&] {
        eps_out_newpath(w->out);
        eps_put2(w->out, {centre->x, centre->y, radius}, "circle\n");
    });
}

void eps_polygon_set(eps_writer* w, const cl_point* pts, const int* flags, int n)
{
    if (!pts || !flags || n <= 0)
        return;
    // Each point adds itself and at most one closing copy of its sub-polygon's first point, so 2n
    // places are enough for both loops. This comes before the gsave, so that giving up here leaves
    // no gsave without its grestore.
    auto* list = static_cast<cl_point*>(mem_get2(int(sizeof(cl_point)) * 2 * n));
    if (!list)
        return;
    if (eps_clips(w))
        std::fputs("gsave\n", w->out);
    int count = 0;
    cl_point first = pts[0];
    for (int i = 0; i < n; i++) {
        int f = set_flag(flags, i, n);
        if (f < 0 || f > 3)
            continue;
        list[count++] = pts[i];
        // A closing flag returns to the sub-polygon's start and makes the next point the new
        // start. Flags 0 0 2 0 0 0 give p0 p1 p2 p0 p3 p4 p5 p3, the last 0 having been read as 2.
        if (f >= 2) {
            list[count++] = first;
            if (i + 1 < n)
                first = pts[i + 1];
        }
    }
    eps_out_pts(w->out, list, count);
    // The even-odd rule makes a sub-polygon lying inside another one a hole, whichever way round
    // its points run.
    eps_interior(w, "eofill\n");
    if (eps_clips(w))
        std::fputs("grestore\n", w->out);
    if (w->edge_vis) {
        // Only the visible edges, each chain of them as one path.
        int run = 0;
        first = pts[0];
        for (int i = 0; i < n; i++) {
            int f = set_flag(flags, i, n);
            if (f < 0 || f > 3)
                continue;
            // The flag speaks of the edge that leaves the point: 1 carries the chain on, 3 carries
            // it back to the start. A point with a hidden edge is still added, as it ends the edge
            // that came in.
            list[run++] = pts[i];
            if (f == 3)
                list[run++] = first;
            if (f != 1) {
                // A lone point has no visible edge and is dropped. Flags 1 0 1 3 give two paths,
                // p0 p1 and p2 p3 p0.
                if (run > 1) {
                    eps_out_pts(w->out, list, run);
                    eps_edge_tail(w);
                }
                run = 0;
            }
            if (f >= 2 && i + 1 < n)
                first = pts[i + 1];
        }
    }
    mem_free(list);
}

void eps_polymarker(eps_writer* w, const cl_point* pts, int n)
{
    if (!pts || n < 1)
        return;
    // A marker type without a procedure would leave its operands on the stack.
    if (w->marker_type < 1 || w->marker_type > 5)
        return;
    eps_out_newpath(w->out);
    for (int i = 0; i < n; i++) {
        eps_put2(w->out, {pts[i].x, pts[i].y}, "");
        // The size is cut to a whole number, 7.9 to 7. The order x, y, size, red, green, blue is
        // what the mk_ procedures pop, from the last back.
        std::fprintf(w->out, "%d ", int(w->marker_size));
        eps_put2(w->out, {w->marker_color[0], w->marker_color[1], w->marker_color[2]}, "");
        eps_out_marker_type(w->out, w->marker_type);
        if (i % 4 != 0)
            std::fputs("\n", w->out);
    }
    if (n % 4 != 0)
        std::fputs("\n", w->out);
}

} // namespace cgm
