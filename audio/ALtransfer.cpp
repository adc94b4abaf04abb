/*
 * Converts samples between the caller's format and the ring's signed 24-bit values. Each exported
 * function joins a sample format, which converts single values, with a channel mapping, which says
 * how many samples and words make a frame and how they combine. The bulk templates step through
 * consecutive frames, and the wrap templates handle one frame split across the ring's end. The
 * macros near the end stamp out the named functions that the tables in ALport.cpp point to.
 */
#include "audio/ALtransfer.h"

#include <cmath>

namespace {

const int32_t deviceMin = -8388608, deviceMax = 8388607;

// Takes 64 bits so that a scaled sum can be tested before it is narrowed.
int32_t clip(int64_t v)
{
    return v < deviceMin ? deviceMin : v > deviceMax ? deviceMax : int32_t(v);
}

// A float product to a device sample: clipped, else truncated toward zero (a sample that
// is not a number is silence).
template <typename R>
int32_t clipTruncate(R p)
{
    // Must come first: comparisons with NaN are false, so it would reach the integer conversion,
    // which is undefined for it. Both limits are exact even in float, so the tests below do not
    // round them.
    if (std::isnan(p))
        return 0;
    if (p < R(deviceMin))
        return deviceMin;
    if (p > R(deviceMax))
        return deviceMax;
    return int32_t(p);
}

// Sample formats: conversion of one caller sample to a device sample (out), of a sum of
// two caller samples (outSum, clipped), and back (in, inMono for the mean of a stereo pair).
template <typename S, int Shift>
struct IntFormat {
    using T = S;
    // Empty, but built from floatMax like the float version, so the transfer templates can treat
    // both alike.
    struct Ctx {
        explicit Ctx(double) { }
    };
    // Scales the sample to the top of the 24-bit range: 16-bit 1000 becomes 256000, and 8-bit -128
    // becomes -8388608. Multiplying avoids left-shifting a negative number. The 24-bit format has
    // shift 0 and passes its value on unclipped.
    static int32_t out(T s, const Ctx&) { return int32_t(s) * (int32_t(1) << Shift); }
    static int32_t outMonoWrap(T s, const Ctx& c) { return out(s, c); }
    static int32_t outSum(T a, T b, const Ctx&)
    {
        // Added before clipping: 16-bit 30000 + 30000 scales to 15360000 and is held at 8388607.
        return clip((int64_t(a) + b) * (int64_t(1) << Shift));
    }
    // The shift drops the low bits and rounds downward, so device value -1 reads as -1 in 16 bits,
    // not 0.
    static T in(int32_t d, const Ctx&) { return T(d >> Shift); }
    // The extra shift bit halves the sum. For 16 bits, device values 256 and 768 add to 1024, and
    // 1024 >> 9 is 2, the mean of 1 and 3.
    static T inMono(int32_t a, int32_t b, const Ctx&) { return T((int64_t(a) + b) >> (Shift + 1)); }
};
using I8 = IntFormat<int8_t, 16>;
using I16 = IntFormat<int16_t, 8>;
using I24 = IntFormat<int32_t, 0>;

template <typename R>
struct FloatFormat {
    using T = R;
    // Works out the scales once per transfer call, so the sample loop only multiplies. monoScale
    // is half of inScale, which turns a sum of two channels into their mean. floatMax must not be
    // zero.
    struct Ctx {
        explicit Ctx(double floatMax)
            : outScale(R(8388608.0 / floatMax)), inScale(R(floatMax / 8388608.0)),
              monoScale(R(floatMax / 16777216.0)), floatMax(floatMax)
        {
        }
        R outScale, inScale, monoScale;
        double floatMax;
    };
    // With floatMax 1.0, a sample of 0.5 becomes 4194304, while 1.0 scales to 8388608, one past
    // the top, and is clipped to 8388607.
    static int32_t out(T s, const Ctx& c) { return clipTruncate<R>(s * c.outScale); }
    // The mono wrap member multiplies first, in double precision.
    static int32_t outMonoWrap(T s, const Ctx& c)
    {
        // Rounding can differ slightly from out, which uses the prepared scale, so the two are not
        // interchangeable bit for bit.
        return clipTruncate<R>(R(double(s) * 8388608.0 / c.floatMax));
    }
    // The sum is scaled before it is clipped, so opposite signs cancel: 0.75 and -0.5 with
    // floatMax 1.0 give 2097152.
    static int32_t outSum(T a, T b, const Ctx& c) { return clipTruncate<R>(R(a + b) * c.outScale); }
    static T in(int32_t d, const Ctx& c) { return R(d) * c.inScale; }
    static T inMono(int32_t a, int32_t b, const Ctx& c) { return R(int64_t(a) + b) * c.monoScale; }
};
using F32 = FloatFormat<float>;
using F64 = FloatFormat<double>;

// Channel mappings: Port caller samples and Device ring samples per frame.
struct MonoStereo {
    static constexpr int Port = 1, Device = 2;
    template <class F>
    static void put(const typename F::T* in, int32_t* dev, const typename F::Ctx& c, bool wrap)
    {
        // Both device channels get the same value; only the split frame uses the other formula.
        dev[0] = dev[1] = wrap ? F::outMonoWrap(in[0], c) : F::out(in[0], c);
    }
    template <class F>
    static void get(typename F::T* out, const int32_t* dev, const typename F::Ctx& c)
    {
        out[0] = F::inMono(dev[0], dev[1], c);
    }
};
struct Stereo {
    // One sample is one device word, so the template count means samples here and no wrap version
    // is needed.
    static constexpr int Port = 1, Device = 1; // counted in samples
    template <class F>
    static void put(const typename F::T* in, int32_t* dev, const typename F::Ctx& c, bool)
    {
        dev[0] = F::out(in[0], c);
    }
    template <class F>
    static void get(typename F::T* out, const int32_t* dev, const typename F::Ctx& c)
    {
        out[0] = F::in(dev[0], c);
    }
};
struct FourTwo {
    static constexpr int Port = 4, Device = 2;
    template <class F>
    static void put(const typename F::T* in, int32_t* dev, const typename F::Ctx& c, bool)
    {
        // Caller channels 0 and 2 share the first device channel, 1 and 3 the second. The sum is
        // not halved, so loud pairs clip.
        dev[0] = F::outSum(in[0], in[2], c);
        dev[1] = F::outSum(in[1], in[3], c);
    }
    template <class F>
    static void get(typename F::T* out, const int32_t* dev, const typename F::Ctx& c)
    {
        out[0] = F::in(dev[0], c);
        out[1] = F::in(dev[1], c);
        // The device supplies two channels, so the other two are filled with silence to keep the
        // caller's frame whole.
        out[2] = out[3] = typename F::T(0);
    }
};
struct FourFour {
    static constexpr int Port = 4, Device = 4;
    template <class F>
    static void put(const typename F::T* in, int32_t* dev, const typename F::Ctx& c, bool)
    {
        for (int k = 0; k < 4; k++)
            dev[k] = F::out(in[k], c);
    }
    template <class F>
    static void get(typename F::T* out, const int32_t* dev, const typename F::Ctx& c)
    {
        for (int k = 0; k < 4; k++)
            out[k] = F::in(dev[k], c);
    }
};

template <class F, class M>
void writeBulk(void* caller, int32_t* ring, int count, double floatMax)
{
    typename F::Ctx c(floatMax);
    const typename F::T* in = static_cast<const typename F::T*>(caller);
    // The count must not reach past the ring's end, because these loops do no wrapping; the
    // callers limit the run beforehand.
    for (int f = 0; f < count; f++)
        M::template put<F>(in + f * M::Port, ring + f * M::Device, c, false);
}

template <class F, class M>
void writeWrap(void* caller, int32_t* ring, int left, int32_t* start, double floatMax)
{
    typename F::Ctx c(floatMax);
    // Sized for the widest mapping, four device words. The frame is converted whole here and split
    // afterwards, so the mappings need not know about the ring's end.
    int32_t frame[4];
    M::template put<F>(static_cast<const typename F::T*>(caller), frame, c, true);
    // With four device channels and left at 3, words 0 to 2 go to the ring's tail and word 3 to
    // start[0].
    for (int k = 0; k < M::Device; k++)
        (k < left ? ring[k] : start[k - left]) = frame[k];
}

template <class F, class M>
void readBulk(void* caller, int32_t* ring, int count, double floatMax)
{
    typename F::Ctx c(floatMax);
    typename F::T* out = static_cast<typename F::T*>(caller);
    for (int f = 0; f < count; f++)
        M::template get<F>(out + f * M::Port, ring + f * M::Device, c);
}

template <class F, class M>
void readWrap(void* caller, int32_t* ring, int left, int32_t* start, double floatMax)
{
    typename F::Ctx c(floatMax);
    int32_t frame[4];
    // The reverse of writeWrap: the pieces are gathered first, because get needs the frame's words
    // side by side.
    for (int k = 0; k < M::Device; k++)
        frame[k] = k < left ? ring[k] : start[k - left];
    M::template get<F>(static_cast<typename F::T*>(caller), frame, c);
}

} // namespace

