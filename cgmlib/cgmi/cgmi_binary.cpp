/*
 * Turns the bytes of a binary element into integers, fixed and floating point numbers and strings.
 * All data comes through cgm_get_byte, and cgm_run tells how much of the current partition is
 * left, so the readers must be called in the order of the element's data. The numeric readers
 * return the count when done and 0 or -1 when the data cannot be had; the string reader returns 0
 * when done, else an error number. Callers reach them through the rows of cgm_pdt_table.
 */
#include "cgmlib/cgmi/cgmi_binary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cgmlib/cgmi/cgmi_loop.h"
#include "cgmlib/cgmi/cgmi_run.h"

namespace cgm {

namespace {

// The big-endian value of n bytes (1 to 4); inline, as a read of many values decodes each.
uint32_t big_endian(const unsigned char* bytes, int n)
{
    // The first byte ends up highest: 01 02 gives 258.
    uint32_t v = 0;
    for (int i = 0; i < n; i++)
        v = (v << 8) | bytes[i];
    return v;
}

// The two's complement value of n bytes (1 to 4).
int32_t big_endian_signed(const unsigned char* bytes, int n)
{
    // Moves the sign bit to the top of the word and shifts back, which copies it down: the byte FE
    // goes up by 24 and comes back as -2. n must be at least 1, as a shift by 32 is undefined.
    int unused = 32 - 8 * n;
    return int32_t(big_endian(bytes, n) << unused) >> unused;
}

// k values of N bytes each: one loop for each width, so that each value is a few shifts.
template <int N>
void decode_signed(const unsigned char* bytes, int k, int* out)
{
    for (int j = 0; j < k; j++)
        out[j] = big_endian_signed(bytes + j * N, N);
}

// Any width other than 1, 2 or 3 is taken as 4, so the caller must have checked it.
void decode_signed(const unsigned char* bytes, int n, int k, int* out)
{
    switch (n) {
    case 1:
        return decode_signed<1>(bytes, k, out);
    case 2:
        return decode_signed<2>(bytes, k, out);
    case 3:
        return decode_signed<3>(bytes, k, out);
    default:
        return decode_signed<4>(bytes, k, out);
    }
}

} // namespace

// Four bytes with the top bit set come out as a negative int; a caller that wants the unsigned
// value casts it back to uint32_t, as the float and fixed point readers do.
int cgm_get_uint(const unsigned char* bytes, int* out, int n)
{
    *out = int(big_endian(bytes, n));
    return 1;
}

// Extends the sign of an n-byte value in place: for n = 2, FFFE has bit 15 set, so the upper bits
// are filled and it becomes -2. Four bytes already fill the int and are left alone.
int cgm_get_sign_bit(int* value, int n)
{
    if (n >= 1 && n < 4) {
        uint32_t v = uint32_t(*value);
        uint32_t sign = 1u << (8 * n - 1);
        if (v & sign)
            v |= ~((sign << 1) - 1);
        *value = int(v);
    }
    return 1;
}

int cgmbin_get_signed_int(int bits, int count, int* out)
{
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return -1;
    int n = bits / 8;
    unsigned char b[256];
    for (int i = 0; i < count;) {
        // The values that lie whole in the element's current partition come in one read; one
        // that may cross into the next partition is read alone.
        long block = std::min(long(count - i), long(sizeof b) / n);
        // With 2-byte values and 5 bytes left in the partition, `inside` is 2: 4 bytes are read at
        // once, then the value that straddles the boundary alone. Taking at least 1 keeps the loop
        // moving when no whole value is left.
        long inside = cgm_run->bytes_remaining / n;
        int k = int(block <= inside ? block : inside > 0 ? inside : 1);
        if (cgm_get_byte(b, unsigned(k * n)) < 1)
            return -1;
        decode_signed(b, n, k, out + i);
        i += k;
    }
    return count;
}

namespace {

int read_packed(int bits, int count, int* out)
{
    int per_byte = 8 / bits;
    int mask = (1 << bits) - 1;
    // The values that fill whole bytes are read together. Ten 2-bit values make 2 such bytes; the
    // last two values need a third, fetched in the loop only when it is reached.
    int bulk = count / per_byte;
    if (bulk > cgm_bytes_available())
        return 0; // the element cannot hold them: the data ends inside
    std::vector<unsigned char> bytes(size_t(bulk) + 1);
    int r = bulk > 0 ? cgm_get_byte(bytes.data(), unsigned(bulk)) : 1;
    if (r < 1)
        return r;
    int offset = 0;
    for (int i = 0; i < count; i++) {
        int index = i / per_byte;
        if (offset == 0 && index == bulk) {
            r = cgm_get_byte(&bytes[size_t(bulk)], 1);
            if (r < 1)
                return r;
        }
        // Values are taken from the high bits down: B4 with 2 bits each gives 2, 3, 1, 0. Bits
        // left over in the last byte are dropped, so the next call starts on a fresh byte.
        out[i] = (bytes[size_t(index)] >> (8 - bits - offset)) & mask;
        offset = (offset + bits) % 8;
    }
    return count;
}

} // namespace

int cgmbin_get_unsigned_int(int bits, int count, int* out)
{
    if (bits == 1 || bits == 2 || bits == 4)
        return read_packed(bits, count, out);
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return -1;
    int n = bits / 8;
    unsigned char b[4];
    int r = 1;
    for (int i = 0; i < count; i++) {
        // The result is passed on as it is, so a caller can tell 0 from a negative failure.
        r = cgm_get_byte(b, unsigned(n));
        if (r < 1)
            return r;
        cgm_get_uint(b, &out[i], n);
    }
    return count;
}

// Each value is a signed whole part followed by an unsigned fraction. They are kept as a pair, not
// combined, and pairs read before a failure stay in `out`.
int cgmbin_get_fixed_point(int whole_bits, int fraction_bits, int count, cgm_fixed_pair* out)
{
    for (int i = 0; i < count; i++) {
        int whole, fraction;
        int r = cgmbin_get_signed_int(whole_bits, 1, &whole);
        if (r != 1)
            return r < 0 ? -1 : 0;
        r = cgmbin_get_unsigned_int(fraction_bits, 1, &fraction);
        if (r != 1)
            return r;
        out[i] = {whole, uint32_t(fraction)};
    }
    return count;
}

// C0200000 splits into sign 1, exponent 128 and fraction 200000 (hex). make_fract32 with lead 1
// makes that 1.25, multiplier32 makes the exponent 2, and the value is -2.5.
void get_32bit_float_bits(uint32_t word, int* sign, int* exponent, uint32_t* fraction)
{
    *sign = int(word >> 31);
    *exponent = int((word >> 23) & 0xff);
    *fraction = word & 0x7fffff;
}

void get_64bit_float_bits(uint32_t first, uint32_t second, int* sign, int* exponent,
                          uint32_t* fraction_high, uint32_t* fraction_low)
{
    *sign = int(first >> 31);
    *exponent = int((first >> 20) & 0x7ff);
    *fraction_high = first & 0xfffff;
    *fraction_low = second;
}

double multiplier32(int e)
{
    return std::ldexp(1.0, e - 127);
}

double multiplier64(int e)
{
    return std::ldexp(1.0, e - 1023);
}

// Both fractions fit a double's mantissa, so the sums are exact.
double make_fract32(uint32_t fraction, int lead)
{
    return lead + std::ldexp(double(fraction), -23);
}

// The high part counts in units of 2^32, which joins the two into one 52-bit fraction. `lead` is 1
// for a normal number and 0 for a subnormal one.
double make_fract64(uint32_t fraction_high, uint32_t fraction_low, int lead)
{
    return lead + std::ldexp(double(fraction_high) * 4294967296.0 + double(fraction_low), -52);
}

namespace {

// 0 done, -1 not a number.
int ieee_value(int sign, int exponent, int max_exponent, bool zero_fraction, double fract1,
               double fract0, double mult, double mult_min, double* out)
{
    // Infinities become the fixed limits below. Exponent 0 with a nonzero fraction is a subnormal:
    // no leading 1, and the scale of exponent 1.
    double v;
    if (exponent == 0 && zero_fraction)
        v = 0.0;
    else if (exponent == max_exponent && !zero_fraction)
        return -1;
    else if (exponent == max_exponent)
        v = sign ? -8388608.0 : 8388607.0;
    else if (exponent > 0)
        v = fract1 * mult;
    else
        v = fract0 * mult_min;
    // The limits for the largest exponent already carry their sign, so negating them here would
    // turn it round.
    if (sign && exponent != max_exponent)
        v = -v;
    *out = v;
    return 0;
}

} // namespace

int cgmbin_get_float_point(int exponent_bits, int fraction_bits, int count, double* out)
{
    // The exponent widths include the sign bit: 12 + 52 makes 64 bits, 9 + 23 makes 32.
    bool wide = exponent_bits == 12 && fraction_bits == 52;
    bool single = exponent_bits == 9 && fraction_bits == 23;
    long words = wide ? 2L * count : count;
    if (words > cgm_bytes_available() / 4 + 1)
        return 0; // the element cannot hold them: the data ends inside
    std::vector<int> w(size_t(words > 0 ? words : 0));
    int r = cgmbin_get_unsigned_int(32, int(words), w.data());
    if (r != int(words))
        return r;
    for (int i = 0; i < count; i++) {
        int sign, e;
        if (single) {
            uint32_t f;
            get_32bit_float_bits(uint32_t(w[size_t(i)]), &sign, &e, &f);
            if (ieee_value(sign, e, 255, f == 0, make_fract32(f, 1), make_fract32(f, 0),
                           multiplier32(e), multiplier32(1), &out[i]))
                return -1;
        } else if (wide) {
            uint32_t fh, fl;
            // The high word of a 64-bit number comes first, so value i lies in words 2i and 2i +
            // 1.
            get_64bit_float_bits(uint32_t(w[size_t(2 * i)]), uint32_t(w[size_t(2 * i + 1)]), &sign,
                                 &e, &fh, &fl);
            if (ieee_value(sign, e, 2047, fh == 0 && fl == 0, make_fract64(fh, fl, 1),
                           make_fract64(fh, fl, 0), multiplier64(e), multiplier64(1), &out[i]))
                return -1;
        }
    }
    return count;
}

namespace {

// The length of the next chunk: 1 read, 0 end of data, -1 failed.
int chunk_length(bool pending, int* length, bool* more)
{
    unsigned char b[2];
    // The first chunk starts with a one-byte length, where 255 announces a two-byte one. A chunk
    // that continues the string (`pending`) has the two-byte form straight away.
    if (!pending) {
        int r = cgm_get_byte(b, 1);
        if (r < 1)
            return r;
        if (b[0] != 255) {
            *length = b[0];
            *more = false;
            return 1;
        }
    }
    int r = cgm_get_byte(b, 2);
    if (r < 1)
        return 0;
    int16_t flag;
    int32_t len;
    get_lngh_bits((unsigned(b[0]) << 8) | b[1], &len, &flag);
    *length = len;
    *more = flag != 0;
    return 1;
}

} // namespace

int cgmbin_get_string(cgm_string_value* out)
{
    // The text is a malloc block that passes to the caller. After a failure it may still hold the
    // chunks read so far, so it has to be freed then too.
    out->text = nullptr;
    size_t total = 0;
    bool more = false;
    int last = 1;
    do {
        int length = 0;
        last = chunk_length(more, &length, &more);
        // In a do loop `continue` goes to the condition: an empty chunk is skipped if more follow,
        // and a failed length ends the loop.
        if (last < 1 || length == 0)
            continue;
        std::vector<char> chunk(size_t(length) + 2, '\0');
        last = cgm_get_byte(reinterpret_cast<unsigned char*>(chunk.data()), unsigned(length));
        if (last < 1)
            break;
        // A single byte left after the chunk is read and dropped, unless another partition
        // follows, when it may still belong to the data.
        if (cgm_run->bytes_remaining == 1 && !(cgm_run->long_header && cgm_run->partition_flag)) {
            unsigned char drop;
            cgm_get_byte(&drop, 1);
        }
        // realloc leaves the old block alone when it fails, so the result is checked before it
        // replaces out->text.
        char* grown = static_cast<char*>(std::realloc(out->text, total + size_t(length) + 1));
        if (!grown) {
            last = -1;
            break;
        }
        out->text = grown;
        std::memcpy(out->text + total, chunk.data(), size_t(length));
        total += size_t(length);
        out->text[total] = '\0';
    } while (more && last > 0);
    // Counted up to the first zero byte, so a zero inside the data shortens the length although
    // every byte was copied. An empty string keeps a null text and length 0.
    out->length = out->text ? int32_t(std::strlen(out->text)) : 0;
    if (last == 0)
        return 27;
    return last < 0 ? 134 : 0;
}

int cgmclr_get_signed_int(int, int, int*)
{
    return 0;
}

int cgmclr_get_unsigned_int(int, int, int*)
{
    return 0;
}

int cgmclr_get_fixed_point(int, int, int, cgm_fixed_pair*)
{
    return 0;
}

int cgmclr_get_float_point(int, int, int, double*)
{
    return 0;
}

int cgmclr_get_string(cgm_string_value*)
{
    return 0;
}

// Each row must keep the order signed, unsigned, fixed, float, string, which is how the entries
// are matched to the members of cgm_pdt_row.
const cgm_pdt_row cgm_pdt_table[3] = {
    {cgmbin_get_signed_int, cgmbin_get_unsigned_int, cgmbin_get_fixed_point, cgmbin_get_float_point,
     cgmbin_get_string},
    {cgmclr_get_signed_int, cgmclr_get_unsigned_int, cgmclr_get_fixed_point, cgmclr_get_float_point,
     cgmclr_get_string},
    {cgmclr_get_signed_int, cgmclr_get_unsigned_int, cgmclr_get_fixed_point, cgmclr_get_float_point,
     cgmclr_get_string},
};

} // namespace cgm
