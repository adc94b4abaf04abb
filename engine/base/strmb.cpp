/* Multibyte codesets. Every two-byte conversion goes through the linear index k (0-9587) of
   the character in the 94 x 94 (plus the Shift-JIS user rows) grid. */
#include "engine/base/strmb.h"

#include "engine/base/os.h"

#include <string.h>

namespace {

const int kRowCells = 94;
// Each lead byte covers two rows of 94.
const int kSjisLeadCells = 188;
// The 31 leads 0x81-0x9F and the 20 leads 0xE0-0xF3 have 188 cells each, 9588 in total or 102
// rows.
const int kLastIndex = 9587;

bool inRange(unsigned int b, unsigned int lo, unsigned int hi)
{
    return b >= lo && b <= hi;
}

/* The wide code, which is also the JIS form, of index k; 0 for an index outside the grid. */
STRwchar wideOfIndex(int k)
{
    if (k < 0 || k > kLastIndex)
        return 0;
    // Index 377 is row 4, cell 1, giving 0x2522. The last index gives 0x867E, the upper end of
    // what _chrdc2mb treats as two-byte codes.
    return (STRwchar)(((k / kRowCells + 0x21) << 8) | (k % kRowCells + 0x21));
}

int indexOfSjis(unsigned int h, unsigned int l)
{
    // Subtracting 0xC1 makes lead 0xE0 number 31, directly after 0x9F as number 30. Bytes 0x83
    // 0x41 give 2 * 188 + 1 = 377.
    int k = (int)(h < 0xE0 ? h - 0x81 : h - 0xC1) * kSjisLeadCells + (int)l - 0x40;
    // 0x7F is not a trail byte, so trails from 0x80 move down by one to close the gap.
    return l >= 0x80 ? k - 1 : k;
}

unsigned int sjisOfIndex(int k)
{
    int row = k / kSjisLeadCells;
    int e = k % kSjisLeadCells;
    unsigned int h = row < 31 ? row + 0x81 : row + 0xC1;
    // Reverses the gap of indexOfSjis: cell 62 is trail 0x7E and cell 63 is trail 0x80.
    unsigned int l = e + 0x40 + (e > 62 ? 1 : 0);
    return h << 8 | l;
}

/* Trail bytes outside a codeset's range have no character: they convert to 0 rather than to
   a code borrowed from a neighbouring row. */
STRwchar sjisToWide(unsigned int h, unsigned int l)
{
    bool lead = inRange(h, 0x81, 0x9F) || inRange(h, 0xE0, 0xF3);
    bool trail = inRange(l, 0x40, 0x7E) || inRange(l, 0x80, 0xFC);
    return lead && trail ? wideOfIndex(indexOfSjis(h, l)) : 0;
}

STRwchar sjisToWide(unsigned int c)
{
    if (c > 0xFF)
        return sjisToWide(c >> 8, c & 0xFF);
    // Keeps this byte distinct from the 0x015C that JIS and EUC input produce; _chrdc2mb turns
    // both codes back into 0x5C.
    if (c == 0x5C)
        return 0x205C;
    return (STRwchar)(c < 0x80 ? 0x0100 + c : 0x2000 + c);
}

STRwchar jisToWide(unsigned int c)
{
    unsigned int h = c >> 8, l = c & 0xFF;
    // 0x1B is the escape byte that switches character sets in JIS text, so it is not converted as
    // a character.
    if (h == 0x1B || l == 0x1B)
        return 0;
    if (c <= 0xFF)
        return (STRwchar)(c < 0x80 ? 0x0100 + c : 0);
    if (!inRange(h, 0x21, 0x7E) || !inRange(l, 0x21, 0x7E))
        return 0;
    return (STRwchar)c;
}

STRwchar eucToWide(unsigned int c)
{
    if (c <= 0xFF)
        return (STRwchar)(c < 0x80 ? 0x0100 + c : 0);
    unsigned int h = c >> 8, l = c & 0xFF;
    if (!inRange(h, 0xA1, 0xF4) || !inRange(l, 0xA1, 0xFE))
        return 0;
    // Bytes 0xA5 0xA2 give 4 * 94 + 1 = 377, the same index as Shift-JIS 0x83 0x41, and so the
    // same wide code.
    return wideOfIndex((int)(h - 0xA1) * kRowCells + (int)(l - 0xA1));
}

unsigned int twoByteOfWide(int codeset, STRwchar w)
{
    unsigned int h = w >> 8, l = w & 0xFF;
    // The caller has already limited the high byte to 0x21-0x86, so k stays within the grid once
    // the low byte passes.
    if (!inRange(l, 0x21, 0x7E))
        return 0;
    int k = (int)(h - 0x21) * kRowCells + (int)(l - 0x21);
    int row = k / kRowCells;
    switch (codeset) {
    case STR_CS_SJIS:
        return sjisOfIndex(k);
    case STR_CS_JIS:
        /* Rows past 94 hold Shift-JIS user characters, which JIS and EUC bytes cannot carry. */
        return row < kRowCells ? (unsigned int)w : 0;
    case STR_CS_EUC:
        return row < kRowCells ? (row + 0xA1u) << 8 | (k % kRowCells + 0xA1u) : 0;
    default:
        return 0;
    }
}

/* The lead-byte rule of the string conversions, narrower than STRisLeadByte for Shift-JIS. */
bool isStringLead(int codeset, unsigned char b)
{
    if (codeset == STR_CS_SJIS)
        return inRange(b, 0x81, 0x9F) || inRange(b, 0xE0, 0xF3);
    if (codeset == STR_CS_EUC)
        return inRange(b, 0xA1, 0xF4);
    // JIS ends up here, so the string functions read it byte by byte; its two-byte codes enter
    // through _chrmb2dc.
    return false;
}

/* Reads one character at p into c and returns the position after it. A lead byte at the end
   of the text pairs with the terminating zero, which stays unread. */
const unsigned char* readChar(const unsigned char* p, int codeset, unsigned int* c)
{
    if (isStringLead(codeset, *p)) {
        *c = (unsigned int)p[0] << 8 | p[1];
        return p[1] ? p + 2 : p + 1;
    }
    *c = *p;
    return p + 1;
}

char* putBytes(char* out, unsigned int bytes)
{
    // A zero high half means a single-byte character, so only the low byte is written.
    if (bytes >> 8)
        *out++ = (char)(bytes >> 8);
    *out++ = (char)(bytes & 0xFF);
    return out;
}

} // namespace

