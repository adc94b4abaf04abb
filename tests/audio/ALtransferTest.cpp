// The sample transfers, each on a table of samples: limits, rounding and sign.

#include "audio/ALtransfer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The limits of a signed 24-bit sample, which the device keeps in a 32-bit word.
const int32_t dmax = 8388607, dmin = -8388608;

// Runs one output transfer and returns the ring. The count is in samples for the stereo members
// and in frames for the channel mappings, so deviceWords must be large enough for what the
// function writes.
template <typename T>
std::vector<int32_t> writeBulk(ALbulkTransfer f, std::vector<T> in, int count, int deviceWords,
                               double floatMax = 1.0)
{
    // The filler shows any word the transfer did not write.
    std::vector<int32_t> ring(deviceWords, 0x5A5A5A5A);
    // floatMax is the caller's value that stands for full scale; the integer formats are tested
    // with 1.0.
    f(in.data(), ring.data(), count, floatMax);
    return ring;
}

// The input counterpart of writeBulk: device words go in and caller samples come out, with
// callerSamples sizing the result.
template <typename T>
std::vector<T> readBulk(ALbulkTransfer f, std::vector<int32_t> ring, int count, int callerSamples,
                        double floatMax = 1.0)
{
    // 99 stands in the output until the transfer overwrites it, so a sample left out makes the
    // comparison fail.
    std::vector<T> out(callerSamples, T(99));
    // The caller's buffer comes first in both directions, so here the first argument is the
    // destination.
    f(out.data(), ring.data(), count, floatMax);
    return out;
}

TEST(ALtransferTest, OutputSamplesOfEveryFormat)
{
    using V = std::vector<int32_t>;
    // Stereo members convert sample for sample.
    EXPECT_EQ(writeBulk<int8_t>(_ALWriteStereoToStereo_8t, {-128, 127, 0, -1, 1}, 5, 5),
              (V {dmin, 127 << 16, 0, -65536, 65536}));
    // Scaling by 256 takes 32767 to 8388352, a little below dmax, while -32768 reaches dmin
    // exactly.
    EXPECT_EQ(writeBulk<int16_t>(_ALWriteStereoToStereo_16t, {32767, -32768, -1}, 3, 3),
              (V {8388352, dmin, -256}));
    EXPECT_EQ(writeBulk<int32_t>(_ALWriteStereoToStereo_24t, {dmax, dmin, 0x7fffffff}, 3, 3),
              (V {dmax, dmin, 0x7fffffff})); // no clipping
    // 1.0 scales to 8388608, one above the range, and is clipped to dmax, as is 2.0. The tiny
    // 1.0e-7 scales to about 0.84 and is cut to 0.
    EXPECT_EQ(writeBulk<float>(_ALWriteStereoToStereo_f, {1.0f, -1.0f, 0.5f, 1.0e-7f, -0.75f, 2.0f},
                               6, 6),
              (V {dmax, dmin, 4194304, 0, -6291456, dmax}));
    // With full scale at 2.0, an input of 1.0 is half scale.
    EXPECT_EQ(writeBulk<float>(_ALWriteStereoToStereo_f, {1.0f}, 1, 1, 2.0), (V {4194304}));
    // -1.0e-7 scales to about -0.84 and gives 0, not -1: output conversion cuts toward zero,
    // unlike the integer input conversions tested below.
    EXPECT_EQ(writeBulk<double>(_ALWriteStereoToStereo_d, {1.0, -1.0, 0.5, -1.0e-7, 0.25}, 5, 5),
              (V {dmax, dmin, 4194304, 0, 2097152}));
    // A count of 0 leaves the ring alone.
    EXPECT_EQ(writeBulk<int16_t>(_ALWriteStereoToStereo_16t, {1}, 0, 1), (V {0x5A5A5A5A}));
}

