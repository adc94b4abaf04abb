// Character references in and out of the user files.
#include "engine/annot/markup.h"

#include "engine/base/str.h"
#include "engine/base/utlattr.h"

#include <ctype.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Line ends and tabs would be folded by an SGML reader; quote, ampersand and the tag opener
// would end the value or start markup; a '>' in a literal draws the reader's warning.
bool mustEscape(unsigned char c, bool inAttribute)
{
    if (c == '&' || c == '<' || c == '\n' || c == '\r' || c == '\t')
        return true;
    return inAttribute && (c == '"' || c == '>');
}

// Readers drop leading and trailing blanks and fold runs of them; such a space goes as a
// reference so it stays.
bool foldableSpace(const unsigned char* p, const unsigned char* start)
{
    return *p == ' ' && (p == start || p[-1] == ' ' || p[1] == 0);
}

void putEscaped(FILE* out, const char* text, bool inAttribute)
{
    if (!text)
        return;
    const unsigned char* start = (const unsigned char*)text;
    for (const unsigned char* p = start; *p; p++) {
        if (mustEscape(*p, inAttribute) || foldableSpace(p, start))
            fprintf(out, "&#%d;", *p);
        else
            putc(*p, out);
    }
}

int putUtf8(char* out, unsigned long code)
{
    if (code < 0x80) {
        out[0] = (char)code;
        return 1;
    }
    if (code < 0x800) {
        out[0] = (char)(0xc0 | (code >> 6));
        out[1] = (char)(0x80 | (code & 0x3f));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = (char)(0xe0 | (code >> 12));
        out[1] = (char)(0x80 | ((code >> 6) & 0x3f));
        out[2] = (char)(0x80 | (code & 0x3f));
        return 3;
    }
    out[0] = (char)(0xf0 | (code >> 18));
    out[1] = (char)(0x80 | ((code >> 12) & 0x3f));
    out[2] = (char)(0x80 | ((code >> 6) & 0x3f));
    out[3] = (char)(0x80 | (code & 0x3f));
    return 4;
}

// The code of a reference "&#NN;" or "&#xHH;" at text, and its length; 0 when malformed.
int readRef(const char* text, unsigned long* code)
{
    if (text[0] != '&' || text[1] != '#')
        return 0;
    bool hex = text[2] == 'x' || text[2] == 'X';
    const char* digits = text + (hex ? 3 : 2);
    const char* p = digits;
    unsigned long value = 0;
    while (hex ? isxdigit((unsigned char)*p) : isdigit((unsigned char)*p)) {
        int d = isdigit((unsigned char)*p) ? *p - '0' : tolower((unsigned char)*p) - 'a' + 10;
        value = value * (hex ? 16 : 10) + (unsigned long)d;
        if (value > 0x10ffff)
            return 0;
        p++;
    }
    if (p == digits || *p != ';' || value == 0)
        return 0;
    *code = value;
    return (int)(p + 1 - text);
}

} // namespace

void MARKUPputAttr(FILE* out, const char* text)
{
    putEscaped(out, text, true);
}

void MARKUPputNamedAttr(FILE* out, const char* name, const char* text)
{
    fprintf(out, " %s=\"", name);
    MARKUPputAttr(out, text);
    putc('"', out);
}

void MARKUPputData(FILE* out, const char* text)
{
    putEscaped(out, text, false);
}

void MARKUPdecodeRefs(char* text)
{
    char* to = text;
    for (const char* from = text; *from;) {
        unsigned long code;
        int length = readRef(from, &code);
        // A reference is never shorter than its UTF-8 form, so the text only shrinks.
        if (length) {
            to += putUtf8(to, code);
            from += length;
        } else {
            *to++ = *from++;
        }
    }
    *to = 0;
}

char* MARKUPgetAttr(const char* attributes, const char* name, char* buffer, int size)
{
    if (!UTILgetAttr(attributes, name, buffer, size, strXtab_upper))
        return nullptr;
    MARKUPdecodeRefs(buffer);
    return buffer;
}

long MARKUPgetNumber(const char* attributes, const char* name, long fallback)
{
    char digits[64];
    if (!UTILgetAttr(attributes, name, digits, (int)sizeof digits, strXtab_upper))
        return fallback;
    char* end;
    errno = 0;
    long value = strtol(digits, &end, 10);
    if (end == digits || errno == ERANGE)
        return fallback;
    return value;
}

size_t MARKUPattrLength(const char* text)
{
    size_t length = 0;
    for (const unsigned char* p = (const unsigned char*)(text ? text : ""); *p; p++)
        length += mustEscape(*p, true) ? 5 : 1;
    return length;
}