STRwchar _chrmb2dc(int codeset, unsigned int c)
{
    if (c > 0xFFFF)
        return 0;
    // The codeset number becomes the high byte: 0xE9 in codeset 2 is 0x02E9.
    if (codeset >= 1 && codeset <= 7)
        return c <= 0xFF ? (STRwchar)(codeset << 8 | c) : 0;
    switch (codeset) {
    case STR_CS_SJIS:
        return sjisToWide(c);
    case STR_CS_JIS:
        return jisToWide(c);
    case STR_CS_EUC:
        return eucToWide(c);
    default:
        return 0;
    }
}

unsigned int _chrdc2mb(int codeset, STRwchar w)
{
    unsigned int h = w >> 8, l = w & 0xFF;
    // Codes below 0x80 are shared by the codesets, but the upper half is returned only to the
    // codeset that made it: 0x02E9 converts for codeset 2 and gives 0 for codeset 1.
    if (h >= 1 && h <= 7)
        return l < 0x80 || (int)h == codeset ? l : 0;
    if (h == 0x20)
        return l;
    if (inRange(h, 0x21, 0x86))
        return twoByteOfWide(codeset, w);
    return 0;
}

STRwchar* STRmbs2wcs(const char* text, int codeset, STRwchar* out)
{
    const unsigned char* p = (const unsigned char*)text;
    STRwchar* o = out;
    // A character that fails to convert stores 0 and reading goes on, so a reader of the result
    // sees the text end at that place.
    while (*p) {
        unsigned int c;
        p = readChar(p, codeset, &c);
        *o++ = _chrmb2dc(codeset, c);
    }
    *o = 0;
    return out;
}

char* STRwcs2mbs(const STRwchar* wide, char* out, int codeset)
{
    char* o = out;
    for (; *wide; wide++) {
        unsigned int bytes = _chrdc2mb(codeset, *wide);
        if (bytes == 0)
            break;
        o = putBytes(o, bytes);
    }
    *o = '\0';
    return out;
}

STRwchar STRmb2wc(const char* text, int codeset, const char** next)
{
    unsigned int c;
    // At the terminator the returned position lies beyond it, so a caller stepping through a text
    // must check for the end first.
    const unsigned char* after = readChar((const unsigned char*)text, codeset, &c);
    if (next)
        *next = (const char*)after;
    return _chrmb2dc(codeset, c);
}

char* STRwc2mb(STRwchar w, char* out, int codeset)
{
    *putBytes(out, _chrdc2mb(codeset, w)) = '\0';
    return out;
}

char* STRmbs2mbs(const char* text, int fromCodeset, char* out, int toCodeset)
{
    // out is left unwritten here, so callers must use the returned pointer rather than out.
    if (fromCodeset == toCodeset)
        return (char*)text;
    size_t len = strlen(text);
    // Two bytes for each source byte plus a terminating code are enough, since a character takes
    // at least one byte.
    STRwchar* wide = (STRwchar*)OSmalloc(2 * len + 2);
    if (!wide)
        return out;
    STRmbs2wcs(text, fromCodeset, wide);
    STRwcs2mbs(wide, out, toCodeset);
    OSfree(wide);
    return out;
}

char* STRmbs2os(const char* text, int codeset, char* out)
{
    // When the locale already uses this codeset, the result is text itself and out stays
    // unwritten.
    return STRmbs2mbs(text, codeset, out, OSgetLocaleCodeset());
}

char* STRwcs2os(const STRwchar* wide, char* out)
{
    return STRwcs2mbs(wide, out, OSgetLocaleCodeset());
}

STRwchar _STRchros2dc(unsigned int c)
{
    // This and the next three functions are fixed to Latin-1, unlike STRmbs2os and STRwcs2os,
    // which ask for the locale's codeset.
    return _chrmb2dc(STR_CS_LATIN1, c);
}

unsigned int _STRchrdc2os(STRwchar w)
{
    return _chrdc2mb(STR_CS_LATIN1, w);
}

STRwchar* _STRstros2dc(const char* text, STRwchar* out)
{
    return STRmbs2wcs(text, STR_CS_LATIN1, out);
}

char* _STRstrdc2os(const STRwchar* wide, char* out)
{
    return STRwcs2mbs(wide, out, STR_CS_LATIN1);
}

int STRisLeadByte(int codeset, int byte)
{
    // Masking accepts a sign-extended char: -127 becomes 0x81.
    unsigned int b = (unsigned int)byte & 0xFF;
    switch (codeset) {
    case STR_CS_SJIS:
        return inRange(b, 0x81, 0x9F) || inRange(b, 0xE0, 0xFC);
    case STR_CS_EUC:
        return inRange(b, 0xA1, 0xF4);
    // These two codesets have lead bytes here, but _chrmb2dc has no conversion for them and
    // returns 0.
    case 11:
    case 12:
        return inRange(b, 0xA0, 0xFE);
    default:
        return 0;
    }
}
