// Records of the metafile model: one metafile owns its pictures, a picture owns its objects,
// one object per primitive, colour table or clip element of the file.
//
// Every record begins with the object header, so that the list it is filed in (add_elm2)
// can record the record's own item there. A primitive's attribute blocks follow the header,
// in the order its attribute group gives: line; marker; edge then fill; text. The records of
// one group share that prefix, so the replay reaches a block through the group's prefix type.
// All coordinates are VDC values as doubles.
#pragma once

#include <cstdint>
#include <cstdio>

#include "cgmlib/cgmi/cgmi_query.h"
#include "cgmlib/general/cgm_cmap.h"
#include "cgmlib/general/cgm_geom.h"
#include "cgmlib/general/cgm_list.h"
#include "cgmlib/general/cgm_pixmap.h"
#pragma GCC visibility push(default)

namespace cgm {

enum cgm_obj_class : int32_t {
    CGM_OBJ_STRUCTURE = 0,
    CGM_OBJ_CONTROL = 3,
    CGM_OBJ_PRIMITIVE = 5,
    CGM_OBJ_COLOR_TABLE = 6,
};

enum cgm_attr_group : int32_t {
    CGM_ATTR_NONE = 0,
    CGM_ATTR_LINE = 1,
    CGM_ATTR_EDGE = 2,
    CGM_ATTR_FILL = 3,
    CGM_ATTR_EDGE_FILL = 4,
    CGM_ATTR_TEXT = 5,
    CGM_ATTR_MARKER = 6,
};

enum cgm_obj_type : int32_t {
    CGM_POLYLINE = 1001,
    CGM_DISJ_POLYLINE = 1002,
    CGM_POLYMARKER = 1003,
    CGM_TEXT = 1004,
    CGM_RESTRICTED_TEXT = 1005,
    CGM_APPEND_TEXT = 1006,
    CGM_POLYGON = 1007,
    CGM_POLYGON_SET = 1008,
    CGM_CELL_ARRAY = 1009,
    CGM_RECTANGLE = 1011,
    CGM_CIRCLE = 1012,
    CGM_ARC_3PT = 1013,
    CGM_ARC_3PT_CL = 1014,
    CGM_ARC_CTR = 1015,
    CGM_ARC_CTR_CL = 1016,
    CGM_ELLIPSE = 1017,
    CGM_ELL_ARC = 1018,
    CGM_ELL_ARC_CL = 1019,
    CGM_BEGIN_PICT = 1020, // reserved: no record is made with it
    CGM_END_PICT = 1021,
    CGM_PICT = 1022,
    CGM_COLOR_TABLE = 1023,
    CGM_METAFILE = 1024,
    CGM_END_META = 1025,
    CGM_CLIP_RECT = 1026,
    CGM_CLIP_IND = 1027,
};

struct cgm_obj_hdr {
    cl_item* item; // set by add_elm2
    int32_t obj_class;
    int32_t obj_type;
    int32_t attr_group;
    cl_rect brect;
    int32_t brect_valid;
};
using cgm_obj = cgm_obj_hdr;

struct cgm_line_attrs {
    int32_t width_mode;
    int32_t line_type;
    cl_color_spec line_color;
    double line_width;
};

// The line block's layout; width_mode stays unset for markers.
struct cgm_marker_attrs {
    int32_t width_mode;
    int32_t marker_type;
    cl_color_spec marker_color;
    double marker_size;
};

struct cgm_edge_attrs {
    int32_t width_mode;
    int32_t edge_type;
    cl_color_spec edge_color;
    double edge_width;
    int32_t edge_vis;
};

struct cgm_fill_attrs {
    int32_t interior_style;
    cl_color_spec fill_color;
    int32_t hatch_index;
    int32_t pattern_index;
};

struct cgm_text_attrs {
    int32_t font_index;
    double char_spacing;
    double char_height;
    double char_expansion;
    int32_t text_path;
    int32_t align_h;
    int32_t align_v;
    cl_vector base_vector;
    cl_vector up_vector;
    cl_color_spec text_color;
    double cont_align_h;
    double cont_align_v;
};

// Prefixes shared by the records of one attribute group.
struct cgm_line_obj : cgm_obj_hdr {
    cgm_line_attrs line;
};
struct cgm_marker_obj : cgm_obj_hdr {
    cgm_marker_attrs marker;
};
struct cgm_area_obj : cgm_obj_hdr {
    cgm_edge_attrs edge;
    cgm_fill_attrs fill;
};
struct cgm_text_obj : cgm_obj_hdr {
    cgm_text_attrs text_attrs;
};

// 1001 POLYLINE, 1002 DISJOINT POLYLINE
struct cgm_polyline_rec : cgm_line_obj {
    cl_point* points;
    int32_t npoints;
};

// 1003
struct cgm_polymarker_rec : cgm_marker_obj {
    cl_point* points;
    int32_t npoints;
};

// 1004 TEXT, 1005 RESTRICTED TEXT (delta_width and delta_height only there)
struct cgm_text_rec : cgm_text_obj {
    cl_point position;
    int32_t final;
    char* text;
    int32_t length;
    double delta_width;
    double delta_height;
};

// 1006
struct cgm_append_text_rec : cgm_text_obj {
    int32_t final;
    char* text; // null when the element carried no string
    int32_t length;
};

// 1007
struct cgm_polygon_rec : cgm_area_obj {
    cl_point* points;
    int32_t npoints;
};

// 1008
struct cgm_polygon_set_rec : cgm_area_obj {
    cl_point* points;
    int32_t* edge_flags; // 0 invisible, 1 visible, 2 close invisible, 3 close visible
    int32_t npoints;
};

// 1009. cells: a 1-bit mask or the interpreter's raw cells; pixmap: the pixmap form, which
// owns its colour map.
struct cgm_cell_array_rec : cgm_obj_hdr {
    cl_point p, q, r;
    int32_t nx, ny;
    int32_t rep_mode; // 1 packed, otherwise run-length
    int32_t color_prec;
    void* cells;
    cl_pixmap* pixmap;
};

// 1011
struct cgm_rect_rec : cgm_area_obj {
    cl_point corner1, corner2;
};

// 1012
struct cgm_circle_rec : cgm_area_obj {
    cl_point center;
    double radius;
};

// 1013
struct cgm_arc_3pt_rec : cgm_line_obj {
    cl_point start, middle, end;
};

// 1014
struct cgm_arc_3pt_cl_rec : cgm_area_obj {
    cl_point start, middle, end;
    int32_t close_type; // 0 pie, 1 chord
};

struct cgm_arc_ctr_geom {
    cl_point center;
    double start_dx, start_dy, end_dx, end_dy, radius;
};

// 1015
struct cgm_arc_ctr_rec : cgm_line_obj {
    cgm_arc_ctr_geom arc;
};

// 1016
struct cgm_arc_ctr_cl_rec : cgm_area_obj {
    cgm_arc_ctr_geom arc;
    int32_t close_type;
};

struct cgm_ell_geom {
    cl_point center, cdp1, cdp2;
    double start_dx, start_dy, end_dx, end_dy; // arcs only
};

// 1017
struct cgm_ellipse_rec : cgm_area_obj {
    cgm_ell_geom ell;
};

// 1018
struct cgm_ell_arc_rec : cgm_line_obj {
    cgm_ell_geom ell;
};

// 1019
struct cgm_ell_arc_cl_rec : cgm_area_obj {
    cgm_ell_geom ell;
    int32_t close_type;
};

// 1023: end_index - start_index colours for the indexes start_index .. end_index - 1.
struct cgm_color_table_rec : cgm_obj_hdr {
    cl_rgb* colors;
    int32_t start_index;
    int32_t end_index;
    cl_rgb extent_min;
    cl_rgb extent_max;
};

// 1026
struct cgm_clip_rect_rec : cgm_obj_hdr {
    cl_rect clip; // the corners in the element's order
};

// 1027
struct cgm_clip_ind_rec : cgm_obj_hdr {
    int32_t clip_on;
};

// The picture's VDC extent: sizes, then the corners as the picture declared them.
struct cgm_extent {
    double width;
    double height;
    double aspect; // height / width
    double x1, y1, x2, y2;
};

// 1022
struct cgm_pict : cgm_obj_hdr {
    char* name;
    cl_list* objects;
    cgm_extent extent;
    int32_t number; // from 1
    cl_color_spec bg_color;
    int32_t color_sel_mode;
    int32_t line_width_mode;
    int32_t edge_width_mode;
    int32_t marker_size_mode;
    int32_t whole; // its END PICTURE was read
};

// 1024
struct cgm_metafile : cgm_obj_hdr {
    char* description;
    char* name;
    cl_list* defaults; // objects of METAFILE DEFAULTS REPLACEMENT
    int32_t vdc_type;
    int32_t vdc_int_prec;
    cl_rgb color_extent_min;
    cl_rgb color_extent_max;
    int32_t npicts;
    cl_list* picts;
    cgm_pict* cur_pict;
    FILE* file; // not owned
    int32_t loaded;
    int32_t whole; // END METAFILE was read: the file was not cut short
    char* filename;
    int32_t verbose;
};

} // namespace cgm
#pragma GCC visibility pop
