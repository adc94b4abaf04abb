/* Shift-JIS folding: full-width punctuation, digits and letters become their single-byte forms,
   katakana and hiragana become half-width katakana with the voiced marks spelt out. */
#include "engine/base/strsjis.h"

#include "engine/base/os.h"
#include "engine/base/str.h"

#include <ctype.h>

namespace {

// Written as a separate byte after a half-width kana, because that form has no voiced characters
// of its own.
const unsigned char kVoicedMark = 0xDE;
const unsigned char kSemiVoicedMark = 0xDF;

/* Single bytes for the punctuation of lead 0x81, indexed by trail - 0x40; 0 = none. */
struct PunctTable {
    // 192 entries cover trails 0x40 to 0xFF, so a lookup needs no upper limit check.
    unsigned char byte[192];
    constexpr PunctTable() : byte {}
    {
        const unsigned char pairs[][2] = {
            {0x40, 0x20}, {0x41, 0xA4}, {0x42, 0xA1}, {0x43, 0x2C}, {0x44, 0x2E}, {0x45, 0xA5},
            {0x46, 0x3A}, {0x47, 0x3B}, {0x48, 0x3F}, {0x49, 0x21}, {0x4A, 0xDE}, {0x4B, 0xDF},
            {0x4F, 0x5E}, {0x51, 0x5F}, {0x5B, 0xB0}, {0x5D, 0x2D}, {0x5E, 0x2F}, {0x5F, 0x5C},
            {0x60, 0x7E}, {0x62, 0x7C}, {0x69, 0x28}, {0x6A, 0x29}, {0x6D, 0x5B}, {0x6E, 0x5D},
            {0x6F, 0x7B}, {0x70, 0x7D}, {0x71, 0x3C}, {0x72, 0x3E}, {0x75, 0xA2}, {0x76, 0xA3},
            {0x7B, 0x2B}, {0x7C, 0x2D}, {0x81, 0x3D}, {0x83, 0x3C}, {0x84, 0x3E}, {0x8F, 0x5C},
            {0x90, 0x24}, {0x93, 0x25}, {0x94, 0x23}, {0x95, 0x26}, {0x96, 0x2A}, {0x97, 0x40},
            {0xF4, 0x23}};
        // The pair {0x43, 0x2C} fills entry 3, so trail 0x43 folds to 0x2C. Trails not listed keep
        // 0 from the initializer.
        for (const auto& p : pairs)
            byte[p[0] - 0x40] = p[1];
    }
};
constexpr PunctTable _JISPunctTable;

/* Half-width katakana by kana position p; 0xFF and 0 mean no half-width form. */
const unsigned char kHalfKana[88] = {
    0xA7, 0xB1, 0xA8, 0xB2, 0xA9, 0xB3, 0xAA, 0xB4, 0xAB, 0xB5, 0xB6, 0xB6, 0xB7, 0xB7, 0xB8,
    0xB8, 0xB9, 0xB9, 0xBA, 0xBA, 0xBB, 0xBB, 0xBC, 0xBC, 0xBD, 0xBD, 0xBE, 0xBE, 0xBF, 0xBF,
    0xC0, 0xC0, 0xC1, 0xC1, 0xAF, 0xC2, 0xC2, 0xC3, 0xC3, 0xC4, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8,
    0xC9, 0xCA, 0xCA, 0xCA, 0xCB, 0xCB, 0xCB, 0xCC, 0xCC, 0xCC, 0xCD, 0xCD, 0xCD, 0xCE, 0xCE,
    0xCE, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xAC, 0xD4, 0xAD, 0xD5, 0xAE, 0xD6, 0xD7, 0xD8, 0xD9,
    0xDA, 0xDB, 0xDC, 0xDC, 0xFF, 0xFF, 0xA6, 0xDD, 0xB3, 0xB6, 0xB9, 0x00, 0x00};

/* 1: the voiced mark follows the half-width form; 2: the semi-voiced mark. */
const unsigned char kKanaMark[88] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1,
    0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1,
    2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};

bool byteInRange(unsigned int b, unsigned int lo, unsigned int hi)
{
    return b >= lo && b <= hi;
}

bool isLead(unsigned char b)
{
    // Includes leads that have no folding, so their pairs are passed over whole. Otherwise a trail
    // such as 0x41 would be case-folded as if it were a letter.
    return byteInRange(b, 0x81, 0x9F) || byteInRange(b, 0xE0, 0xFC);
}

/* Writes the half-width form of kana position p; null when it has none. */
char* putKana(char* out, int p)
{
    // p must be below 88; the trail ranges checked by the callers give at most 84 for hiragana and
    // 87 for katakana.
    unsigned char half = kHalfKana[p];
    if (half == 0xFF || half == 0)
        return nullptr;
    *out++ = (char)half;
    // Position 11 gives 0xB6 followed by 0xDE. With its mark a kana takes two bytes, no more than
    // the pair it replaces.
    if (kKanaMark[p] == 1)
        *out++ = (char)kVoicedMark;
    else if (kKanaMark[p] == 2)
        *out++ = (char)kSemiVoicedMark;
    return out;
}

char* putByte(char* out, unsigned int b)
{
    *out = (char)b;
    return out + 1;
}

char* putWide(char* out, unsigned int lead, unsigned int trail)
{
    out[0] = (char)lead;
    out[1] = (char)trail;
    return out + 2;
}

