// Block pools: the hash from (device, inode, offset) to block, first-loaded-first-replaced
// recycling, write-back of dirty blocks, and reshaping.
#include "engine/base/bio_private.h"
#include "engine/base/err.h"
#include "engine/base/os.h"

#include <errno.h>
#include <unistd.h>

namespace {

enum { POOL_ARENA_BLOCK = 18000 };

void hashLink(_BioPool* pool, _BioBlock* block)
{
    // The block's device, inode and offset must be set already. The bucket is stored so that
    // _BIOhashUnlink need not compute it.
    uint32_t bucket = _BIObucketOf(pool, block->device, block->inode, block->offset);
    block->bucket = (int32_t)bucket;
    block->hashPrev = nullptr;
    block->hashNext = pool->buckets[bucket];
    if (block->hashNext)
        block->hashNext->hashPrev = block;
    pool->buckets[bucket] = block;
}

void listUnlink(_BioPool* pool, _BioBlock* block)
{
    if (block->prev)
        block->prev->next = block->next;
    else
        pool->head = block->next;
    if (block->next)
        block->next->prev = block->prev;
    else
        pool->tail = block->prev;
    block->next = block->prev = nullptr;
}

void listPushHead(_BioPool* pool, _BioBlock* block)
{
    block->prev = nullptr;
    block->next = pool->head;
    if (pool->head)
        pool->head->prev = block;
    pool->head = block;
    if (!pool->tail)
        pool->tail = block;
}

// Fresh blocks enter at the tail, so they are used before a loaded block is recycled.
void listAppend(_BioPool* pool, _BioBlock* block)
{
    block->next = nullptr;
    block->prev = pool->tail;
    if (pool->tail)
        pool->tail->next = block;
    pool->tail = block;
    if (!pool->head)
        pool->head = block;
}

_BioBlock* findBlock(_BioPool* pool, const _Bio* file, long offset)
{
    uint32_t bucket = _BIObucketOf(pool, file->device, file->inode, offset);
    for (_BioBlock* b = pool->buckets[bucket]; b; b = b->hashNext)
        if (b->valid && b->device == file->device && b->inode == file->inode && b->offset == offset)
            return b;
    return nullptr;
}

// The caller sets block->offset first and marks the block valid only on success. A read near the
// end of the file comes short and count records it; past the end count is 0, which is no failure.
int loadBlock(_Bio* file, _BioBlock* block)
{
    int fd;
    if (_BIOgetFd(file) < 0)
        return -1;
    fd = file->fd;
    if (OSseek(fd, block->offset, SEEK_SET) < 0) {
        _BIOsetSysError(BIO_ERR_SEEK);
        return -1;
    }
    long got = OSread(fd, block->data, file->pool->blockSize);
    if (got < 0) {
        _BIOsetSysError(BIO_ERR_READ);
        return -1;
    }
    block->count = (int32_t)got;
    if (file->readHook)
        file->readHook(file->readHookData, block->data, block->offset, block->count);
    return 0;
}

// Builds the bucket array anew for the blocks now in the list.
int rehash(_BioPool* pool, int count)
{
    // Allocated before the old array is freed, so running out of memory keeps the old one. A pool
    // of 4 blocks gets 8 buckets.
    _BioBlock** buckets = (_BioBlock**)OScalloc(sizeof(_BioBlock*) * 2 * (size_t)count);
    if (!buckets) {
        ERRraise(nullptr, ENGINE_ERR_CANNOT_ALLOCATE, "a string");
        return -1;
    }
    OSfree(pool->buckets);
    pool->buckets = buckets;
    pool->bucketCount = 2 * count;
    for (_BioBlock* b = pool->head; b; b = b->next) {
        b->hashNext = b->hashPrev = nullptr;
        if (b->valid)
            hashLink(pool, b);
    }
    return 0;
}

_BioPool* newEmptyPool(void)
{
    _BioPool* pool = (_BioPool*)OScalloc(sizeof(_BioPool));
    if (!pool) {
        ERRraise(nullptr, ENGINE_ERR_CANNOT_ALLOCATE, "new buffer pool");
        return nullptr;
    }
    pool->arena = FALLOCnew();
    if (!pool->arena) {
        OSfree(pool);
        ERRraise(nullptr, ENGINE_ERR_CANNOT_ALLOCATE, "new buffer pool");
        return nullptr;
    }
    FALLOCsetBlockSize(pool->arena, POOL_ARENA_BLOCK);
    return pool;
}

int changeBlockSize(_BioPool* pool, int size)
{
    // The dirty bytes live in the arena, so they must reach their files before it is cleared; if
    // one block cannot be written, the pool keeps its old shape.
    if (_BIOflush(pool) < 0)
        return -1;
    FALLOCclear(pool->arena);
    pool->head = pool->tail = nullptr;
    // A count of 0 makes growTo build the blocks anew with the new size.
    pool->blockCount = 0;
    pool->blockSize = size;
    return 0;
}

int growTo(_BioPool* pool, int count)
{
    while (pool->blockCount < count) {
        _BioBlock* block = (_BioBlock*)FALLOCalloc(pool->arena, (int)sizeof(_BioBlock), 1);
        char* data = block ? (char*)FALLOCalloc(pool->arena, pool->blockSize, 0) : nullptr;
        if (!data)
            return -1;
        block->data = data;
        listAppend(pool, block);
        pool->blockCount++;
    }
    return 0;
}

int shrinkTo(_BioPool* pool, int count)
{
    while (pool->blockCount > count) {
        _BioBlock* block = pool->tail;
        if (block->valid && block->dirty && _BIOwriteBack(block, block->owner) < 0)
            return -1;
        // The block also stays in its hash chain, so _BIOinitPool must rebuild the buckets before
        // the next lookup.
        listUnlink(pool, block); // storage stays in the arena
        pool->blockCount--;
    }
    return 0;
}

} // namespace

