// Space freed while a writable store is open, kept in memory per store and reused first fit.
// Entries of every store come from one process-wide pool of fixed size that never grows; when
// it is exhausted, freed space is simply not reused.
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/index/ibs_private.h"

namespace {
// Keeps each store's free areas in a doubly linked list sorted by offset. _IBASEaddFree merges a
// new area with the neighbours it touches or links in an entry, and _IBASEgetFree cuts space from
// the front of the first area that is large enough. Entries come from a spare list shared by the
// stores and go back to it when an area is used up or merged, or when a store closes.
_Free* entryPool = nullptr; // the pool's one block
_Free* spareEntries = nullptr;
// Set once the pool cannot be allocated, so that the attempt and its error report are not repeated
// for later areas.
bool poolFailed = false;

void _IBASEinit_free()
{
    if (entryPool || poolFailed)
        return;
    entryPool = (_Free*)OScalloc(IBASE_FREE_POOL * sizeof(_Free));
    if (!entryPool) {
        poolFailed = true;
        ERRraise(nullptr, ENGINE_ERR_CANNOT_ALLOCATE, "new struct _Free");
        return;
    }
    for (int i = 0; i < IBASE_FREE_POOL; i++) {
        entryPool[i].next = spareEntries;
        spareEntries = &entryPool[i];
    }
}

_Free* _IBASEnew_free()
{
    _IBASEinit_free();
    _Free* entry = spareEntries;
    if (entry)
        spareEntries = entry->next;
    return entry;
}

void _IBASEfree_free(_Free* entry)
{
    entry->next = spareEntries;
    spareEntries = entry;
}

void _IBASEremoveFree(_Ibase* store, _Free* entry)
{
    if (entry->previous)
        entry->previous->next = entry->next;
    else
        store->freeHead = entry->next;
    if (entry->next)
        entry->next->previous = entry->previous;
    else
        store->freeTail = entry->previous;
    _IBASEfree_free(entry);
}
} // namespace

void _IBASEaddFree(_Ibase* store, uint32_t offset, uint32_t length)
{
    if (length == 0)
        return;
    _Free* before = nullptr;
    _Free* after = store->freeHead;
    while (after && after->offset < offset) {
        before = after;
        after = after->next;
    }
    // With 100..149 and 200..229 free, freeing 50 bytes at 150 joins both sides into one entry of
    // 130 bytes at 100.
    bool joinsBefore = before && before->offset + before->length == offset;
    bool joinsAfter = after && offset + length == after->offset;
    if (joinsBefore) {
        before->length += length;
        if (joinsAfter) {
            before->length += after->length;
            _IBASEremoveFree(store, after);
        }
        return;
    }
    if (joinsAfter) {
        after->offset = offset;
        after->length += length;
        return;
    }
    // Tested only after the joins, so a tiny piece still counts when it touches a free area.
    if (length < IBASE_MIN_FREE)
        return;
    _Free* entry = _IBASEnew_free();
    if (!entry)
        return;
    entry->offset = offset;
    entry->length = length;
    entry->previous = before;
    entry->next = after;
    if (before)
        before->next = entry;
    else
        store->freeHead = entry;
    if (after)
        after->previous = entry;
    else
        store->freeTail = entry;
}

long _IBASEgetFree(_Ibase* store, uint32_t length)
{
    for (_Free* entry = store->freeHead; entry; entry = entry->next) {
        if (entry->length < length)
            continue;
        uint32_t start = entry->offset;
        // A remainder under 20 bytes is given away with the area: asking for 85 of 100 bytes takes
        // the whole entry, asking for 80 leaves one of 20.
        if (entry->length < length + IBASE_MIN_FREE) {
            _IBASEremoveFree(store, entry);
        } else {
            entry->offset += length;
            entry->length -= length;
        }
        return start;
    }
    return -1;
}

void _IBASEfreeFree(_Free* first)
{
    while (first) {
        // Read first, because returning the entry to the pool overwrites its next link.
        _Free* next = first->next;
        _IBASEfree_free(first);
        first = next;
    }
}
