// Reading the "SGML_LOC" line: bounded fields, whole numbers, nothing past the given length.
#include "jqr/browser/BrowserLocation.h"

#include <errno.h>
#include <stdlib.h>

namespace {

bool isFieldBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool endsWord(char c)
{
    return isFieldBlank(c) || c == '\n' || c == 0;
}

// The next word (blanks before it skipped) into `out`; false when empty or too long.
bool readWord(const char** p, const char* end, char* out, size_t size)
{
    while (*p < end && isFieldBlank(**p))
        (*p)++;
    size_t n = 0;
    while (*p < end && !endsWord(**p)) {
        if (n + 1 >= size)
            return false;
        out[n++] = *(*p)++;
    }
    out[n] = 0;
    return n > 0;
}

bool readNumber(const char** p, const char* end, long* out)
{
    char digits[24];
    if (!readWord(p, end, digits, sizeof digits))
        return false;
    char* stop = nullptr;
    errno = 0;
    *out = strtol(digits, &stop, 10);
    return errno == 0 && stop && *stop == 0;
}

} // namespace

int _BROWSERparseLocation(const char* data, long length, char* name, size_t nameSize,
                          long numbers[BROWSER_LOCATION_NUMBERS])
{
    if (!data || length <= 0 || !name || nameSize == 0)
        return 0;
    const char* p = data;
    const char* end = data + length;
    if (!readWord(&p, end, name, nameSize))
        return 0;
    for (int i = 0; i < BROWSER_LOCATION_NUMBERS; i++)
        if (!readNumber(&p, end, &numbers[i]))
            return 0;
    return 1;
}
