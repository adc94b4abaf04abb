// Chords of arcs, ellipses from conjugate diameters, arc points and three-point centres.
#pragma once

#include "cgmlib/general/cgm_geom.h"
#pragma GCC visibility push(default)

namespace cgm {

// Set when an arc cosine is asked for an argument outside -1 .. 1; get_draw_arc_info tests
// and clears it.
extern int geom_error;

// More chords than this never make a curve look better on any device; a larger count only
// comes from a chord height that is tiny against the radius.
constexpr int CL_MAX_CHORDS = 10000;

double cl_acos(double v);
double get_chordal_tolerance(double h, double r);
int get_chords_count(double step, double sweep);
double adjust_chordal_tol(double step, int count, double sweep);
int get_draw_arc_info(double* step, int* count, double h, double r, double sweep);
int get_draw_arc_info_nodev(double* step, int* count, double r, double sweep);

int cl_get_ellipse_build(cl_point centre, cl_point cd1, cl_point cd2, double* r1, double* a1,
                         double* r2, double* a2, double* d, int* dir);
int cl_get_ellipse_build2(cl_point centre, cl_point cd1, cl_point cd2, double offset, double* r1,
                          double* a1, double* r2, double* a2, double* d, int* dir);
void cl_get_ellip_arc_pts(cl_point* out, double start, double r1, double r2, double rot,
                          double shear, double step, int n, cl_point centre);
void cl_get_circ_arc_pts(cl_point* out, double start, double r, double step, int n,
                         cl_point centre);

int get_center_arc(double* xs, double* ys, double* cx, double* cy, double* radius);
int cl_get_center_arc(cl_point p1, cl_point p2, cl_point p3, cl_point* centre, double* radius);

} // namespace cgm
#pragma GCC visibility pop
