// Measuring how long printf formatting of a text would be, and formatting a text whose string
// arguments are too long for a report with those arguments cut short.
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "engine/base/err_private.h"

enum { WIDTH_NOT_FORMATTED = 255, PATTERN_MAX = 48 };

struct Conversion {
    char flags[8];
    int width;
    bool widthStar;
    int precision; // -1: none
    bool precisionStar;
    char modifier[3];
    char conversion; // '%' for "%%", 0 when the format ends inside the conversion
    bool known;
};

static const char knownConversions[] = "cdeEfgGionpsuxX";

// Parses the conversion at p (a '%'); returns where the text goes on. An unknown conversion
// character ends the conversion like a known one; the caller counts nothing for it.
static const char* parsePct(const char* p, Conversion* c)
{
    memset(c, 0, sizeof *c);
    c->precision = -1;
    ++p;
    if (*p == '%') {
        c->conversion = '%';
        c->known = true;
        return p + 1;
    }
    size_t nf = 0;
    for (; *p && strchr("-+ 0#", *p); ++p)
        if (nf < sizeof c->flags - 1)
            c->flags[nf++] = *p;
    if (*p == '*') {
        c->widthStar = true;
        ++p;
    } else
        for (; *p >= '0' && *p <= '9'; ++p)
            c->width = c->width < 100000 ? c->width * 10 + (*p - '0') : c->width;
    if (*p == '.') {
        ++p;
        c->precision = 0;
        if (*p == '*') {
            c->precisionStar = true;
            ++p;
        } else
            for (; *p >= '0' && *p <= '9'; ++p)
                c->precision =
                    c->precision < 100000 ? c->precision * 10 + (*p - '0') : c->precision;
    }
    if (*p && strchr("hlL", *p)) {
        c->modifier[0] = *p++;
        // Doubled h and l are read too, so that the argument list stays in step.
        if (c->modifier[0] != 'L' && *p == c->modifier[0])
            c->modifier[1] = *p++;
    }
    c->conversion = *p;
    c->known = *p && strchr(knownConversions, *p);
    return *p ? p + 1 : p;
}

// A negative '*' width means left adjustment, as in printf.
static void takeSign(int& width, char* flags)
{
    if (width >= 0)
        return;
    width = -width;
    if (!strchr(flags, '-') && strlen(flags) < 7)
        strcat(flags, "-");
}

// Formats one numeric, character or pointer conversion into out (size bytes; none to measure
// only) and counts its length.
static int formatValue(const Conversion& c, const char* pattern, va_list* args, char* out,
                       size_t size)
{
    bool wide = c.modifier[0] == 'l';
    bool longest = c.modifier[0] == 'L' || c.modifier[1] == 'l';
    switch (c.conversion) {
    case 'c':
        return snprintf(out, size, pattern, va_arg(*args, int));
    case 'p':
        return snprintf(out, size, pattern, va_arg(*args, void*));
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G':
        if (c.modifier[0] == 'L')
            return snprintf(out, size, pattern, va_arg(*args, long double));
        return snprintf(out, size, pattern, va_arg(*args, double));
    default:
        if (longest)
            return snprintf(out, size, pattern, va_arg(*args, long long));
        if (wide)
            return snprintf(out, size, pattern, va_arg(*args, long));
        return snprintf(out, size, pattern, va_arg(*args, int));
    }
}

static int measureValue(const Conversion& c, const char* pattern, va_list* args)
{
    return formatValue(c, pattern, args, nullptr, 0);
}

// The pattern of a numeric, character or pointer conversion with its width and precision
// written out; a width too large to format is left out.
static void patternOf(const Conversion& c, int width, int precision, char* pattern)
{
    char widthText[12] = "", precisionText[12] = "";
    if (width > 0 && width < WIDTH_NOT_FORMATTED)
        snprintf(widthText, sizeof widthText, "%d", width);
    if (precision >= 0 && precision < WIDTH_NOT_FORMATTED)
        snprintf(precisionText, sizeof precisionText, ".%d", precision);
    snprintf(pattern, PATTERN_MAX, "%%%s%s%s%s%c", c.flags, widthText, precisionText, c.modifier,
             c.conversion);
}

static int measureString(int width, int precision, va_list* args)
{
    const char* s = va_arg(*args, const char*);
    size_t length = 0;
    if (s)
        length = precision > 0 ? strnlen(s, (size_t)precision) : strlen(s);
    return (int)length > width ? (int)length : width;
}

