// Apple Animation encoder: changed lines only, each as skips over unchanged pixels, runs of
// one colour and literals. Tolerances are 0: pixels match when their colours are equal.
// The previous frame follows what a decoder shows: every pixel written is copied into it.

#include "movie/mv_qt.h"

#include <algorithm>

namespace {

const int fSpatialTolerance = 0;
const int fTemporalTolerance = 0;

bool sameSpatial(uint32_t a, uint32_t b)
{
    return PixelDifference(a, b) <= fSpatialTolerance;
}

bool sameTemporal(uint32_t a, uint32_t b)
{
    return PixelDifference(a, b) <= fTemporalTolerance;
}

struct Line {
    const uint32_t* cur;
    uint32_t* prev;
    int key;
};

// Leading pixels that match the previous frame, at most max.
int compareHistory(const Line& l, int at, int max)
{
    int n = 0;
    while (n < max && sameTemporal(l.cur[at + n], l.prev[at + n]))
        n++;
    return n;
}

// Pixels equal to the first one, at most max.
int findRun(const Line& l, int at, int max)
{
    int n = 1;
    while (n < max && sameSpatial(l.cur[at + n], l.cur[at]))
        n++;
    return n;
}

// Literal pixels from at: up to a pixel that starts a run, or through a pixel that matches
// the previous frame (then *skip asks for a skip after them).
int findAnotherRun(const Line& l, int at, int max, int left, bool* skip)
{
    *skip = false;
    for (int n = 0; n < max; n++) {
        if (n > 0 && n + 1 < left && sameSpatial(l.cur[at + n], l.cur[at + n + 1]))
            return n;
        if (!l.key && sameTemporal(l.cur[at + n], l.prev[at + n])) {
            *skip = true;
            return n + 1;
        }
    }
    return max;
}

void putPixels(QTOutput* o, const Line& l, int at, int count)
{
    for (int i = 0; i < count; i++) {
        uint32_t v = l.cur[at + i];
        PutByte(o, v & 0xff);
        PutByte(o, (v >> 8) & 0xff);
        PutByte(o, (v >> 16) & 0xff);
        l.prev[at + i] = v;
    }
}

void encodeLine(QTOutput* o, const Line& l, int width)
{
    int at = 0, left = width;
    bool skipNext = true;
    while (skipNext) {
        skipNext = false;
        int skip = l.key ? 0 : compareHistory(l, at, std::min(left, 254));
        PutByte(o, static_cast<unsigned>(skip + 1));
        at += skip;
        left -= skip;
        while (left > 0 && !skipNext) {
            int run = findRun(l, at, std::min(left, 127));
            int count = run;
            if (run >= 2) {
                PutByte(o, static_cast<unsigned>(256 - run));
                putPixels(o, l, at, 1);
                for (int i = 1; i < run; i++)
                    l.prev[at + i] = l.cur[at];
            } else {
                bool skip = false;
                count = left == 1 ? 1 : findAnotherRun(l, at, std::min(left, 127), left, &skip);
                PutByte(o, static_cast<unsigned>(count));
                putPixels(o, l, at, count);
                skipNext = skip && left > count;
            }
            at += count;
            left -= count;
        }
        if (skipNext)
            PutByte(o, 0);
    }
    PutByte(o, 255);
}

void findChangedRegion(const uint32_t* frame, const uint32_t* prev, int width, int height, int* top,
                       int* end)
{
    auto changed = [&](int line) {
        for (int x = 0; x < width; x++) {
            size_t i =
                static_cast<size_t>(line) * static_cast<size_t>(width) + static_cast<size_t>(x);
            if (!sameTemporal(frame[i], prev[i]))
                return true;
        }
        return false;
    };
    *top = 0;
    while (*top < height && !changed(*top))
        (*top)++;
    *end = height;
    while (*end > *top && !changed(*end - 1))
        (*end)--;
    if (*top < height && *end < *top + 1)
        *end = *top + 1;
}

} // namespace

int QTRLECompress(int width, int height, const uint32_t* frame, uint32_t* previous,
                  unsigned char* out, int outSize, int keyFrame, int* size)
{
    QTOutput o;
    InitQTOutput(&o, out, outSize > 0 ? static_cast<size_t>(outSize) : 0);
    PutLong(&o, 0);
    int top = 0, end = height;
    if (!keyFrame)
        findChangedRegion(frame, previous, width, height, &top, &end);
    if (top != 0 || end != height) {
        PutShort(&o, 8);
        PutShort(&o, static_cast<unsigned>(top));
        PutShort(&o, 0);
        PutShort(&o, static_cast<unsigned>(end));
        PutShort(&o, static_cast<unsigned>(width));
    } else {
        PutShort(&o, 0);
    }
    for (int line = top; line < end && !o.overflow; line++) {
        size_t row = static_cast<size_t>(line) * static_cast<size_t>(width);
        encodeLine(&o, Line {frame + row, previous + row, keyFrame}, width);
    }
    PutByte(&o, 0);
    if (o.overflow)
        return -1;
    PatchLong(&o, 0, static_cast<unsigned>(o.pos));
    *size = static_cast<int>(o.pos);
    return *size;
}
