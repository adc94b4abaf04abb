// The graphical primitives of the CGM view, in window pixels through Pdraw.
#include <cmath>
#include <initializer_list>
#include <utility>
#include <cstdlib>
#include <vector>

#include "cgmlib/general/cgm_angle.h"
#include "cgmlib/general/cgm_arc.h"
#include "cgmlib/general/cgm_point.h"
#include "cgmlib/general/cgm_shape.h"
#include "cgmlib/zv/zv_parse.h"
#include "jqr/cgm/CgmData.h"
#include "jqr/pcolors/Pcolors.h"
#include "jqr/pdraw/Pdraw.h"

using cgm::cl_point;
using cgm::cl_rect;
using cgm::zv;

namespace {

// A negative count is clamped to zero here, because the cast to size_t would turn it into a huge
// length. The vector owns the mapped points, so a caller can pass its data to Pdraw for as long as
// it keeps the vector.
std::vector<XPoint> pixels(_CgmData* d, const cl_point* p, int n)
{
    std::vector<XPoint> out(size_t(n > 0 ? n : 0));
    _CGMpdrawPts(d, out.data(), p, n);
    return out;
}

// The interior of an area, then its edge; `outline` draws the shape's outline, `fill` fills it.
template <class Outline, class Fill>
void area(_CgmData* d, Outline outline, Fill fill)
{
    // The interior comes before the edge, so that the edge lies on top of it. An empty interior
    // skips straight to the edge. A hollow one that also has a visible edge calls the outline
    // twice, once under the fill bundle and once under the edge bundle, so the outline callback
    // must be repeatable.
    if (!d->interiorEmpty) {
        _CGMpdrawFillBundle(d);
        if (d->interiorHollow) {
            // The width is set after the fill bundle because a hollow interior is drawn with
            // lines, and these must have the edge's width whatever the bundle left set.
            d->pdraw->setLineWidth(d->edgeWidth);
            outline();
        } else {
            fill();
        }
    }
    if (d->edgeVisible) {
        _CGMpdrawEdgeBundle(d);
        outline();
    }
}

// Takes points that are already in window pixels. That lets closed elliptical arcs, which are
// worked out in pixels, share the drawing with polygon without being mapped a second time.
void polygon_pixels(_CgmData* d, std::vector<XPoint>& p)
{
    int n = int(p.size());
    area(
        d, [&] { d->pdraw->drawPolygon(p.data(), n); },
        [&] { d->pdraw->fillPolygon(p.data(), n); });
}

void polyline(zv* v, cl_point* p, int n)
{
    _CgmData* d = _CGMdata(v);
    // A single point makes no segment, so nothing is drawn and the line bundle is left unset.
    if (n < 2)
        return;
    std::vector<XPoint> px = pixels(d, p, n);
    _CGMpdrawLineBundle(d);
    d->pdraw->drawPolyline(px.data(), n);
}

void disj_polyline(zv* v, cl_point* p, int n)
{
    _CgmData* d = _CGMdata(v);
    std::vector<XPoint> px = pixels(d, p, n);
    _CGMpdrawLineBundle(d);
    // Points are taken in pairs with no line between one pair and the next. The test on i + 1
    // drops an unpaired last point: with n = 5 the lines are 0-1 and 2-3, and point 4 is ignored.
    for (int i = 0; i + 1 < n; i += 2)
        d->pdraw->drawLine(px[i].x, px[i].y, px[i + 1].x, px[i + 1].y);
}

// Draws one marker centred on (x, y). The marker size is the reach from the centre, so a size of 5
// spans from x - 5 to x + 5. A type without a case draws nothing. The caller sets colour, width
// and line style beforehand.
void marker(_CgmData* d, int x, int y)
{
    int s = d->markerSize;
    Pdraw* p = d->pdraw;
    switch (d->markerType) {
    case 1:
        p->fillEllipse(x - s, y - s, x + s, y + s);
        break;
    case 2:
        p->drawLine(x - s, y, x + s, y);
        p->drawLine(x, y - s, x, y + s);
        break;
    case 3:
        // Four lines through the centre, 45 degrees apart, give a star of eight arms. The ends lie
        // on a circle and are truncated towards zero: with a size of 10 the 45 degree line runs
        // from (x + 7, y + 7) to (x - 7, y - 7).
        for (int deg : {0, 45, 90, 135}) {
            double a = deg * cgm::CL_DEG;
            int dx = int(std::cos(a) * s), dy = int(std::sin(a) * s);
            p->drawLine(x + dx, y + dy, x - dx, y - dy);
        }
        break;
    case 4:
        p->drawEllipse(x - s, y - s, x + s, y + s);
        break;
    case 5:
        // These diagonals reach the corners of the square, so they are longer than those of the
        // star: with a size of 10 they end at (x + 10, y + 10), not at (x + 7, y + 7).
        p->drawLine(x - s, y - s, x + s, y + s);
        p->drawLine(x - s, y + s, x + s, y - s);
        break;
    default:
        break;
    }
}

void polymarker(zv* v, cl_point* p, int n)
{
    _CgmData* d = _CGMdata(v);
    std::vector<XPoint> px = pixels(d, p, n);
    d->pdraw->setForeground(d->markerColor);
    // Width and style are fixed, so that markers do not take on the dashes or thickness of a line
    // drawn earlier.
    d->pdraw->setLineWidth(1);
    d->pdraw->setLineStyle(PDRAW_SOLID);
    // Runs from the last point to the first, so where markers overlap the first one ends up on
    // top.
    for (int i = n - 1; i >= 0; i--)
        marker(d, px[size_t(i)].x, px[size_t(i)].y);
}

void polygon(zv* v, cl_point* p, int n)
{
    _CgmData* d = _CGMdata(v);
    if (n < 1)
        return;
    std::vector<XPoint> px = pixels(d, p, n);
    polygon_pixels(d, px);
}

// Draws several polygons held in one point list. In a point's flags, bit 1 makes the edge that
// leaves the point visible, and bit 2 marks the last point of its polygon. Edges are drawn one by
// one, since each can be hidden, while all points are gathered in one list for a single fill.
void polygon_set(zv* v, cl_point* p, int* flags, int n)
{
    _CgmData* d = _CGMdata(v);
    std::vector<XPoint> px = pixels(d, p, n), list;
    _CGMpdrawEdgeBundle(d);
    int first = 0;
    for (int i = 0; i < n; i++) {
        list.push_back(px[size_t(i)]);
        // The first point of each polygon has no edge leading to it. The test against first also
        // keeps flags[i - 1] from being read at i = 0.
        if (i > first && (flags[i - 1] & 1))
            d->pdraw->drawLine(px[size_t(i - 1)].x, px[size_t(i - 1)].y, px[size_t(i)].x,
                               px[size_t(i)].y);
        // The end of a polygon repeats its first point in the fill list, which closes it. Two
        // triangles ending at points 2 and 5 give the list 0, 1, 2, 0, 3, 4, 5, 3. The closing
        // edge is governed by bit 1 of the last point, as it leaves that point.
        if (flags[i] & 2) {
            list.push_back(px[size_t(first)]);
            if (flags[i] & 1)
                d->pdraw->drawLine(px[size_t(i)].x, px[size_t(i)].y, px[size_t(first)].x,
                                   px[size_t(first)].y);
            first = i + 1;
        }
    }
    d->pdraw->fillShape = 1;
    if (!d->interiorHollow && !d->interiorEmpty && !list.empty()) {
        _CGMpdrawFillBundle(d);
        d->pdraw->fillPolygon(list.data(), int(list.size()));
    }
}

void rectangle(zv* v, cl_rect* r)
{
    _CgmData* d = _CGMdata(v);
    cl_point a = {r->x1, r->y1}, b = {r->x2, r->y2};
    // Only two opposite corners are mapped, so the result always has sides parallel to the window.
    // Mapping them once gives the fill and the outline the same corners.
    XPoint pa = _CGMpdrawPt(d, &a), pb = _CGMpdrawPt(d, &b);
    area(
        d, [&] { d->pdraw->drawRect(pa.x, pa.y, pb.x, pb.y); },
        [&] { d->pdraw->fillRect(pa.x, pa.y, pb.x, pb.y); });
}

void circle(zv* v, cl_point* c, double radius)
{
    _CgmData* d = _CGMdata(v);
    XPoint pc = _CGMpdrawPt(d, c);
    // The scaled radius is truncated, so 2.9 becomes 2, and a circle whose radius is under one
    // pixel becomes 0 and is not drawn at all.
    int r = int(cgm::zv_scale_dist(v, radius));
    if (r == 0)
        return;
    area(
        d, [&] { d->pdraw->drawEllipse(pc.x - r, pc.y - r, pc.x + r, pc.y + r); },
        [&] { d->pdraw->fillEllipse(pc.x - r, pc.y - r, pc.x + r, pc.y + r); });
}

// An arc in pixels: centre, radius, start angle and extent (degrees, counter-clockwise on
// the screen) and its end points.
struct PixelArc {
    // Centre and radius stay fractional until the arc is drawn, while the end points are already
    // whole pixels. The extent is negative for a clockwise arc from arc_of_three. p1 belongs to
    // the start angle and p2 to the end of the sweep.
    double cx, cy, r, start, extent;
    XPoint p1, p2;
};

bool valid_arc(const PixelArc& a)
{
    return a.r > cgm::CL_TOL && a.extent != 0;
}

void draw_arc_line(_CgmData* d, const PixelArc& a)
{
    // The arc is given to Pdraw as the square around its full circle. The side is the rounded
    // diameter and the corner is truncated: a centre of 50 and a radius of 10.3 give a side of 21
    // and a corner at 39, so the square runs from 39 to 60. closed_arc uses the same arithmetic,
    // which keeps fill and curve on one square.
    int side = int(2 * a.r + 0.5);
    int x = int(a.cx - a.r), y = int(a.cy - a.r);
    d->pdraw->drawArc(x, y, x + side, y + side, a.start, a.extent);
}

void open_arc(_CgmData* d, const PixelArc& a)
{
    // An open arc has no interior, so it takes the line attributes and not those of the edge.
    _CGMpdrawLineBundle(d);
    if (valid_arc(a))
        draw_arc_line(d, a);
}

// Draws an arc closed as a pie when close is 0, with two radii through the centre, or as a chord
// when close is 1, with one line between the end points.
void closed_arc(_CgmData* d, const PixelArc& a, int close)
{
    if (!valid_arc(a))
        return;
    int side = int(2 * a.r + 0.5);
    int x = int(a.cx - a.r), y = int(a.cy - a.r);
    if (!d->interiorEmpty) {
        _CGMpdrawFillBundle(d);
        if (d->interiorHollow) {
            d->pdraw->setLineWidth(d->edgeWidth);
            draw_arc_line(d, a);
        } else if (close == 0) {
            d->pdraw->fillArc(x, y, x + side, y + side, a.start, a.extent);
        } else {
            d->pdraw->fillChord(x, y, x + side, y + side, a.start, a.extent);
        }
    }
    if (d->edgeVisible) {
        _CGMpdrawEdgeBundle(d);
        draw_arc_line(d, a);
        if (close == 1) {
            d->pdraw->drawLine(a.p1.x, a.p1.y, a.p2.x, a.p2.y);
        } else {
            // The two radii of the pie meet at the centre truncated to whole pixels, running from
            // the start point in and out again to the end point.
            d->pdraw->drawLine(a.p1.x, a.p1.y, int(a.cx), int(a.cy));
            d->pdraw->drawLine(int(a.cx), int(a.cy), a.p2.x, a.p2.y);
        }
    }
}

// Three points in pixels; false when they make no circle.
bool arc_of_three(_CgmData* d, const cl_point* p1, const cl_point* p2, const cl_point* p3,
                  PixelArc* out)
{
    // The points are mapped before the circle is fitted, so any mirroring of the view is already
    // in them. This is why no swap of the ends is needed here, unlike in arc_of_centre.
    XPoint q[3] = {_CGMpdrawPt(d, p1), _CGMpdrawPt(d, p2), _CGMpdrawPt(d, p3)};
    double xs[3] = {double(q[0].x), double(q[1].x), double(q[2].x)};
    double ys[3] = {double(q[0].y), double(q[1].y), double(q[2].y)};
    double cx, cy, r;
    if (cgm::get_center_arc(xs, ys, &cx, &cy, &r) == 1)
        return false;
    int kx = int(cx), ky = int(cy);
    double a[3];
    // Window y grows downwards, which reverses the sense of an angle. Subtracting from 360 makes
    // it counter-clockwise on the screen: a raw 270 becomes 90, and a raw 0 becomes 360.
    for (int i = 0; i < 3; i++)
        a[i] = 360 - cgm::get_angle2(kx, ky, xs[i], ys[i]) / cgm::CL_DEG;
    // The angles are passed as whole numbers in 64ths of a degree, so 90 degrees is 5760. The
    // middle point decides which way round the arc runs, as the two ends alone fit both.
    bool clockwise = cgm::clockwise_arc(int(a[0] * 64), int(a[1] * 64), int(a[2] * 64), 64) == 1;
    // Adding 360 keeps the counter-clockwise extent from going negative across zero: from 350 to
    // 10 it is 370 - 350 = 20. If the arc is clockwise, it covers the rest of the circle the other
    // way, 20 - 360 = -340.
    double extent = (a[2] < a[0] ? a[2] + 360 : a[2]) - a[0];
    if (clockwise)
        extent -= 360;
    *out = {cx, cy, r, a[0], extent, q[0], q[2]};
    return true;
}

bool arc_of_centre(_CgmData* d, zv* v, const cl_point* c, double sdx, double sdy, double edx,
                   double edy, double radius, PixelArc* out)
{
    XPoint pc = _CGMpdrawPt(d, c);
    double r = cgm::zv_scale_dist(v, radius);
    // Angles as seen on the screen (y grows downwards). Unless the display mirrors the
    // picture once more, the arc's counter-clockwise sweep shows clockwise: the same points
    // are swept counter-clockwise from the end.
    cgm::cl_vector sv = cgm::zv_scale_vector(v, {sdx, sdy}), ev = cgm::zv_scale_vector(v, {edx, edy});
    // The y parts are negated because window y grows downwards while these angles are counted with
    // y upwards.
    double s = cgm::get_angle(0, 0, sv.x, -sv.y), e = cgm::get_angle(0, 0, ev.x, -ev.y);
    if (!cgm::zv_mirrored(v))
        std::swap(s, e);
    // Equal start and end directions give no arc, not a full circle.
    if (r <= cgm::CL_TOL || std::fabs(s - e) < cgm::CL_TOL)
        return false;
    double sd = s / cgm::CL_DEG, ed = e / cgm::CL_DEG;
    // The sweep is counter-clockwise from sd to ed, so a start beyond the end passes through zero:
    // 350 to 10 gives -340 + 360 = 20, while 30 to 120 gives 90.
    double extent = ed - sd + (sd > ed ? 360 : 0);
    // The end points are found from the angles after the swap, so p1 matches the start angle and
    // the closing lines in closed_arc meet the ends of the curve. The sine is subtracted because y
    // grows downwards.
    XPoint p1 = {_CGMpixel(pc.x + std::cos(s) * r), _CGMpixel(pc.y - std::sin(s) * r)};
    XPoint p2 = {_CGMpixel(pc.x + std::cos(e) * r), _CGMpixel(pc.y - std::sin(e) * r)};
    *out = {double(pc.x), double(pc.y), r, sd, extent, p1, p2};
    return true;
}

void arc_3pt(zv* v, cl_point* p1, cl_point* p2, cl_point* p3)
{
    _CgmData* d = _CGMdata(v);
    PixelArc a;
    // The arc is filled in only when the helper returns true, so it must not be read otherwise.
    // Three points on one line therefore draw nothing.
    if (arc_of_three(d, p1, p2, p3, &a))
        open_arc(d, a);
}

void arc_3pt_close(zv* v, cl_point* p1, cl_point* p2, cl_point* p3, int close)
{
    _CgmData* d = _CGMdata(v);
    PixelArc a;
    if (arc_of_three(d, p1, p2, p3, &a))
        closed_arc(d, a, close);
}

void arc_center(zv* v, cl_point* c, double sdx, double sdy, double edx, double edy, double r)
{
    _CgmData* d = _CGMdata(v);
    PixelArc a;
    if (arc_of_centre(d, v, c, sdx, sdy, edx, edy, r, &a))
        open_arc(d, a);
}

void arc_center_close(zv* v, cl_point* c, double sdx, double sdy, double edx, double edy, double r,
                      int close)
{
    _CgmData* d = _CGMdata(v);
    PixelArc a;
    if (arc_of_centre(d, v, c, sdx, sdy, edx, edy, r, &a))
        closed_arc(d, a, close);
}

void ellipse(zv* v, cl_point* c, cl_point* d1, cl_point* d2)
{
    int n = 0;
    // The ellipse becomes a polygon in picture coordinates, since polygon does the mapping to
    // pixels itself. The returned array is freed here, also when it holds no points.
    cl_point* pts = cgm::conv_ell2pgon_prec(*c, *d1, *d2, &n, 0.001);
    if (pts && n > 0)
        polygon(v, pts, n);
    std::free(pts);
}

// An elliptical arc as a point list in pixels.
std::vector<XPoint> ell_arc_pixels(_CgmData* d, cl_point* c, cl_point* d1, cl_point* d2, double sdx,
                                   double sdy, double edx, double edy, int close)
{
    // The centre and diameter ends are mapped first, so the conversion works in pixels and its
    // result must not go through polygon, which would map it again.
    cl_point pc = {double(_CGMpdrawPt(d, c).x), double(_CGMpdrawPt(d, c).y)};
    cl_point p1 = {double(_CGMpdrawPt(d, d1).x), double(_CGMpdrawPt(d, d1).y)};
    cl_point p2 = {double(_CGMpdrawPt(d, d2).x), double(_CGMpdrawPt(d, d2).y)};
    // The conjugate diameters carry the sweep's sense through the mapping.
    cgm::cl_vector sv = cgm::zv_scale_vector(d->zv, {sdx, sdy});
    cgm::cl_vector ev = cgm::zv_scale_vector(d->zv, {edx, edy});
    int n = 0;
    // A negative close selects the open arc, which is what ell_arc passes. Other values go on to
    // the closing conversion.
    cl_point* pts = close < 0 ? cgm::conv_ellarc2pgon(pc, p1, p2, &sv, &ev, 0.05, &n)
                              : cgm::conv_ellarccl2pgon(pc, p1, p2, &sv, &ev, close, 0.05, &n);
    std::vector<XPoint> out;
    // A failed conversion returns null and ends up as an empty list, which both callers check
    // before drawing.
    for (int i = 0; pts && i < n; i++)
        out.push_back(
            {_CGMpixel(double(cgm::round(pts[i].x))), _CGMpixel(double(cgm::round(pts[i].y)))});
    std::free(pts);
    return out;
}

void ell_arc(zv* v, cl_point* c, cl_point* d1, cl_point* d2, double sdx, double sdy, double edx,
             double edy)
{
    _CgmData* d = _CGMdata(v);
    std::vector<XPoint> px = ell_arc_pixels(d, c, d1, d2, sdx, sdy, edx, edy, -1);
    if (px.size() < 2)
        return;
    _CGMpdrawLineBundle(d);
    d->pdraw->drawPolyline(px.data(), int(px.size()));
}

void ell_arc_close(zv* v, cl_point* c, cl_point* d1, cl_point* d2, double sdx, double sdy,
                   double edx, double edy, int close)
{
    _CgmData* d = _CGMdata(v);
    std::vector<XPoint> px = ell_arc_pixels(d, c, d1, d2, sdx, sdy, edx, edy, close);
    if (!px.empty())
        polygon_pixels(d, px);
}

// The cell lattice in window pixels: cell (j, i) spans corner(j, i) to corner(j + 1, i + 1),
// the cells of a row running from P towards R and the rows from there towards Q. Corners are
// rounded once, so neighbouring cells share their edges and leave no gaps.
struct CellLattice {
    // (px, py) is the position of P. (colX, colY) is the step from one cell to the next in a row,
    // and (rowX, rowY) the step from one row to the next. Each step has both parts, so the lattice
    // may be turned or slanted.
    double px, py, colX, colY, rowX, rowY;
    // Divides by nx and ny, so both must be at least 1, which cell_array checks first. With P at
    // (0, 0), R at (100, 0), Q at (100, 50), nx = 10 and ny = 5, the steps are (10, 0) and (0,
    // 10), and corner(10, 5) lands on Q.
    CellLattice(zv* v, const cl_point* P, const cl_point* Q, const cl_point* R, int nx, int ny)
    {
        px = cgm::zv_scale(v, P->x, 0);
        py = cgm::zv_scale(v, P->y, 1);
        double rx = cgm::zv_scale(v, R->x, 0), ry = cgm::zv_scale(v, R->y, 1);
        colX = (rx - px) / nx;
        colY = (ry - py) / nx;
        rowX = (cgm::zv_scale(v, Q->x, 0) - rx) / ny;
        rowY = (cgm::zv_scale(v, Q->y, 1) - ry) / ny;
    }
    XPoint corner(int j, int i) const
    {
        // Each corner is computed from P and not from its neighbour, so rounding errors do not add
        // up. With a step of 3.4 the corners fall at 0, 3, 7 and 10, and the cells are 3, 4 and 3
        // pixels wide. floor rounds the same way on both sides of zero, which a cast would not.
        return {_CGMpixel(std::floor(px + j * colX + i * rowX + 0.5)),
                _CGMpixel(std::floor(py + j * colY + i * rowY + 0.5))};
    }
    // Cells at most one pixel across along either step show as their diagonal.
    bool thin() const
    {
        return std::fabs(colX) + std::fabs(colY) <= 1 || std::fabs(rowX) + std::fabs(rowY) <= 1;
    }
};

// Whether row i of the lattice reaches into the display extent's vertical span.
bool row_shown(const CellLattice& l, int i, int nx, double lo, double hi)
{
    double top = HUGE_VAL, bottom = -HUGE_VAL;
    // All four corners of the row are needed, since in a turned or mirrored lattice any of them
    // can be the highest. A row that just touches the span counts as shown.
    for (XPoint c : {l.corner(0, i), l.corner(nx, i), l.corner(0, i + 1), l.corner(nx, i + 1)}) {
        top = std::fmin(top, c.y);
        bottom = std::fmax(bottom, c.y);
    }
    return bottom >= lo && top <= hi;
}

void cell_array(zv* v, cl_point* P, cl_point* Q, cl_point* R, int nx, int ny, void* cells, int, int,
                int)
{
    _CgmData* d = _CGMdata(v);
    auto* pm = static_cast<cgm::cl_pixmap*>(cells);
    // The pixmap may be larger than the array but not smaller, or the row and column lookups below
    // would run past its data.
    if (!pm || !pm->cmap || nx < 1 || ny < 1 || nx > pm->width || ny > pm->height)
        return;
    CellLattice lattice(v, P, Q, R, nx, ny);
    cl_rect e;
    cgm::zv_get_ext_rect(v, &e);
    double a = cgm::zv_scale(v, e.y1, 1), b = cgm::zv_scale(v, e.y2, 1);
    // The mapping can turn the extent upside down, so the two ends are sorted before rows are
    // compared with them.
    double lo = std::fmin(a, b), hi = std::fmax(a, b);
    d->pdraw->setFillStyle(PDRAW_FILL_SOLID);
    d->pdraw->setLineWidth(1);
    bool thin = lattice.thin();
    Pcolors* colors = d->file->colors;
    for (int i = 0; i < ny; i++) {
        if (!row_shown(lattice, i, nx, lo, hi))
            continue;
        // The pixmap holds the last row of cells first.
        const uint8_t* row = pm->data + size_t(ny - 1 - i) * size_t(pm->width);
        for (int j = 0; j < nx; j++) {
            const cgm::cl_rgb& c = pm->cmap->colors[row[j]];
            if (colors)
                d->pdraw->setForeground(colors->query(int(c.red), int(c.green), int(c.blue)));
            // The corners go round the cell in order, so 0 and 2 are opposite. A thin cell is
            // drawn as the line between those two, because a polygon without width may fill no
            // pixel.
            XPoint cell[4] = {lattice.corner(j, i), lattice.corner(j + 1, i),
                              lattice.corner(j + 1, i + 1), lattice.corner(j, i + 1)};
            if (thin)
                d->pdraw->drawLine(cell[0].x, cell[0].y, cell[2].x, cell[2].y);
            else
                d->pdraw->fillPolygon(cell, 4);
        }
    }
}

} // namespace

