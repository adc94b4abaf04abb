/*
 * Forwards each find, findEnd and bracket form to the matching virtual Buffer method, so a
 * concrete pattern implements three searches and the forms agree on the same text.
 */
#include "jmds/JmTextPat.h"

#include "jmds/JmStr.h"

#include <cstring>

// strlen requires a non-null buffer that ends in a zero byte.
static unsigned int textLength(const char* buffer)
{
    return static_cast<unsigned int>(strlen(buffer));
}

int JmTextPat::find(const char* buffer, unsigned int length) const
{
    return findBuffer(buffer, length);
}

int JmTextPat::find(const char* buffer) const
{
    return findBuffer(buffer, textLength(buffer));
}

// The string's stored length is passed on, so a zero byte inside the text does not shorten the
// range handed to the search.
int JmTextPat::find(const JmStr& text) const
{
    return findBuffer(text, text.length());
}

int JmTextPat::findEnd(const char* buffer, unsigned int length) const
{
    return findEndBuffer(buffer, length);
}

int JmTextPat::findEnd(const char* buffer) const
{
    return findEndBuffer(buffer, textLength(buffer));
}

int JmTextPat::findEnd(const JmStr& text) const
{
    return findEndBuffer(text, text.length());
}

void JmTextPat::bracket(const char* buffer, unsigned int length, int& start, int& end) const
{
    bracketBuffer(buffer, length, start, end);
}

void JmTextPat::bracket(const char* buffer, int& start, int& end) const
{
    bracketBuffer(buffer, textLength(buffer), start, end);
}

void JmTextPat::bracket(const JmStr& text, int& start, int& end) const
{
    bracketBuffer(text, text.length(), start, end);
}
