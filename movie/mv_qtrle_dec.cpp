// Apple Animation decoder. Coded line 0 is the picture's top; it goes to the last row of
// the output and later lines go upwards. Every read is checked against the chunk's size
// and every write against the line's width: a chunk that would leave either ends the frame
// there, keeping what was decoded.

#include "movie/mv_qt.h"

namespace {

struct Tables {
    uint32_t c16to24[65536];
    uint32_t c8to24[256];
    Tables()
    {
        for (uint32_t c = 0; c < 65536; c++)
            c16to24[c] =
                (((c >> 10) & 31) << 3) | (((c >> 5) & 31) << 3) << 8 | ((c & 31) << 3) << 16;
        static const uint32_t colarr[6] = {255, 204, 153, 102, 51, 0};
        static const uint32_t colarr2[10] = {238, 221, 187, 170, 136, 119, 85, 68, 34, 17};
        int i = 0;
        // The cube without its last entry: black is entry 255.
        for (uint32_t r : colarr)
            for (uint32_t g : colarr)
                for (uint32_t b : colarr)
                    if (i < 215)
                        c8to24[i++] = r | g << 8 | b << 16;
        for (uint32_t v : colarr2)
            c8to24[i++] = v;
        for (uint32_t v : colarr2)
            c8to24[i++] = v << 8;
        for (uint32_t v : colarr2)
            c8to24[i++] = v << 16;
        for (uint32_t v : colarr2)
            c8to24[i++] = v | v << 8 | v << 16;
        c8to24[255] = 0;
    }
};

const Tables& tables()
{
    static const Tables* t = new Tables; // built once, kept for the process
    return *t;
}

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

// One pixel unit of the depth: 4 pixels at depth 8, 1 otherwise.
struct Unit {
    int depth;
    int pixels() const { return depth == 8 ? 4 : 1; }
    bool read(Reader& r, uint32_t* out) const
    {
        unsigned v;
        const Tables& t = tables();
        switch (depth) {
        case 16:
            if (!r.get(&v, 2))
                return false;
            out[0] = t.c16to24[v];
            return true;
        case 24:
            if (!r.get(&v, 3))
                return false;
            out[0] = (v >> 16) | (v & 0xff00) | (v & 0xff) << 16;
            return true;
        case 32:
            if (!r.get(&v, 4))
                return false;
            out[0] = ((v >> 16) & 0xff) | (v & 0xff00) | (v & 0xff) << 16;
            return true;
        default:
            for (int i = 0; i < 4; i++) {
                if (!r.get(&v, 1))
                    return false;
                out[i] = t.c8to24[v];
            }
            return true;
        }
    }
};

} // namespace

void QTRLEDecompress(uint32_t* frame, const unsigned char* chunk, int chunkSize, int width,
                     int height, int depth)
{
    // Depths 1, 2 and 4 have no decoder.
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32)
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
    Unit unit {depth};
    uint32_t px[4];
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
                if (x < 0 || x + count > width)
                    return;
                if (!literal && !unit.read(r, px))
                    return;
                for (long i = 0; i < count; i += unit.pixels()) {
                    if (literal && !unit.read(r, px))
                        return;
                    for (int k = 0; k < unit.pixels(); k++)
                        line[x++] = px[k];
                }
            }
        }
    }
}
