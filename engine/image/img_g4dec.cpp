/* The two-dimensional fax decoder (T.6): one working byte per pixel, 0 white and 0xff black,
 * at positions 1..width with an imaginary white pixel at 0. */
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/image/img_g4codes.h"
#include "engine/image/img_private.h"

namespace {

enum { TREE_NODES = 512, FAST_BITS = 8 };

struct TreeNode {
    int16_t next[2];
    int16_t value;
    uint8_t kind;
};

/* Where the tree's walk on FAST_BITS bits ends: a leaf, a missing branch (node -1) or, for
 * longer codes, the inner node after all of them; and the bits it took. */
struct FastStep {
    int16_t node;
    uint8_t bits;
};

struct Tree {
    TreeNode nodes[TREE_NODES];
    int count;
    FastStep fast[1 << FAST_BITS];
};

/* Built once: the trees only hold the fixed code tables. */
Tree modeTree, whiteTree, blackTree;
unsigned char reversed[256];
bool treesBuilt = false;
long lineCounter = 1;

void _IMAGEinsert(Tree& tree, const char* bits, int kind, int value)
{
    int node = 0;
    for (const char* b = bits; *b; b++) {
        int branch = *b - '0';
        if (tree.nodes[node].next[branch] == 0) {
            int added = tree.count++;
            tree.nodes[added] = TreeNode {{0, 0}, 0, G4_INNER};
            tree.nodes[node].next[branch] = (int16_t)added;
        }
        node = tree.nodes[node].next[branch];
    }
    tree.nodes[node].kind = (uint8_t)kind;
    tree.nodes[node].value = (int16_t)value;
}

void startTree(Tree& tree)
{
    tree.count = 1;
    tree.nodes[0] = TreeNode {{0, 0}, 0, G4_INNER};
}

void buildFastSteps(Tree& tree)
{
    for (int pattern = 0; pattern < 1 << FAST_BITS; pattern++) {
        int node = 0, bits = 0;
        while (node >= 0 && tree.nodes[node].kind == G4_INNER && bits < FAST_BITS) {
            int branch = pattern >> (FAST_BITS - 1 - bits) & 1;
            bits++;
            node = tree.nodes[node].next[branch] == 0 ? -1 : tree.nodes[node].next[branch];
        }
        tree.fast[pattern] = FastStep {(int16_t)node, (uint8_t)bits};
    }
}

void buildTrees()
{
    startTree(modeTree);
    for (int i = 0; i < G4_MODE_CODE_COUNT; i++)
        _IMAGEinsert(modeTree, G4_MODE_CODES[i].bits, G4_MODE_CODES[i].kind,
                     G4_MODE_CODES[i].value);
    startTree(whiteTree);
    startTree(blackTree);
    for (int run = 0; run < 64; run++) {
        _IMAGEinsert(whiteTree, _IMAGEgetWhiteCode(run), G4_TERMINATING, run);
        _IMAGEinsert(blackTree, _IMAGEgetBlackCode(run), G4_TERMINATING, run);
    }
    for (int i = 0; i < 27; i++) {
        _IMAGEinsert(whiteTree, _IMAGEgetMakeupCode(G4_WHITE, i), G4_MAKEUP, (i + 1) * 64);
        _IMAGEinsert(blackTree, _IMAGEgetMakeupCode(G4_BLACK, i), G4_MAKEUP, (i + 1) * 64);
    }
    for (int i = 0; i < 13; i++) {
        _IMAGEinsert(whiteTree, _IMAGEgetLongCode(i), G4_MAKEUP, 1792 + i * 64);
        _IMAGEinsert(blackTree, _IMAGEgetLongCode(i), G4_MAKEUP, 1792 + i * 64);
    }
    buildFastSteps(modeTree);
    buildFastSteps(whiteTree);
    buildFastSteps(blackTree);
    for (int i = 0; i < 256; i++)
        for (int bit = 0; bit < 8; bit++)
            if (i & 1 << bit)
                reversed[i] |= (unsigned char)(0x80 >> bit);
    treesBuilt = true;
}

struct Decoder {
    FILE* file;
    int lsbFirst;
    long bytesLeft; /* -1: no bound */
    uint64_t bits; /* the next bitCount bits of the data, from the top bit down */
    int bitCount;
    int width;
    unsigned char* ref;
    unsigned char* cur;
    int a0;
    unsigned char a0colour;
    int bufferAt;
    int bufferEnd;
    unsigned char buffer[4096];
};

/* The next byte of the data, most significant bit first; -1 at its end. */
int nextByte(Decoder& d)
{
    if (d.bufferAt == d.bufferEnd) {
        size_t want = sizeof d.buffer;
        if (d.bytesLeft >= 0 && (size_t)d.bytesLeft < want)
            want = (size_t)d.bytesLeft;
        d.bufferAt = 0;
        d.bufferEnd = want ? (int)fread(d.buffer, 1, want, d.file) : 0;
        if (d.bytesLeft > 0)
            d.bytesLeft -= d.bufferEnd;
        if (d.bufferEnd == 0)
            return -1;
    }
    unsigned char byte = d.buffer[d.bufferAt++];
    return d.lsbFirst ? reversed[byte] : byte;
}

/* Tops the bits up to at least 57 while the data lasts. */
void refill(Decoder& d)
{
    while (d.bitCount <= 56) {
        int byte = nextByte(d);
        if (byte < 0)
            return;
        d.bits |= (uint64_t)byte << (56 - d.bitCount);
        d.bitCount += 8;
    }
}

void consume(Decoder& d, int n)
{
    d.bits <<= n;
    d.bitCount -= n;
}

/* 0 or 1, or -1 at the end of the data. */
int getbit(Decoder& d)
{
    if (d.bitCount == 0)
        refill(d);
    if (d.bitCount == 0)
        return -1;
    int bit = (int)(d.bits >> 63);
    consume(d, 1);
    return bit;
}

/* Walks a tree to a leaf, FAST_BITS bits in one step where the data holds them; the leaf's
 * kind, with its value. */
int _IMAGEfindnext(Decoder& d, const Tree& tree, int* value)
{
    if (d.bitCount < 16)
        refill(d);
    int node = 0;
    if (d.bitCount >= FAST_BITS) {
        FastStep step = tree.fast[d.bits >> (64 - FAST_BITS)];
        consume(d, step.bits);
        if (step.node < 0)
            return G4_INVALID;
        node = step.node;
    }
    while (tree.nodes[node].kind == G4_INNER) {
        int bit = getbit(d);
        if (bit < 0)
            return G4_END_OF_FILE;
        node = tree.nodes[node].next[bit];
        if (node == 0)
            return G4_INVALID;
    }
    *value = tree.nodes[node].value;
    return tree.nodes[node].kind;
}

/* The next changing element after position pos, never beyond width + 1. Runs are long, so
 * they are passed over eight pixels at a time. */
int _IMAGEchange(const unsigned char* line, int width, int pos)
{
    unsigned char colour = line[pos];
    uint64_t same = colour * 0x0101010101010101ull;
    int i = pos + 1;
    for (uint64_t eight; i + 8 <= width + 1; i += 8) {
        memcpy(&eight, line + i, 8);
        if (eight != same)
            break;
    }
    while (i <= width && line[i] == colour)
        i++;
    return i <= width ? i : width + 1;
}

/* b1: the first change after a0 whose colour is opposite to a0's. */
int findB1(const Decoder& d)
{
    int b1 = _IMAGEchange(d.ref, d.width, d.a0);
    if (b1 <= d.width && d.ref[b1] == d.a0colour)
        b1 = _IMAGEchange(d.ref, d.width, b1);
    return b1;
}

/* Fills the coding line from a0 (pixel 1 at the start of a line) up to before the position. */
void _IMAGEoutput(Decoder& d, int to, unsigned char colour)
{
    int from = d.a0 < 1 ? 1 : d.a0;
    if (to > d.width + 1)
        to = d.width + 1;
    if (to > from)
        memset(d.cur + from, colour, (size_t)(to - from));
}

/* One run of horizontal mode; -1 when it does not end in a terminating code. */
int readRun(Decoder& d, unsigned char colour, int* kindOut)
{
    const Tree& tree = colour == G4_WHITE ? whiteTree : blackTree;
    long run = 0;
    for (;;) {
        int value = 0;
        int kind = _IMAGEfindnext(d, tree, &value);
        *kindOut = kind;
        if (kind != G4_MAKEUP && kind != G4_TERMINATING)
            return -1;
        run += value;
        if (run > d.width + 1)
            run = d.width + 1;
        if (kind == G4_TERMINATING)
            return (int)run;
    }
}

int _IMAGEhorizontal(Decoder& d, int* kind)
{
    unsigned char other = (unsigned char)~d.a0colour;
    int run1 = readRun(d, d.a0colour, kind);
    if (run1 < 0)
        return 0;
    int run2 = readRun(d, other, kind);
    if (run2 < 0)
        return 0;
    int start = d.a0 < 1 ? 1 : d.a0;
    int a1 = start + run1 > d.width + 1 ? d.width + 1 : start + run1;
    int a2 = a1 + run2 > d.width + 1 ? d.width + 1 : a1 + run2;
    _IMAGEoutput(d, a1, d.a0colour);
    d.a0 = a1;
    _IMAGEoutput(d, a2, other);
    d.a0 = a2;
    return 1;
}

/* Packs the coding line into an image row, 1 for black, most significant bit first. */
void _IMAGEdisplay(const Decoder& d, _Image* image, unsigned char* row)
{
    long bytes = (d.width + 7) / 8;
    if (!isImageSpaceOK(row, image, 0, bytes))
        return;
    /* Pixels are 0 or 0xff: each keeps its own bit of the byte. */
    const unsigned char* p = d.cur + 1;
    int x = 0;
    for (; x + 8 <= d.width; x += 8, p += 8)
        row[x >> 3] =
            (unsigned char)((p[0] & 0x80) | (p[1] & 0x40) | (p[2] & 0x20) | (p[3] & 0x10) |
                            (p[4] & 0x08) | (p[5] & 0x04) | (p[6] & 0x02) | (p[7] & 0x01));
    if (x < d.width)
        row[x >> 3] = 0;
    for (; x < d.width; x++, p++)
        if (*p)
            row[x >> 3] |= (unsigned char)(0x80 >> (x & 7));
}

void startLine(Decoder& d)
{
    memset(d.cur, G4_WHITE, (size_t)d.width + G4_LINE_EXTRA);
    d.a0 = 0;
    d.a0colour = G4_WHITE;
}

void reportStop(const char* why)
{
    ERRraise(nullptr, IMAGE_ERR_G4, why, lineCounter);
}

/* Decodes one mode code; false when decoding stops. */
bool decodeCode(Decoder& d)
{
    int value = 0;
    int kind = _IMAGEfindnext(d, modeTree, &value);
    switch (kind) {
    case G4_PASS: {
        int b2 = _IMAGEchange(d.ref, d.width, findB1(d));
        _IMAGEoutput(d, b2, d.a0colour);
        d.a0 = b2;
        return true;
    }
    case G4_HORIZONTAL: {
        int runKind = 0;
        if (_IMAGEhorizontal(d, &runKind))
            return true;
        if (runKind == G4_END_OF_FILE)
            reportStop("eof");
        return false;
    }
    case G4_VERTICAL: {
        int a1 = findB1(d) + value;
        /* A change behind a0 cannot be coded: the stream is broken. */
        if (a1 < d.a0 || a1 < 1) {
            reportStop("unknown");
            return false;
        }
        _IMAGEoutput(d, a1, d.a0colour);
        d.a0 = a1 > d.width + 1 ? d.width + 1 : a1;
        d.a0colour = (unsigned char)~d.a0colour;
        return true;
    }
    case G4_EXTENSION:
        reportStop("uncompressed");
        return false;
    case G4_END_OF_FILE:
        reportStop("eof");
        return false;
    case G4_EOFB:
        return false;
    default:
        reportStop("unknown");
        return false;
    }
}

} // namespace

