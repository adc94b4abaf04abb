/*
 * Wraps an untyped pointer so that it can be moved and compared by byte offsets. Arithmetic goes
 * through char* and comparison through the integer value, while the conversions from and to void*
 * let it stand where a plain pointer is expected. It owns nothing: copies share the address and
 * nothing is freed here.
 */
#ifndef JMADDRESS_H
#define JMADDRESS_H
#pragma GCC visibility push(default)

// The storage pointer of an array, with arithmetic in bytes.
class JmAddress {
public:
    JmAddress() : ptr(nullptr) { }
    JmAddress(void* p) : ptr(p) { }

    // One unsigned long form serves the unsigned short and unsigned int counts as well.
    JmAddress operator+(unsigned long bytes) const { return JmAddress(bytePtr() + bytes); }
    JmAddress operator-(unsigned long bytes) const { return JmAddress(bytePtr() - bytes); }
    JmAddress& operator+=(unsigned long bytes)
    {
        ptr = bytePtr() + bytes;
        return *this;
    }
    JmAddress& operator-=(unsigned long bytes)
    {
        ptr = bytePtr() - bytes;
        return *this;
    }

    bool operator==(const JmAddress& o) const { return key() == o.key(); }
    bool operator!=(const JmAddress& o) const { return key() != o.key(); }
    bool operator<(const JmAddress& o) const { return key() < o.key(); }
    bool operator<=(const JmAddress& o) const { return key() <= o.key(); }
    bool operator>(const JmAddress& o) const { return key() > o.key(); }
    bool operator>=(const JmAddress& o) const { return key() >= o.key(); }

    operator void*() const { return ptr; }

private:
    char* bytePtr() const { return static_cast<char*>(ptr); }
    // Integers have an order even for pointers into different blocks, where < on the pointers
    // themselves is unspecified.
    unsigned long key() const { return reinterpret_cast<unsigned long>(ptr); }

    void* ptr;
};

#pragma GCC visibility pop
#endif
