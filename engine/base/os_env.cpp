// The environment, the user and the process limits.
#include "engine/base/os.h"

#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "platform/ostrel/owndir.h"

char* OSgetenv(const char* name)
{
    return name ? getenv(name) : nullptr;
}

int OSputenv(const char* name, const char* value)
{
    if (!name || !value)
        return -1;
    size_t n = strlen(name) + strlen(value) + 2;
    // putenv keeps the block itself: it belongs to the environment from now on.
    char* entry = (char*)OSmalloc(n);
    if (!entry)
        return -1;
    snprintf(entry, n, "%s=%s", name, value);
    return putenv(entry);
}

// The user whose rights the program has, as the folders the user's files go to are named: the
// session's login would name root's folders after a su, and cut long names.
const char* OSgetLoginId(void)
{
    return OWNDIRlogin();
}

int OSgetMaxFds(void)
{
    return (int)sysconf(_SC_OPEN_MAX);
}

long OSgetMaxVm(void)
{
    return 25165824L;
}

long OSgetMaxRam(void)
{
    return 12582912L;
}
