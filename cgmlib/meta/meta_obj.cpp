/*
 * Builds the records of the metafile model on the heap and releases them. Constructors have
 * new_record allocate a zeroed record and stamp its header, then convert the interpreter's points
 * and lengths to doubles and copy strings and arrays, so a record keeps no pointer into the
 * arguments. They treat a failed inner allocation in two ways: point and vertex arrays may be
 * missing from a returned record, text and picture names may not. free_cgm_obj later reads the
 * type code back to find what a record owns, while pictures go through free_cgm_pict.
 */
#include "cgmlib/meta/meta_obj.h"

#include <cstdlib>
#include <cstring>

#include "cgmlib/cgmi/cgmi_read.h"

namespace cgm {

namespace {

// Zeroed memory gives the fields a constructor leaves alone a defined start: pointers null, counts
// 0, item null until the record is filed. T must derive from cgm_obj_hdr, and since the memory
// comes from calloc the record has to be released with std::free, not delete.
template <class T>
T* new_record(int obj_class, int obj_type, int attr_group)
{
    T* r = static_cast<T*>(std::calloc(1, sizeof(T)));
    if (r)
        init_cgm_obj_hdr(r, obj_class, obj_type, attr_group);
    return r;
}

cl_point pt(const cgm_point_value* p)
{
    double d[2];
    get_point(p, d);
    return {d[0], d[1]};
}

double vdc(const cgm_vdc_value* v)
{
    double d = 0;
    get_vdc(v, &d);
    return d;
}

// An owned array of the n points, or null (and *count 0) when there is none or no memory.
cl_point* convert_points(const cgm_point_value* points, int n, int32_t* count)
{
    *count = 0;
    // A negative n must stop here, because size_t(n) would turn it into a huge allocation size.
    if (!points || n <= 0)
        return nullptr;
    cl_point* out = static_cast<cl_point*>(std::malloc(sizeof(cl_point) * size_t(n)));
    if (!out)
        return nullptr;
    // The VDC type is asked for once, so the whole array is converted under a single type.
    int type = cgm_current_vdc_type();
    for (int i = 0; i < n; i++)
        out[i] = {cgm_vdc_as(points[i].x, type), cgm_vdc_as(points[i].y, type)};
    *count = n;
    return out;
}

// T needs points and npoints members. The address of npoints goes along so that the array and its
// count are set in one step and agree.
template <class T>
T* make_point_obj(int type, int group, const cgm_point_value* points, int n)
{
    T* r = new_record<T>(CGM_OBJ_PRIMITIVE, type, group);
    if (r)
        r->points = convert_points(points, n, &r->npoints);
    return r;
}

// s must not be null. The terminator is copied too, so "abc" takes 4 bytes, and the caller owns
// the result.
char* copy_text(const char* s)
{
    size_t n = std::strlen(s) + 1;
    char* out = static_cast<char*>(std::malloc(n));
    if (out)
        std::memcpy(out, s, n);
    return out;
}

// TEXT and RESTRICTED TEXT keep "" for an absent string; a copy that fails keeps nothing.
cgm_text_rec* text_record(int type, const cgm_point_value* point, int final,
                          const cgm_string_value* string)
{
    cgm_text_rec* r = new_record<cgm_text_rec>(CGM_OBJ_PRIMITIVE, type, CGM_ATTR_TEXT);
    if (!r)
        return nullptr;
    r->position = pt(point);
    r->final = final;
    bool has_text = string && string->text;
    r->text = copy_text(has_text ? string->text : "");
    // The length is the one the string value carries, not one measured from the copy.
    r->length = has_text ? string->length : 0;
    if (!r->text) {
        std::free(r);
        return nullptr;
    }
    return r;
}

cgm_arc_ctr_geom arc_geom(const cgm_point_value* center, const cgm_vdc_value* sdx,
                          const cgm_vdc_value* sdy, const cgm_vdc_value* edx,
                          const cgm_vdc_value* edy, const cgm_vdc_value* radius)
{
    return {pt(center), vdc(sdx), vdc(sdy), vdc(edx), vdc(edy), vdc(radius)};
}

// sdx alone decides whether there are arc vectors: when it is null, as for a full ellipse, the
// four components stay 0; when it is given, the other three must be given too.
cgm_ell_geom ell_geom(const cgm_point_value* center, const cgm_point_value* cdp1,
                      const cgm_point_value* cdp2, const cgm_vdc_value* sdx,
                      const cgm_vdc_value* sdy, const cgm_vdc_value* edx, const cgm_vdc_value* edy)
{
    cgm_ell_geom g = {pt(center), pt(cdp1), pt(cdp2), 0, 0, 0, 0};
    if (sdx) {
        g.start_dx = vdc(sdx);
        g.start_dy = vdc(sdy);
        g.end_dx = vdc(edx);
        g.end_dy = vdc(edy);
    }
    return g;
}

} // namespace

// Only marks brect as not valid without clearing it, and does not touch item, so both rely on the
// memory having been zeroed or set elsewhere.
void init_cgm_obj_hdr(cgm_obj* obj, int obj_class, int obj_type, int attr_group)
{
    obj->obj_class = obj_class;
    obj->obj_type = obj_type;
    obj->attr_group = attr_group;
    obj->brect_valid = 0;
}

// A null name becomes "<unnamed>", while an empty one is kept as "". The extent, background colour
// and modes are still zero on return.
cgm_pict* make_cgm_pict(int number, const char* name)
{
    cgm_pict* p = new_record<cgm_pict>(CGM_OBJ_STRUCTURE, CGM_PICT, CGM_ATTR_NONE);
    if (!p)
        return nullptr;
    p->number = number;
    p->name = copy_text(name ? name : "<unnamed>");
    p->objects = make_list();
    // One check covers both allocations, because free_cgm_pict accepts a picture with either of
    // them missing.
    if (!p->name || !p->objects) {
        free_cgm_pict(p);
        return nullptr;
    }
    return p;
}

void free_cgm_pict(cgm_pict* pict)
{
    if (!pict)
        return;
    // The list is null when make_cgm_pict gives up for lack of it; a null name needs no test, as
    // std::free ignores it.
    if (pict->objects)
        free_list(pict->objects);
    std::free(pict->name);
    std::free(pict);
}

cgm_obj* make_cgm_end_pict()
{
    return new_record<cgm_obj>(CGM_OBJ_STRUCTURE, CGM_END_PICT, CGM_ATTR_NONE);
}

cgm_obj* make_cgm_end_meta()
{
    return new_record<cgm_obj>(CGM_OBJ_STRUCTURE, CGM_END_META, CGM_ATTR_NONE);
}

// The corners are not sorted: (10, 20) and (0, 5) stay in that order, so code that needs a
// normalised rectangle has to order them itself.
cgm_clip_rect_rec* make_cgm_clip_rect(const cgm_point_value corners[2])
{
    auto* r = new_record<cgm_clip_rect_rec>(CGM_OBJ_CONTROL, CGM_CLIP_RECT, CGM_ATTR_NONE);
    if (r) {
        cl_point a = pt(&corners[0]), b = pt(&corners[1]);
        r->clip = {a.x, a.y, b.x, b.y};
    }
    return r;
}

cgm_clip_ind_rec* make_cgm_clip_ind(int on)
{
    auto* r = new_record<cgm_clip_ind_rec>(CGM_OBJ_CONTROL, CGM_CLIP_IND, CGM_ATTR_NONE);
    if (r)
        r->clip_on = on;
    return r;
}

cgm_polyline_rec* make_cgm_polyline(const cgm_point_value* points, int n)
{
    return make_point_obj<cgm_polyline_rec>(CGM_POLYLINE, CGM_ATTR_LINE, points, n);
}

cgm_polyline_rec* make_cgm_disj_polyline(const cgm_point_value* points, int n)
{
    return make_point_obj<cgm_polyline_rec>(CGM_DISJ_POLYLINE, CGM_ATTR_LINE, points, n);
}

cgm_polymarker_rec* make_cgm_polymarker(const cgm_point_value* points, int n)
{
    return make_point_obj<cgm_polymarker_rec>(CGM_POLYMARKER, CGM_ATTR_MARKER, points, n);
}

cgm_polygon_rec* make_cgm_polygon(const cgm_point_value* points, int n)
{
    return make_point_obj<cgm_polygon_rec>(CGM_POLYGON, CGM_ATTR_EDGE_FILL, points, n);
}

// Points and flags arrive interleaved, one pair per vertex, and are split into two parallel arrays
// in which index i describes the same vertex. No vertices, or an n of 0 or less, gives a record
// with both arrays null.
cgm_polygon_set_rec* make_cgm_polygon_set(const cgm_polygon_set_vertex* vertices, int n)
{
    auto* r =
        new_record<cgm_polygon_set_rec>(CGM_OBJ_PRIMITIVE, CGM_POLYGON_SET, CGM_ATTR_EDGE_FILL);
    if (!r || !vertices || n <= 0)
        return r;
    r->points = static_cast<cl_point*>(std::malloc(sizeof(cl_point) * size_t(n)));
    r->edge_flags = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * size_t(n)));
    // The arrays are kept together or not at all. Whichever one was obtained is freed, and both
    // pointers are cleared because free_cgm_obj would otherwise free them a second time.
    if (!r->points || !r->edge_flags) {
        std::free(r->points);
        std::free(r->edge_flags);
        r->points = nullptr;
        r->edge_flags = nullptr;
        return r;
    }
    for (int i = 0; i < n; i++) {
        r->points[i] = pt(&vertices[i].point);
        r->edge_flags[i] = vertices[i].edge_flag;
    }
    r->npoints = n;
    return r;
}

