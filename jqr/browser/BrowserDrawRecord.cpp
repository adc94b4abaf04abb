// Drawing one piece: text with its selection marking, rules, icons and annotation marks, and the
// records they leave.
#include <algorithm>

#include <ctype.h>
#include <string.h>

#include "engine/annot/ann.h"
#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "engine/base/path.h"
#include "engine/base/tree.h"
#include "engine/book/et.h"
#include "engine/index/ind_query.h"
#include "jqr/browser/browser_private.h"
#include "engine/styles/styles.h"
#include "jqr/pcolors/Pcolors.h"
#include "jqr/pdraw/Pdraw.h"
#include "jqr/pfonts/Pfont.h"
#include "jqr/pfonts/Pfonts.h"
#include "jqr/pg/Pg.h"

namespace {

// Draws single pieces and records where each one went, so that later repaints need no new layout.
// Records hold layout coordinates; hOffset is subtracted at the moment of painting, so scrolling
// sideways leaves them valid. Selection, hits and inverse video are shown by swapping the colours
// around the drawing call and swapping them back. _drawAnnot chooses an icon name and leaves the
// drawing to _drawIcon. _addBreak keeps a separate list of breaks in document order, and
// _isBreakingElement decides from the style whether an element begins on a new line.
bool before(_Et* et, const _BrowserGeomRec& a, const _BrowserGeomRec& b)
{
    return _BROWSERecomp(&a, &b, et) < 0;
}

} // namespace

// Accepts a bare file name such as "note"; null, an empty name, ".a" and "a/b" are refused.
bool _BROWSERiconNameIsSafe(const char* name)
{
    return name && *name && name[0] != '.' && !strchr(name, '/');
}

// Returns null without a style or a font table, so callers must test the result before measuring
// or drawing with it.
Pfont* Browser::_inqFont(_StyleStruct* style)
{
    if (!style || !pfonts)
        return nullptr;
    return pfonts->queryWithComponents(STYLESinqStringItem(style, STYLE_FONT_FAMILY),
                                       STYLESinqStringItem(style, STYLE_CHARACTER_SET),
                                       STYLESinqCharItem(style, STYLE_FONT_WEIGHT),
                                       STYLESinqCharItem(style, STYLE_FONT_SLANT),
                                       STYLESinqIntegerItem(style, STYLE_FONT_SIZE));
}

Pcolor* Browser::_inqForeground(_StyleStruct* style)
{
    if (!style || !pcolors || !pdraw)
        return nullptr;
    return pdraw->verifyColor(pcolors,
                              pcolors->query(STYLESinqStringItem(style, STYLE_FOREGROUND)));
}

