#include "cgmlib/eps/eps_num.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace cgm {

namespace {

// Below this the hundredths of a value fit a double's integers exactly.
constexpr double kExact = 1e13;

// v × 100 rounded to the nearest integer, ties to even, from the product's exact value:
// the fused multiply-add gives what rounding the product left out.
uint64_t hundredths(double a)
{
    double t = a * 100.0;
    // t's whole part: below 2^53, so the conversion truncates exactly (and needs no call).
    auto n = uint64_t(t);
    // Exact: a multiple of t's last place, at least one place from zero unless it is zero,
    // so the lost part decides only a tie of t itself.
    double above_half = (t - double(n)) - 0.5;
    if (above_half == 0) {
        double lost = std::fma(a, 100.0, -t);
        return lost > 0 || (lost == 0 && (n & 1)) ? n + 1 : n;
    }
    // Without a branch: which way a coordinate rounds is anyone's guess.
    return n + uint64_t(above_half > 0);
}

// "00" to "99", two digits at a time.
constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233"
                          "34353637383940414243444546474849505152535455565758596061626364656667"
                          "6869707172737475767778798081828384858687888990919293949596979899";

// The digits of v at `at`, written from the last one back; returns their end.
char* put_unsigned(char* at, uint64_t v)
{
    if (v < 1000) { // the whole part of a coordinate on a page
        if (v >= 100) {
            *at++ = char('0' + v / 100);
            v %= 100;
        } else if (v < 10) {
            *at = char('0' + v);
            return at + 1;
        }
        std::memcpy(at, kPairs + 2 * v, 2);
        return at + 2;
    }
    int digits = 1;
    for (uint64_t power = 10; digits < 20 && v >= power; power *= 10)
        digits++;
    char* end = at + digits;
    char* d = end;
    while (v >= 100) {
        d -= 2;
        std::memcpy(d, kPairs + 2 * (v % 100), 2);
        v /= 100;
    }
    if (v >= 10)
        std::memcpy(d - 2, kPairs + 2 * v, 2);
    else
        d[-1] = char('0' + v);
    return end;
}

} // namespace

int eps_fmt2(char* buf, double v)
{
    double a = std::fabs(v);
    if (!(a < kExact))
        return std::snprintf(buf, EPS_NUM_MAX, "%.2f", v);
    char* at = buf;
    if (std::signbit(v))
        *at++ = '-';
    uint64_t n = hundredths(a);
    at = put_unsigned(at, n / 100);
    *at++ = '.';
    std::memcpy(at, kPairs + 2 * (n % 100), 2);
    at += 2;
    *at = '\0';
    return int(at - buf);
}

void EpsText::flush()
{
    if (used_)
        std::fwrite(buf_, 1, used_, f_);
    used_ = 0;
}

void eps_put2(FILE* f, std::initializer_list<double> values, const char* tail)
{
    EpsText text(f);
    for (double v : values)
        text.number(v);
    text.word(tail);
}

} // namespace cgm
