// Apple Animation decoder. Coded line 0 is the picture's top; it goes to the last row of
// the output and later lines go upwards. Every read is checked against the chunk's size
// and every write against the line's width: a chunk that would leave either ends the frame
// there, keeping what was decoded.

#include "movie/mv_qt.h"

namespace {

struct Reader {
    const unsigned char* p;
    size_t left;
    bool get(unsigned* v, int bytes)
    {
        if (left < static_cast<size_t>(bytes))
            return false;
        *v = 0;
        for (int i = 0; i < bytes; i++)
            *v = *v << 8 | *p++;
        left -= static_cast<size_t>(bytes);
        return true;
    }
};

// One coded unit of the depth: its pixels, of which those past the line's end are dropped.
struct Unit {
    QTRLEDepth depth;
    int pixels() const { return depth.pixels; }
    bool read(Reader& r, uint32_t* out) const
    {
        unsigned v;
        if (!r.get(&v, depth.bytes))
            return false;
        QTRLEPixels(depth, v, out);
        return true;
    }
};

} // namespace

void QTRLEDecompress(uint32_t* frame, const unsigned char* chunk, int chunkSize, int width,
                     int height, int depth)
{
    Unit unit;
    if (!QTRLEDepthOf(depth, &unit.depth))
        return;
    if (!frame || !chunk || chunkSize < 6 || width <= 0 || height <= 0)
        return;
    Reader r {chunk, static_cast<size_t>(chunkSize)};
    unsigned declared = 0, flags = 0, first = 0, lines = static_cast<unsigned>(height), skip2;
    r.get(&declared, 4);
    if (declared >= 6 && declared < static_cast<unsigned>(chunkSize))
        r.left = declared - 4;
    r.get(&flags, 2);
    if ((flags & 8) &&
        !(r.get(&first, 2) && r.get(&skip2, 2) && r.get(&lines, 2) && r.get(&skip2, 2)))
        return;
    // A line's last unit may reach past its end.
    long codedWidth =
        (static_cast<long>(width) + unit.pixels() - 1) / unit.pixels() * unit.pixels();
    uint32_t px[16];
    for (unsigned done = 0; done < lines; done++) {
        long row = static_cast<long>(height) - 1 - first - done;
        unsigned s;
        if (row < 0 || !r.get(&s, 1) || s == 0)
            return;
        uint32_t* line = frame + static_cast<size_t>(row) * static_cast<size_t>(width);
        long x = (static_cast<long>(s) - 1) * unit.pixels();
        unsigned c;
        bool nextLine = false;
        while (!nextLine) {
            if (!r.get(&c, 1))
                return;
            if (c == 255) {
                nextLine = true;
            } else if (c == 0) {
                if (!r.get(&s, 1))
                    return;
                if (s == 0)
                    nextLine = true;
                else
                    x += (static_cast<long>(s) - 1) * unit.pixels();
            } else {
                bool literal = c < 128;
                long count = (literal ? c : 256 - c) * unit.pixels();
                if (x < 0 || x + count > codedWidth)
                    return;
                if (!literal && !unit.read(r, px))
                    return;
                for (long i = 0; i < count; i += unit.pixels()) {
                    if (literal && !unit.read(r, px))
                        return;
                    for (int k = 0; k < unit.pixels(); k++, x++)
                        if (x < width)
                            line[x] = px[k];
                }
            }
        }
    }
}
