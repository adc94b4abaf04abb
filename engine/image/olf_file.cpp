/* Reading and writing stroke-font files. The stroke words are scrambled with our own
 * generator: these files are made by our tool and read only here. */
#include <math.h>
#include <string.h>

#include "engine/base/os.h"
#include "engine/image/olf_private.h"

namespace {

/* A multiplicative congruential generator on 31 bits, in 32-bit arithmetic by splitting the
 * state by a divisor (modulus = multiplier x divisor + second constant). */
const int32_t RAN_MULTIPLIER = 16807;
// The three constants belong together: 16807 * 127773 + 2836 = 2147483647. Changing one breaks the
// generator, and existing font files no longer unscramble.
const int32_t RAN_DIVISOR = 127773;
const int32_t RAN_SECOND = 2836;
const int32_t RAN_MODULUS = 2147483647;
const int32_t RAN_SEED = 0x2f6b1d35;

// Shared by scramble and OFontWrite. Both set it back to the seed before their first word, so word
// i meets the same key in reading and in writing.
int32_t ranState = RAN_SEED;

uint16_t ran()
{
    // Splitting the state keeps each product within 32 bits: the remainder is at most 127772, and
    // 16807 * 127772 = 2147464004 still fits below the modulus.
    int32_t quotient = ranState / RAN_DIVISOR;
    int32_t remainder = ranState % RAN_DIVISOR;
    int32_t next = RAN_MULTIPLIER * remainder - RAN_SECOND * quotient;
    // The difference can fall below zero and is then brought back into range. State 127773 has
    // quotient 1 and remainder 0, which gives -2836 and so 2147480811.
    if (next <= 0)
        next += RAN_MODULUS;
    ranState = next;
    // Callers get the low 16 bits only; the whole 31-bit value stays behind as the state.
    return (uint16_t)(next & 0xffff);
}

// XOR with the same key sequence undoes itself, so this one routine both scrambles and
// unscrambles. The key depends on a word's position, so words must always be passed from the first
// one on.
void scramble(uint16_t* words, int count)
{
    ranState = RAN_SEED;
    for (int i = 0; i < count; i++)
        words[i] ^= ran();
}

/* A 16-bit value into *out; false at the end of the file. */
bool readShort(FILE* file, int16_t* out)
{
    // The declarators are evaluated in order, so the high byte is read first.
    int hi = getc(file), lo = getc(file);
    if (hi == EOF || lo == EOF)
        return false;
    *out = (int16_t)(hi << 8 | lo);
    return true;
}

bool readLong(FILE* file, int32_t* out)
{
    unsigned char b[4];
    // Widening b[0] to unsigned before the shift keeps a top bit from overflowing a signed int;
    // the other bytes stay below 2^24.
    if (fread(b, 1, 4, file) != 4)
        return false;
    *out = (int32_t)((uint32_t)b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3]);
    return true;
}

bool readLongs(FILE* file, int32_t* out, int count)
{
    for (int i = 0; i < count; i++)
        if (!readLong(file, out + i))
            return false;
    return true;
}

/* Counts, design units and glyph offsets must describe a font we can draw. */
bool headerSound(const OFont* font)
{
    // h[0] counts stroke words, h[1] glyphs, h[2] kerning pairs and h[3] hints. A font needs at
    // least one glyph; the other parts may be empty. The counts are signed, and a negative one
    // would become a huge size when cast for allocation.
    const int16_t* h = font->header;
    return h[0] >= 0 && h[1] > 0 && h[2] >= 0 && h[3] >= 0 && h[OLF_DESIGN_UNITS] > 0;
}

bool glyphsSound(const OFont* font)
{
    // Offsets must not decrease and must stay within 0..header[0]. With 12 stroke words, 0, 5, 5,
    // 12 passes and 0, 7, 5 fails. Starting from 0 also refuses a negative first offset.
    int32_t previous = 0;
    for (int i = 0; i < font->header[1]; i++) {
        int32_t offset = font->glyphs[i].offset;
        if (offset < previous || offset > font->header[0])
            return false;
        previous = offset;
    }
    return true;
}

