/*
 * Turns the elements the interpreter reads into records of the model, through callbacks it finds
 * in a slot table. The start of a metafile clears the current picture, the start of a picture
 * makes a new one, and the primitive callbacks build a record and pass it to do_obj_setup, which
 * fills in attributes and bounds, files the record and calls the load hook. The callbacks share
 * the run from meta_run_current and the interpreter state in cgm_run, so the order of the elements
 * decides which picture receives a record and which attributes it carries.
 */
#include "cgmlib/meta/meta_build.h"

#include "cgmlib/cgmi/cgmi_handler_util.h"
#include "cgmlib/cgmi/cgmi_handlers.h"
#include "cgmlib/cgmi/cgmi_loop.h"
#include "cgmlib/cgmi/cgmi_query.h"
#include "cgmlib/cgmi/cgmi_run.h"
#include "cgmlib/cgmi/cgmi_state.h"
#include "cgmlib/meta/meta_bounds.h"
#include "cgmlib/meta/meta_obj.h"
#include "cgmlib/meta/meta_run.h"

namespace cgm {

namespace meta_builder {
// Null means no hook: do_obj_setup then only files the objects.
cgm_load_func cgm_load_obj_func = nullptr;
// Nonzero makes cell_array build pixmaps; zero leaves the choice between raw cells and a 1-bit
// mask to the interpreter's other_cells.
int meta_cell_array_pm = 1;
} // namespace meta_builder

using namespace meta_builder;

namespace {

// The record and picture of the run in progress.
cgm_metafile* cur_meta()
{
    meta_run* r = meta_run_current();
    return r ? r->meta : nullptr;
}

cgm_pict* cur_pict()
{
    meta_run* r = meta_run_current();
    return r ? r->pict : nullptr;
}

void set_cur_pict(cgm_pict* pict)
{
    if (meta_run* r = meta_run_current())
        r->pict = pict;
}

void set_line(cgm_line_attrs* a)
{
    // The mode travels with the width because the same number means VDC units in one mode and a
    // scale factor in the other.
    a->width_mode = cgm_run->meta_state.line_width_specification_mode;
    cgm_get_line_attr(&a->line_type, &a->line_width, &a->line_color);
}

void set_edge(cgm_edge_attrs* a)
{
    a->width_mode = cgm_run->meta_state.edge_width_specification_mode;
    cgm_get_edge_attr(&a->edge_type, &a->edge_color, &a->edge_width, &a->edge_vis);
}

void set_fill(cgm_fill_attrs* a)
{
    cgm_get_fill_attr(&a->interior_style, &a->fill_color, &a->hatch_index, &a->pattern_index);
}

void set_text(cgm_text_attrs* a)
{
    // Zeroed first, then copied member by member, since the interpreter hands out the vectors as
    // plain pairs of doubles.
    double base[2] = {0, 0}, up[2] = {0, 0};
    cgm_get_text_attr(&a->font_index, &a->char_spacing, &a->char_height, &a->char_expansion,
                      &a->text_path, &a->align_h, &a->align_v, base, up, &a->text_color);
    a->base_vector = {base[0], base[1]};
    a->up_vector = {up[0], up[1]};
    get_real(&cgm_run->meta_state.text_alignment.continuous_horizontal, &a->cont_align_h);
    get_real(&cgm_run->meta_state.text_alignment.continuous_vertical, &a->cont_align_v);
}

void set_marker(cgm_marker_attrs* a)
{
    // No size mode is kept here; begin_pict_body stores it once for the whole picture.
    cgm_get_marker_attr2(&a->marker_type, &a->marker_color, &a->marker_size);
}

bool filed_nowhere(int type)
{
    return type == CGM_BEGIN_PICT || type == CGM_END_PICT || type == CGM_PICT ||
           type == CGM_METAFILE || type == CGM_END_META;
}

const cgm_meta_state& named_state()
{
    // While a defaults replacement is being read, the values being set are in the default state,
    // not in the state of the current picture.
    return cgm_run->in_meta_def_rep ? cgm_run->meta_default_state : cgm_run->meta_state;
}

// Set-up of a record a primitive callback made; a null record (no memory) is passed over.
template <class T>
int setup(T* obj)
{
    // The object may already be freed when this returns, if no list took it, so it must not be
    // touched afterwards. The result is 0 in either case, so a failed allocation loses only this
    // record.
    do_obj_setup(obj);
    return 0;
}

int begin_meta()
{
    // Drops a picture left by an earlier metafile of the same run. Until begin_pict sets a new
    // one, records outside a defaults replacement find no list and are freed after the hook.
    set_cur_pict(nullptr);
    cgm_metafile* m = cur_meta();
    if (!m)
        return 0;
    if (const char* name = named_state().metafile_name.text)
        meta_set_meta_name(m, name);
    do_obj_setup(m);
    return 0;
}

int end_meta()
{
    // Set only when the end element is reached, so a load that stops early leaves it as it was.
    if (cgm_metafile* m = cur_meta())
        m->whole = 1;
    // A short-lived marker that exists for the hook alone. It has to be of structure class:
    // do_obj_setup frees other unfiled objects itself, and the free below would then be a second
    // one.
    cgm_obj* end = make_cgm_end_meta();
    do_obj_setup(end);
    free_cgm_obj(end);
    return 0;
}

int begin_pict(cgm_string_value* id)
{
    cgm_metafile* m = cur_meta();
    if (!m)
        return 0;
    // The description element follows the start of the metafile, so its text is not yet known in
    // begin_meta and is picked up here, again at each picture.
    if (const char* desc = named_state().metafile_description.text)
        meta_set_meta_desc(m, desc);
    // Counted before the allocation, so the number is used up even if the picture cannot be made.
    m->npicts++;
    cgm_pict* p = make_cgm_pict(m->npicts, id ? id->text : nullptr);
    if (p && !add_elm2(p, m->picts)) {
        free_cgm_pict(p);
        p = nullptr;
    }
    // Both pointers must agree: primitives are filed through the run's picture, begin_pict_body
    // reads the metafile's. After a failure both are null, and the elements of this picture are
    // not filed.
    set_cur_pict(p);
    m->cur_pict = p;
    if (!p)
        return 0;
    // White until a background colour element replaces it through bg_color.
    p->bg_color = {CL_COLOR_DIRECT, 0, 255, 255, 255};
    m->vdc_type = cgm_run->meta_state.vdc_type;
    m->vdc_int_prec = cgm_run->meta_state.vdc_integer_precision;
    // Six values, the three minimums first and then the three maximums, each in red, green, blue
    // order.
    const int32_t* e = cgm_run->meta_state.colour_value_extent;
    m->color_extent_min = {e[0], e[1], e[2]};
    m->color_extent_max = {e[3], e[4], e[5]};
    return 0;
}

int begin_pict_body()
{
    cgm_pict* p = cur_meta() ? cur_meta()->cur_pict : nullptr;
    if (!p)
        return 0;
    cgm_extent& x = p->extent;
    get_vdc_extent(&x.x1, &x.y1, &x.x2, &x.y2);
    // The corners may come in either order, so the sizes are made positive. With x from 100 to 0
    // and y from 0 to 50, width is 100, height 50 and aspect 0.5; a zero width gives aspect 0
    // instead of a division by zero.
    x.width = x.x2 > x.x1 ? x.x2 - x.x1 : x.x1 - x.x2;
    x.height = x.y2 > x.y1 ? x.y2 - x.y1 : x.y1 - x.y2;
    x.aspect = x.width != 0 ? x.height / x.width : 0;
    p->color_sel_mode = cgm_run->meta_state.colour_selection_mode;
    p->line_width_mode = cgm_run->meta_state.line_width_specification_mode;
    p->edge_width_mode = cgm_run->meta_state.edge_width_specification_mode;
    p->marker_size_mode = cgm_run->meta_state.marker_size_specification_mode;
    // Waits until the extent and modes are filled in, so that the hook sees them. begin_pict has
    // already put the picture in the metafile's list.
    do_obj_setup(p);
    return 0;
}

int end_pict()
{
    if (cgm_pict* p = cur_pict())
        p->whole = 1;
    cgm_obj* end = make_cgm_end_pict();
    do_obj_setup(end);
    free_cgm_obj(end);
    return 0;
}

// A component over the extent's maximum, as 0..255 (a maximum of 0 keeps the component).
int32_t bg_component(int32_t v, int32_t max)
{
    // The fraction is cut off, not rounded: 500 of a maximum of 1000 is 127.5 and becomes 127.
    // Results outside 0..255 are clamped.
    double t = max > 0 ? double(v) / double(max) * 255.0 : double(v);
    return t < 0 ? 0 : t > 255 ? 255 : int32_t(t);
}

int bg_color()
{
    cgm_pict* p = cur_pict();
    if (!cur_meta() || !p)
        return 0;
    // The colour goes straight into the picture; no record is made and the hook is not called.
    const cgm_rgb_value& b = cgm_run->meta_state.background_colour;
    const int32_t* e = cgm_run->meta_state.colour_value_extent;
    p->bg_color = {CL_COLOR_DIRECT, 0, bg_component(b.red, e[3]), bg_component(b.green, e[4]),
                   bg_component(b.blue, e[5])};
    return 0;
}

// The end index is exclusive: 2 and 5 copy the entries 2, 3 and 4.
int color_table(int start_index, int end_index)
{
    return setup(make_cgm_color_table(start_index, end_index));
}

int clip_rect(cgm_point_value* corners)
{
    return setup(make_cgm_clip_rect(corners));
}

int clip_ind(int on)
{
    return setup(make_cgm_clip_ind(on));
}

int polyline(cgm_point_value* p, int n)
{
    return setup(make_cgm_polyline(p, n));
}

int disj_polyline(cgm_point_value* p, int n)
{
    return setup(make_cgm_disj_polyline(p, n));
}

int polymarker(cgm_point_value* p, int n)
{
    return setup(make_cgm_polymarker(p, n));
}

int text(cgm_point_value* p, int final, cgm_string_value* s)
{
    return setup(make_cgm_text(p, final, s));
}

int restricted_text(cgm_vdc_value* extent, cgm_point_value* p, int final, cgm_string_value* s)
{
    return setup(make_cgm_restricted_text(extent, p, final, s));
}

int append_text(int final, cgm_string_value* s)
{
    return setup(make_cgm_append_text(final, s));
}

int polygon(cgm_point_value* p, int n)
{
    return setup(make_cgm_polygon(p, n));
}

int polygon_set(cgm_polygon_set_vertex* v, int n)
{
    return setup(make_cgm_polygon_set(v, n));
}

int cell_array(cgm_point_value* p, cgm_point_value* q, cgm_point_value* r, int nx, int ny,
               void* cells, int rep_mode)
{
    // The pixmap setting is looked at first. Only the raw form takes over the cell buffer; the
    // other two read the list and copy what they need.
    if (meta_cell_array_pm)
        return setup(make_cgm_cell_array_pm(p, q, r, nx, ny,
                                            static_cast<const cgm_cell_list*>(cells), rep_mode));
    if (cgm_run->other_cells)
        return setup(make_cgm_cell_array_char(p, q, r, nx, ny, cells, rep_mode));
    return setup(
        make_cgm_cell_array(p, q, r, nx, ny, static_cast<const cgm_cell_list*>(cells), rep_mode));
}

int rectangle(cgm_point_value* p)
{
    return setup(make_cgm_rect(p));
}

int circle(cgm_point_value* c, cgm_vdc_value* radius)
{
    return setup(make_cgm_circle(c, radius));
}

int arc_3pt(cgm_point_value* a, cgm_point_value* b, cgm_point_value* c)
{
    return setup(make_cgm_arc_3pt(a, b, c));
}

int arc_3pt_close(cgm_point_value* a, cgm_point_value* b, cgm_point_value* c, int close)
{
    return setup(make_cgm_arc_3pt_cl(a, b, c, close));
}

int arc_center(cgm_point_value* c, cgm_vdc_value* sdx, cgm_vdc_value* sdy, cgm_vdc_value* edx,
               cgm_vdc_value* edy, cgm_vdc_value* r)
{
    return setup(make_cgm_arc_ctr(c, sdx, sdy, edx, edy, r));
}

int arc_center_close(cgm_point_value* c, cgm_vdc_value* sdx, cgm_vdc_value* sdy, cgm_vdc_value* edx,
                     cgm_vdc_value* edy, cgm_vdc_value* r, int close)
{
    return setup(make_cgm_arc_ctr_cl(c, sdx, sdy, edx, edy, r, close));
}

int ellipse(cgm_point_value* c, cgm_point_value* d1, cgm_point_value* d2)
{
    return setup(make_cgm_ellipse(c, d1, d2));
}

int ell_arc(cgm_point_value* c, cgm_point_value* d1, cgm_point_value* d2, cgm_vdc_value* sdx,
            cgm_vdc_value* sdy, cgm_vdc_value* edx, cgm_vdc_value* edy)
{
    return setup(make_cgm_ell_arc(c, d1, d2, sdx, sdy, edx, edy));
}

int ell_arc_close(cgm_point_value* c, cgm_point_value* d1, cgm_point_value* d2, cgm_vdc_value* sdx,
                  cgm_vdc_value* sdy, cgm_vdc_value* edx, cgm_vdc_value* edy, int close)
{
    return setup(make_cgm_ell_arc_cl(c, d1, d2, sdx, sdy, edx, edy, close));
}

cgm_driver_table build_table()
{
    // Slots not assigned below stay null, such as slot[3][9]. The handlers have different
    // parameter lists but share one slot type, so the compiler cannot tell when a handler sits in
    // the wrong slot.
    cgm_driver_table t = {};
    t.slot[0][0] = cgm_as_slot(begin_meta);
    t.slot[0][1] = cgm_as_slot(end_meta);
    t.slot[0][2] = cgm_as_slot(begin_pict);
    t.slot[0][3] = cgm_as_slot(begin_pict_body);
    t.slot[0][4] = cgm_as_slot(end_pict);
    t.slot[1][6] = cgm_as_slot(bg_color);
    t.slot[2][4] = cgm_as_slot(clip_rect);
    t.slot[2][5] = cgm_as_slot(clip_ind);
    t.slot[3][0] = cgm_as_slot(polyline);
    t.slot[3][1] = cgm_as_slot(disj_polyline);
    t.slot[3][2] = cgm_as_slot(polymarker);
    t.slot[3][3] = cgm_as_slot(text);
    t.slot[3][4] = cgm_as_slot(restricted_text);
    t.slot[3][5] = cgm_as_slot(append_text);
    t.slot[3][6] = cgm_as_slot(polygon);
    t.slot[3][7] = cgm_as_slot(polygon_set);
    t.slot[3][8] = cgm_as_slot(cell_array);
    t.slot[3][10] = cgm_as_slot(rectangle);
    t.slot[3][11] = cgm_as_slot(circle);
    t.slot[3][12] = cgm_as_slot(arc_3pt);
    t.slot[3][13] = cgm_as_slot(arc_3pt_close);
    t.slot[3][14] = cgm_as_slot(arc_center);
    t.slot[3][15] = cgm_as_slot(arc_center_close);
    t.slot[3][16] = cgm_as_slot(ellipse);
    t.slot[3][17] = cgm_as_slot(ell_arc);
    t.slot[3][18] = cgm_as_slot(ell_arc_close);
    t.slot[4][33] = cgm_as_slot(color_table);
    return t;
}

} // namespace

// The extern declarations in the header give these const tables external linkage; without them
// they would be private to this source.
const cgm_driver_table meta_driver_table = build_table();
const cgm_driver_table meta_first_pict_driver_table = {};

void set_obj_attrs(cgm_obj* obj)
{
    if (obj->obj_class != CGM_OBJ_PRIMITIVE)
        return;
    // The casts rely on the group given when the record was made: a group that does not fit the
    // struct would write over other fields. Groups without attributes, such as that of cell
    // arrays, fall to the default.
    switch (obj->attr_group) {
    case CGM_ATTR_LINE:
        set_line(&static_cast<cgm_line_obj*>(obj)->line);
        break;
    case CGM_ATTR_EDGE:
        set_edge(&static_cast<cgm_area_obj*>(obj)->edge);
        break;
    case CGM_ATTR_FILL:
        set_fill(&static_cast<cgm_area_obj*>(obj)->fill);
        break;
    case CGM_ATTR_EDGE_FILL:
        set_edge(&static_cast<cgm_area_obj*>(obj)->edge);
        set_fill(&static_cast<cgm_area_obj*>(obj)->fill);
        break;
    case CGM_ATTR_TEXT:
        set_text(&static_cast<cgm_text_obj*>(obj)->text_attrs);
        break;
    case CGM_ATTR_MARKER:
        set_marker(&static_cast<cgm_marker_obj*>(obj)->marker);
        break;
    default:
        break;
    }
}

void do_obj_setup(cgm_obj* obj)
{
    cgm_metafile* meta = cur_meta();
    cgm_pict* pict = cur_pict();
    if (!obj)
        return;
    // Attributes come before the rectangle, and both before the hook, so each later step works on
    // a record already filled in.
    set_obj_attrs(obj);
    set_bounding_rect(pict, obj);
    bool filed = false;
    // A defaults replacement has precedence over the picture: its records go to the metafile's
    // defaults even if a picture is current.
    if (cgm_run->in_meta_def_rep) {
        filed = meta && add_elm2(obj, meta->defaults);
    } else if (pict && !filed_nowhere(obj->obj_type)) {
        filed = add_elm2(obj, pict->objects);
    }
    // Called whether or not the object was filed, and before an unfiled one is freed.
    if (cgm_load_obj_func)
        cgm_load_obj_func(meta, obj);
    // Nothing refers to an object kept in no list once the hook has seen it.
    if (!filed && obj->obj_class != CGM_OBJ_STRUCTURE)
        free_cgm_obj(obj);
}

} // namespace cgm