char* foldPunct(char* out, unsigned int trail, int flags)
{
    // Keeps the table index below from going negative.
    if (trail < 0x40)
        return nullptr;
    unsigned char b = _JISPunctTable.byte[trail - 0x40];
    // These three trails also belong to kana text, so the katakana flag converts them even when
    // punctuation is not selected.
    bool mark = trail == 0x4A || trail == 0x4B || trail == 0x5B;
    if ((flags & STR_SJIS_PUNCT) || ((flags & STR_SJIS_KATAKANA) && mark))
        return b ? putByte(out, b) : nullptr;
    return nullptr;
}

char* foldLetter(char* out, unsigned int trail, int flags)
{
    // Trail 0x4F less 0x1F is 0x30, the digit 0.
    if (byteInRange(trail, 0x4F, 0x58))
        return (flags & STR_SJIS_DIGITS) ? putByte(out, trail - 0x1F) : nullptr;
    // Upper-case letters: trail 0x60 gives 0x41 "A", or 0x61 "a" when a lower-case flag is set.
    // Without the letters flag, the wide lower-case flag moves it to trail 0x81, the full-width
    // "a".
    if (byteInRange(trail, 0x60, 0x79)) {
        if (flags & STR_SJIS_LETTERS)
            return putByte(out, (flags & (STR_SJIS_LOWER | STR_SJIS_WIDE_LOWER)) ? trail + 1
                                                                                 : trail - 0x1F);
        return (flags & STR_SJIS_WIDE_LOWER) ? putWide(out, 0x82, trail + 0x21) : nullptr;
    }
    // The mirror case for lower-case letters: trail 0x81 gives 0x61 "a" or 0x41 "A", and the wide
    // upper-case flag moves it to trail 0x60.
    if (byteInRange(trail, 0x81, 0x9A)) {
        if (flags & STR_SJIS_LETTERS)
            return putByte(out, (flags & (STR_SJIS_UPPER | STR_SJIS_WIDE_UPPER)) ? trail - 0x40
                                                                                 : trail - 0x20);
        return (flags & STR_SJIS_WIDE_UPPER) ? putWide(out, 0x82, trail - 0x21) : nullptr;
    }
    // Hiragana follows the same order as katakana, so both share the kana tables: trail 0xAA here
    // and trail 0x4B under lead 0x83 are both position 11.
    if (byteInRange(trail, 0x9F, 0xF3) && (flags & STR_SJIS_HIRAGANA))
        return putKana(out, trail - 0x9F);
    return nullptr;
}

char* foldKatakana(char* out, unsigned int trail, int flags)
{
    if (!(flags & STR_SJIS_KATAKANA) || trail == 0x7F || !byteInRange(trail, 0x40, 0x98))
        return nullptr;
    // Closes the gap at 0x7F: trail 0x7E is position 62 and trail 0x80 is position 63.
    return putKana(out, trail < 0x80 ? trail - 0x40 : trail - 0x41);
}

/* The folded form of one two-byte character; null when no selected flag converts it. */
char* foldWide(char* out, unsigned int lead, unsigned int trail, int flags)
{
    switch (lead) {
    case 0x81:
        return foldPunct(out, trail, flags);
    case 0x82:
        return foldLetter(out, trail, flags);
    case 0x83:
        return foldKatakana(out, trail, flags);
    default:
        return nullptr;
    }
}

unsigned char foldSingle(unsigned char c, int flags)
{
    // The C library decides what a letter is, so bytes from 0x80 up depend on the current locale.
    // Passing an unsigned char keeps the argument in the range these functions accept.
    if ((flags & STR_SJIS_UPPER) && islower(c))
        return (unsigned char)toupper(c);
    if ((flags & STR_SJIS_LOWER) && isupper(c))
        return (unsigned char)tolower(c);
    return c;
}

} // namespace

char* STRtranslateSJIS(const char* source, char* target, int flags)
{
    // Each step writes no more bytes than it reads, so target may be source itself and otherwise
    // needs the source's length plus one.
    const unsigned char* s = (const unsigned char*)source;
    char* out = target;
    while (*s) {
        /* A lead byte at the very end has no trail and is copied as a single byte. */
        if (!isLead(s[0]) || s[1] == 0) {
            *out++ = (char)foldSingle(*s++, flags);
            continue;
        }
        // Both bytes are taken before anything is written, since out may point at the same place
        // when folding in place.
        unsigned int lead = s[0], trail = s[1];
        s += 2;
        char* next = foldWide(out, lead, trail, flags);
        if (next) {
            out = next;
            continue;
        }
        // The pair is kept unchanged whether or not it is reported.
        if (flags & STR_SJIS_REPORT)
            OSprintfnl("Can't convert the SJIS bytes 0x%x%x to an SBC", lead, trail);
        out = putWide(out, lead, trail);
    }
    *out = '\0';
    return target;
}

char* STRfold(char* text, int codeset)
{
    // Works in place and returns the same pointer. Latin-1 text goes to lower case through the
    // table, Shift-JIS text goes through the folding above, and other codesets are left as they
    // are.
    if (codeset == 1)
        strxlate(strXtab_lower, text);
    else if (codeset == 8)
        STRtranslateSJIS(text, text, 0x30F);
    return text;
}