static int measureConversion(Conversion& c, va_list* args)
{
    int width = c.widthStar ? va_arg(*args, int) : c.width;
    int precision = c.precisionStar ? va_arg(*args, int) : c.precision;
    takeSign(width, c.flags);
    if (c.conversion == 'n') {
        (void)va_arg(*args, void*);
        return 0;
    }
    if (c.conversion == 's')
        return measureString(width, precision, args);
    char pattern[PATTERN_MAX];
    if (width >= WIDTH_NOT_FORMATTED) {
        // Too wide to format: the argument is taken and the width counts.
        snprintf(pattern, sizeof pattern, "%%%s%c", c.modifier, c.conversion);
        measureValue(c, pattern, args);
        return width;
    }
    patternOf(c, width, precision, pattern);
    return measureValue(c, pattern, args);
}

// A backslash and the character after it count as one; but printf knows no escapes, so a '%'
// after a backslash still starts a conversion and is never passed over.
static bool isEscape(const char* p)
{
    return p[0] == '\\' && p[1] != '%';
}

int ERRvsprintfMeasure(const char* format, va_list list)
{
    if (!format || !*format)
        return 0;
    va_list args;
    va_copy(args, list);
    int total = 0;
    for (const char* p = format; *p;) {
        if (isEscape(p)) {
            ++total;
            p += p[1] ? 2 : 1;
            continue;
        }
        if (*p != '%') {
            ++total;
            ++p;
            continue;
        }
        Conversion c;
        p = parsePct(p, &c);
        if (c.known && c.conversion == '%')
            ++total;
        else if (c.known)
            total += measureConversion(c, &args);
        else if (c.conversion)
            ERRerr(nullptr, 6000, "Unknown printf format type '%c'.\n", c.conversion);
    }
    va_end(args);
    return total;
}

std::string ERRshown(const char* text, size_t max)
{
    if (!text)
        return "(null)";
    size_t length = strnlen(text, max + 1);
    if (length <= max)
        return std::string(text, length);
    length += strlen(text + length);
    return std::string(text, max) + "... (" + std::to_string(length) + " characters)";
}

// A string argument as a report shows it: cut to its first characters, with its length, when
// longer than a report can hold (a name of a hundred kilobytes).
static std::string shownString(const char* s, int precision)
{
    if (!s || precision < 0)
        return ERRshown(s, ERR_SHOWN_MAX);
    std::string bounded(s, strnlen(s, (size_t)precision));
    return ERRshown(bounded.c_str(), ERR_SHOWN_MAX);
}

int _ERRvsprintfShortened(char* out, size_t size, const char* format, va_list list)
{
    va_list args;
    va_copy(args, list);
    std::string text;
    bool fits = true; // a number padded wider than is formatted never fits
    for (const char* p = format ? format : ""; *p;) {
        if (*p != '%') {
            text += *p++;
            continue;
        }
        Conversion c;
        p = parsePct(p, &c);
        if (!c.known)
            continue;
        if (c.conversion == '%') {
            text += '%';
            continue;
        }
        int width = c.widthStar ? va_arg(args, int) : c.width;
        int precision = c.precisionStar ? va_arg(args, int) : c.precision;
        takeSign(width, c.flags);
        if (c.conversion == 'n') {
            (void)va_arg(args, void*);
            continue;
        }
        if (c.conversion == 's') {
            std::string shown = shownString(va_arg(args, const char*), precision);
            if ((int)shown.size() < width && width < WIDTH_NOT_FORMATTED)
                shown = strchr(c.flags, '-') ? shown + std::string(width - shown.size(), ' ')
                                             : std::string(width - shown.size(), ' ') + shown;
            text += shown;
            continue;
        }
        char pattern[PATTERN_MAX], value[WIDTH_NOT_FORMATTED + 64];
        fits = fits && width < WIDTH_NOT_FORMATTED && precision < WIDTH_NOT_FORMATTED;
        patternOf(c, width, precision, pattern);
        formatValue(c, pattern, &args, value, sizeof value);
        text += value;
    }
    va_end(args);
    snprintf(out, size, "%s", text.c_str());
    return fits && text.size() < INT_MAX ? (int)text.size() : INT_MAX;
}

int ERRsprintfMeasure(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = ERRvsprintfMeasure(format, args);
    va_end(args);
    return n;
}

int _ERRwritesThroughArgument(const char* format)
{
    for (const char* p = format; p && *p;) {
        if (isEscape(p)) {
            p += p[1] ? 2 : 1;
            continue;
        }
        if (*p != '%') {
            ++p;
            continue;
        }
        Conversion c;
        p = parsePct(p, &c);
        if (c.known && c.conversion == 'n')
            return 1;
    }
    return 0;
}
