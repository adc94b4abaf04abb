// Intersections of lines and segments. Results: 1 found (point in out), 0 none.
#pragma once

#include "cgmlib/general/cgm_geom.h"
#pragma GCC visibility push(default)

namespace cgm {

int get_intersect_pt(cl_point p1, cl_point p2, cl_point p3, cl_point p4, cl_point* out);
int get_intersect_pt_ang(cl_point p1, double a1, cl_point p2, double a2, cl_point* out);
int get_segment_intersect_pt(cl_point p1, cl_point p2, cl_point p3, cl_point p4, cl_point* out);
int get_inter_pt2(cl_point p1, cl_vector d1, cl_point p2, cl_vector d2, cl_point* out);

} // namespace cgm
#pragma GCC visibility pop
