// Tokenizers driven by class bits. Each keeps one saved position and is not reentrant.
#include "engine/base/str.h"

static char* isaPoint;
static char* isnotaPoint;

// Returns the next run of characters for which the class test equals `inside`.
static char* nextRun(char* text, char** saved, const char* table, int bits, bool inside)
{
    if (text)
        *saved = text;
    if (!table || !*saved)
        return nullptr;
    auto member = [&](char c) {
        return (((unsigned char)table[(unsigned char)c] & bits) != 0) == inside;
    };
    char* p = *saved;
    while (*p && !member(*p))
        ++p;
    if (!*p) {
        *saved = p;
        return nullptr;
    }
    char* token = p;
    while (*p && member(*p))
        ++p;
    if (*p)
        *p++ = '\0';
    *saved = p;
    return token;
}

char* strtokisa(char* text, const char* table, int bits)
{
    return nextRun(text, &isaPoint, table, bits, true);
}

char* strtokisnota(char* text, const char* table, int bits)
{
    return nextRun(text, &isnotaPoint, table, bits, false);
}
