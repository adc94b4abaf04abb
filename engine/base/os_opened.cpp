// The real name of a file as it was opened. A name checked first and opened afterwards can be
// swapped in between (a folder on its path renamed and a link put in its place); the file is
// opened first here, and its name is taken from the descriptor, so a check of that name is a
// check of what was opened. The file's identity is kept with the name, so that a reader opening
// the name later gets that file or nothing.
#include "engine/base/os.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

using Identity = std::pair<dev_t, ino_t>;

// The names handed on by OSopenedName and the file each led to then. A book names its figures
// again at every layout; the table is bounded all the same, and starts over when full.
std::mutex checkedLock;
std::map<std::string, Identity> checked;
const size_t CHECKED_MAX = 4096;

void remember(const char* name, const struct stat& file)
{
    std::lock_guard<std::mutex> hold(checkedLock);
    if (checked.size() >= CHECKED_MAX)
        checked.clear();
    checked[name] = Identity(file.st_dev, file.st_ino);
}

// True when the name was checked and now leads to another file.
bool swapped(const char* name, const struct stat& file)
{
    std::lock_guard<std::mutex> hold(checkedLock);
    auto found = checked.find(name);
    return found != checked.end() && found->second != Identity(file.st_dev, file.st_ino);
}

bool wasChecked(const char* name)
{
    std::lock_guard<std::mutex> hold(checkedLock);
    return checked.count(name) != 0;
}

} // namespace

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
    if (ok)
        remember(out, opened);
    else
        out[0] = '\0';
    return ok;
}

// True (errno EACCES) when the descriptor opened for the name is not the file checked under it.
static bool refused(const char* name, int fd)
{
    struct stat opened;
    if (fstat(fd, &opened) != 0 || !swapped(name, opened))
        return false;
    errno = EACCES;
    return true;
}

int OSopenChecked(const char* name, int flags)
{
    int fd = name ? open(name, flags | O_CLOEXEC) : -1;
    if (fd >= 0 && refused(name, fd)) {
        close(fd);
        fd = -1;
        errno = EACCES;
    }
    return fd;
}

// True when the folder's entry of that name is the file checked under name, not a link.
static bool holdsChecked(int folder, const char* entry, const char* name)
{
    int fd = openat(folder, entry, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    struct stat file;
    bool held = fd >= 0 && fstat(fd, &file) == 0 && !swapped(name, file);
    if (fd >= 0)
        close(fd);
    return held;
}

// The descriptor of a regular file whose real name lies under the folder's; -1 (errno EACCES,
// the descriptor closed) for another.
static int keptUnder(int fd, int folder)
{
    if (fd < 0)
        return -1;
    char file[PATH_MAX], root[PATH_MAX];
    struct stat st;
    bool under = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                 descriptorName(fd, file, sizeof file) && descriptorName(folder, root, sizeof root);
    if (under) {
        size_t length = strlen(root);
        under = length == 1 || (strncmp(file, root, length) == 0 && file[length] == '/');
    }
    if (under)
        return fd;
    close(fd);
    errno = EACCES;
    return -1;
}

int OSopenCheckedFolder(const char* name)
{
    const char* slash = name ? strrchr(name, '/') : nullptr;
    if (!slash || !wasChecked(name)) {
        errno = EINVAL;
        return -1;
    }
    std::string path = slash == name ? "/" : std::string(name, slash);
    // The name checked was the real one: its folder, opened again, must still be that folder
    // (not a link in its place) and still hold the same file.
    int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    char real[PATH_MAX];
    if (folder >= 0 && !(descriptorName(folder, real, sizeof real) && path == real &&
                         holdsChecked(folder, slash + 1, name))) {
        close(folder);
        folder = -1;
        errno = EACCES;
    }
    return folder;
}

int OSopenUnder(int folder, const char* entry)
{
    if (folder < 0 || !entry || !*entry) {
        errno = EINVAL;
        return -1;
    }
    return keptUnder(openat(folder, entry, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY), folder);
}

int OSopenBeside(const char* name, const char* suffix)
{
    if (!name || !suffix) {
        errno = EINVAL;
        return -1;
    }
    const char* slash = strrchr(name, '/');
    if (!wasChecked(name) || !slash)
        return open((std::string(name) + suffix).c_str(), O_RDONLY | O_CLOEXEC);
    // The file beside the one checked is looked for in the folder that still holds it and
    // nowhere else.
    int folder = OSopenCheckedFolder(name);
    if (folder < 0)
        return -1;
    int fd = OSopenUnder(folder, (std::string(slash + 1) + suffix).c_str());
    int error = errno;
    close(folder);
    errno = error;
    return fd;
}

FILE* OSfopenChecked(const char* name, const char* mode)
{
    FILE* file = name ? fopen(name, mode) : nullptr;
    if (file && refused(name, fileno(file))) {
        fclose(file);
        file = nullptr;
        errno = EACCES;
    }
    return file;
}
