// EVAL: evaluates its argument once more, with an interpreter of its own in the current
// context.
#include "engine/script/scrpriv.h"

char* _scriptEval(char* result, int size, int n, char** argv)
{
    _scriptCheckCount(argv, n, 1, 1);
    result[0] = 0;
    _Script* script = _scriptNewStandard();
    if (!script)
        return result;
    SCRIPTeval(script, result, size, _scriptArgOr(n, argv, 1, ""));
    SCRIPTdestroy(script);
    return result;
}
