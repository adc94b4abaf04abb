// Construction of a drawing context and its state: colours, modes, styles, clip and font.
#include "jqr/pdraw/Pdraw.h"

#include <algorithm>

#include <X11/StringDefs.h>

#include <string.h>

#include "engine/base/os.h"
#include "jqr/pcolors/Pcolors.h"
#include "jqr/pfonts/Pfont.h"
#include "jqr/pg/Pg.h"

char* Pdraw::charbuf = nullptr;
char* Pdraw::mbbuf = nullptr;

namespace {

// 4x4 stipples of fill styles 0-6: one byte a row, least significant bit leftmost.
const unsigned char STIPPLE_ROWS[7][4] = {
    {0x05, 0x0a, 0x05, 0x0a}, // checkerboard
    {0xff, 0xff, 0x00, 0x00}, // horizontal bands
    {0xcc, 0xcc, 0xcc, 0xcc}, // vertical bands
    {0x88, 0x44, 0x22, 0x11}, // diagonal rising to the right
    {0x11, 0x22, 0x44, 0x88}, // diagonal falling to the right
    {0xff, 0x99, 0x99, 0xff}, // square grid
    {0x99, 0x66, 0x66, 0x99}, // diamond lattice
};
const int STIPPLE_SIZE = 4;

// Dash lists of line styles 1-4 are runs of one sequence: where each starts and how long.
const char DASHES[] = {5, 2, 1, 2, 1, 2};
// Indexed by line style; entry 0 only fills the place of the solid style. Style 2 starts at 2 and
// takes two numbers, one pixel on and two off; style 3 takes 5, 2, 1, 2 from the start.
const int DASH_START[] = {0, 0, 2, 0, 0};
const int DASH_LENGTH[] = {0, 2, 2, 4, 6};

// All bits set marks a highlight colour not looked up yet.
const unsigned long SELECT_NOT_COMPUTED = (unsigned long)-1;
const int SELECT_COLOR_MAX = 64;

} // namespace

// Gives each constructor the same empty start. The null gc, stipples and pixmap matter most: the
// setters and the destructor test them, and a context whose loader fails keeps them so.
void Pdraw::_init(Pg* pg_)
{
    pg = pg_;
    gc = nullptr;
    widget = nullptr;
    pixmap = 0;
    font = nullptr;
    fillShape = 0;
    colormap = 0;
    stipples = nullptr;
    flags = 0;
    depth = pg_->depth;
    imageText = 0;
    charMap = nullptr;
    selection[PDRAW_PRIMARY] = selection[PDRAW_CLIPBOARD] = nullptr;
    selectPixel = SELECT_NOT_COMPUTED;
    clip = XRectangle {0, 0, 0, 0};
}

void Pdraw::_newStipples()
{
    // The parentheses zero the array; a zero entry means that setFillStyle has yet to create that
    // pattern.
    stipples = new Pixmap[PDRAW_STIPPLES]();
}

// A GC of the context's own for drawing on its pixmap, black on white, with stipples of its own.
void Pdraw::_ownPixmapGC()
{
    XGCValues values;
    values.foreground = BlackPixel(pg->display, pg->screen);
    // Without this, copies made with the GC would send the client GraphicsExpose or NoExpose
    // events.
    values.graphics_exposures = False;
    gc = XCreateGC(pg->display, pixmap, GCForeground | GCGraphicsExposures, &values);
    _newStipples();
}

void Pdraw::_borrow(Pdraw* share)
{
    // Both contexts now change one and the same GC, so a colour, mode or clip set through either
    // shows in both. The flag keeps the destructor from freeing what the lender owns.
    gc = share->gc;
    stipples = share->stipples;
    flags |= PDRAW_BORROWED;
}

Pdraw::Pdraw(Pg* pg_, Widget widget_, Pdraw* share)
{
    _init(pg_);
    widget = widget_;
    if (share) {
        _borrow(share);
        colormap = share->colormap;
    } else {
        XGCValues values;
        values.graphics_exposures = False;
        // The GC is made on the root window because the widget may have no window yet. It fits
        // drawables of the root window's depth.
        gc = XCreateGC(pg->display, pg->rootWindow, GCGraphicsExposures, &values);
        _newStipples();
    }
    setForeground(nullptr);
    setBackground(nullptr);
}

