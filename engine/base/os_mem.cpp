// Memory: thin wrappers so that every engine block comes from one allocator.
#include "engine/base/os.h"
#include "engine/base/os_alloc_hook.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Shared gate for the allocating calls below: memory is taken from the C heap only if the hook
// accepts the size, and a refusal comes back as null. With no hook set, no size is refused.
OSallocHook allocHook = nullptr;

bool allocAllowed(size_t size)
{
    return !allocHook || allocHook(size);
}

// Gives the advice for the pages of this size wholly inside the block.
void adviseWholePages(void* block, size_t size, uintptr_t page, int advice)
{
    // The masks need a power-of-two page. With page 4096, a block at 0x1100 of size 0x3000 gives
    // start 0x2000 and end 0x4000: two pages, the partial ones left out.
    uintptr_t start = ((uintptr_t)block + page - 1) & ~(page - 1);
    uintptr_t end = ((uintptr_t)block + size) & ~(page - 1);
    if (end > start)
        madvise((void*)start, end - start, advice);
}

} // namespace

void _OSsetAllocHook(OSallocHook hook)
{
    allocHook = hook;
}

void* OSmalloc(size_t size)
{
    return allocAllowed(size) ? malloc(size) : nullptr;
}

void* OScalloc(size_t size)
{
    return allocAllowed(size) ? calloc(1, size) : nullptr;
}

void* OSrealloc(void* block, size_t size)
{
    // Unlike realloc, a null block allocates nothing. On any null return for a refused size the
    // old block is untouched and still the caller's to free.
    if (!block || !allocAllowed(size))
        return nullptr;
    return realloc(block, size);
}

void OSfree(void* block)
{
    free(block);
}

void* OSmallocHugePages(size_t size)
{
    if (size % OS_HUGE_PAGE != 0 || !allocAllowed(size))
        return nullptr;
    void* block = aligned_alloc(OS_HUGE_PAGE, size);
    if (block)
        OSadviseHugePages(block, size);
    return block;
}

void OSadviseHugePages(void* block, size_t size)
{
    adviseWholePages(block, size, OS_HUGE_PAGE, MADV_HUGEPAGE);
}

void OSprefault(void* block, size_t size)
{
    adviseWholePages(block, size, static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)),
                     MADV_POPULATE_WRITE);
}

void OSsetAllocDebugLevel(int)
{
}

// The ranges may overlap here; OSmemcpy needs them apart.
void* OSmemmove(void* to, const void* from, size_t length)
{
    return memmove(to, from, length);
}

void* OSmemcpy(void* to, const void* from, size_t length)
{
    return memcpy(to, from, length);
}

int OSmemcmp(const void* a, const void* b, size_t length)
{
    return memcmp(a, b, length);
}

void* OSmemset(void* to, int byte, size_t length)
{
    return memset(to, byte, length);
}
