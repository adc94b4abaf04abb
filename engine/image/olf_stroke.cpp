/* Stroke generation: one glyph's program into device points, curves flattened by halving, the
 * extremes of round strokes kept at a steady distance from pixel boundaries. */
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "engine/base/os.h"
#include "engine/image/olf_private.h"

// Turns one character into a list of device points and measures its advance. olf_get_strokes sets
// scale and angle in a Stroker, finds the glyph, looks up kerning against the glyph requested
// before and, when points are wanted, lets drawLetter interpret the stroke program. Straight moves
// are saved directly; curves are worked in tenths of a design unit, may have their ends shifted by
// controlExtremum and are then split by bezier4. The index below is shared by all fonts and calls,
// so kerning is right only if characters are requested in text order.
int olfLastGlyph = -1;

namespace {

// FLATNESS is in tenths of a design unit, so 512 means 51.2 units; a BEZIER_DEPTH of 6 caps one
// curve at 2^6 = 64 pieces.
enum { LIST_STEP = 256, FLATNESS = 512, BEZIER_DEPTH = 6, DEGENERATE = 4 };

struct Point {
    long x, y;
};

/* The working state of one glyph. */
struct Stroker {
    const OFont* font;
    // A design length v becomes v * s / u device steps; olf_get_strokes keeps s at 1 or more
    // because the unscale functions divide by it.
    int s;
    double u;
    int angle;
    double cosA, sinA;
    int x0, y0;
    // 1 for a path begun by 'm', 0 for one begun by 'l'; it becomes the y of the separator that
    // closes the path.
    int kind;
    OlfPoint* list;
    int count;
    int capacity;
};

// Both tables are in eighths of a device step, indexed by the result of olf_xShape or olf_yShape.
// Entry 8 is 0 in both, so an end with no recognised shape moves exactly onto the reference
// position.
const int LESS[9] = {3, 5, 5, 3, 3, 5, 3, 5, 0};
const int MORE[9] = {5, 3, 3, 5, 5, 3, 5, 3, 0};

void setRotate(Stroker& k, double angle)
{
    // Keeps whole degrees from 0 to 359, so -90 becomes 270 and 44.9 becomes 44; the scaling code
    // compares this integer with exact right angles.
    int a = (int)fmod(angle, 360.0);
    if (a < 0)
        a += 360;
    k.angle = a;
    k.cosA = cos(a * 3.141592 / 180);
    k.sinA = sin(a * 3.141592 / 180);
}

double olf_xScale(const Stroker& k, double x, double y)
{
    // The added terms cancel out, leaving x * s / u: x = 500, s = 24, u = 1000 gives 36.5 - 24.5 =
    // 12.
    if (k.angle == 0)
        return ((x + 1000) * k.s + k.u / 2) / k.u - (1000.0 * k.s + k.u / 2) / k.u;
    return x * k.s * k.cosA / k.u - y * k.s * k.sinA / k.u;
}

double olf_yScale(const Stroker& k, double x, double y)
{
    if (k.angle == 0)
        return -(((y + 1000) * k.s + k.u / 2) / k.u - (1000.0 * k.s + k.u / 2) / k.u);
    return -(y * k.s * k.cosA / k.u + x * k.s * k.sinA / k.u);
}

// Inverse of the scaling for device offsets from the origin: dx = 6, s = 50, u = 1000 gives (6000
// + 25) / 50 = 120. At 90 and 270 degrees design x lies along device y, so dy is used. Callers use
// it only at multiples of 90.
long xtUnscale(const Stroker& k, long dx, long dy)
{
    long u = (long)k.u, h = k.s / 2;
    switch (k.angle) {
    case 90:
        return (-dy * u - h) / k.s;
    case 180:
        return (-dx * u - h) / k.s;
    case 270:
        return (dy * u + h) / k.s;
    default:
        return (dx * u + h) / k.s;
    }
}

long ytUnscale(const Stroker& k, long dx, long dy)
{
    long u = (long)k.u, h = k.s / 2;
    switch (k.angle) {
    case 90:
        return (dx * u + h) / k.s;
    case 180:
        return (-dy * u - h) / k.s;
    case 270:
        return (-dx * u - h) / k.s;
    default:
        return (dy * u + h) / k.s;
    }
}

/* Appends a point; a point that does not fit any more is dropped. */
int savexy(Stroker& k, double x, double y)
{
    if (k.count >= k.capacity) {
        size_t bytes = sizeof(OlfPoint) * (size_t)(k.capacity + LIST_STEP);
        OlfPoint* grown = (OlfPoint*)(k.list ? OSrealloc(k.list, bytes) : OSmalloc(bytes));
        if (!grown)
            return 1;
        // Replaced only after the allocation succeeded, so a failed growth keeps the points saved
        // so far.
        k.list = grown;
        k.capacity += LIST_STEP;
    }
    k.list[k.count].x = x;
    k.list[k.count].y = y;
    k.count++;
    return 0;
}

long deviceX(const Stroker& k, long x, long y)
{
    return (long)(olf_xScale(k, x, y) + k.x0);
}

long deviceY(const Stroker& k, long x, long y)
{
    return (long)(olf_yScale(k, x, y) + k.y0);
}

/* The device point of a design point; a real x of -64 would read as a separator. */
void saveDesign(Stroker& k, long x, long y)
{
    long dx = deviceX(k, x, y);
    savexy(k, dx == OLF_SEPARATOR ? OLF_SEPARATOR + 1 : dx, deviceY(k, x, y));
}

long roundTenths(long v)
{
    return (v + 5) / 10;
}

Point MidPoint2(Point a, Point b)
{
    return Point {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

long manhattan(Point a, Point b)
{
    return labs(a.x - b.x) + labs(a.y - b.y);
}

// Halves the curve until all four measured distances are under FLATNESS or the depth is used up.
// Only a piece's end is saved, as its start is the end of what came before; the left half must go
// first to keep path order.
void bezier4(Stroker& k, Point p0, Point p1, Point p2, Point p3, int depth)
{
    if (depth == 0 || (manhattan(p0, p1) < FLATNESS && manhattan(p1, p2) < FLATNESS &&
                       manhattan(p2, p3) < FLATNESS && manhattan(p0, p3) < FLATNESS)) {
        saveDesign(k, roundTenths(p3.x), roundTenths(p3.y));
        return;
    }
    Point l1 = MidPoint2(p0, p1), mid = MidPoint2(p1, p2), r2 = MidPoint2(p2, p3);
    Point l2 = MidPoint2(l1, mid), r1 = MidPoint2(mid, r2);
    Point m = MidPoint2(l2, r1);
    bezier4(k, p0, l1, l2, m, depth - 1);
    bezier4(k, m, r1, r2, p3, depth - 1);
}

int olf_xShape(Point p0, Point p3, Point n)
{
    bool right = p3.x > p0.x && p3.x > n.x, left = p3.x < p0.x && p3.x < n.x;
    if (p0.y < p3.y && p3.y < n.y)
        return right ? 0 : left ? 3 : 8;
    if (p0.y > p3.y && p3.y > n.y)
        return right ? 2 : left ? 1 : 8;
    return 8;
}

int olf_yShape(Point p0, Point p3, Point n)
{
    bool above = p3.y > p0.y && p3.y > n.y, below = p3.y < p0.y && p3.y < n.y;
    if (p0.x < p3.x && p3.x < n.x)
        return above ? 6 : below ? 5 : 8;
    if (p0.x > p3.x && p3.x > n.x)
        return above ? 4 : below ? 7 : 8;
    return 8;
}

/* A glyph's program: words [begin, end) of the font. */
struct Program {
    const uint16_t* words;
    int end;
};

int operandCount(int op)
{
    switch (op) {
    case OLF_MOVE:
    case OLF_LINE_MOVE:
    case OLF_DRAW:
        return 2;
    case OLF_BEZIER:
        return 6;
    default:
        return 0;
    }
}

// Operands are signed: 0xFFF6 reads as -10. Past the glyph's end it gives 0, which covers the
// look-ahead in drawLetter.
long word(const Program& p, int i)
{
    return i < p.end ? (int16_t)p.words[i] : 0;
}

/* Keeps a curve's end at a vertical or horizontal tangent between 3/8 and 5/8 of a device step
 * from the pixel boundary; what it moved is carried into the next curve's first control. */
void controlExtremum(Stroker& k, long e, Point p0, Point& p2, Point& p3, Point n, Point& carry)
{
    if (p2.x == p3.x) {
        long d = deviceX(k, roundTenths(p3.x), roundTenths(p3.y));
        // g is the truncated device position turned back into tenths. With s = 50, u = 1000, x0 =
        // 0, e = 20 and shape 0, p3.x = 1230 falls on device 6, g is 1200 and lo is 75, so p3.x
        // becomes 1275.
        long g = xtUnscale(k, d - k.x0, k.y0) * 10;
        int shape = olf_xShape(p0, p3, n);
        long lo = LESS[shape] * e * 10 / 8, hi = MORE[shape] * e * 10 / 8;
        long moved = p3.x - g < lo ? g + lo : p3.x - g > hi ? g + hi : p3.x;
        if (moved != p3.x)
            p3.x = p2.x = carry.x = moved;
    }
    if (p2.y == p3.y) {
        long d = deviceY(k, roundTenths(p3.x), roundTenths(p3.y));
        // Device y runs against design y, so g has the opposite sign to p3.y and the offset is a
        // sum here.
        long g = ytUnscale(k, k.x0, d - k.y0) * 10;
        int shape = olf_yShape(p0, p3, n);
        long lo = LESS[shape] * e * 10 / 8, hi = MORE[shape] * e * 10 / 8;
        long moved = p3.y + g < lo ? -g - lo : p3.y + g > hi ? -g - hi : p3.y;
        if (moved != p3.y)
            p3.y = p2.y = carry.y = moved;
    }
}

// No real coordinate reaches this: 16-bit words times 10 stay within 327680 of zero.
const long NO_CARRY = -0x7fffffffL;

void drawLetter(Stroker& k, const Program& p, int begin)
{
    long e = 0;
    // At oblique angles e stays 0, which turns controlExtremum off. At angle 0 it is one device
    // step in design units, 20 for s = 50 and u = 1000.
    if (k.angle % 90 == 0)
        e = (k.angle == 0 || k.angle == 180)
                ? ytUnscale(k, k.x0, k.y0) - ytUnscale(k, k.x0, k.y0 - 1)
                : xtUnscale(k, k.x0, k.y0) - xtUnscale(k, k.x0 - 1, k.y0);
    k.kind = 1;
    Point current {0, 0};
    Point carry {NO_CARRY, NO_CARRY};
    int i = begin;
    while (i < p.end) {
        int op = p.words[i] & 0xff;
        int next = i + 1 + operandCount(op);
        if (next > p.end)
            break; /* an instruction cut off by the glyph's end */
        bool last = next >= p.end;
        if (op == OLF_MOVE || op == OLF_LINE_MOVE) {
            // The separator closes the path before it with that path's kind, so it must be saved
            // before the kind changes.
            savexy(k, OLF_SEPARATOR, k.kind);
            k.kind = op == OLF_MOVE ? 1 : 0;
        }
        if (op == OLF_MOVE || op == OLF_LINE_MOVE || op == OLF_DRAW) {
            current = Point {word(p, i + 1), word(p, i + 2)};
            saveDesign(k, current.x, current.y);
            carry = Point {NO_CARRY, NO_CARRY};
        } else if (op == OLF_BEZIER) {
            Point p0 {current.x * 10, current.y * 10};
            Point p1 {word(p, i + 1) * 10, word(p, i + 2) * 10};
            Point p2 {word(p, i + 3) * 10, word(p, i + 4) * 10};
            Point p3 {word(p, i + 5) * 10, word(p, i + 6) * 10};
            if (carry.x != NO_CARRY)
                p1.x = carry.x;
            if (carry.y != NO_CARRY)
                p1.y = carry.y;
            carry = Point {NO_CARRY, NO_CARRY};
            if (e != 0 && !last) {
                Point n {word(p, next + 5) * 10, word(p, next + 6) * 10};
                controlExtremum(k, e, p0, p2, p3, n, carry);
            }
            bezier4(k, p0, p1, p2, p3, BEZIER_DEPTH);
            current = Point {roundTenths(p3.x), roundTenths(p3.y)};
            // bezier4 has already saved this end, so the last point of a run of curves appears
            // twice; between chained curves it does not.
            if (last || (p.words[next] & 0xff) != OLF_BEZIER)
                saveDesign(k, current.x, current.y);
        }
        i = next;
    }
    savexy(k, OLF_SEPARATOR, k.kind);
}

// Binary search, so the glyph records must ascend by code. An unknown code yields glyph 0.
int findGlyph(const OFont* font, int c)
{
    int lo = 0, hi = font->header[1] - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (font->glyphs[mid].code == c)
            return mid;
        if (font->glyphs[mid].code < c)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return 0;
}

double kerningOffset(Stroker& k, int glyph)
{
    const OFont* font = k.font;
    // The last glyph may belong to another font, so its index is checked against this font's glyph
    // count.
    if (!font->kernPairs || olfLastGlyph < 0 || olfLastGlyph >= font->header[1])
        return 0;
    uint16_t key = (uint16_t)(font->glyphs[olfLastGlyph].code << 8 | font->glyphs[glyph].code);
    int lo = 0, hi = font->header[2] - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (font->kernPairs[mid].key == key)
            return olf_xScale(k, font->kernPairs[mid].adjustment, k.y0);
        if (font->kernPairs[mid].key < key)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return 0;
}

} // namespace

OlfPoint* olf_get_strokes(OFont* font, int x0, int y0, int c, int s, double angle, int kerning,
                          int wantPoints, double* width, double* height, int* count)
{
    Stroker k {};
    k.font = font;
    k.s = s > 0 ? s : 1;
    k.u = font->header[OLF_DESIGN_UNITS];
    k.y0 = y0;
    setRotate(k, angle);
    int glyph = findGlyph(font, c & 0xff);
    double kern = kerning ? kerningOffset(k, glyph) : 0;
    // The rotation must be set before the kerning is scaled, and the kerning known before any
    // point is placed.
    k.x0 = (int)(x0 + kern);
    if (wantPoints) {
        // A program ends where the next glyph's begins, so offsets must ascend with the glyph
        // index; the last one ends at the stroke word count.
        int end = glyph + 1 < font->header[1] ? font->glyphs[glyph + 1].offset : font->header[0];
        Program program {font->strokeWords, end};
        drawLetter(k, program, font->glyphs[glyph].offset);
    }
    olfLastGlyph = glyph;
    int advance = font->glyphs[glyph].advance;
    *width = olf_xScale(k, advance, 0) + kern;
    *height = olf_yScale(k, advance, 0);
    *count = k.count;
    // The caller takes over the list, which is null with a count of 0 when no points were wanted.
    return k.list;
}
