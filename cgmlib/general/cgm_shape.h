// Circles, arcs and ellipses as polylines whose chords stay within a chord height of the
// curve, and thick outlines as polygons. Every result is a new malloc'ed array (the caller
// frees it) with its point count in the last argument, or null.
#pragma once

#include "cgmlib/general/cgm_geom.h"
#pragma GCC visibility push(default)

namespace cgm {

cl_point* conv_circ2pgon(cl_point centre, double r, int* n);
cl_point* conv_arc2pgon(cl_point centre, double start, double end, double r, int* n);
int conv_arc3pt2arcctr(cl_point p1, cl_point p2, cl_point p3, cl_point* centre, double* start,
                       double* end, double* r);
cl_point* conv_arc3pt2pgon(cl_point p1, cl_point p2, cl_point p3, int* n);
cl_point* conv_arccl2pgon(cl_point centre, double r, double start, double end, int close, double h,
                          int* n);
cl_point* conv_ell2pgon_prec(cl_point centre, cl_point cd1, cl_point cd2, int* n, double prec);
cl_point* conv_ell2pgon(cl_point centre, cl_point cd1, cl_point cd2, int* n);
// sv and ev are both given or both null (the full ellipse).
cl_point* conv_ellarc2pgon_built(cl_point centre, const cl_vector* sv, const cl_vector* ev,
                                 int close, double r1, double a1, double r2, double d, int dir,
                                 double h, int* n);
cl_point* conv_ellarc2pgon2(cl_point centre, cl_point cd1, cl_point cd2, const cl_vector* sv,
                            const cl_vector* ev, int close, double h, int* n);
cl_point* conv_ellarc2pgon(cl_point centre, cl_point cd1, cl_point cd2, const cl_vector* sv,
                           const cl_vector* ev, double h, int* n);
cl_point* conv_ellarccl2pgon(cl_point centre, cl_point cd1, cl_point cd2, const cl_vector* sv,
                             const cl_vector* ev, int close, double h, int* n);
cl_point* conv_ellarc2pgon_width(cl_point centre, cl_point cd1, cl_point cd2, const cl_vector* sv,
                                 const cl_vector* ev, int close, double offset, double h, int* n);
cl_point* conv_thickellarc2pgon(cl_point centre, cl_point cd1, cl_point cd2, const cl_vector* sv,
                                const cl_vector* ev, int close, double width, int* n);
cl_point* conv_thickell2pgon(cl_point centre, cl_point cd1, cl_point cd2, double width, int* n);
cl_point* conv_thickcirc2pgon(cl_point centre, double r, double width, int* n);
cl_point* conv_thickrect2pgon(cl_point c1, cl_point c2, double width, int* n);
cl_point* conv_thickpoly2pgon(const cl_point* points, int n_in, double width, int* n, int closed);

} // namespace cgm
#pragma GCC visibility pop
