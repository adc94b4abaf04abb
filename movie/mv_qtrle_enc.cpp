// Apple Animation encoder: changed lines only, each as skips over unchanged units, runs of
// one unit and literals, at the track's depth. Tolerances are 0: a unit is unchanged when the
// decoder would show the same pixels. The previous frame follows what a decoder shows: the
// pixels of every unit written are copied into it.

#include "movie/mv_qt.h"

#include <algorithm>
#include <vector>

namespace {

// The frame as coded: each unit's code, and the pixels a decoder shows for it.
struct Coded {
    QTRLEDepth depth;
    int width, units;
    std::vector<uint32_t> codes; // units a line
    std::vector<uint32_t> shown; // width a line
};

struct Line {
    const Coded* c;
    const uint32_t* codes;
    const uint32_t* shown;
    uint32_t* prev;
    int key;

    int pixelsOf(int unit) const
    {
        return std::min(c->depth.pixels, c->width - unit * c->depth.pixels);
    }
    bool unchanged(int unit) const
    {
        int at = unit * c->depth.pixels;
        return std::equal(shown + at, shown + at + pixelsOf(unit), prev + at);
    }
    void written(int unit, int count) const
    {
        int at = unit * c->depth.pixels, end = std::min(c->width, (unit + count) * c->depth.pixels);
        std::copy(shown + at, shown + end, prev + at);
    }
};

// Leading units that match the previous frame, at most max.
int compareHistory(const Line& l, int at, int max)
{
    int n = 0;
    while (n < max && l.unchanged(at + n))
        n++;
    return n;
}

// Units equal to the first one, at most max.
int findRun(const Line& l, int at, int max)
{
    int n = 1;
    while (n < max && l.codes[at + n] == l.codes[at])
        n++;
    return n;
}

// Literal units from at: up to a unit that starts a run, or through a unit that matches the
// previous frame (then *skip asks for a skip after them).
int findAnotherRun(const Line& l, int at, int max, int left, bool* skip)
{
    *skip = false;
    for (int n = 0; n < max; n++) {
        if (n > 0 && n + 1 < left && l.codes[at + n] == l.codes[at + n + 1])
            return n;
        if (!l.key && l.unchanged(at + n)) {
            *skip = true;
            return n + 1;
        }
    }
    return max;
}

void putUnits(QTOutput* o, const Line& l, int at, int count)
{
    for (int i = 0; i < count; i++) {
        uint32_t v = l.codes[at + i];
        if (l.c->depth.bytes == 2)
            PutShort(o, v);
        else if (l.c->depth.bytes == 3)
            PutMedium(o, v);
        else
            PutLong(o, v);
    }
    l.written(at, count);
}

void encodeLine(QTOutput* o, const Line& l)
{
    int at = 0, left = l.c->units;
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
                putUnits(o, l, at, 1);
                l.written(at, run);
            } else {
                bool skip = false;
                count = left == 1 ? 1 : findAnotherRun(l, at, std::min(left, 127), left, &skip);
                PutByte(o, static_cast<unsigned>(count));
                putUnits(o, l, at, count);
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
        size_t row = static_cast<size_t>(line) * static_cast<size_t>(width);
        return !std::equal(frame + row, frame + row + width, prev + row);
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

void code(Coded* c, const uint32_t* frame, int height)
{
    const QTRLEDepth& d = c->depth;
    c->codes.resize(static_cast<size_t>(c->units) * static_cast<size_t>(height));
    c->shown.resize(static_cast<size_t>(c->width) * static_cast<size_t>(height));
    uint32_t px[16];
    for (int y = 0; y < height; y++) {
        size_t row = static_cast<size_t>(y) * static_cast<size_t>(c->width);
        for (int u = 0; u < c->units; u++) {
            int at = u * d.pixels, n = std::min(d.pixels, c->width - at);
            uint32_t v = QTRLECode(d, frame + row + at, n);
            c->codes[static_cast<size_t>(y) * c->units + u] = v;
            QTRLEPixels(d, v, px);
            std::copy(px, px + n, c->shown.begin() + static_cast<long>(row) + at);
        }
    }
}

} // namespace

int QTRLECompress(int width, int height, const uint32_t* frame, uint32_t* previous,
                  unsigned char* out, int outSize, int keyFrame, int depth, int* size)
{
    Coded c;
    if (!QTRLEDepthOf(depth, &c.depth) || width <= 0 || height < 0)
        return -1;
    c.width = width;
    c.units = (width + c.depth.pixels - 1) / c.depth.pixels;
    code(&c, frame, height);
    QTOutput o;
    InitQTOutput(&o, out, outSize > 0 ? static_cast<size_t>(outSize) : 0);
    PutLong(&o, 0);
    int top = 0, end = height;
    if (!keyFrame)
        findChangedRegion(c.shown.data(), previous, width, height, &top, &end);
    if (top != 0 || end != height) {
        PutShort(&o, 8);
        PutShort(&o, static_cast<unsigned>(top));
        PutShort(&o, 0);
        PutShort(&o, static_cast<unsigned>(end - top)); // lines, as decoders read it
        PutShort(&o, static_cast<unsigned>(width));
    } else {
        PutShort(&o, 0);
    }
    for (int line = top; line < end && !o.overflow; line++) {
        size_t row = static_cast<size_t>(line) * static_cast<size_t>(width);
        encodeLine(&o, Line {&c, c.codes.data() + static_cast<size_t>(line) * c.units,
                             c.shown.data() + row, previous + row, keyFrame});
    }
    PutByte(&o, 0);
    if (o.overflow)
        return -1;
    PatchLong(&o, 0, static_cast<unsigned>(o.pos));
    *size = static_cast<int>(o.pos);
    return *size;
}
