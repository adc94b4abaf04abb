// File-system operations on single files and directories.
#include "engine/base/os.h"

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/os_walk.h"

// Creates, copies, renames, links and removes single paths. Copying and appending share
// copyWithFlags, which checks both ends and opens the target before copyInto moves the bytes, and
// OSrenameFile falls back on the same copy. OSmkdir makes missing parents from the front of the
// path, each with bits taken from the directory above it.
int OSrm(const char* path)
{
    return path && remove(path) == 0 ? 0 : -1;
}

// Creates one directory with its parent's bits and group. mkdir applies the umask, so a
// world-writable parent does not hand its openness to every new directory.
static int makeOne(const char* path)
{
    char parent[OS_WALK_PATH];
    const char* slash = strrchr(path, '/');
    // Without a slash the parent is the current directory; a lone leading slash means the root,
    // where cutting at the slash would leave an empty name.
    if (!slash)
        strcpy(parent, ".");
    else if (slash == path)
        strcpy(parent, "/");
    else {
        size_t n = (size_t)(slash - path);
        if (n >= sizeof parent)
            return -1;
        memcpy(parent, path, n);
        parent[n] = '\0';
    }
    struct stat st;
    bool haveParent = stat(parent, &st) == 0;
    // The mask drops the set-id and sticky bits. A parent of 0775 under a umask of 022 gives 0755.
    mode_t bits = haveParent ? (st.st_mode & 0777) : 0777;
    if (mkdir(path, bits) != 0)
        return -1;
    if (haveParent) {
        // Outside the parent's group the directory simply keeps the default group.
        int grouped = chown(path, (uid_t)-1, st.st_gid);
        (void)grouped;
    }
    return 0;
}

int OSmkdir(const char* path)
{
    if (!path || !*path || strlen(path) >= OS_WALK_PATH)
        return -1;
    char part[OS_WALK_PATH];
    // Starting after the first character keeps a leading slash from giving an empty prefix. For
    // "a/b/c" this tries "a", then "a/b", and makeOne finishes the whole path. A parent that could
    // not be made shows up as a failure there.
    for (const char* p = path + 1; (p = strchr(p, '/')) != nullptr; ++p) {
        size_t n = (size_t)(p - path);
        memcpy(part, path, n);
        part[n] = '\0';
        if (OSfile(part) != 2)
            OSmkdir(part);
    }
    return makeOne(path);
}

// Copies the bytes of one file onto a descriptor in blocks of 1024.
static int copyInto(const char* from, int out)
{
    int in = OSopen(from, O_RDONLY);
    if (in < 0)
        return -1;
    char block[1024];
    ssize_t n;
    int result = 0;
    // A short write counts as a failure; the rest of the block is not retried.
    while ((n = read(in, block, sizeof block)) > 0)
        if (write(out, block, (size_t)n) != n) {
            result = -1;
            break;
        }
    if (n < 0)
        result = -1;
    close(in);
    return result;
}

static int copyWithFlags(const char* from, const char* to, int flags)
{
    // The source must exist and not be a directory; a missing target passes, since O_CREAT makes
    // it.
    if (OSfile(from) != 1 || !to || OSfile(to) == 2)
        return -1;
    int out = OSopenWrite(to, O_WRONLY | O_CREAT | flags);
    if (out < 0)
        return -1;
    int result = copyInto(from, out);
    // Some write errors are reported only on close, so its result counts too.
    if (close(out) != 0)
        result = -1;
    return result;
}

int OScopyFile(const char* from, const char* to)
{
    return copyWithFlags(from, to, O_TRUNC);
}

int OScatFile(const char* from, const char* to)
{
    return copyWithFlags(from, to, O_APPEND);
}

int OSfcatFile(const char* path, FILE* stream)
{
    if (!stream || OSfile(path) != 1)
        return -1;
    FILE* in = OSfopen(path, "rb");
    if (!in)
        return -1;
    char block[1024];
    size_t n;
    int result = 0;
    while ((n = fread(block, 1, sizeof block, in)) > 0)
        if (fwrite(block, 1, n, stream) != n) {
            result = -1;
            break;
        }
    fclose(in);
    return result;
}

int OSrenameFile(const char* from, const char* to)
{
    if (!from || !to)
        return -1;
    // rename cannot cross file systems, so the bytes are copied instead; the source is removed
    // only once the copy has succeeded.
    if (rename(from, to) == 0)
        return 0;
    if (OScopyFile(from, to) != 0)
        return -1;
    OSrm(from);
    return 0;
}

int OStouchFile(const char* path)
{
    FILE* f = OSfopen(path, "a");
    if (!f)
        return -1;
    return fclose(f) == 0 ? 0 : -1;
}

int OSmakeLink(const char* target, const char* link)
{
    if (!target || !link)
        return -1;
    return symlink(target, link);
}

int OSreadLink(const char* link, char* buffer, int size)
{
    if (!link || !buffer || size <= 0)
        return -1;
    // readlink adds no terminator, so one byte is held back for it; a longer target comes back
    // cut.
    ssize_t n = readlink(link, buffer, (size_t)size - 1);
    if (n < 0) {
        buffer[0] = '\0';
        return -1;
    }
    buffer[n] = '\0';
    return (int)n;
}

int OSfileAccess(const char* path, int flags)
{
    if (!path)
        return -1;
    // Bits 1, 2 and 4 ask for read, write and execute, so 3 asks for read and write together; none
    // of them asks only whether the path exists.
    int mode = ((flags & 1) ? R_OK : 0) | ((flags & 2) ? W_OK : 0) | ((flags & 4) ? X_OK : 0);
    return access(path, mode == 0 ? F_OK : mode) == 0 ? 0 : -1;
}

char* OStmpname(char* buffer, int length, ...)
{
    if (!buffer || length <= 0)
        return nullptr;
    buffer[0] = '\0';
    const char* dir = getenv("TMPDIR");
    if (!dir || !*dir)
        dir = "/tmp";
    int n = snprintf(buffer, (size_t)length, "%s/jqrXXXXXX", dir);
    // A cut name would lose the trailing X's that mkstemp needs to replace.
    if (n < 0 || n >= length) {
        buffer[0] = '\0';
        return nullptr;
    }
    int fd = mkstemp(buffer);
    if (fd < 0) {
        buffer[0] = '\0';
        return nullptr;
    }
    // The empty file stays behind to hold the name, so removing it is up to the caller.
    close(fd);
    return buffer;
}

int OSallowUniversalAccess(const char* path)
{
    if (!path)
        return -1;
    return chmod(path, OSfile(path) == 2 ? 0777 : 0666);
}
