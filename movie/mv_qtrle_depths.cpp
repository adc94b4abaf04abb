// How Apple Animation codes pixels at each depth it has a coder for, and the palettes of the
// depths that code indices.

#include "movie/mv_qt.h"

#include "movie/mv_colour15.h"

#include <unordered_map>

namespace {

// Converts between pixels and the codes stored for them, at each depth the coder knows.
// QTRLEDepthOf comes first: it fills a QTRLEDepth with the unit's bytes, pixels, bits per index
// and palette, and QTRLECode and QTRLEPixels work from that record. A null palette means direct
// colour, one pixel a unit. The palettes sit in one shared object built on first use; the records
// point into it, so it must outlive them. Pixels carry red in the low byte, then green, then blue.
struct Palettes {
    uint32_t colour256[256];
    uint32_t grey4[4], grey16[16], grey256[256];
    std::unordered_map<uint32_t, unsigned> colourIndex; // exact colours of colour256
    Palettes()
    {
        static const uint32_t colarr[6] = {255, 204, 153, 102, 51, 0};
        static const uint32_t colarr2[10] = {238, 221, 187, 170, 136, 119, 85, 68, 34, 17};
        int i = 0;
        // The cube without its last entry: black is entry 255.
        for (uint32_t r : colarr)
            for (uint32_t g : colarr)
                for (uint32_t b : colarr)
                    if (i < 215)
                        colour256[i++] = r | g << 8 | b << 16;
        // Ten reds, ten greens, ten blues and ten greys follow the 215 cube entries and fill
        // indices 215 to 254. None of these values is a multiple of 51, so no colour occurs twice
        // and each has one index.
        for (uint32_t v : colarr2)
            colour256[i++] = v;
        for (uint32_t v : colarr2)
            colour256[i++] = v << 8;
        for (uint32_t v : colarr2)
            colour256[i++] = v << 16;
        for (uint32_t v : colarr2)
            colour256[i++] = v | v << 8 | v << 16;
        colour256[255] = 0;
        for (unsigned k = 0; k < 256; k++)
            colourIndex.emplace(colour256[k], k);
        // Grey ramps run from white at index 0 to black at the last.
        ramp(grey4, 4);
        ramp(grey16, 16);
        ramp(grey256, 256);
    }
    static void ramp(uint32_t* out, int n)
    {
        for (int k = 0; k < n; k++) {
            // For n = 4 this gives 255, 170, 85, 0. n must be at least 2, or the division is by
            // zero.
            uint32_t v = static_cast<uint32_t>(255 - k * 255 / (n - 1));
            out[k] = v | v << 8 | v << 16;
        }
    }
};

const Palettes& palettes()
{
    static const Palettes* p = new Palettes; // built once, kept for the process
    return *p;
}

unsigned channel(uint32_t v, int shift)
{
    return (v >> shift) & 255;
}

unsigned nearestColour(const Palettes& p, uint32_t v)
{
    auto exact = p.colourIndex.find(v & 0xffffff);
    if (exact != p.colourIndex.end())
        return exact->second;
    unsigned best = 0;
    int bestDifference = 1 << 30;
    for (unsigned k = 0; k < 256; k++) {
        int d = PixelDifference(v, p.colour256[k]);
        // Only a smaller difference replaces the best, so a tie goes to the lowest index.
        if (d < bestDifference)
            best = k, bestDifference = d;
    }
    return best;
}

// The ramp index nearest the pixel's luminance; exact for a grey of the ramp.
unsigned greyIndex(uint32_t v, int bits)
{
    // The weights add up to 256, so a grey keeps its value. Grey 170 at 2 bits gives (85 * 3 +
    // 127) / 255 = 1, and entry 1 of that ramp is 170 again.
    unsigned luma = (channel(v, 0) * 77 + channel(v, 8) * 150 + channel(v, 16) * 29) >> 8;
    unsigned last = (1u << bits) - 1;
    return ((255 - luma) * last + 127) / 255;
}

} // namespace

// In the palette depths, pixels times bits is 32, one 4-byte code. No depth has more than 16
// pixels a unit, which is the size of the arrays the encoder and decoder unpack into.
bool QTRLEDepthOf(int depth, QTRLEDepth* out)
{
    const Palettes& p = palettes();
    switch (depth) {
    case 8:
        *out = QTRLEDepth {depth, 4, 4, 8, p.colour256};
        return true;
    case 16:
    case 24:
    case 32:
        *out = QTRLEDepth {depth, depth / 8, 1, 0, nullptr};
        return true;
    case 34:
        *out = QTRLEDepth {depth, 4, 16, 2, p.grey4};
        return true;
    case 36:
        *out = QTRLEDepth {depth, 4, 8, 4, p.grey16};
        return true;
    case 40:
        *out = QTRLEDepth {depth, 4, 4, 8, p.grey256};
        return true;
    default:
        return false;
    }
}

bool QTRLEKnowsDepth(int depth)
{
    QTRLEDepth d;
    return QTRLEDepthOf(depth, &d);
}

uint32_t QTRLECode(const QTRLEDepth& d, const uint32_t* px, int count)
{
    if (!d.palette) {
        uint32_t r = channel(px[0], 0), g = channel(px[0], 8), b = channel(px[0], 16);
        if (d.depth == 16)
            return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
        return (d.depth == 32 ? 0xffu << 24 : 0) | r << 16 | g << 8 | b;
    }
    uint32_t code = 0;
    for (int i = 0; i < d.pixels; i++) {
        unsigned index = 0; // past the line's end
        if (i < count)
            index = d.depth == 8 ? nearestColour(palettes(), px[i]) : greyIndex(px[i], d.bits);
        code = code << d.bits | index;
    }
    return code;
}

void QTRLEPixels(const QTRLEDepth& d, uint32_t code, uint32_t* out)
{
    if (!d.palette) {
        if (d.depth == 16)
            out[0] = Colour15ToRGBX(code);
        else
            out[0] = (code >> 16 & 255) | (code & 0xff00) | (code & 255) << 16;
        return;
    }
    // The leftmost pixel sits in the highest bits: with 8 pixels of 4 bits, pixel 0 is shifted
    // down by 28 and pixel 7 by 0.
    uint32_t mask = (1u << d.bits) - 1;
    for (int i = 0; i < d.pixels; i++)
        out[i] = d.palette[code >> (d.bits * (d.pixels - 1 - i)) & mask];
}
