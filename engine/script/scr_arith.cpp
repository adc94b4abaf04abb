// Arithmetic over argument lists: ADD, SUB, MULT, DIV, MOD, AVG, MIN, MAX, and the random
// numbers of RAND and SRAND. Running values are kept in single precision.
#include <limits.h>
#include <stdlib.h>
#include "engine/script/scrpriv.h"

// Script functions here read their arguments with atof or atol, combine them from left to right
// and write the outcome as text. A function first checks argv[0] against the names it serves; any
// other name raises an error and returns a fallback. Running values are computed in double but
// rounded to float after each step, and printed with six significant digits, so 1234567 reads
// 1.23457e+06. Only the random numbers carry state from call to call, in the C library's
// generator.
static float _scriptNumber(const char* text)
{
    return (float)atof(text);
}

static char* _scriptReal(char* result, int size, float value)
{
    return _scriptPrintf(result, size, "%g", (double)value);
}

char* _scriptAddFunc(char* result, int size, int n, char** argv)
{
    if (!_scriptIs(argv, "ADD") && !_scriptIs(argv, "SUM"))
        return _scriptWrongName(result, size, argv, "0");
    float sum = 0;
    for (int k = 1; k <= n; k++)
        sum = (float)((double)sum + atof(argv[k]));
    return _scriptReal(result, size, sum);
}

char* _scriptSubFunc(char* result, int size, int n, char** argv)
{
    if (!_scriptIs(argv, "SUB") && !_scriptIs(argv, "SUBT"))
        return _scriptWrongName(result, size, argv, "0");
    float value = n >= 1 ? _scriptNumber(argv[1]) : 0;
    for (int k = 2; k <= n; k++)
        value = (float)((double)value - atof(argv[k]));
    return _scriptReal(result, size, value);
}

char* _scriptMultFunc(char* result, int size, int n, char** argv)
{
    if (!_scriptIs(argv, "MULT"))
        return _scriptWrongName(result, size, argv, "0");
    float product = 1;
    // Stopping at zero keeps the result 0 whatever follows. Without arguments the empty product 1
    // is returned.
    for (int k = 1; k <= n && product != 0; k++)
        product = (float)((double)product * atof(argv[k]));
    return _scriptReal(result, size, product);
}

char* _scriptDivFunc(char* result, int size, int n, char** argv)
{
    if (!_scriptIs(argv, "DIV"))
        return _scriptWrongName(result, size, argv, "0");
    // An empty first argument stands for 1, so DIV(,4) gives the reciprocal 0.25.
    float value = n >= 1 && argv[1][0] ? _scriptNumber(argv[1]) : 1;
    for (int k = 2; k <= n && value != 0; k++) {
        double divisor = atof(argv[k]);
        // A zero divisor is skipped: DIV(6,0,3) gives 2.
        if (divisor != 0)
            value = (float)((double)value / divisor);
    }
    return _scriptReal(result, size, value);
}

char* _scriptModFunc(char* result, int size, int n, char** argv)
{
    if (!_scriptIs(argv, "MOD"))
        return _scriptWrongName(result, size, argv, "0");
    _scriptCheckCount(argv, n, 2, 2);
    // atol drops fractions, and a missing argument reads as 0. The remainder takes the sign of the
    // dividend, so MOD(-7,3) is -1.
    long a = atol(_scriptArgOr(n, argv, 1, ""));
    long b = atol(_scriptArgOr(n, argv, 2, ""));
    // The smallest long divided by -1 overflows; its remainder is 0 all the same.
    long remainder = b == 0 || b == -1 ? 0 : a % b;
    return _scriptPrintf(result, size, "%ld", remainder);
}

char* _scriptAvgFunc(char* result, int size, int n, char** argv)
{
    if (!_scriptIs(argv, "AVG"))
        return _scriptWrongName(result, size, argv, "0");
    // An empty first argument ends the call with 0, even when others follow.
    if (n < 1 || !argv[1][0])
        return _scriptPut(result, size, "0");
    float sum = 0;
    for (int k = 1; k <= n; k++)
        sum = (float)((double)sum + atof(argv[k]));
    return _scriptReal(result, size, (float)((double)sum / n));
}

static char* _scriptExtreme(char* result, int size, int n, char** argv, bool smallest)
{
    // Starting from the first argument rather than 0 lets MAX(-3,-1) give -1.
    float value = n >= 1 ? _scriptNumber(argv[1]) : 0;
    for (int k = 2; k <= n; k++) {
        float v = _scriptNumber(argv[k]);
        if (smallest ? v < value : v > value)
            value = v;
    }
    return _scriptReal(result, size, value);
}

char* _scriptMinFunc(char* result, int size, int n, char** argv)
{
    if (!_scriptIs(argv, "MIN"))
        return _scriptWrongName(result, size, argv, "0");
    return _scriptExtreme(result, size, n, argv, true);
}

char* _scriptMaxFunc(char* result, int size, int n, char** argv)
{
    if (!_scriptIs(argv, "MAX"))
        return _scriptWrongName(result, size, argv, "0");
    return _scriptExtreme(result, size, n, argv, false);
}

char* _scriptRandFunc(char* result, int size, int n, char** argv)
{
    bool seed = _scriptIs(argv, "SRAND");
    if (!seed && !_scriptIs(argv, "RAND")) {
        _scriptWrongName(result, size, argv, "");
        return result;
    }
    _scriptDepend(SCRIPT_DEPEND_WORLD);
    _scriptCheckCount(argv, n, 0, 1);
    const char* given = _scriptArgOr(n, argv, 1, "");
    if (seed) {
        long value = atol(given);
        // Seed 0, which a missing or non-numeric argument also yields, becomes 1; the seed really
        // used is returned.
        if (value == 0)
            value = 1;
        srand((unsigned)value);
        return _scriptPrintf(result, size, "%ld", value);
    }
    long value = rand() >> 2;
    long limit = atol(given);
    // A limit of 10 gives 0 to 9. The test for 0 avoids a division by zero and leaves the number
    // unlimited.
    if (*given && limit != 0)
        value %= limit;
    return _scriptPrintf(result, size, "%ld", value);
}
