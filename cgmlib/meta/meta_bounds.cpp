/*
 * Computes the bounding rectangle stored in a drawing object and tests it against an area.
 * set_bounding_rect picks the method by object type: minimum and maximum over points for lines,
 * polygons, markers, rectangles and cell arrays, the text box code for text, and the brect_
 * functions for curves. It then sets brect_valid, on which obj_in_brect relies. Pieces of an
 * appended text share state kept in the current load, and their rectangles are written when the
 * final piece arrives.
 */
#include "cgmlib/meta/meta_bounds.h"

#include <cmath>
#include <cstring>

#include "cgmlib/general/cgm_angle.h"
#include "cgmlib/general/cgm_brect.h"
#include "cgmlib/general/cgm_inside.h"
#include "cgmlib/general/cgm_textbox.h"
#include "cgmlib/meta/meta_run.h"

namespace cgm {

namespace {

// fmin and fmax as the C library gives them (a NaN loses to a number; of equal values the
// second), inline: a point list's bounds take four for each point.
double lesser(double a, double b)
{
    // A comparison with a NaN is false, so a < b alone would return a NaN b and spoil the running
    // bound.
    if (std::isnan(b))
        return a;
    if (std::isnan(a))
        return b;
    return a < b ? a : b;
}

double greater(double a, double b)
{
    if (std::isnan(b))
        return a;
    if (std::isnan(a))
        return b;
    return a > b ? a : b;
}

cl_rect points_rect(const cl_point* pts, int n)
{
    // An empty or null list gives a rectangle of zeros.
    cl_rect r;
    get_max_min(pts, n, &r.x1, &r.y1, &r.x2, &r.y2);
    return r;
}

cl_text_attrs text_box_attrs(const cgm_text_attrs& t)
{
    // Filled by position, so the order has to follow the fields of cl_text_attrs.
    return {t.char_spacing, t.char_height, t.char_expansion, t.text_path,
            t.align_h,      t.align_v,     t.base_vector,    t.up_vector};
}

int text_len(const char* s)
{
    // Counts bytes, and the box code takes each as one character.
    return s ? int(std::strlen(s)) : 0;
}

// Pieces of an appended text are bounded together within the load that reads them; an
// object bounded outside any load is a text of its own.
void text_rect(cgm_obj* obj)
{
    meta_run* run = meta_run_current();
    cl_text_state alone = {};
    // Within a load the state must outlive this call, because the next piece of an appended text
    // continues from it.
    cl_text_state& state = run ? run->text : alone;
    auto* t = static_cast<cgm_text_obj*>(obj);
    state.attrs = text_box_attrs(t->text_attrs);
    if (obj->obj_type == CGM_APPEND_TEXT) {
        auto* a = static_cast<cgm_append_text_rec*>(obj);
        // The null start joins this piece to the text in progress. The address of brect is kept
        // until the final piece, so the object must neither move nor be freed before then.
        set_app_text(&state, a->text ? a->text : "", text_len(a->text), nullptr, &obj->brect);
        if (a->final)
            brect_app_text(&state);
        return;
    }
    auto* x = static_cast<cgm_text_rec*>(obj);
    // A text that is not final opens an appended text and brings its position; a final or
    // restricted one is complete and bounded at once.
    if (obj->obj_type == CGM_TEXT && !x->final)
        set_app_text(&state, x->text, text_len(x->text), &x->position, &obj->brect);
    else
        brect_text(&state, x->text, text_len(x->text), x->position, &obj->brect);
}

cl_rect cell_rect(const cgm_cell_array_rec* c)
{
    // p and q are opposite corners and r is a third, so the fourth is p + q - r. With p (0, 0), q
    // (4, 2) and r (4, 0) it is (0, 2). All four are needed because the array may be skewed.
    cl_point corners[4] = {c->p, c->q, c->r, {c->p.x + c->q.x - c->r.x, c->p.y + c->q.y - c->r.y}};
    return points_rect(corners, 4);
}

double vector_angle(double dx, double dy)
{
    // Arcs store their ends as direction vectors from the centre, while the arc functions take
    // angles.
    return get_angle(0, 0, dx, dy);
}

// The shape's own rectangle for the arcs, circles and ellipses.
void curve_rect(cgm_obj* obj)
{
    cl_rect* out = &obj->brect;
    switch (obj->obj_type) {
    case CGM_CIRCLE: {
        auto* c = static_cast<cgm_circle_rec*>(obj);
        brect_circle(c->center, c->radius, out);
        break;
    }
    case CGM_ARC_3PT: {
        auto* a = static_cast<cgm_arc_3pt_rec*>(obj);
        brect_arc_3pt(a->start, a->middle, a->end, out);
        break;
    }
    case CGM_ARC_3PT_CL: {
        auto* a = static_cast<cgm_arc_3pt_cl_rec*>(obj);
        brect_arc_3pt_close(a->start, a->middle, a->end, a->close_type, out);
        break;
    }
    case CGM_ARC_CTR: {
        const cgm_arc_ctr_geom& g = static_cast<cgm_arc_ctr_rec*>(obj)->arc;
        brect_arc(g.center, g.radius, vector_angle(g.start_dx, g.start_dy),
                  vector_angle(g.end_dx, g.end_dy), out);
        break;
    }
    case CGM_ARC_CTR_CL: {
        auto* a = static_cast<cgm_arc_ctr_cl_rec*>(obj);
        const cgm_arc_ctr_geom& g = a->arc;
        // The close type goes along because closing through the centre can take in more than the
        // arc itself covers.
        brect_arc_close(g.center, g.radius, vector_angle(g.start_dx, g.start_dy),
                        vector_angle(g.end_dx, g.end_dy), a->close_type, out);
        break;
    }
    case CGM_ELLIPSE: {
        const cgm_ell_geom& g = static_cast<cgm_ellipse_rec*>(obj)->ell;
        brect_ellipse(g.center, g.cdp1, g.cdp2, out);
        break;
    }
    case CGM_ELL_ARC: {
        const cgm_ell_geom& g = static_cast<cgm_ell_arc_rec*>(obj)->ell;
        // The geometry keeps plain numbers, but the function takes pointers to vectors; these
        // locals need to last only for the call.
        cl_vector s = {g.start_dx, g.start_dy}, e = {g.end_dx, g.end_dy};
        brect_ell_arc(g.center, g.cdp1, g.cdp2, out, &s, &e);
        break;
    }
    case CGM_ELL_ARC_CL: {
        auto* a = static_cast<cgm_ell_arc_cl_rec*>(obj);
        const cgm_ell_geom& g = a->ell;
        cl_vector s = {g.start_dx, g.start_dy}, e = {g.end_dx, g.end_dy};
        brect_ell_arc_close(g.center, g.cdp1, g.cdp2, out, &s, &e, a->close_type);
        break;
    }
    default:
        break;
    }
}

} // namespace

void get_max_min(const cl_point* pts, int n, double* xmin, double* ymin, double* xmax, double* ymax)
{
    *xmin = *ymin = *xmax = *ymax = 0;
    if (!pts || n <= 0)
        return;
    // Seeding with the first point keeps the origin out of the result. If that point is a NaN, the
    // first real number replaces it.
    double x1 = pts[0].x, x2 = x1, y1 = pts[0].y, y2 = y1;
    for (int i = 1; i < n; i++) {
        x1 = lesser(x1, pts[i].x);
        x2 = greater(x2, pts[i].x);
        y1 = lesser(y1, pts[i].y);
        y2 = greater(y2, pts[i].y);
    }
    *xmin = x1;
    *xmax = x2;
    *ymin = y1;
    *ymax = y2;
}

void set_bounding_rect(cgm_pict* pict, cgm_obj* obj)
{
    // Relies on the drawable types being consecutive in the enumeration. A type outside the range
    // is left without a valid rectangle.
    if (!pict || !obj || obj->obj_type < CGM_POLYLINE || obj->obj_type > CGM_ELL_ARC_CL)
        return;
    switch (obj->obj_type) {
    case CGM_POLYLINE:
    case CGM_DISJ_POLYLINE: {
        auto* p = static_cast<cgm_polyline_rec*>(obj);
        obj->brect = points_rect(p->points, p->npoints);
        break;
    }
    case CGM_POLYGON: {
        auto* p = static_cast<cgm_polygon_rec*>(obj);
        obj->brect = points_rect(p->points, p->npoints);
        break;
    }
    case CGM_POLYGON_SET: {
        auto* p = static_cast<cgm_polygon_set_rec*>(obj);
        obj->brect = points_rect(p->points, p->npoints);
        break;
    }
    case CGM_POLYMARKER: {
        auto* p = static_cast<cgm_polymarker_rec*>(obj);
        cl_rect r = points_rect(p->points, p->npoints);
        double s = p->marker.marker_size;
        // Widened by the full marker size on every side: points spanning (2, 2) to (5, 3) with
        // size 1 give (1, 1) to (6, 4).
        obj->brect = {r.x1 - s, r.y1 - s, r.x2 + s, r.y2 + s};
        break;
    }
    case CGM_TEXT:
    case CGM_RESTRICTED_TEXT:
    case CGM_APPEND_TEXT:
        text_rect(obj);
        break;
    case CGM_CELL_ARRAY:
        obj->brect = cell_rect(static_cast<cgm_cell_array_rec*>(obj));
        break;
    case CGM_RECTANGLE: {
        auto* r = static_cast<cgm_rect_rec*>(obj);
        // The corners may come in either order: (5, 1) and (2, 4) give (2, 1) to (5, 4).
        cl_point c[2] = {r->corner1, r->corner2};
        obj->brect = points_rect(c, 2);
        break;
    }
    default:
        curve_rect(obj);
        break;
    }
    // Also set for an appended piece still waiting for its rectangle, so brect should be read only
    // after the final piece.
    obj->brect_valid = 1;
}

int obj_in_brect(const cgm_obj* obj, const cl_rect* area)
{
    // When in doubt the answer is 1: only a primitive with a computed rectangle can be ruled out.
    // Anything else, such as an object that sets state for later ones, must not be skipped.
    if (obj->obj_class != CGM_OBJ_PRIMITIVE || !obj->brect_valid)
        return 1;
    return intersect_rect(&obj->brect, area) ? 1 : 0;
}

} // namespace cgm
