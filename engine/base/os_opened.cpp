// The real name of a file as it was opened. A name checked first and opened afterwards can be
// swapped in between (a folder on its path renamed and a link put in its place); the file is
// opened first here, and its name is taken from the descriptor, so a check of that name is a
// check of what was opened. The file's identity is kept with the name, so that a reader opening
// the name later gets that file or nothing; a name below a checked folder is opened from that
// folder, and only what lies inside it. A check belongs to the request that made it: the plain
// opens of that request go by it, and no open of another.
#include "engine/base/os.h"
#include "engine/base/os_opened.h"
#include "platform/ostrel/readdoor.h"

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

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>

using Identity = std::pair<dev_t, ino_t>;

// The names handed on by OSopenedName and the file each led to then, files and folders apart.
struct _OSchecks {
    std::map<std::string, Identity> files, folders;
    std::deque<std::string> order[2]; // the names of files, of folders, oldest first
};

namespace {

// The checks of the request this thread serves: the only ones its plain opens go by.
thread_local _OSchecks* inUse = nullptr;
// Files handed on (a book's figures), for the opens that ask for their check by name
// (OSopenChecked and the like) whichever request made it, never for plain opens.
std::mutex handedOnLock;
_OSchecks handedOn;

// A table keeps at most this many checks, each name once: a book naming ever more files makes
// the oldest check go, and its name is then opened as any other, through the reading door. The
// checks a reader asks for are made just before it opens the file, so none it needs goes.
constexpr size_t kChecksKept = 4096;

void keep(std::map<std::string, Identity>& table, std::deque<std::string>& order,
          const char* name, const Identity& identity)
{
    if (!table.insert_or_assign(name, identity).second)
        order.erase(std::find(order.begin(), order.end(), name));
    order.emplace_back(name);
    while (table.size() > kChecksKept) {
        table.erase(order.front());
        order.pop_front();
    }
}

void remember(const char* name, const struct stat& file)
{
    Identity identity(file.st_dev, file.st_ino);
    bool folder = S_ISDIR(file.st_mode);
    if (inUse)
        keep(folder ? inUse->folders : inUse->files, inUse->order[folder], name, identity);
    if (!folder) {
        std::lock_guard<std::mutex> hold(handedOnLock);
        keep(handedOn.files, handedOn.order[0], name, identity);
    }
}

// What a name is to a set of checks: checked itself, below a checked folder, or neither.
enum Standing { UNCHECKED, CHECKED, BELOW };

struct Found {
    std::string folder; // the checked name itself, or the nearest checked folder above it
    Identity identity;
    const char* rest; // below the folder, without leading slashes
};

Standing standingIn(const _OSchecks& checks, const char* name, Found* found)
{
    for (auto* table : {&checks.files, &checks.folders}) {
        auto at = table->find(name);
        if (at != table->end()) {
            *found = {at->first, at->second, ""};
            return CHECKED;
        }
    }
    if (name[0] != '/' || checks.folders.empty())
        return UNCHECKED;
    std::string above(name);
    for (size_t slash = above.rfind('/'); slash != std::string::npos && slash > 0;
         slash = above.rfind('/', slash - 1)) {
        above.resize(slash);
        auto at = checks.folders.find(above);
        if (at != checks.folders.end()) {
            const char* rest = name + slash;
            while (*rest == '/')
                ++rest;
            *found = {at->first, at->second, rest};
            return BELOW;
        }
    }
    return UNCHECKED;
}

// For a plain open: the standing among the checks of the request this thread serves.
Standing standing(const char* name, Found* found)
{
    return inUse ? standingIn(*inUse, name, found) : UNCHECKED;
}

// For an open that asks for the check of the name (asked): the request's, else those handed
// on; for a plain open, the request's alone.
Standing standingFor(const char* name, bool asked, Found* found)
{
    Standing mine = standing(name, found);
    if (mine == CHECKED || !asked)
        return mine;
    std::lock_guard<std::mutex> hold(handedOnLock);
    Found handed;
    if (standingIn(handedOn, name, &handed) != CHECKED)
        return mine;
    *found = handed;
    return CHECKED;
}

// True when the name was checked and now leads to another file.
bool swapped(const char* name, const struct stat& file)
{
    Found found;
    return standingFor(name, true, &found) == CHECKED &&
           found.identity != Identity(file.st_dev, file.st_ino);
}

bool wasChecked(const char* name)
{
    Found found;
    return standingFor(name, true, &found) == CHECKED;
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

int OSnameClimbs(const char* name)
{
    for (const char* step = name; step && *step;) {
        size_t n = strcspn(step, "/");
        if (n == 2 && step[0] == '.' && step[1] == '.')
            return 1;
        step += n;
        step += *step == '/';
    }
    return 0;
}

// A name found but not opened: the kernel's open of a device acts on it (a watchdog, a tape) and
// one of a FIFO can wait, where a path descriptor reads and touches nothing.
static int findPath(int folder, const char* name)
{
    return openat(folder, name, O_PATH | O_CLOEXEC);
}

// What a path descriptor found, opened with flags (nothing made or cut; the descriptor closed):
// only a regular file or a folder; -1 (errno EACCES) for anything else, which is never opened.
static int openFound(int found, int flags)
{
    struct stat st;
    if (found < 0)
        return -1;
    if (fstat(found, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
        close(found);
        errno = EACCES;
        return -1;
    }
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", found);
    int fd = open(link, (flags & ~(O_CREAT | O_EXCL | O_TRUNC | O_NOFOLLOW)) | O_CLOEXEC |
                            O_NOCTTY);
    int saved = errno;
    close(found);
    errno = saved;
    return fd;
}

int OSopenedName(const char* name, char* out, int size)
{
    if (!name || !*name || !out || size <= 1)
        return 0;
    if (OSnameClimbs(name)) {
        errno = EACCES;
        return 0;
    }
    // Only found: what the name leads to is looked at, never opened.
    int fd = findPath(AT_FDCWD, name);
    if (fd < 0)
        return 0;
    struct stat opened, named;
    int ok = fstat(fd, &opened) == 0 && descriptorName(fd, out, size);
    close(fd);
    // Only a file or a folder is handed on: anything else is no file a reader may take.
    if (ok && !S_ISREG(opened.st_mode) && !S_ISDIR(opened.st_mode)) {
        out[0] = '\0';
        errno = EINVAL;
        return 0;
    }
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
    int fd = openat(folder, entry, O_PATH | O_CLOEXEC | O_NOFOLLOW);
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
    // Nothing is opened for a name that leaves the folder as written; what a link inside leads
    // to is looked at first, and only a regular file under the folder is opened.
    if (entry[0] == '/' || OSnameClimbs(entry)) {
        errno = EACCES;
        return -1;
    }
    return openFound(keptUnder(findPath(folder, entry), folder), O_RDONLY | O_NONBLOCK);
}

int OSopenBeside(const char* name, const char* suffix)
{
    if (!name || !suffix) {
        errno = EINVAL;
        return -1;
    }
    const char* slash = strrchr(name, '/');
    if (!wasChecked(name) || !slash)
        return RDopen((std::string(name) + suffix).c_str());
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
// included, inside it; a write goes through no link at its end (errno EACCES), as below. Fails
// with EXDEV for a walk that would leave the folder (or take an absolute link), ENOSYS or EPERM
// where the kernel or the sandbox does not allow it.
static int openBeneath(int folder, const char* rest, int flags, int mode)
{
    struct open_how how = {};
    how.flags = (unsigned long long)(writes(flags) ? flags | O_NOFOLLOW : flags);
    how.mode = (flags & O_CREAT) ? (unsigned long long)mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    int fd = (int)syscall(SYS_openat2, folder, *rest ? rest : ".", &how, sizeof how);
    if (fd < 0 && errno == ELOOP && writes(flags))
        errno = EACCES;
    return fd;
}

// Below a checked folder: the kernel's walk when it can; else, and for an absolute link that
// leads back inside, the walk of openat with what was opened checked by its real name, so that
// a name gets the same answer whatever the kernel. A read finds the file first and opens it
// only once it is known to lie inside.
static int openUnderFolder(const Found& found, int flags, int mode)
{
    int folder = openFolder(found);
    if (folder < 0)
        return -1;
    int walk = writes(flags) ? flags : O_PATH | O_CLOEXEC;
    int fd = openBeneath(folder, found.rest, walk, mode);
    if (fd < 0 && (errno == ENOSYS || errno == EPERM || errno == EXDEV))
        fd = keptIf(openBelow(folder, found.rest, walk, mode),
                    [folder](int file) { return liesUnder(file, folder); });
    if (!writes(flags))
        fd = openFound(fd, flags);
    int saved = errno;
    close(folder);
    errno = saved;
    return fd;
}

// A checked name: only the file checked, found before anything is made, cut or opened, so that
// a name swapped since leaves the other file as it was.
static int openCheckedName(const char* name, int flags, const Found& found)
{
    int path = keptIf(open(name, O_PATH | O_CLOEXEC), [&found](int file) {
        struct stat opened;
        return fstat(file, &opened) == 0 &&
               Identity(opened.st_dev, opened.st_ino) == found.identity;
    });
    int fd = openFound(path, flags);
    bool cut = (flags & O_TRUNC) && (flags & O_ACCMODE) != O_RDONLY;
    if (fd >= 0 && cut && ftruncate(fd, 0) != 0) {
        int saved = errno;
        close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

int _OSopenUnderChecked(const char* name, int flags, int mode, int* fd, int asked)
{
    Found found;
    Standing standing = name ? standingFor(name, asked, &found) : UNCHECKED;
    if (standing == UNCHECKED)
        return 0;
    *fd = standing == CHECKED ? openCheckedName(name, flags, found)
                              : openUnderFolder(found, flags, mode);
    return 1;
}

_OSchecks* OSchecksNew(void)
{
    return new _OSchecks;
}

void OSchecksFree(_OSchecks* checks)
{
    if (inUse == checks)
        inUse = nullptr;
    delete checks;
}

_OSchecks* OSchecksUse(_OSchecks* checks)
{
    _OSchecks* before = inUse;
    inUse = checks;
    return before;
}
