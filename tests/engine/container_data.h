// The engine's containers hold untyped data pointers; their tests store small integers in them.
#ifndef VORDIX_TESTS_ENGINE_CONTAINER_DATA_H
#define VORDIX_TESTS_ENGINE_CONTAINER_DATA_H

#include <stdint.h>

inline void* D(intptr_t v)
{
    return reinterpret_cast<void*>(v);
}

#endif
