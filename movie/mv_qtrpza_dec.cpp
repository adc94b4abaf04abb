// Apple Video decoder. Blocks come in raster order, picture top first; block row 0 lands in
// the output's last four rows and later rows go upwards. A run of blocks may reach into the
// next block row (encoders write skips and one-colour runs across rows). Reads stop at the
// chunk's end and writes at the last block: a chunk that would leave either ends the frame.

#include "movie/mv_qt.h"

#include "movie/mv_colour15.h"

namespace {

// Expands a chunk of block opcodes into 32-bit pixels. QTRPZADecompress checks its arguments, then
// calls Decoder::step for one opcode at a time until the blocks or the bytes run out. The Decoder
// holds the whole position: p and left move through the chunk, while block counts finished blocks
// and row turns that count into an address, so a block is drawn before the count moves on. Colours
// come from a shared table of the 15-bit values, built on first use.
struct Rgb15Table {
    uint32_t c15to24[32768];
    Rgb15Table()
    {
        for (uint32_t c = 0; c < 32768; c++)
            c15to24[c] = Colour15ToRGBX(c);
    }
};

const Rgb15Table& rgb15Table()
{
    static const Rgb15Table* t = new Rgb15Table; // built once, kept for the process
    return *t;
}

// The average rounded down, with the 1 restored that both halvings lose when x and y are odd: 255
// and 255 give 127 + 127 + 1 = 255.
uint32_t half(uint32_t x, uint32_t y)
{
    return x / 2 + y / 2 + (x & y & 1);
}

} // namespace

// Index 0 is b, 3 is a, 1 lies nearer b and 2 nearer a. With a channel of 255 in a and 0 in b, the
// middle is 127 and the two between are 63 and 191. The exact encoder searches with this function
// too, so its rounding decides which blocks that search can match.
void QTRPZAFourColours(uint32_t a, uint32_t b, uint32_t out[4])
{
    out[0] = b;
    out[3] = a;
    out[1] = out[2] = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t ca = (a >> shift) & 0xff, cb = (b >> shift) & 0xff, m = half(ca, cb);
        out[1] |= half(cb, m) << shift;
        out[2] |= half(ca, m) << shift;
    }
}

namespace {

struct Decoder {
    const unsigned char* p;
    size_t left;
    uint32_t* frame;
    int across, down, width;
    long block = 0; // blocks done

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
    bool skip(size_t bytes)
    {
        if (left < bytes)
            return false;
        p += bytes;
        left -= bytes;
        return true;
    }
    bool room(long blocks) const { return block + blocks <= static_cast<long>(across) * down; }
    // Row j (0 the block's top) of the current block.
    uint32_t* row(int j) const
    {
        // With down = 2, block row 0 covers y 7 to 4 and block row 1 covers 3 to 0. A block number
        // of across * down or more would make y negative, which is why step asks room before it
        // draws.
        long by = block / across, bx = block % across;
        long y = 4L * down - 1 - 4 * by - j;
        return frame + static_cast<size_t>(y) * static_cast<size_t>(width) +
               static_cast<size_t>(4 * bx);
    }
    void fill(uint32_t c)
    {
        for (int j = 0; j < 4; j++)
            for (int i = 0; i < 4; i++)
                row(j)[i] = c;
    }
    bool indexed(const uint32_t colours[4])
    {
        for (int j = 0; j < 4; j++) {
            unsigned bits;
            if (!get(&bits, 1))
                return false;
            for (int i = 0; i < 4; i++)
                row(j)[i] = colours[(bits >> (6 - 2 * i)) & 3];
        }
        return true;
    }
    bool sixteen(uint32_t a, uint32_t b)
    {
        // All 14 remaining colours are read before a pixel is written, so a chunk that ends here
        // leaves the block as it was.
        uint32_t c[16] = {a, b};
        for (int k = 2; k < 16; k++) {
            unsigned v;
            if (!get(&v, 2))
                return false;
            c[k] = rgb15Table().c15to24[v & 0x7fff];
        }
        for (int j = 0; j < 4; j++)
            for (int i = 0; i < 4; i++)
                row(j)[i] = c[4 * j + i];
        return true;
    }
    bool step()
    {
        unsigned op, a, b;
        if (!get(&op, 1))
            return false;
        // The low five bits hold the run length less one, so a run is 1 to 32 blocks.
        long n = (op & 0x1f) + 1;
        const uint32_t* lut = rgb15Table().c15to24;
        switch (op & 0xe0) {
        case 0x80:
            if (!room(n))
                return false;
            // Skipped blocks keep what the frame already held, so the caller passes the previous
            // picture in it.
            block += n;
            return true;
        case 0xa0:
            if (!room(n) || !get(&a, 2))
                return false;
            for (; n > 0; n--, block++)
                fill(lut[a & 0x7fff]);
            return true;
        case 0xc0: {
            uint32_t colours[4];
            if (!room(n) || !get(&a, 2) || !get(&b, 2))
                return false;
            // The run shares one pair of colours; each block then brings its own four index bytes.
            QTRPZAFourColours(lut[a & 0x7fff], lut[b & 0x7fff], colours);
            for (; n > 0; n--, block++)
                if (!indexed(colours))
                    return false;
            return true;
        }
        case 0xe0:
            // The chunk header passes through here as an opcode: 0xE1 and its three length bytes
            // are stepped over, and the length is not used.
            return skip(op < 0xf0 ? 3 : 1);
        default: {
            unsigned low;
            if (!room(1) || !get(&low, 1) || !get(&b, 2))
                return false;
            // An opcode below 0x80 is the high byte of a colour: 0x7c then 0x00 gives 0x7c00, full
            // red. The top bit of the second colour then chooses between four colours and sixteen.
            a = lut[(op << 8 | low) & 0x7fff];
            if (b & 0x8000) {
                uint32_t colours[4];
                QTRPZAFourColours(a, lut[b & 0x7fff], colours);
                if (!indexed(colours))
                    return false;
            } else if (!sixteen(a, lut[b])) {
                return false;
            }
            block++;
            return true;
        }
        }
    }
};

} // namespace

void QTRPZADecompress(uint32_t* frame, const unsigned char* chunk, int chunkSize, int blocksAcross,
                      int blocksDown, int width)
{
    if (!frame || !chunk || chunkSize <= 0 || blocksAcross <= 0 || blocksDown <= 0 ||
        width < 4 * blocksAcross)
        return;
    Decoder d {chunk, static_cast<size_t>(chunkSize), frame, blocksAcross, blocksDown, width};
    // Each step that succeeds has consumed at least the opcode byte, so the loop ends even when no
    // block is finished.
    while (d.room(1) && d.step()) { }
}
