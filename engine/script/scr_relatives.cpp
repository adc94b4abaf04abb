// Relatives: PARENT, ANCESTOR, NEAREST, CHILD, TYPECHILD and the left and right sisters, by
// type and count.
#include <stdlib.h>
#include <string.h>
#include <string>
#include "engine/base/err.h"
#include "engine/base/str.h"
#include "engine/book/et.h"
#include "engine/script/scrpriv.h"

namespace {

// Finds an element by walking the tree from a start element in one direction, counting those that
// match a type. The function's name selects the direction, and parse turns the arguments into a
// Search, which walk follows. Calls without arguments take the short way through nearest. An
// element of 0 means none and ends the walks, so a search that runs out prints "0".
enum Direction { UP, NEAREST, DOWN, LEFT, RIGHT };

struct Search {
    EtElement start;
    bool typed = false; // false: any type
    std::string type;
    long count = 1;

    bool matches(EtElement el) const
    {
        return !typed || !strxcmp(strXtab_upper, ETgetShortType(static_et, el), type.c_str());
    }
};

// Expects a name that known has accepted: after the tests, only the sister names are left, and
// their first letter tells left from right.
Direction directionOf(char** argv)
{
    const char* name = argv[0];
    if (!strcmp(name, "PARENT") || !strcmp(name, "ANCESTOR"))
        return UP;
    if (!strcmp(name, "NEAREST"))
        return NEAREST;
    if (!strcmp(name, "CHILD") || !strcmp(name, "TYPECHILD"))
        return DOWN;
    return name[0] == 'L' ? LEFT : RIGHT;
}

bool known(char** argv)
{
    static const char* const names[] = {"PARENT",    "ANCESTOR", "NEAREST",  "CHILD",
                                        "TYPECHILD", "LSISTER",  "LBROTHER", "LSIBLING",
                                        "RSISTER",   "RBROTHER", "RSIBLING"};
    for (const char* name : names)
        if (_scriptIs(argv, name))
            return true;
    return false;
}

void setType(Search& s, const char* type)
{
    s.typed = type[0] != '*';
    s.type = type;
}

// The id and the type may come in either order, and the count is third: CHILD(12,PARA,2) and
// CHILD(PARA,12,2) both ask for the second PARA child of element 12. Without an id the search
// starts at the current element. It needs n of at least 1, as it reads argv[1] at once.
Search parse(int n, char** argv)
{
    Search s;
    s.start = (EtElement)static_eid;
    const char* first = argv[1];
    if (*first && _scriptIsNumeric(first)) {
        s.start = (EtElement)strtoul(first, nullptr, 10);
        if (n >= 2) {
            if (_scriptIsNumeric(argv[2]))
                ERRraise(nullptr, SCR_ERR_NOT_NUMERIC, 2, argv[0]);
            else
                setType(s, argv[2]);
        }
    } else {
        setType(s, first);
        if (n >= 2) {
            if (_scriptIsNumeric(argv[2]))
                s.start = (EtElement)strtoul(argv[2], nullptr, 10);
            else
                ERRraise(nullptr, SCR_ERR_NOT_NUMERIC, 2, argv[0]);
        }
    }
    if (n >= 3) {
        if (_scriptIsNumeric(argv[3]))
            s.count = atol(argv[3]);
        else
            ERRraise(nullptr, SCR_ERR_NOT_NUMERIC, 3, argv[0]);
    }
    return s;
}

EtElement up(const Search& s, EtElement el, long count)
{
    for (; count > 0 && el; count--)
        el = s.typed ? ETgetNamedAncestor(static_et, el, s.type.c_str())
                     : ETgetParent(static_et, el);
    return el;
}

EtElement walk(const Search& s, Direction direction)
{
    EtElement el = s.start;
    long count = s.count;
    switch (direction) {
    case UP:
        return up(s, el, count);
    case NEAREST:
        // The start element itself counts as the first match. NEAREST(CHAPTER) on a chapter lowers
        // the count to 0, and up returns the chapter; on a paragraph it climbs to the enclosing
        // one.
        if (count > 0 && el && s.matches(el))
            count--;
        return up(s, el, count);
    case DOWN:
        // A count of 0 or less gives the first child of whatever type.
        if (count <= 0)
            return el ? ETgetFChild(static_et, el) : 0;
        for (EtElement c = el ? ETgetFChild(static_et, el) : 0; c; c = ETgetRSister(static_et, c))
            if (s.matches(c) && --count < 1)
                return c;
        return 0;
    case LEFT:
    case RIGHT:
        // Only matching sisters lower the count: with PARA, NOTE, PARA to the right,
        // RSISTER(PARA,5,2) passes the NOTE and gives the third. A count of 0 or less gives the
        // start element.
        while (count > 0 && el) {
            el = direction == LEFT ? ETgetLSister(static_et, el) : ETgetRSister(static_et, el);
            if (el && s.matches(el))
                count--;
        }
        return el;
    }
    return 0;
}

// The nearest relative of the element: NAME() and NAME with one empty argument.
EtElement nearest(Direction direction, EtElement el)
{
    switch (direction) {
    case UP:
        return ETgetParent(static_et, el);
    case NEAREST:
        return el;
    case DOWN:
        return ETgetFChild(static_et, el);
    case LEFT:
        return ETgetLSister(static_et, el);
    case RIGHT:
        return ETgetRSister(static_et, el);
    }
    return 0;
}

} // namespace

char* _scriptParent(char* result, int size, int n, char** argv)
{
    if (!known(argv))
        return _scriptWrongName(result, size, argv, "0");
    _scriptDepend(SCRIPT_DEPEND_ELEMENT);
    if (n > 3)
        ERRraise(nullptr, SCR_ERR_COUNT, argv[0], n, 0, 3);
    if (!static_et)
        return _scriptPut(result, size, "0");
    Direction direction = directionOf(argv);
    // The reader passes one empty argument for NAME(), so that form is treated like no arguments
    // at all.
    EtElement found = n == 0 || (n == 1 && !*argv[1]) ? nearest(direction, (EtElement)static_eid)
                                                      : walk(parse(n, argv), direction);
    return _scriptPrintf(result, size, "%lu", (unsigned long)found);
}
