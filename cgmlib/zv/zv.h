// The zoom view: which picture of a metafile model is shown, which part of its VDC space is
// visible (a stack of zoom levels) and how that part maps onto displays in device units. It
// does not draw: a display is a driver table and an information pointer, through which the
// replay (zv_parse.h) draws. Child views show a rectangle of their parent's display magnified
// and follow their parent's zooming and panning.
//
// Invariants: 0 <= zoom_level < ZV_ZOOM_LEVELS; -1 <= disp_count < ZV_DISPLAYS; a level's
// ext is normalised (x1 <= x2, y1 <= y2) whenever ext_valid is set.
#pragma once

#include <cstdint>

#include "cgmlib/cgmi/cgmi_types.h"
#include "cgmlib/meta/meta_types.h"
#pragma GCC visibility push(default)

namespace cgm {

constexpr int ZV_ZOOM_LEVELS = 50;
constexpr int ZV_DISPLAYS = 20;

struct zv_zoom_level {
    double scale_x, scale_y;
    cl_rect ext;
    int32_t ext_valid;
};

struct zv_disp {
    int32_t x, y;
    int32_t width, height;
    void* info;
    cgm_slot (*drivers)[CGM_DRIVER_SLOTS]; // 5 rows
    int32_t flip_x, flip_y;
};

struct zv;

struct zv_child {
    int32_t x, y, w, h;
    zv_child* next;
    zv* view;
};

struct zv {
    zv_zoom_level zoom[ZV_ZOOM_LEVELS];
    int32_t zoom_level;
    int32_t zoomed;
    zv_child* children;
    char* title;
    zv* parent;
    int32_t destroying;
    cgm_metafile* meta;
    cgm_pict* pict;
    zv_disp disp[ZV_DISPLAYS];
    int32_t cur_disp;
    int32_t disp_count;
};

// Creation and destruction
zv* zv_create(cgm_metafile* meta);
zv* zv_create_child(zv* parent, int x1, int y1, int x2, int y2);
void zv_destroy(zv* view);

// Pictures
int zv_next_pict(zv* view);
int zv_prev_pict(zv* view);
void zv_set_pict_num(zv* view, int n);
int zv_get_cur_pict_num(zv* view);
// buf must hold the picture's name (size given), "" when there is no such picture.
void zv_get_pict_name(zv* view, int n, char* buf, int size);
const char* zv_get_cur_pict_name(zv* view);
const char* zv_get_cgm_meta_name(zv* view);
const char* zv_get_cgm_meta_desc(zv* view);
cgm_pict* zv_get_cgm_ext(zv* view, cgm_extent* out);
void zv_get_full_dim(zv* view, double* width, double* height);
void zv_get_cgm_bg_color(zv* view, cl_color_spec* out);

// Displays
void zv_set_cur_disp(zv* view, int k);
int zv_get_cur_disp(zv* view);
void zv_install_disp(zv* view, int k, void* info);
void* zv_get_disp_info(zv* view);
void zv_set_disp_ext(zv* view, int k, double x1, double y1, double x2, double y2);
int zv_set_disp_ext_nozoom(zv* view, int k, double x1, double y1, double x2, double y2);
void zv_reset_disp_ext(zv* view, int k);
void zv_get_disp_ext(zv* view, double* x1, double* y1, double* x2, double* y2);
void zv_get_disp_dim(zv* view, int* width, int* height);

// Zoom, pan and extents. zv_zoom returns 1 when it pushed a level, 0 when the stack was full
// (the top level then shows the rectangle instead).
int zv_zoom(zv* view, int x, int y, int w, int h);
void zv_rezoom(zv* view, int x, int y, int w, int h);
void zv_unzoom(zv* view);
void zv_pan(zv* view, int dx, int dy);
void zv_percent_zoom(zv* view, double from, double to, int horizontal);
int zv_get_visible_ext(zv* view, double* from, double* to, int horizontal);
void zv_get_ext_rect(zv* view, cl_rect* out);
void zv_reset_ext(zv* view);
int zv_calc_ext_rect2(zv* view);
int zv_extend_ext_rect(zv* view);
double zv_get_mag(zv* view);
void zv_set_adjust_nozoom();

// Coordinates
double zv_scale(zv* view, double v, int axis);
// The n points in device units, each as zv_scale maps its coordinates.
void zv_scale_points(zv* view, const cl_point* in, int n, cl_point* out);
double zv_scale2cgm(zv* view, int d, int axis);
double view2cgm_scale(int d, int axis, const cl_rect* ext, int width, int height);
double zv_scale_dist(zv* view, double d);
// A VDC direction in device units, turned over along each axis the display flips: direction
// vectors (of arcs, for one) must point where the points they go with are drawn.
cl_vector zv_scale_vector(zv* view, cl_vector v);
// Whether the display maps the VDC extent with one axis flipped, so that a turn counter-
// clockwise in VDC is clockwise in device units.
int zv_mirrored(zv* view);
double zv_scale_height(zv* view, double d);
double zv_scale_line(zv* view, double w);
double zv_scale_edge(zv* view, double w);

// Child views
zv* zv_next_child(zv* view, zv* prev);
zv* zv_next_cur_child(zv* view, zv* prev);
zv* zv_child_at_pt(zv* view, int x, int y);
int zv_get_child_rect(zv* child, int* x1, int* y1, int* x2, int* y2);
void zv_rezoom_child(zv* child, int x, int y, int w, int h);
zv* zv_get_parent(zv* view);
void zv_print_children(zv* view);
void zv_set_title(zv* view, const char* title);
// buf must hold the title (size given); "" without one.
void zv_get_title(zv* view, char* buf, int size);

// Object lookup: the object drawn last that the point hits, after `after` when given. A line
// is hit within ZV_HIT_PIXELS device units of the current display.
constexpr int ZV_HIT_PIXELS = 3;
cgm_obj* zv_obj_at_pt(zv* view, const cl_point* p, cgm_obj* after);

// Internal steps the zoom and display files share.
void zv_adjust_kids2(zv* view);
void zv_calc_mag(zv* view);
cl_rect zv_pict_rect(const cgm_pict* pict);
zv_zoom_level& zv_cur_level(zv* view);
zv_disp& zv_cur_display(zv* view);

} // namespace cgm
#pragma GCC visibility pop
