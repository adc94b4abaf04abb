// VDC to device units and back, through the visible extent and the current display.
#include "cgmlib/zv/zv.h"

namespace cgm {

namespace {

// t of v along [lo, hi] mapped onto size device units; an empty span maps to 0.
double along(double v, double lo, double hi, int size)
{
    // For example, v = 2 along [0, 10] on 100 units gives 20.
    return hi != lo ? (v - lo) * size / (hi - lo) : 0;
}

// v in device units along an axis of the display: origin, size and direction.
double to_device(double v, double lo, double hi, int32_t origin, int32_t size, int32_t flip)
{
    // With v = 2 along [0, 10], origin 5 and size 100, t is 20: the result is 25 unflipped and 5 +
    // 80 = 85 flipped.
    double t = along(v, lo, hi, size);
    return origin + (flip ? size - t : t);
}

// Inverse of to_device: 85 with origin 5, size 100 and [0, 10] gives u = 8, and flipped 10 - 8 =
// 2. A display of size 0 yields lo, or hi when flipped.
double back(int d, int origin, double lo, double hi, int size, int flip)
{
    double span = hi - lo;
    double u = size != 0 ? (d - origin) * span / size : 0;
    return lo + (flip ? span - u : u);
}

} // namespace

double zv_scale(zv* view, double v, int axis)
{
    cl_rect e;
    zv_get_ext_rect(view, &e);
    const zv_disp& d = zv_cur_display(view);
    if (axis == 0)
        return to_device(v, e.x1, e.x2, d.x, d.width, d.flip_x);
    return to_device(v, e.y1, e.y2, d.y, d.height, d.flip_y);
}

void zv_scale_points(zv* view, const cl_point* in, int n, cl_point* out)
{
    // Extent and display are fetched once for all n points.
    cl_rect e;
    zv_get_ext_rect(view, &e);
    const zv_disp& d = zv_cur_display(view);
    for (int i = 0; i < n; i++)
        out[i] = {to_device(in[i].x, e.x1, e.x2, d.x, d.width, d.flip_x),
                  to_device(in[i].y, e.y1, e.y2, d.y, d.height, d.flip_y)};
}

double zv_scale2cgm(zv* view, int d, int axis)
{
    cl_rect e;
    zv_get_ext_rect(view, &e);
    const zv_disp& s = zv_cur_display(view);
    if (axis == 0)
        return back(d, s.x, e.x1, e.x2, s.width, s.flip_x);
    return back(d, s.y, e.y1, e.y2, s.height, s.flip_y);
}

// Needs no view: the origin is 0 and y is always turned over, so d = 0 on axis 1 gives y2 and d =
// height gives y1.
double view2cgm_scale(int d, int axis, const cl_rect* ext, int width, int height)
{
    if (axis == 0)
        return width != 0 ? d * (ext->x2 - ext->x1) / width + ext->x1 : ext->x1;
    return height != 0 ? (height - d) * (ext->y2 - ext->y1) / height + ext->y1 : ext->y1;
}

// Lengths without a direction use the horizontal scale alone; the display's origin and flips play
// no part.
double zv_scale_dist(zv* view, double d)
{
    cl_rect e;
    zv_get_ext_rect(view, &e);
    return e.x2 != e.x1 ? d * zv_cur_display(view).width / (e.x2 - e.x1) : 0;
}

cl_vector zv_scale_vector(zv* view, cl_vector v)
{
    cl_rect e;
    zv_get_ext_rect(view, &e);
    const zv_disp& d = zv_cur_display(view);
    double x = e.x2 != e.x1 ? v.x * d.width / (e.x2 - e.x1) : 0;
    double y = e.y2 != e.y1 ? v.y * d.height / (e.y2 - e.y1) : 0;
    return {d.flip_x ? -x : x, d.flip_y ? -y : y};
}

// Flipping both axes is a half turn, which keeps the sense of rotation, so only a single flip
// mirrors.
int zv_mirrored(zv* view)
{
    const zv_disp& d = zv_cur_display(view);
    return (d.flip_x != 0) != (d.flip_y != 0);
}

double zv_scale_height(zv* view, double d)
{
    cl_rect e;
    zv_get_ext_rect(view, &e);
    return e.y2 != e.y1 ? d * zv_cur_display(view).height / (e.y2 - e.y1) : 0;
}

// Mode 0 means the width is in VDC units and is scaled; in other modes, or without a picture, w
// comes back unchanged.
double zv_scale_line(zv* view, double w)
{
    return view->pict && view->pict->line_width_mode == 0 ? zv_scale_dist(view, w) : w;
}

double zv_scale_edge(zv* view, double w)
{
    return view->pict && view->pict->edge_width_mode == 0 ? zv_scale_dist(view, w) : w;
}

} // namespace cgm
