// The user's selection in the document view: the hit test, pointer and word selection, setting
// and dropping the range, repainting a range and the status report to the owner.
#include <string.h>

#include "engine/base/os.h"
#include "engine/base/str.h"
#include "engine/base/tree.h"
#include "engine/book/et.h"
#include "jqr/browser/browser_private.h"
#include "engine/styles/styles.h"
#include "jqr/pdraw/Pdraw.h"
#include "jqr/pg/Pg.h"

namespace {

// Without the character table, nothing counts as a separator, so a double click then takes the
// element's whole text. The cast keeps bytes above 127 from indexing the table with a negative
// number.
bool isSeparator(char c)
{
    return strItab_global && (strItab_global[(unsigned char)c] & (STR_PUNCT | STR_SPACE));
}

// A text buffer of the caller's (or a new one) holding `text` from `offset`.
char* textInto(char* buffer, const char* text, long offset)
{
    // A null text, a negative offset or one at or past the end gives length 0 and so an empty
    // string: "abc" from offset 3 yields "".
    size_t length =
        text && offset >= 0 && (size_t)offset < strlen(text) ? strlen(text + offset) : 0;
    char* out = (char*)(buffer ? OSrealloc(buffer, length + 2) : OSmalloc(length + 2));
    if (!out)
        return buffer;
    memcpy(out, length ? text + offset : "", length);
    out[length] = 0;
    return out;
}

} // namespace

// The caller owns the result and frees it. The text starts at rec->offset and runs to the end of
// the element's text, not to the end of the record, so callers that need the record's piece must
// cut it themselves.
char* Browser::_getText(_BrowserGeomRec* rec, char* buffer, _StyleStruct** style)
{
    // Made before any test, so the early returns also hand back a string to free. They leave
    // *style unset, which is why _checkHit presets its style to null.
    char* empty = textInto(buffer, nullptr, 0);
    if (!rec || !_BROWSERisText(rec->kind))
        return empty;
    _StyleStruct* own = _style(rec->eid);
    // An element without a style counts as fully hidden. The value 't' hides just the stored text;
    // text made before or after the element is still returned.
    char hide = own ? STYLESinqCharItem(own, STYLE_HIDE) : 'a';
    if (hide == 'a' || (rec->kind == RENDER_TEXT && hide == 't'))
        return empty;
    const char* text;
    if (rec->kind == RENDER_TEXT) {
        text = ETgetText(et, (EtElement)rec->eid);
    } else {
        // The renderer's own buffer or the sheet's string: copied, never freed here.
        text = render->getDerivedText(rec->eid, rec->kind == RENDER_TEXT_BEFORE ? 1 : -1, &own);
    }
    char* out = textInto(empty, text, rec->offset);
    Render::fixstring(out, -1);
    if (style)
        *style = own;
    return out;
}

// With rec->eid zero the record is looked up by the point and copied into *rec; otherwise the
// given record is taken as hit and just its offset is refined. Records that aren't text count as
// hit whole, with their offset unchanged.
int Browser::_checkHit(int x, int y, _BrowserGeomRec* rec)
{
    if (!rec)
        return 0;
    if (!rec->eid) {
        bool found = false;
        TREEstartSeq(geomTree, nullptr);
        void* item;
        while (!found && TREEnextSeq(geomTree, &item)) {
            const _BrowserGeomRec* r = (const _BrowserGeomRec*)item;
            if (r->x1 <= x && x <= r->x2 && _BROWSERrecordTop(r) <= y &&
                y <= _BROWSERrecordBottom(r)) {
                *rec = *r;
                found = true;
            }
        }
        if (!found)
            return 0;
    }
    if (!_BROWSERisText(rec->kind))
        return 1;
    _StyleStruct* style = nullptr;
    char* text = _getText(rec, nullptr, &style);
    Pfont* font = style && pdraw ? _inqFont(style) : nullptr;
    int ok = 1;
    if (font && text && *text) {
        int length = (int)strlen(text) < rec->length ? (int)strlen(text) : rec->length;
        auto width = [&](int n) {
            int w = 0;
            pdraw->extent(font, text, n, nullptr, nullptr, &w, nullptr);
            return rec->x1 + w;
        };
        // Halve down to a prefix that ends left of the point, then scan up to the character.
        int n = length;
        // With characters 10 wide, x1 at 0, length 10 and x at 35, n goes 10, 5, 2; the scan then
        // measures 20, 30, 40 and stops at i = 4, which adds 3 to the offset, the index of the
        // fourth character.
        while (n > 0 && width(n) > x)
            n /= 2;
        // From here a point right of the last character is a miss. Without a font or text to
        // measure, the hit stands as found.
        ok = 0;
        for (int i = n; i <= length && !ok; i++)
            if (width(i) >= x) {
                rec->offset += i > 0 ? i - 1 : 0;
                ok = 1;
            }
    }
    OSfree(text);
    return ok;
}

