// The body's two-decimal numbers are the C library's "%.2f", byte for byte: halves of the
// last place, values just beside them, negatives, zeros, huge and non-finite values, and a
// spread of random ones.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>

#include "cgmlib/eps/eps_num.h"
#include "eps_fixture.h"

namespace {

// The reference text. DBL_MAX needs 309 digits before the point, so with a sign, the point, two
// decimals and the terminator it takes 314 bytes, which the 400 here hold.
std::string library(double v)
{
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string ours(double v)
{
    char buf[cgm::EPS_NUM_MAX];
    int n = cgm::eps_fmt2(buf, v);
    // The returned count must leave out the terminator, since a caller may write that many bytes
    // straight to a file.
    EXPECT_EQ(size_t(n), std::strlen(buf));
    return buf;
}

TEST(EpsNumbers, TwoDecimalsAsTheCLibraryWritesThem)
{
    const double edges[] = {0,
                            -0.0,
                            0.005,
                            0.015,
                            0.125,
                            0.375,
                            -0.125,
                            1.005,
                            2.675,
                            -0.001,
                            -0.005,
                            -0.004999,
                            0.5,
                            1.5,
                            2.5,
                            549.995,
                            550,
                            -549.995,
                            123.455,
                            0.045,
                            1e13 - 1,
                            1e13,
                            -1e13,
                            9999999999999.995,
                            1e300,
                            -1e300,
                            DBL_MIN,
                            -DBL_MIN,
                            DBL_MAX,
                            INFINITY,
                            -INFINITY,
                            NAN,
                            std::nextafter(0.125, 1.0),
                            std::nextafter(0.125, 0.0)};
    // Comparing text rather than numbers lets the sign of a zero count: -0.001 has to give
    // "-0.00", not "0.00".
    for (double v : edges)
        EXPECT_EQ(ours(v), library(v)) << v;
    // The fixed seed makes each run draw the same values, so a mismatch can be reproduced.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> page(-1000, 1000);
    int differ = 0;
    for (int i = 0; i < 400000; i++) {
        double v;
        switch (i % 4) {
        case 0:
            v = page(random);
            break;
        case 1: // exact halves of the last place and their neighbours
            // An integer from -1000000 to 999999 plus a half, over 100: 12 gives 0.125, a true
            // tie, while 100 gives 1.005, which binary can only hold approximately.
            v = (double(int64_t(random() % 2000000) - 1000000) + 0.5) / 100.0;
            // Of these values every second one stays as it is. The others move by one
            // representable step, up for i = 5 and down for i = 21.
            v = i % 8 == 1 ? v : std::nextafter(v, i % 3 ? 1e9 : -1e9);
            break;
        case 2: { // any bit pattern
            // Raw bits also reach infinities, NaNs and subnormals, which the uniform range would
            // practically never produce.
            uint64_t bits = random();
            std::memcpy(&v, &bits, sizeof v);
            break;
        }
        default:
            // Exponents from -60 to 19 spread the sizes from almost nothing up to about 5.2e8.
            v = std::ldexp(page(random), int(random() % 80) - 60);
        }
        // Each mismatch is counted but only the first nine are printed, so a broken formatter does
        // not flood the log.
        if (ours(v) != library(v) && ++differ < 10)
            ADD_FAILURE() << v << ": " << ours(v) << " against " << library(v);
    }
    EXPECT_EQ(differ, 0);
}

TEST(EpsNumbers, ValuesThenTheTail)
{
    epstest::Sink sink;
    // Each number is followed by one space and the tail comes last as given, so an empty list
    // writes its tail alone.
    cgm::eps_put2(sink.file, {1.005, -0.001, 3}, "li ");
    cgm::eps_put2(sink.file, {}, "np\n");
    cgm::eps_put2(sink.file, {1e300}, "x");
    EXPECT_EQ(sink.text(), "1.00 -0.00 3.00 li np\n" + library(1e300) + " x");
}

} // namespace
