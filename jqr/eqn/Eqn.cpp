// Equations drawn from their DVI commands with the toolkit's fonts and drawing context.
#include "jqr/eqn/Eqn.h"

#include <math.h>
#include <stdlib.h>
#include <algorithm>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/print/prt.h"
#include "engine/dvi/dvi.h"
#include "jqr/eqn/EqnFonts.h"
#include "jqr/pdraw/Pdraw.h"
#include "jqr/pfonts/Pfont.h"
#include "jqr/pfonts/Pfonts.h"
#include "jqr/pg/Pg.h"

namespace {

// The bitmap a printed equation is drawn into is made on the X server and read back: no side
// longer than this many pixels.
const int maxBitmapSide = 8192;

// Nearest integer, halves away from zero, held within an int.
int nearest(double value)
{
    if (!(value > -2e9 && value < 2e9))
        return value > 0 ? 2000000000 : -2000000000;
    return (int)lround(value);
}

// The pixels around an equation's box that its drawing may still reach, on the screen and in
// the print bitmap alike: glyphs overhang the box TeX gives them (an arrow's barbs, the
// infinity sign's loops, a negation's slash), and a line's snap onto the baseline moves them.
int inkMargin(int size, double res)
{
    return std::max(2, nearest(size * res / 4));
}

} // namespace

Eqn::Eqn(Pg* pg_, Pfonts* fonts_, Pcolors*)
    : pg(pg_), fonts(fonts_), texFonts(new EqnFonts(fonts_ ? fonts_->fontMap : nullptr)),
      dvi(nullptr), penX(0), penY(0), flags(0)
{
}

Eqn::~Eqn()
{
    unloadFile();
    delete texFonts;
}

void Eqn::_pushCallback(_Dvi*, void* client, double* h, double* v)
{
    Eqn* eqn = static_cast<Eqn*>(client);
    *h = eqn->penX;
    *v = eqn->penY;
}

int Eqn::_load(_Dvi* reader, int result)
{
    if (result != 0) {
        DVIdestroy(reader);
        return -2;
    }
    unloadFile();
    dvi = reader;
    return 0;
}

int Eqn::loadRegion(_Bio* data, long offset, long length)
{
    _Dvi* reader = DVInew(this, _pushCallback);
    if (!reader)
        return -1;
    return _load(reader, DVIload(reader, data, offset, length));
}

int Eqn::loadFile(const char* path)
{
    _Dvi* reader = DVInew(this, _pushCallback);
    if (!reader)
        return -1;
    return _load(reader, DVIloadFile(reader, path));
}

int Eqn::unloadFile()
{
    DVIdestroy(dvi);
    dvi = nullptr;
    return 0;
}

// Walks the document's commands with the pen; y is where the equation's top lies and
// lineHeight the text line's height in line mode.
void Eqn::_draw(Pdraw* pdraw, int size, int x, int y, int lineHeight)
{
    double res = pg->realResolution;
    int lineBaseline = y + lineHeight;
    bool adjusting = (flags & EQN_LINE_MODE) != 0;
    Pfont* font = nullptr;
    bool type1 = false;
    DviCommand* c;
    DVIstartSeq(dvi);
    while (DVInextSeq(dvi, &c)) {
        switch (c->kind) {
        case DVI_FONT:
            type1 = texFonts->select(c->name, c->size * res);
            if (!type1) {
                font =
                    fonts->queryWithComponents(const_cast<char*>(c->name), nullptr, 0, 0, c->size);
                pdraw->setFont(font);
            }
            break;
        case DVI_SET_CHAR:
        case DVI_PUT_CHAR: {
            int baseline = nearest(y + penY);
            int off = lineBaseline - baseline;
            if (adjusting && abs(off) >= 1 && abs(off) <= size / 10) {
                y += off;
                adjusting = false;
            }
            if (type1) {
                double advance =
                    texFonts->draw(pdraw, c->code, nearest(x + penX), nearest(y + penY));
                if (c->kind == DVI_SET_CHAR)
                    penX += advance;
                break;
            }
            char ch = (char)c->code;
            pdraw->drawText(&ch, 1, nearest(x + penX), nearest(y + penY));
            if (c->kind == DVI_SET_CHAR && font) {
                int w = 0;
                font->extent(&ch, 1, nullptr, nullptr, &w, nullptr);
                penX += w;
            }
            break;
        }
        case DVI_SET_RULE:
        case DVI_PUT_RULE: {
            double w = c->width * res, h = c->height * res;
            if (nearest(h - 1) > 0)
                pdraw->fillRect(nearest(x + penX), (int)floor(y + penY - h), nearest(x + penX + w),
                                nearest(y + penY - 1));
            else
                pdraw->drawLine(nearest(x + penX), nearest(y + penY - 1), nearest(x + penX + w),
                                nearest(y + penY - 1));
            // The pen moves by the rule's width in pixels, on the screen and in the
            // print bitmap alike.
            if (c->kind == DVI_SET_RULE)
                penX += w;
            break;
        }
        case DVI_MOVE:
            penX += c->dx * res;
            penY += trunc(c->dy * res);
            break;
        case DVI_POP:
            penX = c->h;
            penY = c->v;
            break;
        }
    }
}

