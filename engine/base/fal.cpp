// Arena allocator: bump allocation from standard blocks, oversized requests in blocks of
// their own, rewinding without returning the standard blocks. An arena grown past a few pages
// goes on in bulk blocks faulted in at once, of huge pages once it holds a megabyte, kept by a
// rewind as the standard ones are: a sheet or index would otherwise fault its memory in a small
// page at a time, which costs more than filling it on a virtual machine.
#include "engine/base/fal.h"

#include "engine/base/err.h"
#include "engine/base/os.h"

#include <algorithm>

#include <limits.h>
#include <string.h>

namespace {

const int32_t kLiveMagic = 47825;
const int32_t kDeadMagic = -47826;
// Bytes of standard blocks past which an arena takes its pieces from bulk blocks.
const int64_t kBulkAfter = 64 << 10;
// The sizes of the bulk blocks that bring the arena to a megabyte, growing so that a few
// syscalls fault in what a smaller arena holds, and small enough that little of the last one
// lies unused; every later one is a huge page.
const int32_t kBulkSizes[] = {64 << 10, 128 << 10, 256 << 10, 256 << 10, 256 << 10};
const int32_t kSmallBulks = sizeof kBulkSizes / sizeof kBulkSizes[0];

} // namespace

struct _Falloc {
    int32_t left; // bytes still free in the current standard block
    char* next; // first free byte of the current standard block
    int32_t current; // index of the current standard block, -1 before the first
    int32_t standardCount;
    int32_t standardRoom; // entries the standard array can hold
    char** standard;
    char** oversized;
    int32_t oversizedCount;
    int32_t oversizedRoom;
    char** bulk; // blocks of fallocBulkSize bytes, taken once the standard ones hold kBulkAfter
    int32_t bulkCount;
    int32_t bulkRoom;
    int32_t bulkCurrent; // index of the bulk block in use, -1 before the first
    int32_t magic;
    int32_t blockSize;
    int32_t total;
};

namespace {

bool fallocValid(_Falloc* arena, const char* function)
{
    if (arena->magic == kLiveMagic)
        return true;
    ERRraise(nullptr, FAL_ERR_BAD_ARENA, function);
    return false;
}

// Both block arrays start with room for one entry and double when full: a large arena holds
// thousands of blocks, and growing by one entry copied the whole array at every block. An
// array that could not be made has no room, so the next block makes it anew.
bool fallocMakeArrays(_Falloc* arena)
{
    arena->standard = static_cast<char**>(OSmalloc(sizeof(char*)));
    arena->oversized = static_cast<char**>(OSmalloc(sizeof(char*)));
    arena->standardRoom = arena->standard ? 1 : 0;
    arena->oversizedRoom = arena->oversized ? 1 : 0;
    return arena->standard && arena->oversized;
}

void fallocReset(_Falloc* arena)
{
    arena->left = 0;
    arena->next = nullptr;
    arena->current = -1;
    arena->bulkCurrent = -1;
    arena->standardCount = 0;
    arena->oversizedCount = 0;
    arena->total = 0;
}

void fallocFreeOversized(_Falloc* arena)
{
    for (int32_t i = 0; i < arena->oversizedCount; i++)
        OSfree(arena->oversized[i]);
    arena->oversizedCount = 0;
}

void fallocFreeBlocks(_Falloc* arena)
{
    fallocFreeOversized(arena);
    for (int32_t i = 0; i < arena->standardCount; i++)
        OSfree(arena->standard[i]);
    arena->standardCount = 0;
    for (int32_t i = 0; i < arena->bulkCount; i++)
        OSfree(arena->bulk[i]);
    arena->bulkCount = 0;
    OSfree(arena->standard);
    OSfree(arena->oversized);
    OSfree(arena->bulk);
    arena->standard = nullptr;
    arena->oversized = nullptr;
    arena->bulk = nullptr;
    arena->bulkRoom = 0;
}

// Makes room for one more entry in a block array; false when memory runs out.
bool fallocRoomForOne(char*** blocks, int32_t count, int32_t* room)
{
    if (count < *room)
        return true;
    if (*room > INT32_MAX / 2)
        return false;
    int32_t wanted = *room > 0 ? *room * 2 : 1;
    size_t bytes = sizeof(char*) * static_cast<size_t>(wanted);
    char** grown = static_cast<char**>(*blocks ? OSrealloc(*blocks, bytes) : OSmalloc(bytes));
    if (!grown)
        return false;
    *blocks = grown;
    *room = wanted;
    return true;
}

// Memory for a bulk block: huge pages for a whole one, else small pages faulted in at once.
void* fallocBulkMemory(size_t size)
{
    if (size % OS_HUGE_PAGE == 0)
        return OSmallocHugePages(size);
    void* block = OSmalloc(size);
    if (block)
        OSprefault(block, size);
    return block;
}

// Appends a new block of size bytes (a bulk block when asked) to one of the block arrays; null
// (after error 6006) when memory runs out, in which case the arena keeps what it held.
char* fallocAddBlock(char*** blocks, int32_t* count, int32_t* room, int32_t size, bool bulk = false)
{
    char* block = nullptr;
    if (fallocRoomForOne(blocks, *count, room))
        block = static_cast<char*>(bulk ? fallocBulkMemory(static_cast<size_t>(size))
                                        : OSmalloc(static_cast<size_t>(size)));
    if (!block) {
        ERRraise(nullptr, ENGINE_ERR_MEMORY_EXHAUSTED, "memory block");
        return nullptr;
    }
    (*blocks)[(*count)++] = block;
    return block;
}

// The statistics count at most INT32_MAX bytes.
void fallocCount(_Falloc* arena, int32_t size)
{
    arena->total = arena->total > INT32_MAX - size ? INT32_MAX : arena->total + size;
}

char* fallocOversized(_Falloc* arena, int32_t size)
{
    char* block =
        fallocAddBlock(&arena->oversized, &arena->oversizedCount, &arena->oversizedRoom, size);
    if (block)
        fallocCount(arena, size);
    return block;
}

// The size of the arena's bulk block of this index, never less than a standard block.
int32_t fallocBulkSize(const _Falloc* arena, int32_t index)
{
    return std::max(arena->blockSize, index < kSmallBulks ? kBulkSizes[index] : OS_HUGE_PAGE);
}

// Moves on to the next bulk block, reusing one kept by FALLOCclear when there is one.
bool fallocNextBulk(_Falloc* arena)
{
    int32_t index = arena->bulkCurrent + 1;
    int32_t size = fallocBulkSize(arena, index);
    char* block;
    if (index < arena->bulkCount) {
        block = arena->bulk[index];
    } else {
        block = fallocAddBlock(&arena->bulk, &arena->bulkCount, &arena->bulkRoom, size, true);
        if (!block)
            return false;
        fallocCount(arena, size);
    }
    arena->bulkCurrent = index;
    arena->next = block;
    arena->left = size;
    return true;
}

// Moves on to the next standard block, reusing one kept by FALLOCclear when there is one; past
// kBulkAfter bytes of them, to a bulk block.
bool fallocNextStandard(_Falloc* arena)
{
    char* block;
    if (arena->current + 1 < arena->standardCount) {
        block = arena->standard[arena->current + 1];
    } else if ((int64_t)arena->standardCount * arena->blockSize >= kBulkAfter &&
               arena->blockSize <= OS_HUGE_PAGE) {
        return fallocNextBulk(arena);
    } else {
        block = fallocAddBlock(&arena->standard, &arena->standardCount, &arena->standardRoom,
                               arena->blockSize);
        if (!block)
            return false;
        fallocCount(arena, arena->blockSize);
    }
    arena->current++;
    arena->next = block;
    arena->left = arena->blockSize;
    return true;
}

} // namespace

