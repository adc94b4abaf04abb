// The zooming copy: a source rectangle scaled to a destination rectangle by area coverage.
// Every destination cell adds up how much of it the source's non-background pixels cover;
// a bitmap cell is ink when more than the threshold is covered (so thin lines survive
// shrinking), and a colour cell takes the colour that covers the largest part of it. The
// source is read from the server once and the result sent as one image.
#include "jqr/pdraw/Pdraw.h"

#include <math.h>
#include <stdlib.h>

#include "engine/base/os.h"
#include "jqr/pg/Pg.h"

namespace {

// What _PDRAWstretchCopy returns. With a code other than ZOOM_OK nothing has been drawn, as the
// image is sent in the last step.
enum {
    ZOOM_OK = 0,
    ZOOM_NO_SOURCE = 1,
    ZOOM_NO_DESTINATION = 2,
    ZOOM_EMPTY = 4,
    ZOOM_NO_MEMORY = 5,
    ZOOM_NO_READ = 6,
    ZOOM_NO_RESULT = 7
};

enum { SPREAD_MONO = 0, SPREAD_COLOUR = 1 };

bool depthOf(Display* display, Drawable d, unsigned* depth)
{
    Window root;
    int x, y;
    unsigned w, h, border;
    return XGetGeometry(display, d, &root, &x, &y, &w, &h, &border, depth);
}

} // namespace

// Spreads source pixel (i, j) of value P over the destination cells it covers; cells are
// indexed [column * dh + row].
void _PDRAW_spread_pixel(float* cover, unsigned long* value, int dw, int dh, float xs, float ys,
                         int i, int j, unsigned long P, int mode)
{
    // The pixel's rectangle in destination cells. Shrinking 4 columns to 2 gives xs = 0.5, so
    // pixel 3 spans 1.5 to 2 and falls in cell 1.
    float x0 = i * xs, x1 = x0 + xs, y0 = j * ys, y1 = y0 + ys;
    float x = x0;
    int c = (int)floorf(x0);
    for (;;) {
        // Float rounding can put an edge at or past the last cell, so the index is held inside the
        // arrays.
        if (c > dw - 1)
            c = dw - 1;
        // The right edge of the current cell. ceilf of a whole number is that number, hence x + 1
        // at a cell's start. Stretching 2 columns to 3, pixel 1 spans 1.5 to 3: the first step
        // ends at 2 with a width of 0.5, the second at 3 with a width of 1.
        float e = (x == c || x >= dw - 1) ? x + 1 : ceilf(x);
        float wx = (x1 < e ? x1 : e) - x;
        float y = y0;
        int r = (int)floorf(y0);
        for (;;) {
            if (r > dh - 1)
                r = dh - 1;
            float f = (y == r || y >= dh - 1) ? y + 1 : ceilf(y);
            float wy = (y1 < f ? y1 : f) - y;
            float area = wx * wy;
            long cell = (long)c * dh + r;
            // Mono adds up the shares of all pixels. Colour compares the shares of single pixels
            // and keeps the largest; on a tie the pixel that came first stays.
            if (mode == SPREAD_MONO) {
                cover[cell] += area * P;
            } else if (area > cover[cell]) {
                cover[cell] = area;
                value[cell] = P;
            }
            r++;
            y = f;
            // A span that ends exactly on a cell's edge stops here and doesn't touch the next
            // cell.
            if (y1 <= f)
                break;
        }
        c++;
        x = e;
        if (x1 <= e)
            break;
    }
}