TEST(ALtransferTest, OutputChannelMappings)
{
    using V = std::vector<int32_t>;
    // Each mono sample is written twice, so two frames fill four words.
    EXPECT_EQ(writeBulk<int8_t>(_ALWriteMonoToStereo_8t, {-128, 5}, 2, 4),
              (V {dmin, dmin, 5 << 16, 5 << 16}));
    EXPECT_EQ(writeBulk<int16_t>(_ALWriteMonoToStereo_16t, {-2}, 1, 2), (V {-512, -512}));
    EXPECT_EQ(writeBulk<int32_t>(_ALWriteMonoToStereo_24t, {77}, 1, 2), (V {77, 77}));
    EXPECT_EQ(writeBulk<float>(_ALWriteMonoToStereo_ft, {-0.5f}, 1, 2), (V {-4194304, -4194304}));
    // Clipping applies to both copies.
    EXPECT_EQ(writeBulk<double>(_ALWriteMonoToStereo_dt, {2.0}, 1, 2), (V {dmax, dmax}));

    // Four to two: channels 0+2 and 1+3, summed before the conversion, then clipped.
    EXPECT_EQ(writeBulk<int16_t>(_ALWrite4ChanTo2Chan_16t, {32767, 100, 32767, -100}, 1, 2),
              (V {dmax, 0}));
    // -128 + -128 would scale to twice dmin and is clipped. The second frame pairs 1 with 3 and 2
    // with 4, which shows the channel order.
    EXPECT_EQ(writeBulk<int8_t>(_ALWrite4ChanTo2Chan_8t, {-128, 10, -128, 20, 1, 2, 3, 4}, 2, 4),
              (V {dmin, 30 << 16, 4 << 16, 6 << 16}));
    // The 24-bit format is clipped when channels are summed, although the plain stereo copy passes
    // such values through.
    EXPECT_EQ(writeBulk<int32_t>(_ALWrite4ChanTo2Chan_24t, {dmax, dmin, 1, dmin}, 1, 2),
              (V {dmax, dmin}));
    // 0.25 + 0.25 gives half scale, and -0.75 + -0.5 is -1.25, which is clipped to dmin.
    EXPECT_EQ(writeBulk<float>(_ALWrite4ChanTo2Chan_ft, {0.25f, -0.75f, 0.25f, -0.5f}, 1, 2),
              (V {4194304, dmin}));
    EXPECT_EQ(writeBulk<double>(_ALWrite4ChanTo2Chan_dt, {0.5, 0.125, 0.5, 0.125}, 1, 2),
              (V {dmax, 2097152}));

    // With equal channel counts nothing is summed; the order is kept and each sample is scaled by
    // itself.
    EXPECT_EQ(writeBulk<int16_t>(_ALWrite4ChanTo4Chan_16t, {1, -1, 2, -2}, 1, 4),
              (V {256, -256, 512, -512}));
    EXPECT_EQ(writeBulk<int8_t>(_ALWrite4ChanTo4Chan_8t, {1, 2, 3, 4}, 1, 4),
              (V {65536, 131072, 196608, 262144}));
    EXPECT_EQ(writeBulk<int32_t>(_ALWrite4ChanTo4Chan_24t, {1, 2, 3, 4}, 1, 4), (V {1, 2, 3, 4}));
    EXPECT_EQ(writeBulk<float>(_ALWrite4ChanTo4Chan_ft, {1, -1, 0, 0.5f}, 1, 4),
              (V {dmax, dmin, 0, 4194304}));
    EXPECT_EQ(writeBulk<double>(_ALWrite4ChanTo4Chan_dt, {1, -1, 0, 0.5}, 1, 4),
              (V {dmax, dmin, 0, 4194304}));
}

