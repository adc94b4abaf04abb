/* Attribute-string readers. A separator without "=" is accepted but reported once per call. */
#include "engine/base/utlattr.h"

#include "engine/base/err.h"
#include "engine/base/str.h"

#include <ctype.h>
#include <string.h>

namespace {

bool isAttrSpace(char c)
{
    // The cast matters because isspace is undefined for negative values, which bytes above 0x7F
    // can become where char is signed.
    return isspace((unsigned char)c) != 0;
}

// Both pointers lead into the caller's text and are not terminated there, so the lengths must be
// used.
struct Attr {
    const char* name;
    size_t nameLen;
    const char* value;
    size_t valueLen;
};

/* One scan over an attribute string; remembers whether the missing "=" was reported. */
struct Scan {
    const char* whole;
    const char* at;
    bool reported;
};

const char* skipWhileInText(const char* p, bool (*keep)(char))
{
    // The terminator has to be tested here, because isNameChar and isBareValueChar both accept it.
    while (*p && keep(*p))
        p++;
    return p;
}

bool isNameChar(char c)
{
    return !isAttrSpace(c) && c != '=';
}
bool isSeparatorChar(char c)
{
    return isAttrSpace(c) || c == '=';
}
bool isBareValueChar(char c)
{
    // An equals sign is part of a bare value, so n=a=b gives the value a=b.
    return !isAttrSpace(c);
}

void reportNoEquals(Scan* scan, const char* value)
{
    if (scan->reported)
        return;
    scan->reported = true;
    // The reported position is the character just before the value, without stepping ahead of the
    // start of the text.
    ERRraise(nullptr, UTIL_ERR_ATTRIBUTE_NO_EQUALS, scan->whole,
             value > scan->whole ? value - 1 : value);
}

/* Reads the attribute at the scan position and moves past it. */
Attr readAttr(Scan* scan)
{
    Attr a;
    const char* p = skipWhileInText(scan->at, isAttrSpace);
    a.name = p;
    p = skipWhileInText(p, isNameChar);
    a.nameLen = (size_t)(p - a.name);
    const char* sep = p;
    // Blanks and equals signs are skipped as one run, so a = 1 reads like a=1.
    p = skipWhileInText(p, isSeparatorChar);
    if (!memchr(sep, '=', (size_t)(p - sep)))
        reportNoEquals(scan, p);
    if (*p == '"' || *p == '\'') {
        char quote = *p++;
        a.value = p;
        // Only the same quote character closes the value, so the other kind may appear inside. An
        // unclosed value runs to the end of the text, and the check below keeps the scan on the
        // terminator.
        while (*p && *p != quote)
            p++;
        a.valueLen = (size_t)(p - a.value);
        if (*p)
            p++;
    } else {
        a.value = p;
        p = skipWhileInText(p, isBareValueChar);
        a.valueLen = (size_t)(p - a.value);
    }
    scan->at = p;
    return a;
}

void copyBounded(char* to, const char* from, size_t len, int size, const char* table)
{
    if (size < 1)
        return;
    // One place is kept for the terminator: with size 4, a text of 6 characters is cut to 3. The
    // early return keeps size - 1 from going negative and becoming a huge size_t.
    size_t n = len < (size_t)(size - 1) ? len : (size_t)(size - 1);
    for (size_t i = 0; i < n; i++)
        to[i] = table ? (char)table[(unsigned char)from[i]] : from[i];
    to[n] = '\0';
}

bool nameMatches(const char* at, const char* name, const char* table)
{
    int len = (int)strlen(name);
    if (strxncmp(table ? table : strXtab_same, at, name, len) != 0)
        return false;
    // The name must end here as well, so id does not match idx=1.
    return at[len] == '=' || (at[len] != '\0' && isAttrSpace(at[len]));
}

} // namespace

char* UTILgetAttr(const char* attributes, const char* name, char* buffer, int size,
                  const char* table)
{
    if (!attributes || !buffer || !name)
        return nullptr;
    Scan scan = {attributes, attributes, false};
    // Each read consumes at least one character, be it a blank, a name character or an equals
    // sign, so the loop ends.
    while (*scan.at) {
        Attr a = readAttr(&scan);
        if (nameMatches(a.name, name, table)) {
            // The table serves only to compare names; the value is copied unchanged.
            copyBounded(buffer, a.value, a.valueLen, size, nullptr);
            return buffer;
        }
        if (size > 0)
            buffer[0] = '\0';
    }
    return nullptr;
}

char* UTILgetAttrN(const char* attributes, int n, char* name, char* value, int size,
                   const char* table)
{
    if (!attributes || !name || !value)
        return nullptr;
    // One size bounds both buffers, so each must hold that many characters.
    if (size > 0)
        name[0] = value[0] = '\0';
    if (n < 1)
        return nullptr;
    Scan scan = {attributes, attributes, false};
    for (int i = 1; *scan.at; i++) {
        Attr a = readAttr(&scan);
        // Earlier attributes still have to be parsed, since only that shows where the next one
        // starts.
        if (i < n)
            continue;
        // An empty name arises when only blanks are left or an equals sign comes first.
        if (a.nameLen == 0)
            return nullptr;
        copyBounded(name, a.name, a.nameLen, size, table);
        copyBounded(value, a.value, a.valueLen, size, nullptr);
        return name;
    }
    return nullptr;
}

int UTILgetNumAttrs(const char* attributes)
{
    if (!attributes)
        return 0;
    Scan scan = {attributes, attributes, false};
    int count = 0;
    // Counting runs the full reader, so a missing equals sign is reported here too.
    for (; *scan.at; count++)
        readAttr(&scan);
    return count;
}