bool readGlyphs(FILE* file, OFont* font)
{
    int count = font->header[1];
    font->glyphs = (OGlyph*)OScalloc(sizeof(OGlyph) * (size_t)count);
    if (!font->glyphs)
        return false;
    for (int i = 0; i < count; i++) {
        OGlyph& g = font->glyphs[i];
        // A glyph record is nine bytes: code, advance, metric and a four-byte offset. The || chain
        // reads the fields in that order and stops at the first that is cut short.
        int code = getc(file);
        if (code == EOF || !readShort(file, &g.advance) || !readShort(file, &g.metric) ||
            !readLong(file, &g.offset))
            return false;
        g.code = (uint8_t)code;
    }
    return glyphsSound(font);
}

bool readStrokes(FILE* file, OFont* font)
{
    int count = font->header[0];
    // At least one word is requested, so a font without strokes does not depend on what a
    // zero-sized allocation returns.
    font->strokeWords = (uint16_t*)OScalloc(sizeof(uint16_t) * (size_t)(count ? count : 1));
    if (!font->strokeWords)
        return false;
    for (int i = 0; i < count; i++) {
        int16_t word;
        if (!readShort(file, &word))
            return false;
        font->strokeWords[i] = (uint16_t)word;
    }
    // Unscrambling waits until every word is in, because the key sequence runs once from the first
    // word to the last.
    scramble(font->strokeWords, count);
    return true;
}

bool readKerning(FILE* file, OFont* font)
{
    int count = font->header[2];
    // kernPairs stays null here, and OFontWrite tests for that.
    if (count == 0)
        return true;
    font->kernPairs = (OKernPair*)OScalloc(sizeof(OKernPair) * (size_t)count);
    if (!font->kernPairs)
        return false;
    for (int i = 0; i < count; i++) {
        int16_t key;
        if (!readShort(file, &key) || !readShort(file, &font->kernPairs[i].adjustment))
            return false;
        // The key was read as a signed value; the cast restores it, so 0xfffe is 65534 and not -2.
        font->kernPairs[i].key = (uint16_t)key;
    }
    return true;
}

bool readHints(FILE* file, OFont* font)
{
    int count = font->header[3];
    if (count == 0)
        return true;
    OHintBlock* block = (OHintBlock*)OScalloc(sizeof(OHintBlock));
    // The block is attached to the font before anything can fail, so that OFontClose frees it when
    // the rest cannot be read.
    font->hintBlock = block;
    if (!block || !(block->hints = (int32_t*)OScalloc(sizeof(int32_t) * (size_t)count)))
        return false;
    // This order is the file's and must match OFontWrite. Only -2, the end of the file, fails the
    // float; a NaN (-1) is accepted with value 0. The number of hints comes from header[3], not
    // from the block.
    return readLongs(file, block->table, 256) && readLongs(file, block->pair, 2) &&
           readLongs(file, block->first, 3) && readLongs(file, block->second, 3) &&
           cl_readfloat32(file, &block->value) != -2 && readLongs(file, block->hints, count);
}

void writeLong(FILE* file, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        putc((int)(value >> shift & 0xff), file);
}

void writeLongs(FILE* file, const int32_t* values, int count)
{
    for (int i = 0; i < count; i++)
        writeLong(file, (uint32_t)values[i]);
}

/* The bit pattern of a double as IEEE single precision, big-endian. */
void writeFloat32(FILE* file, double value)
{
    float f = (float)value;
    uint32_t bits;
    // Copying the bytes gives the float's bit pattern without a conversion of its value: 2.5
    // becomes 0x40200000.
    memcpy(&bits, &f, sizeof bits);
    writeLong(file, bits);
}

} // namespace

int cl_readshort(FILE* file)
{
    int16_t value;
    // The end of the file gives -1, which a stored 0xffff also gives; readShort keeps the two
    // apart.
    return readShort(file, &value) ? value : -1;
}