Pdraw::Pdraw(Pg* pg_, int width, int height, int depth_, Pdraw* share)
{
    _init(pg_);
    depth = depth_;
    pixmap = XCreatePixmap(pg->display, pg->rootWindow, width, height, depth_);
    // X accepts a GC only on drawables of the depth it was made for, so a lender must match in
    // depth and be off-screen itself; otherwise this context gets its own GC.
    if (share && share->depth == depth_ && !share->widget && share->gc) {
        _borrow(share);
    } else {
        _ownPixmapGC();
    }
    // A new pixmap has undefined contents, so it is painted white first; only then does the
    // foreground go to black for drawing.
    XSetForeground(pg->display, gc, WhitePixel(pg->display, pg->screen));
    XFillRectangle(pg->display, pixmap, gc, 0, 0, width, height);
    setForeground(nullptr);
    setBackground(nullptr);
}

Pdraw::Pdraw(Pg* pg_, char* name, PdrawLoader loader, void* data, int* width, int* height,
             int* depth_, char* loaded)
{
    _init(pg_);
    int w = 0, h = 0, d = 0;
    // The loader fills in pixmap and colormap directly. Only a return of exactly 1 is reported as
    // loaded, but the depth and sizes it left are taken over in either case, and a pixmap it made
    // gets a GC even then.
    int ok = loader ? loader(data, name, &pixmap, &colormap, &w, &h, &d) : 0;
    if (loader)
        depth = d;
    _gcForLoadedPixmap();
    if (loaded)
        *loaded = ok == 1;
    if (width)
        *width = w;
    if (height)
        *height = h;
    if (depth_)
        *depth_ = d;
}

char Pdraw::loadProc(char* name, PdrawLoader loader, void* data)
{
    if (!loader)
        return 0;
    int w = 0, h = 0, d = 0;
    // The loader is handed the current pixmap with its real size and depth, so it can tell what it
    // would reuse or replace. Without a pixmap, or when the geometry cannot be read, it sees
    // zeros.
    if (pixmap) {
        Window root;
        int x, y;
        unsigned uw, uh, border, ud;
        if (XGetGeometry(pg->display, pixmap, &root, &x, &y, &uw, &uh, &border, &ud)) {
            w = (int)uw;
            h = (int)uh;
            d = (int)ud;
        }
    }
    int ok = loader(data, name, &pixmap, &colormap, &w, &h, &d);
    depth = d;
    _gcForLoadedPixmap();
    return ok == 1;
}

// A context whose loader made no pixmap has no GC (its state calls do nothing); the first
// pixmap a loader makes gets one.
void Pdraw::_gcForLoadedPixmap()
{
    if (!pixmap || gc)
        return;
    _ownPixmapGC();
    setForeground(nullptr);
    setBackground(nullptr);
}

Pdraw::~Pdraw()
{
    Display* display = pg->display;
    disownSelection(PDRAW_PRIMARY);
    disownSelection(PDRAW_CLIPBOARD);
    // The pixmap belongs to this context even when its GC is borrowed, so it is freed outside the
    // test of the flag.
    if (pixmap)
        XFreePixmap(display, pixmap);
    if (!(flags & PDRAW_BORROWED)) {
        if (gc)
            XFreeGC(display, gc);
        for (int i = 0; stipples && i < PDRAW_STIPPLES; i++)
            if (stipples[i])
                XFreePixmap(display, stipples[i]);
        delete[] stipples;
    }
    OSfree(charbuf);
    OSfree(mbbuf);
    // The buffers are static and shared, so they are nulled to keep the contexts that remain from
    // using freed memory.
    charbuf = mbbuf = nullptr;
}

Drawable Pdraw::inqDrawable() const
{
    // The widget wins over a pixmap. XtWindow gives 0 until the widget is realized, which the
    // drawing calls take as nothing to draw on.
    if (widget)
        return XtWindow(widget);
    return pixmap;
}

// Reads back one GC component; mask must be a single one of the four handled bits. Any other mask,
// or a missing GC, gives 0, which can also be a genuine value.
unsigned long Pdraw::_gcValue(unsigned long mask)
{
    XGCValues values = {};
    if (!gc)
        return 0;
    XGetGCValues(pg->display, gc, mask, &values);
    switch (mask) {
    case GCForeground:
        return values.foreground;
    case GCBackground:
        return values.background;
    case GCFunction:
        return values.function;
    case GCFillStyle:
        return values.fill_style;
    default:
        return 0;
    }
}

