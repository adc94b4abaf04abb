/*
 * Serves reads and writes from a map of page-sized buffers and sends changes to disk through a
 * journal. Opening checks the file, then recover lays a leftover journal's pages over it before
 * other access. Read and Write work at the shared offset and fetch pages through page; Write also
 * lists the pages it touches in _dirty. Flush appends those pages to the journal first and only
 * then calls writeDirtyPages, so a crash in the middle of writing the data file can be repaired
 * from the journal. Dirty pages stay in memory until that write succeeds.
 */
#include "platform/rw/RWFile.h"

#include "platform/rw/RWIo.h"
#include "platform/rw/RWLittleEndian.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

const int64_t pageSize = static_cast<int64_t>(RWJournal::pageSize);
// Unchanged pages kept for reading; dropped all at once when there are more.
const size_t maxCleanPages = 4096;

} // namespace

RWFile::RWFile(const char* name, const char* mode)
    : _name(name ? name : ""), _valid(false), _readOnly(mode && strcmp(mode, "r") == 0), _fd(-1),
      _pos(0), _size(0), _diskSize(0), _mode(0644), _changed(false), _cleanPages(0)
{
    // The order matters: recover uses the descriptor, size and journal object that open sets up.
    _valid = open(mode) && recover();
}

RWFile::~RWFile()
{
    // The journal goes once the data file durably holds what its records hold.
    if (_valid && !_readOnly && Flush() && _dirty.empty() &&
        (!_journal->pending() || fsync(_fd) == 0))
        _journal->discard();
    if (_fd >= 0)
        close(_fd);
}

