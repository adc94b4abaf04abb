/*
 * Measures the direction of lines, folds angles into one turn, and works out how far and which way
 * an arc runs. The get_angle forms give directions from 0 up to a full turn, and normal_radians
 * and normal_degrees bring other angles into that range. get_angle_len and clockwise_arc_rad
 * normalise their input first, while cl_get_arc_len and mirror_angle take it as given. The xp_
 * pair stands apart and works in whole signed degrees.
 */
#include "cgmlib/general/cgm_angle.h"

#include <cmath>
#include <cstdint>

namespace cgm {

namespace {

// Shared by get_angle and its integer and degree forms; `vertical` says whether the caller
// treats the line as vertical (by tolerance or by exact equality).
double angle_atan(double dx, double dy, bool vertical)
{
    if (vertical) {
        if (dy < 0)
            return CL_3PI_2;
        if (dy > 0)
            return CL_PI_2;
        return 0;
    }
    // atan covers only the right half plane, so dx < 0 adds half a turn and a negative result a
    // full one: (-1, -1) gives pi/4 + pi = 5pi/4, and (1, -1) gives -pi/4 + 2pi = 7pi/4.
    double a = std::atan(dy / dx);
    if (dx < 0)
        a += CL_PI;
    if (a < 0)
        a += CL_2PI;
    return a;
}

} // namespace

double get_angle(double x1, double y1, double x2, double y2)
{
    return angle_atan(x2 - x1, y2 - y1, cl_abs(x2 - x1) < CL_TOL);
}

double get_angle2(double x1, double y1, double x2, double y2)
{
    if (cl_abs(x2 - x1) < CL_TOL)
        return angle_atan(0, y2 - y1, true);
    double a = std::atan2(y2 - y1, x2 - x1);
    return a < 0 ? a + CL_2PI : a;
}

// Two identical points have no direction; they get 0 like the tolerant forms.
double get_angle_int(int x1, int y1, int x2, int y2)
{
    return angle_atan(double(x2) - x1, double(y2) - y1, x1 == x2);
}

double get_angle_deg(double x1, double y1, double x2, double y2)
{
    return angle_atan(x2 - x1, y2 - y1, x1 == x2) / CL_DEG;
}

double normal_radians(double a)
{
    // Infinity would never leave the loops below and NaN would pass straight through them, so both
    // become 0.
    if (!std::isfinite(a))
        return 0;
    while (a < 0)
        a += CL_2PI;
    // Runs second because a tiny negative angle plus a full turn can round to exactly CL_2PI,
    // which must become 0.
    while (a >= CL_2PI)
        a -= CL_2PI;
    return a;
}

double normal_degrees(double a)
{
    if (!std::isfinite(a))
        return 0;
    while (a < 0)
        a += 360;
    while (a >= 360)
        a -= 360;
    return a;
}

double get_angle_len(double a, double b)
{
    a = normal_radians(a);
    b = normal_radians(b);
    return b < a ? b - a + CL_2PI : b - a;
}

double get_angle_len2(double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return 0;
    while (b > a)
        b -= CL_2PI;
    return b - a;
}

double cl_get_mid_angle(double a, double b)
{
    return a + get_angle_len(a, b) / 2;
}

double cl_get_arc_len(double a, double m, double b)
{
    if (a > b) {
        double t = a;
        a = b;
        b = t;
    }
    // With m between the sorted ends the direct span counts, else the rest of the turn: 0.5 and 2
    // give 1.5 for m = 1, but about 4.78 for m = 3.
    if (a <= m && m <= b)
        return b - a;
    return a + CL_2PI - b;
}

int get_shortest_dir(double a, double b)
{
    return get_angle_len(a, b) <= CL_PI ? 1 : 0;
}

int clockwise_arc_rad(double a, double m, double b)
{
    a = normal_radians(a);
    m = normal_radians(m);
    b = normal_radians(b);
    if (m == a && b > a)
        return 0;
    if (m == b && m < a)
        return 1;
    // Lifting m and b past a makes a wrap comparable: 350, 10, 20 degrees become 350, 370, 380,
    // which rise, so the result is 0 (counterclockwise).
    if (m <= a)
        m += CL_2PI;
    if (b <= a)
        b += CL_2PI;
    return (a <= m && m <= b) ? 0 : 1;
}

int clockwise_arc(int a, int m, int b, int scale)
{
    if (scale == 0)
        return 0;
    double da = normal_degrees(double(a) / scale);
    double dm = normal_degrees(double(m) / scale);
    double db = normal_degrees(double(b) / scale);
    if (dm == da && db > da)
        return 0;
    if (dm == db && dm < da)
        return 1;
    if (dm <= da)
        dm += 360;
    if (db <= da)
        db += 360;
    return (da <= dm && dm <= db) ? 0 : 1;
}

double mirror_angle(double angle, int kind, int unit)
{
    double full = unit == 1 ? CL_2PI : 360;
    double half3 = unit == 1 ? 3 * CL_PI : 540;
    if (kind == 1 || kind == 3)
        angle = full - angle;
    if (kind == 2 || kind == 3)
        angle = half3 - angle;
    return angle;
}

void get_vector(double angle, double* cos_out, double* sin_out)
{
    *cos_out = std::cos(angle);
    *sin_out = std::sin(angle);
}

void rotate_origin(double* x, double* y, double cos_a, double sin_a)
{
    // Held back because the new y still needs the old x.
    double nx = *x * cos_a - *y * sin_a;
    *y = *x * sin_a + *y * cos_a;
    *x = nx;
}

double cl_get_rotation_angle(cl_point p, cl_point q, cl_point centre)
{
    return get_angle2(centre.x, centre.y, q.x, q.y) - get_angle2(centre.x, centre.y, p.x, p.y);
}

int xp_get_angle(int x1, int y1, int x2, int y2)
{
    double dx = double(x2) - x1, dy = double(y2) - y1;
    double a;
    if (dx == 0 && dy == 0)
        a = 0;
    else if (dx == 0)
        a = dy > 0 ? 1.57075 : -1.57075;
    else
        a = std::atan2(dy, dx);
    // 3.1415 is slightly below pi, so an exact 45 degrees comes out near 45.001 and truncates to
    // 45 rather than 44.
    return int(a * 180 / 3.1415);
}

int xp_get_rotation_angle(int x1, int y1, int x2, int y2, int cx, int cy)
{
    int16_t sx = int16_t(cx), sy = int16_t(cy);
    return xp_get_angle(sx, sy, x2, y2) - xp_get_angle(sx, sy, x1, y1);
}

} // namespace cgm
