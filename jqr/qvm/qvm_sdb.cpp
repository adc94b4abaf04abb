// Loading style sheets for views, toc views and print jobs: a copy of a sibling view's sheet,
// of a cached sheet, or a sheet compiled from its file. The cache keeps copies of at most five
// sheets whose files are older than the context, newest first; a hit does not move its entry.
#include <errno.h>
#include <string.h>
#include <unistd.h>

#include <string>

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
#include "platform/ostrel/readdoor.h"

namespace {

enum { SHORT_KEY = 64 };
// The sheet files of views, toc views and print jobs, and the data directory's default sheet
// of each kind.
enum { VIEW_SHEET = 68, TOC_SHEET = 69, PRINT_SHEET = 70 };
enum { DEFAULT_TOC_SHEET = 30, DEFAULT_VIEW_SHEET = 31, DEFAULT_PRINT_SHEET = 33 };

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

// Why a sheet file that could not be compiled is of no use ("PATH: reason"); empty when there is
// none by that name, which a book need not have.
std::string unusable(const char* path)
{
    if (!*path)
        return "";
    std::string why;
    int fd = RDopen(path, &why);
    if (fd < 0)
        return errno == ENOENT ? "" : why;
    close(fd);
    return std::string(path) + ": holds no style sheet this viewer reads";
}

// A sheet file of the book's that is there but of no use is said with the file and the reason,
// under the sheets' own name, before the view falls back to the default sheet or goes without.
void reportUnusable(const char* path, const char* plain)
{
    std::string why = unusable(path);
    if (why.empty())
        why = unusable(plain);
    if (why.empty())
        return;
    _Err* said = ERRnew("Sheet");
    if (!said)
        return;
    ERRraise(said, ENGINE_ERR_FILE_UNREADABLE, why.c_str());
    ERRdestroy(said);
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

// A book of a document type that has no sheets of its own is shown and printed with the data
// directory's default sheet of the kind asked for, which serves any document type.
_Styles* defaultSheet(_QvmContext* context, const char* database, int pathTemplate)
{
    int row = pathTemplate == TOC_SHEET     ? DEFAULT_TOC_SHEET
              : pathTemplate == PRINT_SHEET ? DEFAULT_PRINT_SHEET
              : pathTemplate == VIEW_SHEET  ? DEFAULT_VIEW_SHEET
                                            : -1;
    char path[PATH_BUFSIZE];
    if (row < 0 || !context->dataDir || !PATHsprintf(path, row, context->dataDir))
        return nullptr;
    return compile(database, path);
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
    char styleDir[UTIL_PATH_MAX] = "";
    int how = UTIL_STYLES_NONE;
    if (!UTILderiveStyleDir(context->dataDir, database, ETgetName(book->tree, 0),
                            ETgetDtd(book->tree), styleDir, &how))
        styleDir[0] = '\0';
    char path[PATH_BUFSIZE];
    char plain[PATH_BUFSIZE];
    // Without a style folder there is no file of the book's to read.
    if (!*styleDir || !PATHsprintf(path, pathTemplate, styleDir, name))
        path[0] = '\0';
    if (!*styleDir || !PATHsprintf(plain, 67, styleDir, name))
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
    if (!sheet)
        reportUnusable(path, plain);
    if (!sheet && how != UTIL_STYLES_BOOK)
        sheet = defaultSheet(context, database, pathTemplate);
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
