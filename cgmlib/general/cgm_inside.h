// Point-in tests and rectangle operations.
#pragma once

#include "cgmlib/general/cgm_geom.h"
#pragma GCC visibility push(default)

namespace cgm {

int pt_in_rect(cl_point p, const cl_rect* r);
int pt_in_rect2(cl_point p, const cl_rect* r);
// For horizontal or vertical segments, p having the smaller coordinate.
int line_in_rect(cl_point p, cl_point q, const cl_rect* r);
int intersect_rect(const cl_rect* r1, const cl_rect* r2);
// q1 and q2 end the two half-axes, which run parallel to x and y.
int pt_in_ellipse(cl_point p, cl_point centre, cl_point q1, cl_point q2);
int cl_pt_in_polygon(cl_point p, const cl_point* points, int n);
// Compares the vertical distance to the endless line through q1 and q2.
int pt_on_line(cl_point p, cl_point q1, cl_point q2, double tolerance);
void offset_rect(cl_rect* r, double dx, double dy);
void inflate_rect(cl_rect* r, double dx, double dy);

} // namespace cgm
#pragma GCC visibility pop
