// Text of the CGM view: the pieces of a string (TEXT or RESTRICTED TEXT, then APPEND TEXT)
// are collected and drawn whole at the final piece: with the engine's outline fonts unless the
// view prefers others (CgmOlf.cpp), else, or for what they could not draw, with X fonts for
// upright text when the view has a font manager and the metafile names fonts, else with the
// library's stroke font.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cgmlib/cgmi/cgmi_query.h"
#include "cgmlib/cgmi/cgmi_state.h"
#include "cgmlib/general/cgm_angle.h"
#include "cgmlib/general/cgm_point.h"
#include "cgmlib/general/cgm_stroke.h"
#include "cgmlib/general/cgm_textbox.h"
#include "cgmlib/zv/zv_parse.h"
#include "engine/base/ili.h"
#include "jqr/cgm/CgmData.h"
#include "jqr/pdraw/Pdraw.h"
#include "jqr/pfonts/Pfont.h"
#include "jqr/pfonts/Pfonts.h"

using cgm::cl_point;
using cgm::zv;

namespace {

// The list counts from 1 and ends at the first empty entry. The vector only borrows the pieces,
// but it is a separate copy of the pointers, so the pieces can be freed while it is walked.
std::vector<_CgmTextStorage*> pieces(_CgmData* d)
{
    std::vector<_CgmTextStorage*> out;
    for (int n = 1;; n++) {
        auto* s = static_cast<_CgmTextStorage*>(ILISTinqDataN(d->textList, n));
        if (!s)
            break;
        out.push_back(s);
    }
    return out;
}

void free_piece(_CgmTextStorage* s)
{
    // The piece and its characters are its own allocations. fontName is left alone, as it points
    // into the file's font table.
    std::free(s->chars);
    std::free(s);
}

// The metafile's font names, lower-cased, from the interpreter's font list.
void make_font_table(_CgmFile* f)
{
    f->fontTable = ILISTnew(0, 1, nullptr, nullptr);
    if (!f->fontTable)
        return;
    char* const* names = cgm::cgm_get_font_list();
    // The names may begin at entry 0 or entry 1 of the interpreter's list. Either way the first
    // name becomes item 1 of the table, and the first gap ends it.
    for (int i = names[0] ? 0 : 1; i < cgm::CGM_FONTS && names[i]; i++) {
        // The table keeps its own copies, which _CGMdeleteFontTable frees.
        char* lower = strdup(names[i]);
        if (!lower)
            break;
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which plain char can give for letters beyond ASCII.
        for (char* c = lower; *c; c++)
            *c = char(std::tolower(static_cast<unsigned char>(*c)));
        ILISTaddL(f->fontTable, nullptr, lower);
    }
}

// Text angle, rotation and skew of a piece (radians).
void text_angle(const _CgmTextAttrs& a, double* angle, double* rotation, double* skew)
{
    double b = cgm::get_angle(0, 0, a.base.x, a.base.y), u = cgm::get_angle(0, 0, a.up.x, a.up.y);
    // For paths 2 and 3 the string advances along the up vector, yet the letters stay upright to
    // the base line, hence a rotation 90 degrees less than the angle. With up at 90 degrees the
    // string runs vertically and the letters are not turned.
    if (a.path == 2 || a.path == 3) {
        *angle = u;
        *rotation = u - cgm::CL_PI_2;
    } else {
        *angle = b;
        *rotation = b;
    }
    // The angle between the two vectors is folded into 0 to 180 degrees before the right angle is
    // taken off. With the base at 350 and up at 80 the difference is 270, folded to 90, so the
    // skew is 0.
    double s = std::fabs(u - b);
    if (s > cgm::CL_PI)
        s = cgm::CL_2PI - s;
    *skew = s - cgm::CL_PI_2;
}

// One character of stroke font 1 at (ox, oy), k pixels per font unit.
void draw_character(_CgmData* d, unsigned char ch, double ox, double oy, double k,
                    const _CgmTextAttrs& a, double rotation, double skew)
{
    int16_t left = 0, right = 0;
    // ReadStroke leaves the glyph in the shared char_stroke table, so it must be used before the
    // next character is read. A character without a glyph draws nothing, but stroke_piece still
    // advances the pen for it.
    if (!cgm::ReadStroke(ch, &left, &right, 1))
        return;
    double u = (right - left) * 0.5;
    std::vector<XPoint> stroke;
    auto flush = [&] {
        // A polyline needs two points, so a lone point is dropped.
        if (stroke.size() > 1)
            d->pdraw->drawPolyline(stroke.data(), int(stroke.size()));
        stroke.clear();
    };
    for (int i = 0; i < cgm::CGM_GLYPH_VALUES; i++) {
        int x = cgm::char_stroke[i][0], y = cgm::char_stroke[i][1];
        // An x of -64 is a marker, not a coordinate. With a y of -64 it ends the glyph, otherwise
        // it lifts the pen. The end has to be tested first, as it would also pass the second test.
        if (x == -64 && y == -64)
            break;
        if (x == -64) {
            flush();
            continue;
        }
        double v = -(y - u) * k, w = a.expansion * (x + u) * k;
        // The skew shifts a point sideways in proportion to its height. It is applied before the
        // rotation, while w and v still run along the letter's own axes.
        if (skew != 0)
            w += std::tan(skew) * v;
        double px = ox + w, py = oy - v;
        if (rotation != 0) {
            // Turns the point counter-clockwise about (ox, oy). The vertical part is subtracted
            // because window y grows downwards, so at 90 degrees a point to the right moves
            // straight up.
            px = ox + w * std::cos(rotation) - v * std::sin(rotation);
            py = oy - (w * std::sin(rotation) + v * std::cos(rotation));
        }
        stroke.push_back({_CGMpixel(double(cgm::round(px))), _CGMpixel(double(cgm::round(py)))});
    }
    // The last stroke may end with the glyph and not with a pen lift, so it is drawn here.
    flush();
}

// A piece in the stroke font from its position, shifted by (ox, oy); returns where it ended.
XPoint stroke_piece(_CgmData* d, _CgmTextStorage* s, double ox, double oy)
{
    // Works on a copy, so the narrower spacing stays within this function and the piece keeps its
    // own value.
    _CgmTextAttrs a = s->attrs;
    a.spacing -= 0.15;
    double angle, rotation, skew;
    text_angle(a, &angle, &rotation, &skew);
    int bottom, base, half, cap, top, left, centre, right;
    cgm::GetFontAttributes2(&bottom, &base, &half, &cap, &top, &left, &centre, &right, 1);
    // Scales the font so that the distance from base line to cap line equals the text height: 20
    // font units at a height of 40 give k = 2. The other branch avoids dividing by zero.
    double k = cap != base ? a.height / std::fabs(double(cap - base)) : 1;
    double rx, ry;
    if (a.path == 2 || a.path == 3) {
        rx = ox * std::sin(angle) + oy * std::cos(angle);
        ry = -ox * std::cos(angle) - oy * std::sin(angle);
    } else {
        rx = ox * std::cos(angle) + oy * std::sin(angle);
        ry = -ox * std::sin(angle) - oy * std::cos(angle);
    }
    _CGMpdrawTextBundle(d, s);
    size_t n = s->chars ? std::strlen(s->chars) : 0;
    double penX = s->pos.x, penY = s->pos.y;
    // The stroke font advances every character by the same step. With spacing 0, height 20 and
    // expansion 1 it is 0.85 * 20 = 17 pixels.
    double step = (1 + a.spacing) * a.height * a.expansion;
    // Paths 1 and 3 run against the angle. The pen still moves forwards, and the characters are
    // taken from the last to the first instead, so "abc" is laid down as c, b, a.
    bool backwards = a.path == 1 || a.path == 3;
    for (size_t i = 0; i < n; i++) {
        unsigned char ch = static_cast<unsigned char>(s->chars[backwards ? n - 1 - i : i]);
        draw_character(d, ch, penX - rx, penY - ry, k, a, rotation, skew);
        penX += step * std::cos(angle);
        penY -= step * std::sin(angle);
    }
    // The end includes the alignment shift, so the next piece can start there with no shift of its
    // own.
    return {_CGMpixel(penX - rx), _CGMpixel(penY - ry)};
}

// Aligns the string as a whole: the box is measured for the total length with the first piece's
// attributes, and only the first piece is shifted. Each later piece has no position from the
// metafile and is given the end of the one before it.
void stroke_text(_CgmData* d, const std::vector<_CgmTextStorage*>& list)
{
    if (list.empty())
        return;
    const _CgmTextAttrs& a = list[0]->attrs;
    cgm::cl_rect box = {0, 0, 0, 0};
    cgm::get_text_rect(&box, d->textLength, a.path, a.height, a.expansion, a.spacing);
    cl_point align = {0, 0};
    cgm::get_align_point(&box, &align, a.alignH, a.alignV, a.path);
    XPoint at = list[0]->pos;
    for (size_t i = 0; i < list.size(); i++) {
        _CgmTextStorage* s = list[i];
        if (i > 0)
            s->pos = at;
        at = stroke_piece(d, s, i == 0 ? align.x : 0, i == 0 ? align.y : 0);
    }
}

// The zero defaults matter, since system_extents adds to the width and raises the others from
// there.
struct Extents {
    int ascent = 0, descent = 0, width = 0, height = 0;
};

// The X fonts of the pieces and the string's extents; false when a piece has no font.
bool system_extents(_CgmData* d, const std::vector<_CgmTextStorage*>& list, Extents* e)
{
    for (_CgmTextStorage* s : list) {
        s->fontName = _CGMgetFontName(d->file, s->attrs.fontIndex);
        // The size is rounded down but never below 1, so a height of 0.4 still asks for a font.
        s->fontSize = std::max(1, int(std::floor(s->attrs.height)));
        s->font = s->fontName ? d->file->pfonts->queryWithComponents(s->fontName, nullptr, 'm', 'r',
                                                                     s->fontSize)
                              : nullptr;
        if (!s->font)
            return false;
        int as = 0, de = 0, w = 0, h = 0;
        int len = s->chars ? int(std::strlen(s->chars)) : 0;
        s->font->extent(s->chars ? s->chars : "", len, &as, &de, &w, &h);
        // Pieces stand side by side, so widths add up, while the other extents take the largest
        // value. On failure the totals are incomplete and the caller must not use them.
        e->width += w;
        e->ascent = std::max(e->ascent, std::max(0, as));
        e->descent = std::max(e->descent, std::max(0, de));
        e->height = std::max(e->height, std::max(0, h));
    }
    return true;
}

void system_text(_CgmData* d, const std::vector<_CgmTextStorage*>& list, const Extents& e)
{
    const _CgmTextAttrs& a = list[0]->attrs;
    int dx = a.alignH == 2 ? e.width / 2 : a.alignH == 3 ? e.width : 0;
    // The pen is on the base line, and dy is what gets subtracted from the position to reach it.
    // With y = 100 and an ascent of 12, vertical alignment 2 gives a pen at 112, so the letters
    // hang below the position. Alignment 5 lifts the pen by the descent.
    int dy = 0;
    switch (a.alignV) {
    case 1:
        dy = -e.height;
        break;
    case 2:
        dy = -e.ascent;
        break;
    case 3:
        dy = -(e.ascent / 2);
        break;
    case 5:
        dy = e.descent;
        break;
    default:
        break;
    }
    int penX = list[0]->pos.x - dx, penY = list[0]->pos.y - dy;
    const _CgmTextAttrs& now = d->textAttrs;
    for (_CgmTextStorage* s : list) {
        d->pdraw->setFont(s->font);
        _CGMpdrawTextBundle(d, s);
        for (char* c = s->chars; c && *c; c++) {
            // Characters are drawn one at a time so that spacing can be added after each. In the
            // horizontal case a width of 7, an ascent of 10 and a spacing of 0.2 move the pen by 7
            // + 2 = 9.
            d->pdraw->drawText(c, 1, penX, penY);
            int as = 0, de = 0, w = 0, h = 0;
            s->font->extent(c, 1, &as, &de, &w, &h);
            if (now.path == 3)
                penY += h + int(h * now.spacing);
            else
                penX += w + int(as * now.spacing);
        }
    }
}

// Draws the collected string and empties the list.
void draw_text(_CgmData* d)
{
    _CgmFile* f = d->file;
    if (!f->fontTable)
        make_font_table(f);
    // A result of 0 means the outline fonts have drawn the whole string. Otherwise the remaining
    // pieces are drawn below, so the list is read only after this call, which may have removed
    // some through _CGMfreeTextPiece.
    if (f->fontPreference == 0 && _CGMolfDrawText(d) == 0) {
        _CGMfreeTextList(d);
        return;
    }
    std::vector<_CgmTextStorage*> list = pieces(d);
    if (list.empty())
        return;
    // The setting is changed only for this string and put back at the end. The earlier returns
    // come before the change, and any return added after it must restore the value.
    int saved = d->pdraw->imageText;
    d->pdraw->imageText = 0;
    bool stroke = f->fontPreference == 2 || !f->pfonts;
    Extents e;
    if (!stroke) {
        double angle, rotation, skew;
        text_angle(list[0]->attrs, &angle, &rotation, &skew);
        // system_extents comes last because it looks up fonts, which is wasted work when an
        // earlier test already picks the stroke font. Its success is what gives each piece the
        // font that system_text relies on.
        stroke = std::fabs(angle) > cgm::CL_TOL || std::fabs(skew) > cgm::CL_TOL ||
                 !ILISTinqDataN(f->fontTable, 1) || !system_extents(d, list, &e);
    }
    if (stroke)
        stroke_text(d, list);
    else
        system_text(d, list, e);
    d->pdraw->imageText = saved;
    _CGMfreeTextList(d);
}

void add_piece(_CgmData* d, const cl_point* p, int final, const char* s, bool first)
{
    auto* piece = static_cast<_CgmTextStorage*>(std::calloc(1, sizeof(_CgmTextStorage)));
    if (!piece)
        return;
    // The attributes are copied now, so changes between this piece and the final one do not affect
    // it.
    piece->attrs = d->textAttrs;
    if (p)
        piece->pos = _CGMpdrawPt(d, p);
    piece->chars = strdup(s ? s : "");
    int len = int(std::strlen(piece->chars));
    if (first) {
        // A new string: pieces of an unfinished one are dropped.
        _CGMfreeTextList(d);
        d->textLength = len;
    } else {
        // The total length covers all pieces, as stroke_text measures the whole string with it.
        d->textLength += len;
    }
    ILISTaddL(d->textList, nullptr, piece);
    if (final == 1)
        draw_text(d);
}

// The outline method fits restricted text into its box; plain text has none.
void set_box(_CgmData* d, double width, double height)
{
    if (d->olf) {
        d->olf->boxWidth = width;
        d->olf->boxHeight = height;
    }
}

void text(zv* v, cl_point* p, int final, char* s)
{
    // The zero box clears one left by an earlier restricted text. It must be set before add_piece,
    // which draws at once when the piece is final.
    set_box(_CGMdata(v), 0, 0);
    add_piece(_CGMdata(v), p, final, s, true);
}

void restricted_text(zv* v, cl_point* p, int final, char* s, double dx, double dy)
{
    set_box(_CGMdata(v), dx, dy);
    add_piece(_CGMdata(v), p, final, s, true);
}

void append_text(zv* v, int final, char* s)
{
    _CgmData* d = _CGMdata(v);
    // Text can only be appended to a string that has been started, so without a first piece the
    // call is ignored. The box is not touched, so the appended text stays under that of the first
    // piece.
    if (ILISTinqDataN(d->textList, 1))
        add_piece(d, nullptr, final, s, false);
}

} // namespace

