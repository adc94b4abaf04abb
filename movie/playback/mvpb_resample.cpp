// Linear resampling of one frame's interleaved sound for the playback speed. The interpolator
// (slower play) trails the input by one sample and joins the previous buffer's last sample to
// this one's first; the decimator (faster play) takes every step-th position. Reads never
// pass the last input frame.

#include "movie/playback/mvpb.h"

#include <algorithm>

namespace {

// The clamp works on the high side alone, so callers must pass a frame of 0 or more and an
// inFrames of at least 1.
template <typename T>
T sampleAt(const T* in, int frame, int channel, int channels, int inFrames)
{
    return in[std::min(frame, inFrames - 1) * channels + channel];
}

// Emits prev + pos * delta and moves to the next input pair once pos reaches 1. With step 0.5,
// last 0 and input 10, 20, four outputs are 0, 5, 10, 15, and last becomes 20, with which the next
// buffer opens. Output runs ahead of the input still to be read, so in and out must not overlap.
template <typename T>
void interpolate(const T* in, T* out, int inFrames, int outFrames, int channels, int32_t* last,
                 float step)
{
    if (inFrames <= 0)
        return;
    for (int c = 0; c < channels; c++) {
        T prev = static_cast<T>(last[c]);
        T delta = static_cast<T>(sampleAt(in, 0, c, channels, inFrames) - prev);
        float pos = 0.0f;
        int j = 0;
        for (int k = 0; k < outFrames; k++) {
            out[k * channels + c] = static_cast<T>(prev + static_cast<int>(pos * delta));
            pos += step;
            // One input sample at most is taken per output, which keeps pos below 1 only while
            // step is no more than 1.
            if (pos >= 1.0f) {
                prev = sampleAt(in, j, c, channels, inFrames);
                delta = static_cast<T>(sampleAt(in, j + 1, c, channels, inFrames) - prev);
                j++;
                pos -= 1.0f;
            }
        }
        last[c] = sampleAt(in, inFrames - 1, c, channels, inFrames);
    }
}

// Blends the two input frames around each position. With step 1.5 and input 0, 10, 20, three
// outputs are 0, 15, 20: position 3.0 lies past the end, where a and b are the same sample.
template <typename T>
void decimate(const T* in, T* out, int inFrames, int outFrames, int channels, int32_t* last,
              float step)
{
    if (inFrames <= 0)
        return;
    for (int c = 0; c < channels; c++) {
        float pos = 0.0f;
        for (int k = 0; k < outFrames; k++) {
            int m = std::min(static_cast<int>(pos), inFrames - 1);
            int a = sampleAt(in, m, c, channels, inFrames);
            int b = sampleAt(in, m + 1, c, channels, inFrames);
            out[k * channels + c] = static_cast<T>(a + static_cast<int>((pos - m) * (b - a)));
            pos += step;
        }
        // Not read by this function; it lets an interpolating call given the same array join on
        // smoothly.
        last[c] = sampleAt(in, inFrames - 1, c, channels, inFrames);
    }
}

} // namespace

// last needs one entry per channel, kept by the caller between buffers.
void __mvInterpolate16Poly1(const int16_t* in, int16_t* out, int inFrames, int outFrames,
                            int channels, int32_t* last, float step)
{
    interpolate(in, out, inFrames, outFrames, channels, last, step);
}

void __mvDecimate16Poly1(const int16_t* in, int16_t* out, int inFrames, int outFrames, int channels,
                         int32_t* last, float step)
{
    decimate(in, out, inFrames, outFrames, channels, last, step);
}

void __mvInterpolate8Poly1(const int8_t* in, int8_t* out, int inFrames, int outFrames, int channels,
                           int32_t* last, float step)
{
    interpolate(in, out, inFrames, outFrames, channels, last, step);
}

void __mvDecimate8Poly1(const int8_t* in, int8_t* out, int inFrames, int outFrames, int channels,
                        int32_t* last, float step)
{
    decimate(in, out, inFrames, outFrames, channels, last, step);
}
