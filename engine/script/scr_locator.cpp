// TEIGEN: a TEI locator of the element, from the nearest ancestor with an ID (or the root)
// down, in PATH, TPATH or TREE style.
#include <stdio.h>
#include <string>
#include "engine/base/str.h"
#include "engine/book/et.h"
#include "engine/script/scrpriv.h"

// Writes the way to an element as steps from the nearest element with an ID, or from element 1.
// _scriptTEIgen climbs from the element and lets _scriptTeiStep put each level in front of the
// path, then adds the style word and the ID before it. The order of Style must match the names
// array, which it indexes.
enum Style { STYLE_PATH, STYLE_TPATH, STYLE_TREE };

static Style _scriptTeiStyle(int n, char** argv)
{
    char first = n >= 2 ? argv[2][0] : 0;
    if (first == 'T' || first == 't')
        return STYLE_TPATH;
    if (first == 'P' || first == 'p')
        return STYLE_PATH;
    return STYLE_TREE;
}

// For number 3 and type p the step is 3/, p=3/ or (3 p), by style. PATH asks ETgetChildNum with 0,
// the others with 1.
static std::string _scriptTeiStep(EtElement el, Style style, const std::string& path)
{
    char number[16];
    std::string type = ETgetShortType(static_et, el);
    if (style == STYLE_PATH) {
        snprintf(number, sizeof number, "%d", ETgetChildNum(static_et, el, 0));
        return number + ("/" + path);
    }
    snprintf(number, sizeof number, "%d", ETgetChildNum(static_et, el, 1));
    if (style == STYLE_TPATH)
        return type + "=" + number + "/" + path;
    return "(" + std::string(number) + " " + type + ") " + path;
}

char* _scriptTEIgen(char* result, int size, int n, char** argv)
{
    if (!_scriptIs(argv, "TEIGEN"))
        return _scriptWrongName(result, size, argv, "");
    _scriptDepend(SCRIPT_DEPEND_ELEMENT);
    _scriptCheckCount(argv, n, 0, 2);
    result[0] = 0;
    EtElement el = (EtElement)_scriptElementArg(n, argv, 1);
    if (!static_et || !el || el > ETgetLast(static_et, 1) || size <= 3)
        return result;
    Style style = _scriptTeiStyle(n, argv);
    std::string path;
    char id[SCR_ID_SIZE] = "";
    for (; el && el != 1; el = ETgetParent(static_et, el)) {
        if (ETgetAttr(static_et, el, "ID", id, sizeof id, strXtab_upper) && id[0])
            break;
        // Cleared so that after the loop a filled id means only that an ID ended the climb.
        id[0] = 0;
        path = _scriptTeiStep(el, style, path);
        if ((int)path.size() > 4 * size)
            break; // past any result that could be shown
    }
    static const char* const names[] = {"PATH", "TPATH", "TREE"};
    if (!path.empty()) {
        // PATH and TPATH steps end in a slash, which is dropped from the last one: 2/3/ becomes
        // PATH 2/3, and with the ID c1 it becomes ID c1 PATH 2/3.
        if (path.back() == '/')
            path.pop_back();
        path = std::string(names[style]) + " " + path;
    }
    std::string out = path;
    if (id[0])
        out = (style == STYLE_TREE ? "ID (" + std::string(id) + ") "
                                   : "ID " + std::string(id) + " ") +
              path;
    return _scriptPut(result, size, out.c_str());
}
