#ifndef RWJOURNAL_H
#define RWJOURNAL_H

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>
#pragma GCC visibility push(default)

// Write-ahead journal of one data file. Each commit appends one record holding the changed
// pages and is synchronised once; only then are the pages written to the data file, which is
// synchronised at a checkpoint alone. The rules that make this safe:
// - a record counts only when its checksum holds, and each checksum is chained from the one
//   before it, back to the journal's header; the first record that does not hold ends the
//   journal, so a torn append is never applied;
// - the data file is written only with pages whose record is already durable, so after a crash
//   replaying every record of the journal rebuilds what the data file lacks;
// - a checkpoint synchronises the data file first, then gives the journal a new generation in
//   its header (synchronised), which breaks the chain of every older record: the records of a
//   generation are replayed all, or none, over a data file that already holds them.
// The journal lives next to the data file, named after it with "-journal" appended.
class RWJournal {
public:
    static constexpr size_t pageSize = 4096;

    // Ties a journal to one data file, so a journal left beside a replaced file is not applied.
    struct Identity {
        uint64_t device;
        uint64_t inode;
    };

    // What the journal's records add up to: the data file's length and its changed pages.
    struct Image {
        int64_t size = 0;
        std::map<int64_t, std::vector<char>> pages;
    };

    // A page of a commit: its number and its pageSize bytes.
    typedef std::vector<std::pair<int64_t, const char*>> Pages;

    RWJournal(const std::string& dataPath, Identity id);
    ~RWJournal();
    RWJournal(const RWJournal&) = delete;
    RWJournal& operator=(const RWJournal&) = delete;

    // Reads the records of this data file's journal; false when there is none that holds, or
    // the journal belongs to another file.
    bool load(Image& out) const;
    // Appends a record and synchronises it; once it answers true the pages survive a crash.
    // The journal is created with the given permission bits when missing.
    bool append(int64_t size, const Pages& pages, mode_t mode);
    // True when records were appended since the last checkpoint.
    bool pending() const { return _end > headerSize; }
    // True when enough has been appended that a checkpoint is due.
    bool due() const;
    // Starts a new generation; only once the data file durably holds every page appended so
    // far.
    void checkpoint();
    // Removes the journal file; only when it holds nothing left to apply.
    void discard();

private:
    static constexpr size_t headerSize = 40;

    bool loadFrom(int fd, uint64_t length, Image& out) const;
    bool openForWrite(mode_t mode);
    bool writeHeader();
    bool startGeneration();

    std::string _path;
    Identity _id;
    int _fd;
    uint64_t _generation;
    uint64_t _chain; // the checksum the next record continues from
    size_t _end; // where the next record goes; 0 before the header is written
    size_t _fileSize; // the journal file's length, which may hold older records past _end
    bool _stale; // the file may hold records of an older generation
    std::vector<char> _buf; // the record being written, kept between commits
};

#pragma GCC visibility pop
#endif
