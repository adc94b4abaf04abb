// The element's type names and text: TAG, QTAG and CONTENT.
#include "engine/base/os.h"
#include "engine/book/et.h"
#include "engine/script/scrpriv.h"

// Answers with the short type name, the type name or the text of one element, as argv[0] chooses,
// and leaves the result empty while no book is open.
char* _scriptETelementData(char* result, int size, int n, char** argv)
{
    bool tag = _scriptIs(argv, "TAG"), qtag = _scriptIs(argv, "QTAG");
    if (!tag && !qtag && !_scriptIs(argv, "CONTENT"))
        return _scriptWrongName(result, size, argv, "");
    _scriptDepend(tag || qtag ? SCRIPT_DEPEND_TAG : SCRIPT_DEPEND_ELEMENT);
    _scriptCheckCount(argv, n, 0, 1);
    result[0] = 0;
    if (!static_et)
        return result;
    EtElement el = (EtElement)_scriptElementArg(n, argv, 1);
    if (tag)
        return _scriptPut(result, size, ETgetShortType(static_et, el));
    if (qtag)
        return _scriptPut(result, size, ETgetType(static_et, el));
    if (!el)
        return result;
    // The text comes as a block this function owns, so it is copied into result and then freed.
    char* text = ETdupAllText(static_et, el, size);
    if (text)
        _scriptPut(result, size, text);
    OSfree(text);
    return result;
}
