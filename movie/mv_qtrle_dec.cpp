// Apple Animation decoder. Coded line 0 is the picture's top; it goes to the last row of
// the output and later lines go upwards. Every read is checked against the chunk's size
// and every write against the line's width: a chunk that would leave either ends the frame
// there, keeping what was decoded. The colour depths, one pixel a unit, have a decoder of
// their own each: a run is checked once and its pixels written without a call apiece.

#include "movie/mv_qt.h"

#include "movie/mv_colour15.h"

#include <algorithm>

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

// Units of the colour depths: one pixel of 2, 3 or 4 bytes (alpha first, dropped).
template <int Bytes>
struct ColourUnit {
    static int pixels() { return 1; }
    static int bytes() { return Bytes; }
    static void pixelsOf(const unsigned char* p, uint32_t* out)
    {
        if (Bytes == 2)
            out[0] = Colour15ToRGBX(static_cast<uint32_t>(p[0]) << 8 | p[1]);
        else
            out[0] = p[Bytes - 3] | p[Bytes - 2] << 8 | static_cast<uint32_t>(p[Bytes - 1]) << 16;
    }
};

// Units of the palette depths: several pixels a code.
struct PaletteUnit {
    QTRLEDepth depth;
    int pixels() const { return depth.pixels; }
    int bytes() const { return depth.bytes; }
    void pixelsOf(const unsigned char* p, uint32_t* out) const
    {
        uint32_t code = 0;
        for (int i = 0; i < depth.bytes; i++)
            code = code << 8 | p[i];
        QTRLEPixels(depth, code, out);
    }
};

// Writes the unit's pixels from x on, those past the line's end dropped.
template <typename Unit>
void put(const Unit& unit, const uint32_t* px, uint32_t* line, long x, int width)
{
    for (int k = 0; k < unit.pixels() && x + k < width; k++)
        line[x + k] = px[k];
}

// A run of `units` units at x: the next unit repeated, or as many units as follow. False when
// the chunk ends inside it (the units it holds are written).
template <typename Unit>
bool run(const Unit& unit, Reader& r, bool literal, long units, uint32_t* line, long x,
         int width)
{
    const size_t bytes = static_cast<size_t>(unit.bytes());
    uint32_t px[16];
    if (!literal) {
        if (r.left < bytes)
            return false;
        unit.pixelsOf(r.p, px);
        r.p += bytes;
        r.left -= bytes;
        if (unit.pixels() == 1) {
            std::fill(line + x, line + std::min(x + units, static_cast<long>(width)), px[0]);
            return true;
        }
        for (long i = 0; i < units; i++, x += unit.pixels())
            put(unit, px, line, x, width);
        return true;
    }
    long whole = std::min(units, static_cast<long>(r.left / bytes));
    for (long i = 0; i < whole; i++, x += unit.pixels(), r.p += bytes) {
        unit.pixelsOf(r.p, px);
        put(unit, px, line, x, width);
    }
    r.left -= static_cast<size_t>(whole) * bytes;
    return whole == units;
}

template <typename Unit>
void decodeLines(const Unit& unit, Reader& r, uint32_t* frame, int width, int height,
                 unsigned first, unsigned lines)
{
    // A line's last unit may reach past its end.
    long codedWidth =
        (static_cast<long>(width) + unit.pixels() - 1) / unit.pixels() * unit.pixels();
    for (unsigned done = 0; done < lines; done++) {
        long row = static_cast<long>(height) - 1 - first - done;
        unsigned s;
        if (row < 0 || !r.get(&s, 1) || s == 0)
            return;
        uint32_t* line = frame + static_cast<size_t>(row) * static_cast<size_t>(width);
        long x = (static_cast<long>(s) - 1) * unit.pixels();
        for (;;) {
            unsigned c;
            if (!r.get(&c, 1))
                return;
            if (c == 255)
                break;
            if (c == 0) {
                if (!r.get(&s, 1))
                    return;
                if (s == 0)
                    break;
                x += (static_cast<long>(s) - 1) * unit.pixels();
                continue;
            }
            bool literal = c < 128;
            long units = literal ? c : 256 - c;
            if (x < 0 || x + units * unit.pixels() > codedWidth)
                return;
            if (!run(unit, r, literal, units, line, x, width))
                return;
            x += units * unit.pixels();
        }
    }
}

} // namespace

void QTRLEDecompress(uint32_t* frame, const unsigned char* chunk, int chunkSize, int width,
                     int height, int depth)
{
    PaletteUnit palette;
    if (!QTRLEDepthOf(depth, &palette.depth))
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
    switch (depth) {
    case 16:
        decodeLines(ColourUnit<2>(), r, frame, width, height, first, lines);
        break;
    case 24:
        decodeLines(ColourUnit<3>(), r, frame, width, height, first, lines);
        break;
    case 32:
        decodeLines(ColourUnit<4>(), r, frame, width, height, first, lines);
        break;
    default:
        decodeLines(palette, r, frame, width, height, first, lines);
        break;
    }
}
