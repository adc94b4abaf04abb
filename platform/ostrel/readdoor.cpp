/*
 * Opens outside files and reads them whole within a limit. RDopen hands its descriptor to RDadopt,
 * which checks the kind, and the whole-file functions then go through sizeWithin before they read
 * or close. A failure ends in refuse, which closes the descriptor, so a caller that gets a failure
 * must not close it again. The reason travels in errno, so RDreason and RDwhy must be called
 * before another call changes it.
 */
#include "platform/ostrel/readdoor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const char* kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "of another kind";
}

// Why what is not a regular file is refused.
std::string notAFile(mode_t mode)
{
    return S_ISDIR(mode) ? "is a folder" : std::string("is ") + kindOf(mode) + ", not a file";
}

// Closes fd, keeping errno, and records why.
int refuse(int fd, const char* path, const std::string& reason, std::string* why)
{
    // close may overwrite errno, so the value is saved first and put back for the caller.
    int error = errno;
    if (fd >= 0)
        close(fd);
    errno = error;
    if (why)
        *why = std::string(path ? path : "") + ": " + reason;
    return -1;
}

bool failed(int fd, const char* path, std::string* why)
{
    refuse(fd, path, strerror(errno), why);
    return false;
}

bool tooLarge(int fd, const char* path, size_t bound, std::string* why)
{
    // No system call failed here, so errno is set by hand; refuse carries it past the close.
    errno = EFBIG;
    refuse(fd, path, "larger than " + std::to_string(bound) + " bytes", why);
    return false;
}

// True, with its size, when fd's file holds at most bound bytes; else false, fd closed.
bool sizeWithin(int fd, const char* path, size_t bound, std::string* why, size_t* size)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return failed(fd, path, why);
    // The limit itself is allowed: with bound 100, a file of 100 bytes passes and one of 101 is
    // refused.
    if (static_cast<unsigned long long>(st.st_size) > bound)
        return tooLarge(fd, path, bound, why);
    *size = static_cast<size_t>(st.st_size);
    return true;
}

} // namespace

std::string RDreason(const char* path)
{
    int error = errno;
    std::string reason = strerror(error);
    // The door refuses what is not a file with these: the kind says more than the code.
    struct stat st;
    // The path is looked up again, links followed; if that fails or finds a regular file, the
    // plain errno text stays.
    if ((error == EINVAL || error == EISDIR) && path && stat(path, &st) == 0 &&
        !S_ISREG(st.st_mode))
        reason = notAFile(st.st_mode);
    errno = error;
    return reason;
}

std::string RDwhy(const char* path)
{
    return std::string(path ? path : "") + ": " + RDreason(path);
}

int RDadopt(int fd, const char* path, std::string* why)
{
    if (fd < 0)
        return refuse(-1, path, strerror(errno), why);
    struct stat st;
    if (fstat(fd, &st) != 0)
        return refuse(fd, path, strerror(errno), why);
    if (!S_ISREG(st.st_mode)) {
        // These two codes are the ones RDreason takes as a sign to look up the kind.
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return refuse(fd, path, notAFile(st.st_mode), why);
    }
    int flags = fcntl(fd, F_GETFL);
    // F_SETFL replaces the whole set of status flags, so the others are read first and passed
    // back.
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return refuse(fd, path, strerror(errno), why);
    return fd;
}

int RDopen(const char* path, std::string* why, int options)
{
    if (!path) {
        errno = ENOENT;
        return refuse(-1, "", strerror(errno), why);
    }
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (options & RD_NO_LINK)
        flags |= O_NOFOLLOW;
    int fd = open(path, flags);
    if (fd < 0 && errno == ELOOP && (options & RD_NO_LINK))
        return refuse(-1, path, "is a symbolic link", why);
    return RDadopt(fd, path, why);
}

FILE* RDfopen(const char* path, std::string* why, int options)
{
    int fd = RDopen(path, why, options);
    if (fd < 0)
        return nullptr;
    // On success the stream owns fd and fclose closes it; on failure fd is still open and failed
    // closes it.
    FILE* stream = fdopen(fd, "r");
    if (!stream)
        failed(fd, path, why);
    return stream;
}

bool RDreadWhole(const char* path, size_t bound, std::string& bytes, std::string* why, int options)
{
    bytes.clear();
    int fd = RDopen(path, why, options);
    return fd >= 0 && RDreadWholeFrom(fd, path, bound, bytes, why);
}

bool RDcheckWhole(const char* path, size_t bound, std::string* why)
{
    int fd = RDopen(path, why);
    size_t size;
    // When sizeWithin fails it has already closed fd, so only the success path below closes it.
    if (fd < 0 || !sizeWithin(fd, path, bound, why, &size))
        return false;
    close(fd);
    return true;
}

bool RDreadWholeFrom(int fd, const char* path, size_t bound, std::string& bytes, std::string* why)
{
    bytes.clear();
    size_t size;
    if (!sizeWithin(fd, path, bound, why, &size))
        return false;
    bytes.reserve(size);
    // Read to the end, not to the size seen: the file may have grown, but never past bound.
    char block[65536];
    for (;;) {
        ssize_t got = read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(fd, path, why);
        if (got == 0)
            break;
        // bytes never exceeds bound, so the subtraction cannot wrap. With bound 100 and 70 bytes
        // held, a block of 40 exceeds the 30 left and is refused; bytes then still holds the 70,
        // so its content counts only on true.
        if (static_cast<size_t>(got) > bound - bytes.size())
            return tooLarge(fd, path, bound, why);
        bytes.append(block, static_cast<size_t>(got));
    }
    close(fd);
    return true;
}