TEST(ALtransferTest, WrapMembersSplitOneFrameAtTheRingsEnd)
{
    // One caller frame and how it is divided: left device words go before the ring's end, and the
    // rest go to its start.
    struct Case {
        ALwrapTransfer f;
        std::vector<int16_t> frame;
        int left;
        std::vector<int32_t> end, start;
    } cases[] = {
        {_ALWriteMonoToStereo_16w, {3}, 1, {768}, {768}},
        {_ALWrite4ChanTo2Chan_16w, {1, 2, 3, 4}, 1, {1024}, {1536}},
        {_ALWrite4ChanTo4Chan_16w, {1, 2, 3, 4}, 3, {256, 512, 768}, {1024}},
        {_ALWrite4ChanTo4Chan_16w, {1, 2, 3, 4}, 1, {256}, {512, 768, 1024}},
    };
    for (Case& c : cases) {
        // Sized to the expected parts, so each comparison covers all the words of that part.
        std::vector<int32_t> end(c.end.size()), start(c.start.size());
        // For four channels into two, 1 + 3 gives 1024 at the end and 2 + 4 gives 1536 at the
        // start. The two four-channel cases split the same frame after three words and after one.
        c.f(c.frame.data(), end.data(), c.left, start.data(), 1.0);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(start, c.start);
    }
    // Every format of the mono wrap, the float ones multiplying first.
    int32_t a, b;
    int8_t s8 = -128;
    _ALWriteMonoToStereo_8w(&s8, &a, 1, &b, 1.0);
    EXPECT_EQ(a, dmin);
    int32_t s24 = 12345;
    _ALWriteMonoToStereo_24w(&s24, &a, 1, &b, 1.0);
    EXPECT_EQ(b, 12345);
    float sf = 0.1f;
    _ALWriteMonoToStereo_fw(&sf, &a, 1, &b, 3.0);
    // The expected value follows the order of the conversion: multiply by 8388608, divide by full
    // scale, narrow to float, then cut to an integer, about 279620.
    EXPECT_EQ(a, int32_t(float(double(0.1f) * 8388608.0 / 3.0)));
    double sd = -1.5;
    _ALWriteMonoToStereo_dw(&sd, &a, 1, &b, 1.0);
    // -1.5 lies beyond full scale, so the wrap members clip too.
    EXPECT_EQ(b, dmin);
    // The other wrap members of each format.
    const int8_t q8[4] = {1, 1, 1, 1};
    int32_t e4[4], s4[4];
    // The transfer type takes a non-const caller pointer because input and output share it, hence
    // the casts on these constant frames.
    _ALWrite4ChanTo2Chan_8w(const_cast<int8_t*>(q8), e4, 1, s4, 1.0);
    EXPECT_EQ(e4[0], 2 << 16);
    EXPECT_EQ(s4[0], 2 << 16);
    const int32_t q24[4] = {1, 2, 3, 4};
    _ALWrite4ChanTo2Chan_24w(const_cast<int32_t*>(q24), e4, 1, s4, 1.0);
    // The second sum, 2 + 4, is the word that falls at the ring's start.
    EXPECT_EQ(s4[0], 6);
    _ALWrite4ChanTo4Chan_24w(const_cast<int32_t*>(q24), e4, 2, s4, 1.0);
    // Two words fit before the end, so s4 receives channels three and four.
    EXPECT_EQ(s4[1], 4);
    const float qf[4] = {0.5f, 0, 0.5f, 0};
    _ALWrite4ChanTo2Chan_fw(const_cast<float*>(qf), e4, 1, s4, 1.0);
    // 0.5 + 0.5 reaches full scale and is clipped to dmax.
    EXPECT_EQ(e4[0], dmax);
    _ALWrite4ChanTo4Chan_fw(const_cast<float*>(qf), e4, 1, s4, 1.0);
    // After one word at the end, s4[1] is the third channel, 0.5.
    EXPECT_EQ(s4[1], 4194304);
    const double qd[4] = {0.5, 0.25, 0.5, 0.25};
    _ALWrite4ChanTo2Chan_dw(const_cast<double*>(qd), e4, 1, s4, 1.0);
    EXPECT_EQ(s4[0], 4194304);
    _ALWrite4ChanTo4Chan_dw(const_cast<double*>(qd), e4, 3, s4, 1.0);
    // Three words fit before the end, so the fourth channel, 0.25, opens the start.
    EXPECT_EQ(s4[0], 2097152);
    const int8_t q4[4] = {-1, -2, -3, -4};
    _ALWrite4ChanTo4Chan_8w(const_cast<int8_t*>(q4), e4, 2, s4, 1.0);
    // -4 * 65536, the fourth channel after a split in the middle.
    EXPECT_EQ(s4[1], -262144);
}

