#include "platform/rw/RWJournal.h"

#include "platform/rw/RWIo.h"
#include "platform/rw/RWLittleEndian.h"

#include <endian.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

// The journal file:
//
//   header, 40 bytes
//   offset  size  meaning
//        0     8  magic "VXJRNL02"
//        8     8  device of the data file
//       16     8  inode of the data file
//       24     8  generation, new at every checkpoint
//       32     8  checksum of bytes 0-31, from seed 0
//
//   records, one per commit, from offset 40
//   offset  size  meaning
//        0     8  the data file's length after the commit
//        8     8  page count n
//       16  4104n the pages: page number (8), page bytes (4096)
//   16+4104n   8  checksum of the bytes before it, seeded with the checksum before the record
//
// Journals of the earlier layout (magic "VXJRNL01": data length and page count in the header,
// one set of pages, a byte-wise checksum at the end) are still read, so that one left by a
// killed writer of that layout is applied.

namespace {

const char journalMagic[8] = {'V', 'X', 'J', 'R', 'N', 'L', '0', '2'};
const char firstLayoutMagic[8] = {'V', 'X', 'J', 'R', 'N', 'L', '0', '1'};
const size_t recordHeaderSize = 16;
const size_t entrySize = 8 + RWJournal::pageSize;
const size_t checksumSize = 8;
// Past this many bytes appended a checkpoint is due.
const size_t checkpointLength = 4u << 20;

uint64_t leWord(const char* p)
{
    uint64_t v;
    memcpy(&v, p, sizeof v);
    return le64toh(v);
}

uint64_t rotate(uint64_t v, int bits)
{
    return (v << bits) | (v >> (64 - bits));
}

const uint64_t prime1 = 0x9E3779B185EBCA87ull;
const uint64_t prime2 = 0xC2B2AE3D27D4EB4Full;
const uint64_t prime3 = 0x165667B19E3779F9ull;
const uint64_t prime4 = 0x85EBCA77C2B2AE63ull;
const uint64_t prime5 = 0x27D4EB2F165667C5ull;

uint64_t mixWord(uint64_t acc, uint64_t in)
{
    return rotate(acc + in * prime2, 31) * prime1;
}

// A 64-bit checksum that takes four words at a time in independent lanes: a commit checks
// tens of kilobytes, which a byte-at-a-time chain made the larger part of its time.
uint64_t checksum(uint64_t seed, const char* p, size_t n)
{
    const char* end = p + n;
    uint64_t h = seed + prime5;
    if (n >= 32) {
        uint64_t lane[4] = {seed + prime1 + prime2, seed + prime2, seed, seed - prime1};
        for (; end - p >= 32; p += 32) {
            for (int i = 0; i < 4; ++i)
                lane[i] = mixWord(lane[i], leWord(p + 8 * i));
        }
        h = rotate(lane[0], 1) + rotate(lane[1], 7) + rotate(lane[2], 12) + rotate(lane[3], 18);
        for (uint64_t l : lane)
            h = (h ^ mixWord(0, l)) * prime1 + prime4;
    }
    h += n;
    for (; end - p >= 8; p += 8)
        h = rotate(h ^ mixWord(0, leWord(p)), 27) * prime1 + prime4;
    for (; p < end; ++p)
        h = rotate(h ^ (static_cast<unsigned char>(*p) * prime5), 11) * prime1;
    h ^= h >> 33;
    h *= prime2;
    h ^= h >> 29;
    h *= prime3;
    return h ^ (h >> 32);
}

uint64_t firstLayoutChecksum(const char* p, size_t n)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(p[i]);
        h *= 1099511628211ull;
    }
    return h;
}

// n bytes at offset at into p; false on a short read.
bool readAt(int fd, char* p, size_t n, off_t at)
{
    while (n > 0) {
        ssize_t done = pread(fd, p, n, at);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        p += done;
        n -= static_cast<size_t>(done);
        at += done;
    }
    return true;
}

// The journal open to be read, and its length: a regular file only, so that a pipe or device
// in its place is refused, never waited on. -1 when there is none.
int openJournal(const std::string& path, uint64_t* length)
{
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        return -1;
    }
    if (fd >= 0)
        *length = static_cast<uint64_t>(st.st_size);
    return fd;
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

// A generation no journal of this name is likely to have held: older records left in a
// reused file must not chain on to the new header.
uint64_t freshGeneration()
{
    uint64_t g = 0;
    if (getrandom(&g, sizeof g, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof g))
        return g;
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec) +
           (static_cast<uint64_t>(getpid()) << 40);
}

