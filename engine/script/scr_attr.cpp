// Attributes: ATTR (and @), INHERITEDATTR and ATTRS.
#include <stdlib.h>
#include <string.h>
#include <string>
#include "engine/base/str.h"
#include "engine/book/et.h"
#include "engine/script/scrpriv.h"

// Attribute calls are answered from the context's book: the name is put together from the
// arguments, the element is taken from the last one or from the context, and the value is copied
// into the result. The inherited form repeats the lookup up the ancestors until one yields text.
// All results depend on the element, and without a book they are "0".
enum { ATTR_NAME_MAX = 256, ATTR_VALUE_SIZE = SCRIPT_RESULT_SIZE };

// The attribute name of a call: the one argument, or every argument before the element
// joined; leading white space of each piece and trailing white space of the whole dropped.
static std::string _scriptAttrName(int n, char** argv)
{
    std::string name;
    // With two or more arguments the last is the element, so ATTR(a,b,12) looks up "ab" on element
    // 12.
    int last = n >= 2 ? n - 1 : 1;
    size_t limit = n >= 2 ? ATTR_NAME_MAX - 1 : ATTR_NAME_MAX;
    for (int k = 1; k <= last && k <= n; k++)
        name += _scriptSkipBlanks(argv[k]);
    if (name.size() > limit)
        name.resize(limit);
    while (!name.empty() && strchr(" \t\n\v\f\r", name.back()))
        name.pop_back();
    return name;
}

static const char* _scriptAttrValue(EtElement el, const std::string& name, char* value)
{
    value[0] = 0;
    if (!el || name.empty())
        return value;
    // A failed lookup must leave an empty value, because the climb in _scriptAttribute tests the
    // first character.
    if (!ETgetAttr(static_et, el, name.c_str(), value, ATTR_VALUE_SIZE, strXtab_upper))
        value[0] = 0;
    return value;
}

char* _scriptAttribute(char* result, int size, int n, char** argv)
{
    bool inherited = _scriptIs(argv, "INHERITEDATTR");
    if (!inherited && !_scriptIs(argv, "ATTR") && !_scriptIs(argv, "@"))
        return _scriptWrongName(result, size, argv, "");
    _scriptDepend(SCRIPT_DEPEND_ELEMENT);
    _scriptCheckCount(argv, n, 1, 2);
    if (!static_et)
        return _scriptPut(result, size, "0");
    std::string name = _scriptAttrName(n, argv);
    // An empty last argument reads as element 0 here and gives an empty result, not the context's
    // element.
    EtElement el = n >= 2 ? (EtElement)strtoul(argv[n], nullptr, 10) : (EtElement)static_eid;
    char value[ATTR_VALUE_SIZE];
    _scriptAttrValue(el, name, value);
    // An attribute that is present but empty does not end the climb. Above the root the parent is
    // 0, which stops it.
    for (EtElement up = el; inherited && !value[0] && up;) {
        up = ETgetParent(static_et, up);
        _scriptAttrValue(up, name, value);
    }
    return _scriptPut(result, size, value);
}

char* _scriptAttributes(char* result, int size, int n, char** argv)
{
    if (!_scriptIs(argv, "ATTRS"))
        return _scriptWrongName(result, size, argv, "");
    _scriptDepend(SCRIPT_DEPEND_ELEMENT);
    _scriptCheckCount(argv, n, 0, 1);
    if (!static_et)
        return _scriptPut(result, size, "0");
    EtElement el = (EtElement)_scriptElementArg(n, argv, 1);
    const char* attrs = el ? ETgetAttrs(static_et, el) : nullptr;
    return _scriptPut(result, size, attrs ? attrs : "");
}
