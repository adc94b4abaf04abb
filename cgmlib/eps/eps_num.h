// Numbers of the PostScript body with two decimals, as the C library's "%.2f" writes them
// (exact rounding of the binary value, halves to even, "-0.00" for small negatives), without
// its general float formatting: most of the body is coordinates.
#pragma once

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace cgm {

// Room for any value eps_fmt2 writes, its terminating NUL included.
constexpr int EPS_NUM_MAX = 320;

// Writes v into buf (EPS_NUM_MAX bytes) with a NUL after it; returns the number's length.
int eps_fmt2(char* buf, double v);
// Writes each value followed by a blank, then tail.
void eps_put2(FILE* f, std::initializer_list<double> values, const char* tail);

// Numbers (as eps_fmt2 writes them, each followed by a blank) and words gathered into blocks
// that go to the file whole: most of a body is coordinates, and a write for each costs more
// than writing them.
class EpsText {
public:
    explicit EpsText(FILE* f) : f_(f) {}
    ~EpsText() { flush(); }
    EpsText(const EpsText&) = delete;
    EpsText& operator=(const EpsText&) = delete;
    // Inline: the body writes millions of these, mostly words known where they are written.
    void number(double v)
    {
        room(EPS_NUM_MAX + 1);
        used_ += size_t(eps_fmt2(buf_ + used_, v));
        buf_[used_++] = ' ';
    }
    void word(const char* s)
    {
        size_t n = std::strlen(s);
        room(n);
        if (n > sizeof buf_) {
            std::fwrite(s, 1, n, f_);
            return;
        }
        std::memcpy(buf_ + used_, s, n);
        used_ += n;
    }
    void flush();

private:
    void room(size_t n)
    {
        if (used_ + n > sizeof buf_)
            flush();
    }
    FILE* f_;
    size_t used_ = 0;
    char buf_[8192];
};

} // namespace cgm