cgm_text_rec* make_cgm_text(const cgm_point_value* point, int final, const cgm_string_value* string)
{
    return text_record(CGM_TEXT, point, final, string);
}

cgm_text_rec* make_cgm_restricted_text(const cgm_vdc_value extent[2], const cgm_point_value* point,
                                       int final, const cgm_string_value* string)
{
    cgm_text_rec* r = text_record(CGM_RESTRICTED_TEXT, point, final, string);
    if (r) {
        r->delta_width = vdc(&extent[0]);
        r->delta_height = vdc(&extent[1]);
    }
    return r;
}

// Unlike in text_record, an absent string leaves text null and length 0 and the record is still
// returned; a null result means only that memory ran out.
cgm_append_text_rec* make_cgm_append_text(int final, const cgm_string_value* string)
{
    auto* r = new_record<cgm_append_text_rec>(CGM_OBJ_PRIMITIVE, CGM_APPEND_TEXT, CGM_ATTR_TEXT);
    if (!r)
        return nullptr;
    r->final = final;
    if (string && string->text) {
        r->text = copy_text(string->text);
        if (!r->text) {
            std::free(r);
            return nullptr;
        }
        r->length = string->length;
    }
    return r;
}

cgm_rect_rec* make_cgm_rect(const cgm_point_value rect[2])
{
    auto* r = new_record<cgm_rect_rec>(CGM_OBJ_PRIMITIVE, CGM_RECTANGLE, CGM_ATTR_EDGE_FILL);
    if (r) {
        r->corner1 = pt(&rect[0]);
        r->corner2 = pt(&rect[1]);
    }
    return r;
}

