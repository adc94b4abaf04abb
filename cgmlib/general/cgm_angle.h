// Angles of lines, normalisation, sweeps and arc directions.
#pragma once

#include "cgmlib/general/cgm_geom.h"
#pragma GCC visibility push(default)

namespace cgm {

double get_angle(double x1, double y1, double x2, double y2);
double get_angle2(double x1, double y1, double x2, double y2);
double get_angle_int(int x1, int y1, int x2, int y2);
double get_angle_deg(double x1, double y1, double x2, double y2);
double normal_radians(double a);
double normal_degrees(double a);
double get_angle_len(double a, double b);
// Clockwise sweep, never positive: b is lowered by full turns until it is not above a, so 0 to
// pi/2 gives -3pi/2.
double get_angle_len2(double a, double b);
double cl_get_mid_angle(double a, double b);
double cl_get_arc_len(double a, double m, double b);
int get_shortest_dir(double a, double b);
int clockwise_arc_rad(double a, double m, double b);
int clockwise_arc(int a, int m, int b, int scale);
// Kind 1 mirrors top to bottom, 2 left to right, 3 both; unit 1 means radians, else degrees. The
// result is not normalised: kind 2 turns 30 into 510.
double mirror_angle(double angle, int kind, int unit);
void get_vector(double angle, double* cos_out, double* sin_out);
void rotate_origin(double* x, double* y, double cos_a, double sin_a);
// Not wrapped either: turning from 350 to 10 degrees gives the radians of -340.
double cl_get_rotation_angle(cl_point p, cl_point q, cl_point centre);
int xp_get_angle(int x1, int y1, int x2, int y2);
int xp_get_rotation_angle(int x1, int y1, int x2, int y2, int cx, int cy);

} // namespace cgm
#pragma GCC visibility pop
