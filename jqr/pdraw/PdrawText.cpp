// Text, measuring, and clearing or refreshing a window.
#include "jqr/pdraw/Pdraw.h"

#include <string.h>

#include "engine/base/os.h"
#include "engine/base/str.h"
#include "jqr/pfonts/Pfont.h"
#include "jqr/pg/Pg.h"

namespace {

size_t charbufSize = 0;

} // namespace

// A copy of the text translated through the font's character map, in the shared buffer;
// the text itself when there is nothing to translate or no room.
const char* Pdraw::_translated(const char* map, const char* text, int len)
{
    if (!map || !text || len <= 0)
        return text;
    if (!charbuf || charbufSize < (size_t)len + 1) {
        char* grown = (char*)OSrealloc(charbuf, len + 1);
        if (!grown && charbuf)
            return text;
        if (!grown)
            grown = (char*)OSmalloc(len + 1);
        if (!grown)
            return text;
        charbuf = grown;
        charbufSize = len + 1;
    }
    memcpy(charbuf, text, len);
    charbuf[len] = 0;
    strxnlate(map, charbuf, len);
    return charbuf;
}

void Pdraw::drawText(char* text, int len, int x, int y, int lineSpacing)
{
    Drawable d = inqDrawable();
    if (!d || !text || len <= 0)
        return;
    const char* shown = _translated(charMap, text, len);
    XFontStruct* fs = font ? font->fontStruct : nullptr;
    if (fs)
        XSetFont(pg->display, gc, fs->fid);
    // A font taller than its lines would paint its background over the foot of the line
    // above (the base of an L, the bottom of a descender): the background is then the line's
    // own band.
    bool tall = fs && lineSpacing > 0 && fs->ascent + fs->descent > lineSpacing;
    if (imageText && tall)
        _fillTextBand(shown, len, x, y, lineSpacing);
    if (imageText && !tall)
        XDrawImageString(pg->display, d, gc, x, y, shown, len);
    else
        XDrawString(pg->display, d, gc, x, y, shown, len);
}

// The background of an image text, from the line's top to the font's descent.
void Pdraw::_fillTextBand(const char* text, int len, int x, int y, int lineSpacing)
{
    XFontStruct* fs = font->fontStruct;
    XGCValues saved = {};
    XGetGCValues(pg->display, gc, GCForeground | GCBackground | GCFillStyle | GCFunction, &saved);
    XGCValues fill = saved;
    fill.foreground = saved.background;
    fill.fill_style = FillSolid;
    fill.function = GXcopy;
    XChangeGC(pg->display, gc, GCForeground | GCFillStyle | GCFunction, &fill);
    XFillRectangle(pg->display, inqDrawable(), gc, x, y + fs->descent - lineSpacing,
                   (unsigned)XTextWidth(fs, text, len), (unsigned)lineSpacing);
    XChangeGC(pg->display, gc, GCForeground | GCFillStyle | GCFunction, &saved);
}

void Pdraw::extent(Pfont* f, char* text, int len, int* ascent, int* descent, int* width,
                   int* height)
{
    if (!f)
        return;
    f->extent(_translated(f->charMap, text, len), len, ascent, descent, width, height);
}

void Pdraw::clearArea(int x, int y, int w, int h)
{
    if (widget && XtWindow(widget))
        XClearArea(pg->display, XtWindow(widget), x, y, w, h, False);
}

void Pdraw::refreshArea(int x, int y, int w, int h, char clear)
{
    Window window = widget ? XtWindow(widget) : 0;
    if (!window)
        return;
    if (clear) {
        XClearArea(pg->display, window, x, y, w, h, True);
        return;
    }
    if (w == 0 || h == 0) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(pg->display, window, &attributes))
            return;
        if (w == 0)
            w = attributes.width - x;
        if (h == 0)
            h = attributes.height - y;
    }
    XEvent event = {};
    event.xexpose.type = Expose;
    event.xexpose.display = pg->display;
    event.xexpose.window = window;
    event.xexpose.x = x;
    event.xexpose.y = y;
    event.xexpose.width = w;
    event.xexpose.height = h;
    event.xexpose.count = 0;
    XSendEvent(pg->display, window, False, ExposureMask, &event);
}
