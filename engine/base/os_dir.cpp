// Directory listings.
#include "engine/base/os.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "engine/base/os_walk.h"

DIR* OSopenDirectory(const char* path)
{
    return path ? opendir(path) : nullptr;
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
