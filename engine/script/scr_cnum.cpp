// Numbers among sisters: CNUM, CHILDNUM and ABSCNUM, and the tag number GCNUM. CNUM keeps the
// last element it numbered, so numbering the items of a list in order costs one step each.
#include <string.h>
#include <string>
#include "engine/book/et.h"
#include "engine/script/scrpriv.h"

// Element numbers are computed here for the context's book and printed as decimal text. The three
// variables below form one record, the last element numbered by _scriptCachedCNUM, and are set
// together; a number is reused only when the book matches too. ABSCNUM and GCNUM ask the book
// directly and leave the record alone.
static _Et* lastET = nullptr;
static EtElement lastEID = 0;
static int lastCNUM = 0;

static int _scriptSameShortType(EtElement a, EtElement b)
{
    // The first name is copied, so the comparison holds even if the second call reuses the same
    // storage.
    std::string type = ETgetShortType(static_et, a);
    return type == ETgetShortType(static_et, b);
}

// If item 5 was numbered last, its right sister of the same type gets 6 without a count; an
// element of another type in between forces a full count. The test of lastEID keeps a first child,
// whose left sister is 0, from matching an empty record.
static int _scriptCachedCNUM(EtElement el)
{
    int number;
    if (el == lastEID && static_et == lastET)
        number = lastCNUM;
    else if (static_et == lastET && lastEID && ETgetLSister(static_et, el) == lastEID &&
             _scriptSameShortType(el, lastEID))
        number = lastCNUM + 1;
    else
        number = ETgetChildNum(static_et, el, 1);
    lastET = static_et;
    lastEID = el;
    lastCNUM = number;
    return number;
}

char* _scriptCNUM(char* result, int size, int n, char** argv)
{
    bool absolute = _scriptIs(argv, "ABSCNUM");
    if (!absolute && !_scriptIs(argv, "CNUM") && !_scriptIs(argv, "CHILDNUM"))
        return _scriptWrongName(result, size, argv, "0");
    _scriptDepend(SCRIPT_DEPEND_ELEMENT);
    _scriptCheckCount(argv, n, 0, 1);
    if (!static_et)
        return _scriptPut(result, size, "");
    EtElement el = (EtElement)_scriptElementArg(n, argv, 1);
    int number = absolute ? ETgetChildNum(static_et, el, 0) : _scriptCachedCNUM(el);
    return _scriptPrintf(result, size, "%d", number);
}

char* _scriptGCNUM(char* result, int size, int n, char** argv)
{
    if (!_scriptIs(argv, "GCNUM"))
        return _scriptWrongName(result, size, argv, "0");
    _scriptDepend(SCRIPT_DEPEND_ELEMENT);
    _scriptCheckCount(argv, n, 0, 1);
    if (!static_et)
        return _scriptPut(result, size, "0");
    return _scriptPrintf(result, size, "%d",
                         ETgetTagNum(static_et, (EtElement)_scriptElementArg(n, argv, 1)));
}
