// The file space manager: the block table of a movie file, allocation with reuse of freed
// blocks, and room for a growing header at the file's start.

#include "movie/mv_dir.h"

#include "movie/mv_core.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <unistd.h>

namespace {

// Hands out byte ranges of a movie file from a table of blocks that is kept in ascending offset
// order. Allocation first looks at up to 128 records for a freed block that fits, then appends at
// the end of the file. Each block remembers the address of the int that holds its offset, so a
// block that moves can update its owner. The ranges of an existing file are entered between
// __mvFM_InitStart and __mvFM_InitDone, which sorts them; the search by offset depends on that
// order. Block 0 is the header's room and grows by swallowing the blocks behind it.
const int REUSE_LOOKS = 128;

// Doubling keeps repeated appends cheap: a full table of 8 asked for 9 gets 16. Growth moves the
// table, so a reference to a record taken before the call is stale after it. On failure the old
// table stays in place.
int ensureBlocksAvail(MVfileMgr m, int needed)
{
    if (m->capacity >= needed)
        return 0;
    int cap = std::max(needed, m->capacity > INT_MAX / 2 ? INT_MAX : 2 * m->capacity);
    _MVfileBlock* table =
        static_cast<_MVfileBlock*>(calloc(static_cast<size_t>(cap), sizeof(_MVfileBlock)));
    if (!table) {
        __mvSetErrno(MV_ERR_NO_MEM);
        return -1;
    }
    // An empty manager has a null table, which memcpy must not be given.
    if (m->count > 0)
        memcpy(table, m->blocks, static_cast<size_t>(m->count) * sizeof(_MVfileBlock));
    free(m->blocks);
    m->blocks = table;
    m->capacity = cap;
    return 0;
}

// Counts the last block's reserved room, not just its used bytes. The sum is 64 bits wide because
// offset plus reserve can pass INT_MAX.
long long fileLength(MVfileMgr m)
{
    if (m->count == 0)
        return 0;
    const _MVfileBlock& last = m->blocks[m->count - 1];
    return static_cast<long long>(last.offset) + last.reserved;
}

// The search resumes at the rover, which outlives the call and wraps at the end of the table. A
// request for 50 bytes takes a free block of 100 but not one of 101. Answers 1 when a block was
// taken, 0 when the caller must append.
int reuseBlock(MVfileMgr m, int size, int* owner)
{
    int looks = std::min(m->count, REUSE_LOOKS);
    for (int i = 0; i < looks; i++) {
        if (m->rover >= m->count)
            m->rover = 0;
        _MVfileBlock& b = m->blocks[m->rover];
        // A reused block must be at least half filled, so small requests leave big holes.
        if (b.isFree && b.reserved >= size && 2LL * size >= b.reserved) {
            // The reserve stays as it was, so the slack remains part of this block.
            b.used = size;
            b.isFree = 0;
            b.owner = owner;
            *owner = b.offset;
            return 1;
        }
        m->rover++;
    }
    return 0;
}

// New blocks start on a multiple of 8, and the padding goes to the block before: if that ends at
// 21, its reserve grows by 3 and the new block starts at 24. The record is added only after the
// file has been extended.
int appendBlock(MVfileMgr m, int size, int* owner)
{
    if (m->count > 0)
        while (fileLength(m) % 8 != 0)
            m->blocks[m->count - 1].reserved++;
    long long at = fileLength(m);
    // Offsets are stored as int, so the end of the new block must fit in one.
    if (at + size > INT_MAX) {
        __mvSetErrno(EFBIG);
        return -1;
    }
    if (ensureBlocksAvail(m, m->count + 1) != 0)
        return -1;
    // Writing the block's last byte extends the file. A zero-byte block extends nothing,
    // and its last byte would be the previous block's.
    if (size > 0) {
        static const char fill = '0';
        if (__mvS_Seek(m->storage, static_cast<int>(at + size - 1), SEEK_SET) != 0 ||
            __mvS_Write(m->storage, &fill, 1) != 0)
            return -1;
    }
    m->blocks[m->count++] = _MVfileBlock {static_cast<int>(at), size, size, owner, 0};
    *owner = static_cast<int>(at);
    return 0;
}

// Closing the gap keeps the offset order, and memmove is needed because the ranges overlap.
// Indices above the removed one shift down.
void removeRecord(MVfileMgr m, int index)
{
    memmove(&m->blocks[index], &m->blocks[index + 1],
            static_cast<size_t>(m->count - index - 1) * sizeof(_MVfileBlock));
    m->count--;
}

// Needs at least two blocks. Data that has an owner is copied elsewhere first; a free or ownerless
// block is simply absorbed.
int moveSecondBlock(MVfileMgr m)
{
    if (!m->blocks[1].isFree && m->blocks[1].owner) {
        int* owner = m->blocks[1].owner;
        int from = m->blocks[1].offset, used = m->blocks[1].used;
        // The old record is still not marked free, so the allocation below cannot hand out the
        // range that is about to be copied.
        m->blocks[1].owner = nullptr;
        // The record may move when the table grows: only indices survive this call.
        if (__mvFM_Alloc(m, used, owner) != 0 || __mvFM_CopyData(m, from, *owner, used) != 0)
            return -1;
    }
    m->blocks[0].reserved += m->blocks[1].reserved;
    removeRecord(m, 1);
    // The records have shifted, so the old search position means nothing now.
    m->rover = 0;
    return 0;
}

} // namespace