uint32_t _BIObucketOf(const _BioPool* pool, dev_t device, ino_t inode, long offset)
{
    // The arithmetic is unsigned and wraps. Key 1 gives mixed 31415822 and shifted 479, so with 8
    // buckets it lands in bucket 7. bucketCount must not be 0.
    uint32_t key = (uint32_t)device ^ (uint32_t)inode ^ (uint32_t)offset;
    uint32_t mixed = key * 31415821u + 1u;
    uint32_t shifted = mixed >> 16;
    if (mixed & 0x80000000u)
        shifted |= 0xFFFF0000u; // the shift copies the sign bit
    return shifted % (uint32_t)pool->bucketCount;
}

void _BIOhashUnlink(_BioPool* pool, _BioBlock* block)
{
    // Without hashPrev the block is either first in its chain or in none; the comparison tells
    // which, so a second call changes nothing.
    if (block->hashPrev)
        block->hashPrev->hashNext = block->hashNext;
    else if (pool->buckets[block->bucket] == block)
        pool->buckets[block->bucket] = block->hashNext;
    if (block->hashNext)
        block->hashNext->hashPrev = block->hashPrev;
    block->hashNext = block->hashPrev = nullptr;
}

int _BIOwriteBack(_BioBlock* block, _Bio* through)
{
    if (_BIOgetFd(through) < 0)
        return -1;
    if (OSseek(through->fd, block->offset, SEEK_SET) < 0) {
        _BIOsetSysError(BIO_ERR_SEEK);
        return -1;
    }
    // Only the valid bytes are written: a block of 4096 with count 100 must not lengthen the file
    // to the block's end.
    long wrote = OSwrite(through->fd, block->data, block->count);
    if (wrote != block->count) {
        // A short write sets no errno, so one is supplied for _BIOsetSysError.
        if (wrote >= 0)
            errno = ENOSPC;
        _BIOsetSysError(BIO_ERR_WRITE);
        return -1;
    }
    block->dirty = 0;
    return 0;
}

_BioBlock* _BIOgetBuf(_Bio* file, long offset, int noRead)
{
    _BioPool* pool = file->pool;
    // A hit does not move the block in the list, so its age counts from loading, not from use;
    // noRead then has no bearing.
    _BioBlock* block = findBlock(pool, file, offset);
    if (block)
        return block;

    // The pool must hold at least one block. The chosen block moves to the head before its
    // write-back, so if that fails in a larger pool, the next miss tries a different one.
    block = pool->tail;
    if (block != pool->head) {
        listUnlink(pool, block);
        listPushHead(pool, block);
    }
    if (block->valid) {
        // A block that cannot be written back stays cached and dirty for a later attempt.
        if (block->dirty && _BIOwriteBack(block, block->owner) < 0)
            return nullptr;
        _BIOhashUnlink(pool, block);
        // Cleared before the load, so that after a failed read no lookup takes the buffer for
        // cached data.
        block->valid = 0;
    }
    block->device = file->device;
    block->inode = file->inode;
    block->offset = offset;
    block->dirty = 0;
    block->owner = file;
    // With noRead the caller must fill the whole block, as old bytes are still in the buffer.
    if (noRead)
        block->count = 0;
    else if (loadBlock(file, block) < 0)
        return nullptr;
    block->valid = 1;
    hashLink(pool, block);
    return block;
}

_BioPool* _BIOinitPool(_BioPool* pool, int size, int count)
{
    if (size <= 0 || count <= 0) {
        _BIOsetError(BIO_ERR_ARGUMENT);
        return nullptr;
    }
    _BioPool* made = nullptr;
    if (!pool) {
        pool = made = newEmptyPool();
        if (!pool)
            return nullptr;
    }
    if (pool->blockSize == size && pool->blockCount == count)
        return pool;
    // Going from 4 to 8 blocks of 4096 keeps the cached ones, adds four and makes 16 buckets. A
    // new block size empties the pool first. A failed step skips the later ones, but the buckets
    // are rebuilt regardless.
    int ok = (pool->blockSize == size || changeBlockSize(pool, size) == 0) &&
             growTo(pool, count) == 0 && shrinkTo(pool, count) == 0;
    // The buckets follow the blocks actually held, also after a partial reshaping.
    ok = rehash(pool, pool->blockCount > 0 ? pool->blockCount : 1) == 0 && ok;
    if (ok)
        return pool;
    // Only a pool made here is destroyed; the caller's own stays, perhaps partly reshaped.
    if (made)
        BIOdestroyPool(made);
    return nullptr;
}

int _BIOflush(_BioPool* pool)
{
    int result = 0;
    for (_BioBlock* b = pool->head; b; b = b->next)
        if (b->valid && b->dirty && _BIOwriteBack(b, b->owner) < 0)
            result = -1;
    return result;
}

_BioPool* BIOnewPool(int blockSize, int blockCount)
{
    return _BIOinitPool(nullptr, blockSize, blockCount);
}

void BIOdestroyPool(_BioPool* pool)
{
    if (!pool)
        return;
    // BIOdestroy walks its handle's pool, so the handles must be destroyed before the pool they
    // use.
    _BIOflush(pool);
    // Block records and their data both lie in the arena, so this frees them all at once.
    FALLOCdestroy(pool->arena);
    OSfree(pool->buckets);
    OSfree(pool);
}