TEST(ALtransferTest, InputSamplesRoundTowardMinusInfinity)
{
    using V8 = std::vector<int8_t>;
    // Mono input is the mean of left and right. The pair -1 and 0 gives -1 rather than 0, since
    // the result is rounded down.
    EXPECT_EQ(readBulk<int8_t>(_ALReadMonoFromStereo_8t, {dmin, dmin, 1, 0, -1, 0}, 3, 3),
              (V8 {-128, 0, -1}));
    EXPECT_EQ(readBulk<int16_t>(_ALReadMonoFromStereo_16t, {dmax, dmax, -1, 0}, 2, 2),
              (std::vector<int16_t> {32767, -1}));
    // 3 / 2 gives 1 and -3 / 2 gives -2, where integer division in C++ would give -1.
    EXPECT_EQ(readBulk<int32_t>(_ALReadMonoFromStereo_24t, {3, 0, -3, 0}, 2, 2),
              (std::vector<int32_t> {1, -2}));
    EXPECT_EQ(readBulk<float>(_ALReadMonoFromStereo_ft, {4194304, 4194304}, 1, 1),
              (std::vector<float> {0.5f}));
    // The mean is negative full scale, which floatMax turns into -2.0.
    EXPECT_EQ(readBulk<double>(_ALReadMonoFromStereo_dt, {dmin, dmin}, 1, 1, 2.0),
              (std::vector<double> {-2.0}));

    // 65535 is just short of one 8-bit step and gives 0, while -1 rounds down to -1.
    EXPECT_EQ(readBulk<int8_t>(_ALReadStereoFromStereo_8, {dmin, 65535, -1}, 3, 3),
              (V8 {-128, 0, -1}));
    // -257 / 256 is slightly below -1 and rounds down to -2.
    EXPECT_EQ(readBulk<int16_t>(_ALReadStereoFromStereo_16, {8388352, -257}, 2, 2),
              (std::vector<int16_t> {32767, -2}));
    EXPECT_EQ(readBulk<int32_t>(_ALReadStereoFromStereo_24, {-5}, 1, 1),
              (std::vector<int32_t> {-5}));
    EXPECT_EQ(readBulk<float>(_ALReadStereoFromStereo_f, {dmin}, 1, 1),
              (std::vector<float> {-1.0f}));
    // 2097152 is a quarter of full scale, and a quarter of 4.0 is 1.0.
    EXPECT_EQ(readBulk<double>(_ALReadStereoFromStereo_d, {2097152}, 1, 1, 4.0),
              (std::vector<double> {1.0}));
}