int __mvFM_Create(MVstorage storage, MVfileMgr* out)
{
    MVfileMgr m = new (std::nothrow) _MVfileMgr {storage, nullptr, 0, 0, 0};
    if (!m) {
        __mvSetErrno(MV_ERR_NO_MEM);
        return -1;
    }
    *out = m;
    return 0;
}

// The storage is not closed here; it stays with whoever passed it to __mvFM_Create.
void __mvFM_Destroy(MVfileMgr mgr)
{
    if (!mgr)
        return;
    free(mgr->blocks);
    delete mgr;
}

// The table's memory is kept for the next filling.
int __mvFM_InitStart(MVfileMgr mgr)
{
    mgr->count = 0;
    mgr->rover = 0;
    return 0;
}

// Records a range the file already holds, without touching the file. Ranges may come in any order
// until __mvFM_InitDone.
int __mvFM_InitBlock(MVfileMgr mgr, int offset, int size, int* owner)
{
    // Offsets and sizes come from files.
    if (offset < 0 || size < 0 || offset > INT_MAX - size) {
        __mvSetErrno(MV_ERR_NOT_MOVIE);
        return -1;
    }
    if (ensureBlocksAvail(mgr, mgr->count + 1) != 0)
        return -1;
    mgr->blocks[mgr->count++] = _MVfileBlock {offset, size, size, owner, 0};
    return 0;
}

int __mvFM_InitDone(MVfileMgr mgr)
{
    std::stable_sort(
        mgr->blocks, mgr->blocks + mgr->count,
        [](const _MVfileBlock& a, const _MVfileBlock& b) { return a.offset < b.offset; });
    // Unclaimed bytes go to the block before them: with blocks of 100 bytes at 0 and at 120, the
    // first one's reserve becomes 120. Where ranges overlap, the reserve is left alone.
    for (int i = 0; i + 1 < mgr->count; i++) {
        int gap = mgr->blocks[i + 1].offset - mgr->blocks[i].offset;
        if (gap > mgr->blocks[i].reserved)
            mgr->blocks[i].reserved = gap;
    }
    return 0;
}

// The owner's address is kept and written through when the block moves, so that int must stay
// where it is as long as the block lives.
int __mvFM_Alloc(MVfileMgr mgr, int size, int* owner)
{
    if (size < 0) {
        __mvSetErrno(EINVAL);
        return -1;
    }
    if (reuseBlock(mgr, size, owner))
        return 0;
    return appendBlock(mgr, size, owner);
}

// Finds the last block that starts at or before offset: with starts 0, 24 and 40, offset 30 gives
// index 1. An empty table and an offset below the first block both give 0, so callers must check
// the result.
int __mvFM_FindBlock(MVfileMgr mgr, int offset)
{
    int lo = 0, hi = mgr->count;
    while (hi - lo >= 2) {
        int mid = lo + (hi - lo) / 2;
        if (offset >= mgr->blocks[mid].offset)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

int __mvFM_Free(MVfileMgr mgr, int offset, int* owner)
{
    // Only a block that starts exactly there is freed: the nearest block below an unknown
    // offset holds someone else's data.
    for (int i = mgr->count > 0 ? __mvFM_FindBlock(mgr, offset) : -1;
         i >= 0 && mgr->blocks[i].offset == offset; i--) {
        // Zero-byte blocks can share an offset with their neighbour, so the walk goes back through
        // equal offsets and the owner tells them apart. A null owner accepts the first block in
        // use.
        _MVfileBlock& b = mgr->blocks[i];
        if (b.isFree || (owner && b.owner != owner))
            continue;
        b.used = 0;
        b.owner = nullptr;
        b.isFree = 1;
        // The next allocation looks at this block first.
        mgr->rover = i;
        return 0;
    }
    __mvSetErrno(MV_ERR_BAD_VALUE);
    return -1;
}

int __mvFM_EnsureDirSpace(MVfileMgr mgr, int bytes)
{
    if (mgr->count == 0) {
        __mvSetErrno(MV_ERR_BAD_VALUE);
        return -1;
    }
    // With 100 bytes reserved, followed by blocks of 60 and 80, a request for 200 absorbs both and
    // ends at 240. Once block 0 is alone, its reserve can simply be raised.
    while (mgr->blocks[0].reserved < bytes) {
        if (mgr->count == 1)
            mgr->blocks[0].reserved = bytes;
        else if (moveSecondBlock(mgr) != 0)
            return -1;
    }
    mgr->blocks[0].used = bytes;
    return 0;
}

int __mvFM_FileLength(MVfileMgr mgr)
{
    return static_cast<int>(fileLength(mgr));
}

MVstorage __mvFM_Storage(MVfileMgr mgr)
{
    return mgr->storage;
}

int __mvFM_CopyData(MVfileMgr mgr, int from, int to, int size)
{
    if (size <= 0)
        return 0;
    // The whole range is held in memory before anything is written, so source and target may
    // overlap.
    void* tmp = malloc(static_cast<size_t>(size));
    if (!tmp) {
        __mvSetErrno(MV_ERR_NO_MEM);
        return -1;
    }
    int rc = __mvS_Seek(mgr->storage, from, SEEK_SET) == 0 &&
                     __mvS_Read(mgr->storage, tmp, size) == 0 &&
                     __mvS_Seek(mgr->storage, to, SEEK_SET) == 0 &&
                     __mvS_Write(mgr->storage, tmp, size) == 0
                 ? 0
                 : -1;
    free(tmp);
    return rc;
}
