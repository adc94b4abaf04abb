// Functions of one number (TRUNC ... EXP) and of interest (COMPOUND, ANNUITY, PAYMENT).
#include <math.h>
#include <stdlib.h>
#include "engine/script/scrpriv.h"

char* _scriptMath(char* result, int size, int n, char** argv)
{
    static const char* const names[] = {"TRUNC", "INT",  "ABS", "NABS",
                                        "INCR",  "DECR", "LOG", "EXP"};
    int which = -1;
    for (int i = 0; i < 8; i++)
        if (_scriptIs(argv, names[i]))
            which = i;
    if (which < 0)
        return _scriptWrongName(result, size, argv, "0");
    _scriptCheckCount(argv, n, 1, 1);
    const char* text = _scriptArgOr(n, argv, 1, "");
    if (!*text)
        return _scriptPut(result, size, "0.0");
    double x = atof(text), y = x;
    switch (which) {
    case 0:
    case 1:
        y = trunc(x);
        break;
    case 2:
        y = fabs(x);
        break;
    case 3:
        y = -fabs(x);
        break;
    case 4:
        y = x + 1;
        break;
    case 5:
        y = x - 1;
        break;
    case 6:
        y = x > 0 ? log(x) : x;
        break;
    case 7:
        y = exp(x);
        break;
    }
    return _scriptPrintf(result, size, "%g", y);
}

// (1 - (1 + rate)^-periods) / rate with the power and the quotient in single precision and the
// rate as the caller has it; 0 for a rate of 0, where the quotient is 0 / 0.
static float _scriptAnnuity(double rate, long periods)
{
    if (rate == 0)
        return 0;
    float power = (float)pow(1.0 + rate, -(double)periods);
    return (float)((1.0 - power) / rate);
}

static char* _scriptPayment(char* result, int size, int n, char** argv)
{
    if (n < 3)
        return _scriptPut(result, size, "0");
    long perYear = n >= 4 ? atol(argv[4]) : 12;
    if (perYear <= 0)
        return _scriptPut(result, size, "0");
    float rate = (float)(atof(argv[2]) / perYear / 100);
    float divisor = _scriptAnnuity(rate, perYear * atol(argv[3]));
    // A rate of 0 or no periods leave nothing to divide by: the group's error result.
    if (divisor == 0)
        return _scriptPut(result, size, "0");
    return _scriptPrintf(result, size, "%g", atof(argv[1]) / divisor);
}

char* _scriptInterest(char* result, int size, int n, char** argv)
{
    if (_scriptIs(argv, "PAYMENT")) {
        _scriptCheckCount(argv, n, 3, 4);
        return _scriptPayment(result, size, n, argv);
    }
    bool compound = _scriptIs(argv, "COMPOUND");
    if (!compound && !_scriptIs(argv, "ANNUITY"))
        return _scriptWrongName(result, size, argv, "0");
    _scriptCheckCount(argv, n, 2, 2);
    double rate = atof(_scriptArgOr(n, argv, 1, ""));
    long periods = atol(_scriptArgOr(n, argv, 2, ""));
    if (compound)
        return _scriptPrintf(result, size, "%g", pow(1 + rate, (double)periods));
    return _scriptPrintf(result, size, "%g", (double)_scriptAnnuity(rate, periods));
}
