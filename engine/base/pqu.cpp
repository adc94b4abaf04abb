// Priority queue as a linked complete binary tree: node k is reached from the root by the
// binary digits of k after the leading 1, and sifting moves data pointers, never nodes.
#include "engine/base/pqu.h"

#include "engine/base/os.h"

#include <stdint.h>

namespace {

// Keeps the highest-ranking data at the root. Adding links a node at the next free place and sifts
// its data up; removing takes the root's data, moves the last node's data there, unlinks that node
// and sifts down. Both find their place from count alone, so count and the shape of the tree must
// agree whenever pqNodeNumber runs.
struct PqNode {
    PqNode* left;
    PqNode* right;
    PqNode* parent;
    void* data;
};

} // namespace

struct _Pqueue {
    int32_t count;
    PqNode* root;
    PqueueCompareProc compare;
    void* compareData;
    // Null when nodes are allocated and freed one by one; otherwise removed nodes are simply left
    // to the arena.
    _Falloc* arena;
};

namespace {

int pqCompare(const _Pqueue* queue, const PqNode* a, const PqNode* b)
{
    return queue->compare(a->data, b->data, queue->compareData);
}

void _PQSwitchData(PqNode* a, PqNode* b)
{
    void* data = a->data;
    a->data = b->data;
    b->data = data;
}

// Node number k: follow the digits of k below the leading 1, 0 left and 1 right.
PqNode* pqNodeNumber(const _Pqueue* queue, uint32_t k)
{
    int top = 31;
    // Finds the leading 1. k must be at least 1, for zero has no set bit to stop the loop. For k =
    // 6, binary 110, top is 2 and the digits 1, 0 lead right, then left.
    while (!(k >> top))
        top--;
    PqNode* node = queue->root;
    for (int bit = top - 1; bit >= 0; bit--)
        node = (k >> bit) & 1 ? node->right : node->left;
    return node;
}

PqNode* _PQLastSpotParent(const _Pqueue* queue, uint32_t k)
{
    // Dropping the last digit gives the parent: node 5 (101) hangs under node 2 (10). Node k
    // itself need not be linked yet.
    return pqNodeNumber(queue, k >> 1);
}

void _PQUpHeap(const _Pqueue* queue, PqNode* node)
{
    // The test is for exactly -1, so an equal newcomer passes its parent, and a compare function
    // returning -2 would break the order.
    while (node->parent && pqCompare(queue, node, node->parent) != -1) {
        _PQSwitchData(node, node->parent);
        node = node->parent;
    }
}

void _PQDownHeap(const _Pqueue* queue, PqNode* node)
{
    while (node->left) {
        PqNode* candidate = node->left;
        // The left child is taken only when it ranks strictly above; on a tie the right one moves
        // up.
        if (node->right && pqCompare(queue, node->left, node->right) != 1)
            candidate = node->right;
        if (pqCompare(queue, node, candidate) != -1)
            return;
        _PQSwitchData(node, candidate);
        node = candidate;
    }
}

PqNode* pqNewNode(const _Pqueue* queue)
{
    if (queue->arena)
        return static_cast<PqNode*>(FALLOCalloc(queue->arena, sizeof(PqNode), 0));
    return static_cast<PqNode*>(OSmalloc(sizeof(PqNode)));
}

void pqFreeNode(const _Pqueue* queue, PqNode* node)
{
    if (!queue->arena)
        OSfree(node);
}

} // namespace

_Pqueue* PQUEUEnew(PqueueCompareProc compare, _Falloc* arena)
{
    _Pqueue* queue = static_cast<_Pqueue*>(OScalloc(sizeof(_Pqueue)));
    if (!queue)
        return nullptr;
    queue->compare = compare;
    queue->arena = arena;
    return queue;
}

// Changing the compare data does not reorder what is already queued, so set it while the queue is
// empty if it affects the ranking.
void PQUEUEsetCompareData(_Pqueue* queue, void* compareData)
{
    if (queue)
        queue->compareData = compareData;
}

int PQUEUEadd(_Pqueue* queue, void* data)
{
    // The limit keeps the increment of count from overflowing.
    if (!queue || !data || queue->count == INT32_MAX)
        return -1;
    PqNode* node = pqNewNode(queue);
    if (!node)
        return -1;
    node->left = node->right = nullptr;
    node->data = data;
    queue->count++;
    if (queue->count == 1) {
        node->parent = nullptr;
        queue->root = node;
        return 1;
    }
    // count already includes the new node and so is its number.
    PqNode* parent = _PQLastSpotParent(queue, static_cast<uint32_t>(queue->count));
    node->parent = parent;
    // Places fill from the left, so an empty left link means an even node number.
    if (!parent->left)
        parent->left = node;
    else
        parent->right = node;
    _PQUpHeap(queue, node);
    return 1;
}

void* PQUEUEinqTopData(_Pqueue* queue)
{
    return queue && queue->root ? queue->root->data : nullptr;
}

void* PQUEUEremove(_Pqueue* queue)
{
    if (!queue || !queue->root)
        return nullptr;
    PqNode* root = queue->root;
    void* top = root->data;
    // In a complete tree a root without a left child is the only node.
    if (!root->left) {
        pqFreeNode(queue, root);
        queue->root = nullptr;
        queue->count = 0;
        return top;
    }
    // count must still include the last node here; it is lowered only after the sift.
    PqNode* last = pqNodeNumber(queue, static_cast<uint32_t>(queue->count));
    root->data = last->data;
    if (last->parent->right == last)
        last->parent->right = nullptr;
    else
        last->parent->left = nullptr;
    pqFreeNode(queue, last);
    _PQDownHeap(queue, root);
    queue->count--;
    return top;
}

void* PQUEUEreplace(_Pqueue* queue, void* data)
{
    if (!queue || !queue->root || !data)
        return nullptr;
    void* top = queue->root->data;
    queue->root->data = data;
    // Data placed at the root have no parent to pass and can only move down.
    _PQDownHeap(queue, queue->root);
    return top;
}

void PQUEUEdestroy(_Pqueue* queue)
{
    if (!queue)
        return;
    // Null data are refused on entry, so a null here means that the queue is empty.
    while (void* data = PQUEUEremove(queue)) {
        if (!queue->arena)
            OSfree(data);
    }
    OSfree(queue);
}