TEST(ALtransferTest, FourChannelInputFillsTheMissingChannelsWithZero)
{
    // One 8-bit step up and one down: 256 in 16 bits and 1/128, or 0.0078125, as a fraction of
    // full scale.
    const std::vector<int32_t> two = {65536, -65536};
    EXPECT_EQ(readBulk<int8_t>(_ALRead4ChanFromStereo_8t, two, 1, 4),
              (std::vector<int8_t> {1, -1, 0, 0}));
    EXPECT_EQ(readBulk<int16_t>(_ALRead4ChanFromStereo_16t, two, 1, 4),
              (std::vector<int16_t> {256, -256, 0, 0}));
    EXPECT_EQ(readBulk<int32_t>(_ALRead4ChanFromStereo_24t, two, 1, 4),
              (std::vector<int32_t> {65536, -65536, 0, 0}));
    EXPECT_EQ(readBulk<float>(_ALRead4ChanFromStereo_ft, two, 1, 4),
              (std::vector<float> {0.0078125f, -0.0078125f, 0, 0}));
    EXPECT_EQ(readBulk<double>(_ALRead4ChanFromStereo_dt, two, 1, 4),
              (std::vector<double> {0.0078125, -0.0078125, 0, 0}));

    // The last word is the lower limit, which must come out as the lowest value of each format.
    const std::vector<int32_t> four = {65536, -65536, 131072, dmin};
    EXPECT_EQ(readBulk<int8_t>(_ALRead4ChanFrom4Chan_8t, four, 1, 4),
              (std::vector<int8_t> {1, -1, 2, -128}));
    EXPECT_EQ(readBulk<int16_t>(_ALRead4ChanFrom4Chan_16t, four, 1, 4),
              (std::vector<int16_t> {256, -256, 512, -32768}));
    EXPECT_EQ(readBulk<int32_t>(_ALRead4ChanFrom4Chan_24t, four, 1, 4), four);
    EXPECT_EQ(readBulk<float>(_ALRead4ChanFrom4Chan_ft, four, 1, 4),
              (std::vector<float> {0.0078125f, -0.0078125f, 0.015625f, -1}));
    EXPECT_EQ(readBulk<double>(_ALRead4ChanFrom4Chan_dt, four, 1, 4),
              (std::vector<double> {0.0078125, -0.0078125, 0.015625, -1}));

    // Wrap members gather the frame from both ends of the ring.
    int32_t end[3] = {65536, 131072, 196608}, start[3] = {262144, 0, 0};
    int8_t out8[4];
    // The first three channels come from the end and the fourth from the start.
    _ALRead4ChanFrom4Chan_8w(out8, end, 3, start, 1.0);
    EXPECT_EQ(std::vector<int8_t>(out8, out8 + 4), (std::vector<int8_t> {1, 2, 3, 4}));
    int16_t out16[4];
    _ALRead4ChanFromStereo_16w(out16, end, 1, start, 1.0);
    // A stereo device gives one word from each end, 65536 / 256 and 262144 / 256; the other two
    // channels are zero.
    EXPECT_EQ(std::vector<int16_t>(out16, out16 + 4), (std::vector<int16_t> {256, 1024, 0, 0}));
    int32_t m24;
    _ALReadMonoFromStereo_24w(&m24, end, 1, start, 1.0);
    // The mean of the two ends, 163840, is what the mono checks below scale to their own formats.
    EXPECT_EQ(m24, (65536 + 262144) / 2);
    float mf;
    _ALReadMonoFromStereo_fw(&mf, end, 1, start, 1.0);
    // The divisor is twice 8388608: once for the mean and once for full scale.
    EXPECT_FLOAT_EQ(mf, (65536.0f + 262144.0f) / 16777216.0f);
    double md;
    _ALReadMonoFromStereo_dw(&md, end, 1, start, 1.0);
    EXPECT_DOUBLE_EQ(md, (65536.0 + 262144.0) / 16777216.0);
    int8_t m8;
    _ALReadMonoFromStereo_8w(&m8, end, 1, start, 1.0);
    // 163840 / 65536 is 2.5, rounded down to 2.
    EXPECT_EQ(m8, 2);
    int16_t m16;
    _ALReadMonoFromStereo_16w(&m16, end, 1, start, 1.0);
    // 163840 / 256 divides evenly, so no rounding is involved.
    EXPECT_EQ(m16, 640);
    float f4[4];
    _ALRead4ChanFromStereo_fw(f4, end, 1, start, 1.0);
    EXPECT_EQ(f4[3], 0.0f);
    double d4[4];
    _ALRead4ChanFrom4Chan_dw(d4, end, 2, start, 1.0);
    // With two words at the end, the third channel is the first word of the start.
    EXPECT_DOUBLE_EQ(d4[2], 262144.0 / 8388608.0);
    int32_t i4[4];
    _ALRead4ChanFrom4Chan_24w(i4, end, 1, start, 1.0);
    // With one word at the end, the second channel is already taken from the start.
    EXPECT_EQ(i4[1], 262144);
    _ALRead4ChanFromStereo_24w(i4, end, 1, start, 1.0);
    EXPECT_EQ(i4[1], 262144);
    _ALRead4ChanFromStereo_8w(out8, end, 1, start, 1.0);
    EXPECT_EQ(out8[1], 4);
    _ALRead4ChanFrom4Chan_16w(out16, end, 1, start, 1.0);
    // This zero is read from start[2]; a four-channel device has no channel to fill in.
    EXPECT_EQ(out16[3], 0);
    _ALRead4ChanFromStereo_dw(d4, end, 1, start, 1.0);
    // This zero is filled in, since the device has just two channels.
    EXPECT_EQ(d4[2], 0.0);
    _ALRead4ChanFrom4Chan_fw(f4, end, 3, start, 1.0);
    // With three words at the end, the fourth channel is start[0], 1/32 of full scale.
    EXPECT_FLOAT_EQ(f4[3], 262144.0f / 8388608.0f);
}

} // namespace
