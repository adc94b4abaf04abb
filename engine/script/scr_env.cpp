// The environment and the book: $, ENV, VAR, PLATFORM, BOOKNAME, DIR and RESOLVEPUBLICID.
#include <string.h>
#include <string>
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/stp.h"
#include "engine/base/str.h"
#include "engine/base/utlderive.h"
#include "engine/book/et.h"
#include "engine/script/scrpriv.h"

// Looks up what surrounds a script: variables, the platform, the current book and its folders, and
// entity files. Each script function checks argv[0] first and hands a name it does not serve to
// _scriptWrongName. DIR and RESOLVEPUBLICID both take collection and book through
// _scriptBookPlace, from the element given or else the current one. A lookup that finds nothing
// gives the empty text.
char* _scriptVariable(char* result, int size, int n, char** argv)
{
    bool variable = _scriptIs(argv, "VAR");
    if (!variable && !_scriptIs(argv, "ENV") && !_scriptIs(argv, "$"))
        return _scriptWrongName(result, size, argv, "");
    _scriptDepend(SCRIPT_DEPEND_WORLD);
    _scriptCheckCount(argv, n, 1, 1);
    const char* name = _scriptArgOr(n, argv, 1, "");
    const char* value = variable ? (const char*)STRPOOLfind(static_vars, name) : OSgetenv(name);
    return _scriptPut(result, size, value ? value : "");
}

char* _scriptPlatform(char* result, int size, int, char** argv)
{
    if (!_scriptIs(argv, "PLATFORM"))
        return _scriptWrongName(result, size, argv, "");
    return _scriptPut(result, size, "UNIX");
}

char* _scriptBookname(char* result, int size, int, char** argv)
{
    if (!_scriptIs(argv, "BOOKNAME"))
        return _scriptWrongName(result, size, argv, "");
    _scriptDepend(SCRIPT_DEPEND_ELEMENT);
    // Without an open book there is no element to ask about, and the null becomes an empty result.
    const char* name = static_et ? ETgetName(static_et, (EtElement)static_eid) : nullptr;
    return _scriptPut(result, size, name ? name : "");
}

// The collection folder and book name of an element (the engine's buffers copied).
static void _scriptBookPlace(EtElement el, std::string& collection, std::string& book)
{
    // A null from the engine becomes an empty string, because std::string must not be built from
    // null.
    const char* dbase = ETgetDbase(static_et, el);
    collection = dbase ? dbase : "";
    const char* name = ETgetName(static_et, el);
    book = name ? name : "";
}

char* _scriptDirs(char* result, int size, int n, char** argv)
{
    if (!_scriptIs(argv, "DIR"))
        return _scriptWrongName(result, size, argv, "");
    _scriptDepend(SCRIPT_DEPEND_ELEMENT);
    result[0] = 0;
    if (!static_et)
        return result;
    EtElement el =
        n >= 2 && argv[2][0] ? (EtElement)strtoul(argv[2], nullptr, 10) : (EtElement)static_eid;
    std::string collection, book;
    _scriptBookPlace(el, collection, book);
    const char* kind = _scriptArgOr(n, argv, 1, "");
    char path[PATH_BUFSIZE];
    path[0] = 0;
    // Only the first letters count, in either case: FIG, fig and FIGURES pick the same branch, and
    // no kind at all means BOOK. An unknown kind matches nothing and leaves path empty.
    if (!*kind || !strxncmp(strXtab_upper, kind, "BOOK", 4))
        PATHsprintf(path, 3, collection.c_str(), book.c_str());
    else if (!strxncmp(strXtab_upper, kind, "FIG", 3))
        PATHsprintf(path, 34, collection.c_str(), book.c_str());
    else if (!strxncmp(strXtab_upper, kind, "COL", 3))
        return _scriptPut(result, size, collection.c_str());
    else if (!strxncmp(strXtab_upper, kind, "DAT", 3))
        return _scriptPut(result, size, OSgetDataDir() ? OSgetDataDir() : "");
    return _scriptPut(result, size, path);
}

char* _scriptResolvePublicID(char* result, int size, int n, char** argv)
{
    if (!_scriptIs(argv, "RESOLVEPUBLICID"))
        return _scriptWrongName(result, size, argv, "");
    const char* publicId = _scriptArgOr(n, argv, 1, "");
    const char* systemId = _scriptArgOr(n, argv, 2, "");
    EtElement el =
        n >= 3 && argv[3][0] ? (EtElement)strtoul(argv[3], nullptr, 10) : (EtElement)static_eid;
    std::string collection, book;
    if (static_et)
        _scriptBookPlace(el, collection, book);
    char path[UTIL_PATH_MAX];
    path[0] = 0;
    // Works without an open book too: the place is then passed as null. An empty identifier is
    // also passed as null, which marks it as absent.
    UTILderiveEntityFile(OSgetDataDir(), static_et ? collection.c_str() : nullptr,
                         static_et ? book.c_str() : nullptr, *systemId ? systemId : nullptr,
                         *publicId ? publicId : nullptr, path, 0);
    return _scriptPut(result, size, path);
}
