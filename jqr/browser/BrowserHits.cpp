// Query hits in the document view: a hit's words turned into a range of characters, the
// highlight sequence that drawing walks (the selection, then the hits on the screen), clipping
// layout records to a range, and stepping the view from hit to hit.
#include <string.h>

#include <vector>

#include "engine/base/os.h"
#include "engine/base/tree.h"
#include "engine/book/et.h"
#include "engine/index/ind_query.h"
#include "jqr/browser/browser_private.h"
#include "jqr/pdraw/Pdraw.h"

namespace {

// One value for every view: drawing walks a sequence to its end within one callback.
// 0 ended, 1 selection then hits, -1 selection only, 2 first hit to come, 4 further hits.
int highlightPhase = 0;

// Hits framed in one pass; a window shows far fewer.
const size_t MAX_FRAMED_HITS = 4096;

// The element and character offset of word `word` (a book word number) inside `eid`; the
// offset is 0 when the word cannot be placed. Without a word: the element itself, offset -1.
void wordPlace(_Et* et, unsigned long eid, uint32_t word, int toEnd, unsigned long* outEid,
               long* outOffset)
{
    *outEid = eid;
    *outOffset = -1;
    if (!word)
        return;
    EtElement textEl = 0;
    int inText = 0, offset = 0;
    int n = (int)word - ETgetWordNum(et, (EtElement)eid) + 1;
    if (ETgetWordPosition(et, (EtElement)eid, n, &textEl, &inText, &offset, toEnd) >= 0 && textEl) {
        *outEid = textEl;
        *outOffset = offset;
    } else {
        *outOffset = 0;
    }
}

// `rec`'s last character as a position.
_BrowserGeomRec lastOf(const _BrowserGeomRec* rec)
{
    _BrowserGeomRec last = *rec;
    last.offset = rec->offset + rec->length - 1;
    return last;
}

} // namespace

void Browser::setLookup(_IndexQuery* query, char redraw_)
{
    lookupQuery = query;
    if (redraw_)
        redraw();
}

void Browser::_setLookupRange(_IndexQueryFound* hit, _BrowserSelectRec* out)
{
    if (!hit || !out)
        return;
    if (!hit->startElement || !hit->endElement) {
        out->state = 0;
        return;
    }
    memset(&out->startRec, 0, sizeof out->startRec);
    memset(&out->endRec, 0, sizeof out->endRec);
    out->startRec.kind = RENDER_TEXT;
    out->endRec.kind = RENDER_TEXT;
    wordPlace(et, hit->startElement, hit->startOffset, 0, &out->startRec.eid,
              &out->startRec.offset);
    wordPlace(et, hit->endElement, hit->endOffset, 1, &out->endRec.eid, &out->endRec.offset);
    out->state = 0x12;
}

void Browser::_startHighlightSequence(int which)
{
    highlightPhase = which > 0 ? 2 : which < 0 ? -1 : 1;
    highlight = selection;
    highlight.state = 0;
}

int Browser::_nextHighlightSequence(_BrowserSelectRec* out, int* isQueryHit)
{
    if (isQueryHit)
        *isQueryHit = 0;
    if (highlightPhase == 1 || highlightPhase == -1) {
        highlightPhase *= 2;
        if (selection.state & 3) {
            *out = selection;
            out->state |= 0x20;
            return 1;
        }
        if (highlightPhase == -2) {
            highlightPhase = 0;
            return 0;
        }
    }
    if (highlightPhase == 2 || highlightPhase == 4) {
        if (isQueryHit)
            *isQueryHit = 1;
        _IndexQueryFound range {}, found {};
        int step = -1;
        if (lookupQuery && highlightPhase == 2) {
            highlightFrom = top.eid > 0 ? top.eid - 1 : 0;
            range.startElement = (uint32_t)highlightFrom;
            step = INDEXsetRangeSeq(lookupQuery, &range);
            found = range;
        } else if (lookupQuery) {
            range.startElement = (uint32_t)highlightFrom;
            step = INDEXnextRangeSeq(lookupQuery, &range, &found);
        }
        if (step == 0) {
            _setLookupRange(&found, out);
            highlightPhase = 4;
            return 1;
        }
    }
    highlightPhase = 0;
    return 0;
}

