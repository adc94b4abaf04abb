// Delimiters of the reference concrete syntax, the character classes derived from them,
// recognition at the cursor and the stack of recognition modes.
#include <stdlib.h>
#include <string.h>
#include "engine/base/os.h"
#include "engine/base/str.h"
#include "engine/base/strfn.h"
#include "engine/sgml/tokpriv.h"

// Indexed by delimiter code, so the rows must keep the order of the DL_ codes. One string may
// stand in several rows, as ">" does for MDC, PIC and TAGC; the sorting order and the modes then
// decide between them. Row 0 is no delimiter and has no mode.
const TokDelimRow delimList[DL_COUNT] = {
    {"", "", 99, MODE_NONE},
    {"AND", "&", 90, MODE_GRP},
    {"COM", "--", 60, MODE_CXT | MODE_MD},
    {"CRO", "&#", 30, MODE_CON | MODE_LIT},
    {"DSC", "]", 80, MODE_DS | MODE_MD},
    {"DSO", "[", 80, MODE_CXT | MODE_MD},
    {"DTGC", "]", 80, MODE_GRP},
    {"DTGO", "[", 80, MODE_GRP},
    {"ERO", "&", 20, MODE_CON | MODE_LIT},
    {"ETAGO", "</", 10, MODE_CON},
    {"GRPC", ")", 70, MODE_GRP},
    {"GRPO", "(", 70, MODE_CXT | MODE_GRP | MODE_MD},
    {"LIT", "\"", 35, MODE_GRP | MODE_LIT | MODE_MD | MODE_TAG},
    {"LITA", "'", 35, MODE_GRP | MODE_LIT | MODE_MD | MODE_TAG},
    {"MDC", ">", 65, MODE_CXT | MODE_MD},
    {"MDO", "<!", 65, MODE_CON | MODE_DS},
    {"MINUS", "-", 85, MODE_MD},
    {"MSC", "]]", 77, MODE_CON | MODE_DS},
    {"NET", "/", 45, MODE_CON | MODE_TAG},
    {"OPT", "?", 90, MODE_GRP},
    {"OR", "|", 90, MODE_GRP},
    {"PERO", "%", 70, MODE_DS | MODE_GRP | MODE_MD},
    {"PIC", ">", 50, MODE_PI},
    {"PIO", "<?", 50, MODE_CON | MODE_DS},
    {"PLUS", "+", 90, MODE_GRP | MODE_MD},
    {"REFC", ";", 25, MODE_REF},
    {"REP", "*", 90, MODE_GRP},
    {"RNI", "#", 90, MODE_GRP | MODE_MD},
    {"SEQ", ",", 90, MODE_GRP},
    {"STAGO", "<", 5, MODE_CON | MODE_TAG},
    {"TAGC", ">", 15, MODE_CXT | MODE_TAG},
    {"VI", "=", 60, MODE_TAG},
};

// The prefixes belong to three separate tables: BS_ to CT_BASIC, FN_ to CT_FUNCTION and NM_ to
// CT_NAMING. That is why BS_DIGIT and NM_LCNMCHAR can both be 1.
enum {
    BS_DIGIT = 1,
    BS_LOWER = 2,
    BS_SPECIAL = 4,
    BS_UPPER = 8,
    FN_RE = 16,
    FN_RS = 32,
    FN_SEPCHAR = 64,
    FN_SPACE = 128,
    NM_LCNMCHAR = 1,
    NM_LCNMSTRT = 2,
    NM_UCNMCHAR = 4,
    NM_UCNMSTRT = 8
};

// Bits are added to what is there, so the table has to be cleared before its first use.
static void setBits(unsigned char* table, int bits, const char* chars)
{
    for (; *chars; chars++)
        table[(unsigned char)*chars] |= bits;
}

static int delimPriority(int code)
{
    return code >= 1 && code < DL_COUNT ? delimList[code].priority : 99;
}

