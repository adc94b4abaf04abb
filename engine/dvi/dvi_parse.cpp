/* The program: every command from the first byte to the postamble, parsed into nodes. The
 * nesting never goes deeper than the postamble promises and every selected font is defined
 * first, so the walk can trust both. */
#include "engine/base/hsh.h"
#include "engine/base/os.h"
#include "engine/dvi/dvi_private.h"

// Doubles the array when it is full (64, 128, 256 nodes). The 0 it returns at the command bound or
// when memory runs out is passed up by the callers and ends the parse.
static int addNode(_Dvi* dvi, int kind, int32_t a, int32_t b)
{
    if (dvi->commandCount >= DVI_MAX_COMMANDS)
        return _DVIrefuse(dvi, "commands", DVI_MAX_COMMANDS);
    if (dvi->commandCount == dvi->commandRoom) {
        long room = dvi->commandRoom ? dvi->commandRoom * 2 : 64;
        size_t bytes = (size_t)room * sizeof(DviNode);
        DviNode* grown =
            (DviNode*)(dvi->commands ? OSrealloc(dvi->commands, bytes) : OSmalloc(bytes));
        if (!grown)
            return 0;
        // Stored only after the null check, so a failed growth leaves the old array and its room
        // intact in the handle.
        dvi->commands = grown;
        dvi->commandRoom = room;
    }
    dvi->commands[dvi->commandCount++] = DviNode {kind, a, b};
    return 1;
}

/* The commands that carry one number of 1 to 4 bytes after a first opcode. */
struct Family {
    int first;
    int kind;
};
// W, X, Y and Z start at + 1 because their base opcodes carry no number; parseCommand handles
// those.
static const Family families[] = {
    {DVI_SET1, DVI_N_SET_CHAR}, {DVI_PUT1, DVI_N_PUT_CHAR}, {DVI_RIGHT1, DVI_N_RIGHT},
    {DVI_W0 + 1, DVI_N_SET_W},  {DVI_X0 + 1, DVI_N_SET_X},  {DVI_DOWN1, DVI_N_DOWN},
    {DVI_Y0 + 1, DVI_N_SET_Y},  {DVI_Z0 + 1, DVI_N_SET_Z},  {DVI_FNT1, DVI_N_FONT}};

static int selectFont(_Dvi* dvi, int32_t number)
{
    // The hash fills as definitions are parsed, so a font selected before its definition fails
    // here.
    return HASHfind(dvi->fonts, number) && addNode(dvi, DVI_N_FONT, number, 0);
}

static int parseNumbered(_Dvi* dvi, DviCursor* c, int op)
{
    for (const Family& f : families) {
        if (op < f.first || op > f.first + 3)
            continue;
        int32_t value;
        // The distance from the family's first opcode gives the byte count: 144 is 143 + 1, so 2
        // bytes are read.
        if (!_DVIread(c, op - f.first + 1, &value))
            return 0;
        return f.kind == DVI_N_FONT ? selectFont(dvi, value) : addNode(dvi, f.kind, value, 0);
    }
    // -1 means that no family holds the opcode, unlike the 0 for a number cut short or a node
    // refused.
    return -1;
}

static int parseRule(_Dvi* dvi, DviCursor* c, int kind)
{
    int32_t height, width;
    // The file gives the height first; the node holds the width in a and the height in b, as
    // rule() in the walk expects.
    return _DVIread(c, 4, &height) && _DVIread(c, 4, &width) && addNode(dvi, kind, width, height);
}

static int parseFontDef(_Dvi* dvi, DviCursor* c, int op)
{
    int32_t number;
    DviFont* font = _DVIreadFontDef(dvi, c, op - DVI_FNT_DEF1 + 1, &number);
    return font && HASHadd(dvi->fonts, number, font) >= 0;
}

static int parsePreamble(DviCursor* c)
{
    int32_t id, num, den, mag, k;
    // The units are read only to move past them. k comes back signed, so a comment of 200 bytes
    // reads as -56 and the mask restores 200.
    return _DVIread(c, 1, &id) && _DVIread(c, 4, &num) && _DVIread(c, 4, &den) &&
           _DVIread(c, 4, &mag) && _DVIread(c, 1, &k) && _DVIskip(c, k & 0xff);
}

static int parseNesting(_Dvi* dvi, int op)
{
    if (op == DVI_PUSH) {
        // Keeps depth at or below maxStack, which is why push() in the walk writes stack[depth +
        // 1] without a check.
        if (dvi->depth >= dvi->maxStack)
            return 0;
        dvi->depth++;
        return addNode(dvi, DVI_N_PUSH, 0, 0);
    }
    if (dvi->depth == 0)
        return 0;
    dvi->depth--;
    return addNode(dvi, DVI_N_POP, 0, 0);
}

static int newPage(_Dvi* dvi)
{
    return ++dvi->pagesParsed <= DVI_MAX_PAGES || _DVIrefuse(dvi, "pages", DVI_MAX_PAGES);
}

/* One command after its opcode: 1 parsed, 0 malformed. */
static int parseCommand(_Dvi* dvi, DviCursor* c, int op)
{
    if (op < DVI_SET1)
        return addNode(dvi, DVI_N_SET_CHAR, op, 0);
    // The font number lies in the opcode itself: 173 selects font 2.
    if (op >= DVI_FNT_NUM_0 && op < DVI_FNT1)
        return selectFont(dvi, op - DVI_FNT_NUM_0);
    int numbered = parseNumbered(dvi, c, op);
    if (numbered >= 0)
        return numbered;
    switch (op) {
    case DVI_SET_RULE_OP:
        return parseRule(dvi, c, DVI_N_SET_RULE);
    case DVI_PUT_RULE_OP:
        return parseRule(dvi, c, DVI_N_PUT_RULE);
    case DVI_NOP:
        return 1;
    case DVI_BOP:
        // The 44 bytes skipped are the ten counters and the previous pointer, 4 bytes each.
        return _DVIskip(c, DVI_BOP_SIZE - 1) && newPage(dvi) && addNode(dvi, DVI_N_BOP, 0, 0);
    case DVI_EOP:
        return addNode(dvi, DVI_N_EOP, 0, 0);
    case DVI_PUSH:
    case DVI_POP_OP:
        return parseNesting(dvi, op);
    case DVI_W0:
        return addNode(dvi, DVI_N_W, 0, 0);
    case DVI_X0:
        return addNode(dvi, DVI_N_X, 0, 0);
    case DVI_Y0:
        return addNode(dvi, DVI_N_Y, 0, 0);
    case DVI_Z0:
        return addNode(dvi, DVI_N_Z, 0, 0);
    case DVI_PRE:
        return parsePreamble(c);
    default:
        if (op >= DVI_FNT_DEF1 && op <= DVI_FNT_DEF1 + 3)
            return parseFontDef(dvi, c, op);
        return 0; /* specials and undefined opcodes */
    }
}

int _DVIparse(_Dvi* dvi, const uint8_t* bytes, long length)
{
    DviCursor c = {bytes, bytes + length, bytes};
    int32_t op;
    dvi->depth = 0;
    while (_DVIread(&c, 1, &op)) {
        op &= 0xff;
        // Only reaching the postamble counts as success; bytes that run out first give 0.
        if (op == DVI_POST)
            return 1;
        if (!parseCommand(dvi, &c, op))
            return 0;
    }
    return 0;
}
