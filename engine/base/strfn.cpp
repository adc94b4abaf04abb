/* General string functions. */
#include "engine/base/strfn.h"

#include "engine/base/os.h"

#include <string.h>

namespace {

// Resume position of strtokof, pointing into the caller's text; null when there is no scan to
// continue.
char* parsePoint = nullptr;

bool inSet(const char* set, char c)
{
    // strchr would match the terminator for a zero character, so zero is excluded first. A null
    // set contains nothing.
    return c != '\0' && set && strchr(set, c);
}

/* The first (wanted) or last character whose membership in the set is wanted. */
char* scanSet(const char* text, const char* set, bool wanted, bool fromEnd)
{
    if (!text || !*text)
        return nullptr;
    size_t n = strlen(text);
    for (size_t i = 0; i < n; i++) {
        // From the end, n = 5 visits 4, 3, 2, 1, 0, so the first hit is the last match in the
        // text.
        size_t at = fromEnd ? n - 1 - i : i;
        if (inSet(set, text[at]) == wanted)
            return (char*)text + at;
    }
    return nullptr;
}

bool sameChar(const char* table, char a, char b)
{
    return table ? table[(unsigned char)a] == table[(unsigned char)b] : a == b;
}

bool matchesAt(const char* table, const char* at, const char* pattern)
{
    // The caller must leave at least the pattern's length at this position, which search ensures
    // through its offset limit.
    for (; *pattern; at++, pattern++)
        if (!sameChar(table, *at, *pattern))
            return false;
    return true;
}

bool standsAlone(const char* text, const char* at, size_t len, const char* delimiters)
{
    // The text's own start and end count as boundaries, and testing the start first keeps at[-1]
    // inside the text. With null delimiters a word matches only if it is the whole text.
    bool before = at == text || inSet(delimiters, at[-1]);
    bool after = at[len] == '\0' || inSet(delimiters, at[len]);
    return before && after;
}

// The find and bound functions fill this by position, as in {table, true, false}, so reordering
// the fields changes their meaning without a compile error.
struct Search {
    const char* table; /* null: exact comparison */
    bool bound; /* the occurrence must stand as a whole word */
    bool last;
};

char* search(const Search& how, const char* text, const char* pattern, const char* delimiters)
{
    if (!text || !pattern || !*text || !*pattern)
        return nullptr;
    size_t n = strlen(text), len = strlen(pattern);
    // Without this test the unsigned n - len below would wrap to a huge offset limit.
    if (len > n)
        return nullptr;
    for (size_t i = 0; i <= n - len; i++) {
        // For n = 5 and len = 2 the offsets run 0 to 3, or 3 down to 0 when the last occurrence is
        // wanted.
        const char* at = text + (how.last ? n - len - i : i);
        if (matchesAt(how.table, at, pattern) &&
            (!how.bound || standsAlone(text, at, len, delimiters)))
            return (char*)at;
    }
    return nullptr;
}

char* insertFront(char* text, const char* other, size_t n)
{
    // The ranges overlap, hence memmove; the extra byte carries the terminator along. other must
    // not lie inside text, which has shifted before other is read.
    memmove(text + n, text, strlen(text) + 1);
    memcpy(text, other, n);
    return text;
}

/* Appends one character to a field buffer that keeps at most size - 1 characters. */
void appendBounded(char* field, int* seen, int size, char c)
{
    // seen keeps counting after the buffer is full, so strtokenize can tell a truncated field from
    // an empty one. With size 4, "abcdef" stores "abc" and leaves seen at 6.
    if (*seen < size - 1) {
        field[*seen] = c;
        field[*seen + 1] = '\0';
    }
    (*seen)++;
}

} // namespace

char* strany(const char* text, const char* set)
{
    return scanSet(text, set, true, false);
}

char* strnotany(const char* text, const char* set)
{
    return scanSet(text, set, false, false);
}

char* strrany(const char* text, const char* set)
{
    return scanSet(text, set, true, true);
}

char* strrnotany(const char* text, const char* set)
{
    return scanSet(text, set, false, true);
}

char* strcatc(char* text, int c)
{
    size_t n = strlen(text);
    text[n] = (char)c;
    text[n + 1] = '\0';
    return text;
}

char* strlcatc(char* text, int c)
{
    char one = (char)c;
    return insertFront(text, &one, 1);
}

char* engine_str::strlcat(char* text, const char* other)
{
    return insertFront(text, other, strlen(other));
}

char* strlncat(char* text, const char* other, int n)
{
    int len = (int)strlen(other);
    // Limits the copy to the length of other; a zero or negative n leaves text unchanged.
    int m = n < len ? n : len;
    return m > 0 ? insertFront(text, other, (size_t)m) : text;
}