int cl_writeshort(FILE* file, int value)
{
    return putc(value >> 8 & 0xff, file) == EOF || putc(value & 0xff, file) == EOF ? -1 : 0;
}

long _OLFreadbiglong(FILE* file)
{
    int32_t value;
    return readLong(file, &value) ? value : -1;
}

/* Reads an IEEE single; -1 (value 0) for a NaN, -2 at the end of the file, else 0. */
int cl_readfloat32(FILE* file, double* value)
{
    int32_t raw;
    *value = 0;
    if (!readLong(file, &raw))
        return -2;
    uint32_t bits = (uint32_t)raw;
    int sign = bits >> 31;
    int exponent = bits >> 23 & 0xff;
    uint32_t fraction = bits & 0x7fffff;
    if (exponent == 255 && fraction != 0)
        return -1;
    // Both zeros end here, so a negative zero comes back as plain 0.
    if (exponent == 0 && fraction == 0)
        return 0;
    // 8388608 is 2^23, the fraction's scale. Normal numbers have an implied leading 1; those with
    // exponent 0 lack it and use exponent 1 instead. For 0x40200000 the exponent is 128 and the
    // fraction 0.25, so the value is 1.25 * 2^1 = 2.5.
    double mantissa = exponent == 0 ? fraction / 8388608.0 : 1.0 + fraction / 8388608.0;
    double v = ldexp(mantissa, (exponent == 0 ? 1 : exponent) - 127);
    *value = sign ? -v : v;
    return 0;
}

OFont* OFontRead(FILE* file)
{
    // Zeroed memory leaves the parts not yet read null, so OFontClose can take a half-read font.
    OFont* font = (OFont*)OScalloc(sizeof(OFont));
    if (!font)
        return nullptr;
    bool ok = true;
    for (int i = 0; ok && i < OLF_HEADER_VALUES; i++)
        ok = readShort(file, &font->header[i]);
    // The parts follow each other in the file without markers, so each must be read in full before
    // the next. The header is checked first because its counts size everything after it.
    ok = ok && headerSound(font) && readGlyphs(file, font) && readStrokes(file, font) &&
         readKerning(file, font) && readHints(file, font);
    if (!ok) {
        OFontClose(font);
        return nullptr;
    }
    return font;
}

int OFontWrite(OFont* font, FILE* file)
{
    for (int i = 0; i < OLF_HEADER_VALUES; i++)
        cl_writeshort(file, font->header[i]);
    for (int i = 0; i < font->header[1]; i++) {
        const OGlyph& g = font->glyphs[i];
        putc(g.code, file);
        cl_writeshort(file, g.advance);
        cl_writeshort(file, g.metric);
        writeLong(file, (uint32_t)g.offset);
    }
    int count = font->header[0];
    // Words are scrambled on their way out and not in place, so the font in memory stays usable
    // after writing.
    ranState = RAN_SEED;
    for (int i = 0; i < count; i++)
        cl_writeshort(file, font->strokeWords[i] ^ ran());
    for (int i = 0; font->kernPairs && i < font->header[2]; i++) {
        cl_writeshort(file, font->kernPairs[i].key);
        cl_writeshort(file, font->kernPairs[i].adjustment);
    }
    if (font->header[3] && font->hintBlock) {
        OHintBlock* b = font->hintBlock;
        writeLongs(file, b->table, 256);
        writeLongs(file, b->pair, 2);
        writeLongs(file, b->first, 3);
        writeLongs(file, b->second, 3);
        writeFloat32(file, b->value);
        writeLongs(file, b->hints, font->header[3]);
    }
    return 0;
}

int OFontClose(OFont* font)
{
    // A null font is accepted, so handles can close theirs without knowing whether one was opened.
    if (!font)
        return 0;
    OSfree(font->strokeWords);
    OSfree(font->glyphs);
    OSfree(font->kernPairs);
    if (font->hintBlock)
        OSfree(font->hintBlock->hints);
    OSfree(font->hintBlock);
    OSfree(font);
    return 0;
}
