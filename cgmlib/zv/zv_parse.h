// Display drivers and the replay of a picture. A display's driver table has the interpreter's
// shape (rows for element classes 0, 2, 3, 4, 5; slot = element id - 1; null = not wanted);
// the replay turns each object of the model back into the call its element would have made,
// with the values as arguments, and sends an attribute only when it changed.
//
// Every slot gets the view being replayed first (a child that draws with an ancestor's table
// still passes itself); it reaches its display's state with zv_get_disp_info. Pointers point
// into the model: a slot neither keeps nor frees them. Return values are ignored. Slot
// signatures, by row and id:
//   0/1 BEGIN METAFILE (cgm_metafile*)    0/2 END METAFILE ()     0/3 BEGIN PICTURE (cgm_pict*)
//   0/4 BEGIN PICTURE BODY (cgm_pict*)    0/5 END PICTURE ()
//   2/5 CLIP RECTANGLE (cl_rect*)         2/6 CLIP INDICATOR (int)
//   3/1, 3/2, 3/3, 3/7 point lists (cl_point*, int n)
//   3/4 TEXT (cl_point*, int final, char*)
//   3/5 RESTRICTED TEXT (cl_point*, int final, char*, double delta width, double delta height)
//   3/6 APPEND TEXT (int final, char* or null)
//   3/8 POLYGON SET (cl_point*, int* edge flags, int n)
//   3/9 CELL ARRAY (cl_point* P, Q, R, int nx, int ny, void* pixmap (cl_pixmap*) or cells,
//       int representation mode, int colour precision, int 0)
//   3/11 RECTANGLE (cl_rect*)             3/12 CIRCLE (cl_point*, double radius)
//   3/13 ARC 3 POINT, 3/17 ELLIPSE (cl_point*, cl_point*, cl_point*); 3/14 as 3/13 + int close
//   3/15 ARC CENTRE (cl_point*, double sdx, sdy, edx, edy, radius); 3/16 as 3/15 + int close
//   3/18 ELLIPTICAL ARC (3 cl_point*, double sdx, sdy, edx, edy); 3/19 as 3/18 + int close
//   4/2, 4/6, 4/10, 4/17, 4/22, 4/24, 4/25, 4/27, 4/30 an int
//   4/3, 4/7, 4/12, 4/13, 4/15, 4/28 a double
//   4/4, 4/8, 4/14, 4/23, 4/29 colours (cl_color_spec*)
//   4/16 CHARACTER ORIENTATION (cl_vector* up, cl_vector* base)
//   4/18 TEXT ALIGNMENT (int h, int v, double continuous h, double continuous v)
//   4/34 COLOUR TABLE (int start, int end (one past the last), cl_rgb*)
#pragma once

#include "cgmlib/zv/zv.h"
#pragma GCC visibility push(default)

namespace cgm {

using zv_slot_none = void (*)(zv*);
using zv_slot_meta = void (*)(zv*, cgm_metafile*);
using zv_slot_pict = void (*)(zv*, cgm_pict*);
using zv_slot_rect = void (*)(zv*, cl_rect*);
using zv_slot_int = void (*)(zv*, int);
using zv_slot_double = void (*)(zv*, double);
using zv_slot_color = void (*)(zv*, cl_color_spec*);
using zv_slot_points = void (*)(zv*, cl_point*, int);
using zv_slot_text = void (*)(zv*, cl_point*, int, char*);
using zv_slot_rtext = void (*)(zv*, cl_point*, int, char*, double, double);
using zv_slot_atext = void (*)(zv*, int, char*);
using zv_slot_pset = void (*)(zv*, cl_point*, int*, int);
using zv_slot_cells = void (*)(zv*, cl_point*, cl_point*, cl_point*, int, int, void*, int, int,
                               int);
using zv_slot_circle = void (*)(zv*, cl_point*, double);
using zv_slot_arc3 = void (*)(zv*, cl_point*, cl_point*, cl_point*);
using zv_slot_arc3_close = void (*)(zv*, cl_point*, cl_point*, cl_point*, int);
using zv_slot_arc_ctr = void (*)(zv*, cl_point*, double, double, double, double, double);
using zv_slot_arc_ctr_close = void (*)(zv*, cl_point*, double, double, double, double, double, int);
using zv_slot_ellarc = void (*)(zv*, cl_point*, cl_point*, cl_point*, double, double, double,
                                double);
using zv_slot_ellarc_close = void (*)(zv*, cl_point*, cl_point*, cl_point*, double, double, double,
                                      double, int);
using zv_slot_orient = void (*)(zv*, cl_vector*, cl_vector*);
using zv_slot_align = void (*)(zv*, int, int, double, double);
using zv_slot_ctable = void (*)(zv*, int, int, cl_rgb*);

// A copy of the table as a new display on top; its index, or -1 when the view has no room
// for another display or the copy cannot be allocated.
int zv_install_parse_driver(zv* view, const cgm_driver_table& table);
// Displays go last-in first-out.
void zv_uninstall_parse_driver(zv* view, int k);
void zv_set_parse_driver_table(zv* view);
// Draws the view's current picture, limited to the objects whose rectangle meets `area`
// (null: the visible extent). The first call loads the metafile and draws its first picture
// as it is read; a slot may load another view's metafile so. 1 when drawn completely or
// loaded; 0 when cancelled, when another replay runs, when the view's metafile is being
// loaded already, or when the load failed.
int zv_cgm_meta_parse(zv* view, const cl_rect* area);
int zv_cancel_parse();
int zv_parse_busy();

// The view is going: the load no longer draws into it.
void zv_parse_forget(zv* view);

} // namespace cgm
#pragma GCC visibility pop
