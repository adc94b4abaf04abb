// The real name of a file as it was opened. A name checked first and opened afterwards can be
// swapped in between (a folder on its path renamed and a link put in its place); the file is
// opened first here, and its name is taken from the descriptor, so a check of that name is a
// check of what was opened.
#include "engine/base/os.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// The name the kernel keeps for the descriptor; 0 when it cannot say.
static int descriptorName(int fd, char* out, int size)
{
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, out, (size_t)size - 1);
    if (n <= 0 || n >= size - 1 || out[0] != '/')
        return 0;
    out[n] = '\0';
    return 1;
}

int OSopenedName(const char* name, char* out, int size)
{
    if (!name || !*name || !out || size <= 1)
        return 0;
    // Not blocking: a FIFO put in the file's place would hold the caller up.
    int fd = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return 0;
    struct stat opened, named;
    int ok = fstat(fd, &opened) == 0 && descriptorName(fd, out, size);
    close(fd);
    // The name handed on must still lead to the file that was opened, without links.
    ok = ok && lstat(out, &named) == 0 && !S_ISLNK(named.st_mode) &&
         named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
    if (!ok)
        out[0] = '\0';
    return ok;
}
