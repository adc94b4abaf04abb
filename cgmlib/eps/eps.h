// The EPS writer: one CGM picture as a PostScript document, either encapsulated (EPSF 1.2,
// bounding box 0 0 550 550) with a one-bit EPSI preview of its outlines, or plain, fitting
// itself to the page. It knows nothing of CGM files or views: the print driver of the zoom
// view (zv_print.h) replays a picture into it.
//
// Course of a document: eps_create -> eps_begin (header) -> eps_write_pro (titles, prolog)
// -> eps_write_ext, eps_clip_rect, eps_write_bg -> primitive writers -> eps_end -> eps_destroy.
// With a preview the body goes to a temporary file (mkstemp) until eps_end, which writes the
// preview lines ahead of it. Coordinates are document units: the longer side of the picture
// is 550, one unit a PostScript point.
#pragma once

#include <cstdint>
#include <cstdio>

#include "cgmlib/general/cgm_geom.h"
#include "cgmlib/general/cgm_pixmap.h"

namespace cgm {

constexpr int CBM_SIZE = 551;

struct eps_writer {
    FILE* out; // the temporary body with a preview, else the target
    // attribute state
    int32_t line_type;
    double line_width;
    double line_color[3];
    double fill_color[3];
    int32_t pattern_index;
    int32_t hatch_index;
    int32_t interior_style; // 0 hollow, 1 solid, 2 pattern, 3 hatch, 4 empty
    int32_t edge_vis;
    int32_t edge_type;
    double edge_width;
    double edge_color[3];
    int32_t text_font;
    double text_color[3];
    int32_t text_align_h, text_align_v;
    double char_height;
    double char_expansion;
    double char_up[2], char_base[2];
    int32_t text_path;
    double char_spacing;
    int32_t marker_type;
    double marker_size;
    double marker_color[3];
    // document
    int32_t preview;
    int32_t tmp_slot;
    FILE* target;
    int16_t cbm[CBM_SIZE * CBM_SIZE]; // cell (x, y) at x * CBM_SIZE + y
    int32_t pages;
    int32_t page_count;
    int32_t color_images;
};

// Document (null when the record or, with a preview, its temporary body cannot be had).
eps_writer* eps_create(FILE* target, int preview, int pages);
void eps_destroy(eps_writer* w);
void eps_set_color_images(eps_writer* w, int on);
void eps_begin(eps_writer* w);
// Titles go into comments: line breaks in them are dropped.
void eps_write_pro(eps_writer* w, const char* meta_title, const char* meta_desc,
                   const char* pict_title);
void eps_write_ext(eps_writer* w, double width, double height);
void eps_clip_rect(eps_writer* w, const cl_point* p1, const cl_point* p2);
void eps_write_bg(eps_writer* w, double r, double g, double b);
void eps_next_page(eps_writer* w);
void eps_end(eps_writer* w);
void cat_cbm_ps(FILE* target, int tmp_slot);

// Prolog writers, in the order eps_write_pro writes them.
void eps_out_procedure_def(FILE* f);
void eps_out_math_def(FILE* f);
void eps_out_circle_def(FILE* f);
void eps_out_circ_arc_def(FILE* f);
void eps_out_ellipse_def(FILE* f);
void eps_out_rect_def(FILE* f);
void eps_out_linewidth_def(FILE* f);
void eps_out_text_def(FILE* f);
void eps_out_marker_def(FILE* f);
void eps_out_line_types_def(FILE* f);
void eps_out_hatch_styles_def(FILE* f);
void eps_out_fonts_def(FILE* f);

// Operators
void eps_out_newpath(FILE* f);
void eps_out_pts(FILE* f, const cl_point* pts, int n);
void eps_out_rect(FILE* f, const cl_point* p1, const cl_point* p2);
void eps_out_clip_rect(FILE* f, const cl_point* p1, const cl_point* p2);
void eps_out_rgb(FILE* f, double r, double g, double b);
void eps_out_linewidth(FILE* f, double w);
void eps_out_line_style(FILE* f, int type);
void eps_out_hatch(FILE* f, int index);
void eps_out_pattern(FILE* f, int index);
void eps_out_marker_type(FILE* f, int type);
void eps_out_begin_page(FILE* f, int n);
void eps_out_end_page(FILE* f, int n);
void eps_out_translate_matrix(FILE* f, double x, double y);
void eps_out_rotate_matrix(FILE* f, double radians);
void eps_out_skew_matrix(FILE* f, double a, double b);

// Attribute state
void eps_line_attrs(const eps_writer* w, int32_t* type, double* width, double* r, double* g,
                    double* b);
void eps_set_line_attrs(eps_writer* w, int type, double width, double r, double g, double b);
void eps_fill_attrs(const eps_writer* w, int32_t* style, int32_t* pattern, int32_t* hatch,
                    double* r, double* g, double* b);
void eps_set_fill_attrs(eps_writer* w, int style, int pattern, int hatch, double r, double g,
                        double b);
void eps_edge_attrs(const eps_writer* w, int32_t* type, double* width, int32_t* vis, double* r,
                    double* g, double* b);
void eps_set_edge_attrs(eps_writer* w, int type, double width, int vis, double r, double g,
                        double b);
void eps_marker_attrs(const eps_writer* w, int32_t* type, double* size, double* r, double* g,
                      double* b);
void eps_set_marker_attrs(eps_writer* w, int type, double size, double r, double g, double b);
void eps_text_attrs(const eps_writer* w, int32_t* font, int32_t* align_h, int32_t* align_v,
                    double* height, double* expansion, double* spacing, int32_t* path,
                    cl_vector* up, cl_vector* base, double* r, double* g, double* b);
void eps_set_text_attrs(eps_writer* w, int font, int align_h, int align_v, double height,
                        double expansion, double spacing, int path, const cl_vector* up,
                        const cl_vector* base, double r, double g, double b);

// Primitives
void eps_polyline(eps_writer* w, const cl_point* pts, int n);
void eps_disj_polyline(eps_writer* w, const cl_point* pts, int n);
void eps_polygon(eps_writer* w, const cl_point* pts, int n);
void eps_polygon_set(eps_writer* w, const cl_point* pts, const int* flags, int n);
void eps_rectangle(eps_writer* w, const cl_point* p1, const cl_point* p2);
void eps_circle(eps_writer* w, const cl_point* centre, double radius);
void eps_polymarker(eps_writer* w, const cl_point* pts, int n);
void eps_cell_array(eps_writer* w, const cl_point* p, const cl_point* q, const cl_point* r, int nx,
                    int ny, const cl_pixmap* pixmap);

// Arcs and ellipses
void eps_ellipse(eps_writer* w, const cl_point* centre, const cl_point* cdp1, const cl_point* cdp2);
void eps_ellip_arc(eps_writer* w, const cl_point* centre, const cl_point* cdp1,
                   const cl_point* cdp2, const cl_vector* start, const cl_vector* end);
void eps_ellip_arc_close(eps_writer* w, const cl_point* centre, const cl_point* cdp1,
                         const cl_point* cdp2, const cl_vector* start, const cl_vector* end,
                         int close);
void eps_arc_3pt(eps_writer* w, const cl_point* p1, const cl_point* p2, const cl_point* p3);
void eps_arc_3pt_close(eps_writer* w, const cl_point* p1, const cl_point* p2, const cl_point* p3,
                       int close);
void eps_arc_center(eps_writer* w, const cl_point* centre, double sdx, double sdy, double edx,
                    double edy, double radius);
void eps_arc_center_close(eps_writer* w, const cl_point* centre, double sdx, double sdy, double edx,
                          double edy, double radius, int close);
int eps_out_ell_arc(FILE* f, const cl_point* centre, const cl_point* cdp1, const cl_point* cdp2,
                    const cl_vector* start, const cl_vector* end, int close);
int get_arc_info(const cl_point* p1, const cl_point* p2, const cl_point* p3, cl_point* centre,
                 double* radius, double* a_start, double* a_end);

// Text
void eps_text(eps_writer* w, const cl_point* position, int final, const char* text);
// "(text)" with "(", ")" and "\" escaped; the caller frees it.
char* epsi_string(const char* text);
void eps_out_font(FILE* f, int index);

} // namespace cgm
