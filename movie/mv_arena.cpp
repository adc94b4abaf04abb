// The shared playback arena. Its semaphores live in process memory, so no file in a shared
// temporary directory backs it: its "file name" is only the name under which threads find
// it, unique to the process.

#include "movie/mv_arena.h"

#include "movie/mv_core.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {

usptr_t* __mvPB_SharedArena = nullptr;
char* __mvPB_SharedArenaFname = nullptr;

int makeArena()
{
    char name[64];
    snprintf(name, sizeof name, ".mvlib.%ld", static_cast<long>(getpid()));
    char* copy = strdup(name);
    if (!copy) {
        __mvSetErrno(ENOMEM);
        return -1;
    }
    usconfig(16, 1);
    usconfig(9, 0);
    usptr_t* arena = usinit(copy);
    if (!arena) {
        __mvSetErrno(errno);
        free(copy);
        return -1;
    }
    __mvPB_SharedArena = arena;
    __mvPB_SharedArenaFname = copy;
    return 0;
}

} // namespace

int __mvPB_GetSharedArena(usptr_t** arena)
{
    if (!__mvPB_SharedArena && makeArena() != 0)
        return -1;
    *arena = __mvPB_SharedArena;
    return 0;
}

int __mvPB_GetSharedArenaFname(const char** name)
{
    if (!__mvPB_SharedArenaFname && makeArena() != 0)
        return -1;
    *name = __mvPB_SharedArenaFname;
    return 0;
}
