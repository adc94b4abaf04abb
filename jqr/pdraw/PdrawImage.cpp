// Colormaps for pictures, client images and cached bitmaps put into the drawable, the
// drawable read back as a bitmap, and copies between contexts.
#include "jqr/pdraw/Pdraw.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <string.h>

#include "engine/base/os.h"
#include "jqr/pcolors/Pcolors.h"
#include "jqr/pg/Pg.h"

namespace {

// The vendor whose servers take a colormap on the drawing window itself.
const char* const OWN_WINDOW_COLORMAP_VENDOR = "Parvane";

// The widget itself counts when it is a shell; null comes back when no ancestor is one.
Widget shellOf(Widget w)
{
    while (w && !XtIsShell(w))
        w = XtParent(w);
    return w;
}

} // namespace

void Pdraw::setColors(Pcolors* pc)
{
    // Copies the colormap's id, so when the allocator switches to its private colormap later, this
    // must be called again. The window shows it only after installColormap.
    if (widget && pc)
        colormap = pc->colormap;
}

void Pdraw::installColormap()
{
    if (!widget)
        return;
    Widget shell = shellOf(widget);
    // The shell must be realized, since both the colormap and the window manager's property are
    // set on windows.
    if (!shell || !XtWindow(shell))
        return;
    Display* display = pg->display;
    Colormap map = colormap ? colormap : DefaultColormap(display, pg->screen);
    Window target = XtWindow(shell);
    if (!strcmp(ServerVendor(display), OWN_WINDOW_COLORMAP_VENDOR) && XtWindow(widget))
        target = XtWindow(widget);
    XSetWindowColormap(display, target, map);
    // The window manager reads this list from the top-level window to learn whose colormap to
    // install, so the property goes on the shell even when the target is the inner window.
    XSetWMColormapWindows(display, XtWindow(shell), &target, 1);
}

unsigned long Pdraw::allocColor(Pcolors* pc, unsigned char r, unsigned char g, unsigned char b)
{
    // With an allocator the colour is cached and, while recording, recorded. Without one it is
    // allocated directly and nothing here keeps track of it.
    if (pc)
        return pc->allocColor(r, g, b);
    XColor colour = {};
    // Widens 8 bits to X's 16: 255 becomes 65280.
    colour.red = r * 256;
    colour.green = g * 256;
    colour.blue = b * 256;
    colour.flags = DoRed | DoGreen | DoBlue;
    Colormap map = colormap ? colormap : DefaultColormap(pg->display, pg->screen);
    return XAllocColor(pg->display, map, &colour) ? colour.pixel : 0;
}

// Client pixel data is described to Xlib in place, most significant byte and bit first. A
// one-bit image is a bitmap drawn in the GC's foreground (1) and background (0), so that it
// shows on a drawable of any depth.
void Pdraw::copyImage(_Image*, unsigned char* data, int width, int height, int bitsPerPixel,
                      int srcX, int srcY, int dstX, int dstY, int w, int h)
{
    Drawable d = inqDrawable();
    Display* display = pg->display;
    int displayBits = pg->inqBitsPerPixel();
    if (!d || !data || (bitsPerPixel != 1 && bitsPerPixel != displayBits))
        return;
    // On a monochrome screen where black is not 1, the bits are flipped in the caller's own buffer
    // before drawing.
    if (pg->depth == 1 && BlackPixel(display, pg->screen) != 1) {
        long bytes = (long)((width + 7) / 8) * height;
        for (long i = 0; i < bytes; i++)
            data[i] = ~data[i];
    }
    // The image lives on the stack and borrows data, so XDestroyImage, which would free the
    // pixels, is not called on it.
    XImage image;
    memset(&image, 0, sizeof image);
    image.width = width;
    image.height = height;
    image.xoffset = 0;
    image.data = (char*)data;
    image.byte_order = MSBFirst;
    image.bitmap_bit_order = MSBFirst;
    image.bits_per_pixel = bitsPerPixel;
    if (bitsPerPixel == 1) {
        image.format = XYBitmap;
        image.depth = 1;
        image.bitmap_unit = 8;
        image.bitmap_pad = 8;
        image.bytes_per_line = (width + 7) / 8;
    } else {
        int pad = depth < 9 ? 8 : displayBits;
        image.format = ZPixmap;
        image.depth = pg->depth;
        image.bitmap_unit = depth < 9 ? 8 : BitmapUnit(display);
        image.bitmap_pad = pad;
        // Rows are rounded up to whole pad units: 5 pixels of 32 bits with pad 32 take 20 bytes, 5
        // pixels of 8 bits with pad 8 take 5. The caller's rows must be laid out the same way.
        image.bytes_per_line = ((width * bitsPerPixel + pad - 1) / pad) * (pad / 8);
        Visual* visual = DefaultVisual(display, pg->screen);
        if (visual->c_class == TrueColor) {
            image.red_mask = visual->red_mask;
            image.green_mask = visual->green_mask;
            image.blue_mask = visual->blue_mask;
        }
    }
    // Fills in the image's access functions and rejects inconsistent fields.
    if (!XInitImage(&image))
        return;
    XPutImage(display, d, gc, &image, srcX, srcY, dstX, dstY, w, h);
}

