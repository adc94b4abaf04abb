// Measuring, cutting, case and joining: LENGTH ... IGNORECASE.
#include <stdlib.h>
#include <string.h>
#include <string>
#include "engine/base/err.h"
#include "engine/base/str.h"
#include "engine/base/strfn.h"
#include "engine/script/scrpriv.h"


// Serves the text functions through one entry, _scriptStrings, which checks the name and the
// argument count and fills missing arguments with empty texts. The helpers rely on that and read
// their first arguments without testing for them. Each writes its answer into the caller's buffer,
// cut to size, and returns it. Positions in scripts count from 1, with 0 for not found.
static char* _scriptIndex(char* result, int size, const char* text, const char* part)
{
    // An empty part counts as not found. Case is ignored, so INDEX(banana,NA) finds offset 2 and
    // gives 3.
    const char* at = *part ? strxfind(strXtab_upper, text, part) : nullptr;
    return _scriptPrintf(result, size, "%d", at ? (int)(at - text) + 1 : 0);
}

// SUBSTR(abcdef,5,9) wants 9 characters, but only 6 - 5 + 1 = 2 are left, so the result is "ef". A
// start below 1 is taken as 1, and one beyond the end gives an empty text.
static char* _scriptSubstr(char* result, int size, int n, char** argv)
{
    const char* text = argv[1];
    long length = (long)strlen(text);
    long start = atol(_scriptArgOr(n, argv, 2, ""));
    if (start < 1)
        start = 1;
    if (start > length)
        return _scriptPut(result, size, "");
    long take = n >= 3 ? atol(argv[3]) : length;
    if (take < 0)
        take = 0;
    // This limit and the next must both come before the memcpy: one keeps to the buffer, the other
    // to the text.
    if (take > size - 1)
        take = size - 1;
    if (take > length - start + 1)
        take = length - start + 1;
    memcpy(result, text + start - 1, take);
    result[take] = 0;
    return result;
}

// LEFT and RIGHT: k characters from one end, filled up with the pad's first character.
static char* _scriptSide(char* result, int size, int n, char** argv, int left)
{
    const char* k = _scriptArgOr(n, argv, 2, "");
    if (n < 2 || !_scriptIsNumeric(k)) {
        ERRraise(nullptr, SCR_ERR_NOT_NUMERIC, 2, argv[0]);
        return _scriptPut(result, size, "");
    }
    long want = atol(k);
    if (want > size - 1)
        want = size - 1;
    std::string text = argv[1];
    // Without a pad, or with an empty one, a text that is too short comes back as it is.
    // RIGHT(7,3,0) gives 007 and LEFT(ab,4,.) gives "ab..".
    char pad = n >= 3 ? argv[3][0] : 0;
    long length = (long)text.size();
    if (length >= want)
        text = left ? text.substr(0, want) : text.substr(length - want);
    else if (pad)
        text =
            left ? text + std::string(want - length, pad) : std::string(want - length, pad) + text;
    return _scriptPut(result, size, text.c_str());
}

static char* _scriptTranslate(char* result, int size, int n, char** argv)
{
    _scriptPut(result, size, argv[1]);
    // With the text alone, TRANSLATE turns it to upper case.
    if (n < 2)
        return strxlate(strXtab_upper, result);
    const char* from = argv[2];
    const char* to = _scriptArgOr(n, argv, 3, "");
    // Only positions present in both lists form pairs; characters of from beyond the end of to
    // stay unchanged.
    size_t reach = strlen(to);
    if (strlen(from) < reach)
        reach = strlen(from);
    // A later occurrence in from wins, so the table is filled front to back.
    char table[256];
    for (int c = 0; c < 256; c++)
        table[c] = (char)c;
    for (size_t i = 0; i < reach; i++)
        table[(unsigned char)from[i]] = to[i];
    return strxlate(table, result);
}

static char* _scriptChange(char* result, int size, int n, char** argv)
{
    const char* text = argv[1];
    const char* old = argv[2];
    // An empty search text gives an empty result, not the unchanged text. It must not reach the
    // loop, where strstr would match it without moving forward.
    if (!*text || !*old)
        return _scriptPut(result, size, "");
    const char* replacement = _scriptArgOr(n, argv, 3, "");
    int all = n >= 4 && _scriptIsTrue(argv[4]);
    std::string out;
    size_t oldLength = strlen(old);
    const char* p = text;
    for (const char* at; (at = strstr(p, old)) != nullptr;) {
        out.append(p, at - p).append(replacement);
        // The search goes on behind the match, so a replacement is not searched again:
        // CHANGE(aaa,aa,b,1) gives "ba".
        p = at + oldLength;
        if (!all)
            break;
    }
    out.append(p);
    return _scriptPut(result, size, out.c_str());
}

// Joins the arguments from first to n. DJOIN passes 2, as its own first argument is the separator:
// DJOIN(-,a,b) gives "a-b".
static char* _scriptJoin(char* result, int size, int n, char** argv, int first,
                         const char* separator)
{
    result[0] = 0;
    for (int k = first; k <= n; k++) {
        if (k > first)
            _scriptAppend(result, size, separator);
        if (!_scriptAppend(result, size, argv[k]))
            break;
    }
    return result;
}

static char* _scriptChar(char* result, int size, const char* codes)
{
    std::string out;
    // strtok writes into the text it splits, so it works on a copy and leaves the argument alone.
    std::string copy = codes;
    for (char* word = strtok(&copy[0], SCR_DELIMITERS); word;
         word = strtok(nullptr, SCR_DELIMITERS)) {
        long code = atol(word);
        // Codes of 0 or less are skipped and larger ones keep their low byte: 321 gives 321 - 256
        // = 65, an A in ASCII.
        if (code > 0 && (int)out.size() < size - 1)
            out += (char)(code & 0xff);
    }
    return _scriptPut(result, size, out.c_str());
}

