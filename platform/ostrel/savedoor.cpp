// The save door: the name walked step by step from held folders, a temporary file beside the
// file replaced, renamed over it only after a clean flush, sync and close.
#include "platform/ostrel/savedoor.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <linux/magic.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <deque>
#include <string>

struct _SaveDoor {
    std::string name;   // as the caller gave it, for the why
    int folder = -1;    // the folder of the file replaced, held open
    std::string entry;  // the file replaced, in that folder
    std::string temp;   // the temporary file, in that folder
    bool replaces = false;
    struct stat old = {}; // the file replaced, when there is one
    bool planted = false; // that file is another user's, in a shared folder
    int fd = -1;
    FILE* stream = nullptr;
    int writeError = 0; // the first failed write's errno
    int linkFolder = -1; // the folder of the last link gone through, held open
    std::string link;    // that link
};

namespace {

// As many links as the kernel follows in one name.
const int LINKS_MAX = 40;
// Tries at a temporary name not taken yet.
const int TEMP_TRIES = 100;
// The longest name of a folder's entry; a temporary name keeps within it, whatever the name
// it stands for.
const size_t ENTRY_MAX = 255;

void tell(char* why, int size, const std::string& name, const std::string& reason)
{
    if (why && size > 0)
        snprintf(why, (size_t)size, "%s: %s", name.c_str(), reason.c_str());
}

// The steps of a name (empty and "." steps dropped), put in front of the steps still to go.
void putInFront(std::deque<std::string>* steps, const std::string& text)
{
    std::deque<std::string> front;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        std::string step = text.substr(start, end - start);
        if (!step.empty() && step != ".")
            front.push_back(step);
        start = end + 1;
    }
    steps->insert(steps->begin(), front.begin(), front.end());
}

const char PLANTED[] = "it is another user's, in a folder everyone may write; it is not written";

