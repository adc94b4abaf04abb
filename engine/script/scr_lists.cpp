// Lists of element ids: CHILDREN, RSIBLINGS, SIBLINGS, LSIBLINGS, PARENTS and ANCESTORS.
#include <stdio.h>
#include <string.h>
#include "engine/book/et.h"
#include "engine/script/scrpriv.h"

namespace {

// Appends "%lu " while the text stays below size - 1 characters; false once full.
struct IdList {
    // Must already hold an empty text, since nothing is written when even the first id does not
    // fit.
    char* result;
    int size;
    int length = 0;

    bool add(EtElement el)
    {
        char piece[24];
        int n = snprintf(piece, sizeof piece, "%lu ", (unsigned long)el);
        // An id goes in whole or not at all. With size 10 the ids 12, 13 and 14 give two pieces of
        // 3 characters; the third would reach 9, which is size - 1, and is refused.
        if (length + n >= size - 1)
            return false;
        memcpy(result + length, piece, n + 1);
        length += n;
        return true;
    }
};

// Elements from first along the sisters, up to (not including) stop.
void sisters(IdList& list, EtElement first, EtElement stop)
{
    // A stop of 0 runs to the last sister, and a stop equal to first gives an empty list.
    for (EtElement c = first; c && c != stop; c = ETgetRSister(static_et, c))
        if (!list.add(c))
            return;
}

} // namespace

char* _scriptETlist(char* result, int size, int n, char** argv)
{
    static const char* const names[] = {"CHILDREN",  "RSIBLINGS", "SIBLINGS",
                                        "LSIBLINGS", "PARENTS",   "ANCESTORS"};
    bool known = false;
    for (const char* name : names)
        known = known || _scriptIs(argv, name);
    if (!known)
        return _scriptWrongName(result, size, argv, "");
    _scriptDepend(SCRIPT_DEPEND_ELEMENT);
    _scriptCheckCount(argv, n, 0, 1);
    result[0] = 0;
    if (!static_et || size < 2)
        return result;
    EtElement el = (EtElement)_scriptElementArg(n, argv, 1);
    if (!el)
        return result;
    IdList list {result, size};
    // SIBLINGS includes the element itself. Without a parent the sister list starts at the
    // element, so LSIBLINGS, which stops there, is empty. PARENTS and ANCESTORS share the last
    // branch and list from the nearest upwards.
    EtElement parent = ETgetParent(static_et, el);
    if (_scriptIs(argv, "CHILDREN"))
        sisters(list, ETgetFChild(static_et, el), 0);
    else if (_scriptIs(argv, "RSIBLINGS"))
        sisters(list, ETgetRSister(static_et, el), 0);
    else if (_scriptIs(argv, "SIBLINGS"))
        sisters(list, parent ? ETgetFChild(static_et, parent) : el, 0);
    else if (_scriptIs(argv, "LSIBLINGS"))
        sisters(list, parent ? ETgetFChild(static_et, parent) : el, el);
    else
        for (EtElement up = parent; up && list.add(up); up = ETgetParent(static_et, up)) { }
    return result;
}
