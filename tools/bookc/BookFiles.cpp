#include "tools/bookc/BookFiles.h"
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include "engine/base/err.h"
#include "engine/sgml/tok.h"
#include "platform/ostrel/readdoor.h"

namespace BookFiles {

namespace {

// The temporaries being written, in slots a signal handler can read: a slot's name is complete
// before it is marked taken.
struct Temporary {
    char path[PATH_MAX];
    volatile sig_atomic_t taken;
};
Temporary temporaries[8];
const int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The source a KeptSource holds, in a slot a signal handler can read: kept is its second name.
struct Kept {
    char original[PATH_MAX];
    char kept[PATH_MAX];
    volatile sig_atomic_t taken;
};
Kept kept;

// Only calls a signal handler may make. Renamed over the original; where the original is that
// same file still (the copy did not replace it), the rename does nothing and the second name
// goes.
void putKeptBack()
{
    if (!kept.taken)
        return;
    rename(kept.kept, kept.original);
    unlink(kept.kept);
    kept.taken = 0;
}

void removeAndStop(int signal)
{
    for (Temporary& t : temporaries)
        if (t.taken)
            unlink(t.path);
    putKeptBack();
    ::signal(signal, SIG_DFL);
    raise(signal);
}

// Makes a temporary beside path, kept in a slot until dropTemporary; -1 with errno set. It is
// made in its slot, taken first, so that a stop signal at any moment finds every file made.
int makeTemporary(const std::string& path, std::string* tmp)
{
    std::string name = path + ".XXXXXX";
    for (Temporary& t : temporaries) {
        if (t.taken)
            continue;
        if (name.size() >= sizeof t.path) {
            errno = ENAMETOOLONG;
            return -1;
        }
        memcpy(t.path, name.c_str(), name.size() + 1);
        t.taken = 1;
        int fd = mkstemp(t.path);
        if (fd < 0) {
            int error = errno;
            t.taken = 0;
            errno = error;
            return -1;
        }
        *tmp = t.path;
        return fd;
    }
    errno = EMFILE;
    return -1;
}

void dropTemporary(const std::string& tmp)
{
    for (Temporary& t : temporaries)
        if (t.taken && tmp == t.path)
            t.taken = 0;
}

// Why a copy was refused or failed, naming the file.
std::string tooLarge(const std::string& from, long long bound)
{
    return from + ": larger than " + std::to_string(bound) + " bytes";
}

} // namespace

std::string KeptSource::keep(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return "";
    std::string second = path + ".XXXXXX";
    if (second.size() >= sizeof kept.kept) {
        errno = ENAMETOOLONG;
        return path + ": " + strerror(errno);
    }
    const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int tries = 0; tries < 100; tries++) {
        unsigned char random[6];
        if (getrandom(random, sizeof random, 0) != (ssize_t)sizeof random)
            return path + ": " + strerror(errno);
        for (size_t i = 0; i < sizeof random; i++)
            second[second.size() - 6 + i] = letters[random[i] % (sizeof letters - 1)];
        // A name taken (or planted) is never followed nor replaced: link refuses it.
        if (link(path.c_str(), second.c_str()) == 0) {
            memcpy(kept.original, path.c_str(), path.size() + 1);
            memcpy(kept.kept, second.c_str(), second.size() + 1);
            kept.taken = 1;
            return "";
        }
        if (errno != EEXIST)
            break;
    }
    // A file system without second names keeps nothing, as before there was keeping.
    if (errno == EPERM || errno == EOPNOTSUPP)
        return "";
    return path + ": it cannot be kept while the new source is compiled: " + strerror(errno);
}

void KeptSource::putBack()
{
    putKeptBack();
}

void KeptSource::letGo()
{
    if (!kept.taken)
        return;
    kept.taken = 0;
    unlink(kept.kept);
}

void removeTemporariesOnStop()
{
    struct sigaction action = {};
    action.sa_handler = removeAndStop;
    sigemptyset(&action.sa_mask);
    for (int s : kStopSignals)
        sigaddset(&action.sa_mask, s);
    for (int s : kStopSignals)
        sigaction(s, &action, nullptr);
}

Output::~Output()
{
    if (fd_ >= 0) {
        close(fd_);
        unlink(tmp_.c_str());
        dropTemporary(tmp_);
    }
}

std::string Output::open(const std::string& path)
{
    path_ = path;
    fd_ = makeTemporary(path, &tmp_);
    if (fd_ < 0)
        return path + ": " + strerror(errno);
    return "";
}

// Writes all n bytes: at the file's own offset, or at `at` when that is not negative.
void Output::writeOut(const unsigned char* bytes, size_t n, long at)
{
    while (n > 0 && fd_ >= 0 && !errno_) {
        ssize_t done = at < 0 ? ::write(fd_, bytes, n) : pwrite(fd_, bytes, n, (off_t)at);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            errno_ = done < 0 ? errno : EIO;
            return;
        }
        bytes += done;
        n -= (size_t)done;
        if (at >= 0)
            at += done;
    }
}

void Output::writeAt(long offset, const void* bytes, size_t n)
{
    writeOut((const unsigned char*)bytes, n, offset);
}