_Falloc* FALLOCnew(void)
{
    _Falloc* arena = static_cast<_Falloc*>(OScalloc(sizeof(_Falloc)));
    if (!arena)
        return nullptr;
    fallocReset(arena);
    arena->blockSize = FALLOC_DEFAULT_BLOCK_SIZE;
    if (!fallocMakeArrays(arena)) {
        OSfree(arena->standard);
        OSfree(arena->oversized);
        OSfree(arena);
        return nullptr;
    }
    arena->magic = kLiveMagic;
    return arena;
}

void FALLOCsetBlockSize(_Falloc* arena, int size)
{
    // A kept block would be taken as being of the new size, so the size is fixed once blocks
    // exist.
    if (!arena || size <= 0 || arena->standardCount > 0)
        return;
    arena->blockSize = size;
}

void* FALLOCalloc(_Falloc* arena, int size, int zero)
{
    if (!arena || !fallocValid(arena, "FALLOCalloc") || size < 0 || size > INT_MAX - 7)
        return nullptr;
    int32_t rounded = (size + 7) & ~7;
    char* piece;
    if (arena->left >= rounded) {
        piece = arena->next;
        arena->next += rounded;
        arena->left -= rounded;
    } else if (rounded > arena->blockSize) {
        piece = fallocOversized(arena, rounded);
    } else {
        if (!fallocNextStandard(arena))
            return nullptr;
        piece = arena->next;
        arena->next += rounded;
        arena->left -= rounded;
    }
    if (piece && (zero & 0xff))
        memset(piece, 0, static_cast<size_t>(rounded));
    return piece;
}

char* FALLOCstrdup(_Falloc* arena, const char* text)
{
    if (!text)
        return nullptr;
    size_t length = strlen(text) + 1;
    if (length > static_cast<size_t>(INT_MAX - 7))
        return nullptr;
    char* copy = static_cast<char*>(FALLOCalloc(arena, static_cast<int>(length), 0));
    if (copy)
        memcpy(copy, text, length);
    return copy;
}

void FALLOCclear(_Falloc* arena)
{
    if (!arena || !fallocValid(arena, "FALLOCclear"))
        return;
    fallocFreeOversized(arena);
    arena->total = 0;
    arena->current = -1;
    arena->bulkCurrent = -1;
    arena->left = 0;
    arena->next = nullptr;
}

void FALLOCclearAll(_Falloc* arena)
{
    if (!arena || !fallocValid(arena, "FALLOCclear"))
        return;
    fallocFreeBlocks(arena);
    fallocReset(arena);
    if (!fallocMakeArrays(arena))
        ERRraise(nullptr, ENGINE_ERR_MEMORY_EXHAUSTED, "memory block");
}

void FALLOCdestroy(_Falloc* arena)
{
    if (!arena || !fallocValid(arena, "FALLOCdestroy"))
        return;
    arena->magic = kDeadMagic;
    fallocFreeBlocks(arena);
    OSfree(arena);
}

_FallocStats* FALLOCgetStats(_Falloc* arena, _FallocStats* stats)
{
    if (!arena || !stats)
        return nullptr;
    stats->total = arena->total;
    stats->standardCount = arena->standardCount;
    stats->oversizedCount = arena->oversizedCount;
    stats->blockSize = arena->blockSize;
    return stats;
}
