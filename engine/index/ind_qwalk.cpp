/* Walks over a delivered hit list (one hit at a time, or the hits inside a range, as views
 * step through and highlight them) and the hit counts per element. */
#include "engine/index/ind_qeval.h"

namespace {

enum FillMode { FROM_SET, FROM_STEP };

/* A delivered element hit has offset 0; a word hit its word position. */
bool isElementHit(const _IndexHit& hit)
{
    return hit.offset == 0;
}

const _IndexHit& current(_IndexQuery* q)
{
    return INDEXhit(q->hits, q->cursor);
}

void fillSequence(_IndexQueryFound* found, const _IndexHit& hit, FillMode mode)
{
    found->startElement = hit.element;
    found->endElement = hit.element;
    found->startOffset = hit.offset;
    found->endOffset = hit.offset + hitLengthProper(hit.length) - 1;
    // For an element hit the field is 0 after a set and the span after a step; a word hit gives
    // its offset in both.
    found->lengthInfo = hit.offset != 0 ? hit.offset : mode == FROM_SET ? 0 : hit.length;
    // Shifting by 5 turns INDEX_PUNCT_BEFORE (0x20) into 1 and INDEX_PUNCT_AFTER (0x40) into 2.
    found->punctFlags = (uint32_t)hit.length >> 5;
}

void fillRange(_Index* index, _IndexQueryFound* found, const _IndexHit& hit)
{
    found->startElement = hit.element;
    found->startOffset = hit.offset;
    if (isElementHit(hit)) {
        // The span counts the element itself, so element 10 with span 4 ends at 13. A span of 0
        // means none was stored, and the end is looked up.
        found->endElement =
            hit.length ? hit.element + hit.length - 1 : _INDEXsubtreeEnd(index, hit.element);
        found->endOffset = 0;
    } else {
        found->endElement = hit.element;
        found->endOffset = hit.offset + hitLengthProper(hit.length) - 1;
    }
}

/* Whether the hit at the cursor does not lie entirely before the range's start. */
bool insideRange(_IndexQuery* q, const _IndexQueryFound* range)
{
    const _IndexHit& hit = current(q);
    if (isElementHit(hit)) {
        uint32_t end =
            hit.length ? hit.element + hit.length - 1 : _INDEXsubtreeEnd(q->index, hit.element);
        return range->startElement < end;
    }
    // Three words from position 5 reach 7, so a range starting at 7 in that element still takes
    // the hit. The range's end is not tested here; callers that need an upper bound must apply it.
    return hit.element > range->startElement ||
           (hit.element == range->startElement &&
            hit.offset + hitLengthProper(hit.length) - 1 >= range->startOffset);
}

bool usable(const _IndexQuery* q)
{
    return q && q->count > 0 && q->hits;
}

int stepRange(_IndexQuery* q, _IndexQueryFound* range, _IndexQueryFound* found,
              int (*step)(_IndexQuery*, _IndexQueryFound*))
{
    if (!usable(q) || !range || !found)
        return -1;
    // The step overwrites cursor and found even for hits that are passed over, so both are put
    // back when no further hit qualifies.
    long cursor = q->cursor;
    _IndexQueryFound saved = *found;
    while (step(q, found) == 0) {
        if (insideRange(q, range)) {
            fillRange(q->index, found, current(q));
            return 0;
        }
    }
    q->cursor = cursor;
    *found = saved;
    return -1;
}

} // namespace

int INDEXsetSeq(_IndexQuery* q, _IndexQueryFound* found)
{
    if (!usable(q) || !found)
        return -1;
    long at = _INDEXbisect(q->hits, q->count, found->startElement, found->startOffset);
    // A negative result means the position lies behind the last hit, and the cursor then settles
    // on that last hit instead of failing.
    q->cursor = at < 0 ? q->count - 1 : at;
    fillSequence(found, current(q), FROM_SET);
    return 0;
}

