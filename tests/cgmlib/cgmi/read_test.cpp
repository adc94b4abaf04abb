// Primitive and typed readers on bytes of one element.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "cgm_fixture.h"
#include "cgmlib/cgmi/cgmi_binary.h"
#include "cgmlib/cgmi/cgmi_run.h"

using namespace cgm;
using namespace cgmtest;

namespace {

// Makes `bytes` the parameter data of the current element.
class Feed {
public:
    // Presents the bytes to the readers as one element that is already open, with its header
    // consumed. The stream reads straight from data_, so the member copy has to outlive it; data_
    // is empty only when there are no parameters, and the size of 1 then avoids asking fmemopen
    // for a zero-length buffer.
    explicit Feed(const std::string& bytes) : data_(bytes)
    {
        file_ =
            fmemopen(data_.empty() ? nullptr : &data_[0], data_.size() ? data_.size() : 1, "rb");
        cgm::cgm_run->file = file_;
        // The readers are bounded by these counters as well as by the stream, so both must start
        // at the full size of the data.
        cgm_run->bytes_remaining = cgm_run->parameter_list_length = int32_t(data_.size());
        cgm_run->bytes_already_read = cgm_run->element_bytes_read = 0;
        // Describes a short-form element with no further partition.
        cgm_run->long_header = 0;
        cgm_run->partition_flag = 0;
        cgm_run->cgm_end_element = data_.empty();
        cgm_run->error_status = 0;
    }
    // The body runs before data_ is destroyed, so the stream closes while its buffer still exists.
    // cgm_run->file keeps the closed stream, so read only while a Feed is alive.
    ~Feed() { std::fclose(file_); }
    // Counts what the readers have deducted from bytes_remaining, not the stream position.
    long consumed() const { return long(data_.size()) - cgm_run->bytes_remaining; }

private:
    std::string data_;
    FILE* file_;
};

TEST(CgmRead, SignedIntegers)
{
    // The sign comes from the top bit of the given width: 80 is -128 at 8 bits, while 0080 is 128
    // at 16 bits.
    struct {
        const char* bytes;
        int bits;
        int value;
    } cases[] = {{"FFFE", 16, -2}, {"0080", 16, 128},    {"800000", 24, -8388608},   {"7F", 8, 127},
                 {"80", 8, -128},  {"FFFFFFFF", 32, -1}, {"80000000", 32, INT32_MIN}};
    for (const auto& c : cases) {
        Feed f(hex(c.bytes));
        int v = 0;
        // The primitive readers return the number of values read, or -1 on failure.
        EXPECT_EQ(cgmbin_get_signed_int(c.bits, 1, &v), 1) << c.bytes;
        EXPECT_EQ(v, c.value) << c.bytes;
    }
    Feed f(hex("0001"));
    int v[2];
    EXPECT_EQ(cgmbin_get_signed_int(16, 2, v), -1); // runs out
    EXPECT_EQ(cgmbin_get_signed_int(12, 1, v), -1); // no such width
}

TEST(CgmRead, PackedUnsigned)
{
    {
        // The nibbles A, B and C give 10, 11 and 12. They fill 12 bits, yet two whole bytes are
        // consumed, the last nibble being padding.
        Feed f(hex("ABC0"));
        int v[3];
        EXPECT_EQ(cgmbin_get_unsigned_int(4, 3, v), 3);
        EXPECT_EQ(v[0], 10);
        EXPECT_EQ(v[1], 11);
        EXPECT_EQ(v[2], 12);
        EXPECT_EQ(f.consumed(), 2);
    }
    {
        // 1B is 00 01 10 11 in binary, so values come out from the high bits down.
        Feed f(hex("1B"));
        int v[4];
        EXPECT_EQ(cgmbin_get_unsigned_int(2, 4, v), 4);
        EXPECT_EQ(std::vector<int>(v, v + 4), (std::vector<int> {0, 1, 2, 3}));
    }
    {
        Feed f(hex("A5"));
        int v[8];
        EXPECT_EQ(cgmbin_get_unsigned_int(1, 8, v), 8);
        EXPECT_EQ(std::vector<int>(v, v + 8), (std::vector<int> {1, 0, 1, 0, 0, 1, 0, 1}));
    }
    {
        Feed f(hex("FFFF"));
        int v[2];
        EXPECT_EQ(cgmbin_get_unsigned_int(16, 1, v), 1);
        EXPECT_EQ(v[0], 65535);
    }
}

TEST(CgmRead, FixedPointReals)
{
    // The whole part is signed and the fraction is always added to it: FFFF 8000 is -1 +
    // 32768/65536 = -0.5.
    struct {
        const char* bytes;
        int whole, fraction;
        double value;
    } cases[] = {{"0001 8000", 16, 16, 1.5},
                 {"FFFF 8000", 16, 16, -0.5},
                 {"00000002 40000000", 32, 32, 2.25},
                 {"FFFFFFFF C0000000", 32, 32, -0.25}};
    for (const auto& c : cases) {
        Feed f(hex(c.bytes));
        cgm_fixed_pair p;
        ASSERT_EQ(cgmbin_get_fixed_point(c.whole, c.fraction, 1, &p), 1) << c.bytes;
        EXPECT_DOUBLE_EQ(cgm_get_fixed_real_num(&p, c.fraction), c.value) << c.bytes;
    }
}

TEST(CgmRead, FloatingPointReals)
{
    // The width e includes the sign bit, so 9 + 23 makes 32 bits and 12 + 52 makes 64. Infinities
    // are read as 2^23 - 1 and -2^23, while a NaN fails with -1.
    struct {
        const char* bytes;
        int e, f;
        int result;
        double value;
    } cases[] = {
        {"3FC00000", 9, 23, 1, 1.5},
        {"7F800000", 9, 23, 1, 8388607.0},
        {"FF800000", 9, 23, 1, -8388608.0},
        {"7FC00000", 9, 23, -1, 0},
        {"BF400000", 9, 23, 1, -0.75},
        {"00000001", 9, 23, 1, std::ldexp(1.0, -149)},
        {"3FF8000000000000", 12, 52, 1, 1.5},
        {"C059000000000000", 12, 52, 1, -100.0},
        {"0000000000000001", 12, 52, 1, std::ldexp(1.0, -1074)},
        {"7FF0000000000001", 12, 52, -1, 0},
    };
    for (const auto& c : cases) {
        Feed f(hex(c.bytes));
        double v = 0;
        EXPECT_EQ(cgmbin_get_float_point(c.e, c.f, 1, &v), c.result) << c.bytes;
        if (c.result == 1) {
            EXPECT_EQ(v, c.value) << c.bytes;
        }
    }
}

TEST(CgmRead, Strings)
{
    // A count of FF introduces the long form, whose 16-bit words hold a continuation bit and a
    // 15-bit length: 8002 means 2 characters with more to follow, 0001 a final 1.
    struct {
        const char* bytes;
        int status;
        const char* text;
    } cases[] = {{"03 616263", 0, "abc"},
                 {"FF 8002 6162 0001 63", 0, "abc"},
                 {"00", 0, nullptr},
                 {"05 6162", 134, "ab"}}; // the element holds less than the count says
    for (const auto& c : cases) {
        Feed f(hex(c.bytes));
        // The caller owns the text. Starting from null lets the one free below serve the empty
        // string too.
        cgm_string_value s = {0, nullptr};
        EXPECT_EQ(cgmbin_get_string(&s), c.status) << c.bytes;
        if (c.status == 0) {
            if (c.text) {
                EXPECT_STREQ(s.text, c.text);
                EXPECT_EQ(s.length, int(strlen(c.text)));
            } else {
                EXPECT_EQ(s.text, nullptr);
                EXPECT_EQ(s.length, 0);
            }
        }
        std::free(s.text);
    }
}

// The typed readers take their widths and modes from cgm_run->meta_state, so tests change those
// fields between reads. Unlike the primitives, they return 0 on success and an error number on
// failure.
class CgmTyped : public ::testing::Test {
protected:
    void SetUp() override
    {
        cgm_set_defaults();
        cgm_set_binary_defaults();
        cgm_set_meta_state();
        cgm_run->state_register = PICTOPEN;
        cgm_run->in_meta_def_rep = 0;
    }
    void TearDown() override { cgm_free_meta_state(); }
};

TEST_F(CgmTyped, VdcAtEachPrecision)
{
    for (int bits : {16, 24, 32}) {
        cgm_run->meta_state.vdc_integer_precision = bits;
        std::string b = bits == 16 ? hex("FF9C") : bits == 24 ? hex("FFFF9C") : hex("FFFFFF9C");
        Feed f(b);
        cgm_vdc_value v = {};
        EXPECT_EQ(cgm_get_vdc(1, &v), 0) << bits;
        EXPECT_EQ(v.int_value, -100) << bits;
    }
    // Switches VDCs from integer to real. The precision set up by the fixture is still fixed point
    // with 16 and 16 bits, so 0002 4000 is 2 + 16384/65536 = 2.25.
    cgm_run->meta_state.vdc_type = 1;
    {
        Feed f(hex("0002 4000"));
        cgm_vdc_value v = {};
        EXPECT_EQ(cgm_get_vdc(1, &v), 0);
        EXPECT_DOUBLE_EQ(v.value, 2.25);
        EXPECT_EQ(v.whole, 2);
        EXPECT_EQ(v.fraction, 0x4000u);
    }
    // A first entry of 0 selects floating point; the other two are the exponent and fraction
    // widths.
    cgm_run->meta_state.vdc_real_precision[0] = 0;
    cgm_run->meta_state.vdc_real_precision[1] = 9;
    cgm_run->meta_state.vdc_real_precision[2] = 23;
    {
        Feed f(hex("3FC00000 BF400000"));
        cgm_point_value p = {};
        EXPECT_EQ(cgm_get_point(1, &p), 0);
        EXPECT_DOUBLE_EQ(p.x.value, 1.5);
        EXPECT_DOUBLE_EQ(p.y.float_value, -0.75);
    }
    {
        Feed f(hex("7FC00000 00000000"));
        cgm_point_value p = {};
        EXPECT_EQ(cgm_get_point(1, &p), 132); // not a number
    }
}

TEST_F(CgmTyped, ColoursAndCounts)
{
    {
        Feed f(hex("FF 00 80"));
        cgm_rgb_value c;
        EXPECT_EQ(cgm_get_col_direct(1, &c), 0);
        EXPECT_EQ(c.red, 255);
        EXPECT_EQ(c.blue, 128);
    }
    // In this mode a colour is an RGB triple, so two colours take 6 bytes and the fifth is the
    // second green.
    cgm_run->meta_state.colour_selection_mode = 1;
    {
        Feed f(hex("01 02 03 04 05 06"));
        cgm_colour_value c[2] = {};
        EXPECT_EQ(cgm_get_colour(2, c), 0);
        EXPECT_EQ(c[1].green, 5);
    }
    {
        // A count far beyond the element's bytes fails before anything is sized by it.
        Feed f(hex("01 02 03"));
        // Room for one colour is enough only because the count is checked against the 3 bytes
        // before anything is stored.
        std::vector<cgm_colour_value> c(1);
        EXPECT_EQ(cgm_get_colour(1 << 28, c.data()), 133);
    }
    {
        // More than 32767 values in one call are fine.
        std::string b(2 * 40000, '\x01');
        // Each integer is 0101, or 257; checking the last one shows that the count was not cut to
        // 16 bits.
        Feed f(b);
        std::vector<int> v(40000);
        EXPECT_EQ(cgm_get_integer(40000, v.data()), 0);
        EXPECT_EQ(v[39999], 257);
    }
    {
        Feed f(hex("00"));
        int v;
        EXPECT_EQ(cgm_get_integer(1, &v), 129);
    }
}

TEST(CgmRangeChecks, Tables)
{
    // A rejected value comes back as -999, an accepted one unchanged.
    EXPECT_EQ(check_range(3, 1001), -999);
    EXPECT_EQ(check_range(0, 5), 5);
    EXPECT_EQ(check_range(6, 0), -999);
    EXPECT_EQ(check_range(11, 0), -999);
    cgm_run->error_status = 0;
    EXPECT_EQ(cgm_check_range(0, 5, 4), 1);
    EXPECT_EQ(cgm_check_range(0, 4, 4), 0);
    // An error already pending is returned in place of the result of the check.
    cgm_run->error_status = 7;
    EXPECT_EQ(cgm_check_range(0, 1, 4), 7);
    // cgm_run outlives the test, so the pending error must not remain for later ones.
    cgm_run->error_status = 0;
}

} // namespace
