/* Base-64 ids and the number-aware comparison. */
#include "engine/base/utlid.h"

#include <stdlib.h>
#include <string.h>

namespace {

// A character's index is its digit value: 'a' is 0, 'b' is 1, '.' is 63. Reordering the string
// changes what existing ids mean.
const char byte_to_char[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.";

/* Six digits hold 32 bits. */
char retbuf[8];

uint32_t char_to_byte(char c)
{
    // strchr also finds the terminator, which would give a zero character the value 64.
    const char* p = c ? strchr(byte_to_char, c) : nullptr;
    return p ? (uint32_t)(p - byte_to_char) : 0;
}

bool leadingNumber(const char* text, double* value)
{
    char* end;
    *value = strtod(text, &end);
    return end != text;
}


} // namespace

const char* UTILulongTo64(uint32_t n)
{
    char digits[sizeof retbuf];
    int count = 0;
    // Digits come out lowest first, hence the reversal below: 64 gives 'a' then 'b', returned as
    // "ba".
    for (; n; n /= 64)
        digits[count++] = byte_to_char[n % 64];
    for (int i = 0; i < count; i++)
        retbuf[i] = digits[count - 1 - i];
    retbuf[count] = '\0';
    return retbuf;
}

uint32_t UTIL64ToUlong(const char* text)
{
    if (!text)
        return 0;
    uint32_t value = 0, weight = 1;
    for (size_t i = strlen(text); i-- > 0; weight *= 64)
        value += char_to_byte(text[i]) * weight;
    return value;
}

int UTILcmpStrings(const char* a, const char* b)
{
    if (!a || !b)
        return a ? 1 : b ? -1 : 0;
    double x, y;
    // "10" sorts after "9" here, and "2a" equals "2b", so a result of 0 does not prove the texts
    // identical.
    if (leadingNumber(a, &x) && leadingNumber(b, &y))
        return x > y ? 1 : x < y ? -1 : 0;
    int r = strcmp(a, b);
    return r > 0 ? 1 : r < 0 ? -1 : 0;
}
