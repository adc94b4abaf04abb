/*
 * Compiles an expression with regcmp, runs it with regex and turns the resulting pointers into
 * offsets from the buffer. Each object owns two heap blocks, the expression text and its compiled
 * form; compile fills both and release frees both. The searches share match and check for a
 * missing compiled form before calling it.
 */
#include "jmds/JmRegEx.h"

#include "platform/ostrel/regcmp.h"

#include <cstdlib>
#include <cstring>

JmRegEx::JmRegEx(const char* expression) : pattern(nullptr), regcmp_stuff(nullptr)
{
    compile(expression);
}

JmRegEx::JmRegEx(const JmRegEx& other) : JmTextPat(), pattern(nullptr), regcmp_stuff(nullptr)
{
    // Recompiles from the text, so that each object has its own blocks to free.
    compile(other.pattern);
}

JmRegEx& JmRegEx::operator=(const JmRegEx& other)
{
    if (this != &other)
        *this = other.pattern;
    return *this;
}

JmRegEx& JmRegEx::operator=(const char* expression)
{
    if (expression != pattern) {
        // The new text may be borrowed from another pattern: copy it before releasing ours.
        char* copied = strdup(expression);
        release();
        compile(copied);
        free(copied);
    }
    return *this;
}

JmRegEx::~JmRegEx()
{
    release();
}

void JmRegEx::compile(const char* expression)
{
    pattern = strdup(expression);
    regcmp_stuff = regcmp(pattern, static_cast<char*>(nullptr));
}

void JmRegEx::release()
{
    free(pattern);
    free(regcmp_stuff);
    pattern = nullptr;
    regcmp_stuff = nullptr;
}

const char* JmRegEx::match(const char* buffer, int& start) const
{
    // regex reports the match start through __loc1; clearing it keeps an earlier search's value
    // from being taken for this one's.
    __loc1 = nullptr;
    const char* end = regex(regcmp_stuff, buffer, static_cast<char*>(nullptr));
    if (!end || !__loc1) {
        start = -1;
        return nullptr;
    }
    start = static_cast<int>(__loc1 - buffer);
    return end;
}

int JmRegEx::findBuffer(const char* buffer, unsigned int) const
{
    if (!regcmp_stuff)
        return -2;
    int start;
    match(buffer, start);
    return start;
}

int JmRegEx::findEndBuffer(const char* buffer, unsigned int) const
{
    if (!regcmp_stuff)
        return 0;
    int start;
    const char* end = match(buffer, start);
    return end ? static_cast<int>(end - buffer) : 0;
}

void JmRegEx::bracketBuffer(const char* buffer, unsigned int, int& start, int& end) const
{
    end = 0;
    if (!regcmp_stuff) {
        start = -2;
        return;
    }
    const char* after = match(buffer, start);
    if (after)
        end = static_cast<int>(after - buffer);
}

bool JmIsRegEx(const char* text)
{
    // strcspn stops at the first listed character, so it equals the full length only when there is
    // none.
    return strcspn(text, ".+*^$(){}[]") != strlen(text);
}
