// Facts about one path.
#include "engine/base/os.h"

#include <string.h>
#include <sys/stat.h>

#include "engine/base/os_walk.h"

// Answers questions about a path with a fresh stat on each call, so a symbolic link is judged by
// its target. When stat fails, the kind and sameness tests give 0 and the numeric queries give -1.
// OSfileSize totals a directory through treeSize, which walks it recursively and uses lstat
// instead.
int OSfile(const char* path)
{
    struct stat st;
    if (!path || stat(path, &st) != 0)
        return 0;
    return S_ISDIR(st.st_mode) ? 2 : 1;
}

int OSsameFile(const char* a, const char* b)
{
    struct stat sa, sb;
    if (!a || !b || stat(a, &sa) != 0 || stat(b, &sb) != 0)
        return 0;
    // Inode numbers are unique only within one device, so both must match.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

long OSinodeNum(const char* path)
{
    struct stat st;
    if (!path || stat(path, &st) != 0)
        return -1;
    return (long)st.st_ino;
}

long OSdeviceNum(const char* path)
{
    struct stat st;
    if (!path || stat(path, &st) != 0)
        return -1;
    return (long)st.st_dev;
}

long OSfileTime(const char* path)
{
    struct stat st;
    if (!path || stat(path, &st) != 0)
        return -1;
    return (long)st.st_mtime;
}

// Adds the sizes below a directory; symbolic links add nothing, so a link cycle cannot recurse.
static long treeSize(const char* dir)
{
    long total = 0;
    DIR* d = OSopenDirectory(dir);
    if (!d)
        return 0;
    const char* name;
    char entry[OS_WALK_PATH];
    while ((name = OSnextFile(d, 0)) != nullptr) {
        struct stat st;
        // An entry that cannot be examined, or whose joined path is too long, is left out without
        // failing the total.
        if (!_OSjoinPath(entry, dir, name) || lstat(entry, &st) != 0 || S_ISLNK(st.st_mode))
            continue;
        total += (long)st.st_size;
        if (S_ISDIR(st.st_mode))
            total += treeSize(entry);
    }
    OScloseDirectory(d);
    return total;
}

long OSfileSize(const char* path)
{
    struct stat st;
    if (!path || stat(path, &st) != 0)
        return -1;
    if (!S_ISDIR(st.st_mode))
        return (long)st.st_size;
    // treeSize counts only what lies below, so the directory's own size is added here: 4096 for
    // itself and one 100-byte file give 4196.
    return (long)st.st_size + treeSize(path);
}

int OSlegalFilename(const char* name)
{
    static const char refused[] = "\\/ \t\n\r!@#$%^&*()+=|<>?;:'\"`~";
    if (!name || !*name)
        return 0;
    return strpbrk(name, refused) == nullptr;
}

int OSisAbsPath(const char* path)
{
    return path && path[0] == '/';
}