char* strmake(const char* text)
{
    if (!text)
        return nullptr;
    size_t n = strlen(text) + 1;
    char* copy = (char*)OSmalloc(n);
    return copy ? (char*)memcpy(copy, text, n) : nullptr;
}

char* strreverse(char* text)
{
    if (!text)
        return nullptr;
    // j is one past the right-hand character, so an empty text needs no unsigned subtraction below
    // zero. "abc" swaps its ends and stops at i = 1, j = 2.
    for (size_t i = 0, j = strlen(text); i + 1 < j; i++, j--) {
        char c = text[i];
        text[i] = text[j - 1];
        text[j - 1] = c;
    }
    return text;
}

char* strchange(char* output, int size, const char* text, const char* replacement,
                const char* pattern, int first, int last)
{
    if (!output || size < 1 || !text || !pattern || !*text || !*pattern)
        return nullptr;
    size_t len = strlen(pattern), room = (size_t)size - 1, used = 0;
    int number = 0;
    while (*text) {
        const char* put = text;
        size_t putLen = 1;
        if (strncmp(text, pattern, len) == 0) {
            number++;
            bool chosen = number >= first && (last < 0 || number <= last);
            // An occurrence outside first to last is still copied as a whole pattern, so counting
            // never restarts inside it. A null replacement deletes the chosen occurrences.
            put = chosen ? (replacement ? replacement : "") : pattern;
            putLen = strlen(put);
        }
        // used never exceeds room, so the subtraction cannot wrap; room already leaves out the
        // terminator.
        if (putLen > room - used) {
            output[0] = '\0';
            return nullptr;
        }
        memcpy(output + used, put, putLen);
        used += putLen;
        // put still pointing at text means an ordinary character was copied. Otherwise the whole
        // pattern is passed: replacing "aa" by "b" in "aaa" gives "ba".
        text += put == text ? 1 : len;
    }
    output[used] = '\0';
    return output;
}

int strtokenize(const char* text, char** fields, int count, int size, const char* delimiters,
                int skipEmpty)
{
    if (!text || !fields || !delimiters || count < 1 || size < 1)
        return 0;
    for (int i = 0; i < count; i++)
        fields[i][0] = '\0';
    int field = 0, seen = 0;
    for (; *text; text++) {
        if (!inSet(delimiters, *text)) {
            appendBounded(fields[field], &seen, size, *text);
            continue;
        }
        if (skipEmpty && seen == 0)
            continue;
        // A delimiter after the last buffer's field ends the split, and the rest of the text is
        // ignored.
        if (field == count - 1)
            return count;
        field++;
        seen = 0;
    }
    // A trailing empty field is not counted: "a,b," split at commas into four buffers gives 2.
    return field + (seen > 0 ? 1 : 0);
}

char* strtokof(char* text, const char* set)
{
    char* p = text ? text : parsePoint;
    if (!p)
        return nullptr;
    while (*p && !inSet(set, *p))
        p++;
    if (!*p) {
        parsePoint = nullptr;
        return nullptr;
    }
    char* run = p;
    while (*p && inSet(set, *p))
        p++;
    // Overwrites the first character after the run, so the text must be writable. With digits as
    // the set, "12ab34" yields "12", loses the "a" and resumes at "b34".
    if (*p)
        *p++ = '\0';
    parsePoint = p;
    return run;
}

char* strffind(const char* text, const char* pattern)
{
    return search({nullptr, false, false}, text, pattern, nullptr);
}

char* strrfind(const char* text, const char* pattern)
{
    return search({nullptr, false, true}, text, pattern, nullptr);
}

char* strbound(const char* text, const char* word, const char* delimiters)
{
    return search({nullptr, true, false}, text, word, delimiters);
}

char* strrbound(const char* text, const char* word, const char* delimiters)
{
    return search({nullptr, true, true}, text, word, delimiters);
}

char* strxfind(const char* table, const char* text, const char* pattern)
{
    // A null table would mean exact comparison to search, so the translated searches turn it away
    // here and report not found.
    return table ? search({table, false, false}, text, pattern, nullptr) : nullptr;
}

char* strxrfind(const char* table, const char* text, const char* pattern)
{
    return table ? search({table, false, true}, text, pattern, nullptr) : nullptr;
}

char* strxbound(const char* table, const char* text, const char* word, const char* delimiters)
{
    return table ? search({table, true, false}, text, word, delimiters) : nullptr;
}

char* strxrbound(const char* table, const char* text, const char* word, const char* delimiters)
{
    return table ? search({table, true, true}, text, word, delimiters) : nullptr;
}
