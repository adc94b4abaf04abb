// The zoom view's displays: their rectangles and flips, and the extents kept when a display
// changes size or is fitted to the picture.
#include <cmath>

#include "cgmlib/zv/zv.h"

namespace cgm {

namespace {

int adjust_nozoom = 1;

bool disp_ok(int k)
{
    return k >= 0 && k < ZV_DISPLAYS;
}

void set_rect(zv* view, int k, double x1, double y1, double x2, double y2)
{
    zv_disp& d = view->disp[k];
    d.x = int32_t(std::fmin(x1, x2));
    d.y = int32_t(std::fmin(y1, y2));
    d.width = int32_t(std::fabs(x2 - x1));
    d.height = int32_t(std::fabs(y2 - y1));
    if (!view->pict)
        return;
    const cgm_extent& e = view->pict->extent;
    d.flip_x = e.x1 < e.x2 ? x2 <= x1 : x1 <= x2;
    d.flip_y = e.y1 < e.y2 ? y2 <= y1 : y1 <= y2;
}

// The span along one axis follows the display's size; the edge on the display's origin side
// (the maximum one when the axis is flipped) stays.
void rescale_axis(double& lo, double& hi, double old_size, double new_size, int flip)
{
    if (old_size <= 0)
        return;
    double span = (hi - lo) * new_size / old_size;
    if (flip)
        lo = hi - span;
    else
        hi = lo + span;
}

// Moves [lo, hi] (not resized) onto the picture [p_lo, p_hi]: an extent at least as large as
// the picture puts its kept edge on the picture's edge; a smaller one that reaches past the
// picture's far edge ends there. True when it moved.
bool keep_on_picture(double& lo, double& hi, double p_lo, double p_hi, int flip)
{
    double shift = 0;
    if (hi - lo >= p_hi - p_lo)
        shift = flip ? p_hi - hi : p_lo - lo;
    else if (!flip && hi > p_hi)
        shift = p_hi - hi;
    else if (flip && lo < p_lo)
        shift = p_lo - lo;
    if (std::fabs(shift) < CL_TOL)
        return false;
    lo += shift;
    hi += shift;
    return true;
}

bool rescale_level(zv* view, zv_zoom_level& l, int old_w, int old_h, const zv_disp& d)
{
    if (!l.ext_valid)
        return false;
    rescale_axis(l.ext.x1, l.ext.x2, old_w, d.width, d.flip_x);
    rescale_axis(l.ext.y1, l.ext.y2, old_h, d.height, d.flip_y);
    if (!adjust_nozoom || !view->pict)
        return false;
    cl_rect p = zv_pict_rect(view->pict);
    bool moved = keep_on_picture(l.ext.x1, l.ext.x2, p.x1, p.x2, d.flip_x);
    return keep_on_picture(l.ext.y1, l.ext.y2, p.y1, p.y2, d.flip_y) || moved;
}

} // namespace

void zv_set_adjust_nozoom()
{
    adjust_nozoom = 0;
}

void zv_set_cur_disp(zv* view, int k)
{
    if (!disp_ok(k))
        return;
    view->cur_disp = k;
    zv_adjust_kids2(view);
}

int zv_get_cur_disp(zv* view)
{
    return view->cur_disp;
}

void zv_install_disp(zv* view, int k, void* info)
{
    if (disp_ok(k))
        view->disp[k].info = info;
}

void* zv_get_disp_info(zv* view)
{
    return view->cur_disp >= 0 ? view->disp[view->cur_disp].info : nullptr;
}

void zv_set_disp_ext(zv* view, int k, double x1, double y1, double x2, double y2)
{
    if (!disp_ok(k))
        return;
    set_rect(view, k, x1, y1, x2, y2);
    if (!zv_cur_level(view).ext_valid)
        zv_calc_ext_rect2(view);
    zv_adjust_kids2(view);
}

int zv_set_disp_ext_nozoom(zv* view, int k, double x1, double y1, double x2, double y2)
{
    if (!disp_ok(k))
        return 0;
    const zv_disp& cur = zv_cur_display(view);
    int old_w = cur.width, old_h = cur.height;
    set_rect(view, k, x1, y1, x2, y2);
    const zv_disp& d = view->disp[k];
    int moved = 0;
    for (int i = view->zoom_level; i >= 0; i--) {
        bool m = rescale_level(view, view->zoom[i], old_w, old_h, d);
        if (i == view->zoom_level)
            moved = m;
    }
    if (!zv_cur_level(view).ext_valid)
        zv_calc_ext_rect2(view);
    zv_calc_mag(view);
    zv_adjust_kids2(view);
    return moved;
}

void zv_reset_disp_ext(zv* view, int k)
{
    if (!disp_ok(k) || !view->pict)
        return;
    zv_reset_ext(view);
    zv_zoom_level& l = zv_cur_level(view);
    const zv_disp& d = zv_cur_display(view);
    double sx = l.ext.x2 - l.ext.x1, sy = l.ext.y2 - l.ext.y1;
    if (d.width > 0 && d.height > 0 && sx > 0 && sy > 0) {
        // The picture fills the part of the display its proportions allow.
        double fw = d.height * sx / sy, fh = d.height;
        if (fw > d.width) {
            fw = d.width;
            fh = d.width * sy / sx;
        }
        rescale_axis(l.ext.x1, l.ext.x2, fw, d.width, d.flip_x);
        rescale_axis(l.ext.y1, l.ext.y2, fh, d.height, d.flip_y);
        if (adjust_nozoom) {
            cl_rect p = zv_pict_rect(view->pict);
            keep_on_picture(l.ext.x1, l.ext.x2, p.x1, p.x2, d.flip_x);
            keep_on_picture(l.ext.y1, l.ext.y2, p.y1, p.y2, d.flip_y);
        }
    }
    l.ext_valid = 1;
    zv_calc_mag(view);
    zv_adjust_kids2(view);
}

void zv_get_disp_ext(zv* view, double* x1, double* y1, double* x2, double* y2)
{
    const zv_disp& d = zv_cur_display(view);
    *x1 = d.x;
    *y1 = d.y;
    *x2 = d.x + d.width;
    *y2 = d.y + d.height;
}

void zv_get_disp_dim(zv* view, int* width, int* height)
{
    const zv_disp& d = zv_cur_display(view);
    *width = d.width;
    *height = d.height;
}

} // namespace cgm