// Adds one page to an image, checking that it lies within the file's length.
bool takePage(const char* entry, int64_t size, RWJournal::Image& out)
{
    int64_t number = static_cast<int64_t>(rwGetU64(entry));
    if (number < 0 || number > size / static_cast<int64_t>(RWJournal::pageSize))
        return false;
    out.pages[number].assign(entry + 8, entry + 8 + RWJournal::pageSize);
    return true;
}

bool loadFirstLayout(const std::vector<char>& buf, const RWJournal::Identity& id,
                     RWJournal::Image& out);

// A journal of the first layout: one set of pages, as many as its header says and the file's
// length holds, read only then.
bool readFirstLayout(int fd, uint64_t length, const char* header, const RWJournal::Identity& id,
                     RWJournal::Image& out)
{
    const uint64_t fixed = 40 + checksumSize;
    uint64_t count = rwGetU64(header + 32);
    if (length < fixed || count > (length - fixed) / entrySize ||
        fixed + count * entrySize != length)
        return false;
    std::vector<char> buf(static_cast<size_t>(length));
    return readAt(fd, buf.data(), buf.size(), 0) && loadFirstLayout(buf, id, out);
}

bool loadFirstLayout(const std::vector<char>& buf, const RWJournal::Identity& id,
                     RWJournal::Image& out)
{
    const size_t headerSize = 40;
    if (buf.size() < headerSize + checksumSize)
        return false;
    const char* p = buf.data();
    uint64_t count = rwGetU64(p + 32);
    size_t body = buf.size() - checksumSize;
    if (count > (body - headerSize) / entrySize || headerSize + count * entrySize != body ||
        firstLayoutChecksum(p, body) != rwGetU64(p + body))
        return false;
    int64_t size = static_cast<int64_t>(rwGetU64(p + 24));
    if (rwGetU64(p + 8) != id.device || rwGetU64(p + 16) != id.inode || size < 0)
        return false;
    out.size = size;
    out.pages.clear();
    for (uint64_t i = 0; i < count; ++i) {
        if (!takePage(p + headerSize + i * entrySize, size, out))
            return false;
    }
    return true;
}

// The length of the record at the start of [p, end) when it holds and continues the chain;
// 0 otherwise.
size_t recordLength(const char* p, const char* end, uint64_t chain)
{
    size_t left = static_cast<size_t>(end - p);
    if (left < recordHeaderSize + checksumSize)
        return 0;
    uint64_t count = rwGetU64(p + 8);
    if (count > (left - recordHeaderSize - checksumSize) / entrySize)
        return 0;
    size_t body = recordHeaderSize + count * entrySize;
    return checksum(chain, p, body) == rwGetU64(p + body) ? body + checksumSize : 0;
}

// Takes a record's pages over the image; false when the record is not sound.
bool takeRecord(const char* p, RWJournal::Image& out)
{
    int64_t size = static_cast<int64_t>(rwGetU64(p));
    if (size < 0)
        return false;
    uint64_t count = rwGetU64(p + 8);
    for (uint64_t i = 0; i < count; ++i) {
        if (!takePage(p + recordHeaderSize + i * entrySize, size, out))
            return false;
    }
    out.size = size;
    return true;
}

} // namespace

RWJournal::RWJournal(const std::string& dataPath, Identity id)
    : _path(dataPath + "-journal"), _id(id), _fd(-1), _generation(0), _chain(0), _end(0),
      _fileSize(0), _stale(false)
{
}

RWJournal::~RWJournal()
{
    if (_fd >= 0)
        close(_fd);
}

// The journal is read a record at a time, each only once its count fits in what the file
// holds, and none once the header shows it is another file's: a damaged or foreign file of any
// length costs a few reads, and memory holds only records that hold.
bool RWJournal::load(Image& out) const
{
    uint64_t length = 0;
    int fd = openJournal(_path, &length);
    if (fd < 0)
        return false;
    bool any = loadFrom(fd, length, out);
    close(fd);
    return any;
}

