#ifndef RWJOURNAL_H
#define RWJOURNAL_H
#pragma GCC visibility push(default)

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Write-ahead journal of one data file: the pages of a change are made durable here before the
// data file is touched, so a writer killed at any point leaves either the old or the new pages.
// The journal lives next to the data file, named after it with "-journal" appended.
class RWJournal {
public:
    static const size_t pageSize = 4096;

    // Ties a journal to one data file, so a journal left beside a replaced file is not applied.
    struct Identity {
        uint64_t device;
        uint64_t inode;
    };

    // The content of a complete journal: the data file's length and its changed pages.
    struct Image {
        int64_t size = 0;
        std::map<int64_t, std::vector<char>> pages;
    };

    RWJournal(const std::string& dataPath, Identity id);
    ~RWJournal();
    RWJournal(const RWJournal&) = delete;
    RWJournal& operator=(const RWJournal&) = delete;

    // Reads a complete journal of this data file; false when there is none, it was torn while
    // being written, or it belongs to another file.
    bool load(Image& out) const;
    // Writes and synchronises the pages (each pageSize bytes); once it answers true they
    // survive a crash. The journal is created with the given permission bits when missing.
    bool save(int64_t size, const std::map<int64_t, const char*>& pages, mode_t mode);
    // Marks the journal applied: empties it.
    bool clear();
    // Removes the journal file; only when it holds nothing left to apply.
    void discard();

private:
    bool openForWrite(mode_t mode);

    std::string _path;
    Identity _id;
    int _fd;
    std::vector<char> _buf; // the journal being written, kept between commits
};

#pragma GCC visibility pop
#endif
