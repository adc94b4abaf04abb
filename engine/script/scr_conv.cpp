// Conventions that every built-in function shares: argument counts, numeric texts, truth,
// element arguments and bounded results.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "engine/base/err.h"
#include "engine/base/str.h"
#include "engine/script/scrpriv.h"

// Built-in functions use these helpers to read arguments, report errors and write results that
// never exceed the buffer. The dependency level is shared by a whole evaluation and is only raised
// here: after a level 3 call, a level 2 call leaves it at 3.
void _scriptDepend(int level)
{
    if (level > static_depend)
        static_depend = level;
}

// A wrong count is reported, not enforced; callers may go on with the arguments they have.
int _scriptCheckCount(char** argv, int n, int low, int high)
{
    if (n >= low && n <= high)
        return 1;
    ERRraise(nullptr, SCR_ERR_COUNT, argv[0], n, low, high);
    return 0;
}

// Empty text passes, as do "1 2" and "1.2.3"; a sign or an exponent does not.
int _scriptIsNumeric(const char* text)
{
    return text[strspn(text, ".0123456789 ")] == 0;
}

int _scriptIsTrue(const char* text)
{
    if (!text || !*text)
        return 0;
    if (!strxcmp(strXtab_upper, text, "FALSE"))
        return 0;
    // "0.0" and a lone blank are false, but "-0" is true because the sign makes it non-numeric.
    if (_scriptIsNumeric(text) && atof(text) == 0)
        return 0;
    return 1;
}

const char* _scriptTruth(int value)
{
    return value ? "TRUE" : "FALSE";
}

// An argument that is given but empty is returned as it is, not replaced by the fallback.
const char* _scriptArgOr(int n, char** argv, int position, const char* fallback)
{
    return position <= n && argv[position] ? argv[position] : fallback;
}

unsigned long _scriptElementArg(int n, char** argv, int position)
{
    const char* text = _scriptArgOr(n, argv, position, "");
    if (!*text)
        return static_eid;
    return (unsigned long)strtoul(text, nullptr, 10);
}

char* _scriptPut(char* result, int size, const char* text)
{
    if (size < 1)
        return result;
    size_t length = strlen(text);
    if (length > (size_t)size - 1)
        length = size - 1;
    // memmove allows the text to overlap the result buffer.
    memmove(result, text, length);
    result[length] = 0;
    return result;
}

char* _scriptPrintf(char* result, int size, const char* format, ...)
{
    if (size < 1)
        return result;
    va_list args;
    va_start(args, format);
    vsnprintf(result, size, format, args);
    va_end(args);
    return result;
}

// Returns 1 when the whole text fitted. With size 8, "abcde" plus "xyz" becomes "abcdexy" and
// returns 0.
int _scriptAppend(char* result, int size, const char* text)
{
    size_t have = strlen(result);
    if (size < 1 || have >= (size_t)size - 1)
        return *text == 0;
    size_t length = strlen(text);
    if (have + length > (size_t)size - 1) {
        length = size - 1 - have;
        memcpy(result + have, text, length);
        result[have + length] = 0;
        return 0;
    }
    memcpy(result + have, text, length + 1);
    return 1;
}

int _scriptIs(char** argv, const char* name)
{
    return !strcmp(argv[0], name);
}

char* _scriptWrongName(char* result, int size, char** argv, const char* fallback)
{
    ERRraise(nullptr, SCR_ERR_WRONG_NAME, argv[0]);
    return _scriptPut(result, size, fallback);
}

const char* _scriptSkipBlanks(const char* text)
{
    // strchr also finds the terminating zero, so the end of the text must be tested first.
    while (*text && strchr(" \t\n\v\f\r", *text))
        text++;
    return text;
}

_Script* _scriptNewStandard(void)
{
    _Script* script = SCRIPTnew();
    if (script)
        SCRIPTaddStandards(script);
    return script;
}
