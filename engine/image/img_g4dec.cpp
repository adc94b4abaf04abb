/* The two-dimensional fax decoder (T.6): one working byte per pixel, 0 white and 0xff black,
 * at positions 1..width with an imaginary white pixel at 0. */
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/image/img_g4codes.h"
#include "engine/image/img_private.h"

namespace {

enum { TREE_NODES = 512 };

struct TreeNode {
    int16_t next[2];
    int16_t value;
    uint8_t kind;
};

struct Tree {
    TreeNode nodes[TREE_NODES];
    int count;
};

/* Built once: the trees only hold the fixed code tables. */
Tree modeTree, whiteTree, blackTree;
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
    treesBuilt = true;
}

struct Decoder {
    FILE* file;
    int lsbFirst;
    int byte;
    int mask;
    long bytesLeft; /* -1: no bound */
    int width;
    unsigned char* ref;
    unsigned char* cur;
    int a0;
    unsigned char a0colour;
};

/* 0 or 1, or -1 at the end of the data. */
int getbit(Decoder& d)
{
    if (d.mask == 0 || d.mask > 0x80) {
        if (d.bytesLeft == 0)
            return -1;
        d.byte = getc_unlocked(d.file);
        if (d.byte == EOF)
            return -1;
        if (d.bytesLeft > 0)
            d.bytesLeft--;
        d.mask = d.lsbFirst ? 1 : 0x80;
    }
    int bit = (d.byte & d.mask) != 0;
    d.mask = d.lsbFirst ? d.mask << 1 : d.mask >> 1;
    return bit;
}

/* Walks a tree to a leaf; the leaf's kind, with its value. */
int _IMAGEfindnext(Decoder& d, const Tree& tree, int* value)
{
    int node = 0;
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
    Decoder d {file, lsbFirst, 0, 0, maxBytes, width, nullptr, nullptr, 0, G4_WHITE};
    d.ref = (unsigned char*)OScalloc((size_t)width + G4_LINE_EXTRA);
    d.cur = (unsigned char*)OScalloc((size_t)width + G4_LINE_EXTRA);
    if (!d.ref || !d.cur) {
        OSfree(d.ref);
        OSfree(d.cur);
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
    return (int)(reached < lines ? reached : lines);
}
