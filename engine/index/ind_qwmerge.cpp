/* Merges of word hits: or, and (near each other), proximity, subtraction and intersection. */
#include "engine/index/ind_qeval.h"

namespace {

bool sameHit(const _IndexHit& a, const _IndexHit& b)
{
    return a.element == b.element && a.offset == b.offset;
}

bool hitBelow(const _IndexHit& a, const _IndexHit& b, bool matchOffsets)
{
    return a.element < b.element || (matchOffsets && a.element == b.element && a.offset < b.offset);
}

_IndexQuery* aborted(_IndexQuery* a, _IndexQuery* b, int* status)
{
    return _INDEXdropOperands(a, b, 1, INDEX_STATUS_ABORTED, status);
}

} // namespace

// free does not cover everything: an empty operand is destroyed regardless, and when one side is
// missing the other is handed back itself, not copied. A caller that passes free as 0 must not
// then destroy both that operand and the result.
_IndexQuery* _INDEXqueryMergeOr(_Index* index, _IndexQuery* a, _IndexQuery* b, int free,
                                int* status)
{
    /* An empty list counts as none: the union would hand the other list over itself. */
    if (a && a->count == 0)
        _INDEXdestroyQuery(a), a = nullptr;
    if (b && b->count == 0)
        _INDEXdestroyQuery(b), b = nullptr;
    if (!a && !b) {
        *status |= INDEX_STATUS_NOHITS;
        return nullptr;
    }
    if (!a || !b) {
        *status &= ~INDEX_STATUS_NOHITS;
        return a ? a : b;
    }
    /* The union writes out's hits and count, its surplus pages already freed. */
    _IndexQuery* out = _INDEXqueryNew(index);
    // Both lists hold hits here, so a union of 0 is a failure as well; -2 sends a failed
    // allocation down the same path.
    long n = out ? INDEXmergeUnion(index, a->hits, a->count, b->hits, b->count, out) : -2;
    if (n <= 0 || index->abortFlag) {
        _INDEXdestroyQuery(out);
        _INDEXfreeQueryIf(a, free);
        _INDEXfreeQueryIf(b, free);
        *status |= index->abortFlag ? INDEX_STATUS_ABORTED : INDEX_STATUS_NOMEMORY;
        return nullptr;
    }
    out->cursor = 0;
    _INDEXfreeQueryIf(a, free);
    _INDEXfreeQueryIf(b, free);
    *status &= ~INDEX_STATUS_NOHITS;
    return out;
}

// Tells a merge which list to move: 0 is a match, 1 means q is already too far on for p, 2 means q
// comes too early and the next q should be tried, 3 means both are the same hit. The gap runs from
// p's last word: p at 10 with two words ends at 11, so q at 14 has gap 3. With exact order,
// distance 3 gives 0, distance 5 gives 2 and distance 2 gives 1.
int _INDEXqueryPossProxMatch(const _IndexHit& p, const _IndexHit& q, int distance, int order)
{
    if (p.element == q.element && p.offset == q.offset)
        return 3;
    long length = (long)hitLengthProper(p.length);
    long gap = (long)q.offset - ((long)p.offset + length - 1);
    switch (order) {
    case LUQS_BEFORE_ORDER:
        return gap < 0 ? 2 : gap <= distance ? 0 : 1;
    case LUQS_EXACT_ORDER:
        return gap < 0 ? 2 : gap == distance ? 0 : gap < distance ? 2 : 1;
    case LUQS_AFTER_ORDER: {
        // With the operands swapped, "too far" and "too early" swap as well, so 1 and 2 are
        // exchanged.
        int r = _INDEXqueryPossProxMatch(q, p, distance, LUQS_BEFORE_ORDER);
        return r == 1 ? 2 : r == 2 ? 1 : 0;
    }
    case LUQS_EITHER_ORDER: {
        int r = _INDEXqueryPossProxMatch(p, q, distance, LUQS_BEFORE_ORDER);
        if (r != 2)
            return r;
        // q does not lie behind p, so it is tried in front. q at 4 with one word and p at 10 have
        // gap 6: at distance 5 that is 1 when reversed, returned as 2, so the merge moves on to a
        // later q.
        int r2 = _INDEXqueryPossProxMatch(q, p, distance, LUQS_BEFORE_ORDER);
        return r2 == 2 ? 1 : r2 == 1 ? 2 : 0;
    }
    default:
        return 0;
    }
}

/* Keeps in A (in place) the hits that have a hit of B at the distance and order. A is always
 * taken over; B is freed when asked. */
