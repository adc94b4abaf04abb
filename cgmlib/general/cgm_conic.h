// Conic arcs given by their end points p1, p2, the tangent directions d1, d2 there and one
// further point p3 on the arc: shoulder point, rho, centre and a traced polyline.
#pragma once

#include "cgmlib/general/cgm_geom.h"
#pragma GCC visibility push(default)

namespace cgm {

double get_arc_rho(cl_point p1, cl_point p2, cl_point p3, cl_vector d1, cl_vector d2);
int get_arc_type(cl_point p1, cl_point p2, cl_point p3, cl_vector d1, cl_vector d2);
int get_ellip_arc_midpt_and_tangent(cl_point p1, cl_point p2, cl_point p3, cl_vector d1,
                                    cl_vector d2, cl_point* mid, cl_vector* tangent);
int get_ellip_arc_center_pt(cl_point p1, cl_vector d1, cl_point p2, cl_vector d2, cl_point* out);
int get_arc_type2(cl_point p1, cl_point p2, cl_point p3, cl_vector d1, cl_vector d2);
int get_ellip_arc_center_pt2(cl_point p1, cl_vector d1, cl_point p2, cl_vector d2, cl_point p3,
                             cl_point* out);
void get_arc_tanget_vec(cl_point p, cl_point q, cl_vector* out);
// A new array (the caller frees it) of *count points along the arc, or null with count 0.
cl_point* cl_get_ellip_arc_pts2(int* count, cl_point p1, cl_point p2, cl_point p3, cl_vector d1,
                                cl_vector d2);

} // namespace cgm
#pragma GCC visibility pop