int Browser::_getXdelta(_BrowserGeomRec* rec, int n)
{
    if (!pdraw || !rec || n <= 0)
        return 0;
    _StyleStruct* style = nullptr;
    char* text = _getText(rec, nullptr, &style);
    Pfont* font = style ? _inqFont(style) : nullptr;
    int width = 0;
    if (font && text) {
        int length = (int)strlen(text);
        pdraw->extent(font, text, n < length ? n : length, nullptr, nullptr, &width, nullptr);
    }
    OSfree(text);
    return width;
}

int Browser::_recAndSelect(_BrowserGeomRec* rec, _BrowserSelectRec* range)
{
    if (!rec || !range)
        return 0;
    const _BrowserGeomRec& s = range->startRec;
    const _BrowserGeomRec& e = range->endRec;
    if ((rec->kind == RENDER_ICON || rec->kind == RENDER_START) && rec->eid == s.eid &&
        (s.offset == -2 || s.offset == -3))
        return 1;
    if (s.offset == -1)
        return ETisDescendant(et, (EtElement)rec->eid, (EtElement)s.eid) ? 1 : 0;
    _BrowserGeomRec last = lastOf(rec);
    int recToStart = _BROWSERecomp(rec, &s, et), lastToStart = _BROWSERecomp(&last, &s, et);
    int recToEnd = _BROWSERecomp(rec, &e, et), lastToEnd = _BROWSERecomp(&last, &e, et);
    if (recToStart >= 0 && lastToEnd <= 0)
        return 1;
    // Both widths are measured on the record as it was laid out.
    int toStart = _getXdelta(rec, (int)(s.offset - rec->offset));
    int throughEnd = _getXdelta(rec, (int)(e.offset - rec->offset + 1));
    if (recToStart <= 0 && lastToEnd >= 0) {
        rec->x2 = rec->x1 + throughEnd;
        rec->x1 += toStart;
        rec->length = (int)(e.offset - s.offset + 1);
        rec->offset = s.offset;
        return 1;
    }
    if (recToStart < 0 && lastToStart >= 0) {
        rec->x1 += toStart;
        rec->length = (int)(rec->offset + rec->length - s.offset);
        rec->offset = s.offset;
        return 1;
    }
    if (recToEnd <= 0 && lastToEnd > 0) {
        rec->x2 = rec->x1 + throughEnd;
        rec->length = (int)(e.offset - rec->offset + 1);
        return 1;
    }
    return 0;
}

int Browser::_recNotSelect(_BrowserGeomRec* rec, _BrowserSelectRec* range, _BrowserGeomRec* rest)
{
    if (!rec || !range)
        return 0;
    const _BrowserGeomRec& s = range->startRec;
    const _BrowserGeomRec& e = range->endRec;
    if (rec->kind == RENDER_ICON && rec->eid == s.eid && s.offset == -2)
        return 0;
    _BrowserGeomRec last = lastOf(rec);
    int recToStart = _BROWSERecomp(rec, &s, et), lastToStart = _BROWSERecomp(&last, &s, et);
    int recToEnd = _BROWSERecomp(rec, &e, et), lastToEnd = _BROWSERecomp(&last, &e, et);
    if (recToStart >= 0 && lastToEnd <= 0)
        return 0;
    _BrowserGeomRec before = *rec, after = *rec;
    before.x2 = rec->x1 + _getXdelta(rec, (int)(s.offset - rec->offset));
    before.length = (int)(s.offset - rec->offset);
    after.x1 += _getXdelta(rec, (int)(e.offset - rec->offset + 1));
    after.length = (int)(rec->offset + rec->length - e.offset - 1);
    after.offset = e.offset + 1;
    if (recToStart <= 0 && lastToEnd >= 0) {
        if (rest)
            *rest = after;
        *rec = before;
    } else if (recToStart < 0 && lastToStart >= 0) {
        *rec = before;
    } else if (recToEnd <= 0 && lastToEnd > 0) {
        *rec = after;
    }
    return 1;
}

