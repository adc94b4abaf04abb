// Points, vectors, slopes, rounding and the few three-dimensional operations.
#pragma once

#include "cgmlib/general/cgm_geom.h"
#pragma GCC visibility push(default)

namespace cgm {

double cl_get_distance(double x1, double y1, double x2, double y2);
double cl_get_distance_pt(cl_point p, cl_point q);
int equal_pts_2d(cl_point p, cl_point q);
int almost_equal(cl_point p, cl_point q);
int strip_equal_pts(cl_point* points, int n);
void cl_get_point_on_arc(cl_point centre, double r, double angle, cl_point* out);
void cl_get_mid_point(cl_point centre, cl_point p, cl_point q, cl_point* out);
double cl_get_vector_magnitude(cl_vector v);
void cl_get_unit_vector(cl_vector v, cl_vector* out);
double cl_get_vector_angle(cl_vector v);
int get_pt_on_vec(cl_point p, double angle, double d, cl_point* out);
double get_slope(double x1, double y1, double x2, double y2);
double get_slope2(cl_point p, cl_point q);
int cl_is_colinear(cl_point p, cl_point q, cl_point r);
// Half toward zero, unlike the C library's round: kept apart by the namespace.
long round(double v);
int16_t round_sh(double v);
void dump_cl_point(cl_point p);

void cl_fill_point_3d(cl_point_3d* p, double x, double y, double z);
void cl_get_point_3d(const cl_point_3d* p, double* x, double* y, double* z);
void cl_switch_pts_3d(cl_point_3d* p, cl_point_3d* q);
int cl_equal_pts_3d(const cl_point_3d* p, const cl_point_3d* q);
int cl_almost_equal_pts_3d(const cl_point_3d* p, const cl_point_3d* q);
double cl_get_distance_pt_3d(const cl_point_3d* p, const cl_point_3d* q);
double cl_get_angle_3d(const cl_point_3d* p, const cl_point_3d* q);
void cl_get_arc_pt_3d(const cl_point_3d* centre, double r, double angle, cl_point_3d* out);
// m holds twelve doubles: three rows of three coefficients and a translation.
void cl_transform_pt_3d(cl_point_3d* p, const double* m);

} // namespace cgm
#pragma GCC visibility pop
