/* Private to the DVI reader: the format as it reads it, the handle and the parsed commands.
 *
 * Numbers are big-endian; one-byte values and the first byte of longer ones are signed, the
 * following bytes unsigned. The end of a document, read backward:
 *   ... post_post(249) q[4] i[1]=2 223 223 223 223 [223 ...]
 * q points at the postamble, counted from the region's start:
 *   off size field
 *     0    1 post (248)
 *     1    4 p: the last page's bop, -1 without pages
 *     5    4 num      } a DVI unit is num/den x 10^-7 m
 *     9    4 den      }
 *    13    4 mag: magnification x 1000
 *    17    4 l: tallest page height plus depth
 *    21    4 u: widest page width
 *    25    2 s: deepest push nesting
 *    27    2 t: pages
 *    29      font definitions and nops, up to post_post (249)
 * A font definition (fnt_def1..4, 243-246):
 *   k[1..4] number, c[4] checksum, s[4] scale, d[4] design size, a[1] area length,
 *   l[1] name length, n[a + l] area then name
 * A page: bop (139) c0..c9[4 each] previous bop[4], commands, eop (140).
 * Commands: 0-127 set_char; 128-131 set1-4 c; 132 set_rule a[4] b[4] (height, width);
 * 133-136 put1-4 c; 137 put_rule; 138 nop; 141 push; 142 pop; 143-146 right1-4 b;
 * 147 w0, 148-151 w1-4 b; 152 x0, 153-156 x1-4 b; 157-160 down1-4 a; 161 y0, 162-165 y1-4 a;
 * 166 z0, 167-170 z1-4 a; 171-234 fnt_num 0-63; 235-238 fnt1-4 k; 239-242 xxx (specials);
 * 243-246 fnt_def; 247 pre i[1] num[4] den[4] mag[4] k[1] x[k]; 248 post. */
#ifndef VORDIX_JQR_DVI_PRIVATE_H
#define VORDIX_JQR_DVI_PRIVATE_H

#include <stdint.h>

#include "engine/dvi/dvi.h"

struct _Err;
struct _Falloc;
struct _Hash;

enum {
    DVI_ID = 2,
    DVI_TRAILER = 223,
    DVI_SET1 = 128,
    DVI_SET_RULE_OP = 132,
    DVI_PUT1 = 133,
    DVI_PUT_RULE_OP = 137,
    DVI_NOP = 138,
    DVI_BOP = 139,
    DVI_EOP = 140,
    DVI_PUSH = 141,
    DVI_POP_OP = 142,
    DVI_RIGHT1 = 143,
    DVI_W0 = 147,
    DVI_X0 = 152,
    DVI_DOWN1 = 157,
    DVI_Y0 = 161,
    DVI_Z0 = 166,
    DVI_FNT_NUM_0 = 171,
    DVI_FNT1 = 235,
    DVI_XXX1 = 239,
    DVI_FNT_DEF1 = 243,
    DVI_PRE = 247,
    DVI_POST = 248,
    DVI_POST_POST = 249,
    DVI_POST_SIZE = 29, /* post and its values */
    DVI_BOP_SIZE = 45, /* bop, ten counters and the previous pointer */
};

/* Parsed command kinds. */
enum DviNodeKind {
    DVI_N_SET_CHAR,
    DVI_N_SET_RULE,
    DVI_N_PUT_CHAR,
    DVI_N_PUT_RULE,
    DVI_N_BOP,
    DVI_N_EOP,
    DVI_N_PUSH,
    DVI_N_POP,
    DVI_N_RIGHT,
    DVI_N_W,
    DVI_N_SET_W,
    DVI_N_X,
    DVI_N_SET_X,
    DVI_N_DOWN,
    DVI_N_Y,
    DVI_N_SET_Y,
    DVI_N_Z,
    DVI_N_SET_Z,
    DVI_N_FONT
};

struct DviNode {
    int32_t kind;
    int32_t a, b;
};

struct DviFrame {
    double h, v;
    int32_t w, x, y, z;
};

struct DviFont {
    int32_t checksum, scale, designSize;
    uint8_t areaLength, nameLength;
    char* fullName;
    char* baseName; /* without the area and trailing digits */
    int32_t size; /* points */
};

struct _Dvi {
    void* client;
    DviPushProc pushCallback;
    _Falloc* arena;
    long start, end;
    _Err* errors;
    DviNode* commands; /* parsed commands in file order */
    long commandCount, commandRoom;
    _Hash* fonts; /* number -> DviFont */
    DviFrame* frame;
    DviFrame* stack;
    int depth;
    int32_t lastPage, numerator, denominator, magnification, tallest, widest;
    int32_t maxStack, pageCount;
    int32_t counters[10], previousPage;
    int32_t fontDefinitions;
    int32_t largestFontSize;
    int zoom;
    int unitsX, unitsY;
    long walk; /* next command of the walk */
    const char* refusal; /* what the load met too many of (bytes, pages, commands), or null */
    long refusalBound;
    int32_t pagesParsed;
    DviCommand command;
};

/* A bounded reader over the document's bytes. */
struct DviCursor {
    const uint8_t* at;
    const uint8_t* end;
    const uint8_t* base;
};

/* 1 with the n-byte number (n 1 to 4), 0 when fewer bytes remain. */
int _DVIread(DviCursor* c, int n, int32_t* value);
int _DVIskip(DviCursor* c, long n);
/* Reads the postamble and its font definitions; 0 on a malformed document. */
int _DVIreadPostamble(_Dvi* dvi, const uint8_t* bytes, long length);
/* Parses the program from the first byte; 0 on a malformed document. */
int _DVIparse(_Dvi* dvi, const uint8_t* bytes, long length);
/* Notes the bound met, for the refusal; 0. */
int _DVIrefuse(_Dvi* dvi, const char* what, long bound);
/* Reads one font definition after its opcode (a 1- to 4-byte number); null when it is cut. */
DviFont* _DVIreadFontDef(_Dvi* dvi, DviCursor* c, int numberBytes, int32_t* number);

#endif