bool Output::readAt(long offset, void* bytes, size_t n) const
{
    unsigned char* p = (unsigned char*)bytes;
    while (n > 0 && fd_ >= 0) {
        ssize_t done = pread(fd_, p, n, (off_t)offset);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        p += done;
        n -= (size_t)done;
        offset += done;
    }
    return n == 0;
}

void Output::flush()
{
    writeOut(buffer_.get(), used_);
    used_ = 0;
}

unsigned char* Output::extend(size_t n)
{
    if (!buffer_)
        buffer_.reset(new unsigned char[kBufferSize]);
    if (n > kBufferSize - used_)
        flush();
    unsigned char* at = buffer_.get() + used_;
    used_ += n;
    size_ += (long)n;
    return at;
}

void Output::write(const void* bytes, size_t n)
{
    if (n >= kBufferSize) {
        flush();
        writeOut((const unsigned char*)bytes, n);
        size_ += (long)n;
    } else if (n > 0) {
        memcpy(extend(n), bytes, n);
    }
}

std::string Output::commit()
{
    if (fd_ < 0)
        return path_ + ": not open";
    flush();
    bool failed = errno_ != 0 || fchmod(fd_, 0644) != 0;
    std::string why = errno_ ? strerror(errno_) : failed ? strerror(errno) : "";
    failed |= close(fd_) != 0;
    fd_ = -1;
    bool placed = !failed && rename(tmp_.c_str(), path_.c_str()) == 0;
    if (!placed && why.empty())
        why = strerror(errno);
    if (!placed)
        unlink(tmp_.c_str());
    dropTemporary(tmp_);
    return placed ? "" : path_ + ": " + why;
}

std::string save(const std::string& path, const std::vector<unsigned char>& bytes)
{
    Output out;
    std::string error = out.open(path);
    if (!error.empty())
        return error;
    out.write(bytes.data(), bytes.size());
    return out.commit();
}

std::string copy(const std::string& from, const std::string& to)
{
    std::string refused;
    int in = RDopen(from.c_str(), &refused);
    if (in < 0)
        return refused;
    std::string tmp;
    int out = makeTemporary(to, &tmp);
    if (out < 0) {
        close(in);
        return to + ": " + strerror(errno);
    }
    long long bound = TOKentityBound(out);
    struct stat st;
    bool large = fstat(in, &st) == 0 && st.st_size > bound;
    ssize_t n;
    long long copied = 0;
    bool failed = large;
    // One byte past the bound is enough to tell a file that grew past it.
    while (!failed &&
           (n = copy_file_range(in, nullptr, out, nullptr, (size_t)(bound + 1 - copied), 0)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL)) {
            // No copy between these files in the kernel: read and write.
            char chunk[65536];
            ssize_t r = 0;
            while (!large && (r = read(in, chunk, sizeof chunk)) > 0) {
                if (::write(out, chunk, r) != r)
                    failed = true;
                copied += r;
                large = copied > bound;
            }
            failed |= large || r < 0;
            break;
        }
        if (n < 0) {
            failed = true;
            break;
        }
        copied += n;
        failed = large = copied > bound;
    }
    std::string why = large ? "" : failed ? strerror(errno) : "";
    close(in);
    failed |= fchmod(out, 0644) != 0;
    failed |= close(out) != 0;
    bool placed = !failed && rename(tmp.c_str(), to.c_str()) == 0;
    if (!placed && why.empty() && !large)
        why = strerror(errno);
    if (!placed)
        unlink(tmp.c_str());
    dropTemporary(tmp);
    if (large)
        return tooLarge(from, bound);
    return placed ? "" : to + ": " + why;
}

namespace {
bool gzipped(const std::string& path)
{
    unsigned char magic[2] = {0, 0};
    FILE* f = RDfopen(path.c_str());
    bool yes = f && fread(magic, 1, 2, f) == 2 && magic[0] == 0x1f && magic[1] == 0x8b;
    if (f)
        fclose(f);
    return yes;
}

// A compressed source is unpacked by the tokenizer's own unpacker, under the bound every
// compressed entity has; the reason it was not is reported as the tokenizer reports it.
std::string unpack(const std::string& from, const std::string& to)
{
    Output out;
    std::string error = out.open(to);
    if (!error.empty())
        return error;
    int fd = dup(out.descriptor());
    FILE* f = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!f && fd >= 0)
        close(fd);
    size_t slash = to.rfind('/');
    std::string folder = slash == std::string::npos ? "." : to.substr(0, slash);
    _Err* err = ERRnew("bookc");
    char why[512] = "";
    bool unpacked = TOKunpackTo(err, from.c_str(), f, folder.c_str(), -1, why, sizeof why);
    ERRdestroy(err);
    if (f && fclose(f) != 0 && unpacked) {
        unpacked = false;
        snprintf(why, sizeof why, "it cannot be unpacked into %s: %s", folder.c_str(),
                 strerror(errno));
    }
    return unpacked ? out.commit() : from + ": not unpacked: " + why;
}
} // namespace

std::string copySource(const std::string& from, const std::string& to)
{
    return gzipped(from) ? unpack(from, to) : copy(from, to);
}

} // namespace BookFiles
