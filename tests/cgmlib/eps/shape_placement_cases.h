// Filled arcs (pies and chords of circles and ellipses) in a picture 1000 x 1000 VDC whose
// extent runs each of the four ways, and where the metafile puts their ink: the first corner
// of the extent is the lower left of the picture, and each shape is the set of its VDC points.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cgmlib/cgmi/cgm_fixture.h"
#include "cgmlib/general/cgm_geom.h"

namespace shapetest {

constexpr int kSide = 1000;

struct Extent {
    const char* name;
    int x1, y1, x2, y2;
};

inline const std::vector<Extent>& extents()
{
    static const std::vector<Extent> all = {
        {"up", 0, 0, kSide, kSide},
        {"down", 0, kSide, kSide, 0},
        {"right to left", kSide, 0, 0, kSide},
        {"down, right to left", kSide, kSide, 0, 0},
    };
    return all;
}

// An elliptical arc closed as a pie (0) or chord (1), a circle's given with conjugate
// diameters along the axes; `circular` writes it as CIRCULAR ARC CENTRE CLOSE.
struct Shape {
    const char* name;
    bool circular;
    int c[2], d1[2], d2[2], start[2], end[2];
    int close;
};

inline const std::vector<Shape>& shapes()
{
    static const std::vector<Shape> all = {
        {"circular pie, quarter", true, {500, 500}, {800, 500}, {500, 800}, {1, 0}, {0, 1}, 0},
        {"circular chord, quarter", true, {500, 500}, {800, 500}, {500, 800}, {1, 0}, {0, 1}, 1},
        {"circular pie, three quarters", true, {500, 500}, {800, 500}, {500, 800}, {0, 1}, {1, 0},
         0},
        {"circular chord, slanted", true, {450, 550}, {750, 550}, {450, 850}, {-1, 1}, {1, -2}, 1},
        {"elliptical pie", false, {500, 500}, {800, 500}, {500, 700}, {1, 0}, {0, 1}, 0},
        {"elliptical chord", false, {500, 500}, {800, 500}, {500, 700}, {1, 0}, {-1, 1}, 1},
        // Conjugate diameters turning clockwise: the arc runs clockwise from its start.
        {"elliptical pie, clockwise", false, {500, 500}, {800, 500}, {500, 300}, {1, 0}, {0, -1},
         0},
        {"elliptical pie, sheared", false, {500, 500}, {800, 600}, {400, 750}, {1, 0}, {-1, 1}, 0},
    };
    return all;
}

// The metafile: direct colour, one black filled shape.
inline std::string metafile(const Shape& s, const Extent& e)
{
    using cgmtest::be16;
    auto pt = [](const int* p) { return be16(p[0]) + be16(p[1]); };
    cgmtest::Metafile m;
    m.begin("shape").picture("p");
    m.el(2, 2, be16(1)); // direct colour
    m.el(2, 6, be16(e.x1) + be16(e.y1) + be16(e.x2) + be16(e.y2));
    m.body();
    m.el(5, 22, be16(1)); // solid interior
    m.el(5, 23, std::string(3, '\0')); // black
    if (s.circular)
        m.el(4, 16, pt(s.c) + pt(s.start) + pt(s.end) + be16(s.d1[0] - s.c[0]) + be16(s.close));
    else
        m.el(4, 19,
             pt(s.c) + pt(s.d1) + pt(s.d2) + pt(s.start) + pt(s.end) + be16(s.close));
    return m.end_picture().end().bytes;
}

// The point's coordinates (u, v) along the two conjugate half-diameters.
inline void shape_coordinates(const Shape& s, double x, double y, double* u, double* v)
{
    double ax = s.d1[0] - s.c[0], ay = s.d1[1] - s.c[1];
    double bx = s.d2[0] - s.c[0], by = s.d2[1] - s.c[1];
    double det = ax * by - ay * bx, px = x - s.c[0], py = y - s.c[1];
    *u = (px * by - py * bx) / det;
    *v = (ax * py - ay * px) / det;
}

// Whether a VDC point lies in the shape: in the unit disc of (u, v), and in the sector swept
// from the start ray to the end ray in the sense from the first diameter to the second (pie),
// or on the arc's side of the chord.
inline bool in_shape(const Shape& s, double x, double y)
{
    double u, v, su, sv, eu, ev;
    shape_coordinates(s, x, y, &u, &v);
    if (u * u + v * v > 1)
        return false;
    shape_coordinates(s, s.c[0] + s.start[0], s.c[1] + s.start[1], &su, &sv);
    shape_coordinates(s, s.c[0] + s.end[0], s.c[1] + s.end[1], &eu, &ev);
    const double two_pi = 2 * M_PI;
    double t0 = std::atan2(sv, su), sweep = std::fmod(std::atan2(ev, eu) - t0 + 2 * two_pi, two_pi);
    if (s.close == 0) {
        double t = std::fmod(std::atan2(v, u) - t0 + 2 * two_pi, two_pi);
        return t <= sweep;
    }
    double mid = t0 + sweep / 2;
    return u * std::cos(mid) + v * std::sin(mid) >= std::cos(sweep / 2);
}

// 1 where ink must be, 0 where none may be, -1 within `margin` VDC of the shape's edge.
inline int expected_ink(const Shape& s, double x, double y, double margin)
{
    bool in = in_shape(s, x, y);
    for (int k = 0; k < 8; k++) {
        double a = k * M_PI / 4;
        if (in_shape(s, x + margin * std::cos(a), y + margin * std::sin(a)) != in)
            return -1;
    }
    return in ? 1 : 0;
}

// Where a VDC point lands on a page of side `side` holding the picture, y counted upwards.
inline void on_page(const Extent& e, double x, double y, double side, double* px, double* py)
{
    *px = (x - e.x1) / (e.x2 - e.x1) * side;
    *py = (y - e.y1) / (e.y2 - e.y1) * side;
}

// Page pixels, y counted upwards: whether one is inked.
using PageInk = std::function<bool(int x, int y)>;

// Over a grid of VDC points clear of the shape's edge: how many should be inked, and how
// many of all of them are not as they should be (visit sees each point and its expectation).
struct Sampled {
    int inside = 0, wrong = 0;
};

inline Sampled sample(const Shape& s, const Extent& e, double side, const PageInk& ink,
                      const std::function<void(double x, double y, bool in)>& visit = nullptr)
{
    const double margin = 12;
    Sampled out;
    for (int i = 0; i < 40; i++)
        for (int j = 0; j < 40; j++) {
            double x = 12.5 + 25 * i, y = 12.5 + 25 * j, px, py;
            int want = expected_ink(s, x, y, margin);
            if (want < 0)
                continue;
            on_page(e, x, y, side, &px, &py);
            out.inside += want;
            out.wrong += ink(int(px), int(py)) != (want == 1);
            if (visit)
                visit(x, y, want == 1);
        }
    return out;
}

// Inked pixels of a page of `side` pixels outside the VDC rectangle r (by more than 2 pixels).
inline long ink_outside(const cgm::cl_rect& r, const Extent& e, int side, const PageInk& ink)
{
    double x1, y1, x2, y2;
    on_page(e, r.x1, r.y1, side, &x1, &y1);
    on_page(e, r.x2, r.y2, side, &x2, &y2);
    long stray = 0;
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++)
            stray += ink(x, y) && (x < std::fmin(x1, x2) - 2 || x > std::fmax(x1, x2) + 2 ||
                                   y < std::fmin(y1, y2) - 2 || y > std::fmax(y1, y2) + 2);
    return stray;
}

} // namespace shapetest