// The slots follow the numbering of the CGM graphical primitive elements, counted from zero. The
// gap at 3 to 5 is filled by _CGMsetTextSlots. Functions with different parameters share one slot
// type, so the compiler cannot check a changed signature against its caller.
void _CGMsetShapeSlots(cgm::cgm_driver_table* t)
{
    t->slot[3][0] = cgm::cgm_as_slot(polyline);
    t->slot[3][1] = cgm::cgm_as_slot(disj_polyline);
    t->slot[3][2] = cgm::cgm_as_slot(polymarker);
    t->slot[3][6] = cgm::cgm_as_slot(polygon);
    t->slot[3][7] = cgm::cgm_as_slot(polygon_set);
    t->slot[3][8] = cgm::cgm_as_slot(cell_array);
    t->slot[3][10] = cgm::cgm_as_slot(rectangle);
    t->slot[3][11] = cgm::cgm_as_slot(circle);
    t->slot[3][12] = cgm::cgm_as_slot(arc_3pt);
    t->slot[3][13] = cgm::cgm_as_slot(arc_3pt_close);
    t->slot[3][14] = cgm::cgm_as_slot(arc_center);
    t->slot[3][15] = cgm::cgm_as_slot(arc_center_close);
    t->slot[3][16] = cgm::cgm_as_slot(ellipse);
    t->slot[3][17] = cgm::cgm_as_slot(ell_arc);
    t->slot[3][18] = cgm::cgm_as_slot(ell_arc_close);
}