int _IMAGEg4mdec(_Image* image, FILE* file, unsigned char* firstRow, int width, int lines,
                 int rowPad, int lsbFirst, long maxBytes)
{
    (void)rowPad;
    if (!treesBuilt)
        buildTrees();
    if (width <= 0 || lines <= 0)
        return 0;
    Decoder* decoder = (Decoder*)OSmalloc(sizeof(Decoder));
    if (!decoder)
        return 0;
    Decoder& d = *decoder;
    d.file = file;
    d.lsbFirst = lsbFirst;
    d.bytesLeft = maxBytes;
    d.bits = 0;
    d.bitCount = 0;
    d.width = width;
    d.a0 = 0;
    d.a0colour = G4_WHITE;
    d.bufferAt = d.bufferEnd = 0;
    d.ref = (unsigned char*)OScalloc((size_t)width + G4_LINE_EXTRA);
    d.cur = (unsigned char*)OScalloc((size_t)width + G4_LINE_EXTRA);
    if (!d.ref || !d.cur) {
        OSfree(d.ref);
        OSfree(d.cur);
        OSfree(decoder);
        return 0;
    }
    long stride = _IMAGEstride(image);
    long step = image->rowFormat == 1 ? -stride : stride;
    unsigned char* row = firstRow;
    lineCounter = 1;
    startLine(d);
    bool going = true;
    while (going && lineCounter <= lines) {
        going = decodeCode(d);
        if (d.a0 > width) {
            _IMAGEdisplay(d, image, row);
            lineCounter++;
            row += step;
            unsigned char* done = d.cur;
            d.cur = d.ref;
            d.ref = done;
            d.ref[0] = G4_WHITE;
            startLine(d);
        }
    }
    long reached = lineCounter - 1;
    if (d.a0 > 0) {
        _IMAGEdisplay(d, image, row);
        reached++;
    }
    OSfree(d.ref);
    OSfree(d.cur);
    OSfree(decoder);
    return (int)(reached < lines ? reached : lines);
}
