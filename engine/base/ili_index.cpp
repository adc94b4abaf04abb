// Named lists: the index of named nodes, chained through the nodes themselves in buckets by
// the hash of their name as the list compares it, so that adding a node allocates nothing.
#include "engine/base/ili_index.h"

#include "engine/base/os.h"

struct IlistIndex {
    _IlistNode** buckets;
    size_t mask; // bucket count - 1, a power of two
    size_t count;
};

namespace {

const size_t kFirstBuckets = 16;

/* Equal names under the compare table hash alike: the table's bytes are what is compared. */
uint64_t ilistHashName(const _Ilist* list, const char* name)
{
    uint64_t h = 1469598103934665603ull;
    for (const unsigned char* p = (const unsigned char*)name; *p; p++) {
        unsigned char c = list->compareTable ? (unsigned char)list->compareTable[*p] : *p;
        h = (h ^ c) * 1099511628211ull;
    }
    return h ^ (h >> 29);
}

/* Doubles the buckets; when memory runs out the chains just grow longer. */
void ilistIndexGrow(IlistIndex* index)
{
    size_t size = (index->mask + 1) * 2;
    _IlistNode** buckets = static_cast<_IlistNode**>(OScalloc(size * sizeof(_IlistNode*)));
    if (!buckets)
        return;
    for (size_t b = 0; b <= index->mask; b++) {
        while (_IlistNode* node = index->buckets[b]) {
            index->buckets[b] = node->sameHash;
            node->sameHash = buckets[node->hash & (size - 1)];
            buckets[node->hash & (size - 1)] = node;
        }
    }
    OSfree(index->buckets);
    index->buckets = buckets;
    index->mask = size - 1;
}

} // namespace

IlistIndex* ilistIndexNew(void)
{
    IlistIndex* index = static_cast<IlistIndex*>(OScalloc(sizeof(IlistIndex)));
    if (!index)
        return nullptr;
    index->buckets = static_cast<_IlistNode**>(OScalloc(kFirstBuckets * sizeof(_IlistNode*)));
    if (!index->buckets) {
        OSfree(index);
        return nullptr;
    }
    index->mask = kFirstBuckets - 1;
    return index;
}

void ilistIndexDestroy(IlistIndex* index)
{
    if (index)
        OSfree(index->buckets);
    OSfree(index);
}

void ilistIndexAdd(_Ilist* list, _IlistNode* node)
{
    if (!node->name)
        return;
    IlistIndex* index = list->index;
    if (index->count > index->mask)
        ilistIndexGrow(index);
    node->hash = ilistHashName(list, node->name);
    _IlistNode** bucket = &index->buckets[node->hash & index->mask];
    node->sameHash = *bucket;
    *bucket = node;
    index->count++;
}

void ilistIndexRemove(_Ilist* list, _IlistNode* node)
{
    if (!node->name)
        return;
    IlistIndex* index = list->index;
    for (_IlistNode** at = &index->buckets[node->hash & index->mask]; *at; at = &(*at)->sameHash) {
        if (*at == node) {
            *at = node->sameHash;
            node->sameHash = nullptr;
            index->count--;
            return;
        }
    }
}

_IlistNode* ilistIndexFind(const _Ilist* list, const char* name, bool* multiple)
{
    _IlistNode* found = nullptr;
    *multiple = false;
    uint64_t hash = ilistHashName(list, name);
    for (_IlistNode* node = list->index->buckets[hash & list->index->mask]; node;
         node = node->sameHash) {
        if (node->hash != hash || ilistCompareNames(list, name, node->name) != 0)
            continue;
        if (found) {
            *multiple = true;
            return nullptr;
        }
        found = node;
    }
    return found;
}
