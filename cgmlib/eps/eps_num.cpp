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
    double lost = std::fma(a, 100.0, -t);
    double whole = std::floor(t);
    // Exact: a multiple of t's last place, at least one place from zero unless it is zero,
    // so the lost part decides only a tie of t itself.
    double above_half = (t - whole) - 0.5;
    auto n = uint64_t(whole);
    if (above_half > 0 || (above_half == 0 && (lost > 0 || (lost == 0 && (n & 1)))))
        n++;
    return n;
}

char* put_unsigned(char* at, uint64_t v)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    while (n)
        *at++ = digits[--n];
    return at;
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
    *at++ = char('0' + n % 100 / 10);
    *at++ = char('0' + n % 10);
    *at = '\0';
    return int(at - buf);
}

void eps_put2(FILE* f, std::initializer_list<double> values, const char* tail)
{
    char line[EPS_NUM_MAX * 4];
    size_t used = 0;
    for (double v : values) {
        if (used + EPS_NUM_MAX + 1 > sizeof line) {
            std::fwrite(line, 1, used, f);
            used = 0;
        }
        used += size_t(eps_fmt2(line + used, v));
        line[used++] = ' ';
    }
    size_t rest = std::strlen(tail);
    if (used + rest > sizeof line) {
        std::fwrite(line, 1, used, f);
        std::fputs(tail, f);
        return;
    }
    std::memcpy(line + used, tail, rest);
    std::fwrite(line, 1, used + rest, f);
}

} // namespace cgm
