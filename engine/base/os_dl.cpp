// Loading shared objects at run time.
#include "engine/base/os.h"

#include <dlfcn.h>

// Every symbol is bound at load time, so a broken object fails here rather than mid-call.
void* OSdlopen(const char* path)
{
    return path ? dlopen(path, RTLD_NOW) : nullptr;
}

void* OSdlsym(void* handle, const char* name)
{
    return handle && name ? dlsym(handle, name) : nullptr;
}

int OSdlclose(void* handle)
{
    return handle ? dlclose(handle) : -1;
}

const char* OSdlerror(void)
{
    return dlerror();
}
