// The library-name table and the loader behind kwbdladd.
#include "platform/ostrel/kwbdladd.h"

#include <dlfcn.h>
#include <string.h>

namespace {

struct DlName {
    const char* asked;
    const char* loaded;
};

const DlName dlNames[] = {
    {"libGL.so", "libGL.so.1"},
    {"libGLU.so", "libGLU.so.1"},
    {"libTessaly.so.2", "libInventor.so.1"},
    {"libTessalyXt.so.2", "libInventorXt.so.1"},
};

} // namespace

const char* kwbdlname(const char* name)
{
    if (!name)
        return nullptr;
    for (const DlName& entry : dlNames)
        if (strcmp(entry.asked, name) == 0)
            return entry.loaded;
    return name;
}

int kwbdladd(const char* name, int lazy)
{
    const char* file = kwbdlname(name);
    if (!file || !*file)
        return -1;
    // The handle is never closed: what the library defines stays in use for the process's life.
    void* handle = dlopen(file, (lazy ? RTLD_LAZY : RTLD_NOW) | RTLD_GLOBAL);
    return handle ? 0 : -1;
}
