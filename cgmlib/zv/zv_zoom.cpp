// The zoom stack, panning, scroll fractions and the visible extent of a view.
#include <cmath>

#include "cgmlib/zv/zv.h"

namespace cgm {

namespace {

// The display rectangle (a, b)-(e, f), relative to the display's origin, of a W x H display
// mapped onto the extent r; normalised.
cl_rect map_rect(double a, double b, double e, double f, int W, int H, const cl_rect& r, int flip_x,
                 int flip_y)
{
    // A display without a size cannot be divided by, so the extent is returned unchanged.
    if (W <= 0 || H <= 0)
        return r;
    double sx = std::fabs(r.x2 - r.x1), sy = std::fabs(r.y2 - r.y1);
    // With r from 0 to 1000 and W = 500, the pixels 100 to 200 map to 200 to 400. Flipped, they
    // are counted from the other side and give 800 and 600, which the return sorts.
    double xa = r.x1 + (flip_x ? W - a : a) * sx / W, xe = r.x1 + (flip_x ? W - e : e) * sx / W;
    double yb = r.y1 + (flip_y ? H - b : b) * sy / H, yf = r.y1 + (flip_y ? H - f : f) * sy / H;
    return {std::fmin(xa, xe), std::fmin(yb, yf), std::fmax(xa, xe), std::fmax(yb, yf)};
}

// A changed extent moves the frames of this view's children, and also this view's own frame within
// its parent.
void adjust_family(zv* view)
{
    zv_adjust_kids2(view);
    if (view->parent)
        zv_adjust_kids2(view->parent);
}

// The display rectangle (x, y, w, h) of the current display becomes the level's extent.
void zoom_into(zv* view, zv_zoom_level& level, const cl_rect& from, int x, int y, int w, int h)
{
    const zv_disp& d = zv_cur_display(view);
    // The rectangle comes in display coordinates, while map_rect expects them relative to the
    // display's origin.
    double a = x - d.x, b = y - d.y;
    level.ext = map_rect(a, b, a + w, b + h, d.width, d.height, from, d.flip_x, d.flip_y);
    level.ext_valid = 1;
}

// Places [lo, lo + span] at t from the picture's edge along one axis.
void pan_axis(double& lo, double& hi, int delta, double p_lo, double p_span, int size, int flip)
{
    // The delta is a position measured from the picture's edge, not a step from the present place.
    // With a picture span of 1000, size 500, delta 100 and a visible span of 300, the result is
    // 200 to 500, or 500 to 800 when flipped.
    double span = hi - lo;
    double t = size != 0 ? delta * p_span / size : 0;
    lo = flip ? p_lo + p_span - t - span : p_lo + t;
    hi = lo + span;
}

} // namespace

// Magnification is picture size over visible size: 1000 over 250 gives 4. Without a valid extent
// the old scales stay, so the extent has to be set first.
void zv_calc_mag(zv* view)
{
    zv_zoom_level& l = zv_cur_level(view);
    if (!view->pict || !l.ext_valid)
        return;
    double w = l.ext.x2 - l.ext.x1, h = l.ext.y2 - l.ext.y1;
    l.scale_x = w > 0 ? view->pict->extent.width / w : 1.0;
    l.scale_y = h > 0 ? view->pict->extent.height / h : 1.0;
}

int zv_calc_ext_rect2(zv* view)
{
    if (!view->pict)
        return 0;
    zv_zoom_level& l = zv_cur_level(view);
    zv* parent = view->parent;
    zv_child* rec = nullptr;
    for (zv_child* c = parent ? parent->children : nullptr; c; c = c->next)
        if (c->view == view)
            rec = c;
    // A top view shows its whole picture. A child shows the part of the parent's extent that its
    // frame covers.
    if (!parent || !rec) {
        l.ext = zv_pict_rect(view->pict);
    } else {
        cl_rect from;
        zv_get_ext_rect(parent, &from);
        const zv_disp& pd = zv_cur_display(parent);
        const zv_disp& own = zv_cur_display(view);
        double a = rec->x - pd.x, b = rec->y - pd.y;
        l.ext = map_rect(a, b, a + rec->w, b + rec->h, pd.width, pd.height, from, own.flip_x,
                         own.flip_y);
    }
    l.ext_valid = 1;
    return 1;
}

int zv_extend_ext_rect(zv* view)
{
    return zv_calc_ext_rect2(view);
}

// Falls back to the whole picture without storing it or marking the level valid, so the caller
// gets usable bounds even after a picture change.
void zv_get_ext_rect(zv* view, cl_rect* out)
{
    const zv_zoom_level& l = zv_cur_level(view);
    if (l.ext_valid)
        *out = l.ext;
    else if (view->pict)
        *out = zv_pict_rect(view->pict);
    else
        *out = {0, 0, 0, 0};
}

// Unlike zv_calc_ext_rect2, this ignores a child's frame and shows the whole picture.
void zv_reset_ext(zv* view)
{
    zv_zoom_level& l = zv_cur_level(view);
    if (view->pict)
        l.ext = zv_pict_rect(view->pict);
    l.ext_valid = 1;
}

int zv_zoom(zv* view, int x, int y, int w, int h)
{
    // The stack is full: the top level shows the rectangle instead of a new one.
    if (view->zoom_level + 1 >= ZV_ZOOM_LEVELS) {
        // The view still changes here; the 0 says only that no level was added, so one zv_unzoom
        // will not undo this zoom.
        zv_rezoom(view, x, y, w, h);
        return 0;
    }
    cl_rect from;
    zv_get_ext_rect(view, &from);
    zv_zoom_level& next = view->zoom[view->zoom_level + 1];
    // Copying the level carries its scales along, and the level below keeps its own extent for
    // zv_unzoom to return to.
    next = zv_cur_level(view);
    // Must come before zv_calc_mag, which works on whichever level is current.
    view->zoom_level++;
    zoom_into(view, next, from, x, y, w, h);
    view->zoomed = 1;
    zv_calc_mag(view);
    adjust_family(view);
    return 1;
}

void zv_rezoom(zv* view, int x, int y, int w, int h)
{
    // A copy is needed because zoom_into overwrites the level's extent while mapping from the old
    // one.
    cl_rect from;
    zv_get_ext_rect(view, &from);
    zoom_into(view, zv_cur_level(view), from, x, y, w, h);
    zv_calc_mag(view);
    adjust_family(view);
}

void zv_unzoom(zv* view)
{
    if (!view->zoomed)
        return;
    // The lower level still holds its extent and scales, so only the frames need recalculating.
    if (view->zoom_level > 0)
        view->zoom_level--;
    if (view->zoom_level == 0)
        view->zoomed = 0;
    adjust_family(view);
}

void zv_pan(zv* view, int dx, int dy)
{
    if ((dx || dy) && view->pict) {
        zv_zoom_level& l = zv_cur_level(view);
        // Fills in the extent first, because pan_axis takes the visible span from it. An axis
        // whose delta is 0 is left where it is.
        zv_get_ext_rect(view, &l.ext);
        l.ext_valid = 1;
        cl_rect p = zv_pict_rect(view->pict);
        const zv_disp& d = zv_cur_display(view);
        if (dx)
            pan_axis(l.ext.x1, l.ext.x2, dx, p.x1, p.x2 - p.x1, d.width, d.flip_x);
        if (dy)
            pan_axis(l.ext.y1, l.ext.y2, dy, p.y1, p.y2 - p.y1, d.height, d.flip_y);
    }
    zv_adjust_kids2(view);
}

void zv_percent_zoom(zv* view, double from, double to, int horizontal)
{
    if (!view->pict)
        return;
    const cgm_extent& e = view->pict->extent;
    double c1 = horizontal ? e.x1 : e.y1, c2 = horizontal ? e.x2 : e.y2;
    double size = horizontal ? e.width : e.height;
    // Fractions run from the first corner towards the second. With x1 = 1000, x2 = 0 and width
    // 1000, 0.2 and 0.5 give 800 and 500, stored as 500 to 800.
    double s = c1 < c2 ? size : -size;
    double a = c1 + s * from, b = c1 + s * to;
    zv_zoom_level& l = zv_cur_level(view);
    if (!l.ext_valid)
        zv_get_ext_rect(view, &l.ext);
    (horizontal ? l.ext.x1 : l.ext.y1) = std::fmin(a, b);
    (horizontal ? l.ext.x2 : l.ext.y2) = std::fmax(a, b);
    if (view->parent && view->parent->pict == view->pict)
        zv_adjust_kids2(view->parent);
}

int zv_get_visible_ext(zv* view, double* from, double* to, int horizontal)
{
    *from = 0;
    *to = 1;
    if (!view->pict)
        return 1;
    cl_rect v;
    zv_get_ext_rect(view, &v);
    cl_rect p = zv_pict_rect(view->pict);
    double size = horizontal ? p.x2 - p.x1 : p.y2 - p.y1;
    // Without a picture, or with an empty one, the range stays 0 to 1, meaning all is visible.
    if (size <= 0)
        return 1;
    double lo = horizontal ? p.x1 : p.y1;
    *from = ((horizontal ? v.x1 : v.y1) - lo) / size;
    *to = ((horizontal ? v.x2 : v.y2) - lo) / size;
    const zv_disp& d = zv_cur_display(view);
    // Flipping mirrors both fractions without sorting them: 0.2 and 0.5 become 0.8 and 0.5, so
    // *from is then the larger.
    if (horizontal ? d.flip_x : d.flip_y) {
        *from = 1 - *from;
        *to = 1 - *to;
    }
    return 1;
}

double zv_get_mag(zv* view)
{
    const zv_zoom_level& l = zv_cur_level(view);
    return std::fmax(l.scale_x, l.scale_y);
}

} // namespace cgm
