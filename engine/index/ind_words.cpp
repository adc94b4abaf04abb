// The build's words in memory: a balanced tree of word nodes in key order, each with its
// postings in blocks of 16 that are appended to and never moved; and the grouping of postings
// by the bytes their element numbers need, shared by every writer of records.
#include <string.h>
#include "engine/base/fal.h"
#include "engine/index/ibs.h"
#include "engine/index/ind_build.h"

namespace {
// The largest element for each group; group k stores it in k + 1 bytes, so 127 falls in group 0
// and 128 in group 1.
const uint32_t GROUP_LIMIT[4] = {0x7F, 0x7FFF, 0x7FFFFF, 0x7FFFFFFF};
}

// Orders by IBASEbcomp, the comparison the vocabulary search also bisects by, so both agree on key
// order.
int _INDEXnodeCompare(const void* a, const void* b, void*)
{
    const IndexWordNode* x = (const IndexWordNode*)a;
    const IndexWordNode* y = (const IndexWordNode*)b;
    int order = IBASEbcomp(x->key, x->keyLength, y->key, y->keyLength);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

IndexWordNode* _INDEXcreateNewNode(_Index* index, const char* key, int keyLength)
{
    // Sized from the offset of key, so the key's bytes lie inside the node's own allocation with
    // one byte to spare.
    IndexWordNode* node = (IndexWordNode*)FALLOCalloc(
        index->arena, (int)(offsetof(IndexWordNode, key) + (size_t)keyLength + 1), 1);
    if (!node)
        return nullptr;
    node->keyLength = (uint16_t)keyLength;
    memcpy(node->key, key, (size_t)keyLength);
    return node;
}

// On -1 the node is unchanged, because a new block is linked in only after its allocation
// succeeded.
int _INDEXupdateWord(IndexWordNode* node, _Falloc* arena, uint32_t element, uint32_t offset)
{
    IndexPostingBlock* block = node->last;
    if (!block || block->used == INDEX_BLOCK_POSTINGS) {
        IndexPostingBlock* added =
            (IndexPostingBlock*)FALLOCalloc(arena, sizeof(IndexPostingBlock), 0);
        if (!added)
            return -1;
        added->next = nullptr;
        added->previous = block;
        added->used = 0;
        if (block)
            block->next = added;
        else
            node->first = added;
        node->last = node->filling = block = added;
        node->capacity += INDEX_BLOCK_POSTINGS;
    }
    block->postings[block->used++] = {element, offset};
    node->count++;
    return 0;
}

// The group never drops below the one passed in: element 5 after element 300 stays in group 1.
// Elements above the last limit stay in group 3.
int _INDEXgroupOf(uint32_t element, int group)
{
    while (group < 3 && element > GROUP_LIMIT[group])
        group++;
    return group;
}

void _INDEXcountPairs(const IndexWordNode* node, IndexGroupCounts* counts)
{
    *counts = {};
    // Carried across postings and blocks, so the counts describe consecutive runs, the order in
    // which _INDEXrecordPut uses them up.
    int group = 0;
    for (const IndexPostingBlock* block = node->first; block; block = block->next)
        for (int i = 0; i < block->used; i++) {
            group = _INDEXgroupOf(block->postings[i].element, group);
            counts->c[group]++;
        }
}

uint32_t _INDEXtotalSize(const IndexGroupCounts* counts)
{
    // A posting in group k takes k + 1 element bytes and 2 offset bytes.
    return 3 * counts->c[0] + 4 * counts->c[1] + 5 * counts->c[2] + 6 * counts->c[3];
}

uint32_t _INDEXrecordLength(const IndexGroupCounts* counts)
{
    // Empty groups at the end are left out, but one before a used group keeps its zero count.
    // Counts 2, 0, 1, 0 give 3 * 4 + 2 * 3 + 5 = 23 bytes.
    int last = 3;
    while (last > 0 && counts->c[last] == 0)
        last--;
    return 4 * (uint32_t)(last + 1) + _INDEXtotalSize(counts);
}

void _INDEXrecordStart(IndexRecordWriter* writer, const IndexGroupCounts* counts,
                       unsigned char* out)
{
    writer->counts = *counts;
    writer->group = 0;
    writer->left = counts->c[0];
    for (int i = 0; i < 4; i++)
        out[i] = (unsigned char)(counts->c[0] >> (24 - 8 * i));
    writer->out = out + 4;
}

// Postings must arrive in the sequence that was counted, since the group follows from how many are
// left and not from the element.
void _INDEXrecordPut(IndexRecordWriter* writer, uint32_t element, uint32_t offset)
{
    // A loop, because an empty group on the way still needs its zero count written.
    while (writer->left == 0 && writer->group < 3) {
        uint32_t next = writer->counts.c[++writer->group];
        for (int i = 0; i < 4; i++)
            writer->out[i] = (unsigned char)(next >> (24 - 8 * i));
        writer->out += 4;
        writer->left = next;
    }
    if (writer->left == 0)
        return; // more postings than counted: never written past the end
    int bytes = writer->group + 1;
    // High byte first: element 0x1234 with offset 5 in group 1 becomes 12 34 00 05.
    for (int i = bytes - 1; i >= 0; i--, element >>= 8)
        writer->out[i] = (unsigned char)element;
    writer->out[bytes] = (unsigned char)(offset >> 8);
    writer->out[bytes + 1] = (unsigned char)offset;
    writer->out += bytes + 2;
    writer->left--;
}