// A folder everyone may write and only owners delete from (/tmp).
bool shared(const struct stat& folder)
{
    return (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
}

// What the kernel asks before it follows a link, or opens a file to write it: in a shared
// folder the entry must be the saver's or the folder owner's, so that no one can lead another
// user's save to a file of the planter's choosing.
bool mayTrust(const struct stat& folder, const struct stat& entry)
{
    return !shared(folder) || entry.st_uid == geteuid() || entry.st_uid == folder.st_uid;
}

// A file of any kind (a pipe, socket or device as much as a regular file) in a shared folder
// that is neither the saver's nor the folder owner's, which someone may have put there for the
// save to fill and hand back: refused to root too, as the kernel does whatever its settings.
bool planted(int folder, const struct stat& file)
{
    struct stat in;
    return fstat(folder, &in) != 0 || !mayTrust(in, file);
}

// A second name there for a file (a hard link) may be another user's way to a file he may not
// write himself: a file written in place, not replaced, must have one name in a shared folder.
bool linkedThere(int folder, const struct stat& file)
{
    struct stat in;
    return fstat(folder, &in) != 0 || (shared(in) && file.st_nlink > 1);
}

// A reason of the walk's own, with the errno that goes with it.
std::string because(int error, const std::string& reason)
{
    errno = error;
    return reason;
}

std::string readLink(int folder, const std::string& entry)
{
    std::string text(4096, '\0');
    ssize_t n = readlinkat(folder, entry.c_str(), &text[0], text.size());
    text.resize(n > 0 ? (size_t)n : 0);
    return text;
}

int openFolder(int at, const char* name)
{
    return openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// One step of the walk from the folder held: a link's text put in front of the steps to go
// (the folder held becomes the root for an absolute one), or the next folder held. "" when
// the walk goes on, else the reason it stops.
std::string stepThrough(int* folder, const std::string& step, const struct stat& st,
                        std::deque<std::string>* steps, int* links)
{
    if (!S_ISLNK(st.st_mode)) {
        int next = openFolder(*folder, step.c_str());
        std::string reason = next < 0 ? "cannot go through " + step + ": " + strerror(errno) : "";
        close(*folder);
        *folder = next;
        return reason;
    }
    struct stat in;
    if (fstat(*folder, &in) != 0 || !mayTrust(in, st))
        return because(EACCES, "the link " + step +
                                   " is another user's, in a folder everyone may write; it is not followed");
    std::string text = readLink(*folder, step);
    if (text.empty() || ++*links > LINKS_MAX) {
        int error = text.empty() ? EINVAL : ELOOP;
        return because(error, "the link " + step + " leads nowhere: " + strerror(error));
    }
    // A text ending in "/" names a folder: one to go through when steps follow the link, as
    // the kernel takes it, but never the file saved.
    bool last = steps->empty();
    putInFront(steps, text);
    if (steps->empty() || (last && text.back() == '/'))
        return because(EISDIR, "the link " + step + " leads to a folder");
    if (text[0] == '/') {
        close(*folder);
        *folder = openFolder(AT_FDCWD, "/");
        if (*folder < 0)
            return strerror(errno);
    }
    return "";
}

// Walks the name to the file a save replaces or makes: the folder that holds it (held open),
// its entry there, and its status when it exists; a relative name starts at the folder held as
// at. "" when found, else the reason.
std::string walk(_SaveDoor* save, int at)
{
    std::deque<std::string> steps;
    putInFront(&steps, save->name);
    if (steps.empty() || save->name.back() == '/')
        return because(EISDIR, "it names a folder");
    save->folder = save->name[0] == '/' ? openFolder(AT_FDCWD, "/") : openFolder(at, ".");
    if (save->folder < 0)
        return strerror(errno);
    for (int links = 0;;) {
        std::string step = steps.front();
        steps.pop_front();
        struct stat st;
        if (fstatat(save->folder, step.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || !steps.empty())
                return "cannot go through " + step + ": " + strerror(errno);
            save->entry = step;
            return "";
        }
        if (steps.empty() && !S_ISLNK(st.st_mode)) {
            save->entry = step;
            save->replaces = true;
            save->old = st;
            save->planted = planted(save->folder, st);
            if (save->planted)
                return because(EACCES, PLANTED);
            if (!S_ISREG(st.st_mode))
                return S_ISDIR(st.st_mode) ? because(EISDIR, "it is a folder")
                                           : because(EINVAL, "it is not a regular file");
            // A file its owner made read-only is not replaced behind the owner's back.
            if (faccessat(save->folder, step.c_str(), W_OK, AT_EACCESS) != 0)
                return std::string("it may not be written: ") + strerror(errno);
            return "";
        }
        if (S_ISLNK(st.st_mode)) {
            if (save->linkFolder >= 0)
                close(save->linkFolder);
            save->linkFolder = dup(save->folder);
            save->link = step;
        }
        std::string reason = stepThrough(&save->folder, step, st, &steps, &links);
        if (!reason.empty())
            return reason;
    }
}

ssize_t writeOut(void* cookie, const char* data, size_t length)
{
    _SaveDoor* save = static_cast<_SaveDoor*>(cookie);
    size_t done = 0;
    while (done < length) {
        ssize_t n = write(save->fd, data + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (!save->writeError)
                save->writeError = n < 0 ? errno : ENOSPC;
            break;
        }
        done += (size_t)n;
    }
    return (ssize_t)done;
}

int closeNothing(void*)
{
    return 0; // the descriptor is synced and closed by the commit
}

// Makes a temporary file of a name not taken yet, in the folder: private until the commit
// gives it the replaced file's mode; a new file's mode is newMode as the umask allows.
int makeTemp(_SaveDoor* save, mode_t newMode)
{
    for (int tries = 0; tries < TEMP_TRIES; ++tries) {
        unsigned int random = 0;
        if (getrandom(&random, sizeof random, 0) != (ssize_t)sizeof random)
            random ^= (unsigned int)getpid() * 2654435761u + (unsigned int)tries;
        char suffix[16];
        int length = snprintf(suffix, sizeof suffix, ".%08x", random);
        save->temp = "." + save->entry.substr(0, ENTRY_MAX - 1 - (size_t)length) + suffix;
        int fd = openat(save->folder, save->temp.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        save->replaces ? 0600 : newMode);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            break;
    }
    int error = errno;
    save->temp.clear(); // another's file, or none: nothing to remove
    errno = error;
    return -1;
}

void freeSave(_SaveDoor* save)
{
    if (save->folder >= 0)
        close(save->folder);
    if (save->linkFolder >= 0)
        close(save->linkFolder);
    delete save;
}

// The replaced file's mode, and its owner when the saver may give it (root saving another
// user's file); a file that cannot get them is not saved.
bool takeOver(const _SaveDoor* save)
{
    if (!save->replaces)
        return true;
    struct stat made;
    if (fstat(save->fd, &made) != 0)
        return false;
    bool owned = (made.st_uid == save->old.st_uid && made.st_gid == save->old.st_gid) ||
                 geteuid() != 0 || fchown(save->fd, save->old.st_uid, save->old.st_gid) == 0;
    return owned && fchmod(save->fd, save->old.st_mode & 07777) == 0;
}

// The folder's new entry reaches the disk too; a folder that cannot be synced is no failure
// of the save, whose file is already whole.
void syncFolder(int folder)
{
    int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// A descriptor's own link in /proc (/dev/stdout leads there): its text names no file to walk
// to ("pipe:[…]"), the kernel alone follows it, and no user can plant one.
bool kernelLink(const _SaveDoor* save)
{
    struct statfs fs;
    return !save->replaces && save->linkFolder >= 0 &&
           readLink(save->linkFolder, save->link) == save->entry &&
           fstatfs(save->linkFolder, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Writes block again once an open that must not wait (on a pipe no one reads) is done.
bool blocking(int fd)
{
    int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Why a device or pipe could not be opened, from the open's errno.
std::string deviceReason(const _SaveDoor* save, int error)
{
    if (error == ENXIO && S_ISFIFO(save->old.st_mode))
        return "it is a named pipe that no program reads";
    return strerror(error);
}

// The device or pipe the walk ended at, opened for writing without waiting for a reader: 1
// (*out set), 0 when the walk found none (or a file took its place since: the save door's
// then), -1 (reason set).
int openDevice(const _SaveDoor* save, FILE** out, std::string* reason)
{
    const int flags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    mode_t kind = save->old.st_mode & S_IFMT;
    int fd = -1;
    if (kernelLink(save))
        fd = openat(save->linkFolder, save->link.c_str(), flags);
    else if (save->replaces && kind != S_IFREG && kind != S_IFDIR)
        fd = openat(save->folder, save->entry.c_str(), flags | O_NOFOLLOW);
    else
        return 0;
    if (fd < 0) {
        *reason = deviceReason(save, errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode) ||
        (save->replaces && !sameFile(st, save->old))) {
        close(fd);
        return 0;
    }
    *out = blocking(fd) ? fdopen(fd, "wb") : nullptr;
    if (*out)
        return 1;
    *reason = strerror(errno);
    close(fd);
    return -1;
}

// The file opened in place is the one walked to (or one made in its place), not planted nor
// linked there by another name; a regular file is cut when the flags ask. "" or the reason.
std::string settleInPlace(const _SaveDoor* save, int fd, int flags)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return strerror(errno);
    errno = EACCES;
    if (planted(save->folder, st) || linkedThere(save->folder, st))
        return PLANTED;
    if (save->replaces && !sameFile(st, save->old))
        return "it was replaced while it was opened";
    if (((flags & O_TRUNC) && S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0) || !blocking(fd))
        return strerror(errno);
    return "";
}

} // namespace

_SaveDoor* SAVEDOORopen(const char* name, mode_t newMode, char* why, int size)
{
    return SAVEDOORopenAt(AT_FDCWD, name, newMode, why, size);
}

_SaveDoor* SAVEDOORopenAt(int folder, const char* name, mode_t newMode, char* why, int size)
{
    if (!name || !*name) {
        tell(why, size, "", "no file named");
        return nullptr;
    }
    _SaveDoor* save = new _SaveDoor;
    save->name = name;
    std::string reason = walk(save, folder);
    if (reason.empty()) {
        save->fd = makeTemp(save, newMode);
        if (save->fd < 0)
            reason = std::string("cannot make a file in its folder: ") + strerror(errno);
    }
    cookie_io_functions_t io = {nullptr, writeOut, nullptr, closeNothing};
    save->stream = reason.empty() ? fopencookie(save, "wb", io) : nullptr;
    if (reason.empty() && !save->stream)
        reason = strerror(errno);
    if (reason.empty())
        return save;
    tell(why, size, save->name, reason);
    SAVEDOORabandon(save);
    return nullptr;
}

FILE* SAVEDOORstream(_SaveDoor* save)
{
    return save->stream;
}

int SAVEDOORdescriptor(_SaveDoor* save)
{
    return save->fd;
}

// 0 when the temporary file is whole on the disk with the replaced file's mode, else the
// errno of the first failure.
static int finish(_SaveDoor* save)
{
    bool flushed = fflush(save->stream) == 0 && !ferror(save->stream);
    if (save->writeError || !flushed)
        return save->writeError ? save->writeError : errno ? errno : EIO;
    if (!takeOver(save) || fsync(save->fd) != 0)
        return errno;
    return 0;
}

int SAVEDOORcommit(_SaveDoor* save, char* why, int size)
{
    int error = finish(save);
    fclose(save->stream);
    save->stream = nullptr;
    if (close(save->fd) != 0 && !error)
        error = errno;
    save->fd = -1;
    if (!error && renameat(save->folder, save->temp.c_str(), save->folder, save->entry.c_str()) != 0)
        error = errno;
    if (error) {
        tell(why, size, save->name, strerror(error));
        SAVEDOORabandon(save);
        return -1;
    }
    syncFolder(save->folder);
    freeSave(save);
    return 0;
}

void SAVEDOORabandon(_SaveDoor* save)
{
    if (save->stream)
        fclose(save->stream);
    if (save->fd >= 0)
        close(save->fd);
    if (!save->temp.empty())
        unlinkat(save->folder, save->temp.c_str(), 0);
    freeSave(save);
}

int SAVEDOORopenDevice(const char* name, FILE** out, char* why, int size)
{
    *out = nullptr;
    if (!name || !*name)
        return 0;
    _SaveDoor* save = new _SaveDoor;
    save->name = name;
    std::string reason = walk(save, AT_FDCWD);
    int answer = save->planted                         ? -1
                 : reason.empty() || save->replaces ? openDevice(save, out, &reason)
                                                       : 0;
    if (answer < 0)
        tell(why, size, save->name, reason);
    freeSave(save);
    return answer;
}

int SAVEDOORopenInPlace(const char* name, int flags, mode_t mode, char* why, int size)
{
    if (!name || !*name) {
        errno = ENOENT;
        tell(why, size, "", "no file named");
        return -1;
    }
    _SaveDoor* save = new _SaveDoor;
    save->name = name;
    std::string reason = walk(save, AT_FDCWD);
    // A device or pipe of the user's is written as it is, its open never waiting for a reader.
    bool device = save->replaces && !save->planted && !S_ISREG(save->old.st_mode) &&
                  !S_ISDIR(save->old.st_mode);
    int fd = -1;
    if (reason.empty() || device) {
        fd = openat(save->folder, save->entry.c_str(),
                    (flags & ~O_TRUNC) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
        reason = fd < 0 ? strerror(errno) : settleInPlace(save, fd, flags);
    }
    int error = errno;
    if (!reason.empty()) {
        tell(why, size, save->name, reason);
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    freeSave(save);
    errno = error;
    return fd;
}

int SAVEDOORcheckFolder(const char* folder, char* why, int size)
{
    int fd = folder && *folder ? open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
    int made = fd >= 0 ? openat(fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1;
    bool may = made >= 0 || (fd >= 0 && (errno == EOPNOTSUPP || errno == EISDIR) &&
                             faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) == 0);
    if (!may)
        tell(why, size, folder ? folder : "", strerror(errno));
    if (made >= 0)
        close(made);
    if (fd >= 0)
        close(fd);
    return may ? 1 : 0;
}

const char* SAVEDOORreason(const char* why, const char* name)
{
    size_t named = name ? strlen(name) + 2 : 0;
    return strlen(why) >= named ? why + named : why;
}

int SAVEDOORwrite(const char* name, const void* text, size_t length, mode_t newMode, char* why,
                  int size)
{
    _SaveDoor* save = SAVEDOORopen(name, newMode, why, size);
    if (!save)
        return -1;
    fwrite(text, 1, length, save->stream);
    return SAVEDOORcommit(save, why, size);
}