void Pdraw::setForeground(Pcolor* c)
{
    if (!gc)
        return;
    XSetForeground(pg->display, gc, c ? c->pixel : BlackPixel(pg->display, pg->screen));
}

void Pdraw::setBackground(Pcolor* c)
{
    if (!gc)
        return;
    unsigned long pixel = WhitePixel(pg->display, pg->screen);
    if (c) {
        pixel = c->pixel;
    } else if (widget) {
        // Xt writes the resource through this address, so the variable must have the resource's
        // own type, Pixel. White stays if the widget has no such resource.
        Pixel background = pixel;
        XtVaGetValues(widget, XtNbackground, &background, nullptr);
        pixel = background;
    }
    XSetBackground(pg->display, gc, pixel);
}

void Pdraw::setForegroundHighlight(Pcolor* c)
{
    // A colour equal to the highlight would vanish on it, so the GC's background colour is used
    // instead.
    if (gc && c && c->pixel == _getSelectColor())
        XSetForeground(pg->display, gc, _gcValue(GCBackground));
    else
        setForeground(c);
}

int Pdraw::setWindowBackground(Pcolor* c)
{
    if (!widget || !c)
        return 0;
    Window window = XtWindow(widget);
    XWindowAttributes attributes;
    bool quiet = window && XGetWindowAttributes(pg->display, window, &attributes);
    // Changing the background resource makes Xt clear the window and ask for exposure events. The
    // server handles requests in order, so with exposures deselected before and selected again
    // after, the change triggers no redraw. An unrealized widget just gets the resource.
    if (quiet)
        XSelectInput(pg->display, window, attributes.your_event_mask & ~ExposureMask);
    XtVaSetValues(widget, XtNbackground, (Pixel)c->pixel, nullptr);
    XFlush(pg->display);
    if (quiet)
        XSelectInput(pg->display, window, attributes.your_event_mask);
    return 1;
}

void Pdraw::swapColors()
{
    if (!gc)
        return;
    // Both values are read before either is written; otherwise the second would read the first
    // one's result.
    unsigned long foreground = _gcValue(GCForeground), background = _gcValue(GCBackground);
    XSetForeground(pg->display, gc, background);
    XSetBackground(pg->display, gc, foreground);
}

void Pdraw::setDrawMode(PdrawDrawMode mode)
{
    if (!gc)
        return;
    switch (mode) {
    case PDRAW_XOR:
        // With all bits set, XOR flips every plane, so drawing the same shape twice restores what
        // was there. Leaving this mode does not bring the old foreground back; it has to be set
        // again.
        XSetForeground(pg->display, gc, ~0UL);
        XSetFunction(pg->display, gc, GXxor);
        break;
    case PDRAW_INVERT:
        XSetFunction(pg->display, gc, GXinvert);
        break;
    case PDRAW_CLEAR:
        XSetFunction(pg->display, gc, GXclear);
        break;
    default:
        XSetFunction(pg->display, gc, GXcopy);
        break;
    }
}

void Pdraw::setLineStyle(PdrawLineStyle style)
{
    if (!gc)
        return;
    XGCValues values;
    // Styles index the dash tables, so numbers outside 1 to 4 must stop here; they draw solid.
    if (style < PDRAW_DASHED || style > PDRAW_DASH_DOT_DOT) {
        values.line_style = LineSolid;
        XChangeGC(pg->display, gc, GCLineStyle, &values);
        return;
    }
    values.line_style = LineOnOffDash;
    XChangeGC(pg->display, gc, GCLineStyle, &values);
    XSetDashes(pg->display, gc, 0, DASHES + DASH_START[style], DASH_LENGTH[style]);
}

void Pdraw::setLineWidth(int width)
{
    if (!gc)
        return;
    XGCValues values;
    values.line_width = width;
    XChangeGC(pg->display, gc, GCLineWidth, &values);
}

