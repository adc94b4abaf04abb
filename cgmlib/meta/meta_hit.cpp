// Point hit tests of the model's objects: the bounding rectangle first, then the shape.
#include <cmath>

#include "cgmlib/general/cgm_arc.h"
#include "cgmlib/general/cgm_inside.h"
#include "cgmlib/meta/meta_bounds.h"

namespace cgm {

namespace {

// Distance from p to the segment a-b (to a itself when the segment has no length).
double segment_distance(cl_point p, cl_point a, cl_point b)
{
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    // Position of the foot of the perpendicular along the segment, 0 at a and 1 at b. Clamping
    // makes the nearer end count beyond the ends: for a (0,0), b (10,0) and p (13,4), t is 1.3,
    // becomes 1, and the distance is 5.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Segments from point i to i + 1, stepping by `step` (1 joined, 2 disjoint).
int on_segments(const cl_point* point, cgm_obj* obj, double tolerance, int step)
{
    auto* p = static_cast<cgm_polyline_rec*>(obj);
    // The i + 1 bound leaves out a last point without a partner: five disjoint points give the
    // segments 0-1 and 2-3. A single point or a null array has no segment and never hits. A
    // distance equal to the tolerance is a hit.
    for (int i = 0; p->points && i + 1 < p->npoints; i += step)
        if (segment_distance(*point, p->points[i], p->points[i + 1]) <= tolerance)
            return 1;
    return 0;
}

int in_disc(const cl_point* point, cl_point center, double radius)
{
    // The circle is passed as an ellipse given by two points one radius from the centre along x
    // and y: centre (5,5) and radius 3 give (8,5) and (5,8).
    cl_point q1 = {center.x + radius, center.y}, q2 = {center.x, center.y + radius};
    return pt_in_ellipse(*point, center, q1, q2);
}

int in_circle_of(const cl_point* point, cl_point a, cl_point b, cl_point c)
{
    cl_point center;
    double radius;
    // A nonzero result means no circle could be had from the three points, which counts as a miss.
    if (cl_get_center_arc(a, b, c, &center, &radius))
        return 0;
    return in_disc(point, center, radius);
}

} // namespace

int pt_in_obj_polyline(const cl_point* point, cgm_obj* obj, double tolerance)
{
    // Like the other shape tests, this checks neither for null nor the bounding rectangle;
    // pt_in_obj does both first.
    return on_segments(point, obj, tolerance, 1);
}

int pt_in_obj_disj_polyline(const cl_point* point, cgm_obj* obj, double tolerance)
{
    return on_segments(point, obj, tolerance, 2);
}

int pt_in_obj_polygon(const cl_point* point, cgm_obj* obj)
{
    auto* p = static_cast<cgm_polygon_rec*>(obj);
    return cl_pt_in_polygon(*point, p->points, p->npoints);
}

int pt_in_obj_rect(const cl_point* point, cgm_obj* obj)
{
    auto* r = static_cast<cgm_rect_rec*>(obj);
    // The corners go in as stored, without being sorted.
    cl_rect box = {r->corner1.x, r->corner1.y, r->corner2.x, r->corner2.y};
    return pt_in_rect2(*point, &box);
}

int pt_in_obj_circle(const cl_point* point, cgm_obj* obj)
{
    auto* c = static_cast<cgm_circle_rec*>(obj);
    return in_disc(point, c->center, c->radius);
}

int pt_in_obj_arc_3pt(const cl_point* point, cgm_obj* obj)
{
    auto* a = static_cast<cgm_arc_3pt_rec*>(obj);
    // The whole disc through the three points is tested, not just the part the arc sweeps.
    return in_circle_of(point, a->start, a->middle, a->end);
}

int pt_in_obj_arc_3pt_cl(const cl_point* point, cgm_obj* obj)
{
    auto* a = static_cast<cgm_arc_3pt_cl_rec*>(obj);
    return in_circle_of(point, a->start, a->middle, a->end);
}

int pt_in_obj_arc_ctr(const cl_point* point, cgm_obj* obj)
{
    const cgm_arc_ctr_geom& g = static_cast<cgm_arc_ctr_rec*>(obj)->arc;
    // Only centre and radius count; the start and end directions of the arc are not consulted.
    return in_disc(point, g.center, g.radius);
}

int pt_in_obj_arc_ctr_cl(const cl_point* point, cgm_obj* obj)
{
    const cgm_arc_ctr_geom& g = static_cast<cgm_arc_ctr_cl_rec*>(obj)->arc;
    return in_disc(point, g.center, g.radius);
}

int pt_in_obj_ellipse(const cl_point* point, cgm_obj* obj)
{
    const cgm_ell_geom& g = static_cast<cgm_ellipse_rec*>(obj)->ell;
    return pt_in_ellipse(*point, g.center, g.cdp1, g.cdp2);
}

int pt_in_obj_ell_arc(const cl_point* point, cgm_obj* obj)
{
    const cgm_ell_geom& g = static_cast<cgm_ell_arc_rec*>(obj)->ell;
    // As with circular arcs, the full ellipse is tested whatever the arc's start and end.
    return pt_in_ellipse(*point, g.center, g.cdp1, g.cdp2);
}

int pt_in_obj_ell_arc_cl(const cl_point* point, cgm_obj* obj)
{
    const cgm_ell_geom& g = static_cast<cgm_ell_arc_cl_rec*>(obj)->ell;
    return pt_in_ellipse(*point, g.center, g.cdp1, g.cdp2);
}

int pt_in_obj_text(const cl_point*, cgm_obj*)
{
    // A direct call reports a miss. Text that comes through pt_in_obj has no case there and is
    // decided by its rectangle.
    return 0;
}

int pt_in_obj(const cl_point* point, cgm_obj* obj, double tolerance)
{
    if (!point || !obj)
        return 0;
    bool in_box = obj->brect_valid && pt_in_rect(*point, &obj->brect);
    // Objects that are not primitives have no shape to test, so the rectangle alone decides, and
    // without a valid one they are never hit.
    if (obj->obj_class != CGM_OBJ_PRIMITIVE)
        return in_box ? 1 : 0;
    // A cheap rejection ahead of the shape tests. A primitive without a valid rectangle is not
    // rejected and goes on to its shape test.
    if (obj->brect_valid && !in_box)
        return 0;
    switch (obj->obj_type) {
    case CGM_POLYLINE:
        return pt_in_obj_polyline(point, obj, tolerance);
    case CGM_DISJ_POLYLINE:
        return pt_in_obj_disj_polyline(point, obj, tolerance);
    case CGM_POLYGON:
        return pt_in_obj_polygon(point, obj);
    case CGM_RECTANGLE:
        return pt_in_obj_rect(point, obj);
    case CGM_CIRCLE:
        return pt_in_obj_circle(point, obj);
    case CGM_ARC_3PT:
        return pt_in_obj_arc_3pt(point, obj);
    case CGM_ARC_3PT_CL:
        return pt_in_obj_arc_3pt_cl(point, obj);
    case CGM_ARC_CTR:
        return pt_in_obj_arc_ctr(point, obj);
    case CGM_ARC_CTR_CL:
        return pt_in_obj_arc_ctr_cl(point, obj);
    case CGM_ELLIPSE:
        return pt_in_obj_ellipse(point, obj);
    case CGM_ELL_ARC:
        return pt_in_obj_ell_arc(point, obj);
    case CGM_ELL_ARC_CL:
        return pt_in_obj_ell_arc_cl(point, obj);
    default:
        // With a valid rectangle the point is known to be inside it by now, so the flag alone is
        // the answer; without one there is nothing to hit.
        return obj->brect_valid ? 1 : 0;
    }
}

} // namespace cgm
