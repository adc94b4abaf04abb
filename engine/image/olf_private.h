/* The stroke-font file and its in-memory form.
 *
 * File (big-endian throughout):
 *   header         14 x int16: [0] stroke words N, [1] glyphs G, [2] kerning pairs P,
 *                  [3] hint words H (0: no hint block), [4]-[13] metrics, [10] design units
 *   glyph records  G x 9 bytes: code 1, advance int16, second metric int16, first word int32
 *   stroke words   N x 16 bits, scrambled
 *   kerning pairs  P x (key int16 = previous code << 8 | code, adjustment int16)
 *   hint block     256 x int32, 2 x int32, 3 x int32, 3 x int32, float32, H x int32
 * Stroke programs: opcode word (low 8 bits) 'm' x y, 'l' x y, 'd' x y, 'b' x1 y1 x2 y2 x3 y3.
 */
#ifndef VORDIX_ENGINE_OLF_PRIVATE_H
#define VORDIX_ENGINE_OLF_PRIVATE_H

#include <stdint.h>

#include "engine/image/olf.h"

enum {
    OLF_HEADER_VALUES = 14,
    OLF_DESIGN_UNITS = 10,
    OLF_GLYPH_RECORD = 9,
    OLF_MOVE = 'm',
    OLF_LINE_MOVE = 'l',
    OLF_DRAW = 'd',
    OLF_BEZIER = 'b'
};

struct OGlyph {
    uint8_t code;
    int16_t advance;
    int16_t metric;
    int32_t offset;
};

struct OKernPair {
    uint16_t key;
    int16_t adjustment;
};

struct OHintBlock {
    int32_t* hints;
    int32_t table[256];
    int32_t pair[2];
    int32_t first[3];
    int32_t second[3];
    double value;
};

struct OFont {
    uint16_t* strokeWords;
    int16_t header[OLF_HEADER_VALUES];
    OGlyph* glyphs;
    OKernPair* kernPairs;
    OHintBlock* hintBlock;
};

int cl_readshort(FILE* file);
int cl_writeshort(FILE* file, int value);
long _OLFreadbiglong(FILE* file);
/* -1 (value 0) for a NaN, else 0. */
int cl_readfloat32(FILE* file, double* value);

/* The index of the glyph drawn last, for kerning; -1 for none. */
extern int olfLastGlyph;

#endif