// Measures, marks, paints and records one piece lying on one baseline. Where the selection begins
// or ends inside the piece, the method calls itself for each side, so one call can leave several
// records, each with its own offset and length.
void Browser::_drawText(_StyleStruct* style, const char* text, int length, int x, int baseline,
                        unsigned long eid, int offset, RenderDrawObject kind, int noRecord,
                        int passFlags, char useRendererExtent)
{
    // A line calculation goes on even for an empty piece or a measuring pass, so that _lineCalc
    // hears of it; other passes have nothing to paint and leave here.
    if (!(passFlags & BROWSER_PASS_LINE_CALC) && ((passFlags & RENDER_MEASURE) || length <= 0))
        return;
    Pfont* font = currentFont ? currentFont : _inqFont(style);
    if (!font || !pdraw)
        return;

    // The selection, held or still being dragged, splits the piece where it begins or ends
    // inside it; each side is drawn with its own marking so that repainting a range needs no
    // clearing.
    if ((selection.state & 3) &&
        !(passFlags & (RENDER_TAG_TEXT | BROWSER_PASS_LINE_CALC | BROWSER_PASS_INVERT))) {
        _BrowserGeomRec first {kind, eid, offset, 0, 0, 0, 0, 0, 0, 0, 0};
        _BrowserGeomRec last = first;
        // first and last stand for the piece's end characters, so that it can be compared with the
        // selection in document order: 20 characters at offset 40 give 40 and 59.
        last.offset = offset + length - 1;
        const _BrowserGeomRec& s = selection.startRec;
        const _BrowserGeomRec& e = selection.endRec;
        // A start offset of -1 selects a whole element, so the piece is marked entirely or not at
        // all, by its element's place in the tree.
        if (s.offset == -1) {
            if (ETisDescendant(et, (EtElement)eid, (EtElement)s.eid))
                passFlags |= BROWSER_PASS_INVERT;
        } else if (s.offset >= 0 && !before(et, last, s) && !before(et, e, first)) {
            // from and to count characters within this piece, with to just past the last selected
            // one. An end of the selection that lies in another element or part does not cut the
            // piece.
            int from = (s.eid == eid && s.kind == kind && s.offset > offset)
                           ? (int)(s.offset - offset)
                           : 0;
            int to = (e.eid == eid && e.kind == kind && e.offset < offset + length - 1)
                         ? (int)(e.offset - offset + 1)
                         : length;
            if (from == 0 && to == length) {
                passFlags |= BROWSER_PASS_INVERT;
            } else {
                // For a selection of 45 to 49 over 20 characters at 40, from is 5 and to is 10:
                // the first 5 are drawn plain. The call for the rest starts at 45 and finds from 0
                // and to 5, so it marks 5 and leaves the last 10 plain.
                int n = from > 0 ? from : to;
                n = std::min(n, length);
                int w = 0;
                pdraw->extent(font, (char*)text, n, nullptr, nullptr, &w, nullptr);
                int firstFlags = from > 0 ? passFlags : passFlags | BROWSER_PASS_INVERT;
                // The first part carries its own marking; the rest is tested again, so that a
                // selection that both starts and ends inside the piece splits it twice.
                _drawText(style, text, n, x, baseline, eid, offset, kind, noRecord, firstFlags, 0);
                // After the selection's end nothing more can apply: the tag-text flag keeps the
                // rest from being tested again.
                int restFlags = from > 0 ? passFlags : passFlags | RENDER_TAG_TEXT;
                _drawText(style, text + n, length - n, x + w, baseline, eid, offset + n, kind,
                          noRecord, restFlags, 0);
                return;
            }
        }
    }

    int ascent = 0, descent = 0, width = 0;
    pdraw->extent(font, (char*)text, length, &ascent, &descent, &width, nullptr);
    // The renderer measured the piece with the same font, so its width is the one measured
    // here; useRendererExtent needs no second source.
    (void)useRendererExtent;
    // A hit takes a style of its own if the element has one, and is inverted either way. The font
    // was chosen earlier, so the change of style does not alter the measured width.
    if (passFlags & BROWSER_PASS_HIT) {
        if (_StyleStruct* hit = _style(eid, PATHget(93)))
            style = hit;
        passFlags |= BROWSER_PASS_INVERT;
    }
    // The flag is set and not toggled: a selected piece in inverse video is swapped once, not back
    // to normal.
    if (style && STYLESinqCharItem(style, STYLE_FONT_VIDEO) == 'i')
        passFlags |= BROWSER_PASS_INVERT;
    pdraw->setFont(font);
    pdraw->setForeground(_inqForeground(style));
    if (passFlags & BROWSER_PASS_LINE_CALC) {
        _lineCalc(eid, offset, (short)length, (short)(x - hOffset), (short)baseline,
                  (short)descent);
        return;
    }
    bool invert = passFlags & BROWSER_PASS_INVERT;
    // The swap is undone by the second call below. A return between the two would leave everything
    // drawn afterwards with swapped colours.
    if (invert)
        pdraw->swapColors();
    pdraw->drawText((char*)text, length, x - hOffset, baseline);
    char score = style ? STYLESinqCharItem(style, STYLE_SCORE) : 0;
    int ascentForScore = (font->flags & PFONT_MULTIBYTE) ? 0 : ascent;
    // With a baseline of 100 and an ascent of 12, 'u' gives 100, 'o' gives 88 and 't' gives 96. A
    // multibyte font counts with an ascent of 0, which puts all three at the baseline.
    int scoreY = score == 'u'   ? baseline
                 : score == 'o' ? baseline - ascentForScore
                 : score == 't' ? baseline - ascentForScore / 3
                                : -1;
    if (scoreY >= 0 && (score == 'u' || score == 'o' || score == 't'))
        pdraw->drawLine(x - hOffset, scoreY, x + width - hOffset, scoreY);
    if (invert)
        pdraw->swapColors();

    // A repaint already has its record, and the pieces of an inline text file or of kind
    // RENDER_ELEMENT are not kept.
    if (noRecord || (flags & BROWSER_INLINE_TEXT) || kind == RENDER_ELEMENT)
        return;
    int spacing = style ? STYLESinqIntegerItem(style, STYLE_LINE_SPACING) : 0;
    // y2 is the baseline, which _redrawRecord passes back when it draws the piece again; the
    // descent below it is kept in a field of its own.
    _BrowserGeomRec rec {kind,
                         eid,
                         offset,
                         length,
                         x,
                         baseline - spacing,
                         x + width,
                         baseline,
                         baseline - spacing,
                         descent,
                         (char)((passFlags & RENDER_IN_COLUMNS) != 0)};
    _keep(rec);
}