void Browser::_startSelection(int x, int y, long time, _BrowserGeomRec* rec)
{
    (void)time;
    _BrowserGeomRec hit;
    memset(&hit, 0, sizeof hit);
    if (rec)
        hit = *rec;
    if (!_checkHit(x, y, &hit))
        return;
    // Must come before the records are overwritten, because it repaints the old range from them.
    _unselectAll(1);
    selection.startRec = hit;
    selection.endRec = hit;
    // Bit 1 lets _continueSelection move an end, bit 2 marks a finished range that can be queried,
    // and bit 4 says that the start is the end being moved.
    selection.state = 1;
    _redrawRegion(&selection.startRec, &selection.endRec);
    pg->flush();
}

void Browser::_continueSelection(int x, int y, _BrowserGeomRec* rec)
{
    if (!(selection.state & 1))
        return;
    _BrowserGeomRec at;
    memset(&at, 0, sizeof at);
    if (rec)
        at = *rec;
    else if (!_checkHit(x, y, &at))
        return;
    if (!_BROWSERisText(at.kind))
        return;
    _BrowserGeomRec oldStart = selection.startRec, oldEnd = selection.endRec;
    (selection.state & 4 ? selection.startRec : selection.endRec) = at;
    _BrowserGeomRec& s = selection.startRec;
    _BrowserGeomRec& e = selection.endRec;
    auto lower = [&](const _BrowserGeomRec& a, const _BrowserGeomRec& b) {
        return _BROWSERecomp(&a, &b, et) <= 0 ? a : b;
    };
    auto upper = [&](const _BrowserGeomRec& a, const _BrowserGeomRec& b) {
        return _BROWSERecomp(&a, &b, et) <= 0 ? b : a;
    };
    // The moving end has crossed the fixed one: the two are swapped so that start stays first, and
    // bit 4 flips so that the next move still replaces the moving end. Both the old and the new
    // range are repainted, since they lie on different sides of the fixed end.
    if (_BROWSERecomp(&s, &e, et) > 0) {
        _BrowserGeomRec t = s;
        s = e;
        e = t;
        selection.state ^= 4;
        _redrawRegion(&oldStart, &oldEnd);
        _redrawRegion(&s, &e);
    } else if (_BROWSERecomp(&s, &oldStart, et) == 0 && s.offset == oldStart.offset) {
        // The start stayed put, so just the stretch between the old and new end needs repainting.
        _BrowserGeomRec from = lower(oldEnd, e), to = upper(oldEnd, e);
        _redrawRegion(&from, &to);
    } else {
        _BrowserGeomRec from = lower(oldStart, s), to = upper(oldStart, s);
        _redrawRegion(&from, &to);
    }
    if (pdraw)
        pdraw->flush();
}

// Coordinates of -1, -1 mean that both ends are already set, as setSelectedRange does; hit test
// and move are then skipped.
void Browser::_endSelection(int x, int y, long time)
{
    if (!(selection.state & 3))
        return;
    // _continueSelection refuses to work without this bit, which a finished range may lack.
    selection.state |= 1;
    if (x != -1 || y != -1) {
        _BrowserGeomRec at;
        memset(&at, 0, sizeof at);
        if (!_checkHit(x, y, &at))
            return;
        // Chooses which end follows the point: before the range the start, after it the end;
        // inside it, the one moved last.
        if (_BROWSERecomp(&at, &selection.startRec, et) < 0)
            selection.state |= 4;
        else if (_BROWSERecomp(&at, &selection.endRec, et) > 0)
            selection.state &= ~4;
        _continueSelection(x, y, &at);
    }
    // Ownership is claimed when the range first becomes finished, and only with a nonzero time, so
    // a range set by program doesn't claim it.
    if (!(selection.state & 2) && time && pdraw)
        pdraw->ownSelection(PDRAW_PRIMARY, (unsigned long)time, _BROWSERconvertSelection,
                            _BROWSERloseSelection, this);
    selection.state |= 2;
    if (x == -1 && y == -1)
        selection.state &= ~1;
    _selectNotify();
}