int _PDRAWstretchCopy(Display* display, Drawable src, Drawable dst, int sx, int sy, int sw, int sh,
                      int srcDepth, int dx, int dy, int dw, int dh, int dstDepth, GC gc,
                      pdraw_hints* hints)
{
    unsigned srcDrawableDepth, dstDrawableDepth;
    if (!depthOf(display, src, &srcDrawableDepth))
        return ZOOM_NO_SOURCE;
    if (!depthOf(display, dst, &dstDrawableDepth))
        return ZOOM_NO_DESTINATION;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return ZOOM_EMPTY;
    int mode = srcDepth == 1 ? SPREAD_MONO : SPREAD_COLOUR;
    bool bitmapSource = srcDrawableDepth == 1;
    size_t cells = (size_t)dw * dh;
    // Spreading reads cover before it writes it, so it must start at zero. value starts as the
    // background for cells that no spread pixel reaches.
    float* cover = (float*)OScalloc(sizeof(float) * cells);
    unsigned long* value = nullptr;
    if (cover && mode == SPREAD_COLOUR) {
        value = (unsigned long*)OSmalloc(sizeof(unsigned long) * cells);
        for (size_t k = 0; value && k < cells; k++)
            value[k] = hints->background;
    }
    if (!cover || (mode == SPREAD_COLOUR && !value)) {
        OSfree(cover);
        OSfree(value);
        return ZOOM_NO_MEMORY;
    }
    // The source rectangle must lie inside the drawable, or XGetImage raises a BadMatch error.
    XImage* source =
        XGetImage(display, src, sx, sy, sw, sh, AllPlanes, bitmapSource ? XYPixmap : ZPixmap);
    if (!source) {
        OSfree(cover);
        OSfree(value);
        return ZOOM_NO_READ;
    }
    unsigned long background = bitmapSource ? 0 : hints->background;
    float xs = (float)dw / sw, ys = (float)dh / sh;
    for (int i = 0; i < sw; i++) {
        for (int j = 0; j < sh; j++) {
            unsigned long P = XGetPixel(source, i, j);
            // In colour mode this keeps the background from competing, so a line covering a tenth
            // of a cell still gives the cell its colour. In mono a zero pixel would add nothing
            // anyway.
            if (hints->skipBackground && P == background)
                continue;
            _PDRAW_spread_pixel(cover, value, dw, dh, xs, ys, i, j, P, mode);
        }
    }
    XDestroyImage(source);
    int screen = DefaultScreen(display);
    // An XYBitmap is drawn with the GC's foreground for 1 and background for 0, so a bitmap source
    // can go to a destination of any depth. The ZPixmap carries real pixel values, and its
    // dstDepth must match the destination.
    XImage* result = bitmapSource ? XCreateImage(display, DefaultVisual(display, screen), 1,
                                                 XYBitmap, 0, nullptr, dw, dh, 32, 0)
                                  : XCreateImage(display, DefaultVisual(display, screen), dstDepth,
                                                 ZPixmap, 0, nullptr, dw, dh, 8, 0);
    // The line length is known only once the image exists. The data comes from calloc because
    // XDestroyImage releases it together with the image.
    if (result)
        result->data = (char*)calloc((size_t)result->bytes_per_line, dh);
    if (!result || !result->data) {
        if (result)
            XDestroyImage(result);
        OSfree(cover);
        OSfree(value);
        return ZOOM_NO_RESULT;
    }
    for (int c = 0; c < dw; c++) {
        for (int r = 0; r < dh; r++) {
            size_t cell = (size_t)c * dh + r;
            unsigned long pixel;
            // With the 0.25 that zoomCopyTo passes, a one-pixel line shrunk 3 to 1 covers a third
            // of its cell and is ink; shrunk 4 to 1 it covers exactly 0.25 and is not.
            if (mode == SPREAD_COLOUR)
                pixel = value[cell];
            else if (cover[cell] > hints->threshold)
                pixel = bitmapSource ? 1 : hints->foreground;
            else
                pixel = bitmapSource ? 0 : hints->background;
            XPutPixel(result, c, r, pixel);
        }
    }
    XPutImage(display, dst, gc, result, 0, 0, dx, dy, dw, dh);
    XDestroyImage(result);
    OSfree(cover);
    OSfree(value);
    return ZOOM_OK;
}

// The GC, the display and the destination depth are this context's own; src gives only its
// drawable and depth, so both must be on the same display. When either has no drawable it returns
// 0 without copying.
int Pdraw::zoomCopyTo(Pdraw* src, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh)
{
    Drawable from = src ? src->inqDrawable() : 0, to = inqDrawable();
    if (!from || !to)
        return 0;
    pdraw_hints hints = {1, WhitePixel(pg->display, pg->screen),
                         BlackPixel(pg->display, pg->screen), 0.25f, 0};
    return _PDRAWstretchCopy(pg->display, from, to, sx, sy, sw, sh, src->depth, dx, dy, dw, dh,
                             depth, gc, &hints);
}
