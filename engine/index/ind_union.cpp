// Union of two sorted hit lists: by element and offset for word hits (equal hits once), by
// element alone with summed counts for frequency hits.
#include "engine/base/err.h"
#include "engine/index/ind_private.h"

namespace {
// For frequency hits the offset field carries a count, so it takes no part in the order.
bool before(const _IndexHit& a, const _IndexHit& b, bool frequencies)
{
    if (a.element != b.element)
        return a.element < b.element;
    return !frequencies && a.offset < b.offset;
}

bool same(const _IndexHit& a, const _IndexHit& b, bool frequencies)
{
    return a.element == b.element && (frequencies || a.offset == b.offset);
}
} // namespace

// Both lists must already be in the order of before(), since one forward pass compares only their
// current heads.
long INDEXmergeUnion(_Index* index, IndexHitList hitsA, long countA, IndexHitList hitsB,
                     long countB, _IndexQuery* out)
{
    if (!out)
        return -2;
    // With a side empty nothing is copied: out receives the caller's own list pointer, so result
    // and input are then the same storage.
    if (countA <= 0 || countB <= 0) {
        bool takeA = countA > 0;
        out->hits = takeA ? hitsA : countB > 0 ? hitsB : nullptr;
        out->count = takeA ? countA : countB > 0 ? countB : 0;
        return out->count;
    }
    long allocated = countA + countB;
    IndexHitList merged = _INDEXmallocHitList(allocated);
    if (!merged) {
        ERRraise(nullptr, ENGINE_ERR_MEMORY_EXHAUSTED, "merged index record");
        return -2;
    }
    bool frequencies = index && index->queryingType != 0;
    long a = 0, b = 0, n = 0;
    // An abort ends the loop early, and the hits merged so far become the result.
    while ((a < countA || b < countB) && !(index && index->abortFlag)) {
        // Testing b == countB first keeps hitsB from being read past its end; a == countA below
        // does the same for hitsA.
        if (b == countB ||
            (a < countA && before(INDEXhit(hitsA, a), INDEXhit(hitsB, b), frequencies))) {
            INDEXhit(merged, n++) = INDEXhit(hitsA, a++);
        } else if (a == countA || !same(INDEXhit(hitsA, a), INDEXhit(hitsB, b), frequencies)) {
            INDEXhit(merged, n++) = INDEXhit(hitsB, b++);
        } else {
            _IndexHit hit = INDEXhit(hitsA, a++);
            // Element 7 with count 2 in A and 3 in B becomes one hit with count 5.
            if (frequencies)
                hit.offset += INDEXhit(hitsB, b).offset;
            b++;
            INDEXhit(merged, n++) = hit;
        }
    }
    _INDEXfreeExtraHits(merged, n, allocated);
    if (n == 0) {
        _INDEXfreeHitList(merged, allocated);
        merged = nullptr;
    }
    out->hits = merged;
    out->count = n;
    return n;
}