void Browser::_handleDouble(int x, int y, _BrowserGeomRec* rec, char extend)
{
    _BrowserGeomRec hit;
    memset(&hit, 0, sizeof hit);
    if (rec)
        hit = *rec;
    if (!_checkHit(x, y, &hit))
        return;
    // Offset 0 fetches the text from its beginning, so the indexes found below are offsets in the
    // element.
    _BrowserGeomRec whole = hit;
    whole.offset = 0;
    char* text = _getText(&whole, nullptr, nullptr);
    long length = text ? (long)strlen(text) : 0;
    // A hit past the end falls back to the last character; empty text gives -1, and the selection
    // is left alone.
    long at = hit.offset < length ? hit.offset : length - 1;
    long first = at, last = at;
    // In "one two" a hit at offset 5 gives first 4 and last 6, both inclusive. A hit on a
    // separator selects that one character.
    if (at >= 0 && !isSeparator(text[at])) {
        while (first > 0 && !isSeparator(text[first - 1]))
            first--;
        while (last + 1 < length && !isSeparator(text[last + 1]))
            last++;
    }
    OSfree(text);
    if (at < 0)
        return;
    _BrowserGeomRec wordStart = hit, wordEnd = hit;
    wordStart.offset = first;
    wordEnd.offset = last;
    // Extending needs a finished range; otherwise the word starts a new one, which stays
    // unfinished until _endSelection sets bit 2.
    if (!extend || !(selection.state & 2)) {
        _unselectAll(1);
        selection.startRec = wordStart;
        selection.endRec = wordEnd;
        selection.state = 1;
    } else if (hit.eid < selection.startRec.eid) {
        selection.startRec = wordStart;
    } else if (hit.eid == selection.startRec.eid) {
        // In the start's own element, a word beginning after the start becomes the new end;
        // otherwise it becomes the new start.
        if (selection.startRec.offset < first)
            selection.endRec = wordEnd;
        else
            selection.startRec = wordStart;
    } else {
        selection.endRec = wordEnd;
    }
    _redrawRegion(&selection.startRec, &selection.endRec);
    pg->flush();
}

// Acts on finished ranges only. The state is cleared but the records keep their values, which the
// repaint needs, and the owner is notified last, when isSelected already answers 0.
void Browser::_unselectAll(char repaint)
{
    if (!(selection.state & 2))
        return;
    selection.state = 0;
    // A range selected anew is reported anew when it is too long.
    cutReported.state = 0;
    if (repaint)
        _redrawRegion(&selection.startRec, &selection.endRec);
    if (pdraw)
        pdraw->disownSelection(PDRAW_PRIMARY);
    _selectNotify();
}

int Browser::setSelectedRange(unsigned long startEid, long startOffset, unsigned long endEid,
                              long endOffset)
{
    _unselectAll(1);
    // A zero startEid just clears the selection.
    if (!startEid)
        return 1;
    auto kindOf = [&](unsigned long eid) {
        return ETgetElementType(et, (EtElement)eid) & ET_KIND_TEXT ? RENDER_TEXT
                                                                   : RENDER_TEXT_BEFORE;
    };
    memset(&selection.startRec, 0, sizeof selection.startRec);
    memset(&selection.endRec, 0, sizeof selection.endRec);
    selection.state = 1;
    selection.startRec.eid = startEid;
    selection.startRec.offset = startOffset;
    selection.startRec.kind = kindOf(startEid);
    selection.endRec.eid = endEid;
    selection.endRec.offset = endOffset;
    selection.endRec.kind = kindOf(endEid);
    // Finishes the range without a hit test or a claim of ownership, and notifies the owner before
    // the new range is repainted.
    _endSelection(-1, -1, 0);
    _redrawRegion(&selection.startRec, &selection.endRec);
    return 1;
}

// Without a finished range it returns 0 and leaves the outputs untouched. Any pointer may be null,
// and a word's end offset is that of its last character, not one past it.
int Browser::getSelectedRange(unsigned long* startEid, long* startOffset, unsigned long* endEid,
                              long* endOffset)
{
    if (!(selection.state & 2))
        return 0;
    if (startEid)
        *startEid = selection.startRec.eid;
    if (startOffset)
        *startOffset = selection.startRec.offset;
    if (endEid)
        *endEid = selection.endRec.eid;
    if (endOffset)
        *endOffset = selection.endRec.offset;
    return 1;
}

int Browser::isSelected()
{
    return (selection.state & 2) ? 1 : 0;
}

void Browser::setStandardSelectionMode(int form)
{
    selection.mode = form;
}

void Browser::_selectNotify()
{
    if (!selectionCallback)
        return;
    char copied = getCopiedRange(nullptr, nullptr, nullptr, nullptr) ? 1 : 0;
    int what = inqItemSelected();
    selectionCallback(this, clientData, what == 4, what == 1, what == 2, what != 0, copied);
}

// Walks the tree from its start, remembering the record before. The result is null for the first
// record, for one not found and for a null rec; otherwise it points into the tree and must not be
// freed.
_BrowserGeomRec* Browser::_getPrevRec(_BrowserGeomRec* rec)
{
    _BrowserGeomRec* previous = nullptr;
    TREEstartSeq(geomTree, nullptr);
    void* item;
    while (rec && TREEnextSeq(geomTree, &item)) {
        if (_BROWSERecomp(item, rec, et) == 0)
            return previous;
        previous = (_BrowserGeomRec*)item;
    }
    return nullptr;
}
