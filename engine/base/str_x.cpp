// String functions that look every character up in a translation table first.
#include <string.h>

#include "engine/base/os.h"
#include "engine/base/str.h"

// Does copying, comparing and searching on characters as they appear through a translation table,
// with a null table meaning no translation. The append functions find the end of the target and
// hand over to the copy functions, while the comparisons share compareUpTo. Targets must have room
// for the result.
static char xl(const char* table, char c)
{
    return table ? table[(unsigned char)c] : c;
}

char* strxlate(const char* table, char* text)
{
    for (char* p = text; p && *p; ++p)
        *p = xl(table, *p);
    return text;
}

char* strxnlate(const char* table, char* text, int n)
{
    for (char* p = text; p && *p && n > 0; ++p, --n)
        *p = xl(table, *p);
    return text;
}

char* strxmake(const char* table, const char* text)
{
    if (!text)
        return nullptr;
    char* copy = (char*)OSmalloc(strlen(text) + 1);
    return copy ? strxcpy(table, copy, text) : nullptr;
}

char* strxcpy(const char* table, char* target, const char* source)
{
    char* p = target;
    // The loop ends on the translated byte, so the table must map 0 to 0, as a table from xtabGen
    // does.
    while ((*p++ = xl(table, *source++)) != '\0') { }
    return target;
}

char* strxncpy(const char* table, char* target, const char* source, int n)
{
    for (int i = 0; i < n; ++i) {
        target[i] = xl(table, source[i]);
        // The terminator is copied if it falls within n. With n = 3, "abcd" writes three
        // characters and no terminator.
        if (!source[i])
            break;
    }
    return target;
}

char* strxcat(const char* table, char* target, const char* source)
{
    strxcpy(table, target + strlen(target), source);
    return target;
}

char* strxncat(const char* table, char* target, const char* source, int n)
{
    strxncpy(table, target + strlen(target), source, n);
    return target;
}

static int compareUpTo(const char* table, const char* a, const char* b, long n)
{
    for (; n > 0 && *a && *b; ++a, ++b, --n) {
        // Translated bytes compare as signed, so 0xE9 counts as -23 and sorts before "a".
        int ta = (signed char)xl(table, *a), tb = (signed char)xl(table, *b);
        if (ta != tb)
            return ta - tb;
    }
    if (n <= 0)
        return 0;
    return *a ? 1 : (*b ? -1 : 0);
}

int strxcmp(const char* table, const char* a, const char* b)
{
    // The extra 1 lets the end of a be compared with b: "ab" against "abc" still has n = 1 after
    // two matches and gives -1.
    return compareUpTo(table, a, b, (long)strlen(a) + 1);
}

int strxncmp(const char* table, const char* a, const char* b, int n)
{
    return compareUpTo(table, a, b, n);
}

int strxrcmp(const char* table, const char* a, const char* b)
{
    size_t la = strlen(a), lb = strlen(b);
    // Skips the surplus front of the longer string, so "xabc" and "bc" compare equal.
    if (la > lb)
        a += la - lb;
    else
        b += lb - la;
    return strxcmp(table, a, b);
}

char* strxchr(const char* table, const char* text, int c)
{
    char wanted = xl(table, (char)c);
    for (const char* p = text; p && *p; ++p)
        if (xl(table, *p) == wanted)
            return (char*)p;
    return nullptr;
}

char* strxrchr(const char* table, const char* text, int c)
{
    char wanted = xl(table, (char)c);
    const char* found = nullptr;
    for (const char* p = text; p && *p; ++p)
        if (xl(table, *p) == wanted)
            found = p;
    return (char*)found;
}