int INDEXnextSeq(_IndexQuery* q, _IndexQueryFound* found)
{
    if (!usable(q) || !found || q->cursor + 1 >= q->count)
        return -1;
    q->cursor++;
    fillSequence(found, current(q), FROM_STEP);
    return 0;
}

int INDEXprevSeq(_IndexQuery* q, _IndexQueryFound* found)
{
    if (!usable(q) || !found || q->cursor <= 0)
        return -1;
    q->cursor--;
    fillSequence(found, current(q), FROM_STEP);
    return 0;
}

int INDEXnextRangeSeq(_IndexQuery* q, _IndexQueryFound* range, _IndexQueryFound* found, int)
{
    return stepRange(q, range, found, INDEXnextSeq);
}

int INDEXprevRangeSeq(_IndexQuery* q, _IndexQueryFound* range, _IndexQueryFound* found)
{
    return stepRange(q, range, found, INDEXprevSeq);
}

int INDEXsetRangeSeq(_IndexQuery* q, _IndexQueryFound* range)
{
    if (!usable(q) || !range)
        return -1;
    // Without a known span the scan resumes where the previous range ended up, as long as the
    // start has not moved back; otherwise it begins again at the first hit.
    if (q->maxSpan == INDEX_SPAN_UNKNOWN) {
        q->cursor = range->startElement < q->rangeStart ? 0 : q->rangeCursor;
        if (q->cursor >= q->count)
            q->cursor = 0;
        q->rangeStart = range->startElement;
    } else {
        uint32_t span = (uint32_t)q->maxSpan;
        // Moves the start back by the largest span, since an element hit that begins earlier can
        // reach further on. With span 20, start 100 becomes 80 and start 15 becomes 0; the test
        // keeps the unsigned subtraction from wrapping.
        range->startElement = span >= range->startElement ? 0 : range->startElement - span;
        if (INDEXsetSeq(q, range) < 0)
            return -1;
        q->rangeStart = current(q).element;
    }
    int result = 0;
    if (insideRange(q, range)) {
        fillRange(q->index, range, current(q));
    } else {
        _IndexQueryFound found {};
        // On failure the step restores the zeroed found, so range comes back all zero.
        result = INDEXnextRangeSeq(q, range, &found);
        *range = found;
        if (result < 0)
            q->cursor = q->count - 1;
    }
    q->rangeCursor = q->cursor;
    return result;
}

long INDEXgetTotalFreq(_IndexQuery* q)
{
    return q ? q->count : 0;
}

long INDEXgetFreq(_IndexQuery* q, unsigned long element)
{
    if (!usable(q))
        return 0;
    // The list is sorted, so the hits in the subtree form one run from here to its last element.
    long at = _INDEXbisect(q->hits, q->count, (uint32_t)element, 0);
    if (at == -2)
        return -1;
    uint32_t end = _INDEXsubtreeEnd(q->index, (uint32_t)element);
    long n = 0;
    for (long i = at; i < q->count && INDEXhit(q->hits, i).element <= end; i++)
        n++;
    return n;
}

int INDEXgetBooleanFreq(_IndexQuery* q, unsigned long element)
{
    if (!usable(q))
        return 0;
    // In a sorted list the first hit at or after the element settles it; no count is needed.
    long at = _INDEXbisect(q->hits, q->count, (uint32_t)element, 0);
    return at >= 0 &&
           INDEXhit(q->hits, at).element <= _INDEXsubtreeEnd(q->index, (uint32_t)element);
}

int INDEXgetHit(_IndexQuery* q, long i, uint32_t* element, uint32_t* offset, uint16_t* length)
{
    if (!usable(q) || i < 0 || i >= q->count)
        return -1;
    const _IndexHit& hit = INDEXhit(q->hits, i);
    if (element)
        *element = hit.element;
    if (offset)
        *offset = hit.offset;
    if (length)
        *length = hit.length;
    return 0;
}
