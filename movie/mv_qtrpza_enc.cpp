// Apple Video encoder: every 4 × 4 block as a skip (unchanged since the previous frame), one
// colour, or four colours from two; key frames, which must be exact, as one, four or sixteen
// colours. The frame arrives top row first.

#include "movie/mv_qt.h"

#include "movie/mv_colour15.h"

#include <cstdlib>

namespace {

// Codes a frame block by block, left to right and top to bottom, into a chunk that starts with
// 0xE1 and a three-byte length. The length is written as 0 and patched once the size is known.
// QTRPZACompress is the lossy path: unchanged may turn a block into a skip, otherwise encodeBlock
// reduces it to one or two colours. QTRPZACompressKey uses no earlier frame and picks a form for
// each block through encodeBlockExactly. Both rely on the output's overflow flag and answer -1
// when the buffer was too small.
const bool FRAME_DIFFERENCING = true;

struct Quality {
    int QL, QH, peakErr, blockErr;
};

// Out-of-range arguments are clamped first. A higher t lowers both error limits, so fewer blocks
// are skipped. The call with 512 and 512 gives QL 1, peakErr 120 - 60 = 60 and blockErr 30 * 16 =
// 480.
Quality qualityMapping(int q, int t)
{
    q = q < 256 ? 256 : q > 768 ? 768 : q;
    t = t < 0 ? 0 : t > 1023 ? 1023 : t;
    Quality m {};
    if (q < 512) {
        m.QH = 255;
        m.QL = ((41 * (512 - q)) >> 8) + 7;
    } else {
        m.QL = 1;
        m.QH = ((207 * (768 - q)) >> 8) + 48;
    }
    m.peakErr = 120 - t * 120 / 1023;
    m.blockErr = (m.peakErr >> 1) * 16;
    return m;
}

struct Colour {
    int r, g, b;
};

Colour channels(uint32_t v)
{
    return Colour {static_cast<int>(v & 0xff), static_cast<int>((v >> 8) & 0xff),
                   static_cast<int>((v >> 16) & 0xff)};
}

// The weights add up to 16 and the sum is not divided, so white is 4080. Compare the result only
// with other values on this scale.
int luminance(const Colour& c)
{
    return 5 * c.r + 9 * c.g + 2 * c.b;
}

unsigned colour15(const Colour& c)
{
    return static_cast<unsigned>((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
}

struct Block {
    Colour px[16];
    uint32_t raw[16]; // as given, without the fourth byte
};

// bx and by count blocks, and the whole block must lie inside the frame. Masking the fourth byte
// lets raw values be compared for equality by colour alone.
Block readBlock(const uint32_t* frame, int width, int bx, int by)
{
    Block b;
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 4; i++)
            b.raw[4 * j + i] =
                frame[static_cast<size_t>(4 * by + j) * static_cast<size_t>(width) + 4 * bx + i] &
                0xffffff;
    for (int i = 0; i < 16; i++)
        b.px[i] = channels(b.raw[i]);
    return b;
}

// The block hardly changed since the previous frame.
bool unchanged(const Block& cur, const Block& prev, const Quality& q)
{
    int sum = 0;
    for (int i = 0; i < 16; i++) {
        sum += abs(cur.px[i].r - prev.px[i].r) + abs(cur.px[i].g - prev.px[i].g) +
               abs(cur.px[i].b - prev.px[i].b);
        // The limit applies to the total so far over the block, not to one pixel: with peakErr 60,
        // differences adding up to 61 end the test.
        if (sum > q.peakErr)
            return false;
    }
    return sum < q.blockErr;
}

bool inRange(const Colour& c)
{
    return c.r >= 0 && c.r <= 255 && c.g >= 0 && c.g <= 255 && c.b >= 0 && c.b <= 255;
}

// Splits the pixels at the mean luminance and averages each side into a dark and a bright colour.
// These become the two stored colours, and every pixel takes the index of the nearest of the four
// they span.
void encodeBlock(QTOutput* o, const Block& b, const Quality& q)
{
    int lum[16], sum = 0;
    for (int i = 0; i < 16; i++)
        sum += lum[i] = luminance(b.px[i]);
    int mean = sum / 16;
    Colour acc[2] = {{0, 0, 0}, {0, 0, 0}};
    int n[2] = {0, 0};
    for (int i = 0; i < 16; i++) {
        int g = lum[i] < mean ? 0 : 1;
        acc[g].r += b.px[i].r;
        acc[g].g += b.px[i].g;
        acc[g].b += b.px[i].b;
        n[g]++;
    }
    // When one side is empty the other holds all 16 pixels, hence the division by 16. A block of
    // equal pixels ends here, as none is below the mean. Returning also keeps the averages below
    // from dividing by zero.
    if (n[0] == 0 || n[1] == 0) {
        int g = n[0] ? 0 : 1;
        PutByte(o, 0xA0);
        PutShort(o, colour15(Colour {acc[g].r / 16, acc[g].g / 16, acc[g].b / 16}));
        return;
    }
    Colour dark {acc[0].r / n[0], acc[0].g / n[0], acc[0].b / n[0]};
    Colour bright {acc[1].r / n[1], acc[1].g / n[1], acc[1].b / n[1]};
    int s = abs(bright.r - dark.r) + abs(bright.g - dark.g) + abs(bright.b - dark.b);
    // Both ends move outwards by an eighth of their distance: 80 and 160 become 70 and 170. If any
    // channel would leave 0 to 255, both ends stay as they were, since colour15 needs channels in
    // that range.
    Colour d2 {dark.r - ((bright.r - dark.r) >> 3), dark.g - ((bright.g - dark.g) >> 3),
               dark.b - ((bright.b - dark.b) >> 3)};
    Colour b2 {bright.r + ((bright.r - dark.r) >> 3), bright.g + ((bright.g - dark.g) >> 3),
               bright.b + ((bright.b - dark.b) >> 3)};
    if (inRange(d2) && inRange(b2)) {
        dark = d2;
        bright = b2;
    }
    // s was taken before the ends were moved apart. With QL at 1, only two equal averages are
    // merged into one colour.
    if (q.QL > 0 && s < q.QL) {
        PutByte(o, 0xA0);
        PutShort(o, colour15(Colour {(dark.r + bright.r) >> 1, (dark.g + bright.g) >> 1,
                                     (dark.b + bright.b) >> 1}));
        return;
    }
    // The limits lie midway between neighbouring colours: for Q = 0 and R = 1600, S is 800 and the
    // indices change above 200, 800 and 1400.
    int Q = luminance(dark), R = luminance(bright), S = (Q + R) >> 1;
    uint32_t word = 0;
    for (int i = 0; i < 16; i++) {
        int l = lum[i];
        uint32_t idx = l > S ? (l > (3 * R + S) >> 2 ? 3 : 2) : (l > (3 * Q + S) >> 2 ? 1 : 0);
        word = word << 2 | idx;
    }
    PutShort(o, colour15(dark));
    // The set top bit announces index bytes to the decoder. The first colour must keep its top bit
    // clear, or it would be read as an opcode.
    PutShort(o, colour15(bright) | 0x8000);
    // Indices were counted from dark to bright, but the decoder has the first colour, dark, at 3
    // and bright at 0. Inverting the bits turns 0 into 3 and 1 into 2.
    PutLong(o, ~word);
}

bool is15Bit(uint32_t v)
{
    return Colour15ToRGBX(colour15(channels(v))) == v;
}

// A channel's two 5-bit end values whose four colours give want[k] at every index k a pixel
// has (want[k] < 0: none has). An end a pixel shows is that pixel's value; the others are
// searched for.
bool solveChannel(const int want[4], unsigned ends[2])
{
    // A negative want passes, and the value left in *out is then ignored because the loops below
    // try all 32 values instead.
    auto fixed = [](int v, unsigned* out) {
        *out = static_cast<unsigned>(v) >> 3;
        return v < 0 || Colour15Widen(*out) == static_cast<unsigned>(v);
    };
    unsigned b0 = 0, a0 = 0;
    if (!fixed(want[0], &b0) || !fixed(want[3], &a0))
        return false;
    for (unsigned a = want[3] < 0 ? 0 : a0; a < (want[3] < 0 ? 32 : a0 + 1); a++)
        for (unsigned b = want[0] < 0 ? 0 : b0; b < (want[0] < 0 ? 32 : b0 + 1); b++) {
            uint32_t colours[4];
            // The same five bits go into all three channels, so the low byte alone shows the
            // result for the channel being solved.
            QTRPZAFourColours(Colour15ToRGBX(a << 10 | a << 5 | a),
                              Colour15ToRGBX(b << 10 | b << 5 | b), colours);
            bool all = true;
            for (int k = 0; k < 4 && all; k++)
                all = want[k] < 0 || static_cast<int>(colours[k] & 0xff) == want[k];
            if (all) {
                ends[0] = a;
                ends[1] = b;
                return true;
            }
        }
    return false;
}

// The block as four colours of two 15-bit end colours, when some give every pixel: each of
// its (at most four) colours tried at each index.
bool encodeFourExactly(QTOutput* o, const Block& b)
{
    uint32_t distinct[4];
    int n = 0;
    for (uint32_t v : b.raw) {
        int k = 0;
        while (k < n && distinct[k] != v)
            k++;
        // Four colours are already held and this is a fifth, which no four-colour block can show.
        if (k == 4)
            return false;
        if (k == n)
            distinct[n++] = v;
    }
    int index[4] = {0, 0, 0, 0};
    // tried holds two bits for each distinct colour, so the loop covers every assignment of
    // colours to indices. With two colours, tried = 6 puts colour 0 at index 2 and colour 1 at
    // index 1.
    for (int tried = 0; tried < 1 << (2 * n); tried++) {
        int used = 0, want[3][4];
        for (int d = 0; d < n; d++) {
            index[d] = tried >> (2 * d) & 3;
            used |= 1 << index[d];
        }
        if (__builtin_popcount(static_cast<unsigned>(used)) != n)
            continue; // two colours at one index
        unsigned ends[3][2];
        bool solved = true;
        // The channels can be solved separately because the in-between colours are computed
        // channel by channel, but all three must succeed under the same assignment.
        for (int ch = 0; ch < 3 && solved; ch++) {
            for (int k = 0; k < 4; k++)
                want[ch][k] = -1;
            for (int d = 0; d < n; d++)
                want[ch][index[d]] = static_cast<int>((distinct[d] >> (8 * ch)) & 0xff);
            solved = solveChannel(want[ch], ends[ch]);
        }
        if (!solved)
            continue;
        unsigned char rows[4] = {0, 0, 0, 0};
        for (int i = 0; i < 16; i++) {
            int d = 0;
            while (distinct[d] != b.raw[i])
                d++;
            rows[i / 4] = static_cast<unsigned char>(rows[i / 4] | index[d] << (6 - 2 * (i % 4)));
        }
        // Output starts only once a full solution exists, so a false answer leaves nothing behind
        // and the caller can write another form.
        PutShort(o, ends[0][0] << 10 | ends[1][0] << 5 | ends[2][0]);
        PutShort(o, (ends[0][1] << 10 | ends[1][1] << 5 | ends[2][1]) | 0x8000);
        for (unsigned char r : rows)
            PutByte(o, r);
        return true;
    }
    return false;
}

// One colour when the block has one, four when its colours are four of two, else sixteen.
void encodeBlockExactly(QTOutput* o, const Block& b)
{
    bool one = true, all15 = true;
    for (int i = 0; i < 16; i++) {
        one = one && b.raw[i] == b.raw[0];
        all15 = all15 && is15Bit(b.raw[i]);
    }
    if (one && all15) {
        PutByte(o, 0xA0);
        PutShort(o, colour15(b.px[0]));
        return;
    }
    // Sixteen colours hold 15-bit pixels without loss, so such a block goes straight there. Four
    // are tried when some pixel is not a 15-bit colour, because the in-between colours can have
    // values outside that set.
    if (!all15 && encodeFourExactly(o, b))
        return;
    for (const Colour& c : b.px)
        PutShort(o, colour15(c)); // bit 15 clear: sixteen colours follow the first two
}

} // namespace

int QTRPZACompressKey(int width, int height, const uint32_t* frame, unsigned char* out, int outSize,
                      int* size)
{
    QTOutput o;
    InitQTOutput(&o, out, outSize > 0 ? static_cast<size_t>(outSize) : 0);
    PutByte(&o, 0xE1);
    PutMedium(&o, 0);
    // Only whole blocks are coded: a width of 10 gives two blocks and leaves the last two columns
    // out. Overflow is looked at once per block row.
    for (int by = 0; by < height / 4 && !o.overflow; by++)
        for (int bx = 0; bx < width / 4; bx++)
            encodeBlockExactly(&o, readBlock(frame, width, bx, by));
    if (o.overflow)
        return -1;
    // The length counts the whole chunk, including the four header bytes.
    PatchMedium(&o, 1, static_cast<unsigned>(o.pos));
    *size = static_cast<int>(o.pos);
    return *size;
}

int QTRPZACompress(int width, int height, const uint32_t* frame, uint32_t* previous,
                   unsigned char* out, int outSize, int keyFrame, int* size)
{
    Quality q = qualityMapping(512, 512);
    QTOutput o;
    InitQTOutput(&o, out, outSize > 0 ? static_cast<size_t>(outSize) : 0);
    PutByte(&o, 0xE1);
    PutMedium(&o, 0);
    for (int by = 0; by < height / 4 && !o.overflow; by++)
        for (int bx = 0; bx < width / 4; bx++) {
            Block cur = readBlock(frame, width, bx, by);
            // previous is tested before it is read, so null is allowed and codes every block. It
            // is only read here, not updated.
            if (previous && !keyFrame && FRAME_DIFFERENCING &&
                unchanged(cur, readBlock(previous, width, bx, by), q))
                PutByte(&o, 0x80);
            else
                encodeBlock(&o, cur, q);
        }
    if (o.overflow)
        return -1;
    PatchMedium(&o, 1, static_cast<unsigned>(o.pos));
    *size = static_cast<int>(o.pos);
    return *size;
}