// Longest first, then the smaller priority number; the code keeps the order stable.
static _Tok* sortingTok;
// qsort passes no context to its comparison, so the tokenizer is reached through sortingTok, which
// must be set before the sort.
static int compareDelims(const void* a, const void* b)
{
    int x = *(const int32_t*)a, y = *(const int32_t*)b;
    // For the strings that begin with "<", the table gives "</" (10), "<?" (50), "<!" (65) and
    // then "<": its priority 5 is the smallest, but length comes first.
    if (sortingTok->delimLength[x] != sortingTok->delimLength[y])
        return sortingTok->delimLength[y] - sortingTok->delimLength[x];
    if (delimPriority(x) != delimPriority(y))
        return delimPriority(x) - delimPriority(y);
    return x - y;
}

// Rebuilds what depends on the delimiter strings and the basic tables: derived classes, lengths,
// scanning tables and the order of trial. It starts from cleared tables, so it can be run again
// after a change.
static int deriveIsaTables(_Tok* tok)
{
    if (!tok) {
        ERRraise(nullptr, TOK_ERR_NO_TOKENIZER);
        return 0;
    }
    if (!tok->delimsReady) {
        ERRraise(tok->err, TOK_ERR_NO_DELIMITERS);
        return 0;
    }
    unsigned char* fn = tok->charClasses + 256 * CT_FUNCTION;
    unsigned char* derived = tok->charClasses + 256 * CT_DERIVED;
    unsigned char* start = tok->charClasses + 256 * CT_DELIMSTART;
    const unsigned char* basic = _TOKtable(tok, CT_BASIC);
    const unsigned char* naming = _TOKtable(tok, CT_NAMING);
    memset(derived, 0, 256);
    memset(start, 0, 256);
    tok->spaceChar = ' ';
    bool spaceFound = false;
    for (int c = 0; c < 256; c++) {
        // Form feed and vertical tab count as separators without being function characters.
        if ((fn[c] & (FN_RE | FN_RS | FN_SEPCHAR | FN_SPACE)) || c == '\f' || c == '\v')
            derived[c] |= DV_SEPARATOR;
        // The first character marked as a space is taken; a blank stands in when there is none.
        if (!spaceFound && (fn[c] & FN_SPACE)) {
            tok->spaceChar = (char)c;
            spaceFound = true;
        }
        if ((basic[c] & (BS_LOWER | BS_UPPER)) || (naming[c] & (NM_LCNMSTRT | NM_UCNMSTRT)))
            derived[c] |= DV_NAMESTART;
        // Name starts are name characters too, so DV_NAMESTART has to be settled first. "A" gets
        // both classes, while "7" and "-" get only DV_NAMECHAR.
        if ((derived[c] & DV_NAMESTART) || (basic[c] & BS_DIGIT) ||
            (naming[c] & (NM_LCNMCHAR | NM_UCNMCHAR)))
            derived[c] |= DV_NAMECHAR;
    }
    tok->reChar = '\r';
    tok->rsChar = '\n';
    for (int code = 1; code < DL_COUNT; code++) {
        const char* s = tok->delimStrings[code];
        tok->delimLength[code] = (int16_t)(s ? strlen(s) : 0);
        tok->delimOrder[code - 1] = code;
        // An empty string has no first character to mark, though its length and its place in the
        // order are still set.
        if (!s || !*s)
            continue;
        derived[(unsigned char)s[0]] |= DV_DELIMSTART;
        if (delimList[code].modes & MODE_CON)
            start[(unsigned char)s[0]] |= 1;
    }
    // The codes fill the first DL_COUNT - 1 places and are sorted; the last place holds DL_NONE
    // and stays outside the sort.
    tok->delimOrder[DL_COUNT - 1] = DL_NONE;
    int pero = (unsigned char)delimList[DL_PERO].string[0];
    int tagc = (unsigned char)delimList[DL_TAGC].string[0];
    for (int c = 0; c < 256; c++) {
        // The first characters of PERO and TAGC are left out of a name run even if they were made
        // name characters.
        tok->nameRun[c] = (derived[c] & DV_NAMECHAR) && c != pero && c != tagc &&
                          c != TOK_CTRL_Z && c != '\n';
        bool ends = c == 0 || c == TOK_CTRL_Z || c == (unsigned char)tok->reChar ||
                    c == (unsigned char)tok->rsChar || c == '\n';
        // The first table stops at characters that open a delimiter of content, the second at
        // those that open one of any mode. "[" is a stop in the second and not in the first.
        tok->plainStops[0][c] = ends || (start[c] & 1);
        tok->plainStops[1][c] = ends || (derived[c] & DV_DELIMSTART);
    }
    sortingTok = tok;
    qsort(tok->delimOrder, DL_COUNT - 1, sizeof(int32_t), compareDelims);
    memset(tok->delimsByFirst, 0, sizeof tok->delimsByFirst);
    // Codes are entered in sorted order, so each list is tried longest string first. "<" fills
    // four places, with ETAGO, PIO, MDO and STAGO; a zero ends a list.
    for (int i = 0; i < DL_COUNT - 1; i++) {
        int code = tok->delimOrder[i];
        uint8_t* list = tok->delimsByFirst[(unsigned char)delimList[code].string[0]];
        int n = 0;
        while (list[n])
            n++;
        if (n < 4)
            list[n] = (uint8_t)code;
    }
    return 1;
}

