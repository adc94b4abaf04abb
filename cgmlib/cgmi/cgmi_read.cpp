/*
 * Reads typed values through the function table of the current encoding and converts stored values
 * to doubles for the query side. A reader picks its precision from the record cgm_reading_state
 * selects, checks that the data can hold the count where it needs a buffer of its own, reads, and
 * lets judge turn the number delivered into a status. That status stays in error_status, where
 * cgm_check_range looks at it, so a range check belongs right after its read. The conversions
 * get_vdc, get_point and old_get_vdc go by the picture record, not by the reading record.
 */
#include "cgmlib/cgmi/cgmi_read.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cgmlib/cgmi/cgmi_binary.h"
#include "cgmlib/cgmi/cgmi_err.h"
#include "cgmlib/cgmi/cgmi_loop.h"
#include "cgmlib/cgmi/cgmi_run.h"

namespace cgm {

namespace {

// Scratch values of one reader call; most calls read one or two values.
template <class T>
class scratch {
public:
    // Up to 16 values live in the object itself and 17 or more go to the vector. Since data_ may
    // point into the object, a copy would still point at the storage of the original.
    explicit scratch(long n)
    {
        if (n > long(sizeof small_ / sizeof small_[0]))
            big_.resize(size_t(n));
        data_ = n > long(sizeof small_ / sizeof small_[0]) ? big_.data() : small_;
    }
    T* data() { return data_; }
    T& operator[](size_t i) { return data_[i]; }

private:
    T small_[16]; // written by the reader before it is read
    std::vector<T> big_;
    T* data_;
};

const cgm_pdt_row& pdt()
{
    // An encoding type outside 0..2 falls back to row 0, so the table is not read past those rows.
    return cgm_pdt_table[cgm_run->encoding_type >= 0 && cgm_run->encoding_type < 3
                             ? cgm_run->encoding_type
                             : 0];
}

// Status of a read that should have delivered `count` values.
int judge(int got, int count, int own)
{
    // This test comes first so that a request for 0 values that delivers 0 is a success and not
    // end of data. For a count of 3, a result of 3 gives 0, a result of 0 gives 27, and 2 or -1
    // gives the reader's own error.
    if (got == count)
        cgm_run->error_status = 0;
    else if (got == 0)
        cgm_run->error_status = 27;
    else
        cgm_run->error_status = own;
    return cgm_run->error_status;
}

// A count that the element's data cannot hold fails the read with the reader's own error
// before any buffer is sized by it.
bool fits(long count, int bits)
{
    if (bits < 1)
        bits = 1;
    if (count < 0)
        return false;
    // Rounds up to whole bytes: 3 values of 12 bits are 36 bits and need 5 bytes.
    long bytes = (count * bits + 7) / 8;
    // The data may go on past the current partition, so a count that does not fit there is
    // compared with cgm_bytes_available as well.
    return bytes <= cgm_run->bytes_remaining || bytes <= cgm_bytes_available();
}

// Reads floats or fixed-point pairs as prec[0] tells, and fills value in both cases, so later code
// can use it without knowing the form. The copy loops run only after a complete read, so out keeps
// its old contents on failure.
int read_reals(const int32_t* prec, int count, cgm_real_value* out, int own)
{
    if (!fits(count, prec[0] == 0 ? 32 : prec[1] + prec[2]))
        return cgm_run->error_status = own;
    if (prec[0] == 0) {
        scratch<double> v(count);
        int got = pdt().float_point(prec[1], prec[2], count, v.data());
        for (int i = 0; got == count && i < count; i++)
            out[i].float_value = out[i].value = v[size_t(i)];
        return judge(got, count, own);
    }
    scratch<cgm_fixed_pair> v(count);
    int got = pdt().fixed_point(prec[1], prec[2], count, v.data());
    for (int i = 0; got == count && i < count; i++) {
        out[i].whole = v[size_t(i)].whole;
        out[i].fraction = v[size_t(i)].fraction;
        out[i].value = cgm_get_fixed_real_num(&v[size_t(i)], prec[2]);
    }
    return judge(got, count, own);
}

// Reads `count` integer VDCs a block at a time, handing each to put(i, value); returns what one
// read of all of them would: the count, 0 when the data ends at once, else what was read or -1.
template <class Put>
int read_int_vdcs(int prec, int count, Put put)
{
    int v[256];
    for (int done = 0; done < count;) {
        int k = std::min(count - done, int(sizeof v / sizeof v[0]));
        int got = pdt().signed_int(prec, k, v);
        // A negative result is passed on as it is, and so is a first block that delivers nothing,
        // which lets judge tell end of data (27) from a read that broke off later.
        if (got != k)
            return got < 0 || done == 0 ? got : done + got;
        for (int i = 0; i < k; i++)
            put(done + i, v[i]);
        done += k;
    }
    return count;
}

// Bits of one VDC as the state gives them.
int vdc_bits(const cgm_meta_state* s)
{
    if (s->vdc_type == 0)
        return s->vdc_integer_precision;
    const int32_t* prec = s->vdc_real_precision;
    return prec[0] == 0 ? 32 : prec[1] + prec[2];
}

} // namespace

// The default record serves while state_register is METADSCRP, the picture's record otherwise. The
// pointer leads into the current run and is looked up again by each reader, because the register
// or the run may have changed.
cgm_meta_state* cgm_reading_state()
{
    return cgm_run->state_register == METADSCRP ? &cgm_run->meta_default_state
                                                : &cgm_run->meta_state;
}

// Reads straight into the caller's array, which must have room for count values; no scratch is
// sized, so there is no fits test. The index, enumeration and colour index readers work the same
// way.
int cgm_get_integer(int count, int* out)
{
    return judge(pdt().signed_int(cgm_reading_state()->integer_precision, count, out), count, 129);
}

int cgm_get_index(int count, int* out)
{
    return judge(pdt().signed_int(cgm_reading_state()->index_precision, count, out), count, 127);
}

int cgm_get_enumeration(int count, int* out)
{
    // Enumerations are read at a fixed 16 bits, whatever precisions the state holds.
    return judge(pdt().signed_int(16, count, out), count, 128);
}

int cgm_get_col_index(int count, int* out)
{
    int prec = cgm_reading_state()->colour_index_precision;
    return judge(pdt().unsigned_int(prec, count, out), count, 125);
}

int cgm_get_col_direct(int count, cgm_rgb_value* out)
{
    // Has to come before the scratch below, whose size follows from a count that may itself come
    // from the metafile.
    if (!fits(3L * count, cgm_reading_state()->colour_precision))
        return cgm_run->error_status = 126;
    scratch<int> w(3L * count);
    int got = pdt().unsigned_int(cgm_reading_state()->colour_precision, 3 * count, w.data());
    for (int i = 0; got == 3 * count && i < count; i++)
        out[i] = {w[3 * size_t(i)], w[3 * size_t(i) + 1], w[3 * size_t(i) + 2]};
    // Turns components back into colours: 7 components of 9 are 2 colours of 3, an error 126. A
    // negative result is kept out of the division, since -1 / 3 is 0 and judge would report end of
    // data.
    return judge(got > 0 ? got / 3 : got, count, 126);
}

// Selects its record by in_meta_def_rep, not through cgm_reading_state. Depending on the selection
// mode it fills only index or only red, green and blue; the other members keep what they held.
int cgm_get_colour(int count, cgm_colour_value* out)
{
    const cgm_meta_state* s =
        cgm_run->in_meta_def_rep ? &cgm_run->meta_default_state : &cgm_run->meta_state;
    if (s->colour_selection_mode == 0) {
        if (!fits(count, s->colour_index_precision))
            return cgm_run->error_status = 133;
        scratch<int> w(count);
        int got = pdt().unsigned_int(s->colour_index_precision, count, w.data());
        for (int i = 0; got == count && i < count; i++)
            out[i].index = w[size_t(i)];
        return judge(got, count, 133);
    }
    if (!fits(3L * count, s->colour_precision))
        return cgm_run->error_status = 133;
    scratch<int> w(3L * count);
    int got = pdt().unsigned_int(s->colour_precision, 3 * count, w.data());
    for (int i = 0; got == 3 * count && i < count; i++) {
        out[i].red = w[3 * size_t(i)];
        out[i].green = w[3 * size_t(i) + 1];
        out[i].blue = w[3 * size_t(i) + 2];
    }
    return judge(got > 0 ? got / 3 : got, count, 133);
}

int cgm_get_real(int count, cgm_real_value* out)
{
    return read_reals(cgm_reading_state()->real_precision, count, out, 130);
}

int cgm_get_vdc(int count, cgm_vdc_value* out)
{
    const cgm_meta_state* s = cgm_reading_state();
    if (s->vdc_type == 0) {
        // No buffer depends on this test, but it refuses a count that cannot fit before the first
        // block overwrites part of out.
        if (!fits(count, s->vdc_integer_precision))
            return cgm_run->error_status = 131;
        // Only int_value is set for integer VDCs. That is the member cgm_vdc_as reads for type 0,
        // so value must not be relied on here.
        int got = read_int_vdcs(s->vdc_integer_precision, count,
                                [&](int i, int v) { out[i].int_value = v; });
        return judge(got, count, 131);
    }
    scratch<cgm_real_value> r(count);
    int status = read_reals(s->vdc_real_precision, count, r.data(), 131);
    for (int i = 0; status == 0 && i < count; i++) {
        if (s->vdc_real_precision[0] == 0) {
            out[i].float_value = r[size_t(i)].float_value;
        } else {
            out[i].whole = r[size_t(i)].whole;
            out[i].fraction = r[size_t(i)].fraction;
        }
        out[i].value = r[size_t(i)].value;
    }
    return status;
}

int cgm_get_point(int count, cgm_point_value* out)
{
    // A first, coarse test at 8 bits per coordinate: it bounds the scratch of the real branch,
    // which is allocated before cgm_get_vdc makes its own test at the true precision.
    if (!fits(2L * count, 8))
        return cgm_run->error_status = 132;
    const cgm_meta_state* s = cgm_reading_state();
    if (s->vdc_type == 0) {
        // Integer coordinates go straight to the points: most point lists are of these.
        if (!fits(2L * count, s->vdc_integer_precision))
            return cgm_run->error_status = 132;
        // Even positions are x and odd ones y: value 5 goes to out[2].y.
        int got = read_int_vdcs(s->vdc_integer_precision, 2 * count, [&](int i, int v) {
            (i % 2 ? out[i / 2].y : out[i / 2].x).int_value = v;
        });
        // Every failure becomes 132 here, including the 27 that judge sets for end of data. The
        // real branch below does the same.
        return judge(got, 2 * count, 131) == 0 ? 0 : cgm_run->error_status = 132;
    }
    scratch<cgm_vdc_value> v(2L * count);
    int status = cgm_get_vdc(2 * count, v.data());
    if (status != 0)
        return cgm_run->error_status = 132;
    for (int i = 0; i < count; i++) {
        out[i].x = v[2 * size_t(i)];
        out[i].y = v[2 * size_t(i) + 1];
    }
    return 0;
}

int cgm_points_inside()
{
    // Bytes of one point: with 16-bit coordinates this is 4, so 30 bytes left hold 7 whole points.
    // A size of 0 is caught before the division.
    long bytes = 2L * vdc_bits(cgm_reading_state()) / 8;
    long inside = bytes > 0 ? cgm_run->bytes_remaining / bytes : 0;
    return inside > 0 ? int(inside) : 1;
}

// The table's string function delivers a finished status, so it is stored without going through
// judge.
int cgm_get_string(cgm_string_value* out)
{
    int status = pdt().string(out);
    return cgm_run->error_status = status;
}

// The fraction is added to the whole part even when that is negative: whole -1 with fraction 32768
// of 16 bits gives -0.5.
double cgm_get_fixed_real_num(const cgm_fixed_pair* p, int fraction_bits)
{
    return p->whole + std::ldexp(double(p->fraction), -fraction_bits);
}

int cgm_current_vdc_type()
{
    return cgm_run->meta_state.vdc_type;
}

// Returns the VDC type along with the value; a type other than 0 or 1 gives 0.
int get_vdc(const cgm_vdc_value* v, double* out)
{
    *out = cgm_vdc_as(*v, cgm_current_vdc_type());
    return cgm_current_vdc_type();
}

void get_point(const cgm_point_value* p, double* out)
{
    get_vdc(&p->x, &out[0]);
    get_vdc(&p->y, &out[1]);
}

// Works the value out from the raw members and the current real precision, where get_vdc takes the
// stored value. Fixed-point precisions that add up to neither 32 nor 64 give 0.
int old_get_vdc(const cgm_vdc_value* v, double* out)
{
    *out = 0;
    const int32_t* prec = cgm_run->meta_state.vdc_real_precision;
    if (cgm_run->meta_state.vdc_type == 0) {
        *out = v->int_value;
    } else if (cgm_run->meta_state.vdc_type == 1 && prec[0] == 1) {
        if (prec[1] + prec[2] == 32)
            *out = v->whole + v->fraction / 65536.0;
        else if (prec[1] + prec[2] == 64)
            *out = v->whole + v->fraction / 4294967296.0;
    } else if (cgm_run->meta_state.vdc_type == 1) {
        *out = v->float_value;
    }
    return cgm_run->meta_state.vdc_type;
}

// An error still pending from the last read is returned in place of a verdict, since value may
// then never have been filled. Otherwise 1 means outside low..high and 0 inside, both limits
// included.
int cgm_check_range(int low, int value, int high)
{
    if (cgm_run->error_status != 0)
        return cgm_run->error_status;
    return (value < low || value > high) ? 1 : 0;
}

namespace {

// Inclusive limits, addressed by the row numbers that the attribute getters pass; reordering rows
// would change their checks.
const int32_t ranges[11][2] = {{1, 5}, {0, 1},    {0, 5}, {0, 1000}, {0, 1000}, {1, 5},
                               {1, 5}, {0, 1000}, {0, 3}, {0, 3},    {0, 5}};

} // namespace

// -999 lies outside all the rows, so it cannot be mistaken for an accepted value. An unknown row
// gives it too.
int check_range(int row, int value)
{
    if (row < 0 || row > 10)
        return -999;
    return (value >= ranges[row][0] && value <= ranges[row][1]) ? value : -999;
}

} // namespace cgm
