// FORMAT: a number as letters, roman numerals or digits of a base; a style that begins with an
// upper-case letter gives an upper-case result.
#include <stdlib.h>
#include <string.h>
#include <string>
#include "engine/base/err.h"
#include "engine/base/str.h"
#include "engine/base/utlid.h"
#include "engine/script/scrpriv.h"

namespace {

// Turns a number into text in the style named by the second argument. _scriptFormat reads the
// number with atol, sends it to one of the helpers here or to UTILulongTo64, and puts the text
// into result. The helpers write lower case; the first letter of the style then decides whether
// the whole text is raised. An unknown style raises an error and gives the number as written.
const char* const LETTERS = "abcdefghijklmnopqrstuvwxyz";
const char* const DIGITS = "0123456789abcdefghijklmnopqrstuvwxyz";

std::string outOfRange(long v)
{
    return "(" + std::to_string(v) + ")";
}

// a..z, then aa..zz, aaa..: the letter repeated.
std::string letter(long v)
{
    if (v < 1 || v > 260)
        return outOfRange(v);
    // 28 gives (28 + 25) / 26 = 2 copies of the letter at 27 % 26 = 1, so bb. The limit of 260 is
    // ten times z.
    return std::string((v + 25) / 26, LETTERS[(v - 1) % 26]);
}

// Bijective base 26: a..z, aa, ab, ... zz.
std::string letter2(long v)
{
    if (v < 1 || v > 702)
        return outOfRange(v);
    std::string out;
    // Taking one off before each division lets z stand for 26: 28 gives b, then 27 / 26 = 1 puts a
    // in front, so ab.
    for (; v > 0; v = (v - 1) / 26)
        out.insert(out.begin(), LETTERS[(v - 1) % 26]);
    return out;
}

std::string roman(long v)
{
    if (v < 1 || v > 4500)
        return outOfRange(v);
    static const char digits[] = "ivxlcdm";
    static const int chvalue[] = {1, 5, 10, 50, 100, 500, 1000};
    std::string out;
    int i = 6;
    while (v > 0) {
        if (v >= chvalue[i]) {
            out += digits[i];
            v -= chvalue[i];
            continue;
        }
        // The letter to subtract is the next lower power of ten: one place down from v, l and d,
        // two from x, c and m. 1994 runs m, cm, xc, iv. At i = 0 the branch above takes any v
        // left, so a negative lower is not used as an index.
        int lower = i % 2 ? i - 1 : i - 2;
        if (i > 0 && v >= chvalue[i] - chvalue[lower]) {
            out += digits[lower];
            out += digits[i];
            v -= chvalue[i] - chvalue[lower];
            continue;
        }
        i--;
    }
    return out;
}

std::string inBase(long v, long base)
{
    std::string out;
    for (; v > 0; v /= base)
        out.insert(out.begin(), DIGITS[v % base]);
    return out;
}

std::string printed(const char* format, long v)
{
    char text[32];
    snprintf(text, sizeof text, format, v);
    return text;
}

} // namespace

char* _scriptFormat(char* result, int size, int n, char** argv)
{
    if (!_scriptIs(argv, "FORMAT"))
        return _scriptWrongName(result, size, argv, "");
    _scriptCheckCount(argv, n, 2, 2);
    const char* number = _scriptArgOr(n, argv, 1, "");
    if (!*number)
        return _scriptPut(result, size, "0");
    if (n < 2)
        return _scriptPut(result, size, number);
    const char* style = argv[2];
    long v = atol(number);
    auto is = [&](const char* name) { return !strxcmp(strXtab_upper, style, name); };
    std::string out;
    if (is("LETTER"))
        out = letter(v);
    else if (is("LETTER2"))
        out = letter2(v);
    else if (is("ROMAN"))
        out = roman(v);
    else if (is("BASE64"))
        out = UTILulongTo64((uint32_t)v);
    else if (is("HEX") || is("BASE16"))
        out = printed("%lx", v);
    else if (is("OCTAL") || is("BASE8"))
        out = printed("%lo", v);
    else if (is("DECIMAL"))
        out = printed("%ld", v);
    else if (!strxncmp(strXtab_upper, style, "BASE", 4) && style[4] &&
             _scriptIsNumeric(style + 4)) {
        // BASE64, BASE16 and BASE8 were caught above. The base must stay within 2 to 36, because
        // DIGITS has 36 characters.
        long base = atol(style + 4);
        out = base >= 2 && base <= 36 ? inBase(v, base) : "(" + std::string(number) + ")";
    } else {
        ERRraise(nullptr, SCR_ERR_FORMAT_STYLE, style);
        out = number;
    }
    if (style[0] >= 'A' && style[0] <= 'Z')
        strxlate(strXtab_upper, &out[0]);
    return _scriptPut(result, size, out.c_str());
}