// Returns 0 when a string cannot be copied; the copies already made stay in delimStrings, where
// _TOKkillDelims releases them.
int _TOKinitDelims(_Tok* tok)
{
    for (int code = 1; code < DL_COUNT; code++) {
        tok->delimStrings[code] = strmake(delimList[code].string);
        if (!tok->delimStrings[code])
            return 0;
    }
    memset(tok->charClasses, 0, 256 * 6);
    unsigned char* basic = tok->charClasses + 256 * CT_BASIC;
    setBits(basic, BS_DIGIT, "0123456789");
    setBits(basic, BS_LOWER, "abcdefghijklmnopqrstuvwxyz");
    setBits(basic, BS_SPECIAL, "()+,-./:='?");
    setBits(basic, BS_UPPER, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    unsigned char* fn = tok->charClasses + 256 * CT_FUNCTION;
    fn['\r'] |= FN_RE;
    fn['\n'] |= FN_RS;
    fn['\t'] |= FN_SEPCHAR;
    fn[' '] |= FN_SPACE;
    unsigned char* naming = tok->charClasses + 256 * CT_NAMING;
    setBits(naming, NM_LCNMCHAR | NM_UCNMCHAR, "-.");
    memcpy(tok->charClasses + 256 * CT_UPPER, strXtab_upper, 256);
    // Must be set before the call below, which refuses to work without it.
    tok->delimsReady = 1;
    return deriveIsaTables(tok);
}

void _TOKkillDelims(_Tok* tok)
{
    for (int code = 0; code < DL_COUNT; code++) {
        OSfree(tok->delimStrings[code]);
        tok->delimStrings[code] = nullptr;
    }
    tok->delimsReady = 0;
}

int TOKsetDelim(_Tok* tok, int code, const char* string)
{
    if (!tok) {
        ERRraise(nullptr, TOK_ERR_NO_TOKENIZER);
        return 0;
    }
    if (code < 0 || code >= DL_COUNT) {
        ERRraise(tok->err, TOK_ERR_DELIMITER_CODE);
        return 0;
    }
    // The copy is made before the old string is freed, so the old one stays in place when memory
    // runs out. A null string is stored as an empty one.
    char* copy = strmake(string ? string : "");
    if (!copy) {
        ERRraise(tok->err, TOK_ERR_OUT_OF_MEMORY, "_TOKsetDelim");
        return 0;
    }
    OSfree(tok->delimStrings[code]);
    tok->delimStrings[code] = copy;
    return deriveIsaTables(tok);
}

// The string still belongs to the tokenizer, and TOKsetDelim frees it when it replaces it. A code
// without a string gives "", while null means a missing tokenizer or a bad code.
const char* TOKinqDelim(_Tok* tok, int code)
{
    if (!tok) {
        ERRraise(nullptr, TOK_ERR_NO_TOKENIZER);
        return nullptr;
    }
    if (code < 0 || code >= DL_COUNT) {
        ERRraise(tok->err, TOK_ERR_DELIMITER_CODE);
        return nullptr;
    }
    return tok->delimStrings[code] ? tok->delimStrings[code] : "";
}

// Writes a text for whatever code is given, unknown ones included, and returns dst; null comes
// back only when there is no room to write to.
char* TOKdelim2Name(int code, char* dst, int size)
{
    if (!dst || size < 1)
        return nullptr;
    if (code == 0)
        snprintf(dst, size, "%s", "No delimiter");
    else if (code < 1 || code >= DL_COUNT)
        snprintf(dst, size, "Unknown delimiter code %d", code);
    else
        snprintf(dst, size, "%s", delimList[code].name);
    return dst;
}
char* TOKdelim2Descr(int code, char* dst, int size)
{
    return TOKdelim2Name(code, dst, size);
}

// Lengths of the table strings, asked for at every delimiter met.
static const struct RowLengths {
    int8_t of[DL_COUNT];
    // Filled once, when the program's static objects are built, from the constant table.
    RowLengths()
    {
        for (int code = 0; code < DL_COUNT; code++)
            of[code] = (int8_t)strlen(delimList[code].string);
    }
} rowLengths;

// Whether `s` of `len` characters stands `offset` characters after the cursor; the buffer is
// compared in place when it holds that much, else through the reloading comparison.
static bool standsAt(_Tok* tok, const char* s, int len, int offset)
{
    TokFrame* f = tok->entityStack;
    // Reading in place is allowed only when the whole string lies within the characters available,
    // so the comparison never runs past them.
    if (f && offset + len <= f->available) {
        const char* at = f->cursor + offset;
        int i = 0;
        while (i < len && at[i] == s[i])
            i++;
        return i == len;
    }
    // That call counts positions from 1, the character at the cursor, hence the offset plus one.
    return _TOKpeekCompareOffset(nullptr, tok, s, offset + 1) == 0;
}

int _TOKatReloading(_Tok* tok, int code)
{
    return standsAt(tok, delimList[code].string, rowLengths.of[code], 0);
}

static TOK_INLINE int nextAfter(_Tok* tok, int code)
{
    // After "</", which is 2 long, the character that follows is at position 3.
    return _TOKpeekChar(tok, rowLengths.of[code] + 1);
}

static TOK_INLINE int atAfter(_Tok* tok, int code, int follower)
{
    return standsAt(tok, delimList[follower].string, rowLengths.of[follower], rowLengths.of[code]);
}

// "<" or "</" opens a tag when a name start follows. Before ">" it is an empty tag, accepted with
// option 35 and otherwise reported and refused.
static int tagOpenerContext(_Tok* tok, int code)
{
    int next = nextAfter(tok, code);
    if (_TOKis(tok, next, DV_NAMESTART))
        return 1;
    if (atAfter(tok, code, DL_TAGC)) {
        if (_TOKopt(tok, 35))
            return 1;
        TOKERR(tok, "9.6.1", TOK_ERR_EMPTY_TAG);
        return 0;
    }
    // Without name groups in tags, "<(" and "</(" are data, as any other STAGO or ETAGO that
    // no name follows.
    return _TOKopt(tok, 39) && atAfter(tok, code, DL_GRPO);
}

// Tells whether what follows the delimiter lets it count as one; otherwise the characters are
// data. The delimiter itself must already have been matched, as its length is used to find the
// follower.
int _TOKtestContext(_Tok* tok, int code)
{
    switch (code) {
    case DL_CRO: {
        // "&#38" and "&#SPACE" are character references; "&#" before a blank is not.
        int next = nextAfter(tok, code);
        return _TOKis(tok, next, DV_NAMESTART) || (next >= '0' && next <= '9');
    }
    case DL_ERO:
    case DL_PERO:
        return _TOKis(tok, nextAfter(tok, code), DV_NAMESTART) ||
               (_TOKopt(tok, 39) && atAfter(tok, code, DL_GRPO));
    case DL_ETAGO:
    case DL_STAGO:
        return tagOpenerContext(tok, code);
    case DL_MDO:
        // "<!" counts before a name, "--", "[" or ">", which are the openings that _TOKparseDcl
        // tells apart.
        return _TOKis(tok, nextAfter(tok, code), DV_NAMESTART) || atAfter(tok, code, DL_COM) ||
               atAfter(tok, code, DL_DSO) || atAfter(tok, code, DL_MDC);
    case DL_MSC:
        // "]]" closes a marked section only with ">" after it, so a lone "]]" is data in content.
        return atAfter(tok, code, DL_MDC);
    case DL_NET:
        // "/" counts anywhere in a tag, but in content only while netCount is above 0; otherwise
        // it is an ordinary slash.
        return _TOKmode(tok) == MODE_TAG || (_TOKmode(tok) == MODE_CON && tok->netCount > 0);
    default:
        return 1;
    }
}

// The delimiters that may be recognised, as bits by code: CDATA and RCDATA content and marked
// sections admit only their closing delimiters (and references for RCDATA).
static_assert(DL_COUNT <= 32, "a delimiter code is a bit of 32");
static uint32_t candidates(_Tok* tok)
{
    const uint32_t references = 1u << DL_CRO | 1u << DL_ERO;
    TokTagEntry* tag = _TOKinnerTag(tok);
    // The innermost element is looked at before the marked section, so inside CDATA content within
    // a section "]]" is not a candidate.
    if (tok->cdataElements && tag && tag->decl &&
        (tag->decl->contentType == SDCL_CDATA || tag->decl->contentType == SDCL_RCDATA)) {
        bool rc = tag->decl->contentType == SDCL_RCDATA;
        return 1u << DL_ETAGO | 1u << DL_NET | (rc ? references : 0);
    }
    if (tok->msTop > 0) {
        int ms = tok->msStack[tok->msTop];
        if (ms == SDCL_CDATA || ms == SDCL_RCDATA)
            return 1u << DL_MSC | (ms == SDCL_RCDATA ? references : 0);
    }
    // With all bits set nothing is held back here, and the mode and context tests decide.
    return ~0u;
}

// Returns the first code in the list for the next character that passes all tests, or 0 for data.
// It only looks ahead; the caller consumes the delimiter.
int _TOKmatchDelim(_Tok* tok)
{
    if (_TOKinRawEntity(tok))
        return 0;
    int first = _TOKpeekChar(tok, 1);
    // Negative values stand for an end and not for a character, and cannot index the table.
    if (first < 0)
        return 0;
    int mode = _TOKmode(tok);
    uint32_t allowed = candidates(tok);
    for (const uint8_t* c = tok->delimsByFirst[first]; *c; c++) {
        int code = *c;
        if (!(allowed >> code & 1))
            continue;
        // A one-character string has already matched through the index, so only longer ones are
        // compared.
        if (rowLengths.of[code] > 1 && !_TOKat(tok, code))
            continue;
        // In MODE_DS "]]>" gives MSC, which is tried first for its length. "]>" fails that
        // comparison and gives DSC, whose row has the DS mode, unlike DTGC.
        if (_TOKtestContext(tok, code) && (delimList[code].modes & mode))
            return code;
    }
    return 0;
}

void _TOKpushMode(_Tok* tok, int mode)
{
    // A push on a full stack is reported and leaves the current mode as it was.
    if (tok->modeTop >= TOK_MODE_DEPTH - 1) {
        ERRraise(tok->err, TOK_ERR_MODE_STACK_FULL);
        return;
    }
    tok->modeStack[++tok->modeTop] = mode;
}

void _TOKpopMode(_Tok* tok)
{
    // The bottom entry is not popped. A pop too many is reported and the bottom is set to content
    // mode, so there is still a valid mode to read.
    if (tok->modeTop <= 0) {
        ERRraise(tok->err, TOK_ERR_MODE_STACK_EMPTY);
        tok->modeTop = 0;
        tok->modeStack[0] = MODE_CON;
        return;
    }
    tok->modeTop--;
}

char* _TOKmode2Name(int mode, char* dst, int size)
{
    static const struct {
        int mode;
        const char* name;
    } names[] = {{MODE_NONE, "NONE"}, {MODE_CON, "CON"}, {MODE_CXT, "CXT"}, {MODE_DS, "DS"},
                 {MODE_GRP, "GRP"},   {MODE_LIT, "LIT"}, {MODE_MD, "MD"},   {MODE_PI, "PI"},
                 {MODE_REF, "REF"},   {MODE_TAG, "TAG"}};
    if (!dst || size < 1)
        return nullptr;
    for (const auto& n : names) {
        // The whole value is compared, so a mask of several modes, such as those in delimList, is
        // given as unknown with its number.
        if (n.mode == mode) {
            snprintf(dst, size, "%s", n.name);
            return dst;
        }
    }
    snprintf(dst, size, "Unknown mode %d", mode);
    return dst;
}