void Browser::_drawLine(_StyleStruct* style, unsigned long eid, int value, int x1, int y1, int x2,
                        int y2, int record, int passFlags, RenderDrawObject kind)
{
    if (passFlags & RENDER_MEASURE)
        return;
    if (pdraw) {
        pdraw->setForeground(_inqForeground(style));
        pdraw->drawLine(x1 - hOffset, y1, x2 - hOffset, y2);
    }
    if (!record)
        return;
    // The corners are sorted, so that y1 is the top whichever way the line was given; geomTree's
    // walk depends on that. The rule's value takes the place of a text offset.
    _BrowserGeomRec rec {kind,
                         eid,
                         value,
                         0,
                         std::min(x1, x2),
                         std::min(y1, y2),
                         std::max(x1, x2),
                         std::max(y1, y2),
                         std::min(y1, y2),
                         0,
                         (char)((passFlags & RENDER_IN_COLUMNS) != 0)};
    _keep(rec);
}

int Browser::_drawIcon(_StyleStruct* style, unsigned long eid, int x, int baseline,
                       const char* name, const char* alternative, int elementIcon, int record,
                       int passFlags)
{
    if (!style)
        return 0;
    int limit = contentWidth - STYLESinqIntegerItem(style, STYLE_RIGHT_INDENT) - BROWSER_MARGIN;
    int leftIndent = STYLESinqIntegerItem(style, STYLE_LEFT_INDENT);
    int boxWidth = STYLESinqIntegerItem(style, STYLE_WIDTH);
    // An element with a width of its own may end before the column does: a left indent of 30 and a
    // width of 200 hold the limit to 230 plus the margin.
    if (elementIcon && boxWidth)
        limit = std::min(limit, leftIndent + boxWidth + BROWSER_MARGIN);

    // The bitmap: the named one, the alternative, then the data directory's default. A name
    // with a '/' or a leading '.' could leave the icons folder: it is not looked up.
    char path[PATH_BUFSIZE];
    _PgPixmap* bitmap = nullptr;
    // Points into path, which each attempt overwrites, so the error below names the last file
    // looked for.
    const char* tried = nullptr;
    const char* names[] = {name && *name ? name : "nullicon", alternative};
    for (const char* n : names) {
        if (bitmap || !n || !_BROWSERiconNameIsSafe(n))
            continue;
        PATHsnprintf(path, sizeof path, 40, pg->dataDir, n);
        tried = path;
        pg->cacheBitmap(path, path, &bitmap, 0, 0);
    }
    if (!bitmap) {
        PATHsnprintf(path, sizeof path, 42, pg->dataDir);
        tried = path;
        pg->cacheBitmap(path, path, &bitmap, 0, 0);
    }
    if (!bitmap) {
        ERRraise(nullptr, BROWSER_ERR_NO_ICON, tried ? tried : "");
        return 0;
    }

    int left = x;
    // A repaint passes the recorded left edge and skips this. Otherwise 'i' sets the icon after x,
    // 'l' to the left of the indent and other values beyond the right limit. With 'l', an indent
    // of 40 and an annotation mark 12 wide, the left edge is 40 - 8 - 12 = 20 plus the margin.
    if (!(passFlags & BROWSER_PASS_AT_X)) {
        int gap = elementIcon ? 6 : 8;
        char where = STYLESinqCharItem(style, STYLE_ICON_POSITION);
        left = where == 'i'   ? x + gap
               : where == 'l' ? leftIndent + BROWSER_MARGIN - gap - bitmap->width
                              : limit + gap;
    }
    int topY = baseline - bitmap->height;
    // An icon has no descent, so that field holds the x the caller asked for, which can differ
    // from the left edge in x1.
    _BrowserGeomRec rec {elementIcon ? RENDER_ICON : RENDER_START,
                         eid,
                         0,
                         0,
                         left,
                         topY,
                         left + bitmap->width,
                         baseline,
                         baseline - STYLESinqIntegerItem(style, STYLE_LINE_SPACING),
                         x,
                         (char)((passFlags & RENDER_IN_COLUMNS) != 0)};
    if (record) {
        // Icons of different elements at one spot stay apart; the same icon drawn again stays.
        for (;;) {
            _BrowserGeomRec* there = (_BrowserGeomRec*)TREEsearch(geomTree, &rec);
            if (!there || (there->eid == rec.eid && there->kind == rec.kind))
                break;
            // lineTop stays as it is, so an icon moved aside still belongs to the line it was
            // drawn for.
            rec.x1 += 4, rec.x2 += 4, rec.y1 += 4, rec.y2 += 4;
        }
    }
    // This comes after the shifting, so the search sees the final position, and before the measure
    // test, so it also works in a pass that paints nothing.
    if (flags & BROWSER_RECORD_SEARCH)
        _checkRecord(eid, 0, rec.kind, rec.inColumn, rec.x1, rec.y1, rec.y2, rec.lineTop, x);
    if (!(passFlags & RENDER_MEASURE)) {
        if (record)
            _keep(rec);
        bool invert = false;
        if (elementIcon && lookupQuery && INDEXgetBooleanFreq(lookupQuery, eid) > 0)
            invert = true;
        if ((selection.state & 2) && elementIcon && selection.startRec.eid == eid)
            invert = true;
        // Offsets below -1 at both ends select the icon itself and not text. Of the three tests
        // this is the one that can invert an annotation mark, since the other two require an
        // element icon.
        if ((selection.state & 2) && selection.startRec.eid == eid && selection.endRec.eid == eid &&
            selection.startRec.offset < -1 && selection.endRec.offset < -1)
            invert = true;
        if (pdraw) {
            pdraw->setForeground(_inqForeground(style));
            if (invert)
                pdraw->swapColors();
            pdraw->copyBitmap(bitmap, 0, 0, rec.x1 - hOffset, rec.y1, bitmap->width,
                              bitmap->height);
            if (invert)
                pdraw->swapColors();
        }
    }
    return bitmap->width;
}