static _IndexQuery* nearHits(_Index* index, _IndexQuery* a, _IndexQuery* b, int distance, int order,
                             int free, int* status)
{
    if (!a || !b) {
        _INDEXdestroyQuery(a);
        _INDEXfreeQueryIf(b, free);
        *status |= INDEX_STATUS_NOHITS;
        return nullptr;
    }
    // kept never passes i, so writing into A does not touch hits still to be read.
    long kept = 0, i = 0, j = 0;
    while (i < a->count && j < b->count) {
        if (_INDEXstepAborted(index))
            return aborted(a, free ? b : nullptr, status);
        const _IndexHit& p = INDEXhit(a->hits, i);
        switch (_INDEXqueryPossProxMatch(p, INDEXhit(b->hits, j), distance, order)) {
        // B moves on while A stays. In the other cases A moves and B stays, so one hit of B can
        // serve several of A.
        case 2:
            j++;
            continue;
        case 0:
            INDEXhit(a->hits, kept++) = p;
            break;
        // A hit is no neighbour of itself, which matters when both operands hold the same word;
        // the next hit of B decides instead.
        case 3:
            if (j + 1 < b->count &&
                _INDEXqueryPossProxMatch(p, INDEXhit(b->hits, j + 1), distance, order) == 0)
                INDEXhit(a->hits, kept++) = p;
            break;
        default:
            break;
        }
        i++;
    }
    _INDEXfreeQueryIf(b, free);
    _IndexQuery* out = _INDEXshrinkQuery(a, kept, status);
    if (out)
        *status &= ~INDEX_STATUS_NOHITS;
    return out;
}

_IndexQuery* _INDEXqueryMergeProximity(_Index* index, _IndexQuery* a, _IndexQuery* b, int distance,
                                       int order, int free, int negated, int* status)
{
    if (!negated)
        return nearHits(index, a, b, distance, order, free, status);
    if (!a) {
        _INDEXfreeQueryIf(b, free);
        *status |= INDEX_STATUS_NOHITS;
        return nullptr;
    }
    if (!b)
        return a;
    // nearHits overwrites a, so the full list is copied first and the near hits are then taken out
    // of the copy.
    _IndexQuery* all = _INDEXqueryCopy(a);
    if (!all) {
        _INDEXdestroyQuery(a);
        _INDEXfreeQueryIf(b, free);
        *status |= INDEX_STATUS_NOMEMORY;
        return nullptr;
    }
    // Kept apart from the caller's status: finding no near hits is a good outcome here, as nothing
    // is then excluded.
    int nearStatus = 0;
    _IndexQuery* near = nearHits(index, a, b, distance, order, free, &nearStatus);
    if (nearStatus & INDEX_STATUS_ABORTED) {
        _INDEXdestroyQuery(all);
        *status |= INDEX_STATUS_ABORTED;
        return nullptr;
    }
    return _INDEXqueryMergeSubtract(index, all, near, 1, 1, status);
}

_IndexQuery* _INDEXqueryMergeAnd(_Index* index, _IndexQuery* a, _IndexQuery* b, int negated,
                                 int free, int* status)
{
    int distance = index->andDistance;
    if (negated) {
        if (!b)
            return a;
        if (!a) {
            _INDEXfreeQueryIf(b, free);
            *status |= INDEX_STATUS_NOHITS;
            return nullptr;
        }
        return _INDEXqueryMergeProximity(index, a, b, distance, LUQS_EITHER_ORDER, free, 1, status);
    }
    if (!a || !b) {
        *status &= INDEX_STATUS_STOPWORD;
        // A stop word has no list and sets no condition, so the other side stands alone: with a
        // stop word on the left, the right list is returned as it is.
        if (*status & INDEX_STATUS_STOPWORD)
            return a ? a : b;
        _INDEXfreeQueryIf(a, free);
        _INDEXfreeQueryIf(b, free);
        *status |= INDEX_STATUS_NOHITS;
        return nullptr;
    }
    // Both directions are needed, since the result holds the hits of either side that have a
    // neighbour on the other. nearHits cuts down its first operand, so it gets copies while a and
    // b stay whole as second operands.
    _IndexQuery* copyA = _INDEXqueryCopy(a);
    _IndexQuery* copyB = _INDEXqueryCopy(b);
    if (!copyA || !copyB) {
        /* A copy that cannot be made is a memory failure, not an empty result. */
        _INDEXdestroyQuery(copyA);
        _INDEXdestroyQuery(copyB);
        _INDEXfreeQueryIf(a, free);
        _INDEXfreeQueryIf(b, free);
        *status |= INDEX_STATUS_NOMEMORY;
        return nullptr;
    }
    int nearStatus = 0;
    _IndexQuery* aNearB = nearHits(index, copyA, b, distance, LUQS_EITHER_ORDER, 0, &nearStatus);
    _IndexQuery* bNearA = nearHits(index, copyB, a, distance, LUQS_EITHER_ORDER, 0, &nearStatus);
    _INDEXfreeQueryIf(a, free);
    _INDEXfreeQueryIf(b, free);
    if ((nearStatus & INDEX_STATUS_ABORTED) || (!aNearB && !bNearA)) {
        _INDEXdestroyQuery(aNearB);
        _INDEXdestroyQuery(bNearA);
        *status |= (nearStatus & INDEX_STATUS_ABORTED) ? INDEX_STATUS_ABORTED : INDEX_STATUS_NOHITS;
        return nullptr;
    }
    return _INDEXqueryMergeOr(index, aNearB, bNearA, 1, status);
}