int Eqn::_render(Pdraw* pdraw, int size, int x, int y, int maxWidth, int* width, int* height,
                 int* offset)
{
    penX = penY = 0;
    if (!dvi)
        return -1;
    int largest = DVIgetFontSize(dvi);
    if (largest == 0) {
        ERRraise(nullptr, EQN_ERR_NO_FONTS);
        largest = 10;
    }
    DVIsetMag(dvi, (double)size / largest);
    double w, h, d;
    DVIgetGeometry(dvi, &w, &h, &d);
    double res = pg->realResolution;
    w *= res;
    h *= res;
    d *= res;
    int lineHeight = (flags & EQN_LINE_MODE) ? *height : 0;
    int o = 0;
    if (flags & EQN_LINE_MODE) {
        o = lineHeight + nearest(d) - nearest(h);
        y += o;
        if (offset)
            *offset = o;
    }
    if (pdraw) {
        if (!(flags & EQN_PRINT_MODE) && maxWidth < w)
            pdraw->drawRect(x - 2, y - 2, nearest(x + w), nearest(y + h + 1));
        pdraw->setLineWidth(0);
        pdraw->imageText = 0;
        // What the document draws stays in its box, whatever its commands say; the margin
        // holds the overhang of glyphs and a line's snap onto the baseline.
        XRectangle kept = pdraw->clip;
        int margin = inkMargin(size, res);
        pdraw->clipWithin(x - margin, y - margin, nearest(w) + 2 * margin, nearest(h) + 2 * margin);
        _draw(pdraw, size, x, y, lineHeight - o);
        pdraw->setClipRect(kept.x, kept.y, kept.width, kept.height);
        if (!(flags & EQN_PRINT_MODE))
            pdraw->imageText = 1;
    }
    *width = nearest(w);
    *height = nearest(h) + o;
    return 0;
}

int Eqn::render(Pdraw* pdraw, int size, int x, int y, int maxWidth, int* width, int* height)
{
    if (*height)
        flags |= EQN_LINE_MODE;
    int limit = *width;
    int result = _render(pdraw, size, x, y, maxWidth, width, height, nullptr);
    if (result == 0 && limit && limit < *width)
        *width = limit;
    return result;
}

// The size a printed equation is drawn at into its bitmap: as fine as the printer's raster
// (the page takes the drawing at size points as the screen would show it at size), or less
// when the bitmap, measured w x h pixels at size, would pass its side bound.
int Eqn::_bitmapSize(int size, int w, int h)
{
    double fine = size * (double)PRINT_RASTER_DPI / 72;
    double side = std::max(w, h) + 2.0 * inkMargin(size, pg->realResolution);
    double fitting = (maxBitmapSide - 8) * (double)size / side;
    return std::max(1, (int)std::min(fine, fitting));
}

// Draws the equation into a bitmap at the size above, with the same margin round its box as
// the screen lets it reach, and puts the bitmap on the page so that its box fills
// usedW x (usedH less the line's offset) points with the box's bottom edge at bottom.
void Eqn::_printBitmap(_Print* job, int size, int x, int bottom, int usedW, int usedH,
                       int available, int given)
{
    int bitmapSize = _bitmapSize(size, usedW, usedH);
    // The available width and the line's height, at the bitmap's size.
    const int width1 = available * bitmapSize / size, line1 = given * bitmapSize / size;
    int w1 = width1, h1 = line1, o = 0;
    _render(nullptr, bitmapSize, 0, 0, width1, &w1, &h1, &o);
    int boxH = h1 - o, margin = inkMargin(bitmapSize, pg->realResolution);
    int bitmapW = w1 + 2 * margin, bitmapH = boxH + 2 * margin;
    if (w1 <= 0 || boxH <= 0 || bitmapW > maxBitmapSide || bitmapH > maxBitmapSide)
        return;
    Pdraw bitmap(pg, bitmapW, bitmapH, 1, nullptr);
    // In a line the box is drawn o below the line's top.
    int lw = width1, lh = line1;
    _render(&bitmap, bitmapSize, margin, margin - o, width1, &lw, &lh, nullptr);
    unsigned char* bits = nullptr;
    int depth = 0;
    if (bitmap.getImage(&bits, &depth, 0, 0, bitmapW, bitmapH)) {
        int boxHeight = usedH - size * o / bitmapSize;
        int pageMargin = nearest((double)margin * size / bitmapSize);
        PRINTwriteBits(job, x - pageMargin, bottom + pageMargin, bitmapW, bitmapH,
                       usedW + 2 * pageMargin, boxHeight + 2 * pageMargin, bits);
    }
    OSfree(bits);
}

int Eqn::print(_Print* job, int size, int x, int y, int* width, int* height)
{
    flags |= EQN_PRINT_MODE;
    if (!job && *height)
        flags |= EQN_LINE_MODE;
    if (!pg)
        return -1;
    if (size <= 0)
        return -1;
    int available = *width, given = *height;
    int w = available, h = given;
    if (_render(nullptr, size, x, y, available, &w, &h, nullptr) != 0)
        return -1;
    int usedW = available && available < w ? available : w;
    int usedH = given && given < h && !(job && (flags & EQN_LINE_MODE)) ? given : h;
    if (job)
        _printBitmap(job, size, x, y + usedH, usedW, usedH, available, given);
    *width = usedW;
    *height = usedH;
    return 0;
}
