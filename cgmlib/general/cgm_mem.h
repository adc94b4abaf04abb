// Memory wrappers of the CGM library; mem_get2 can report a failed allocation.
#pragma once
#pragma GCC visibility push(default)

namespace cgm {

extern int mem_err_mode;

void* get_mem(int size);
void* get_more_mem(void* p, int size);
void free_mem(void* p);
void mem_set_err_mode(int mode);
void* mem_get2(int size);
void* mem_get_more(void* p, int size);
void mem_free(void* p);

} // namespace cgm
#pragma GCC visibility pop
