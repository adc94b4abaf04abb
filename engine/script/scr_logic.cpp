// Truth values, comparisons and choices: NOT ... ISNUMBER, AND ... NE, IF, SWITCH and ARG.
#include <stdlib.h>
#include <string.h>
#include "engine/base/err.h"
#include "engine/base/str.h"
#include "engine/base/strfn.h"
#include "engine/script/scrpriv.h"

// Computes truth values and picks among arguments. The one-argument and two-argument tests each
// work out an int that _scriptTruth turns into text, and an unknown name there answers FALSE.
// Comparisons share _scriptCompare, whose order of -1, 0 or 1 each operator then reads. IF, SWITCH
// and ARG return one of their own arguments, or the empty text when none applies. After a count
// check the work goes on, with missing arguments read as empty.
char* _scriptULogical(char* result, int size, int n, char** argv)
{
    _scriptCheckCount(argv, n, 1, 1);
    const char* x = _scriptArgOr(n, argv, 1, "");
    int value;
    if (_scriptIs(argv, "NOT"))
        value = !_scriptIsTrue(x);
    else if (_scriptIs(argv, "ISEMPTY") || _scriptIs(argv, "ISNULL"))
        value = !*x;
    else if (_scriptIs(argv, "ISTRUE"))
        value = _scriptIsTrue(x);
    else if (_scriptIs(argv, "ISNUMBER"))
        value = _scriptIsNumeric(x);
    else
        return _scriptWrongName(result, size, argv, "FALSE");
    return _scriptPut(result, size, _scriptTruth(value));
}

// -1, 0 or 1: numerically (the difference rounded to single precision) when both texts are
// numeric, else by text, exactly or without regard to case.
static int _scriptCompare(const char* a, const char* b, int exact)
{
    if (_scriptIsNumeric(a) && _scriptIsNumeric(b)) {
        // Numbers compare by value, so 10 is above 9; with 9a in place of 9 the texts are compared
        // and 10 comes first. exact matters only for texts.
        float difference = (float)(atof(a) - atof(b));
        return difference > 0 ? 1 : difference < 0 ? -1 : 0;
    }
    int order = exact ? strcmp(a, b) : strxcmp(strXtab_upper, a, b);
    return order > 0 ? 1 : order < 0 ? -1 : 0;
}

static int _scriptContains(const char* a, const char* b, int exact)
{
    // An empty text contains nothing and is contained in nothing.
    if (!*a || !*b)
        return 0;
    return (exact ? strffind(a, b) : strxfind(strXtab_upper, a, b)) != nullptr;
}

char* _scriptBLogical(char* result, int size, int n, char** argv)
{
    _scriptCheckCount(argv, n, 2, 3);
    const char* a = _scriptArgOr(n, argv, 1, "");
    const char* b = _scriptArgOr(n, argv, 2, "");
    int exact = n >= 3 && _scriptIsTrue(argv[3]);
    int value;
    if (_scriptIs(argv, "AND"))
        value = _scriptIsTrue(a) && _scriptIsTrue(b);
    else if (_scriptIs(argv, "OR"))
        value = _scriptIsTrue(a) || _scriptIsTrue(b);
    else if (_scriptIs(argv, "XOR"))
        value = _scriptIsTrue(a) != _scriptIsTrue(b);
    else if (_scriptIs(argv, "CONTAINS"))
        value = _scriptContains(a, b, exact);
    else {
        int order = _scriptCompare(a, b, exact);
        if (_scriptIs(argv, "EQ"))
            value = order == 0;
        else if (_scriptIs(argv, "NE"))
            value = order != 0;
        else if (_scriptIs(argv, "LT"))
            value = order < 0;
        else if (_scriptIs(argv, "LE"))
            value = order <= 0;
        else if (_scriptIs(argv, "GT"))
            value = order > 0;
        else if (_scriptIs(argv, "GE"))
            value = order >= 0;
        else
            return _scriptWrongName(result, size, argv, "FALSE");
    }
    return _scriptPut(result, size, _scriptTruth(value));
}

char* _scriptIf(char* result, int size, int n, char** argv)
{
    _scriptCheckCount(argv, n, 3, 3);
    int chosen = _scriptIsTrue(_scriptArgOr(n, argv, 1, "")) ? 2 : 3;
    return _scriptPut(result, size, _scriptArgOr(n, argv, chosen, ""));
}

char* _scriptSwitch(char* result, int size, int n, char** argv)
{
    // argv[1] is the value, and keys stand at the even places from 2, each followed by its result.
    // Without a default the highest place a key may have is n - 1.
    int lastKey = n - 1;
    const char* fallback = "";
    if (n >= 5) {
        const char* marker = argv[n - 1];
        if (!*marker || !strxcmp(strXtab_upper, marker, "DEFAULT")) {
            // A value, whole pairs, a marker and a default make an odd count, so an even one means
            // half a pair.
            if (n % 2 == 0)
                ERRraise(nullptr, SCR_ERR_SWITCH);
            fallback = argv[n];
            // For n = 7 the keys are at 2 and 4, the marker at 6 and the default at 7, so the last
            // key is 7 - 3 = 4.
            lastKey = n - 3;
        } else {
            ERRraise(nullptr, SCR_ERR_SWITCH);
        }
    } else {
        ERRraise(nullptr, SCR_ERR_COUNT, argv[0], n, 5, 99);
    }
    const char* value = _scriptArgOr(n, argv, 1, "");
    // The first matching key wins. Keys are compared as text without regard to case, so 1.0 does
    // not match 1.
    for (int k = 2; k <= lastKey; k += 2)
        if (!strxcmp(strXtab_upper, argv[k], value))
            return _scriptPut(result, size, _scriptArgOr(n, argv, k + 1, ""));
    return _scriptPut(result, size, fallback);
}

char* _scriptArg(char* result, int size, int n, char** argv)
{
    _scriptCheckCount(argv, n, 2, 99);
    long position = atol(_scriptArgOr(n, argv, 1, ""));
    // With 3 items n is 4, and -1 becomes 3, the last item, which is argv[4] because items start
    // at argv[2].
    if (position < 0)
        position += n;
    if (position >= 1 && position <= n - 1)
        return _scriptPut(result, size, argv[position + 1]);
    // Position 0, past the end, or still below 1 after counting from the end: the first true
    // item.
    for (int k = 2; k <= n; k++)
        if (_scriptIsTrue(argv[k]))
            return _scriptPut(result, size, argv[k]);
    return _scriptPut(result, size, "");
}
