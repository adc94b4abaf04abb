// Positions in the tree: ME, ROOT, LAST, FIRSTNONCHILD, NCHILDREN, NCHILD, ATTRCHILD, TEI,
// and the table questions CALSCOLSPEC and TABLEINFO.
#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#include "engine/base/err.h"
#include "engine/base/stp.h"
#include "engine/book/et.h"
#include "engine/script/scrpriv.h"
#include "engine/script/scrtable.h"

// Answers a script's questions about positions in the element tree. _scriptETfuncs finds the
// called name in the shapes table, checks the argument count, then picks a lookup by comparing the
// name again. Numeric answers share one print at the end, while ROOT and TABLEINFO write their own
// text. The book and the current element come from the shared static_et and static_eid, so both
// must be set before a call.
static unsigned long _scriptChildCount(EtElement el)
{
    unsigned long count = 0;
    if (!el)
        return 0;
    for (EtElement c = ETgetFChild(static_et, el); c; c = ETgetRSister(static_et, c))
        count++;
    return count;
}

// An element argument that is always read as a number when present: empty means element 0.
static EtElement _scriptStrictElement(int n, char** argv, int position)
{
    return position <= n ? (EtElement)strtoul(argv[position], nullptr, 10) : (EtElement)static_eid;
}

static unsigned long _scriptNChild(int n, char** argv)
{
    const char* k = _scriptArgOr(n, argv, 1, "");
    // Only the first character after the blanks is tested, so "-2" passes and "x2" is reported.
    if (isalpha((unsigned char)*_scriptSkipBlanks(k)))
        ERRraise(nullptr, SCR_ERR_NOT_NUMERIC, 1, "NCHILD");
    EtElement parent = _scriptStrictElement(n, argv, 2);
    return parent ? ETgetNChild(static_et, parent, atoi(k)) : 0;
}

static unsigned long _scriptAttrChild(int n, char** argv)
{
    // The count check in _scriptETfuncs does not stop the call, so argv[1] and argv[2] are guarded
    // here.
    if (n < 2)
        return 0;
    return ETgetAttrChild(static_et, _scriptStrictElement(n, argv, 3), argv[1], argv[2]);
}

static unsigned long _scriptTei(int n, char** argv)
{
    EtElement start = n >= 2 ? (EtElement)strtoul(argv[2], nullptr, 10) : 1;
    return ETgetTeiLoc(static_et, start, _scriptArgOr(n, argv, 1, ""));
}

static char* _scriptTableInfo(char* result, int size, int n, char** argv)
{
    const char* request = n >= 2 ? argv[2] : "width";
    short margin = n >= 3 ? (short)atoi(argv[3]) : 0;
    // An empty fourth argument means the current element, whereas _scriptStrictElement would read
    // it as element 0.
    EtElement el =
        n >= 4 && *argv[4] ? (EtElement)strtoul(argv[4], nullptr, 10) : (EtElement)static_eid;
    return _scriptTable(result, size, _scriptArgOr(n, argv, 1, ""), request, margin, static_et, el);
}

// One callable name with the fewest and most arguments it takes, the name itself not counted.
struct Shape {
    const char* name;
    int low, high;
};
// A name added here also needs a branch in _scriptETfuncs; without one it falls into the last else
// and is answered as TABLEINFO.
static const Shape shapes[] = {
    {"ME", 0, 1},          {"ROOT", 0, 1},      {"LAST", 0, 1},      {"FIRSTNONCHILD", 0, 1},
    {"NCHILDREN", 0, 1},   {"NCHILD", 1, 2},    {"ATTRCHILD", 2, 3}, {"TEI", 1, 1},
    {"CALSCOLSPEC", 1, 1}, {"TABLEINFO", 2, 4},
};

char* _scriptETfuncs(char* result, int size, int n, char** argv)
{
    const Shape* shape = nullptr;
    for (const Shape& s : shapes)
        if (_scriptIs(argv, s.name))
            shape = &s;
    if (!shape)
        return _scriptWrongName(result, size, argv, "0");
    // Raised before the test for a book, so even the "0" given without one counts as depending on
    // the element.
    _scriptDepend(SCRIPT_DEPEND_ELEMENT);
    _scriptCheckCount(argv, n, shape->low, shape->high);
    if (!static_et)
        return _scriptPut(result, size, "0");
    // Only LAST, FIRSTNONCHILD, NCHILDREN and CALSCOLSPEC use this element. For NCHILD, ATTRCHILD,
    // TEI and TABLEINFO argument 1 is something else, and their helpers read argv themselves.
    EtElement el = (EtElement)_scriptElementArg(n, argv, 1);
    unsigned long value = 0;
    if (_scriptIs(argv, "ROOT")) {
        const char* root = (const char*)STRPOOLfind(static_vars, "root");
        return _scriptPut(result, size, root ? root : "1");
    }
    if (_scriptIs(argv, "ME"))
        value = static_eid;
    else if (_scriptIs(argv, "LAST"))
        value = ETgetLast(static_et, el);
    else if (_scriptIs(argv, "FIRSTNONCHILD"))
        value = ETgetFNonChild(static_et, 1, el);
    else if (_scriptIs(argv, "NCHILDREN"))
        value = _scriptChildCount(el);
    else if (_scriptIs(argv, "NCHILD"))
        value = _scriptNChild(n, argv);
    else if (_scriptIs(argv, "ATTRCHILD"))
        value = _scriptAttrChild(n, argv);
    else if (_scriptIs(argv, "TEI"))
        value = _scriptTei(n, argv);
    else if (_scriptIs(argv, "CALSCOLSPEC"))
        value = _scriptCalsColSpec(static_et, el);
    else
        return _scriptTableInfo(result, size, n, argv);
    return _scriptPrintf(result, size, "%lu", value);
}
