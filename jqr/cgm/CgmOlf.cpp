// Text in the engine's outline fonts: the string is measured in VDC, fitted into a restricted
// text box, aligned, and every character is drawn from its glyph's points, scaled, skewed by
// the character orientation and placed in the picture, so that it follows zoom and rotation.
//
// The engine's fonts are centre-line glyphs (strokes, not closed outlines): a glyph is drawn
// as its strokes, one pixel wide while it is small and with a pen that grows with the text
// height beyond, where an outline glyph would be filled.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cgmlib/general/cgm_angle.h"
#include "cgmlib/general/cgm_textbox.h"
#include "cgmlib/zv/zv_parse.h"
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/image/olf.h"
#include "jqr/cgm/CgmData.h"
#include "jqr/fontmap/FontMap.h"
#include "jqr/pdraw/Pdraw.h"

namespace {

enum { PATH_CGM_FONT_MAP = 97 };

// Glyphs up to this many pixels high are drawn with thin strokes only.
const double kThinGlyphs = 8;
// The pen of a larger glyph, as a share of its height (the stem of the engine's fonts).
const double kStemShare = 0.085;

// Paths up and down set the characters in a column.
bool column_path(int path)
{
    return path == 2 || path == 3;
}

_CgmTextStorage* piece_at(_CgmData* d, int n)
{
    return static_cast<_CgmTextStorage*>(ILISTinqDataN(d->textList, n));
}

// Opens the piece's font unless it is the one set last, and sets the piece's size.
int olf_get_font(_CgmData* d, const _CgmTextStorage* s)
{
    _CgmOlf* o = d->olf;
    if (s->attrs.fontIndex != o->currentFont) {
        char* name = _CGMgetFontName(d->file, s->attrs.fontIndex);
        char weight = 'm', slant = 'r';
        int failed = 1;
        if (name && o->fontMap->mapFont(&name, &weight, &slant)) {
            char bold = weight == 'b' || weight == 'd' ? 'b' : 0;
            char italic = slant == 'i' || slant == 'o' ? 'i' : 0;
            failed = OLFopenFont(o->handle, name, bold, italic) || !o->handle->font;
        } else if (name) {
            failed = OLFsetFont(o->handle, name) || !o->handle->font;
        }
        if (failed) {
            o->currentFont = -1;
            return 1;
        }
    }
    OLFsetFontSize(o->handle, s->attrs.heightVdc);
    o->currentFont = s->attrs.fontIndex;
    return 0;
}

// A piece's width and height in VDC, with its extra spacing stored in it.
int olf_text_store_extents(_CgmData* d, _CgmTextStorage* s, double* width, double* height)
{
    *width = *height = 0;
    size_t n = s->chars ? std::strlen(s->chars) : 0;
    if (n == 0)
        return 0;
    if (olf_get_font(d, s))
        return 1;
    _CgmOlf* o = d->olf;
    const _CgmTextAttrs& a = s->attrs;
    for (size_t i = 0; i < n; i++) {
        double w = 0, h = 0;
        OLFgetAttributes(o->handle, s->chars[i], &w, &h);
        if (column_path(a.path)) {
            *height += h;
            *width = std::max(0.0, w);
        } else {
            *width += w;
            *height = std::max(0.0, h);
        }
        if (o->firstHeight == 0 && h != 0)
            o->firstHeight = h;
    }
    *width *= a.expansion;
    s->extraSpacing = 0;
    if (a.path == 0 || a.path == 1) {
        s->extraSpacing = a.spacing * *width / double(n);
        *width += double(n) * s->extraSpacing;
    } else if (column_path(a.path)) {
        s->extraSpacing = a.spacing * *height / double(n);
        *height += double(n) * s->extraSpacing;
    }
    return 0;
}

// The whole string's extent, scaled down to fit a restricted text box.
int olf_text_extents(_CgmData* d)
{
    _CgmOlf* o = d->olf;
    double width = 0, height = 0;
    int result = 0;
    for (int n = 1; _CgmTextStorage* s = piece_at(d, n); n++) {
        double w, h;
        result = olf_text_store_extents(d, s, &w, &h);
        if (column_path(s->attrs.path)) {
            height += h;
            width = w;
        } else {
            width += w;
            height = std::max(0.0, h);
        }
    }
    double fx = o->boxWidth != 0 && width != 0 ? o->boxWidth / width : 1;
    double fy = o->boxHeight != 0 && height != 0 ? o->boxHeight / height : 1;
    o->scale = std::min(1.0, std::min(fx, fy));
    o->textHeight = o->scale * height;
    o->textWidth = o->scale * width;
    return result;
}

// The alignment point from the string's text box as the model bounds it, so that the ink
// lies in that box: a row is placed by its measured width, a column is centred on the box's
// column and its last character stands on the box's bottom.
void olf_align_point(_CgmData* d)
{
    _CgmOlf* o = d->olf;
    const _CgmTextAttrs& a = d->textAttrs;
    cgm::cl_rect box = {0, 0, 0, 0};
    cgm::get_text_rect(&box, d->textLength, a.path, a.heightVdc, a.expansion, a.spacing);
    cgm::cl_point at = {0, 0};
    cgm::get_align_point(&box, &at, a.alignH, a.alignV, a.path);
    if (column_path(a.path)) {
        o->alignX = o->textWidth / 2 - (box.x2 / 2 - at.x);
        o->alignY = at.y + o->firstHeight;
    } else {
        o->alignX = box.x2 > 0 ? o->textWidth * at.x / box.x2 : 0;
        o->alignY = at.y;
    }
}

// Along the base and up vectors: the character orientation rotates and skews the glyph.
void olf_skew_point(const _CgmOlf* o, double x, double y, double* sx, double* sy)
{
    *sx = x * o->cosBase + y * o->cosUp;
    *sy = x * o->sinBase + y * o->sinUp;
}

struct Pen {
    double x = 0, y = 0;
};

void draw_strokes(_CgmData* d, const std::vector<std::vector<XPoint>>& strokes, double pixels)
{
    int width = pixels > kThinGlyphs ? std::max(1, int(std::lround(pixels * kStemShare))) : 1;
    d->pdraw->setLineWidth(width);
    for (const std::vector<XPoint>& stroke : strokes) {
        if (stroke.size() > 1)
            d->pdraw->drawPolyline(const_cast<XPoint*>(stroke.data()), int(stroke.size()));
        else if (stroke.size() == 1)
            d->pdraw->drawLine(stroke[0].x, stroke[0].y, stroke[0].x, stroke[0].y);
    }
    d->pdraw->setLineWidth(1);
}

// One character at the pen; 1 when the handle has no glyphs to give.
int olf_char(_CgmData* d, const _CgmTextStorage* s, char c, Pen* pen)
{
    _CgmOlf* o = d->olf;
    const _CgmTextAttrs& a = s->attrs;
    double w = 0, h = 0;
    int count = 0;
    OlfPoint* points = OLFgetStrokes(o->handle, c, &w, &h, &count);
    if (!points)
        return 1;
    std::vector<std::vector<XPoint>> strokes(1);
    for (int i = 0; i < count; i++) {
        if (points[i].x == OLF_SEPARATOR) {
            if (!strokes.back().empty())
                strokes.emplace_back();
            continue;
        }
        double x = points[i].x * o->scale, y = -points[i].y * o->scale;
        if (column_path(a.path))
            x += (o->textWidth / a.expansion - w) / 2;
        x = pen->x + x * a.expansion - o->alignX;
        y = y - o->alignY - pen->y;
        if (column_path(a.path))
            y += o->textHeight;
        double sx, sy;
        olf_skew_point(o, x, y, &sx, &sy);
        sx += o->startX;
        sy += o->startY;
        strokes.back().push_back(
            {_CGMpixel(cgm::zv_scale(d->zv, sx, 0)), _CGMpixel(cgm::zv_scale(d->zv, sy, 1))});
    }
    OSfree(points);
    draw_strokes(d, strokes, a.height);
    if (column_path(a.path))
        pen->y += h + s->extraSpacing * o->scale;
    else
        pen->x += w * a.expansion * o->scale + s->extraSpacing * o->scale;
    return 0;
}

// Where the pen stands, in pixels: the place a method that takes over goes on from.
XPoint pen_pixel(_CgmData* d, const Pen& pen)
{
    _CgmOlf* o = d->olf;
    double sx, sy;
    olf_skew_point(o, pen.x - o->alignX, -o->alignY - pen.y, &sx, &sy);
    cgm::cl_point p = {sx + o->startX, sy + o->startY};
    return _CGMpdrawPt(d, &p);
}

int olf_text(_CgmData* d, _CgmTextStorage* s, Pen* pen)
{
    size_t n = s->chars ? std::strlen(s->chars) : 0;
    if (n == 0)
        return 0;
    if (olf_get_font(d, s))
        return 1;
    _CGMpdrawTextBundle(d, s);
    bool backwards = s->attrs.path == 1 || s->attrs.path == 2;
    for (size_t i = 0; i < n; i++)
        if (olf_char(d, s, s->chars[backwards ? n - 1 - i : i], pen))
            break;
    return 0;
}

} // namespace

