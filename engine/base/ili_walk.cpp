// Named lists: the sequence cursor, sorting a range of nodes, and joining the names.
#include "engine/base/ili_private.h"

#include "engine/base/err.h"
#include "engine/base/os.h"

#include <string.h>

namespace {

// The sort's comparison lives here for the duration of one ILISTsort.
IlistCompareProc static_cmp;
// Handed unchanged to the comparison as its first argument; set and cleared together with
// static_cmp, because the sort routine's callback has no parameter for it.
void* static_data;

// The sorted array holds node pointers, so each argument points to a pointer. Without a comparison
// all nodes count as equal.
int _ILISTcompare(const void* a, const void* b)
{
    if (!static_cmp)
        return 0;
    const _IlistNode* x = *static_cast<_IlistNode* const*>(a);
    const _IlistNode* y = *static_cast<_IlistNode* const*>(b);
    return static_cmp(static_data, x->name, x->data, y->name, y->data);
}

// Relinks the sorted nodes between the nodes that stood before and after the range.
void ilistRelink(_Ilist* list, _IlistNode** nodes, int count, _IlistNode* before, _IlistNode* after)
{
    // The count must be at least 1, or prev could still be null after the loop; ILISTsort only
    // comes here with two nodes or more.
    _IlistNode* prev = before;
    for (int i = 0; i < count; i++) {
        nodes[i]->prev = prev;
        if (prev)
            prev->next = nodes[i];
        else
            list->first = nodes[i];
        prev = nodes[i];
    }
    prev->next = after;
    if (after)
        after->prev = prev;
    else
        list->last = prev;
}

// Appends text, stopping at limit characters; true when the limit was reached.
bool ilistAppend(char* buffer, int* used, int limit, const char* text)
{
    while (*used < limit && *text)
        buffer[(*used)++] = *text++;
    buffer[*used] = '\0';
    return *used >= limit;
}

} // namespace

_IlistNode* ILISTstartSequence(_Ilist* list, int n)
{
    _IlistNode* node = _ILISTfindN(list, n);
    // A position with no node clears the cursor, so the next step returns 0 at once.
    if (list)
        list->seq = node;
    return node;
}

int ILISTnextSequence(_Ilist* list, char** name, void** data)
{
    if (!list || !list->seq)
        return 0;
    if (name)
        *name = list->seq->name;
    if (data)
        *data = list->seq->data;
    // The cursor moves on before the caller sees the node, so removing the node just returned does
    // not disturb the walk.
    list->seq = list->seq->next;
    return 1;
}

int ILISTsort(_Ilist* list, int from, int to, IlistCompareProc compare, void* compareData)
{
    if (!list)
        return 0;
    if (from <= 0)
        from = 1;
    // With five nodes, from 3 and to 0 become the range 3 to 5, three nodes. An empty list gives
    // to = 0, below from, and so returns 0.
    if (to <= 0 || to > list->count)
        to = list->count;
    if (to < from)
        return 0;
    if (to == from)
        return 1;
    int count = to - from + 1;
    _IlistNode** nodes = static_cast<_IlistNode**>(OSmalloc(sizeof(_IlistNode*) * count));
    if (!nodes)
        return 0;
    int got = 0;
    for (_IlistNode* node = _ILISTfindN(list, from); got < count && node; node = node->next)
        nodes[got++] = node;
    // The chain ended before the range was filled; nothing has been relinked yet, so the list is
    // unchanged.
    if (got < count) {
        OSfree(nodes);
        return 0;
    }
    // Both neighbours must be read before sorting, while the array's ends are still the range's
    // ends in the chain.
    _IlistNode* before = nodes[0]->prev;
    _IlistNode* after = nodes[count - 1]->next;
    static_cmp = compare;
    static_data = compareData;
    OSqsort(nodes, static_cast<size_t>(count), sizeof(_IlistNode*), _ILISTcompare);
    static_cmp = nullptr;
    static_data = nullptr;
    // Only links change, the nodes stay where they are in memory, so the sequence cursor still
    // points to the same node, though another may now follow it.
    ilistRelink(list, nodes, count, before, after);
    OSfree(nodes);
    return 1;
}

char* ILISTcollect(_Ilist* list, char* buffer, int length, const char* separator)
{
    if (!list) {
        ERRraise(nullptr, ILIST_ERR_NULL_LIST);
        return buffer;
    }
    if (!buffer) {
        ERRraise(list->err, ILIST_ERR_NULL_BUFFER);
        return nullptr;
    }
    // Not even the terminating zero fits in an empty buffer.
    if (length < 1)
        return buffer;
    buffer[0] = '\0';
    int used = 0;
    // One byte is kept for the terminating zero. With length 6, the names "ab" and "cd" and the
    // separator ", " give "ab, c".
    int limit = length - 1;
    for (_IlistNode* node = list->first; list->first; node = node->next) {
        if (!node) {
            ERRraise(list->err, ILIST_ERR_CHAIN_ENDED);
            break;
        }
        if (node->name && ilistAppend(buffer, &used, limit, node->name))
            break;
        // Leaving before the separator is added keeps one from following the last name.
        if (node == list->last)
            break;
        if (node->name && separator && ilistAppend(buffer, &used, limit, separator))
            break;
    }
    return buffer;
}
