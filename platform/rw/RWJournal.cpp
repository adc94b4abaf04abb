#include "platform/rw/RWJournal.h"

#include "platform/rw/RWIo.h"
#include "platform/rw/RWLittleEndian.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

const char journalMagic[8] = {'V', 'X', 'J', 'R', 'N', 'L', '0', '1'};
// magic, device, inode, data size, page count
const size_t journalHeaderSize = 8 + 8 + 8 + 8 + 8;
const size_t entrySize = 8 + RWJournal::pageSize;
const size_t trailerSize = 8;

uint64_t checksum(const char* p, size_t n)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(p[i]);
        h *= 1099511628211ull;
    }
    return h;
}

bool readAll(int fd, char* p, size_t n)
{
    off_t at = 0;
    while (n > 0) {
        ssize_t done = pread(fd, p, n, at);
        if (done <= 0)
            return false;
        p += done;
        n -= static_cast<size_t>(done);
        at += done;
    }
    return true;
}

// Makes a new directory entry durable, so the journal cannot vanish after its pages count;
// false when that could not be made sure of.
bool syncDirectoryOf(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool synced = fsync(fd) == 0;
    return close(fd) == 0 && synced;
}

} // namespace

RWJournal::RWJournal(const std::string& dataPath, Identity id)
    : _path(dataPath + "-journal"), _id(id), _fd(-1)
{
}

RWJournal::~RWJournal()
{
    if (_fd >= 0)
        close(_fd);
}

bool RWJournal::load(Image& out) const
{
    int fd = open(_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok =
        fstat(fd, &st) == 0 && static_cast<size_t>(st.st_size) >= journalHeaderSize + trailerSize;
    std::vector<char> buf;
    if (ok) {
        buf.resize(static_cast<size_t>(st.st_size));
        ok = readAll(fd, buf.data(), buf.size());
    }
    close(fd);
    if (!ok || memcmp(buf.data(), journalMagic, sizeof journalMagic) != 0)
        return false;
    const char* p = buf.data();
    uint64_t count = rwGetU64(p + 32);
    if (count > (buf.size() - journalHeaderSize - trailerSize) / entrySize ||
        journalHeaderSize + count * entrySize + trailerSize != buf.size())
        return false;
    size_t body = buf.size() - trailerSize;
    if (checksum(p, body) != rwGetU64(p + body))
        return false;
    if (rwGetU64(p + 8) != _id.device || rwGetU64(p + 16) != _id.inode)
        return false;
    int64_t size = static_cast<int64_t>(rwGetU64(p + 24));
    if (size < 0)
        return false;
    out.size = size;
    out.pages.clear();
    for (uint64_t i = 0; i < count; ++i) {
        const char* e = p + journalHeaderSize + i * entrySize;
        int64_t number = static_cast<int64_t>(rwGetU64(e));
        if (number < 0 || number > size / static_cast<int64_t>(pageSize))
            return false;
        out.pages[number].assign(e + 8, e + 8 + pageSize);
    }
    return true;
}

bool RWJournal::openForWrite(mode_t mode)
{
    if (_fd >= 0)
        return true;
    bool existed = access(_path.c_str(), F_OK) == 0;
    _fd = open(_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
    if (_fd < 0)
        return false;
    // A journal whose name may not survive a crash must not be relied on: the commit fails
    // and the data file stays as it was.
    if (!existed && !syncDirectoryOf(_path)) {
        close(_fd);
        _fd = -1;
        unlink(_path.c_str());
        return false;
    }
    return true;
}

bool RWJournal::save(int64_t size, const std::map<int64_t, const char*>& pages, mode_t mode)
{
    if (!openForWrite(mode))
        return false;
    std::vector<char>& buf = _buf;
    buf.resize(journalHeaderSize + pages.size() * entrySize + trailerSize);
    char* p = buf.data();
    memcpy(p, journalMagic, sizeof journalMagic);
    rwPutU64(p + 8, _id.device);
    rwPutU64(p + 16, _id.inode);
    rwPutU64(p + 24, static_cast<uint64_t>(size));
    rwPutU64(p + 32, pages.size());
    char* e = p + journalHeaderSize;
    for (const auto& page : pages) {
        rwPutU64(e, static_cast<uint64_t>(page.first));
        memcpy(e + 8, page.second, pageSize);
        e += entrySize;
    }
    size_t body = buf.size() - trailerSize;
    rwPutU64(p + body, checksum(p, body));
    return rwWriteAll(_fd, p, buf.size(), 0) &&
           ftruncate(_fd, static_cast<off_t>(buf.size())) == 0 && fsync(_fd) == 0;
}

bool RWJournal::clear()
{
    // An emptied journal that does not reach the disk is harmless: applying it again writes
    // the same pages.
    return _fd < 0 || ftruncate(_fd, 0) == 0;
}

void RWJournal::discard()
{
    unlink(_path.c_str());
    if (_fd >= 0)
        close(_fd);
    _fd = -1;
}