int _CGMolfInit(_CgmData* d)
{
    if (!d->olf) {
        auto* o = static_cast<_CgmOlf*>(std::calloc(1, sizeof(_CgmOlf)));
        if (!o)
            return 1;
        o->handle = OLFnew();
        o->fontMap = new FontMap;
        o->currentFont = -1;
        char path[PATH_BUFSIZE];
        const char* data = OSgetDataDir();
        if (data && *data && PATHsprintf(path, PATH_CGM_FONT_MAP, data))
            o->fontMap->loadMapFile(path);
        d->olf = o;
        if (!o->handle) {
            _CGMolfDestroy(d);
            return 1;
        }
    }
    _CgmOlf* o = d->olf;
    const _CgmTextAttrs& a = d->textAttrs;
    double base = cgm::get_angle(0, 0, a.base.x, a.base.y);
    double up = cgm::get_angle(0, 0, a.up.x, a.up.y);
    o->cosBase = std::cos(base);
    o->sinBase = std::sin(base);
    o->cosUp = std::cos(up);
    o->sinUp = std::sin(up);
    o->startX = o->startY = 0;
    if (_CgmTextStorage* first = piece_at(d, 1)) {
        o->startX = cgm::zv_scale2cgm(d->zv, first->pos.x, 0);
        o->startY = cgm::zv_scale2cgm(d->zv, first->pos.y, 1);
    }
    o->firstHeight = o->textHeight = o->textWidth = 0;
    o->scale = 1.0;
    return 0;
}

void _CGMolfDestroy(_CgmData* d)
{
    if (!d->olf)
        return;
    OLFdestroy(d->olf->handle);
    delete d->olf->fontMap;
    std::free(d->olf);
    d->olf = nullptr;
}

int _CGMolfDrawText(_CgmData* d)
{
    if (!piece_at(d, 1))
        return 0;
    if (_CGMolfInit(d))
        return 1;
    int result = olf_text_extents(d);
    olf_align_point(d);
    if (result)
        return result;
    std::vector<_CgmTextStorage*> order;
    for (int n = 1; _CgmTextStorage* s = piece_at(d, n); n++)
        order.push_back(s);
    if (d->textAttrs.path == 1 || d->textAttrs.path == 2)
        order.assign(order.rbegin(), order.rend());
    Pen pen;
    bool drawn = false;
    for (_CgmTextStorage* s : order) {
        result = olf_text(d, s, &pen);
        if (result) {
            // What is left goes on where this method stopped.
            if (drawn)
                s->pos = pen_pixel(d, pen);
            break;
        }
        _CGMfreeTextPiece(d, s);
        drawn = true;
    }
    return result;
}