int Pdraw::copyBitmap(_PgPixmap* bm, int srcX, int srcY, int dstX, int dstY, int w, int h)
{
    Drawable d = inqDrawable();
    if (!d || !bm)
        return 0;
    // A zero width or height stands for the bitmap's own, each independently. Set bits take the
    // GC's foreground, clear bits its background.
    XCopyPlane(pg->display, bm->bitmap, d, gc, srcX, srcY, w ? w : bm->width, h ? h : bm->height,
               dstX, dstY, 1);
    return 1;
}

int Pdraw::getImage(unsigned char** data, int* depth_, int x, int y, int w, int h)
{
    *data = nullptr;
    Drawable d = inqDrawable();
    if (!d || w <= 0 || h <= 0)
        return 0;
    Display* display = pg->display;
    // Only the lowest plane is fetched, which tells black from white when their pixels differ in
    // that bit. X demands that the rectangle lie within the drawable.
    XImage* image = XGetImage(display, d, x, y, w, h, 1, XYPixmap);
    if (!image)
        return 0;
    int rowBytes = (w + 7) / 8;
    unsigned char* bits = (unsigned char*)OScalloc((size_t)rowBytes * h);
    if (!bits) {
        XDestroyImage(image);
        return 0;
    }
    // In the result a set bit means black, so where black is not 1 each bit is flipped.
    bool invert = BlackPixel(display, pg->screen) != 1;
    for (int row = 0; row < h; row++) {
        for (int col = 0; col < w; col++) {
            int bit = (int)(XGetPixel(image, col, row) & 1);
            if (invert)
                bit = !bit;
            // Leftmost pixel in the highest bit: column 10 goes to byte 1 with mask 0x20. Only set
            // bits are written, so the buffer has to start zeroed. On success it passes to the
            // caller.
            if (bit)
                bits[row * rowBytes + col / 8] |= 0x80 >> (col % 8);
        }
    }
    if (depth_)
        *depth_ = image->depth;
    XDestroyImage(image);
    *data = bits;
    return 1;
}

void Pdraw::copyTo(Pdraw* src, int srcX, int srcY, int dstX, int dstY, int w, int h)
{
    Drawable from = src ? src->inqDrawable() : 0, to = inqDrawable();
    if (!from || !to)
        return;
    // XCopyArea requires equal depths. Otherwise the source's lowest plane is drawn in this
    // context's foreground and background, which suits a one-bit source.
    if (src->depth == depth)
        XCopyArea(pg->display, from, to, gc, srcX, srcY, w, h, dstX, dstY);
    else
        XCopyPlane(pg->display, from, to, gc, srcX, srcY, w, h, dstX, dstY, 1);
}
