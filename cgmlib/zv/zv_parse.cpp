// Display tables, the replay of a loaded picture, the first replay that loads the metafile
// and draws its first picture as it is read, and cancellation.
//
// One replay of a loaded picture runs at a time (parse_busy): a replay started from inside a
// slot returns 0 at once. A slot may cancel the running replay; it stops before its next
// object and sends neither END PICTURE nor END METAFILE. A slot may load and draw another
// metafile: that load has its own state, and the interrupted one goes on unchanged.
#include <cstdlib>
#include <cstring>

#include "cgmlib/meta/meta.h"
#include "cgmlib/meta/meta_bounds.h"
#include "cgmlib/meta/meta_build.h"
#include "cgmlib/zv/zv_parse_obj.h"

namespace cgm {

using namespace zv_replay;

namespace {

int parse_busy = 0;
int cancel_parse = 0;

// A first replay that loads its view's metafile and draws the first picture as it is read.
struct drawing_load {
    zv* view; // null once the view is gone
    cgm_metafile* meta;
    bool draw; // cleared when the metafile turns out to hold several pictures
    drawing_load* outer;
};

drawing_load* loads = nullptr;

bool loading(const cgm_metafile* meta)
{
    for (drawing_load* l = loads; l; l = l->outer)
        if (l->meta == meta)
            return true;
    return false;
}

void send_pict(zv* view, int id, cgm_pict* pict)
{
    if (auto s = slot<zv_slot_pict>(kStructRow, id))
        s(view, pict);
}

void send_none(zv* view, int id)
{
    if (auto s = slot<zv_slot_none>(kStructRow, id))
        s(view);
}

void forget_table(zv* view, int k, cgm_slot (*table)[CGM_DRIVER_SLOTS])
{
    for (zv_child* c = view->children; c; c = c->next) {
        if (c->view->disp[k].drivers == table)
            c->view->disp[k].drivers = nullptr;
        forget_table(c->view, k, table);
    }
}

// The load hook while the first replay loads the metafile.
void do_load_draw(cgm_metafile* meta, cgm_obj* obj)
{
    drawing_load* load = loads;
    // A metafile loaded directly from one of the slots is not this view's to draw.
    zv* view = load && load->meta == meta ? load->view : nullptr;
    if (!view)
        return;
    bool& draw = load->draw;
    zv_set_parse_driver_table(view);
    switch (obj->obj_type) {
    case CGM_PICT:
        view->pict = get_pict(meta, 1);
        if (meta->npicts > 1)
            draw = false;
        zv_calc_ext_rect2(view);
        if (draw) {
            send_all_attrs_next();
            send_pict(view, 3, view->pict);
            send_pict(view, 4, static_cast<cgm_pict*>(obj));
        }
        break;
    case CGM_END_PICT:
        send_none(view, 5);
        break;
    default:
        // BEGIN and END METAFILE are always sent; the objects only while drawing.
        if (draw || obj->obj_type == CGM_METAFILE || obj->obj_type == CGM_END_META)
            parse_obj(view, obj);
        break;
    }
}

int load_and_draw(zv* view)
{
    replay_state replay;
    replay_begin(&replay);
    drawing_load load = {view, view->meta, true, loads};
    loads = &load;
    cgm_load_func before = meta_builder::cgm_load_obj_func;
    meta_install_load_func(do_load_draw);
    int ok = meta_load(view->meta);
    // A later load of another metafile must not draw into this view.
    meta_install_load_func(before);
    loads = load.outer;
    replay_end(&replay);
    if (!load.view)
        return ok;
    if (!zv_cur_level(view).ext_valid)
        zv_calc_ext_rect2(view);
    return ok;
}

int zv_cgm_pict_parse(zv* view, cgm_pict* pict, const cl_rect* area)
{
    zv_set_parse_driver_table(view);
    send_all_attrs_next();
    if (!view->pict)
        view->pict = pict;
    send_pict(view, 3, pict);
    send_pict(view, 4, pict);
    cl_rect visible;
    if (!area) {
        zv_get_ext_rect(view, &visible);
        area = &visible;
    }
    for (cl_item* it = pict->objects->first; it; it = it->next) {
        if (cancel_parse)
            return 0;
        auto* obj = static_cast<cgm_obj*>(it->data);
        if (obj_in_brect(obj, area))
            parse_obj(view, obj);
    }
    return 1;
}

int zv_cgm_meta_parse_pict(zv* view, cgm_metafile* meta, cgm_pict* pict, const cl_rect* area)
{
    if (parse_busy)
        return 0;
    parse_busy = 1;
    replay_state replay;
    replay_begin(&replay);
    zv_set_parse_driver_table(view);
    if (auto s = slot<zv_slot_meta>(kStructRow, 1))
        s(view, meta);
    for (cl_item* it = meta->defaults->first; it; it = it->next) {
        auto* obj = static_cast<cgm_obj*>(it->data);
        if (obj->obj_type == CGM_COLOR_TABLE)
            parse_obj(view, obj);
    }
    int result = zv_cgm_pict_parse(view, pict, area);
    if (result) {
        send_none(view, 5);
        send_none(view, 2);
    }
    replay_end(&replay);
    parse_busy = 0;
    return result;
}

} // namespace

int zv_install_parse_driver(zv* view, const cgm_driver_table& table)
{
    int k = view->disp_count + 1;
    if (k >= ZV_DISPLAYS)
        return -1;
    auto* rows = static_cast<cgm_slot(*)[CGM_DRIVER_SLOTS]>(
        std::malloc(sizeof(cgm_slot[CGM_DRIVER_ROWS][CGM_DRIVER_SLOTS])));
    if (!rows)
        return -1;
    std::memcpy(rows, table.slot, sizeof(table.slot));
    view->disp[k].drivers = rows;
    view->disp_count = k;
    view->cur_disp = k;
    return k;
}

void zv_uninstall_parse_driver(zv* view, int k)
{
    if (k < 0 || k >= ZV_DISPLAYS)
        return;
    cgm_slot(*table)[CGM_DRIVER_SLOTS] = view->disp[k].drivers;
    // Children share the table: none of them may draw with it once it is gone.
    forget_table(view, k, table);
    replay_forget_table(table);
    std::free(table);
    view->disp[k] = zv_disp {};
    view->disp_count--;
    if (view->cur_disp == k)
        view->cur_disp = -1;
}

void zv_set_parse_driver_table(zv* view)
{
    for (zv* v = view; v; v = v->parent) {
        if (v->cur_disp >= 0 && v->disp[v->cur_disp].drivers) {
            replay_current().table = v->disp[v->cur_disp].drivers;
            return;
        }
    }
    // Another view's table would hand this view to slots that keep their state in that
    // view's display: a view without any draws nothing.
    replay_current().table = nullptr;
}

int zv_cgm_meta_parse(zv* view, const cl_rect* area)
{
    cancel_parse = 0;
    int result = 0;
    // A metafile being loaded cannot be read again until its load ends.
    if (view && view->meta && !loading(view->meta)) {
        if (!view->meta->loaded) {
            result = load_and_draw(view);
        } else {
            cgm_pict* pict = view->pict ? view->pict : get_pict(view->meta, 1);
            if (pict)
                result = zv_cgm_meta_parse_pict(view, view->meta, pict, area);
        }
    }
    cancel_parse = 0;
    return result;
}

int zv_cancel_parse()
{
    if (!parse_busy)
        return 0;
    cancel_parse = 1;
    return 1;
}

int zv_parse_busy()
{
    return parse_busy;
}

void zv_parse_forget(zv* view)
{
    for (drawing_load* l = loads; l; l = l->outer)
        if (l->view == view)
            l->view = nullptr;
}

} // namespace cgm