cgm_circle_rec* make_cgm_circle(const cgm_point_value* center, const cgm_vdc_value* radius)
{
    auto* r = new_record<cgm_circle_rec>(CGM_OBJ_PRIMITIVE, CGM_CIRCLE, CGM_ATTR_EDGE_FILL);
    if (r) {
        r->center = pt(center);
        r->radius = vdc(radius);
    }
    return r;
}

cgm_arc_3pt_rec* make_cgm_arc_3pt(const cgm_point_value* p1, const cgm_point_value* p2,
                                  const cgm_point_value* p3)
{
    auto* r = new_record<cgm_arc_3pt_rec>(CGM_OBJ_PRIMITIVE, CGM_ARC_3PT, CGM_ATTR_LINE);
    if (r) {
        r->start = pt(p1);
        r->middle = pt(p2);
        r->end = pt(p3);
    }
    return r;
}

// The closed form has an interior, so its record derives from cgm_area_obj and is stamped
// CGM_ATTR_EDGE_FILL, where the open arc uses cgm_line_obj and CGM_ATTR_LINE. Base type and group
// must change together.
cgm_arc_3pt_cl_rec* make_cgm_arc_3pt_cl(const cgm_point_value* p1, const cgm_point_value* p2,
                                        const cgm_point_value* p3, int close_type)
{
    auto* r = new_record<cgm_arc_3pt_cl_rec>(CGM_OBJ_PRIMITIVE, CGM_ARC_3PT_CL, CGM_ATTR_EDGE_FILL);
    if (r) {
        r->start = pt(p1);
        r->middle = pt(p2);
        r->end = pt(p3);
        r->close_type = close_type;
    }
    return r;
}

cgm_arc_ctr_rec* make_cgm_arc_ctr(const cgm_point_value* center, const cgm_vdc_value* sdx,
                                  const cgm_vdc_value* sdy, const cgm_vdc_value* edx,
                                  const cgm_vdc_value* edy, const cgm_vdc_value* radius)
{
    auto* r = new_record<cgm_arc_ctr_rec>(CGM_OBJ_PRIMITIVE, CGM_ARC_CTR, CGM_ATTR_LINE);
    if (r)
        r->arc = arc_geom(center, sdx, sdy, edx, edy, radius);
    return r;
}

