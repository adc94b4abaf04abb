/* The two-dimensional fax decoder (T.6). A line is the list of its changing elements: the
 * positions (pixels 1..width, an imaginary white pixel at 0) whose colour differs from the
 * pixel before, white to black first. */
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

/* Where the tree's walk on FAST_BITS bits ends: a leaf (its kind and value), a missing
 * branch (G4_INVALID) or, for longer codes, the inner node after all of them; and the bits it
 * took. */
struct FastStep {
    int16_t node;
    int16_t value;
    uint8_t kind;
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
        FastStep& step = tree.fast[pattern];
        step = FastStep {(int16_t)node, 0, G4_INVALID, (uint8_t)bits};
        if (node >= 0) {
            step.kind = tree.nodes[node].kind;
            step.value = tree.nodes[node].value;
        }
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
    int* ref; /* the reference line's changes, then width + 1 twice */
    int* cur; /* the coding line's changes so far */
    int refAt; /* the first change of ref after a0 is at refAt or later */
    int curCount;
    unsigned char curColour; /* of the last pixel coded, white before pixel 1 */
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
    if (!d.lsbFirst)
        while (d.bitCount <= 56 && d.bufferAt < d.bufferEnd) {
            d.bits |= (uint64_t)d.buffer[d.bufferAt++] << (56 - d.bitCount);
            d.bitCount += 8;
        }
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

/* Walks a tree to a leaf bit by bit from the node; the leaf's kind, with its value. */
int walkTree(Decoder& d, const Tree& tree, int node, int* value)
{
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

/* Walks a tree to a leaf, FAST_BITS bits in one step where the data holds them; the leaf's
 * kind, with its value. */
inline int _IMAGEfindnext(Decoder& d, const Tree& tree, int* value)
{
    if (d.bitCount < 16)
        refill(d);
    if (d.bitCount < FAST_BITS)
        return walkTree(d, tree, 0, value);
    const FastStep& step = tree.fast[d.bits >> (64 - FAST_BITS)];
    consume(d, step.bits);
    if (step.kind == G4_INNER)
        return walkTree(d, tree, step.node, value);
    *value = step.value;
    return step.kind;
}

/* The colour that the reference line's change at index i turns to. */
unsigned char colourAfter(int i)
{
    return i % 2 == 0 ? G4_BLACK : G4_WHITE;
}

/* The index of the reference line's first change after position pos (its end marker, width
 * + 1, when there is none). a0 only moves right, so the search starts where the last ended. */
int changeAfter(Decoder& d, int pos)
{
    while (d.ref[d.refAt] <= pos)
        d.refAt++;
    return d.refAt;
}

/* b1: the first change after a0 whose colour is opposite to a0's. */
int findB1(Decoder& d, int* index)
{
    int i = changeAfter(d, d.a0);
    if (d.ref[i] <= d.width && colourAfter(i) == d.a0colour)
        i++;
    *index = i;
    return d.ref[i];
}

/* Codes the line from a0 (pixel 1 at the start of a line) up to before the position. */
void _IMAGEoutput(Decoder& d, int to, unsigned char colour)
{
    int from = d.a0 < 1 ? 1 : d.a0;
    if (to > d.width + 1)
        to = d.width + 1;
    if (to <= from)
        return;
    if (colour != d.curColour)
        d.cur[d.curCount++] = from;
    d.curColour = colour;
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

void startLine(Decoder& d)
{
    d.refAt = 0;
    d.curCount = 0;
    d.curColour = G4_WHITE;
    d.a0 = 0;
    d.a0colour = G4_WHITE;
}

/* Sets the bits of pixels [from, to) (counted from 1), most significant bit first. */
void setBits(unsigned char* row, int from, int to)
{
    int first = from - 1, last = to - 1; /* bits [first, last) */
    int firstByte = first >> 3, lastByte = last >> 3;
    unsigned char head = (unsigned char)(0xff >> (first & 7));
    unsigned char tail = (unsigned char)~(0xff >> (last & 7));
    if (firstByte == lastByte) {
        row[firstByte] |= (unsigned char)(head & tail);
        return;
    }
    row[firstByte] |= head;
    if (lastByte > firstByte + 1)
        memset(row + firstByte + 1, 0xff, (size_t)(lastByte - firstByte - 1));
    if (last & 7)
        row[lastByte] |= tail;
}

/* Writes the coding line into an image row, 1 for black: its pixels before a0 as coded, the
 * rest white. */
void _IMAGEdisplay(const Decoder& d, _Image* image, unsigned char* row)
{
    long bytes = (d.width + 7) / 8;
    if (!isImageSpaceOK(row, image, 0, bytes))
        return;
    memset(row, 0, (size_t)bytes);
    int end = d.a0 > d.width + 1 ? d.width + 1 : d.a0;
    for (int i = 0; i < d.curCount; i += 2) {
        int to = i + 1 < d.curCount ? d.cur[i + 1] : end;
        if (to > d.cur[i])
            setBits(row, d.cur[i], to);
    }
}

/* The finished coding line becomes the reference line; a new coding line starts. */
void nextLine(Decoder& d)
{
    int* done = d.cur;
    d.cur = d.ref;
    d.ref = done;
    d.ref[d.curCount] = d.ref[d.curCount + 1] = d.width + 1;
    startLine(d);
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
        int b1Index = 0;
        int b2 = findB1(d, &b1Index) > d.width ? d.width + 1 : d.ref[b1Index + 1];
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
        int b1Index = 0;
        int a1 = findB1(d, &b1Index) + value;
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
    /* A line has at most width changes, then the reference line's two end markers. */
    d.ref = (int*)OSmalloc(((size_t)width + 2) * sizeof(int));
    d.cur = (int*)OSmalloc(((size_t)width + 2) * sizeof(int));
    if (!d.ref || !d.cur) {
        OSfree(d.ref);
        OSfree(d.cur);
        OSfree(decoder);
        return 0;
    }
    d.ref[0] = d.ref[1] = width + 1; /* the line above the first is white */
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
            nextLine(d);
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