// Returns 1 when the element has an annotation and a style for its mark, even if no bitmap was
// found; the width is then 0.
int Browser::_drawAnnot(unsigned long eid, int* x, int baseline, int* maxY, int record,
                        int passFlags)
{
    const char* type = nullptr;
    int count = 0, access = 0;
    if (!annots || !ANNOTcheckFirst(annots, (long)eid, &type, &count, &access))
        return 0;
    _StyleStruct* style = _style(eid, PATHget(89));
    if (!style)
        return 0;
    char name[16], alternative[24];
    // Several annotations, or one without a type, share a general icon. Otherwise the name is the
    // type's first 8 characters in lower case: "Bookmark2" gives "bookmark".
    if (count > 1 || !type || !*type) {
        snprintf(name, sizeof name, "%s", PATHget(87));
    } else {
        size_t n = 0;
        for (; type[n] && n < 8; n++)
            name[n] = (char)tolower((unsigned char)type[n]);
        name[n] = 0;
    }
    snprintf(alternative, sizeof alternative, "%sp", name);
    // The alternative, the name with a p added, is withheld when access is not 0; _drawIcon then
    // falls back straight to the default bitmap.
    int width = _drawIcon(style, eid, *x, baseline, name, access ? nullptr : alternative, 0, record,
                          passFlags);
    // _drawIcon sets an inline mark 8 to the right of x, so moving on by the width plus 16 leaves
    // 8 on its other side as well.
    if (STYLESinqCharItem(style, STYLE_ICON_POSITION) == 'i')
        *x += width + 16;
    if (maxY && *maxY < baseline)
        *maxY = baseline;
    return 1;
}

