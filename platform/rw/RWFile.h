#ifndef RWFILE_H
#define RWFILE_H

#include "platform/rw/RWDefs.h"
#include "platform/rw/RWJournal.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#pragma GCC visibility push(default)

// A binary file read and written at a current offset. Changes are kept in memory until
// Flush, which commits them through a write-ahead journal: a process killed at any moment
// leaves the file, as the next opening reads it with its journal, as it was after the last
// successful Flush (or after the one in progress). The journal is folded into the file and
// removed when the file is closed.
// Integers are stored little-endian: int as 4 bytes, long as 8.
class RWFile {
public:
    // Mode "r" opens an existing file read-only; no mode opens it read-write, creating it
    // (permissions 0644 under the umask) when missing. A journal left by a writer that was
    // killed is applied (read-write) or read over the file (read-only).
    explicit RWFile(const char* name, const char* mode = nullptr);
    virtual ~RWFile();
    RWFile(const RWFile&) = delete;
    RWFile& operator=(const RWFile&) = delete;

    bool isValid() const { return _valid; }
    bool isReadOnly() const { return _readOnly; }

    bool SeekTo(RWoffset offset);
    RWoffset CurOffset() const { return _pos; }
    // The length of the file, including changes not yet flushed.
    RWoffset Size() const { return _size; }
    bool IsEmpty() const { return _size == 0; }

    // Each answers false, moving nothing, when the bytes lie beyond the end (reading), the file
    // is read-only (writing) or the file is not valid.
    bool Read(int& value);
    bool Read(long& value);
    bool Read(char* bytes, size_t count);
    bool Write(int value);
    bool Write(long value);
    bool Write(const char* bytes, size_t count);

    // Commits every change since the last Flush; true when they are safely on disk.
    bool Flush();

protected:
    void invalidate() { _valid = false; }

private:
    struct Page {
        std::vector<char> bytes;
        bool dirty = false;
    };

    bool open(const char* mode);
    bool recover();
    Page* page(int64_t number);
    void trimCache();
    void markDirty(int64_t number, Page& pg);
    bool writeDirtyPages();

    std::string _name;
    bool _valid;
    bool _readOnly;
    int _fd;
    RWoffset _pos;
    RWoffset _size;
    RWoffset _diskSize;
    mode_t _mode;
    bool _changed;
    std::unique_ptr<RWJournal> _journal;
    std::unordered_map<int64_t, Page> _pages;
    // The numbers of the dirty pages, so that a commit visits only them.
    std::vector<int64_t> _dirty;
    size_t _cleanPages;
};

#pragma GCC visibility pop
#endif