cgm_arc_ctr_cl_rec* make_cgm_arc_ctr_cl(const cgm_point_value* center, const cgm_vdc_value* sdx,
                                        const cgm_vdc_value* sdy, const cgm_vdc_value* edx,
                                        const cgm_vdc_value* edy, const cgm_vdc_value* radius,
                                        int close_type)
{
    auto* r = new_record<cgm_arc_ctr_cl_rec>(CGM_OBJ_PRIMITIVE, CGM_ARC_CTR_CL, CGM_ATTR_EDGE_FILL);
    if (r) {
        r->arc = arc_geom(center, sdx, sdy, edx, edy, radius);
        r->close_type = close_type;
    }
    return r;
}

cgm_ellipse_rec* make_cgm_ellipse(const cgm_point_value* center, const cgm_point_value* cdp1,
                                  const cgm_point_value* cdp2)
{
    auto* r = new_record<cgm_ellipse_rec>(CGM_OBJ_PRIMITIVE, CGM_ELLIPSE, CGM_ATTR_EDGE_FILL);
    if (r)
        r->ell = ell_geom(center, cdp1, cdp2, nullptr, nullptr, nullptr, nullptr);
    return r;
}

// sdx must not be null here, or ell_geom would leave the arc's vectors at 0 as it does for an
// ellipse.
cgm_ell_arc_rec* make_cgm_ell_arc(const cgm_point_value* center, const cgm_point_value* cdp1,
                                  const cgm_point_value* cdp2, const cgm_vdc_value* sdx,
                                  const cgm_vdc_value* sdy, const cgm_vdc_value* edx,
                                  const cgm_vdc_value* edy)
{
    auto* r = new_record<cgm_ell_arc_rec>(CGM_OBJ_PRIMITIVE, CGM_ELL_ARC, CGM_ATTR_LINE);
    if (r)
        r->ell = ell_geom(center, cdp1, cdp2, sdx, sdy, edx, edy);
    return r;
}

cgm_ell_arc_cl_rec* make_cgm_ell_arc_cl(const cgm_point_value* center, const cgm_point_value* cdp1,
                                        const cgm_point_value* cdp2, const cgm_vdc_value* sdx,
                                        const cgm_vdc_value* sdy, const cgm_vdc_value* edx,
                                        const cgm_vdc_value* edy, int close_type)
{
    auto* r = new_record<cgm_ell_arc_cl_rec>(CGM_OBJ_PRIMITIVE, CGM_ELL_ARC_CL, CGM_ATTR_EDGE_FILL);
    if (r) {
        r->ell = ell_geom(center, cdp1, cdp2, sdx, sdy, edx, edy);
        r->close_type = close_type;
    }
    return r;
}

// obj_type picks the cast, so it must match the struct the record was allocated as. A type that
// gains owned memory needs a case here, or the default branch frees the record alone. The header's
// item is not looked at: taking the object off its list is not done here.
void free_cgm_obj(cgm_obj* obj)
{
    if (!obj)
        return;
    switch (obj->obj_type) {
    case CGM_POLYLINE:
    case CGM_DISJ_POLYLINE:
        std::free(static_cast<cgm_polyline_rec*>(obj)->points);
        break;
    case CGM_POLYMARKER:
        std::free(static_cast<cgm_polymarker_rec*>(obj)->points);
        break;
    case CGM_POLYGON:
        std::free(static_cast<cgm_polygon_rec*>(obj)->points);
        break;
    case CGM_POLYGON_SET:
        std::free(static_cast<cgm_polygon_set_rec*>(obj)->points);
        std::free(static_cast<cgm_polygon_set_rec*>(obj)->edge_flags);
        break;
    case CGM_TEXT:
    case CGM_RESTRICTED_TEXT:
        std::free(static_cast<cgm_text_rec*>(obj)->text);
        break;
    case CGM_APPEND_TEXT:
        std::free(static_cast<cgm_append_text_rec*>(obj)->text);
        break;
    case CGM_CELL_ARRAY: {
        auto* c = static_cast<cgm_cell_array_rec*>(obj);
        // The colour map is reached through the pixmap, so it has to be freed first. Cells are
        // released whether or not there is a pixmap.
        if (c->pixmap) {
            free_cmap(c->pixmap->cmap);
            cl_free_pm(c->pixmap);
        }
        std::free(c->cells);
        break;
    }
    case CGM_COLOR_TABLE:
        std::free(static_cast<cgm_color_table_rec*>(obj)->colors);
        break;
    case CGM_BEGIN_PICT:
    case CGM_PICT:
    case CGM_METAFILE:
        return; // pictures and the metafile have their own destructors
    // Rectangles, circles, arcs, ellipses, clip records and end markers hold plain values, so
    // freeing the record is enough.
    default:
        break;
    }
    std::free(obj);
}

} // namespace cgm
