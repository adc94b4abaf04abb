#include "jmds/JmSLinearPat.h"

#include "jmds/JmStr.h"

#include <cstring>

JmSLinearPat::JmSLinearPat(const char* text, unsigned int length)
{
    constructor(text, length);
}

JmSLinearPat::JmSLinearPat(const JmStr& text)
{
    constructor(text, text.length());
}

JmSLinearPat::~JmSLinearPat()
{
    delete[] pattern;
}

// Each entry ends as the distance from the last occurrence of the byte among the first
// length - 1 pattern bytes to the pattern's end, or the whole length.
void JmSLinearPat::constructor(const char* text, unsigned int length)
{
    patternLength = length ? length : static_cast<unsigned int>(strlen(text));
    pattern = new char[patternLength];
    memcpy(pattern, text, patternLength);
    for (int& entry : skip_table)
        entry = static_cast<int>(patternLength);
    for (unsigned int j = 0; j + 1 < patternLength; j++)
        skip_table[static_cast<unsigned char>(pattern[j])] =
            static_cast<int>(patternLength - 1 - j);
}

// The C library's memmem finds a literal several times faster than a loop over the skip table,
// which stays part of the pattern object as its layout gives it.
int JmSLinearPat::findBuffer(const char* buffer, unsigned int length) const
{
    if (patternLength == 0)
        return 0;
    const void* found = memmem(buffer, length, pattern, patternLength);
    return found ? static_cast<int>(static_cast<const char*>(found) - buffer) : -1;
}

int JmSLinearPat::findEndBuffer(const char* buffer, unsigned int length) const
{
    int start = findBuffer(buffer, length);
    return start < 0 ? 0 : start + static_cast<int>(patternLength);
}

void JmSLinearPat::bracketBuffer(const char* buffer, unsigned int length, int& start,
                                 int& end) const
{
    start = findBuffer(buffer, length);
    end = start < 0 ? 0 : start + static_cast<int>(patternLength);
}
