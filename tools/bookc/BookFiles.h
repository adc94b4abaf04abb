// Names and fixed sizes of a compiled book's files, and the way the compiler writes them:
// through a temporary file in the same directory, renamed into place once complete.
#pragma once
#include <stddef.h>
#include <memory>
#include <string>
#include <vector>

namespace BookFiles {
const size_t kHeadSize = 120;
const size_t kRecSize = 24;
const size_t kTocHeadSize = 28;
const char kMagicEdir[] = "#EDIR EDIR#\n";
const char kMagicData[] = "#EDIR DATA#\n";
const char kMagicTags[] = "#EDIR TAGS#\n";
const char kMagicTdir[] = "#EDIR TDIR#\n";

// One file being written; removed again unless committed. Writes are gathered in a buffer of
// its own and go out in large pieces; a failed one is reported by commit().
class Output {
public:
    static const size_t kBufferSize = 256 << 10;

    Output() = default;
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    // "" or an error text.
    std::string open(const std::string& path);
    void write(const void* bytes, size_t n);
    // The next n bytes of the file (n at most kBufferSize), for the caller to fill in place.
    unsigned char* extend(size_t n);
    long size() const { return size_; }
    int descriptor() const { return fd_; }
    // Writes and reads at a place of the file, past what is gathered for write and extend:
    // for a file written out of order.
    void writeAt(long offset, const void* bytes, size_t n);
    bool readAt(long offset, void* bytes, size_t n) const;
    std::string commit();

private:
    void flush();
    void writeOut(const unsigned char* bytes, size_t n, long at = -1);

    std::string path_, tmp_;
    int fd_ = -1;
    int errno_ = 0; // of the first write that failed
    long size_ = 0;
    size_t used_ = 0;
    // Not zeroed, and only made when a write is small enough to gather.
    std::unique_ptr<unsigned char[]> buffer_;
};

// The source in a book's folder, kept under a second name (NAME.XXXXXX beside it) while a
// compile that copies a new one over it has not begun to write the book: put back when that
// compile fails first or a stop signal ends it, so that a document that does not compile takes
// nothing from the book; let go once the book itself is written. One at a time.
class KeptSource {
public:
    KeptSource() = default;
    ~KeptSource() { putBack(); }
    KeptSource(const KeptSource&) = delete;
    KeptSource& operator=(const KeptSource&) = delete;
    // Keeps the file at path when there is one; "" or an error text.
    std::string keep(const std::string& path);
    void putBack();
    void letGo();
};

// From now on a stop signal (SIGTERM, SIGINT, SIGHUP) removes the temporaries being written,
// and puts back a kept source, before it ends the compiler as it would have.
void removeTemporariesOnStop();

std::string save(const std::string& path, const std::vector<unsigned char>& bytes);
// Copies a file into place without passing it through this process's memory; a file past the
// bound every entity has (TOKentityBound) is refused before any of it is copied.
std::string copy(const std::string& from, const std::string& to);
// Copies a file into place, unpacked when it is gzip-compressed (as Debian ships its
// documentation); why a compressed one was not unpacked is reported on the engine's error
// package.
std::string copySource(const std::string& from, const std::string& to);
} // namespace BookFiles
