// Loading style sheets for views, toc views and print jobs: a copy of a sibling view's sheet,
// of a cached sheet, or a sheet compiled from its file. The cache keeps copies of at most five
// sheets whose files are older than the context, newest first; a hit does not move its entry.
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/stp.h"
#include "engine/base/utlderive.h"
#include "engine/book/et.h"
#include "engine/styles/styles.h"
#include "jqr/pg/Pg.h"
#include "jqr/qvm/qvm_private.h"

namespace {

enum { SHORT_KEY = 64 };

_Styles* fromSibling(_QvmBook* book, const char* key)
{
    char* name;
    void* data;
    STRPOOLstartSeq(book->views);
    while (STRPOOLnextSeq(book->views, &name, &data)) {
        auto* view = static_cast<_QvmView*>(data);
        if (!view)
            continue;
        if (!strcmp(view->stylePath, key))
            return STYLESnewFromSdb(view->styles);
        if (!strcmp(view->tocStylePath, key))
            return STYLESnewFromSdb(view->tocStyles);
    }
    return nullptr;
}

_Styles* compile(const char* database, const char* path)
{
    return OSfile(path) == 1 ? STYLESnewFromFile(database, path) : nullptr;
}

void remember(_QvmContext* context, const char* path, _Styles* sheet)
{
    if (!context->styleCache)
        context->styleCache = ILISTnew(0, 1, nullptr, nullptr);
    _Styles* copy = STYLESnewFromSdb(sheet);
    if (!copy || !ILISTaddF(context->styleCache, path, copy)) {
        STYLESdestroy(copy);
        return;
    }
    if (ILISTinqPosnL(context->styleCache) > QVM_STYLE_CACHE_MAX) {
        STYLESdestroy(static_cast<_Styles*>(ILISTinqDataL(context->styleCache)));
        ILISTdelL(context->styleCache);
    }
}

} // namespace

_Styles* _QVMloadSdb(_QvmBook* book, const char* name, int pathTemplate, char* nameOut,
                     char useDisplay)
{
    _QvmContext* context = book ? book->context : nullptr;
    if (!context || !name)
        return nullptr;
    // The short key, cut to what a view keeps of its sheet's name.
    char key[SHORT_KEY] = "";
    char buffer[PATH_BUFSIZE];
    if (PATHsprintf(buffer, pathTemplate, "", name)) {
        size_t length = strnlen(buffer, SHORT_KEY - 1);
        memcpy(key, buffer, length);
        key[length] = '\0';
    }
    _Styles* sheet = fromSibling(book, key);

    const char* database = ETgetDbase(book->tree, 0);
    char styleDir[UTIL_PATH_MAX];
    UTILderiveStyleDir(context->dataDir, database, ETgetName(book->tree, 0), ETgetDtd(book->tree),
                       styleDir, nullptr);
    char path[PATH_BUFSIZE];
    char plain[PATH_BUFSIZE];
    if (!PATHsprintf(path, pathTemplate, styleDir, name))
        path[0] = '\0';
    if (!PATHsprintf(plain, 67, styleDir, name))
        plain[0] = '\0';
    long time = OSfileTime(path);
    if (time == -1)
        time = OSfileTime(plain);
    bool cacheable = time != -1 && time < context->created;

    _Styles* cached = cacheable && context->styleCache
                          ? static_cast<_Styles*>(ILISTinqDataByFName(context->styleCache, path))
                          : nullptr;
    if (!sheet && cached)
        sheet = STYLESnewFromSdb(cached);
    if (!sheet)
        sheet = compile(database, path);
    if (!sheet)
        sheet = compile(database, plain);
    if (!sheet) {
        ERRraise(context->err, QVM_ERR_NO_STYLESHEET, name);
        return nullptr;
    }
    if (!cached && cacheable)
        remember(context, path, sheet);
    if (nameOut)
        snprintf(nameOut, SHORT_KEY, "%s", key);
    if (useDisplay && context->pg)
        STYLESsetUnitsPerPoint(sheet, context->pg->resolution);
    STYLESsetIndexId(sheet, book->index);
    STYLESsetVars(sheet, book->variables);
    return sheet;
}

_Styles* _QVMloadSdb(_QvmView* view, const char* name, int pathTemplate, char* nameOut,
                     char useDisplay)
{
    if (!view)
        return nullptr;
    _Styles* sheet = _QVMloadSdb(view->book, name, pathTemplate, nameOut, useDisplay);
    if (sheet)
        STYLESsetVars(sheet, view->variables);
    return sheet;
}

void _QVMfreeStyleLru(_QvmContext* context)
{
    if (!context->styleCache)
        return;
    ILISTstartSequence(context->styleCache, 1);
    void* sheet;
    while (ILISTnextSequence(context->styleCache, nullptr, &sheet))
        STYLESdestroy(static_cast<_Styles*>(sheet));
    ILISTdestroy(context->styleCache);
    context->styleCache = nullptr;
}