void Browser::_moveToHit(const _IndexQueryFound& hit)
{
    currentHit[0] = hit.startElement;
    currentHit[1] = hit.startOffset;
    currentHit[2] = hit.endElement;
    currentHit[3] = hit.endOffset;
    currentHit[4] = hit.lengthInfo;
    currentHit[5] = hit.punctFlags;
    if (!hit.startOffset && !hit.endOffset) {
        moveToElement(hit.startElement, 1, 0);
        return;
    }
    unsigned long eid;
    long offset;
    wordPlace(et, hit.startElement, hit.startOffset ? hit.startOffset : hit.endOffset, 0, &eid,
              &offset);
    moveToElement(eid, (int)(offset < 0 ? 0 : offset), 1, 0);
}

namespace {

// The walk's first hit at or after the position; INDEXsetSeq falls back on the last hit when
// every hit lies before the position, which is no hit here.
bool hitFrom(_IndexQuery* query, unsigned long eid, uint32_t word, _IndexQueryFound* found)
{
    memset(found, 0, sizeof *found);
    found->startElement = (uint32_t)eid;
    found->startOffset = word;
    if (INDEXsetSeq(query, found) < 0)
        return false;
    return found->startElement > eid || (found->startElement == eid && found->startOffset >= word);
}

} // namespace

int Browser::first()
{
    if (!lookupQuery)
        return 0;
    _IndexQueryFound hit;
    if (!hitFrom(lookupQuery, ETgetContainer(et, (EtElement)top.eid), 0, &hit) &&
        !hitFrom(lookupQuery, 0, 0, &hit))
        return 0;
    if (hit.startElement >= rootEid + (unsigned long)elementCount)
        return 0;
    _moveToHit(hit);
    return 1;
}

int Browser::next()
{
    if (!lookupQuery)
        return 0;
    if (!bottom.eid)
        return 1;
    _IndexQueryFound hit;
    if (!hitFrom(lookupQuery, bottom.eid, 0, &hit))
        return 0;
    while (hit.startElement == (uint32_t)currentHit[0] &&
           hit.startOffset <= (uint32_t)currentHit[1])
        if (INDEXnextSeq(lookupQuery, &hit) < 0)
            return 0;
    if (hit.startElement >= rootEid + (unsigned long)elementCount)
        return 0;
    _moveToHit(hit);
    return 1;
}

int Browser::previous()
{
    if (!lookupQuery)
        return 0;
    _IndexQueryFound hit {};
    hit.startElement = (uint32_t)top.eid;
    hit.startOffset = top.eid == (unsigned long)currentHit[0] ? (uint32_t)currentHit[1] : 0;
    uint32_t fromEid = hit.startElement, fromWord = hit.startOffset;
    if (INDEXsetSeq(lookupQuery, &hit) < 0)
        return 0;
    // Past every hit the walk stands on the last one, which is then the one before.
    bool beyond =
        hit.startElement < fromEid || (hit.startElement == fromEid && hit.startOffset < fromWord);
    if (!beyond && INDEXprevSeq(lookupQuery, &hit) < 0)
        return 0;
    if (hit.startElement < rootEid)
        return 0;
    _moveToHit(hit);
    return 1;
}

// Hits are framed rather than colour-swapped: drawing the frame twice leaves it as it was, so a
// band repainted over an earlier frame needs no clearing first.
void Browser::_showHits(int topY, int bottomY)
{
    if (!lookupQuery || !pdraw)
        return;
    std::vector<_BrowserSelectRec> hits;
    _startHighlightSequence(1);
    _BrowserSelectRec range;
    while (_nextHighlightSequence(&range, nullptr) && hits.size() < MAX_FRAMED_HITS)
        hits.push_back(range);
    TREEstartSeq(geomTree, nullptr);
    void* item;
    while (TREEnextSeq(geomTree, &item)) {
        const _BrowserGeomRec* r = (const _BrowserGeomRec*)item;
        if (!_BROWSERisText(r->kind) || r->length <= 0 || _BROWSERrecordBottom(r) < topY)
            continue;
        if (r->y1 > bottomY)
            break;
        for (_BrowserSelectRec& hit : hits) {
            _BrowserGeomRec part = *r;
            if (_recAndSelect(&part, &hit))
                pdraw->drawRect(part.x1 - hOffset, _BROWSERrecordTop(&part), part.x2 - hOffset,
                                _BROWSERrecordBottom(&part));
        }
    }
}
