// Geometric types and constants shared by the whole CGM library. Everything is in doubles,
// in the metafile's own VDC units; angles are radians counterclockwise from +x.
#pragma once

#include <cstdint>
#pragma GCC visibility push(default)

namespace cgm {

struct cl_point {
    double x;
    double y;
};

struct cl_vector {
    double x;
    double y;
};

// Bounding rectangles keep x1 <= x2 and y1 <= y2.
struct cl_rect {
    double x1;
    double y1;
    double x2;
    double y2;
};

struct cl_point_3d {
    double x;
    double y;
    double z;
};

// Two coordinates are the same when they differ by less than this.
constexpr double CL_TOL = 0.0002;
// The angle constants carry exactly these decimals so that results match stored pictures.
constexpr double CL_PI = 3.14159265358979;
constexpr double CL_2PI = 6.28318530717958;
constexpr double CL_PI_2 = 1.57079632679489;
constexpr double CL_3PI_2 = 4.71238898038468;
constexpr double CL_DEG = 0.01745329251994;
// Chord height used wherever a caller gives none.
constexpr double CL_CHORD_H = 0.05;

inline double cl_abs(double v)
{
    return v < 0 ? -v : v;
}

} // namespace cgm
#pragma GCC visibility pop