// a is taken over and cut down in place, whatever free says; free concerns b alone. With no b, a
// comes back unchanged.
_IndexQuery* _INDEXqueryMergeSubtract(_Index* index, _IndexQuery* a, _IndexQuery* b,
                                      int matchOffsets, int free, int* status)
{
    if (!b)
        return a;
    if (!a) {
        _INDEXfreeQueryIf(b, free);
        return nullptr;
    }
    long kept = 0, i = 0, j = 0;
    while (i < a->count && j < b->count) {
        if (_INDEXstepAborted(index))
            return aborted(a, free ? b : nullptr, status);
        const _IndexHit& p = INDEXhit(a->hits, i);
        const _IndexHit& q = INDEXhit(b->hits, j);
        if (hitBelow(p, q, matchOffsets)) {
            INDEXhit(a->hits, kept++) = p;
            i++;
        } else if (hitBelow(q, p, matchOffsets)) {
            j++;
        } else {
            i++;
            j++;
        }
    }
    for (; i < a->count; i++)
        INDEXhit(a->hits, kept++) = INDEXhit(a->hits, i);
    _INDEXfreeQueryIf(b, free);
    return _INDEXshrinkQuery(a, kept, status);
}

// The result is a new list made of a's hits, with a's offsets and lengths, so the order of the
// operands matters when offsets are not compared or lengths differ.
_IndexQuery* _INDEXqueryMergeIntersect(_Index* index, _IndexQuery* a, _IndexQuery* b,
                                       int matchOffsets, int free, int* status)
{
    if (!a || !b) {
        _INDEXfreeQueryIf(a, free);
        _INDEXfreeQueryIf(b, free);
        *status |= INDEX_STATUS_NOHITS;
        return nullptr;
    }
    HitWriter w;
    if (!hitWriterOpen(&w, a->count < b->count ? a->count : b->count)) {
        _INDEXfreeQueryIf(a, free);
        _INDEXfreeQueryIf(b, free);
        *status |= INDEX_STATUS_NOMEMORY;
        return nullptr;
    }
    long i = 0, j = 0;
    while (i < a->count && j < b->count) {
        if (_INDEXstepAborted(index)) {
            // The unfinished list belongs to no query yet and has to be freed by itself.
            _INDEXfreeHitList(w.list, w.capacity);
            return aborted(free ? a : nullptr, free ? b : nullptr, status);
        }
        const _IndexHit& p = INDEXhit(a->hits, i);
        const _IndexHit& q = INDEXhit(b->hits, j);
        if (p.element < q.element ||
            (p.element == q.element && matchOffsets && p.offset < q.offset)) {
            i++;
        } else if (q.element < p.element || (matchOffsets && q.offset < p.offset)) {
            j++;
        } else {
            hitWriterPut(&w, p);
            i++;
            j++;
        }
    }
    _INDEXfreeQueryIf(a, free);
    _INDEXfreeQueryIf(b, free);
    return hitWriterFinish(&w, index, status);
}

_IndexQuery* _INDEXaddPuncToPhrLen(_IndexQuery* query, int flags)
{
    for (long i = 0; query && i < query->count; i++)
        INDEXhit(query->hits, i).length |= (uint16_t)flags;
    return query;
}

// Compares neighbours, so equal hits must stand next to each other. Hits at one position with
// different lengths are kept: lengths 1, 2, 1 leave three hits.
_IndexQuery* _INDEXqueryRemoveDups(_IndexQuery* query)
{
    if (!query || query->count < 2)
        return query;
    long kept = 1;
    for (long i = 1; i < query->count; i++) {
        const _IndexHit& h = INDEXhit(query->hits, i);
        const _IndexHit& last = INDEXhit(query->hits, kept - 1);
        if (!sameHit(h, last) || h.length != last.length)
            INDEXhit(query->hits, kept++) = h;
    }
    int ignored = 0;
    return _INDEXshrinkQuery(query, kept, &ignored);
}
