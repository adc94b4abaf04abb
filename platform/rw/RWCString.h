#ifndef RWCSTRING_H
#define RWCSTRING_H

#include <cstddef>
#include <string>
#pragma GCC visibility push(default)

class RWFile;

// A byte string that can be saved in a file and restored from it: a 4-byte length followed
// by the bytes, so a saved string takes its length plus 4 bytes.
class RWCString {
public:
    RWCString() = default;
    RWCString(const char* text) : _s(text ? text : "") { }
    RWCString(const char* bytes, size_t count) : _s(bytes, count) { }
    RWCString(const std::string& s) : _s(s) { }

    size_t length() const { return _s.size(); }
    bool isNull() const { return _s.empty(); }
    const char* data() const { return _s.c_str(); }
    // The text up to its first null byte, for calls that take C strings.
    operator const char*() const { return _s.c_str(); }
    const std::string& str() const { return _s; }

    RWCString& operator+=(const RWCString& other)
    {
        _s += other._s;
        return *this;
    }

    // Writes at the file's current offset; false when the file refuses.
    bool saveOn(RWFile& file) const;
    // Reads a string saved by saveOn at the file's current offset; on failure (a length that
    // runs past the end of the file, a short read) the string is unchanged and the answer false.
    bool restoreFrom(RWFile& file);

    friend bool operator==(const RWCString& a, const RWCString& b) { return a._s == b._s; }
    friend bool operator==(const RWCString& a, const char* b) { return a._s == (b ? b : ""); }
    friend bool operator==(const char* a, const RWCString& b) { return b == a; }
    friend bool operator!=(const RWCString& a, const RWCString& b) { return !(a == b); }
    friend bool operator!=(const RWCString& a, const char* b) { return !(a == b); }
    friend bool operator!=(const char* a, const RWCString& b) { return !(b == a); }
    friend bool operator<(const RWCString& a, const RWCString& b) { return a._s < b._s; }

private:
    std::string _s;
};

#pragma GCC visibility pop
#endif
