// Whole-tree operations. Entries are classified with lstat: a symbolic link is handled as the
// link itself and never followed, so nothing outside the tree is removed, moved or copied.
#include "engine/base/os.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/os_walk.h"

// Removes, moves and copies directory trees by recursion. walkPair lists one directory and hands
// each entry to a visitor, and the visitors call OSrmdir, OSrenameDir or OScopyDir again for
// subdirectories. A visitor's -1 ends the walk of that directory and passes up through the
// enclosing walks. Removal differs: removeEntry gives 0 whatever happens, and the last rmdir
// decides the result.
enum EntryKind { ENTRY_OTHER, ENTRY_FILE, ENTRY_DIR, ENTRY_LINK };

static EntryKind entryKind(const char* path)
{
    struct stat st;
    if (lstat(path, &st) != 0)
        return ENTRY_OTHER;
    if (S_ISLNK(st.st_mode))
        return ENTRY_LINK;
    if (S_ISDIR(st.st_mode))
        return ENTRY_DIR;
    return S_ISREG(st.st_mode) ? ENTRY_FILE : ENTRY_OTHER;
}

// Calls visit with each entry's path under from and under to, until one gives -1.
typedef int (*EntryVisit)(const char* fromEntry, const char* toEntry, EntryKind kind);

static int walkPair(const char* from, const char* to, EntryVisit visit)
{
    DIR* dir = OSopenDirectory(from);
    if (!dir)
        return -1;
    int result = 0;
    const char* name;
    char fromEntry[OS_WALK_PATH], toEntry[OS_WALK_PATH];
    while (result != -1 && (name = OSnextFile(dir, 0)) != nullptr) {
        // Removal passes a null to; its toEntry is then built from an empty directory name and
        // ignored by the visitor.
        if (!_OSjoinPath(fromEntry, from, name) || !_OSjoinPath(toEntry, to ? to : "", name)) {
            result = -1;
            break;
        }
        result = visit(fromEntry, toEntry, entryKind(fromEntry));
    }
    OScloseDirectory(dir);
    return result;
}

static int removeEntry(const char* entry, const char*, EntryKind kind)
{
    if (kind == ENTRY_DIR)
        OSrmdir(entry, 1);
    else
        unlink(entry);
    // A failure needs no report here: whatever stays behind makes the rmdir of the enclosing
    // directory fail, since rmdir takes only empty directories.
    return 0;
}

int OSrmdir(const char* path, int recursive)
{
    if (!path)
        return -1;
    if (recursive && entryKind(path) == ENTRY_DIR)
        walkPair(path, nullptr, removeEntry);
    return rmdir(path) == 0 ? 0 : -1;
}

static int moveEntry(const char* from, const char* to, EntryKind kind)
{
    switch (kind) {
    case ENTRY_DIR:
        return OSrenameDir(from, to);
    case ENTRY_FILE:
        return OSrenameFile(from, to);
    case ENTRY_LINK:
        return rename(from, to) == 0 ? 0 : -1;
    default:
        return 0;
    }
}

int OSrenameDir(const char* from, const char* to)
{
    if (!from || !to || entryKind(from) != ENTRY_DIR)
        return -1;
    OSmkdir(to);
    if (OSfile(to) != 2)
        return -1;
    // rename can replace an empty directory, so a whole tree may move in one step. When to has
    // entries or lies on another file system this fails, and the entries are moved into it one at
    // a time.
    if (rename(from, to) == 0)
        return 0;
    int result = walkPair(from, to, moveEntry);
    if (result == 0)
        rmdir(from);
    return result;
}

static int copyLink(const char* from, const char* to)
{
    char target[OS_WALK_PATH];
    if (OSreadLink(from, target, sizeof target) < 0)
        return -1;
    return symlink(target, to) == 0 ? 0 : -1;
}

static int copyEntry(const char* from, const char* to, EntryKind kind)
{
    switch (kind) {
    case ENTRY_DIR:
        return OScopyDir(from, to);
    case ENTRY_FILE:
        return OScopyFile(from, to);
    case ENTRY_LINK:
        return copyLink(from, to);
    // Devices, sockets, FIFOs and entries whose lstat failed are left out without stopping the
    // copy.
    default:
        return 0;
    }
}

int OScopyDir(const char* from, const char* to)
{
    if (!from || !to || entryKind(from) != ENTRY_DIR)
        return -1;
    if (OSfile(to) != 2 && OSmkdir(to) != 0)
        return -1;
    return walkPair(from, to, copyEntry);
}