void Pdraw::setFillStyle(int style)
{
    if (!gc)
        return;
    if (style < 0 || style >= PDRAW_FILL_SOLID) {
        XSetFillStyle(pg->display, gc, FillSolid);
        return;
    }
    // Patterns are created on first use. A borrower never creates one, as the array is the
    // lender's; if the lender has not made the pattern yet, the GC keeps its fill style.
    if (!stipples[style] && !(flags & PDRAW_BORROWED))
        stipples[style] =
            XCreateBitmapFromData(pg->display, pg->rootWindow, (const char*)STIPPLE_ROWS[style],
                                  STIPPLE_SIZE, STIPPLE_SIZE);
    if (!stipples[style])
        return;
    XSetStipple(pg->display, gc, stipples[style]);
    XSetFillStyle(pg->display, gc, FillStippled);
}

void Pdraw::setClipRect(int x, int y, int w, int h)
{
    if (!gc)
        return;
    if (w <= 0 || h <= 0) {
        clip = XRectangle {0, 0, 0, 0};
        XSetClipMask(pg->display, gc, None);
        return;
    }
    clip = XRectangle {(short)x, (short)y, (unsigned short)w, (unsigned short)h};
    XSetClipRectangles(pg->display, gc, 0, 0, &clip, 1, Unsorted);
}

void Pdraw::clipWithin(int x, int y, int w, int h)
{
    if (!gc)
        return;
    // The sums are taken in long, and a negative size counts as empty. With a clip of 10,10 sized
    // 100x50, a request of 50,0 sized 100x30 gives left 50, top 10, right 110, bottom 30, hence
    // 60x20.
    long left = x, top = y, right = (long)x + std::max(w, 0), bottom = (long)y + std::max(h, 0);
    if (clip.width > 0) {
        left = std::max(left, (long)clip.x);
        top = std::max(top, (long)clip.y);
        right = std::min(right, (long)clip.x + clip.width);
        bottom = std::min(bottom, (long)clip.y + clip.height);
    }
    // Within the sixteen bits X gives a rectangle; an empty one clips everything away.
    left = std::clamp(left, -32768L, 32767L);
    top = std::clamp(top, -32768L, 32767L);
    // The lower bound turns rectangles that do not meet, where right falls below left, into width
    // 0 rather than a negative number.
    right = std::clamp(right, left, left + 65535L);
    bottom = std::clamp(bottom, top, top + 65535L);
    XRectangle rect = {(short)left, (short)top, (unsigned short)(right - left),
                       (unsigned short)(bottom - top)};
    XSetClipRectangles(pg->display, gc, 0, 0, &rect, 1, Unsorted);
    // An empty result goes to the GC but not into clip, where width 0 would mean no clipping.
    // Until the clip is set again, clip still holds the previous rectangle.
    if (rect.width > 0 && rect.height > 0)
        clip = rect;
}

void Pdraw::setFont(Pfont* f)
{
    // Only the pointers are kept and the GC is not touched, so the font must outlive its use here.
    font = f;
    charMap = f ? f->charMap : nullptr;
}

Pcolor* Pdraw::verifyColor(Pcolors* pc, Pcolor* c)
{
    // Only monochrome contexts are corrected: there a colour equal to the background would be
    // invisible, so black is exchanged for white and white for black.
    if (!pc || !c || depth > 1 || c->pixel != _gcValue(GCBackground))
        return c;
    if (c->pixel == pc->blackPixel)
        return pc->inqWhite();
    if (c->pixel == pc->whitePixel)
        return pc->inqBlack();
    return c;
}

unsigned long Pdraw::_getSelectColor()
{
    // The colour is looked up once and then kept, the black fallback included, so a colormap set
    // later does not change it.
    if (selectPixel != SELECT_NOT_COMPUTED)
        return selectPixel;
    char name[SELECT_COLOR_MAX];
    if (!pg->getResource("selectColor", name, sizeof name))
        strcpy(name, "black");
    Colormap map = colormap ? colormap : DefaultColormap(pg->display, pg->screen);
    XColor exact, screen;
    // The first result holds the colour as allocated, with its pixel; the second is only the exact
    // database value.
    if (XAllocNamedColor(pg->display, map, name, &screen, &exact))
        selectPixel = screen.pixel;
    else
        selectPixel = BlackPixel(pg->display, pg->screen);
    return selectPixel;
}

void Pdraw::flush()
{
    pg->flush();
}
