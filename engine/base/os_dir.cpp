// Directory listings.
#include "engine/base/os.h"

#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "engine/base/os_opened.h"
#include "engine/base/os_walk.h"

// Lists directories through a DIR stream: open it, step with OSnextFile until that gives null,
// then close it; OSdirectoryCount runs the whole sequence itself. A failed open gives null, which
// the stepping and closing calls accept. opendir is used only when _OSopenUnderChecked returns
// zero; otherwise the descriptor it set decides alone.
DIR* OSopenDirectory(const char* path)
{
    int fd;
    if (!path)
        return nullptr;
    if (!_OSopenUnderChecked(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0, &fd, 0))
        return opendir(path);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    // fdopendir takes over the descriptor only when it succeeds, so after a failure it must be
    // closed here.
    if (!dir && fd >= 0)
        close(fd);
    return dir;
}

const char* OSnextFile(DIR* dir, int skipHidden)
{
    if (!dir)
        return nullptr;
    struct dirent* entry;
    while ((entry = readdir(dir)) != nullptr) {
        const char* name = entry->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
            continue;
        if (skipHidden && name[0] == '.')
            continue;
        return name;
    }
    return nullptr;
}

void OScloseDirectory(DIR* dir)
{
    if (dir)
        closedir(dir);
}

int OSdirectoryCount(const char* path, int skipHidden, ...)
{
    DIR* dir = OSopenDirectory(path);
    if (!dir)
        return -1;
    int count = 0;
    while (OSnextFile(dir, skipHidden))
        ++count;
    OScloseDirectory(dir);
    return count;
}

int _OSjoinPath(char* out, const char* dir, const char* name)
{
    int n = snprintf(out, OS_WALK_PATH, "%s/%s", dir, name);
    return n >= 0 && n < OS_WALK_PATH;
}