bool RWFile::open(const char* mode)
{
    // A null mode means read-write and "r" read-only; other mode strings are refused.
    if (_name.empty() || (mode && !_readOnly))
        return false;
    int flags = _readOnly ? O_RDONLY : (O_RDWR | O_CREAT);
    _fd = ::open(_name.c_str(), flags | O_CLOEXEC, 0644);
    if (_fd < 0)
        return false;
    struct stat st;
    if (fstat(_fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    _size = _diskSize = st.st_size;
    // Passed to the journal when it is created, so that the copy of the data starts from the
    // file's own permission bits.
    _mode = st.st_mode & 0666;
    // The device and inode tie a journal to this very file, so one left beside a file since
    // replaced under the same name is not applied.
    _journal.reset(
        new RWJournal(_name, {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}));
    return true;
}

// A complete journal means a writer stopped between committing and applying a change.
bool RWFile::recover()
{
    RWJournal::Image image;
    if (!_journal->load(image))
        return true;
    // The journal's length overrides the one on disk, since the writer may have stopped before or
    // after resizing the file.
    _size = image.size;
    for (auto& p : image.pages) {
        Page& pg = _pages[p.first];
        pg.bytes = std::move(p.second);
        // A reader keeps these pages in memory for as long as it is open.
        pg.dirty = true;
        _dirty.push_back(p.first);
    }
    if (_readOnly)
        return true;
    // The pages must be durable in the data file before the journal, their other copy, is removed.
    if (!writeDirtyPages() || fsync(_fd) != 0)
        return false;
    _journal->discard();
    return true;
}

void RWFile::markDirty(int64_t number, Page& pg)
{
    // Returning early keeps each page in _dirty at most once and lowers the clean count just once
    // per change of state.
    if (pg.dirty)
        return;
    pg.dirty = true;
    --_cleanPages;
    _dirty.push_back(number);
}

// On failure the flags and the list stay as they are, so a later call writes the whole set again.
bool RWFile::writeDirtyPages()
{
    for (int64_t number : _dirty) {
        int64_t at = number * pageSize;
        if (at >= _size)
            continue;
        // The last page is cut at the file's end: with 4096-byte pages and a size of 10000, page 2
        // starts at 8192 and writes 1808 bytes.
        size_t n = static_cast<size_t>(std::min(pageSize, _size - at));
        if (!rwWriteAll(_fd, _pages[number].bytes.data(), n, at))
            return false;
    }
    // Also cuts a file that is longer than the size a recovered journal gives.
    if (_diskSize != _size && ftruncate(_fd, _size) != 0)
        return false;
    _diskSize = _size;
    for (int64_t number : _dirty)
        _pages[number].dirty = false;
    _cleanPages += _dirty.size();
    _dirty.clear();
    return true;
}

RWFile::Page* RWFile::page(int64_t number)
{
    auto found = _pages.find(number);
    if (found != _pages.end())
        return &found->second;
    Page pg;
    pg.bytes.assign(RWJournal::pageSize, 0);
    int64_t at = number * pageSize;
    // Bytes past the on-disk length keep the zeros assigned above, so a gap left by seeking beyond
    // the end reads as zeros.
    if (at < _diskSize) {
        size_t want = static_cast<size_t>(std::min(pageSize, _diskSize - at));
        size_t got = 0;
        while (got < want) {
            ssize_t n = pread(_fd, pg.bytes.data() + got, want - got, at + static_cast<off_t>(got));
            if (n <= 0)
                return nullptr;
            got += static_cast<size_t>(n);
        }
    }
    ++_cleanPages;
    return &_pages.emplace(number, std::move(pg)).first->second;
}

void RWFile::trimCache()
{
    if (_cleanPages <= maxCleanPages)
        return;
    // Dirty pages are kept because they may hold the only copy of a change; after the loop no
    // clean page is left, hence the zero count.
    for (auto it = _pages.begin(); it != _pages.end();) {
        if (it->second.dirty)
            ++it;
        else
            it = _pages.erase(it);
    }
    _cleanPages = 0;
}

bool RWFile::SeekTo(RWoffset offset)
{
    if (!_valid || offset < 0)
        return false;
    _pos = offset;
    return true;
}

bool RWFile::Read(char* bytes, size_t count)
{
    if (!_valid || _pos > _size || static_cast<RWoffset>(count) > _size - _pos)
        return false;
    trimCache();
    size_t done = 0;
    while (done < count) {
        int64_t at = _pos + static_cast<int64_t>(done);
        Page* pg = page(at / pageSize);
        if (!pg)
            return false;
        // A read may span pages: 10 bytes from offset 4090 take 6 from page 0 and 4 from page 1.
        size_t in = static_cast<size_t>(at % pageSize);
        size_t n = std::min(count - done, RWJournal::pageSize - in);
        memcpy(bytes + done, pg->bytes.data() + in, n);
        done += n;
    }
    _pos += static_cast<RWoffset>(count);
    return true;
}

bool RWFile::Write(const char* bytes, size_t count)
{
    if (!_valid || _readOnly)
        return false;
    trimCache();
    size_t done = 0;
    while (done < count) {
        int64_t at = _pos + static_cast<int64_t>(done);
        Page* pg = page(at / pageSize);
        if (!pg)
            return false;
        markDirty(at / pageSize, *pg);
        size_t in = static_cast<size_t>(at % pageSize);
        size_t n = std::min(count - done, RWJournal::pageSize - in);
        memcpy(pg->bytes.data() + in, bytes + done, n);
        done += n;
    }
    _pos += static_cast<RWoffset>(count);
    _size = std::max(_size, _pos);
    _changed = true;
    return true;
}

bool RWFile::Read(int& value)
{
    char b[4];
    if (!Read(b, sizeof b))
        return false;
    // Going through the 32-bit signed type brings back negative values: stored bytes that are all
    // 0xFF give -1.
    value = static_cast<int>(static_cast<int32_t>(rwGetU32(b)));
    return true;
}

bool RWFile::Read(long& value)
{
    char b[8];
    if (!Read(b, sizeof b))
        return false;
    value = static_cast<long>(static_cast<int64_t>(rwGetU64(b)));
    return true;
}

bool RWFile::Write(int value)
{
    char b[4];
    rwPutU32(b, static_cast<uint32_t>(value));
    return Write(b, sizeof b);
}

bool RWFile::Write(long value)
{
    char b[8];
    rwPutU64(b, static_cast<uint64_t>(value));
    return Write(b, sizeof b);
}

// A commit is durable once its journal record is; the data file is written then but
// synchronised only at checkpoints, which let the journal start over.
bool RWFile::Flush()
{
    if (!_valid)
        return false;
    if (_readOnly || !_changed)
        return true;
    RWJournal::Pages pages;
    pages.reserve(_dirty.size());
    for (int64_t number : _dirty)
        pages.emplace_back(number, _pages[number].bytes.data());
    // If the append fails the data file has not been touched, and the changes stay in memory for
    // another Flush.
    if (!_journal->append(_size, pages, _mode))
        return false;
    // Pages that could not be written stay dirty and go with the next commit again.
    if (!writeDirtyPages())
        return true;
    _changed = false;
    // A checkpoint lets new records overwrite old ones, so it must wait until fsync has made the
    // data file hold their contents. If fsync fails, the journal just keeps growing until a later
    // commit.
    if (_journal->due() && fsync(_fd) == 0)
        _journal->checkpoint();
    return true;
}
