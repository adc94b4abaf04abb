#include "cgmlib/general/cgm_mem.h"

#include <cstdlib>

#include "cgmlib/general/cgm_err.h"

namespace cgm {

int mem_err_mode = 0;

namespace {

// A negative size is a caller's overflow; it fails like an allocation the system refuses.
void* alloc(int size)
{
    return size < 0 ? nullptr : std::malloc(size_t(size));
}

void* grow(void* p, int size)
{
    return size < 0 ? nullptr : std::realloc(p, size_t(size));
}

} // namespace

void* get_mem(int size)
{
    return alloc(size);
}

void* get_more_mem(void* p, int size)
{
    return p ? grow(p, size) : get_mem(size);
}

void free_mem(void* p)
{
    std::free(p);
}

void mem_set_err_mode(int mode)
{
    mem_err_mode = mode;
}

void* mem_get2(int size)
{
    void* p = alloc(size);
    if (!p && mem_err_mode)
        err_fatal_msg(-1);
    return p;
}

void* mem_get_more(void* p, int size)
{
    return p ? grow(p, size) : mem_get2(size);
}

void mem_free(void* p)
{
    std::free(p);
}

} // namespace cgm
