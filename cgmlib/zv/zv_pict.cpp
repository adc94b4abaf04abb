// The zoom view's pictures: which one is shown and what the view tells of it.
#include <cstdio>

#include "cgmlib/meta/meta.h"
#include "cgmlib/zv/zv.h"

namespace cgm {

namespace {

// Switches a view between the pictures of its metafile and answers questions about the current
// one. Stepping and choosing by number both end in show, which keeps the view's picture and the
// metafile's cur_pict equal. It also marks the current zoom level's extent invalid, so
// zv_get_ext_rect falls back to the whole new picture. Without a current picture the getters give
// 0, an empty text or null.
void show(zv* view, cgm_pict* pict)
{
    view->pict = pict;
    view->meta->cur_pict = pict;
    zv_cur_level(view).ext_valid = 0;
}

int step(zv* view, bool forward)
{
    if (!view->pict || !view->meta)
        return 0;
    void* next = forward ? elm_next2(view->meta->picts, view->pict)
                         : elm_prev2(view->meta->picts, view->pict);
    // At either end of the list the view keeps its picture, and the 0 tells the caller nothing
    // moved.
    if (!next)
        return 0;
    show(view, static_cast<cgm_pict*>(next));
    return 1;
}

} // namespace

// Sorts the corners, since a picture may run backwards: x1 = 100, x2 = 0 gives 0 to 100.
cl_rect zv_pict_rect(const cgm_pict* pict)
{
    const cgm_extent& e = pict->extent;
    return {e.x1 < e.x2 ? e.x1 : e.x2, e.y1 < e.y2 ? e.y1 : e.y2, e.x1 < e.x2 ? e.x2 : e.x1,
            e.y1 < e.y2 ? e.y2 : e.y1};
}

int zv_next_pict(zv* view)
{
    return step(view, true);
}

int zv_prev_pict(zv* view)
{
    return step(view, false);
}

void zv_set_pict_num(zv* view, int n)
{
    cgm_pict* p = view->meta ? get_pict(view->meta, n) : nullptr;
    if (p)
        show(view, p);
}

int zv_get_cur_pict_num(zv* view)
{
    return view->pict ? view->pict->number : 0;
}

void zv_get_pict_name(zv* view, int n, char* buf, int size)
{
    if (size <= 0)
        return;
    cgm_pict* p = view->meta ? get_pict(view->meta, n) : nullptr;
    std::snprintf(buf, size_t(size), "%s", p ? p->name : "");
}

const char* zv_get_cur_pict_name(zv* view)
{
    return view->pict ? view->pict->name : "";
}

const char* zv_get_cgm_meta_name(zv* view)
{
    return meta_get_meta_name(view->meta);
}

const char* zv_get_cgm_meta_desc(zv* view)
{
    return meta_get_meta_desc(view->meta);
}

// Without a picture *out stays untouched, so callers must test the result before reading it.
cgm_pict* zv_get_cgm_ext(zv* view, cgm_extent* out)
{
    if (!view->pict)
        return nullptr;
    *out = view->pict->extent;
    return view->pict;
}

void zv_get_full_dim(zv* view, double* width, double* height)
{
    cgm_extent e;
    if (!zv_get_cgm_ext(view, &e))
        return;
    *width = e.width;
    *height = e.height;
}

void zv_get_cgm_bg_color(zv* view, cl_color_spec* out)
{
    if (view->pict)
        *out = view->pict->bg_color;
}

} // namespace cgm
