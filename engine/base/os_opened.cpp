// The real name of a file as it was opened. A name checked first and opened afterwards can be
// swapped in between (a folder on its path renamed and a link put in its place); the file is
// opened first here, and its name is taken from the descriptor, so a check of that name is a
// check of what was opened. The file's identity is kept with the name, so that a reader opening
// the name later gets that file or nothing; a name below a checked folder is opened from that
// folder, and only what lies inside it.
#include "engine/base/os.h"
#include "engine/base/os_opened.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

using Identity = std::pair<dev_t, ino_t>;

// The names handed on by OSopenedName and the file each led to then, files and folders apart.
// A book names its figures again at every layout; each table is bounded all the same, and
// starts over when full, and a book's many figures never push out the shelf that holds it.
std::mutex checkedLock;
std::map<std::string, Identity> checkedFiles, checkedFolders;
const size_t CHECKED_MAX = 4096;

void remember(const char* name, const struct stat& file)
{
    std::lock_guard<std::mutex> hold(checkedLock);
    auto& table = S_ISDIR(file.st_mode) ? checkedFolders : checkedFiles;
    if (table.size() >= CHECKED_MAX)
        table.clear();
    table[name] = Identity(file.st_dev, file.st_ino);
}

// What a name is to the tables: checked itself, below a checked folder, or neither.
enum Standing { UNCHECKED, CHECKED, BELOW };

struct Found {
    std::string folder; // the checked name itself, or the nearest checked folder above it
    Identity identity;
    const char* rest; // below the folder, without leading slashes
};

Standing standing(const char* name, Found* found)
{
    std::lock_guard<std::mutex> hold(checkedLock);
    if (checkedFiles.empty() && checkedFolders.empty())
        return UNCHECKED;
    for (auto* table : {&checkedFiles, &checkedFolders}) {
        auto at = table->find(name);
        if (at != table->end()) {
            *found = {at->first, at->second, ""};
            return CHECKED;
        }
    }
    if (name[0] != '/' || checkedFolders.empty())
        return UNCHECKED;
    std::string above(name);
    for (size_t slash = above.rfind('/'); slash != std::string::npos && slash > 0;
         slash = above.rfind('/', slash - 1)) {
        above.resize(slash);
        auto at = checkedFolders.find(above);
        if (at != checkedFolders.end()) {
            const char* rest = name + slash;
            while (*rest == '/')
                ++rest;
            *found = {at->first, at->second, rest};
            return BELOW;
        }
    }
    return UNCHECKED;
}

// True when the name was checked and now leads to another file.
bool swapped(const char* name, const struct stat& file)
{
    Found found;
    return standing(name, &found) == CHECKED &&
           found.identity != Identity(file.st_dev, file.st_ino);
}

bool wasChecked(const char* name)
{
    Found found;
    return standing(name, &found) == CHECKED;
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

// True when the descriptor's real name is the folder's or lies below it.
static bool liesUnder(int fd, int folder)
{
    char file[PATH_MAX], root[PATH_MAX];
    if (!descriptorName(fd, file, sizeof file) || !descriptorName(folder, root, sizeof root))
        return false;
    size_t length = strlen(root);
    return length == 1 ||
           (strncmp(file, root, length) == 0 && (file[length] == '/' || file[length] == '\0'));
}

// The descriptor when it passes the test; -1 (errno EACCES, the descriptor closed) otherwise.
template <typename Test>
static int keptIf(int fd, Test test)
{
    if (fd < 0 || test(fd))
        return fd;
    close(fd);
    errno = EACCES;
    return -1;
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
    return keptIf(fd, [folder](int file) {
        struct stat st;
        return fstat(file, &st) == 0 && S_ISREG(st.st_mode) && liesUnder(file, folder);
    });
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
    // The folder is held open, and is the one that still holds the file checked, so the file
    // beside it is looked for there and nowhere else.
    std::string path = slash == name ? "/" : std::string(name, slash);
    std::string entry = std::string(slash + 1) + suffix;
    int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int fd = -1;
    if (folder >= 0 && holdsChecked(folder, slash + 1, name))
        fd = keptUnder(openat(folder, entry.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY),
                       folder);
    else if (folder >= 0)
        errno = EACCES;
    if (folder >= 0)
        close(folder);
    return fd;
}

// The checked folder held open, when its name still leads to the folder checked; -1 (errno
// EACCES when it leads elsewhere) otherwise.
static int openFolder(const Found& found)
{
    return keptIf(open(found.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), [&](int fd) {
        struct stat st;
        return fstat(fd, &st) == 0 && Identity(st.st_dev, st.st_ino) == found.identity;
    });
}

static bool writes(int flags)
{
    return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0;
}

// Opens the entry of the folder for a write: a link there is refused, not followed.
static int writeEntry(int folder, const char* entry, int flags, int mode)
{
    int fd = openat(folder, entry, flags | O_NOFOLLOW, mode);
    if (fd < 0 && errno == ELOOP)
        errno = EACCES;
    return fd;
}

// Opens rest below the folder where the kernel cannot keep the walk inside: a write goes
// through no link at its end, and the folder it makes or cuts a file in is checked first, so
// that nothing outside is touched; what was opened is checked by its name afterwards.
static int openBelow(int folder, const char* rest, int flags, int mode)
{
    const char* slash = strrchr(rest, '/');
    if (!*rest)
        return openat(folder, ".", flags, mode);
    if (!writes(flags))
        return openat(folder, rest, flags, mode);
    if (!slash)
        return writeEntry(folder, rest, flags, mode);
    std::string parentName(rest, slash);
    int parent = keptIf(openat(folder, parentName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC),
                        [folder](int fd) { return liesUnder(fd, folder); });
    if (parent < 0)
        return -1;
    int fd = writeEntry(parent, slash + 1, flags, mode);
    int saved = errno;
    close(parent);
    errno = saved;
    return fd;
}

// Opens rest below the folder, the kernel keeping every step of the walk, links and ".."
// included, inside it (errno EACCES for one that leads out); ENOSYS on a kernel that cannot.
static int openBeneath(int folder, const char* rest, int flags, int mode)
{
    struct open_how how = {};
    how.flags = (unsigned long long)flags;
    how.mode = (flags & O_CREAT) ? (unsigned long long)mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    int fd = (int)syscall(SYS_openat2, folder, *rest ? rest : ".", &how, sizeof how);
    if (fd < 0 && errno == EXDEV)
        errno = EACCES;
    return fd;
}

int _OSopenUnderChecked(const char* name, int flags, int mode, int* fd)
{
    Found found;
    switch (name ? standing(name, &found) : UNCHECKED) {
    case UNCHECKED:
        return 0;
    case CHECKED:
        *fd = keptIf(open(name, flags, mode), [&found](int file) {
            struct stat opened;
            return fstat(file, &opened) == 0 &&
                   Identity(opened.st_dev, opened.st_ino) == found.identity;
        });
        return 1;
    case BELOW:
        break;
    }
    int folder = openFolder(found);
    *fd = folder < 0 ? -1 : openBeneath(folder, found.rest, flags, mode);
    if (folder >= 0 && *fd < 0 && errno == ENOSYS)
        *fd = keptIf(openBelow(folder, found.rest, flags, mode),
                     [folder](int file) { return liesUnder(file, folder); });
    if (folder >= 0) {
        int saved = errno;
        close(folder);
        errno = saved;
    }
    return 1;
}

FILE* OSfopenChecked(const char* name, const char* mode)
{
    return OSfopen(name, mode);
}

int OSopenChecked(const char* name, int flags)
{
    return OSopen(name, flags | O_CLOEXEC);
}
