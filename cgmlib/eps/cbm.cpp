/*
 * Draws outlines into a square bitmap with one int16_t per cell and writes it out as the hex lines
 * of an EPS preview. Curves are first turned into points joined by chords, and the drawing ends in
 * bres_line, which rounds the end points and marks cells through plot. init_cbm must run before
 * the first shape, because drawing sets cells and never clears them. Cells are stored column by
 * column, at x * CBM_SIZE + y.
 */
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

// Takes over pts and frees it, so callers must not use it afterwards. The last point is joined to
// the first to close the shape; a single point draws nothing.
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
    // Cells outside the bitmap are dropped here, so shapes may reach past its edges without being
    // clipped first.
    if (x >= 0 && x < CBM_SIZE && y >= 0 && y < CBM_SIZE)
        cbm[x * CBM_SIZE + y] = 1;
}

// The argument is cut to 16 bits first, so the result holds for -32768 to 32767.
int sign(int v)
{
    int16_t s = int16_t(v);
    return s > 0 ? 1 : s < 0 ? -1 : 0;
}

// Steps one cell at a time along the longer axis and moves along the other when the error term
// reaches zero. From (0,0) to (3,1) the error starts at 2 * 1 - 3 = -1 and the cells are (0,0),
// (1,0), (2,1), (3,1).
void bres_line(int16_t* cbm, const cl_point* p1, const cl_point* p2)
{
    int x = round_sh(p1->x), y = round_sh(p1->y);
    int x2 = round_sh(p2->x), y2 = round_sh(p2->y);
    // Ends that round to the same cell mark that one cell, which leaves a longer axis of at least
    // 1 for the loop.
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
    // Any two opposite corners will do; the other two are made by swapping their coordinates.
    cl_point c[4] = {*p1, {p2->x, p1->y}, *p2, {p1->x, p2->y}};
    for (int i = 0; i < 4; i++)
        bres_line(cbm, &c[i], &c[(i + 1) % 4]);
}

void cbm_circle(int16_t* cbm, const cl_point* centre, double radius)
{
    float r = float(radius);
    // Tested after the narrowing, so a radius too small for a float also counts as zero.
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

// Exact comparison without a tolerance.
int IsEqual(const cl_point* a, const cl_point* b)
{
    return a->x == b->x && a->y == b->y;
}

// Writes n points, both ends included, so an arc of k chords asks for k + 1. Coordinates are
// rounded to whole cells here, unlike in get_ellip_arc_points.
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
    // Points on one line have no centre, and nothing is drawn.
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
    // The middle point decides which of the two arcs is meant. If its angle is outside lo to hi,
    // the arc runs from hi through a full turn to lo: with ends at 0.5 and 6 and the middle at
    // 0.1, it starts at 6 and sweeps 0.5 + 6.283 - 6 = 0.783.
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

// Finds the centre as the crossing of the perpendicular bisectors of p1-p2 and p2-p3. Returns 0
// and leaves c unset when their slopes differ by less than the tolerance.
int arc_centre(const cl_point& p1, const cl_point& p2, const cl_point& p3, double tolerance,
               cl_point* c)
{
    cl_point m12 = {(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    cl_point m32 = {(p3.x + p2.x) / 2, (p3.y + p2.y) / 2};
    // The general formula divides by the y differences, so a pair with equal y is handled here
    // with x and y exchanged.
    if (p1.y == p2.y || p3.y == p2.y) {
        // One side is horizontal and the other vertical, so the midpoints give the centre
        // directly: (0,0), (4,0), (4,2) has its centre at (2,1).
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
    // For (0,0), (1,1), (2,0) the slopes are -1 and 1 and the centre comes out as (1,0).
    c->x = (m12.x * s1 - m12.y - m32.x * s2 + m32.y) / (s1 - s2);
    c->y = (s1 * s2 * (m32.x - m12.x) + s2 * m12.y - s1 * m32.y) / (s2 - s1);
    return 1;
}

int pixel_off(int value)
{
    return int16_t(value) == 0;
}

// Each row is made whole and written at once: a call a byte cost as much as the drawing.
void cbmtoepsiprev(eps_writer* w)
{
    static const char digits[] = "0123456789ABCDEF";
    // "\n% ", then two digits for every eight cells; a last byte short of eight is padded
    // with clear bits (551 = 68 * 8 + 7: one).
    char row[3 + 2 * ((CBM_SIZE + 7) / 8)];
    // The highest y is written first, so the picture reads from top to bottom. Each row begins
    // with its own newline and a percent sign, which makes it a PostScript comment.
    for (int y = CBM_SIZE - 1; y >= 0; y--) {
        char* at = row;
        *at++ = '\n';
        *at++ = '%';
        *at++ = ' ';
        unsigned byte = 0;
        for (int x = 0; x < CBM_SIZE; x++) {
            // The leftmost cell ends in the highest bit: cells 1,0,1,0,0,0,0,1 give A1.
            byte = (byte << 1) | (pixel_off(w->cbm[x * CBM_SIZE + y]) ? 0u : 1u);
            if (x % 8 == 7 || x == CBM_SIZE - 1) {
                // Shifts by 0 for a full byte; a last byte of 7 cells moves up by one bit.
                byte <<= 7 - x % 8;
                *at++ = digits[(byte >> 4) & 0xf];
                *at++ = digits[byte & 0xf];
                byte = 0;
            }
        }
        std::fwrite(row, 1, size_t(at - row), w->target);
    }
}

// Dumps the cells as digits from y = 0 upward, so the picture is upside down compared with
// cbmtoepsiprev.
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
