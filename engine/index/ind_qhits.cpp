/* Hit-list helpers of the query evaluation: writing a new list, copying, shrinking in place,
 * position search, progress ticks and subtree ends. */
#include "engine/index/ind_qeval.h"

#include "engine/book/et.h"

// Provides the list handling beneath the merges: a writer that fills a new hit list up to a known
// bound, copying and shrinking of queries, and searches by element and offset. A writer is opened,
// filled and then finished, which gives back the unused hits and wraps the list in a query. A
// capacity of 0 opens successfully without a list, and finishing it reports no hits. The range
// helpers turn a stored span into a last element, asking the book when no span is known.
int hitWriterOpen(HitWriter* w, long capacity)
{
    w->count = 0;
    w->capacity = capacity;
    w->list = capacity > 0 ? _INDEXmallocHitList(capacity) : nullptr;
    return capacity <= 0 || w->list != nullptr;
}

void hitWriterPut(HitWriter* w, const _IndexHit& hit)
{
    // Hits beyond the capacity are dropped silently, so the bound given at opening must cover the
    // largest possible output.
    if (w->count < w->capacity)
        INDEXhit(w->list, w->count++) = hit;
}

_IndexQuery* _INDEXqueryFromList(_Index* index, IndexHitList list, long count)
{
    _IndexQuery* query = _INDEXqueryNew(index);
    if (!query) {
        // The list is owned from the call on and is freed even on failure. Its size is taken to be
        // count, so unused hits must have been given back before.
        _INDEXfreeHitList(list, count);
        return nullptr;
    }
    query->hits = list;
    query->count = count;
    return query;
}

_IndexQuery* hitWriterFinish(HitWriter* w, _Index* index, int* status)
{
    if (w->count == 0) {
        if (w->list)
            _INDEXfreeHitList(w->list, w->capacity);
        *status |= INDEX_STATUS_NOHITS;
        return nullptr;
    }
    // With room for 100 hits and 3 written, 97 are given back first, so that the count matches the
    // size of the list.
    _INDEXfreeExtraHits(w->list, w->count, w->capacity);
    _IndexQuery* query = _INDEXqueryFromList(index, w->list, w->count);
    if (!query)
        *status |= INDEX_STATUS_NOMEMORY;
    return query;
}

_IndexQuery* _INDEXshrinkQuery(_IndexQuery* query, long used, int* status)
{
    if (used == 0) {
        _INDEXdestroyQuery(query);
        *status |= INDEX_STATUS_NOHITS;
        return nullptr;
    }
    // Needs the old count to know how many hits to give back, so the count is changed afterwards.
    // The caller has already moved the hits to keep to the front.
    _INDEXfreeExtraHits(query->hits, used, query->count);
    query->count = used;
    query->cursor = 0;
    return query;
}

_IndexQuery* _INDEXqueryCopy(_IndexQuery* query)
{
    if (!query)
        return nullptr;
    // An empty query is copied without a list. None as the answer means either no query or no
    // memory.
    IndexHitList list = query->count > 0 ? _INDEXmallocHitList(query->count) : nullptr;
    if (query->count > 0 && !list)
        return nullptr;
    for (long i = 0; i < query->count; i++)
        INDEXhit(list, i) = INDEXhit(query->hits, i);
    _IndexQuery* copy = _INDEXqueryFromList(query->index, list, query->count);
    if (!copy)
        return nullptr;
    copy->cursor = query->cursor;
    copy->refCount = query->refCount;
    copy->maxSpan = query->maxSpan;
    copy->anyElement = query->anyElement;
    return copy;
}

void _INDEXfreeQueryIf(_IndexQuery* query, int free)
{
    if (free && query)
        _INDEXdestroyQuery(query);
}

_IndexQuery* _INDEXdropOperands(_IndexQuery* a, _IndexQuery* b, int free, int bits, int* status)
{
    _INDEXfreeQueryIf(a, free);
    _INDEXfreeQueryIf(b, free);
    *status |= bits;
    return nullptr;
}

int _INDEXstepAborted(_Index* index)
{
    // The tick comes before the flag is read, so an abort raised during it is noticed in this same
    // step.
    _INDEXtick(index);
    return index->abortFlag != 0;
}

static bool below(const _IndexHit& h, uint32_t element, uint32_t offset)
{
    return h.element < element || (h.element == element && h.offset < offset);
}

// Finds the position of the key, or of the first hit after it. For elements 2, 5 and 9 with offset
// 0, the key 6 gives position 2. If all hits lie below the key the answer is -2, which callers
// must test before using it as an index.
long _INDEXbisect(IndexHitList hits, long count, uint32_t element, uint32_t offset)
{
    if (count <= 0 || !below(INDEXhit(hits, 0), element, offset))
        return 0;
    if (below(INDEXhit(hits, count - 1), element, offset))
        return -2;
    long low = 0, high = count - 1; /* low is below the key, high is not */
    while (high - low > 1) {
        long mid = low + (high - low) / 2;
        const _IndexHit& h = INDEXhit(hits, mid);
        if (h.element == element && h.offset == offset)
            return mid;
        if (below(h, element, offset))
            low = mid;
        else
            high = mid;
    }
    return high;
}

uint32_t _INDEXsubtreeEnd(_Index* index, uint32_t element)
{
    if (!index || !index->book)
        return element;
    EtElement last = ETgetLast(index->book, element);
    // An end before the element itself is not accepted; the element then counts as its own end.
    return last >= element ? (uint32_t)last : element;
}

uint32_t _INDEXrangeEnd(_Index* index, const _IndexHit& hit)
{
    if (hit.offset == 0)
        return _INDEXsubtreeEnd(index, hit.element);
    // The span includes the element itself: element 10 with span 5 ends at 14.
    return hit.element + hit.offset - 1;
}

int _INDEXlookupStatus(long result)
{
    // Any other value, 0 included, is reported as no hits.
    return result == INDEX_LOOKUP_DAMAGED   ? INDEX_STATUS_DAMAGED
           : result == INDEX_LOOKUP_ABORTED ? INDEX_STATUS_ABORTED
           : result == INDEX_LOOKUP_FAILED  ? INDEX_STATUS_NOMEMORY
                                            : INDEX_STATUS_NOHITS;
}
