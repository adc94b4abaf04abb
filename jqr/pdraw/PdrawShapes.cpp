// Shapes. Rectangles and fills include both corner points; outlines are separate lines.
#include "jqr/pdraw/Pdraw.h"

#include <stdlib.h>

#include "jqr/pg/Pg.h"

namespace {

// Angles in degrees to X's 64ths of a degree, truncated toward zero.
int angle64(double degrees)
{
    // Only the part below a 64th of a degree is lost: 45.01 degrees gives 2880.64 and so 2880, and
    // -45.01 gives -2880.
    return (int)(degrees * 64);
}

// Swaps the two in place when needed, so that a <= b afterwards; equal values stay as they are.
void order(int& a, int& b)
{
    if (a > b) {
        int t = a;
        a = b;
        b = t;
    }
}

} // namespace

void Pdraw::drawLine(int x1, int y1, int x2, int y2)
{
    Drawable d = inqDrawable();
    if (d)
        XDrawLine(pg->display, d, gc, x1, y1, x2, y2);
}

void Pdraw::drawRect(int x1, int y1, int x2, int y2)
{
    if (!inqDrawable())
        return;
    order(x1, x2);
    order(y1, y2);
    drawLine(x1, y1, x1, y2);
    drawLine(x1, y2, x2, y2);
    drawLine(x2, y2, x2, y1);
    drawLine(x2, y1, x1, y1);
}

// The corners may come in either order. The + 1 takes in the far corner: x from 7 to 3 starts at 3
// with a width of 5 and covers pixels 3 to 7.
void Pdraw::fillRect(int x1, int y1, int x2, int y2)
{
    Drawable d = inqDrawable();
    if (!d)
        return;
    XFillRectangle(pg->display, d, gc, x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, abs(x2 - x1) + 1,
                   abs(y2 - y1) + 1);
}

// GXinvert flips the pixels already there and ignores the foreground, so a second call with the
// same corners restores them. fillRect draws through the same GC, which is why the function is
// changed on it and put back afterwards.
void Pdraw::invertRect(int x1, int y1, int x2, int y2)
{
    if (!inqDrawable())
        return;
    XGCValues saved;
    XGetGCValues(pg->display, gc, GCFunction, &saved);
    XSetFunction(pg->display, gc, GXinvert);
    fillRect(x1, y1, x2, y2);
    XSetFunction(pg->display, gc, saved.function);
}

// n points make n - 1 lines, so a single point draws nothing. Each line is its own request, and
// the GC's join style therefore has no effect at the corners.
void Pdraw::drawPolyline(XPoint* p, int n)
{
    if (!inqDrawable() || n < 2)
        return;
    for (int i = 0; i + 1 < n; i++)
        drawLine(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y);
}

// One point is enough here: drawPolyline then draws nothing and the closing line runs from the
// point to itself.
void Pdraw::drawPolygon(XPoint* p, int n)
{
    if (!inqDrawable() || n < 1)
        return;
    drawPolyline(p, n);
    drawLine(p[n - 1].x, p[n - 1].y, p[0].x, p[0].y);
}

void Pdraw::drawPoints(XPoint* p, int n)
{
    Drawable d = inqDrawable();
    if (d && n > 0)
        XDrawPoints(pg->display, d, gc, p, n, CoordModeOrigin);
}

void Pdraw::drawLines(XSegment* s, int n)
{
    Drawable d = inqDrawable();
    if (d && n > 0)
        XDrawSegments(pg->display, d, gc, s, n);
}

// fillShape 0 and 1 promise the server a simpler outline, and a polygon that breaks the promise
// has no defined result. 2 and 3 keep Complex, which allows crossing edges, and choose the fill
// rule, which stays set in the GC. With another value the GC's current rule decides.
void Pdraw::fillPolygon(XPoint* p, int n)
{
    Drawable d = inqDrawable();
    if (!d || n < 1)
        return;
    int shape = Complex;
    if (fillShape == 0)
        shape = Convex;
    else if (fillShape == 1)
        shape = Nonconvex;
    else if (fillShape == 2)
        XSetFillRule(pg->display, gc, EvenOddRule);
    else if (fillShape == 3)
        XSetFillRule(pg->display, gc, WindingRule);
    XFillPolygon(pg->display, d, gc, p, n, shape, CoordModeOrigin);
}

// An X arc outline of width w touches w + 1 pixels, so x from 10 to 20 needs a width of 10 to pass
// through both; fillArc adds 1 because a fill covers just w. The corners aren't sorted here, and X
// takes sizes as unsigned, so x1 <= x2 and y1 <= y2 must hold.
void Pdraw::drawEllipse(int x1, int y1, int x2, int y2)
{
    Drawable d = inqDrawable();
    if (d)
        XDrawArc(pg->display, d, gc, x1, y1, x2 - x1, y2 - y1, 0, 360 * 64);
}

void Pdraw::fillEllipse(int x1, int y1, int x2, int y2)
{
    fillArc(x1, y1, x2, y2, 0, 360);
}

void Pdraw::drawArc(int x1, int y1, int x2, int y2, double start, double extent)
{
    Drawable d = inqDrawable();
    if (d)
        XDrawArc(pg->display, d, gc, x1, y1, x2 - x1, y2 - y1, angle64(start), angle64(extent));
}

