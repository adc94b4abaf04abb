#include "cgmlib/eps/zv_print.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "cgmlib/eps/eps.h"
#include "cgmlib/general/cgm_list.h"
#include "cgmlib/meta/meta.h"
#include "cgmlib/meta/meta_bounds.h"
#include "cgmlib/meta/meta_build.h"
#include "cgmlib/meta/meta_obj.h"
#include "cgmlib/zv/zv_parse.h"
#include "cgmlib/zv/zv_parse_obj.h"

namespace cgm {

namespace {

int print_dt = -1;

// A text given in pieces (TEXT not final, then APPEND TEXT) is written whole at its final
// piece, at the first piece's position.
struct PendingText {
    bool open = false;
    cl_point position = {0, 0};
    std::string text;
};
PendingText pending;

eps_writer* writer(zv* view)
{
    return static_cast<eps_writer*>(zv_get_disp_info(view));
}

cl_point scaled(zv* view, const cl_point* p)
{
    return {zv_scale(view, p->x, 0), zv_scale(view, p->y, 1)};
}

void color(zv* view, const cl_color_spec* c, double* out)
{
    ps_convert_color(view->meta, c, out);
}

// Point lists in document units for the writer `fn`; skipped when there is no memory.
template <class Fn>
void with_points(zv* view, cl_point* pts, int n, Fn fn)
{
    if (n <= 0)
        return;
    cl_point* mapped = ps_scale_pts(view, n, pts);
    if (!mapped)
        return;
    fn(mapped);
    std::free(mapped);
}

void print_begin_meta(zv* view, cgm_metafile*)
{
    eps_writer* w = writer(view);
    eps_begin(w);
    eps_write_pro(w, "TITLE", "DESC", "PICT");
}

void print_end_meta(zv* view)
{
    eps_end(writer(view));
}

void print_nothing(zv*)
{
}

void print_begin_pict(zv*, cgm_pict*)
{
}

void print_begin_pict_body(zv* view, cgm_pict* pict)
{
    pending = PendingText();
    cl_rect e;
    zv_get_ext_rect(view, &e);
    double w = std::fabs(e.x2 - e.x1), h = std::fabs(e.y2 - e.y1);
    double dw = 550, dh = 550;
    if (h < w)
        dh = w > 0 ? 550 * h / w : 550;
    else
        dw = h > 0 ? 550 * w / h : 550;
    zv_set_disp_ext(view, print_dt, 0, 0, dw, dh);
    double x1, y1, x2, y2;
    zv_get_disp_ext(view, &x1, &y1, &x2, &y2);
    eps_writer* doc = writer(view);
    eps_write_ext(doc, std::fabs(x2 - x1), std::fabs(y2 - y1));
    cl_point p1 = {x1, y1}, p2 = {x2, y2};
    eps_clip_rect(doc, &p1, &p2);
    // The picture's background is kept as 0..255 whatever the colour value extent.
    const cl_color_spec& bg = pict->bg_color;
    eps_write_bg(doc, bg.red / 255.0, bg.green / 255.0, bg.blue / 255.0);
}

void print_polyline(zv* v, cl_point* p, int n)
{
    with_points(v, p, n, [&](cl_point* m) { eps_polyline(writer(v), m, n); });
}

void print_disj_polyline(zv* v, cl_point* p, int n)
{
    with_points(v, p, n, [&](cl_point* m) { eps_disj_polyline(writer(v), m, n); });
}

void print_polymarker(zv* v, cl_point* p, int n)
{
    with_points(v, p, n, [&](cl_point* m) { eps_polymarker(writer(v), m, n); });
}

void print_polygon(zv* v, cl_point* p, int n)
{
    with_points(v, p, n, [&](cl_point* m) { eps_polygon(writer(v), m, n); });
}

void print_polygon_set(zv* v, cl_point* p, int* flags, int n)
{
    with_points(v, p, n, [&](cl_point* m) { eps_polygon_set(writer(v), m, flags, n); });
}

void print_text(zv* v, cl_point* p, int final, char* text)
{
    cl_point at = scaled(v, p);
    if (final) {
        pending = PendingText();
        eps_text(writer(v), &at, 1, text);
        return;
    }
    pending.open = true;
    pending.position = at;
    pending.text = text ? text : "";
}

void print_restricted_text(zv* v, cl_point* p, int final, char* text, double, double)
{
    print_text(v, p, final, text);
}

void print_append_text(zv* v, int final, char* text)
{
    if (!pending.open)
        return;
    if (text)
        pending.text += text;
    if (!final)
        return;
    eps_text(writer(v), &pending.position, 1, pending.text.c_str());
    pending = PendingText();
}

void print_cell_array(zv* v, cl_point* p, cl_point* q, cl_point* r, int nx, int ny, void* cells,
                      int, int, int)
{
    // Only the pixmap form can be printed.
    if (!meta_builder::meta_cell_array_pm)
        return;
    cl_point a = scaled(v, p), b = scaled(v, q), c = scaled(v, r);
    eps_cell_array(writer(v), &a, &b, &c, nx, ny, static_cast<const cl_pixmap*>(cells));
}

void print_rectangle(zv* v, cl_rect* r)
{
    cl_point a = {r->x1, r->y1}, b = {r->x2, r->y2};
    a = scaled(v, &a);
    b = scaled(v, &b);
    eps_rectangle(writer(v), &a, &b);
}

void print_circle(zv* v, cl_point* c, double radius)
{
    cl_point m = scaled(v, c);
    eps_circle(writer(v), &m, zv_scale_dist(v, radius));
}

void print_arc_3pt(zv* v, cl_point* p1, cl_point* p2, cl_point* p3)
{
    cl_point a = scaled(v, p1), b = scaled(v, p2), c = scaled(v, p3);
    eps_arc_3pt(writer(v), &a, &b, &c);
}

void print_arc_3pt_close(zv* v, cl_point* p1, cl_point* p2, cl_point* p3, int close)
{
    cl_point a = scaled(v, p1), b = scaled(v, p2), c = scaled(v, p3);
    eps_arc_3pt_close(writer(v), &a, &b, &c, close);
}

// The direction vectors of an arc in document units. A display that mirrors the picture
// turns the arc's sweep clockwise; the same points are swept counter-clockwise from the end.
struct ArcVectors {
    cl_vector start, end;
};

ArcVectors scaled_vectors(zv* v, double sdx, double sdy, double edx, double edy)
{
    cl_vector s = zv_scale_vector(v, {sdx, sdy}), e = zv_scale_vector(v, {edx, edy});
    if (zv_mirrored(v))
        return {e, s};
    return {s, e};
}

void print_arc_center(zv* v, cl_point* c, double sdx, double sdy, double edx, double edy, double r)
{
    cl_point m = scaled(v, c);
    ArcVectors a = scaled_vectors(v, sdx, sdy, edx, edy);
    eps_arc_center(writer(v), &m, a.start.x, a.start.y, a.end.x, a.end.y, zv_scale_dist(v, r));
}

void print_arc_center_close(zv* v, cl_point* c, double sdx, double sdy, double edx, double edy,
                            double r, int close)
{
    cl_point m = scaled(v, c);
    ArcVectors a = scaled_vectors(v, sdx, sdy, edx, edy);
    eps_arc_center_close(writer(v), &m, a.start.x, a.start.y, a.end.x, a.end.y,
                         zv_scale_dist(v, r), close);
}

void print_ellipse(zv* v, cl_point* c, cl_point* d1, cl_point* d2)
{
    cl_point a = scaled(v, c), b = scaled(v, d1), e = scaled(v, d2);
    eps_ellipse(writer(v), &a, &b, &e);
}

void print_ell_arc(zv* v, cl_point* c, cl_point* d1, cl_point* d2, double sdx, double sdy,
                   double edx, double edy)
{
    cl_point a = scaled(v, c), b = scaled(v, d1), e = scaled(v, d2);
    // The conjugate diameters carry the sweep's sense through the mapping.
    cl_vector s = zv_scale_vector(v, {sdx, sdy}), t = zv_scale_vector(v, {edx, edy});
    eps_ellip_arc(writer(v), &a, &b, &e, &s, &t);
}

void print_ell_arc_close(zv* v, cl_point* c, cl_point* d1, cl_point* d2, double sdx, double sdy,
                         double edx, double edy, int close)
{
    cl_point a = scaled(v, c), b = scaled(v, d1), e = scaled(v, d2);
    cl_vector s = zv_scale_vector(v, {sdx, sdy}), t = zv_scale_vector(v, {edx, edy});
    eps_ellip_arc_close(writer(v), &a, &b, &e, &s, &t, close);
}

void print_line_type(zv* v, int t)
{
    writer(v)->line_type = t;
}

void print_line_width(zv* v, double w)
{
    writer(v)->line_width = zv_scale_line(v, w);
}

void print_line_color(zv* v, cl_color_spec* c)
{
    color(v, c, writer(v)->line_color);
}

void print_no_effect_int(zv*, int)
{
}

void print_no_effect_double(zv*, double)
{
}

void print_no_effect_color(zv*, cl_color_spec*)
{
}

void print_char_expan(zv* v, double e)
{
    writer(v)->char_expansion = e;
}

void print_char_spacing(zv* v, double s)
{
    writer(v)->char_spacing = s;
}

void print_text_color(zv* v, cl_color_spec* c)
{
    color(v, c, writer(v)->text_color);
}

void print_char_height(zv* v, double h)
{
    writer(v)->char_height = zv_scale_height(v, h);
}

// The text's frame on paper: its vectors mapped as the picture's points are, so that a
// mirrored extent mirrors the text as the model's text box has it.
void print_char_orient(zv* v, cl_vector* up, cl_vector* base)
{
    eps_writer* w = writer(v);
    cl_vector u = zv_scale_vector(v, *up), b = zv_scale_vector(v, *base);
    w->char_up[0] = u.x;
    w->char_up[1] = u.y;
    w->char_base[0] = b.x;
    w->char_base[1] = b.y;
}

void print_text_path(zv* v, int p)
{
    writer(v)->text_path = p;
}

void print_text_align(zv* v, int h, int vv, double, double)
{
    writer(v)->text_align_h = h;
    writer(v)->text_align_v = vv;
}

void print_interior_style(zv* v, int s)
{
    writer(v)->interior_style = s;
}

void print_fill_color(zv* v, cl_color_spec* c)
{
    color(v, c, writer(v)->fill_color);
}

void print_hatch_ind(zv* v, int i)
{
    writer(v)->hatch_index = i;
}

void print_pattern_ind(zv* v, int i)
{
    writer(v)->pattern_index = i;
}

void print_edge_type(zv* v, int t)
{
    writer(v)->edge_type = t;
}

void print_edge_width(zv* v, double w)
{
    writer(v)->edge_width = zv_scale_edge(v, w);
}

void print_edge_color(zv* v, cl_color_spec* c)
{
    color(v, c, writer(v)->edge_color);
}

void print_edge_vis(zv* v, int on)
{
    writer(v)->edge_vis = on;
}

void print_color_table(zv*, int, int, cl_rgb*)
{
}

cgm_driver_table build_print_table()
{
    cgm_driver_table t = {};
    t.slot[0][0] = cgm_as_slot(print_begin_meta);
    t.slot[0][1] = cgm_as_slot(print_end_meta);
    t.slot[0][2] = cgm_as_slot(print_begin_pict);
    t.slot[0][3] = cgm_as_slot(print_begin_pict_body);
    t.slot[0][4] = cgm_as_slot(print_nothing);
    t.slot[3][0] = cgm_as_slot(print_polyline);
    t.slot[3][1] = cgm_as_slot(print_disj_polyline);
    t.slot[3][2] = cgm_as_slot(print_polymarker);
    t.slot[3][3] = cgm_as_slot(print_text);
    t.slot[3][4] = cgm_as_slot(print_restricted_text);
    t.slot[3][5] = cgm_as_slot(print_append_text);
    t.slot[3][6] = cgm_as_slot(print_polygon);
    t.slot[3][7] = cgm_as_slot(print_polygon_set);
    t.slot[3][8] = cgm_as_slot(print_cell_array);
    t.slot[3][10] = cgm_as_slot(print_rectangle);
    t.slot[3][11] = cgm_as_slot(print_circle);
    t.slot[3][12] = cgm_as_slot(print_arc_3pt);
    t.slot[3][13] = cgm_as_slot(print_arc_3pt_close);
    t.slot[3][14] = cgm_as_slot(print_arc_center);
    t.slot[3][15] = cgm_as_slot(print_arc_center_close);
    t.slot[3][16] = cgm_as_slot(print_ellipse);
    t.slot[3][17] = cgm_as_slot(print_ell_arc);
    t.slot[3][18] = cgm_as_slot(print_ell_arc_close);
    t.slot[4][1] = cgm_as_slot(print_line_type);
    t.slot[4][2] = cgm_as_slot(print_line_width);
    t.slot[4][3] = cgm_as_slot(print_line_color);
    t.slot[4][5] = cgm_as_slot(print_no_effect_int);
    t.slot[4][6] = cgm_as_slot(print_no_effect_double);
    t.slot[4][7] = cgm_as_slot(print_no_effect_color);
    t.slot[4][11] = cgm_as_slot(print_char_expan);
    t.slot[4][12] = cgm_as_slot(print_char_spacing);
    t.slot[4][13] = cgm_as_slot(print_text_color);
    t.slot[4][14] = cgm_as_slot(print_char_height);
    t.slot[4][15] = cgm_as_slot(print_char_orient);
    t.slot[4][16] = cgm_as_slot(print_text_path);
    t.slot[4][17] = cgm_as_slot(print_text_align);
    t.slot[4][21] = cgm_as_slot(print_interior_style);
    t.slot[4][22] = cgm_as_slot(print_fill_color);
    t.slot[4][23] = cgm_as_slot(print_hatch_ind);
    t.slot[4][24] = cgm_as_slot(print_pattern_ind);
    t.slot[4][26] = cgm_as_slot(print_edge_type);
    t.slot[4][27] = cgm_as_slot(print_edge_width);
    t.slot[4][28] = cgm_as_slot(print_edge_color);
    t.slot[4][29] = cgm_as_slot(print_edge_vis);
    t.slot[4][33] = cgm_as_slot(print_color_table);
    return t;
}

} // namespace

const cgm_driver_table print_driver_table = build_print_table();

void ps_scale_pts2(zv* view, const cl_point* points, int n, cl_point* out)
{
    zv_scale_points(view, points, n, out);
}

cl_point* ps_scale_pts(zv* view, int n, const cl_point* points)
{
    if (n <= 0 || !points)
        return nullptr;
    auto* out = static_cast<cl_point*>(std::malloc(sizeof(cl_point) * size_t(n)));
    if (out)
        ps_scale_pts2(view, points, n, out);
    return out;
}

void ps_convert_color(const cgm_metafile* meta, const cl_color_spec* c, double out[3])
{
    const int32_t in[3] = {c->red, c->green, c->blue};
    const cl_rgb* max = meta ? &meta->color_extent_max : nullptr;
    const int32_t m[3] = {max ? max->red : 255, max ? max->green : 255, max ? max->blue : 255};
    for (int i = 0; i < 3; i++) {
        // An empty range (maximum 0) keeps the plain fraction.
        if (m[i] <= 0)
            out[i] = in[i] / 255.0;
        else
            out[i] = double(int64_t(in[i]) * m[i] / 255) / m[i];
    }
}

int zv_printable(const cgm_pict* pict)
{
    return pict && pict->extent.x1 != pict->extent.x2 && pict->extent.y1 != pict->extent.y2;
}

namespace {

// The print display on a view for the time of one document; ok when it has its writer.
class PrintDisplay {
public:
    PrintDisplay(zv* view, FILE* out, int preview, int color_images)
        : view_(view), before_(zv_get_cur_disp(view))
    {
        print_dt = zv_install_parse_driver(view, print_driver_table);
        if (print_dt < 0)
            return;
        writer_ = eps_create(out, preview, 0);
        if (!writer_)
            return;
        eps_set_color_images(writer_, color_images);
        zv_install_disp(view, print_dt, writer_);
        zv_set_cur_disp(view, print_dt);
    }
    ~PrintDisplay()
    {
        if (print_dt >= 0) {
            zv_set_cur_disp(view_, before_);
            zv_uninstall_parse_driver(view_, print_dt);
        }
        print_dt = -1;
        eps_destroy(writer_);
        pending = PendingText();
    }
    PrintDisplay(const PrintDisplay&) = delete;
    PrintDisplay& operator=(const PrintDisplay&) = delete;
    bool ok() const { return writer_ != nullptr; }

private:
    zv* view_;
    int before_;
    eps_writer* writer_ = nullptr;
};

// An object of a picture that the load is done with once it is drawn (or not).
struct HeldObject {
    cgm_pict* pict;
    cgm_obj* obj;
};

// A picture printed while its metafile loads: what a replay of the loaded picture sends, sent
// as each object is read. The pieces of a text given in pieces get their bounds only when
// the text is whole (its final APPEND TEXT) or given up (a new TEXT not final), later
// perhaps than the picture's end: from a first piece on, objects are held in order, and
// drawn and let go once no piece is open.
struct StreamedPrint {
    zv* view;
    int number;
    cl_rect visible;
    enum { BEFORE, PRINTING, ENDED, PRINTED, UNPRINTABLE } stage;
    bool text_open;
    std::vector<HeldObject> held;
};

StreamedPrint* streamed = nullptr;

template <class Slot>
Slot struct_slot(int id)
{
    return zv_replay::slot<Slot>(zv_replay::kStructRow, id);
}

// The replay's start: the metafile, its default colour tables, the picture and its body.
void begin_streamed_pict(StreamedPrint& p, cgm_metafile* meta, cgm_pict* pict)
{
    zv_set_pict_num(p.view, p.number);
    if (!zv_printable(pict)) {
        p.stage = StreamedPrint::UNPRINTABLE;
        return;
    }
    zv_set_parse_driver_table(p.view);
    if (auto s = struct_slot<zv_slot_meta>(1))
        s(p.view, meta);
    for (cl_item* it = meta->defaults->first; it; it = it->next) {
        auto* obj = static_cast<cgm_obj*>(it->data);
        if (obj->obj_type == CGM_COLOR_TABLE)
            zv_replay::parse_obj(p.view, obj);
    }
    zv_replay::send_all_attrs_next();
    for (int id : {3, 4})
        if (auto s = struct_slot<zv_slot_pict>(id))
            s(p.view, pict);
    zv_get_ext_rect(p.view, &p.visible);
    p.stage = StreamedPrint::PRINTING;
}

void end_streamed_pict(StreamedPrint& p)
{
    for (int id : {5, 2})
        if (auto s = struct_slot<zv_slot_none>(id))
            s(p.view);
    p.stage = StreamedPrint::PRINTED;
}

// Draws the held objects of the printed picture and lets every held object go; the picture
// ends when its end was read meanwhile.
void release_held(StreamedPrint& p)
{
    for (const HeldObject& h : p.held) {
        if (h.pict->number == p.number && p.stage != StreamedPrint::UNPRINTABLE &&
            obj_in_brect(h.obj, &p.visible))
            zv_replay::parse_obj(p.view, h.obj);
        remove_elm(h.obj, h.pict->objects);
        free_cgm_obj(h.obj);
    }
    p.held.clear();
    if (p.stage == StreamedPrint::ENDED)
        end_streamed_pict(p);
}

// Whether the object is a piece of a text given in pieces, and which.
bool starts_text(const cgm_obj* obj)
{
    return obj->obj_type == CGM_TEXT && !static_cast<const cgm_text_rec*>(obj)->final;
}

bool appends_text(const cgm_obj* obj, bool* final)
{
    if (obj->obj_type != CGM_APPEND_TEXT)
        return false;
    *final = static_cast<const cgm_append_text_rec*>(obj)->final != 0;
    return true;
}

// The load hook: the printed picture's objects are drawn as they come; no picture keeps its
// objects, so the metafile is never held in memory whole.
void stream_obj(cgm_metafile* meta, cgm_obj* obj)
{
    StreamedPrint* p = streamed;
    cgm_pict* pict = meta->cur_pict;
    if (!p || meta != p->view->meta || !pict)
        return;
    if (obj->obj_type == CGM_PICT) {
        if (pict->number == p->number && p->stage == StreamedPrint::BEFORE)
            begin_streamed_pict(*p, meta, pict);
        return;
    }
    if (obj->obj_type == CGM_END_PICT) {
        if (pict->number == p->number && p->stage == StreamedPrint::PRINTING) {
            p->stage = StreamedPrint::ENDED;
            if (p->held.empty())
                end_streamed_pict(*p);
        }
        return;
    }
    cl_list* objects = pict->objects;
    if (!objects->last || objects->last->data != obj)
        return; // not one of the picture's objects
    bool final = false;
    if (starts_text(obj)) {
        release_held(*p); // the open pieces are given up: their bounds stay as they are
        p->text_open = true;
    } else if (appends_text(obj, &final)) {
        p->text_open = !final;
    }
    p->held.push_back({pict, obj});
    if (!p->text_open)
        release_held(*p);
}

} // namespace

int zv_print(zv* view, FILE* out, int preview, int color_images)
{
    // A picture not yet loaded is known only once the replay has read it.
    if (view->pict && !zv_printable(view->pict))
        return 0;
    cl_rect ext;
    zv_get_ext_rect(view, &ext);
    PrintDisplay display(view, out, preview, color_images);
    return display.ok() ? zv_cgm_meta_parse(view, view->parent ? &ext : nullptr) : 0;
}

int zv_print_loading(zv* view, int number, FILE* out, int preview, int color_images,
                     int* printed)
{
    *printed = 0;
    if (!view->meta || view->meta->loaded || view->parent)
        return 0;
    PrintDisplay display(view, out, preview, color_images);
    if (!display.ok())
        return 0;
    StreamedPrint print {view, number, {0, 0, 0, 0}, StreamedPrint::BEFORE, false, {}};
    StreamedPrint* outer = streamed;
    streamed = &print;
    zv_replay::replay_state replay;
    zv_replay::replay_begin(&replay);
    cgm_load_func before = meta_builder::cgm_load_obj_func;
    meta_install_load_func(stream_obj);
    int loaded = meta_load(view->meta);
    meta_install_load_func(before);
    release_held(print); // the load is over: no bound changes any more
    zv_replay::replay_end(&replay);
    streamed = outer;
    *printed = print.stage == StreamedPrint::PRINTED;
    return loaded;
}

} // namespace cgm
