// Bounding rectangles of the primitives (x1 <= x2, y1 <= y2).
#pragma once

#include "cgmlib/general/cgm_geom.h"
#pragma GCC visibility push(default)

namespace cgm {

// Returns 0, or -1 with out untouched when points is null or n is below 1.
int brect_polygon(const cl_point* points, int n, cl_rect* out);
int brect_polyline(const cl_point* points, int n, cl_rect* out);
// Corners may come in any order, since only their extremes count.
int brect_rect(const cl_point* points, int n, cl_rect* out);
void brect_circle(cl_point centre, double r, cl_rect* out);
void brect_arc(cl_point centre, double r, double start, double end, cl_rect* out);
void brect_arc_close(cl_point centre, double r, double start, double end, int close, cl_rect* out);
// Returns 0, or 1 with out untouched when the three points lie on one line.
int brect_arc_3pt(cl_point p1, cl_point p2, cl_point p3, cl_rect* out);
int brect_arc_3pt_close(cl_point p1, cl_point p2, cl_point p3, int close, cl_rect* out);
// Reports no failure, so a caller that must detect one has to preset out.
void brect_ellipse(cl_point centre, cl_point cd1, cl_point cd2, cl_rect* out);
void brect_ell_arc(cl_point centre, cl_point cd1, cl_point cd2, cl_rect* out,
                   const cl_vector* start_vec, const cl_vector* end_vec);
void brect_ell_arc_close(cl_point centre, cl_point cd1, cl_point cd2, cl_rect* out,
                         const cl_vector* start_vec, const cl_vector* end_vec, int close);

} // namespace cgm
#pragma GCC visibility pop
