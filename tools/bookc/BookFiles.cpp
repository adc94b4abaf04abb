#include "tools/bookc/BookFiles.h"
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include "engine/base/err.h"
#include "engine/sgml/tok.h"
#include "platform/ostrel/readdoor.h"

namespace BookFiles {

Output::~Output()
{
    if (fd_ >= 0) {
        close(fd_);
        unlink(tmp_.c_str());
    }
}

std::string Output::open(const std::string& path)
{
    path_ = path;
    tmp_ = path + ".XXXXXX";
    fd_ = mkstemp(&tmp_[0]);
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
    if (!failed && rename(tmp_.c_str(), path_.c_str()) == 0)
        return "";
    if (why.empty())
        why = strerror(errno);
    unlink(tmp_.c_str());
    return path_ + ": " + why;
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
    std::string tmp = to + ".XXXXXX";
    int out = mkstemp(&tmp[0]);
    if (out < 0) {
        close(in);
        return to + ": " + strerror(errno);
    }
    ssize_t n;
    bool failed = false;
    while ((n = copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL)) {
            // No copy between these files in the kernel: read and write.
            char chunk[65536];
            ssize_t r;
            while ((r = read(in, chunk, sizeof chunk)) > 0)
                if (::write(out, chunk, r) != r)
                    failed = true;
            failed |= r < 0;
            break;
        }
        if (n < 0) {
            failed = true;
            break;
        }
    }
    std::string why = failed ? strerror(errno) : "";
    close(in);
    failed |= fchmod(out, 0644) != 0;
    failed |= close(out) != 0;
    if (!failed && rename(tmp.c_str(), to.c_str()) == 0)
        return "";
    if (why.empty())
        why = strerror(errno);
    unlink(tmp.c_str());
    return to + ": " + why;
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
    bool unpacked = TOKunpackTo(err, from.c_str(), f, folder.c_str(), -1);
    ERRdestroy(err);
    if (f && fclose(f) != 0)
        unpacked = false;
    return unpacked ? out.commit() : from + ": not unpacked";
}
} // namespace

std::string copySource(const std::string& from, const std::string& to)
{
    return gzipped(from) ? unpack(from, to) : copy(from, to);
}

} // namespace BookFiles
