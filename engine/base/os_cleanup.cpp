// Clean-up procedures that engine modules register and that run when the engine ends.
#include "engine/base/os.h"

#include <stdlib.h>

static OScleanupProc procs[OS_MAX_CLEANUP_PROCS];
static int procCount;

int OSregisterCleanupProc(OScleanupProc proc)
{
    if (procCount >= OS_MAX_CLEANUP_PROCS)
        return OS_MAX_CLEANUP_PROCS;
    procs[procCount] = proc;
    return procCount++;
}

// In registration order; the count is read after each procedure, so one registered while the
// table runs is run in the same pass.
static void _OScleanup(void)
{
    for (int i = 0; i < procCount; ++i)
        if (procs[i])
            procs[i]();
    procCount = 0;
}

void OScleanup(void)
{
    _OScleanup();
}

void OSexit(int status)
{
    _OScleanup();
    exit(status);
}

void OSabort(void)
{
    fputs("CORE DUMP: Intentionally dumping core...\n", stderr);
    abort();
}

void OSabortAssert(const char* text, int line)
{
    fflush(stdout);
    fprintf(stderr, "Assert failed: %s line %d\n", text ? text : "", line);
    fflush(stderr);
    OSabort();
}
