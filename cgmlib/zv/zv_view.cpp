// Zoom views: creation, child views and their frames, destruction, titles and object lookup.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cgmlib/general/cgm_err.h"
#include "cgmlib/meta/meta.h"
#include "cgmlib/meta/meta_bounds.h"
#include "cgmlib/zv/zv.h"
#include "cgmlib/zv/zv_parse.h"

namespace cgm {

namespace {

// Creates and destroys zoom views and keeps the tree they form. A parent holds a list of zv_child
// records, each with a child view and its frame in the parent's display, while the child points
// back to its parent. Frame and extent are two forms of the same area: zv_rezoom_child derives the
// extent from the frame, and zv_adjust_kids2 derives the frames from the extents after the parent
// has moved. Child walks, point lookups and destruction all go through the record list.
zv* fresh_view(zv* parent)
{
    auto* v = static_cast<zv*>(std::calloc(1, sizeof(zv)));
    if (!v)
        return nullptr;
    v->cur_disp = 0;
    // Used as the last filled index rather than a count: loops run to i <= disp_count, so -1 means
    // no display.
    v->disp_count = -1;
    // Only level 0 needs its scales set here, because zv_zoom copies the current level into the
    // next one.
    v->zoom[0].scale_x = 1.0;
    v->zoom[0].scale_y = 1.0;
    v->parent = parent;
    return v;
}

zv_child* child_record(zv* parent, zv* child)
{
    for (zv_child* c = parent->children; c; c = c->next)
        if (c->view == child)
            return c;
    return nullptr;
}

void unlink_child(zv* parent, zv* child)
{
    // Walking the links themselves lets the first record be removed like any other. Only the
    // record is freed, not the child view.
    for (zv_child** at = &parent->children; *at; at = &(*at)->next) {
        if ((*at)->view == child) {
            zv_child* gone = *at;
            *at = gone->next;
            std::free(gone);
            return;
        }
    }
}

// The child's display size with the frame's proportions within the parent's display.
void size_child_display(zv* child, const zv_disp& parent_disp, int w, int h)
{
    zv_disp& d = child->disp[0];
    if (w <= 0 || h <= 0)
        return;
    // The longer side fills the parent's display. With a parent of 800 x 600, a frame of 100 x 200
    // gives 300 x 600, and one of 200 x 100 gives 800 x 400.
    if (w < h) {
        d.height = parent_disp.height;
        d.width = int32_t(double(parent_disp.height) * w / h);
    } else {
        d.width = parent_disp.width;
        d.height = int32_t(double(parent_disp.width) * h / w);
    }
}

int truncate(double v)
{
    return int(v);
}

} // namespace

zv_zoom_level& zv_cur_level(zv* view)
{
    return view->zoom[view->zoom_level];
}

zv_disp& zv_cur_display(zv* view)
{
    // After the current display was uninstalled, slot 0 stands in (all zero until set).
    return view->disp[view->cur_disp >= 0 ? view->cur_disp : 0];
}

// The view only refers to the metafile; zv_destroy does not free it.
zv* zv_create(cgm_metafile* meta)
{
    zv* v = fresh_view(nullptr);
    if (!v)
        return nullptr;
    v->meta = meta;
    zv_calc_ext_rect2(v);
    return v;
}

zv* zv_create_child(zv* parent, int x1, int y1, int x2, int y2)
{
    if (!parent)
        return nullptr;
    zv* v = fresh_view(parent);
    auto* rec = static_cast<zv_child*>(std::calloc(1, sizeof(zv_child)));
    if (!v || !rec) {
        // Either allocation may have failed, so both pointers are released; free accepts null.
        err_fatal_msg(-1);
        std::free(v);
        std::free(rec);
        return nullptr;
    }
    v->meta = parent->meta;
    v->pict = parent->pict;
    const zv_disp& pd = zv_cur_display(parent);
    // The flips must be set before zv_calc_ext_rect2, which reads them from the child's own
    // display.
    v->disp[0].flip_x = pd.flip_x;
    v->disp[0].flip_y = pd.flip_y;
    *rec = {x1, y1, std::abs(x2 - x1), std::abs(y2 - y1), parent->children, v};
    // The record must be linked before the extent is calculated: zv_calc_ext_rect2 finds the frame
    // in this list and would otherwise take the whole picture.
    parent->children = rec;
    size_child_display(v, pd, rec->w, rec->h);
    zv_calc_ext_rect2(v);
    zv_calc_mag(v);
    for (int i = 0; i <= parent->disp_count; i++) {
        v->disp[i].drivers = parent->disp[i].drivers;
        v->disp[i].info = nullptr;
    }
    v->disp_count = parent->disp_count;
    return v;
}

void zv_destroy(zv* view)
{
    if (!view)
        return;
    // While this is set, children destroyed below skip the final zv_adjust_kids2 on a view that is
    // itself going away.
    view->destroying = 1;
    zv_parse_forget(view);
    zv* parent = view->parent;
    if (parent) {
        unlink_child(parent, view);
        // The children of a destroyed child view are not destroyed but move up to its parent.
        // Their frames still refer to the old display until zv_adjust_kids2 recalculates them at
        // the end.
        while (zv_child* c = view->children) {
            view->children = c->next;
            c->next = parent->children;
            parent->children = c;
            c->view->parent = parent;
        }
    } else {
        // Each call unlinks its record from this list, and grandchildren move into it, so the loop
        // ends when the whole tree is gone.
        while (view->children)
            zv_destroy(view->children->view);
    }
    std::free(view->title);
    std::free(view);
    if (parent && !parent->destroying)
        zv_adjust_kids2(parent);
}

// Recalculates the frames from the children's extents, needed whenever this view's extent or a
// child's changes. A flipped axis can swap the scaled corners, hence the minimum and the absolute
// difference.
void zv_adjust_kids2(zv* view)
{
    for (zv_child* c = view->children; c; c = c->next) {
        cl_rect e;
        zv_get_ext_rect(c->view, &e);
        double ax = zv_scale(view, e.x1, 0), bx = zv_scale(view, e.x2, 0);
        double ay = zv_scale(view, e.y1, 1), by = zv_scale(view, e.y2, 1);
        c->x = truncate(std::fmin(ax, bx));
        c->y = truncate(std::fmin(ay, by));
        c->w = truncate(std::fabs(bx - ax));
        c->h = truncate(std::fabs(by - ay));
    }
}

// A null prev starts the walk. The position is looked up again from prev on each call, so prev
// must still be a child, or the walk ends.
zv* zv_next_child(zv* view, zv* prev)
{
    zv_child* c = view->children;
    if (prev) {
        c = child_record(view, prev);
        c = c ? c->next : nullptr;
    }
    return c ? c->view : nullptr;
}

zv* zv_next_cur_child(zv* view, zv* prev)
{
    zv* c = zv_next_child(view, prev);
    while (c && c->pict != view->pict)
        c = zv_next_child(view, c);
    return c;
}

// Both edges count as inside: x = 10 with w = 20 is hit from 10 to 30. Where frames overlap, the
// one nearest the head of the list wins.
zv* zv_child_at_pt(zv* view, int x, int y)
{
    for (zv_child* c = view->children; c; c = c->next)
        if (c->view->pict == view->pict && x >= c->x && x <= c->x + c->w && y >= c->y &&
            y <= c->y + c->h)
            return c->view;
    return nullptr;
}

// Truncates each corner, while zv_adjust_kids2 truncates the width: corners 10.6 and 20.4 give 10
// to 20 here but a stored width of 9.
int zv_get_child_rect(zv* child, int* x1, int* y1, int* x2, int* y2)
{
    zv* parent = child ? child->parent : nullptr;
    if (!parent)
        return 0;
    cl_rect e;
    zv_get_ext_rect(child, &e);
    int ax = truncate(zv_scale(parent, e.x1, 0)), bx = truncate(zv_scale(parent, e.x2, 0));
    int ay = truncate(zv_scale(parent, e.y1, 1)), by = truncate(zv_scale(parent, e.y2, 1));
    *x1 = ax < bx ? ax : bx;
    *x2 = ax < bx ? bx : ax;
    *y1 = ay < by ? ay : by;
    *y2 = ay < by ? by : ay;
    return 1;
}

void zv_rezoom_child(zv* child, int x, int y, int w, int h)
{
    zv_child* rec = child && child->parent ? child_record(child->parent, child) : nullptr;
    if (!rec)
        return;
    rec->x = x;
    rec->y = y;
    rec->w = w;
    rec->h = h;
    // Without a picture the next call sets no extent, and the level then stays invalid instead of
    // keeping the old area.
    zv_cur_level(child).ext_valid = 0;
    zv_calc_ext_rect2(child);
    zv_calc_mag(child);
}

zv* zv_get_parent(zv* view)
{
    return view ? view->parent : nullptr;
}

void zv_print_children(zv* view)
{
    int i = 0;
    for (zv_child* c = view->children; c; c = c->next, i++)
        msg("child %d = (%d, %d) (%d, %d)\n", i, c->x, c->y, c->x + c->w, c->y + c->h);
    msg("total children = %d\n", i);
}

void zv_set_title(zv* view, const char* title)
{
    std::free(view->title);
    view->title = nullptr;
    if (!title)
        return;
    size_t n = std::strlen(title) + 1;
    view->title = static_cast<char*>(std::malloc(n));
    if (!view->title) {
        err_fatal_msg(-1);
        return;
    }
    std::memcpy(view->title, title, n);
}

void zv_get_title(zv* view, char* buf, int size)
{
    if (size <= 0)
        return;
    std::snprintf(buf, size_t(size), "%s", view->title ? view->title : "");
}

cgm_obj* zv_obj_at_pt(zv* view, const cl_point* p, cgm_obj* after)
{
    if (!view->pict)
        return nullptr;
    // A line is hit within a few pixels, whatever the VDC range.
    double tolerance = CGM_HIT_TOLERANCE;
    const zv_disp& d = zv_cur_display(view);
    cl_rect e;
    zv_get_ext_rect(view, &e);
    // Turns pixels into picture units: an extent 1000 wide on a display of 500 pixels makes each
    // pixel of tolerance worth 2 units.
    if (d.width > 0 && e.x2 > e.x1)
        tolerance = ZV_HIT_PIXELS * (e.x2 - e.x1) / d.width;
    cl_list* objects = view->pict->objects;
    // Searches from the end of the list, so the last of several overlapping objects is found
    // first. Passing that result back as after continues with the ones before it.
    cl_item* it = objects->last;
    if (after) {
        it = after->item;
        it = it ? it->prev : nullptr;
    }
    for (; it; it = it->prev)
        if (pt_in_obj(p, static_cast<cgm_obj*>(it->data), tolerance))
            return static_cast<cgm_obj*>(it->data);
    return nullptr;
}

} // namespace cgm
