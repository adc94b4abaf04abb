/* Merges of element hits: inside, containing, directly (parent and child) and the frequency
 * merge of the collection index. Element lists are in evaluation form: each hit's range runs
 * from its element over its span (or to the end of its subtree, asked of the book). */
#include "engine/index/ind_qeval.h"

#include "engine/base/os.h"
#include "engine/book/et.h"

namespace {

// Merges sorted hit lists with element lists by walking both at once, or by looking up parents in
// the book. Each merge opens a writer with a bound on its output, copies the chosen hits in order,
// and ends through one shared exit that frees the operands and turns the writer into a query. An
// abort or a lack of memory leaves through a path that frees the operands as well, if asked to.
// The frequency merge works on hits whose offset is a count, not a position or a span.
_IndexQuery* finish(HitWriter* w, _Index* index, _IndexQuery* a, _IndexQuery* b, int free,
                    int* status)
{
    _INDEXfreeQueryIf(a, free);
    _INDEXfreeQueryIf(b, free);
    _IndexQuery* out = hitWriterFinish(w, index, status);
    if (out)
        *status &= ~INDEX_STATUS_NOHITS;
    return out;
}

_IndexQuery* abortedWriter(HitWriter* w, _IndexQuery* a, _IndexQuery* b, int free, int* status)
{
    // The list still has its full size, since unused hits are given back only when the writer is
    // finished; so it is freed by capacity, not by count.
    if (w->list)
        _INDEXfreeHitList(w->list, w->capacity);
    return _INDEXdropOperands(a, b, free, INDEX_STATUS_ABORTED, status);
}

} // namespace

_IndexQuery* _INDEXqueryMergeInside(_Index* index, _IndexQuery* a, _IndexQuery* b, int negated,
                                    int free, int* status)
{
    // With no ranges at all, nothing lies inside one, so the negated merge hands back A as it is.
    // The other cases with a missing operand give none.
    if (!a || !b) {
        if (negated && a) {
            _INDEXfreeQueryIf(b, free);
            return a;
        }
        return _INDEXdropOperands(a, b, free, INDEX_STATUS_NOHITS, status);
    }
    HitWriter w;
    if (!hitWriterOpen(&w, a->count))
        return _INDEXdropOperands(a, b, free, INDEX_STATUS_NOMEMORY, status);
    long i = 0, j = 0;
    while (i < a->count && j < b->count) {
        if (_INDEXstepAborted(index))
            return abortedWriter(&w, a, b, free, status);
        const _IndexHit& h = INDEXhit(a->hits, i);
        const _IndexHit& r = INDEXhit(b->hits, j);
        // Ranges are sorted by their start, so no later one can hold this hit, and the earlier
        // ones ended before it. The hit is settled as outside.
        if (h.element < r.element) {
            if (negated)
                hitWriterPut(&w, h);
            i++;
        } else if (h.element > _INDEXrangeEnd(index, r)) {
            j++;
        } else {
            if (!negated)
                hitWriterPut(&w, h);
            i++;
        }
    }
    // Once the ranges have run out, the hits left over lie outside all of them.
    for (; negated && i < a->count; i++)
        hitWriterPut(&w, INDEXhit(a->hits, i));
    return finish(&w, index, a, b, free, status);
}

// Here x holds the hits and y the element ranges, and the output is made of ranges from y. Each
// range is written at most once, so the count of y bounds the writer.
_IndexQuery* _INDEXqueryMergeContain(_Index* index, _IndexQuery* x, _IndexQuery* y, int negated,
                                     int free, int* status)
{
    if (!x || !y) {
        if (negated && y) {
            _INDEXfreeQueryIf(x, free);
            return y;
        }
        return _INDEXdropOperands(x, y, free, INDEX_STATUS_NOHITS, status);
    }
    HitWriter w;
    if (!hitWriterOpen(&w, y->count))
        return _INDEXdropOperands(x, y, free, INDEX_STATUS_NOMEMORY, status);
    long i = 0, j = 0;
    while (i < x->count && j < y->count) {
        if (_INDEXstepAborted(index))
            return abortedWriter(&w, x, y, free, status);
        const _IndexHit& h = INDEXhit(x->hits, i);
        const _IndexHit& r = INDEXhit(y->hits, j);
        // Later ranges start no earlier than this one, so a hit before it can be dropped for good.
        if (h.element < r.element) {
            i++;
        } else if (h.element > _INDEXrangeEnd(index, r)) {
            if (negated)
                hitWriterPut(&w, r);
            // For hit 5 and ranges 1 to 10, 2 to 3 and 4 to 6, the first is kept, the second ends
            // before the hit, and the third is kept by the same hit.
            j++;
        } else {
            /* The hit stays for the next range: a nested element may hold it too. */
            if (!negated)
                hitWriterPut(&w, r);
            j++;
        }
    }
    // These ranges start after the last hit, so none of them contains one.
    for (; negated && j < y->count; j++)
        hitWriterPut(&w, INDEXhit(y->hits, j));
    return finish(&w, index, x, y, free, status);
}

