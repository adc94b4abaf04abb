// The replay of one object: its attributes when they changed, then its slot.
#include <cstdlib>

#include "cgmlib/meta/meta_build.h"
#include "cgmlib/zv/zv_parse_obj.h"

namespace cgm {

namespace zv_replay {

namespace {

// Serves the primitives whose slots share the point list signature; the slot gets the object's own
// array, not a copy.
void replay_points(zv* view, int id, cl_point* pts, int n)
{
    if (auto s = slot<zv_slot_points>(kPrimRow, id))
        s(view, pts, n);
}

// Colours as the metafile's colour value extent counts them: a table recorded under another
// extent is converted for the call.
void replay_color_table(zv* view, cgm_color_table_rec* t)
{
    // Looked up first, so that a driver without this slot costs neither an allocation nor a
    // conversion.
    auto s = slot<zv_slot_ctable>(kAttrRow, 34);
    if (!s)
        return;
    const cl_rgb& mine = t->extent_max;
    // Without a metafile the table's own extent stands in, the comparison below succeeds and the
    // colours go out unchanged.
    const cl_rgb& meta = view->meta ? view->meta->color_extent_max : mine;
    if (mine.red == meta.red && mine.green == meta.green && mine.blue == meta.blue) {
        s(view, t->start_index, t->end_index, t->colors);
        return;
    }
    // The end index is one past the last colour: indices 8 to 16 make 8 entries.
    int n = t->end_index - t->start_index;
    // The extra entry keeps the requested size above zero, so a null result means a failed
    // allocation even for an empty table. A negative count is treated as zero here, and the loop
    // below then does not run.
    auto* buf = static_cast<cl_rgb*>(std::calloc(size_t(n > 0 ? n : 0) + 1, sizeof(cl_rgb)));
    if (!buf)
        return;
    // Scales one component and drops the fraction: 128 under an extent of 255 becomes 128 * 1023 /
    // 255 = 513 under 1023. The product is formed in 64 bits because 65535 * 65535 already exceeds
    // int32_t. A zero source extent cannot be divided by, so the component stays as it is.
    auto conv = [](int32_t c, int32_t to, int32_t from) {
        return from != 0 ? int32_t(int64_t(c) * to / from) : c;
    };
    for (int i = 0; i < n; i++) {
        const cl_rgb& c = t->colors[i];
        buf[i] = {conv(c.red, meta.red, mine.red), conv(c.green, meta.green, mine.green),
                  conv(c.blue, meta.blue, mine.blue)};
    }
    // The converted colours exist only during this call; a slot that needs them later has to copy
    // them.
    s(view, t->start_index, t->end_index, buf);
    std::free(buf);
}

void replay_cell_array(zv* view, cgm_cell_array_rec* c)
{
    auto s = slot<zv_slot_cells>(kPrimRow, 9);
    if (!s)
        return;
    // Both kinds of data travel as void*, so the slot cannot tell them apart by type; the
    // meta_builder setting at the time of the replay decides which one it gets.
    void* cells = meta_builder::meta_cell_array_pm ? static_cast<void*>(c->pixmap) : c->cells;
    s(view, &c->p, &c->q, &c->r, c->nx, c->ny, cells, c->rep_mode, c->color_prec, 0);
}

void texts(zv* view, cgm_obj* obj)
{
    // The attributes go out before the primitive's slot is looked up, so they are sent and
    // remembered even when the driver has no slot for this kind of text.
    parse_text_attrs(view, static_cast<cgm_text_obj*>(obj)->text_attrs);
    if (obj->obj_type == CGM_APPEND_TEXT) {
        auto* a = static_cast<cgm_append_text_rec*>(obj);
        if (auto s = slot<zv_slot_atext>(kPrimRow, 6))
            s(view, a->final, a->text);
        return;
    }
    // Plain and restricted text share one record; the two deltas are passed on for the restricted
    // kind alone.
    auto* t = static_cast<cgm_text_rec*>(obj);
    if (obj->obj_type == CGM_TEXT) {
        if (auto s = slot<zv_slot_text>(kPrimRow, 4))
            s(view, &t->position, t->final, t->text);
    } else if (auto s = slot<zv_slot_rtext>(kPrimRow, 5)) {
        s(view, &t->position, t->final, t->text, t->delta_width, t->delta_height);
    }
}

void line_group(zv* view, cgm_obj* obj)
{
    parse_line_attrs(view, static_cast<cgm_line_obj*>(obj)->line);
    switch (obj->obj_type) {
    case CGM_POLYLINE:
    case CGM_DISJ_POLYLINE: {
        auto* p = static_cast<cgm_polyline_rec*>(obj);
        // The slot id is derived from the type code: 1001 gives id 1, which is index 0 of the
        // primitive row. Renumbering these constants would select another slot.
        replay_points(view, obj->obj_type - 1000, p->points, p->npoints);
        break;
    }
    case CGM_ARC_3PT: {
        auto* a = static_cast<cgm_arc_3pt_rec*>(obj);
        if (auto s = slot<zv_slot_arc3>(kPrimRow, 13))
            s(view, &a->start, &a->middle, &a->end);
        break;
    }
    case CGM_ARC_CTR: {
        // Bound by reference so that the centre's address passed to the slot points into the
        // object.
        cgm_arc_ctr_geom& g = static_cast<cgm_arc_ctr_rec*>(obj)->arc;
        if (auto s = slot<zv_slot_arc_ctr>(kPrimRow, 15))
            s(view, &g.center, g.start_dx, g.start_dy, g.end_dx, g.end_dy, g.radius);
        break;
    }
    case CGM_ELL_ARC: {
        cgm_ell_geom& g = static_cast<cgm_ell_arc_rec*>(obj)->ell;
        if (auto s = slot<zv_slot_ellarc>(kPrimRow, 18))
            s(view, &g.center, &g.cdp1, &g.cdp2, g.start_dx, g.start_dy, g.end_dx, g.end_dy);
        break;
    }
    default:
        break;
    }
}

// Sends the geometry alone; area_group has to send the edge and fill attributes first.
void area_shape(zv* view, cgm_obj* obj)
{
    switch (obj->obj_type) {
    case CGM_POLYGON: {
        auto* p = static_cast<cgm_polygon_rec*>(obj);
        replay_points(view, 7, p->points, p->npoints);
        break;
    }
    case CGM_POLYGON_SET: {
        auto* p = static_cast<cgm_polygon_set_rec*>(obj);
        if (auto s = slot<zv_slot_pset>(kPrimRow, 8))
            s(view, p->points, p->edge_flags, p->npoints);
        break;
    }
    case CGM_RECTANGLE: {
        auto* r = static_cast<cgm_rect_rec*>(obj);
        // The slot wants one rectangle while the record holds two corners. They are passed as
        // recorded, without sorting, and the box is gone after the call.
        cl_rect box = {r->corner1.x, r->corner1.y, r->corner2.x, r->corner2.y};
        if (auto s = slot<zv_slot_rect>(kPrimRow, 11))
            s(view, &box);
        break;
    }
    case CGM_CIRCLE: {
        auto* c = static_cast<cgm_circle_rec*>(obj);
        if (auto s = slot<zv_slot_circle>(kPrimRow, 12))
            s(view, &c->center, c->radius);
        break;
    }
    case CGM_ARC_3PT_CL: {
        auto* a = static_cast<cgm_arc_3pt_cl_rec*>(obj);
        if (auto s = slot<zv_slot_arc3_close>(kPrimRow, 14))
            s(view, &a->start, &a->middle, &a->end, a->close_type);
        break;
    }
    case CGM_ARC_CTR_CL: {
        auto* a = static_cast<cgm_arc_ctr_cl_rec*>(obj);
        cgm_arc_ctr_geom& g = a->arc;
        if (auto s = slot<zv_slot_arc_ctr_close>(kPrimRow, 16))
            s(view, &g.center, g.start_dx, g.start_dy, g.end_dx, g.end_dy, g.radius, a->close_type);
        break;
    }
    case CGM_ELLIPSE: {
        cgm_ell_geom& g = static_cast<cgm_ellipse_rec*>(obj)->ell;
        // An ellipse borrows the three-point arc signature, but its first point is the centre
        // rather than a start point.
        if (auto s = slot<zv_slot_arc3>(kPrimRow, 17))
            s(view, &g.center, &g.cdp1, &g.cdp2);
        break;
    }
    case CGM_ELL_ARC_CL: {
        auto* a = static_cast<cgm_ell_arc_cl_rec*>(obj);
        cgm_ell_geom& g = a->ell;
        if (auto s = slot<zv_slot_ellarc_close>(kPrimRow, 19))
            s(view, &g.center, &g.cdp1, &g.cdp2, g.start_dx, g.start_dy, g.end_dx, g.end_dy,
              a->close_type);
        break;
    }
    default:
        break;
    }
}

// Edge and fill both precede the shape, so its slot draws with current attributes.
void area_group(zv* view, cgm_obj* obj)
{
    auto* a = static_cast<cgm_area_obj*>(obj);
    parse_edge_attrs(view, a->edge);
    parse_fill_attrs(view, a->fill);
    area_shape(view, obj);
}

} // namespace

// The table in use must have been chosen with zv_set_parse_driver_table beforehand; with a null
// table no slot is called. Types not listed are ignored, among them the begin and end of a
// picture, which the callers send themselves.
void parse_obj(zv* view, cgm_obj* obj)
{
    switch (obj->obj_type) {
    case CGM_POLYLINE:
    case CGM_DISJ_POLYLINE:
    case CGM_ARC_3PT:
    case CGM_ARC_CTR:
    case CGM_ELL_ARC:
        line_group(view, obj);
        break;
    case CGM_POLYMARKER: {
        auto* m = static_cast<cgm_polymarker_rec*>(obj);
        parse_marker_attrs(view, m->marker);
        replay_points(view, 3, m->points, m->npoints);
        break;
    }
    case CGM_TEXT:
    case CGM_RESTRICTED_TEXT:
    case CGM_APPEND_TEXT:
        texts(view, obj);
        break;
    case CGM_POLYGON:
    case CGM_POLYGON_SET:
    case CGM_RECTANGLE:
    case CGM_CIRCLE:
    case CGM_ARC_3PT_CL:
    case CGM_ARC_CTR_CL:
    case CGM_ELLIPSE:
    case CGM_ELL_ARC_CL:
        area_group(view, obj);
        break;
    // No attribute group is sent ahead of a cell array.
    case CGM_CELL_ARRAY:
        replay_cell_array(view, static_cast<cgm_cell_array_rec*>(obj));
        break;
    case CGM_COLOR_TABLE:
        replay_color_table(view, static_cast<cgm_color_table_rec*>(obj));
        break;
    // Clipping is not remembered in the replay state: each clip object met is sent, even if it
    // repeats the last one.
    case CGM_CLIP_RECT:
        if (auto s = slot<zv_slot_rect>(kControlRow, 5))
            s(view, &static_cast<cgm_clip_rect_rec*>(obj)->clip);
        break;
    case CGM_CLIP_IND:
        if (auto s = slot<zv_slot_int>(kControlRow, 6))
            s(view, static_cast<cgm_clip_ind_rec*>(obj)->clip_on);
        break;
    // This case and the next serve the load that draws as it reads; the replay of a loaded picture
    // calls these two slots directly.
    case CGM_METAFILE:
        if (auto s = slot<zv_slot_meta>(kStructRow, 1))
            s(view, static_cast<cgm_metafile*>(obj));
        break;
    case CGM_END_META:
        if (auto s = slot<zv_slot_none>(kStructRow, 2))
            s(view);
        break;
    default:
        break;
    }
}

} // namespace zv_replay

} // namespace cgm
