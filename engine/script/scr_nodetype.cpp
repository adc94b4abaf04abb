// The element's place among its sisters: ISFIRST, ISLAST, ISABSFIRST and ISABSLAST.
#include <string>
#include "engine/book/et.h"
#include "engine/script/scrpriv.h"

// 1 when no sister in the direction has the element's type name (any sister when same is 0).
static int _scriptNoSister(EtElement el, int left, int same)
{
    std::string type = ETgetType(static_et, el);
    for (EtElement s = el;;) {
        s = left ? ETgetLSister(static_et, s) : ETgetRSister(static_et, s);
        if (!s)
            return 1;
        if (!same || type == ETgetType(static_et, s))
            return 0;
    }
}

char* _scriptNodeType(char* result, int size, int n, char** argv)
{
    int left, same;
    if (_scriptIs(argv, "ISFIRST"))
        left = 1, same = 1;
    else if (_scriptIs(argv, "ISLAST"))
        left = 0, same = 1;
    else if (_scriptIs(argv, "ISABSFIRST"))
        left = 1, same = 0;
    else if (_scriptIs(argv, "ISABSLAST"))
        left = 0, same = 0;
    else
        return _scriptWrongName(result, size, argv, "");
    _scriptDepend(SCRIPT_DEPEND_ELEMENT);
    _scriptCheckCount(argv, n, 0, 1);
    if (!static_et)
        return _scriptPut(result, size, "");
    EtElement el = (EtElement)_scriptElementArg(n, argv, 1);
    return _scriptPut(result, size, _scriptTruth(el && _scriptNoSister(el, left, same)));
}