// Indexes count from 1. One that is too low or has no entry falls back to the first font, and the
// result is null when the table has no names. The table owns the name, so it must not be freed or
// kept beyond _CGMdeleteFontTable.
char* _CGMgetFontName(_CgmFile* f, int index)
{
    char* name = index >= 1 ? static_cast<char*>(ILISTinqDataN(f->fontTable, index)) : nullptr;
    return name ? name : static_cast<char*>(ILISTinqDataN(f->fontTable, 1));
}

// Line and fill state are both reset, because a shape drawn earlier may have left dashes or a
// pattern. Only the colour comes from the piece, so each piece of a string can have its own.
void _CGMpdrawTextBundle(_CgmData* d, const _CgmTextStorage* s)
{
    Pdraw* p = d->pdraw;
    p->setForeground(s->attrs.color);
    p->setLineStyle(PDRAW_SOLID);
    p->setFillStyle(PDRAW_FILL_SOLID);
    p->setLineWidth(1);
    p->fillShape = 1;
}

// A piece drawn ahead of the rest leaves the list at once, so that no later method reaches it.
void _CGMfreeTextPiece(_CgmData* d, _CgmTextStorage* s)
{
    // The entry is found by its pointer and removed before the piece is freed, so the list never
    // holds a dead pointer.
    ILISTdelByData(d->textList, s);
    free_piece(s);
}

void _CGMfreeTextList(_CgmData* d)
{
    if (!d->textList)
        return;
    for (_CgmTextStorage* s : pieces(d))
        free_piece(s);
    // The list itself is kept for the next string. Until this reset its entries point to freed
    // pieces, so nothing may read it in between.
    ILISTreset(d->textList);
    d->textLength = 0;
}

void _CGMdeleteFontTable(_CgmFile* f)
{
    if (!f->fontTable)
        return;
    for (int n = 1;; n++) {
        void* name = ILISTinqDataN(f->fontTable, n);
        if (!name)
            break;
        std::free(name);
    }
    ILISTdestroy(f->fontTable);
    // Clearing the pointer makes draw_text build a new table for the next string.
    f->fontTable = nullptr;
}

// Fills the three slots that _CGMsetShapeSlots leaves out between polymarker and polygon.
void _CGMsetTextSlots(cgm::cgm_driver_table* t)
{
    t->slot[3][3] = cgm::cgm_as_slot(text);
    t->slot[3][4] = cgm::cgm_as_slot(restricted_text);
    t->slot[3][5] = cgm::cgm_as_slot(append_text);
}