void Pdraw::fillArc(int x1, int y1, int x2, int y2, double start, double extent)
{
    Drawable d = inqDrawable();
    if (!d)
        return;
    // Set on each call because fillChord leaves ArcChord in the same GC, and neither method puts
    // the old mode back.
    XSetArcMode(pg->display, gc, ArcPieSlice);
    XFillArc(pg->display, d, gc, x1, y1, x2 - x1 + 1, y2 - y1 + 1, angle64(start), angle64(extent));
}

void Pdraw::fillChord(int x1, int y1, int x2, int y2, double start, double extent)
{
    Drawable d = inqDrawable();
    if (!d)
        return;
    XSetArcMode(pg->display, gc, ArcChord);
    XFillArc(pg->display, d, gc, x1, y1, x2 - x1 + 1, y2 - y1 + 1, angle64(start), angle64(extent));
}

void Pdraw::drawFocusRect(int x1, int y1, int x2, int y2)
{
    if (!inqDrawable())
        return;
    XGCValues saved;
    XGetGCValues(pg->display, gc, GCFunction | GCForeground, &saved);
    XSetFunction(pg->display, gc, GXxor);
    // With all bits set, xor flips each plane of a pixel, so drawing the same rectangle again
    // removes it.
    XSetForeground(pg->display, gc, ~0UL);
    drawRect(x1, y1, x2, y2);
    XChangeGC(pg->display, gc, GCFunction | GCForeground, &saved);
}

void Pdraw::fillHighlightRect(int x1, int y1, int x2, int y2)
{
    if (!inqDrawable())
        return;
    XGCValues saved;
    XGetGCValues(pg->display, gc, GCForeground, &saved);
    XSetForeground(pg->display, gc, _getSelectColor());
    fillRect(x1, y1, x2, y2);
    XSetForeground(pg->display, gc, saved.foreground);
}

// Swaps the background and the selection colour inside the rectangle and leaves every other
// pixel alone: two one-plane masks mark where each colour is, built plane by plane on the
// server, then each mask stipples the other colour in. Doing it twice restores the area. The
// fills go through a copy of the GC, so the context's own state (and its stipple) is kept.
void Pdraw::highlightRect(int x1, int y1, int x2, int y2, char)
{
    Drawable d = inqDrawable();
    if (!d)
        return;
    order(x1, x2);
    order(y1, y2);
    // The far column and row are left out, unlike in fillRect: x from 10 to 20 covers 10 to 19,
    // and equal corners cover nothing.
    int w = x2 - x1, h = y2 - y1;
    if (w <= 0 || h <= 0)
        return;
    Display* display = pg->display;
    unsigned long selection = _getSelectColor();
    unsigned long background = _gcValue(GCBackground);
    Pixmap masks[2];
    GC scratch = nullptr;
    for (int m = 0; m < 2; m++) {
        masks[m] = XCreatePixmap(display, d, w, h, 1);
        // A GC fits only drawables of its own depth, so it is made on the one-plane mask and not
        // on d; it then serves both masks.
        if (!scratch)
            scratch = XCreateGC(display, masks[m], 0, nullptr);
        // Each mask starts with all bits set, since the plane copies below can only clear bits.
        XSetFunction(display, scratch, GXset);
        XFillRectangle(display, masks[m], scratch, 0, 0, w, h);
        // XCopyPlane writes the foreground where the plane's bit is set and the background
        // elsewhere, so 1 and 0 copy the bit as it is.
        XSetForeground(display, scratch, 1);
        XSetBackground(display, scratch, 0);
        // masks[0] marks the background, masks[1] the selection colour.
        unsigned long colour = m == 0 ? background : selection;
        for (int plane = 0; plane < depth; plane++) {
            // A mask bit survives only if each plane agrees with the colour. For colour 5 (binary
            // 101) and depth 3, planes 0 and 2 are anded and plane 1 is anded inverted: pixel 5
            // stays marked, while pixel 7 drops out at plane 1.
            XSetFunction(display, scratch, (colour >> plane) & 1 ? GXand : GXandInverted);
            XCopyPlane(display, d, masks[m], scratch, x1, y1, w, h, 0, 0, 1UL << plane);
        }
    }
    GC fill = XCreateGC(display, d, 0, nullptr);
    XCopyGC(display, gc, (1L << (GCLastBit + 1)) - 1, fill);
    // Puts the mask's first bit on the rectangle's corner; otherwise the stipple would be laid out
    // from the drawable's own origin.
    XSetTSOrigin(display, fill, x1, y1);
    XSetFunction(display, fill, GXcopy);
    XSetFillStyle(display, fill, FillStippled);
    // Both masks were finished before this first fill, so pixels it turns into the selection
    // colour aren't in masks[1] and the second fill doesn't turn them back.
    XSetStipple(display, fill, masks[0]);
    XSetForeground(display, fill, selection);
    XFillRectangle(display, d, fill, x1, y1, w, h);
    XSetStipple(display, fill, masks[1]);
    XSetForeground(display, fill, background);
    XFillRectangle(display, d, fill, x1, y1, w, h);
    XFreeGC(display, fill);
    XFreeGC(display, scratch);
    XFreePixmap(display, masks[0]);
    XFreePixmap(display, masks[1]);
}
