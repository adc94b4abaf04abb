#include "cgmlib/eps/cbm.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cgmlib/general/cgm_angle.h"
#include "cgmlib/general/cgm_arc.h"
#include "cgmlib/general/cgm_point.h"
#include "cgmlib/general/cgm_shape.h"

namespace cgm {

namespace {

// The hex writer's row state; every complete row returns it to zero.
int row_pixels = 0;
int byte_bits = 0;
unsigned byte_value = 0;

void outline(int16_t* cbm, cl_point* pts, int n)
{
    if (!pts)
        return;
    for (int i = 0; i + 1 < n; i++)
        bres_line(cbm, &pts[i], &pts[i + 1]);
    if (n > 1)
        bres_line(cbm, &pts[n - 1], &pts[0]);
    std::free(pts);
}

} // namespace

void init_cbm(int16_t* cbm)
{
    std::memset(cbm, 0, sizeof(int16_t) * CBM_SIZE * CBM_SIZE);
}

void plot(int16_t* cbm, int x, int y)
{
    if (x >= 0 && x < CBM_SIZE && y >= 0 && y < CBM_SIZE)
        cbm[x * CBM_SIZE + y] = 1;
}

int sign(int v)
{
    int16_t s = int16_t(v);
    return s > 0 ? 1 : s < 0 ? -1 : 0;
}

void bres_line(int16_t* cbm, const cl_point* p1, const cl_point* p2)
{
    int x = round_sh(p1->x), y = round_sh(p1->y);
    int x2 = round_sh(p2->x), y2 = round_sh(p2->y);
    if (x == x2 && y == y2) {
        plot(cbm, x, y);
        return;
    }
    int dx = std::abs(x2 - x), dy = std::abs(y2 - y);
    int sx = sign(x2 - x), sy = sign(y2 - y);
    bool x_major = dx >= dy;
    int major = x_major ? dx : dy, minor = x_major ? dy : dx;
    int err = 2 * minor - major;
    for (int i = 0; i <= major; i++) {
        plot(cbm, x, y);
        while (err >= 0) {
            err -= 2 * major;
            if (x_major)
                y += sy;
            else
                x += sx;
            if (major == 0)
                break;
        }
        err += 2 * minor;
        if (x_major)
            x += sx;
        else
            y += sy;
    }
}

void cbm_rect(int16_t* cbm, const cl_point* p1, const cl_point* p2)
{
    cl_point c[4] = {*p1, {p2->x, p1->y}, *p2, {p1->x, p2->y}};
    for (int i = 0; i < 4; i++)
        bres_line(cbm, &c[i], &c[(i + 1) % 4]);
}

void cbm_circle(int16_t* cbm, const cl_point* centre, double radius)
{
    float r = float(radius);
    if (r == 0)
        return;
    int n = 0;
    cl_point* pts = conv_circ2pgon(*centre, r, &n);
    outline(cbm, pts, n);
}

void cbm_ellipse(int16_t* cbm, const cl_point* centre, const cl_point* cdp1, const cl_point* cdp2)
{
    int n = 0;
    cl_point* pts = conv_ell2pgon(*centre, *cdp1, *cdp2, &n);
    outline(cbm, pts, n);
}

int IsEqual(const cl_point* a, const cl_point* b)
{
    return a->x == b->x && a->y == b->y;
}

void get_circ_arc_points(cl_point* out, double start, double radius, double step, int n,
                         const cl_point* centre)
{
    for (int i = 0; i < n; i++) {
        double a = start + i * step;
        out[i] = {double(round(std::cos(a) * radius + centre->x)),
                  double(round(std::sin(a) * radius + centre->y))};
    }
}

void get_ellip_arc_points(cl_point* out, double start, double rx, double ry, double step, int n,
                          const cl_point* centre)
{
    for (int i = 0; i < n; i++) {
        double a = start + i * step;
        out[i] = {std::cos(a) * rx + centre->x, std::sin(a) * ry + centre->y};
    }
}

void cbm_arc_3pt(int16_t* cbm, const cl_point* p1, const cl_point* p2, const cl_point* p3)
{
    cl_point c;
    if (!arc_centre(*p1, *p2, *p3, CL_TOL, &c))
        return;
    if (IsEqual(p3, p2) || IsEqual(p1, p2)) {
        bres_line(cbm, p3, p1);
        return;
    }
    double radius = cl_get_distance(c.x, c.y, p3->x, p3->y);
    double a3 = get_angle(c.x, c.y, p3->x, p3->y), a2 = get_angle(c.x, c.y, p2->x, p2->y);
    double a1 = get_angle(c.x, c.y, p1->x, p1->y);
    double lo = std::fmin(a1, a3), hi = std::fmax(a1, a3);
    double start = lo, sweep = hi - lo;
    if (!(a2 >= lo && a2 <= hi)) {
        start = hi;
        sweep = lo + CL_2PI - hi;
    }
    double step = get_chordal_tolerance(0.001, radius);
    int n = get_chords_count(step, sweep);
    auto* pts = static_cast<cl_point*>(std::malloc(sizeof(cl_point) * size_t(n + 1)));
    if (!pts)
        return;
    get_circ_arc_points(pts, start, radius, step, n + 1, &c);
    for (int i = 0; i < n; i++)
        bres_line(cbm, &pts[i], &pts[i + 1]);
    std::free(pts);
}

int arc_centre(const cl_point& p1, const cl_point& p2, const cl_point& p3, double tolerance,
               cl_point* c)
{
    cl_point m12 = {(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    cl_point m32 = {(p3.x + p2.x) / 2, (p3.y + p2.y) / 2};
    if (p1.y == p2.y || p3.y == p2.y) {
        if (p3.x == p2.x) {
            *c = {m12.x, m32.y};
            return 1;
        }
        if (p1.x == p2.x) {
            *c = {m32.x, m12.y};
            return 1;
        }
        double s1 = -(p2.y - p1.y) / (p2.x - p1.x), s2 = -(p2.y - p3.y) / (p2.x - p3.x);
        if (std::fabs(s1 - s2) < tolerance)
            return 0;
        c->y = (m12.y * s1 - m12.x - m32.y * s2 + m32.x) / (s1 - s2);
        c->x = (s1 * s2 * (m32.y - m12.y) + s2 * m12.x - s1 * m32.x) / (s2 - s1);
        return 1;
    }
    double s1 = -(p2.x - p1.x) / (p2.y - p1.y), s2 = -(p2.x - p3.x) / (p2.y - p3.y);
    if (std::fabs(s1 - s2) < tolerance)
        return 0;
    c->x = (m12.x * s1 - m12.y - m32.x * s2 + m32.y) / (s1 - s2);
    c->y = (s1 * s2 * (m32.x - m12.x) + s2 * m12.y - s1 * m32.y) / (s2 - s1);
    return 1;
}

void accum_hex(FILE* f, int bit)
{
    if (row_pixels == 0)
        std::fputs("\n% ", f);
    byte_value = (byte_value << 1) | unsigned(bit & 1);
    byte_bits++;
    row_pixels++;
    if (byte_bits == 8) {
        std::fprintf(f, "%.2X", byte_value & 0xff);
        byte_bits = 0;
        byte_value = 0;
    }
    if (row_pixels == CBM_SIZE) {
        // 551 = 68 * 8 + 7: the last byte is padded with one clear bit.
        std::fprintf(f, "%.2X", (byte_value << 1) & 0xff);
        row_pixels = 0;
        byte_bits = 0;
        byte_value = 0;
    }
}

int pixel_off(int value)
{
    return int16_t(value) == 0;
}

void cbmtoepsiprev(eps_writer* w)
{
    for (int y = CBM_SIZE - 1; y >= 0; y--)
        for (int x = 0; x < CBM_SIZE; x++)
            accum_hex(w->target, pixel_off(w->cbm[x * CBM_SIZE + y]) ? 0 : 1);
}

void prt_cbm(const int16_t* cbm)
{
    for (int y = 0; y < CBM_SIZE; y++) {
        std::fputc('\n', stderr);
        for (int x = 0; x < CBM_SIZE; x++)
            std::fprintf(stderr, "%hd", cbm[x * CBM_SIZE + y]);
    }
    std::fputc('\n', stdout);
}

} // namespace cgm