bool RWJournal::loadFrom(int fd, uint64_t length, Image& out) const
{
    char header[headerSize];
    if (length < headerSize || !readAt(fd, header, headerSize, 0) ||
        rwGetU64(header + 8) != _id.device || rwGetU64(header + 16) != _id.inode)
        return false;
    if (memcmp(header, firstLayoutMagic, sizeof firstLayoutMagic) == 0)
        return readFirstLayout(fd, length, header, _id, out);
    if (memcmp(header, journalMagic, sizeof journalMagic) != 0 ||
        checksum(0, header, headerSize - checksumSize) !=
            rwGetU64(header + headerSize - checksumSize))
        return false;
    uint64_t chain = rwGetU64(header + headerSize - checksumSize);
    Image image;
    bool any = false;
    std::vector<char> record;
    for (uint64_t at = headerSize; length - at >= recordHeaderSize + checksumSize;) {
        char head[recordHeaderSize];
        if (!readAt(fd, head, sizeof head, static_cast<off_t>(at)))
            break;
        uint64_t count = rwGetU64(head + 8);
        if (count > (length - at - recordHeaderSize - checksumSize) / entrySize)
            break;
        record.resize(recordHeaderSize + count * entrySize + checksumSize);
        if (!readAt(fd, record.data(), record.size(), static_cast<off_t>(at)))
            break;
        size_t recordSize = recordLength(record.data(), record.data() + record.size(), chain);
        if (recordSize == 0)
            break;
        // A record that holds but says something impossible was not written by a writer.
        if (!takeRecord(record.data(), image))
            return false;
        any = true;
        chain = rwGetU64(record.data() + recordSize - checksumSize);
        at += recordSize;
    }
    if (any)
        out = std::move(image);
    return any;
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
    // and the data file stays as it was. One left over holds nothing this file needs.
    bool ready = existed ? ftruncate(_fd, 0) == 0 : syncDirectoryOf(_path);
    if (!ready) {
        close(_fd);
        _fd = -1;
        if (!existed)
            unlink(_path.c_str());
        return false;
    }
    _generation = freshGeneration();
    _end = _fileSize = 0;
    _stale = existed;
    return true;
}

bool RWJournal::writeHeader()
{
    char header[headerSize];
    memcpy(header, journalMagic, sizeof journalMagic);
    rwPutU64(header + 8, _id.device);
    rwPutU64(header + 16, _id.inode);
    rwPutU64(header + 24, _generation);
    uint64_t sum = checksum(0, header, headerSize - checksumSize);
    rwPutU64(header + headerSize - checksumSize, sum);
    if (!rwWriteAll(_fd, header, headerSize, 0))
        return false;
    _chain = sum;
    _end = headerSize;
    _fileSize = std::max(_fileSize, headerSize);
    return true;
}

// Older records may lie in the file after the header; until the header that breaks their chain
// is durable, a half-written record over them could leave an older generation cut short.
bool RWJournal::startGeneration()
{
    if (!writeHeader() || (_stale && fdatasync(_fd) != 0)) {
        _end = 0;
        return false;
    }
    _stale = false;
    return true;
}

bool RWJournal::append(int64_t size, const Pages& pages, mode_t mode)
{
    if (!openForWrite(mode) || (_end == 0 && !startGeneration()))
        return false;
    size_t body = recordHeaderSize + pages.size() * entrySize;
    _buf.resize(body + checksumSize);
    char* p = _buf.data();
    rwPutU64(p, static_cast<uint64_t>(size));
    rwPutU64(p + 8, pages.size());
    char* e = p + recordHeaderSize;
    for (const auto& page : pages) {
        rwPutU64(e, static_cast<uint64_t>(page.first));
        memcpy(e + 8, page.second, pageSize);
        e += entrySize;
    }
    uint64_t sum = checksum(_chain, p, body);
    rwPutU64(p + body, sum);
    // A failed append is overwritten by the next one, which chains from the same checksum.
    if (!rwWriteAll(_fd, p, _buf.size(), static_cast<off_t>(_end)) || fdatasync(_fd) != 0)
        return false;
    _chain = sum;
    _end += _buf.size();
    _fileSize = std::max(_fileSize, _end);
    return true;
}

bool RWJournal::due() const
{
    return _end > headerSize && _end - headerSize >= checkpointLength;
}

void RWJournal::checkpoint()
{
    if (_fd < 0 || _end <= headerSize)
        return;
    // The next append writes the new header and makes it durable before any record follows it.
    _generation++;
    _end = 0;
    _stale = true;
    // One very large commit is not kept on the disk for the rest of the file's life.
    if (_fileSize > 2 * checkpointLength && ftruncate(_fd, 0) == 0)
        _fileSize = 0;
}

void RWJournal::discard()
{
    unlink(_path.c_str());
    if (_fd >= 0)
        close(_fd);
    _fd = -1;
    _end = _fileSize = 0;
    _stale = false;
}