void Browser::_addBreak(unsigned long eid, int yBefore, int yAfter, RenderDrawObject kind,
                        int passFlags)
{
    _BrowserGeomRec probe {kind,
                           eid,
                           0,
                           0,
                           0,
                           yBefore,
                           0,
                           yAfter,
                           yBefore,
                           0,
                           (char)((passFlags & RENDER_IN_COLUMNS) != 0)};
    int n = _BROWSERbreakCount(breakList);
    int at = n + 1; // after the last
    for (int i = 1; i <= n; i++) {
        _BrowserGeomRec* b = _BROWSERbreakAt(breakList, i);
        int c = _BROWSERecomp(&probe, b, et);
        // The break is already listed, so no second entry is made. One that has others after it
        // takes over the new position; the last in the list keeps what it has.
        if (c == 0) {
            if (i < n && b->y1 != yBefore) {
                b->y1 = b->lineTop = yBefore;
                b->y2 = yAfter;
            }
            if (i < n && probe.inColumn)
                b->inColumn = 1;
            return;
        }
        // The first entry that follows the new break gives the place to insert at. If none does,
        // at stays n + 1 and the break is appended.
        if (c < 0) {
            at = i;
            break;
        }
    }
    _BrowserGeomRec* kept = (_BrowserGeomRec*)FALLOCalloc(arena, (int)sizeof probe, 0);
    if (!kept)
        return;
    *kept = probe;
    if (at > n)
        ILISTaddL(breakList, nullptr, kept);
    else
        ILISTaddN(breakList, nullptr, kept, at);
}

int _BROWSERbreakCount(_Ilist* list)
{
    // Positions run from 1, so 0 or less from the list means that it is empty.
    return ILISTinqPosnL(list) > 0 ? ILISTinqPosnL(list) : 0;
}

_BrowserGeomRec* _BROWSERbreakAt(_Ilist* list, int n)
{
    return (_BrowserGeomRec*)ILISTinqDataN(list, n);
}

// This is more than a question: for a hidden element it also moves the caller's walk past the
// hidden part. A direction of 0 leaves out the hide test.
int Browser::_isBreakingElement(unsigned long eid, _EtGen* walk, int direction)
{
    _StyleStruct* style = _style(eid);
    if (!style) {
        ERRraise(nullptr, BROWSER_ERR_NO_STYLE, ETgetType(et, (EtElement)eid));
        return 0;
    }
    char hide = STYLESinqCharItem(style, STYLE_HIDE);
    if (direction && (hide == 'c' || hide == 'a')) {
        if (walk) {
            // Climbs through the unbroken run of hidden ancestors, no higher than rootEid, so that
            // the outermost hidden element is skipped in one step.
            unsigned long outer = eid;
            for (unsigned long p = ETgetParent(et, (EtElement)eid); p && p >= rootEid;
                 p = ETgetParent(et, (EtElement)p)) {
                if (!_elementIsHidden(p))
                    break;
                outer = p;
            }
            ETskipSequence(walk, (EtElement)outer, -direction);
        }
        return 0;
    }
    if (_isColumn(style) || ETisCdata(et, (EtElement)eid))
        return 0;
    char brk = STYLESinqCharItem(style, STYLE_BREAK_BEFORE);
    int spaceBefore = STYLESinqIntegerItem(style, STYLE_SPACE_BEFORE);
    if (brk != 'l' && brk != 't' && spaceBefore <= 0)
        return 0;
    // A break needs some height: with 'l' but neither line spacing nor space before, the answer is
    // 0.
    return STYLESinqIntegerItem(style, STYLE_LINE_SPACING) != 0 || spaceBefore != 0;
}
