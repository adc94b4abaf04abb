// Private to the engine's modules and their tests: a hook that makes the engine's allocations
// fail, so that the paths taken when memory runs out can be tried.
#ifndef VORDIX_ENGINE_OS_ALLOC_HOOK_H
#define VORDIX_ENGINE_OS_ALLOC_HOOK_H

#include <stddef.h>

// Asked before each OSmalloc, OScalloc and OSrealloc of size bytes; false makes it fail.
typedef bool (*OSallocHook)(size_t size);
// Null puts the plain allocator back.
void _OSsetAllocHook(OSallocHook hook);

#endif