// Codes of the characters read as signed bytes; what is left of the buffer shrinks by every
// piece, appended or not.
static char* _scriptCode(char* result, int size, const char* text)
{
    result[0] = 0;
    int left = size - 1;
    for (const char* p = text; *p; p++) {
        char piece[16];
        // Each number is followed by a blank, the last one too: AB gives "65 66 " in ASCII. A byte
        // of 0xE9 is read as signed and gives -23.
        int length = snprintf(piece, sizeof piece, "%d ", (int)(signed char)*p);
        if (length < left)
            _scriptAppend(result, size, piece);
        left -= length;
        if (left <= 0)
            break;
    }
    return result;
}

// Makes a pattern in which each letter matches in both cases, with a backslash before the
// characters listed in the second argument: IGNORECASE(a.b,.) gives [aA]\.[bB].
static char* _scriptIgnoreCase(char* result, int size, int n, char** argv)
{
    const char* special = _scriptArgOr(n, argv, 2, "");
    std::string out;
    for (const char* p = argv[1]; *p && (int)out.size() < size - 1; p++) {
        unsigned char c = (unsigned char)*p;
        // A letter's group needs four characters; when they no longer fit, the letter goes through
        // the branches below instead.
        if ((strItab_global[c] & (STR_UPPER | STR_LOWER)) && (int)out.size() + 4 <= size - 1) {
            out += '[';
            out += strXtab_lower[c];
            out += strXtab_upper[c];
            out += ']';
        } else if (n >= 2 && *special && c && strchr(special, c)) {
            if ((int)out.size() + 2 <= size - 1)
                out.append(1, '\\').append(1, (char)c);
        } else {
            out += (char)c;
        }
    }
    return _scriptPut(result, size, out.c_str());
}

// Count ranges of the names served here (lowest, highest).
struct Range {
    const char* name;
    int low, high;
};
// A name must stand here to be served at all, since _scriptStrings rejects names without a range.
static const Range ranges[] = {
    {"LENGTH", 1, 1},  {"INDEX", 2, 2},   {"SUBSTR", 2, 3},     {"LEFT", 2, 3},
    {"RIGHT", 2, 3},   {"TOLOWER", 1, 1}, {"TOUPPER", 1, 1},    {"TRANSLATE", 1, 3},
    {"REVERSE", 1, 1}, {"STRIP", 1, 3},   {"CHANGE", 2, 4},     {"JOIN", 0, 999},
    {"CAT", 0, 999},   {"DJOIN", 0, 999}, {"DCAT", 0, 999},     {"CHAR", 1, 1},
    {"CODE", 1, 1},    {"PAGENUM", 0, 1}, {"IGNORECASE", 1, 2},
};

char* _scriptStrings(char* result, int size, int n, char** argv)
{
    const Range* range = nullptr;
    for (const Range& r : ranges)
        if (_scriptIs(argv, r.name))
            range = &r;
    if (!range)
        return _scriptWrongName(result, size, argv, "");
    _scriptCheckCount(argv, n, range->low, range->high);
    // Missing arguments read as empty texts from here on.
    char empty[1] = {0};
    char* args[8] = {argv[0], empty, empty, empty, empty, empty, empty, empty};
    for (int k = 1; k <= n && k < 8; k++)
        args[k] = argv[k];
    // With 8 or more arguments the caller's vector already holds every slot read below. The joins
    // use argv directly, because args ends at the seventh argument.
    char** a = n < 8 ? args : argv;
    const char* text = a[1];
    if (_scriptIs(argv, "LENGTH"))
        return _scriptPrintf(result, size, "%d", (int)strlen(text));
    if (_scriptIs(argv, "INDEX"))
        return _scriptIndex(result, size, text, a[2]);
    if (_scriptIs(argv, "SUBSTR"))
        return _scriptSubstr(result, size, n, a);
    if (_scriptIs(argv, "LEFT"))
        return _scriptSide(result, size, n, a, 1);
    if (_scriptIs(argv, "RIGHT"))
        return _scriptSide(result, size, n, a, 0);
    // The text is copied into the result first and converted there, so the argument is not
    // changed.
    if (_scriptIs(argv, "TOLOWER"))
        return strxlate(strXtab_lower, _scriptPut(result, size, text));
    if (_scriptIs(argv, "TOUPPER"))
        return strxlate(strXtab_upper, _scriptPut(result, size, text));
    if (_scriptIs(argv, "TRANSLATE"))
        return _scriptTranslate(result, size, n, a);
    if (_scriptIs(argv, "REVERSE"))
        return strreverse(_scriptPut(result, size, text));
    if (_scriptIs(argv, "STRIP"))
        return _scriptStrip(result, size, n, a);
    if (_scriptIs(argv, "CHANGE"))
        return _scriptChange(result, size, n, a);
    if (_scriptIs(argv, "JOIN") || _scriptIs(argv, "CAT"))
        return _scriptJoin(result, size, n, argv, 1, "");
    // A separator with nothing to join gives an empty text.
    if (_scriptIs(argv, "DJOIN") || _scriptIs(argv, "DCAT"))
        return n < 2 ? _scriptPut(result, size, "")
                     : _scriptJoin(result, size, n, argv, 2, argv[1]);
    if (_scriptIs(argv, "CHAR"))
        return _scriptChar(result, size, text);
    if (_scriptIs(argv, "CODE"))
        return _scriptCode(result, size, text);
    if (_scriptIs(argv, "PAGENUM"))
        return _scriptPut(result, size, "\021");
    // IGNORECASE is the only name with a range that is left here, so a name added to the table
    // needs its own test above.
    return _scriptIgnoreCase(result, size, n, a);
}
