// The EPSI preview: a 551 x 551 one-bit bitmap of the document's outlines (x and y document
// units rounded, y up), drawn with integer line steps while the primitives are written, and
// written as hex preview lines, top row first, the most significant bit leftmost, 1 black.
#pragma once

#include <cstdint>
#include <cstdio>

#include "cgmlib/eps/eps.h"

namespace cgm {

void init_cbm(int16_t* cbm);
void plot(int16_t* cbm, int x, int y);
int sign(int v);
void bres_line(int16_t* cbm, const cl_point* p1, const cl_point* p2);
void cbm_rect(int16_t* cbm, const cl_point* p1, const cl_point* p2);
void cbm_circle(int16_t* cbm, const cl_point* centre, double radius);
void cbm_ellipse(int16_t* cbm, const cl_point* centre, const cl_point* cdp1, const cl_point* cdp2);
void cbm_arc_3pt(int16_t* cbm, const cl_point* p1, const cl_point* p2, const cl_point* p3);
int IsEqual(const cl_point* a, const cl_point* b);
// The centre of the circle through three points, by the perpendicular bisectors of p1p2 and
// p3p2; 0 for points whose slopes differ by less than the tolerance (collinear).
int arc_centre(const cl_point& p1, const cl_point& p2, const cl_point& p3, double tolerance,
               cl_point* centre);
void get_circ_arc_points(cl_point* out, double start, double radius, double step, int n,
                         const cl_point* centre);
void get_ellip_arc_points(cl_point* out, double start, double rx, double ry, double step, int n,
                          const cl_point* centre);
void cbmtoepsiprev(eps_writer* w);
int pixel_off(int value);
void prt_cbm(const int16_t* cbm);

} // namespace cgm
