// HYTIMEGEN: a HyTime name locator of the element's nearest ancestor with an ID (or of the
// book), followed by a tree locator down to the element when the two differ.
#include <stdio.h>
#include <string>
#include "engine/base/os.h"
#include "engine/base/str.h"
#include "engine/book/et.h"
#include "engine/script/scrpriv.h"

namespace {

// Builds a HyTime locator by climbing from the element until one with an ID or element 1 is
// reached, collecting child numbers on the way. formsOf picks a row of patterns by style, and
// format fills them with the locator name, the ID or book name, and the numbers. The tree locator
// refers to the name locator through locsrc, so both must carry the same locator name. Forms is
// one such row, and its patterns must keep the order of arguments that _scriptHyTimeGen passes.
struct Forms {
    const char* style;
    const char* nameloc;
    const char* elementList;
    const char* entityList;
    const char* treeloc;
};

// Full, NOFIXED, SHORTTAG and OMITTAG forms.
const Forms forms[] = {
    {"", "<nameloc id='%s.1' hytime='nameloc'>%s%s</nmlist></nameloc>",
     "<nmlist hytime='nmlist' nametype='element' obnames='nobnames'>",
     "<nmlist hytime='nmlist' nametype='entity' obnames='nobnames'>",
     "%s%s<treeloc id='%s.2' locsrc='%s.1' hytime='treeloc'>%s<marklist hytime='marklist'>%s"
     "</marklist>%s</treeloc>"},
    {"NOFIXED", "<nameloc id='%s.1'>%s%s</nmlist></nameloc>",
     "<nmlist nametype='element' obnames='nobnames'>",
     "<nmlist nametype='entity' obnames='nobnames'>",
     "%s%s<treeloc id='%s.2' locsrc='%s.1'>%s<marklist>%s</marklist>%s</treeloc>"},
    {"SHORTTAG", "<nameloc id='%s.1'>%s%s</></>", "<nmlist element nobnames>",
     "<nmlist entity nobnames>", "%s%s<treeloc id='%s.2' locsrc='%s.1'>%s<marklist>%s</>%s</>"},
    {"OMITTAG", "<nameloc id='%s.1'>%s%s</nameloc>", "<nmlist element nobnames>",
     "<nmlist entity nobnames>", "%s%s<treeloc id='%s.2' locsrc='%s.1'><marklist>%s</treeloc>"},
};

std::string format(const char* pattern, const std::string& a, const std::string& b,
                   const std::string& c, const std::string& d = "", const std::string& e = "",
                   const std::string& f = "", const std::string& g = "")
{
    // The first pass only measures; the second writes into a string with one place more for the
    // terminator, which resize then cuts off. Arguments a pattern does not use are ignored, so
    // shorter patterns can share the call.
    int length = snprintf(nullptr, 0, pattern, a.c_str(), b.c_str(), c.c_str(), d.c_str(),
                          e.c_str(), f.c_str(), g.c_str());
    if (length < 0)
        return "";
    std::string out(length + 1, 0);
    snprintf(&out[0], out.size(), pattern, a.c_str(), b.c_str(), c.c_str(), d.c_str(), e.c_str(),
             f.c_str(), g.c_str());
    out.resize(length);
    return out;
}

const Forms& formsOf(int n, char** argv)
{
    if (n >= 2 && argv[2][0])
        for (int i = 1; i < 4; i++)
            if (!strxcmp(strXtab_upper, argv[2], forms[i].style))
                return forms[i];
    return forms[0];
}

} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
char* _scriptHyTimeGen(char* result, int size, int n, char** argv)
{
    if (!_scriptIs(argv, "HYTIMEGEN"))
        return _scriptWrongName(result, size, argv, "");
    _scriptDepend(SCRIPT_DEPEND_ELEMENT);
    result[0] = 0;
    if (!static_et)
        return result;
    _scriptCheckCount(argv, n, 0, 3);
    EtElement el = (EtElement)_scriptElementArg(n, argv, 1);
    EtElement last = ETgetLast(static_et, 1);
    // A number past the end means the last element, not an error.
    if (el > last)
        el = last;
    if (!el || size <= 3)
        return result;
    const Forms& f = formsOf(n, argv);
    std::string locator;
    if (n >= 3 && argv[3][0]) {
        locator = argv[3];
    } else {
        char stamp[32];
        snprintf(stamp, sizeof stamp, "e%ld", OStime());
        locator = stamp;
    }
    std::string marks;
    char id[SCR_ID_SIZE] = "";
    for (; el && el != 1; el = ETgetParent(static_et, el)) {
        // The starting element is tested first, so one with its own ID needs no tree locator.
        // Element 1 is not tested: a climb that gets there names the book instead.
        if (ETgetAttr(static_et, el, "ID", id, sizeof id, strXtab_upper) && id[0])
            break;
        id[0] = 0;
        // Numbers go in front because the climb runs upwards: child 3 of child 2 gives 3, then 2
        // 3.
        marks = std::to_string(ETgetChildNum(static_et, el, 0)) + " " + marks;
        if ((int)marks.size() > 4 * size)
            break; // past any result that could be shown
    }
    std::string nameloc = id[0] ? format(f.nameloc, locator, f.elementList, id)
                                : format(f.nameloc, locator, f.entityList, ETgetName(static_et, 1));
    std::string out = nameloc;
    if (!marks.empty()) {
        // f refers into forms, so comparing the style pointers is enough to know the row. The
        // OMITTAG pattern has no places for the line breaks around the marks and takes five
        // arguments instead of seven.
        if (f.style == forms[3].style)
            out = format(f.treeloc, nameloc, "\n", locator, locator, marks);
        else
            out = format(f.treeloc, nameloc, "\n", locator, locator, "\n", marks, "\n");
    }
    return _scriptPut(result, size, out.c_str());
}
#pragma GCC diagnostic pop
