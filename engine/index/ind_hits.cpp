// Hit lists and the query result that holds one. Pages are allocated together so that a list
// is either complete or absent; the last page holds only the hits it needs.
#include "engine/base/os.h"
#include "engine/index/ind_private.h"

namespace {
long pagesFor(long n)
{
    return (n + INDEX_HITS_PER_PAGE - 1) / INDEX_HITS_PER_PAGE;
}
} // namespace

IndexHitList _INDEXmallocHitList(long n)
{
    if (n <= 0)
        return nullptr;
    long pages = pagesFor(n);
    IndexHitList list = (IndexHitList)OScalloc((size_t)pages * sizeof(_IndexHit*));
    if (!list)
        return nullptr;
    for (long p = 0; p < pages; p++) {
        long inPage = p == pages - 1 ? n - p * INDEX_HITS_PER_PAGE : (long)INDEX_HITS_PER_PAGE;
        list[p] = (_IndexHit*)OSmalloc((size_t)inPage * sizeof(_IndexHit));
        if (!list[p]) {
            _INDEXfreeHitList(list, p * INDEX_HITS_PER_PAGE);
            return nullptr;
        }
    }
    return list;
}

void _INDEXfreeHitList(IndexHitList list, long n)
{
    if (!list)
        return;
    for (long p = 0; p < pagesFor(n); p++)
        OSfree(list[p]);
    OSfree(list);
}

void _INDEXfreeExtraHits(IndexHitList list, long used, long allocated)
{
    if (!list)
        return;
    for (long p = pagesFor(used); p < pagesFor(allocated); p++) {
        OSfree(list[p]);
        list[p] = nullptr;
    }
}

_IndexQuery* _INDEXqueryNew(_Index* index)
{
    _IndexQuery* query = (_IndexQuery*)OScalloc(sizeof(_IndexQuery));
    if (!query)
        return nullptr;
    query->refCount = -1;
    query->index = index;
    return query;
}

void _INDEXdestroyQuery(_IndexQuery* query)
{
    if (!query || query->refCount >= 2)
        return;
    _INDEXfreeHitList(query->hits, query->count);
    OSfree(query);
}