static bool listHasElement(IndexHitList hits, long count, uint32_t element)
{
    // The search gives -2 when every hit is below the key and 0 for an empty list, so both bounds
    // are tested before the hit is read.
    long at = _INDEXbisect(hits, count, element, 0);
    return at >= 0 && at < count && INDEXhit(hits, at).element == element;
}

static uint32_t parentOf(_Index* index, uint32_t element)
{
    // Callers take 0 as no parent, which is also the answer without a book.
    return index->book ? (uint32_t)ETgetParent(index->book, element) : 0;
}

/* Each hit of A is marked when it stands in the relation with some hit of B. Every child's
 * parent is looked up in the parent list, so children out of their parents' order are found
 * too. */
static int markDirect(_Index* index, _IndexQuery* a, _IndexQuery* b, int inside, char* marks)
{
    if (inside) {
        // Inside: a hit of A on element 12 with parent 10 is marked when B holds element 10.
        for (long i = 0; i < a->count; i++) {
            if (_INDEXstepAborted(index))
                return -1;
            uint32_t parent = parentOf(index, INDEXhit(a->hits, i).element);
            marks[i] = parent && listHasElement(b->hits, b->count, parent);
        }
        return 0;
    }
    // Containing: the parent of each hit of B is searched in A, and all hits of A found from there
    // on with that element are marked.
    for (long j = 0; j < b->count; j++) {
        if (_INDEXstepAborted(index))
            return -1;
        uint32_t parent = parentOf(index, INDEXhit(b->hits, j).element);
        if (!parent)
            continue;
        long at = _INDEXbisect(a->hits, a->count, parent, 0);
        for (; at >= 0 && at < a->count && INDEXhit(a->hits, at).element == parent; at++)
            marks[at] = 1;
    }
    return 0;
}

// There is no free flag: both operands are always taken over, and a missing B under negation
// leaves A unchanged. Marks are collected first and the output is written in a second pass, which
// keeps the order of A even though parents turn up in any order.
_IndexQuery* _INDEXqueryMergeDirectly(_Index* index, _IndexQuery* a, _IndexQuery* b, int inside,
                                      int negated, int* status)
{
    if (!a || !b) {
        if (negated && a) {
            _INDEXdestroyQuery(b);
            return a;
        }
        return _INDEXdropOperands(a, b, 1, INDEX_STATUS_NOHITS, status);
    }
    char* marks = (char*)OScalloc((size_t)a->count);
    HitWriter w;
    if (!marks || !hitWriterOpen(&w, a->count)) {
        OSfree(marks);
        return _INDEXdropOperands(a, b, 1, INDEX_STATUS_NOMEMORY, status);
    }
    if (markDirect(index, a, b, inside, marks) < 0) {
        OSfree(marks);
        return abortedWriter(&w, a, b, 1, status);
    }
    // Plain merges keep the marked hits, negated ones the unmarked.
    for (long i = 0; i < a->count; i++)
        if ((marks[i] != 0) != (negated != 0))
            hitWriterPut(&w, INDEXhit(a->hits, i));
    OSfree(marks);
    return finish(&w, index, a, b, 1, status);
}

static uint32_t countByRule(uint32_t a, uint32_t b, int rule, int* status)
{
    switch (rule) {
    case 0:
        // A count of 0 is treated as a stopword: 0 and 7 give 7 and set the status bit, while 3
        // and 7 give 3.
        if (a == 0 || b == 0) {
            *status |= INDEX_STATUS_STOPWORD;
            return a > b ? a : b;
        }
        return a < b ? a : b;
    case 1:
        return a > b ? a : b;
    case 2:
        return a + b;
    case 3:
        return a;
    default:
        return b;
    }
}

_IndexQuery* _INDEXqueryMergeFrequency(_Index* index, _IndexQuery* a, _IndexQuery* b, int rule,
                                       int* status)
{
    if (!a && !b) {
        *status |= INDEX_STATUS_NOHITS;
        return nullptr;
    }
    // Unlike a plain AND by name, a missing side does not empty the result: the other side is
    // returned and the no-hits bit is cleared.
    if (!a || !b) {
        *status &= ~INDEX_STATUS_NOHITS;
        return a ? a : b;
    }
    HitWriter w;
    if (!hitWriterOpen(&w, a->count < b->count ? a->count : b->count))
        return _INDEXdropOperands(a, b, 1, INDEX_STATUS_NOMEMORY, status);
    long i = 0, j = 0;
    while (i < a->count && j < b->count) {
        if (_INDEXstepAborted(index))
            return abortedWriter(&w, a, b, 1, status);
        const _IndexHit& p = INDEXhit(a->hits, i);
        const _IndexHit& q = INDEXhit(b->hits, j);
        if (p.element < q.element) {
            i++;
        } else if (q.element < p.element) {
            j++;
        } else {
            // The combined count goes into the offset, where a further frequency merge reads it
            // again. Elements found on one side only are left out.
            hitWriterPut(&w,
                         _IndexHit {p.element, countByRule(p.offset, q.offset, rule, status), 0});
            i++;
            j++;
        }
    }
    return finish(&w, index, a, b, 1, status);
}