// Defines a bulk and wrap pair by adding t and w to the name, so _ALWriteMonoToStereo_8 yields
// _ALWriteMonoToStereo_8t and _ALWriteMonoToStereo_8w. The results must match the declarations in
// ALtransfer.h.
#define AL_PAIR(name, F, M, bulk, wrap)                                                            \
    void name##t(void* caller, int32_t* ring, int count, double floatMax)                          \
    {                                                                                              \
        bulk<F, M>(caller, ring, count, floatMax);                                                 \
    }                                                                                              \
    void name##w(void* caller, int32_t* ring, int left, int32_t* start, double floatMax)           \
    {                                                                                              \
        wrap<F, M>(caller, ring, left, start, floatMax);                                           \
    }
// Covers the five formats of one mapping; a new format needs a line here, a declaration in the
// header and a column in the port tables.
#define AL_PAIRS(prefix, M, bulk, wrap)                                                            \
    AL_PAIR(prefix##_8, I8, M, bulk, wrap)                                                         \
    AL_PAIR(prefix##_16, I16, M, bulk, wrap)                                                       \
    AL_PAIR(prefix##_24, I24, M, bulk, wrap)                                                       \
    AL_PAIR(prefix##_f, F32, M, bulk, wrap)                                                        \
    AL_PAIR(prefix##_d, F64, M, bulk, wrap)
// Takes the full name because the stereo names are irregular: integer writes end in t, the other
// stereo functions do not.
#define AL_BULK(name, F, bulk)                                                                     \
    void name(void* caller, int32_t* ring, int count, double floatMax)                             \
    {                                                                                              \
        bulk<F, Stereo>(caller, ring, count, floatMax);                                            \
    }

AL_PAIRS(_ALWriteMonoToStereo, MonoStereo, writeBulk, writeWrap)
AL_PAIRS(_ALWrite4ChanTo2Chan, FourTwo, writeBulk, writeWrap)
AL_PAIRS(_ALWrite4ChanTo4Chan, FourFour, writeBulk, writeWrap)
AL_PAIRS(_ALReadMonoFromStereo, MonoStereo, readBulk, readWrap)
AL_PAIRS(_ALRead4ChanFromStereo, FourTwo, readBulk, readWrap)
AL_PAIRS(_ALRead4ChanFrom4Chan, FourFour, readBulk, readWrap)

AL_BULK(_ALWriteStereoToStereo_8t, I8, writeBulk)
AL_BULK(_ALWriteStereoToStereo_16t, I16, writeBulk)
AL_BULK(_ALWriteStereoToStereo_24t, I24, writeBulk)
AL_BULK(_ALWriteStereoToStereo_f, F32, writeBulk)
AL_BULK(_ALWriteStereoToStereo_d, F64, writeBulk)
AL_BULK(_ALReadStereoFromStereo_8, I8, readBulk)
AL_BULK(_ALReadStereoFromStereo_16, I16, readBulk)
AL_BULK(_ALReadStereoFromStereo_24, I24, readBulk)
AL_BULK(_ALReadStereoFromStereo_f, F32, readBulk)
AL_BULK(_ALReadStereoFromStereo_d, F64, readBulk)
