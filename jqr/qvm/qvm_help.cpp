// Help: the help book found once and kept open, a view of it at the element whose ID matches
// the widget path help was asked on, and the display context's help hook.
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/stp.h"
#include "jqr/pg/Pg.h"
#include "jqr/qvm/qvm_book.h"
#include "jqr/qvm/qvm_private.h"

namespace {

// Opens the help book and shows it at a place derived from a comma-separated key. A request comes
// in through QVMshowHelp or the display context's hook, _QVMcheckHelpBook finds or opens the book,
// _QVMhelpFallback turns the key into an element, and a view is made there. The database of an
// opened book is remembered in the context's helpDbase, so later requests look for an open book
// first. The key buffer is shortened during the search and must be writable.
enum { ROW_HELP_LOCALE = 45, ROW_HELP_C = 46, ROW_BOOK_DIR = 3 };
enum { HELP_VIEW_FLAGS = 41, WHOLE_VIEW_FLAGS = 105, HELP_BOOK_OPEN = 128 };
enum { HELP_OPTION = 6 };

// The path table's row serves as the format for a and b. A row with a single placeholder ignores
// the second argument, which is why b may be omitted. If the path cannot be resolved, the
// unresolved text is returned.
std::string helpPath(int row, const char* a, const char* b = "")
{
    char text[QVM_SCRATCH], resolved[QVM_SCRATCH];
    snprintf(text, sizeof text, PATHget(row), a, b);
    return OSresolvePath(text, resolved, sizeof resolved) ? resolved : text;
}

// A book counts as present when its path below the database is a directory; a plain file of that
// name does not.
bool helpBookIn(const std::string& database, const char* name)
{
    struct stat st;
    return stat(helpPath(ROW_BOOK_DIR, database.c_str(), name).c_str(), &st) == 0 &&
           S_ISDIR(st.st_mode);
}

// The database of the help book: the data directory's help folders, then the book list.
std::string helpDatabase(_QvmContext* context, const char** name)
{
    // The locale's help folder is tried before the C one, so a translated book wins over the
    // default.
    for (int row : {ROW_HELP_LOCALE, ROW_HELP_C}) {
        std::string database = helpPath(row, context->dataDir ? context->dataDir : "");
        if (helpBookIn(database, *name))
            return database;
    }
    char found[QVM_SCRATCH];
    if (_QVMfindDbase(context, found, *name) && *found)
        return found;
    *name = "reader";
    // The name has been switched to "reader" in the caller's variable too, so the book is then
    // opened under that name.
    if (_QVMfindDbase(context, found, *name) && *found)
        return found;
    // Nothing was found; this path is not tested, and opening the book there may fail.
    return helpPath(ROW_HELP_C, context->dataDir ? context->dataDir : "");
}

} // namespace

_QvmBook* _QVMcheckHelpBook(_QvmContext* context)
{
    if (!context || !context->pg)
        return nullptr;
    // The book's name comes from the option when it is set and not empty, otherwise from the
    // program's instance name.
    const char* name = static_cast<const char*>(context->options[HELP_OPTION]);
    if (!name || !*name)
        name = context->pg->instanceName;
    if (!name)
        return nullptr;
    if (context->helpDbase)
        if (_QvmBook* open = _QVMgetBook(context, context->helpDbase, name))
            return open;
    // From here on there is no early return, so the wait state is ended whether or not the book
    // opens.
    QVMstartWait(context);
    std::string database = helpDatabase(context, &name);
    _QvmBook* book = _QVMnewBookHook(context, database.c_str(), name, name, HELP_BOOK_OPEN);
    // The pool keeps a copy, because database is a local string that ends with this call.
    if (book)
        context->helpDbase = STRPOOLadd(context->strings, database.c_str(), nullptr);
    QVMendWait(context);
    return book;
}

// Tries the key and each tail after a comma as an ID, then drops the last name and tries
// again; the first element found, or 1.
unsigned long _QVMhelpFallback(_QvmBook* book, const char* attribute, char* key)
{
    // For the key "a,b,c" the order is "a,b,c", "b,c", "c", then "a,b", "b", then "a". The 1
    // returned when all fail is the element _QVMhelpShowAll also opens at.
    for (;;) {
        for (const char* tail = key; tail; tail = strchr(tail, ',')) {
            if (*tail == ',')
                ++tail;
            if (unsigned long element = QVMgetElement(book, attribute, tail))
                return element;
        }
        char* last = strrchr(key, ',');
        if (!last)
            return 1;
        *last = '\0';
    }
}

int _QVMhelpShowAll(_QvmContext* context)
{
    _QvmBook* book = _QVMcheckHelpBook(context);
    if (!book) {
        _QVMerrorBox(context, QVM_ERR_NO_HELP_BOOK);
        return -1;
    }
    const char* sheet = QVMlookupString(context, WIN_MSG_KIND_FULLTEXT, 1);
    QvmViewId view = QVMnewView(book, sheet, nullptr, sheet, 1, nullptr, nullptr, WHOLE_VIEW_FLAGS);
    if (!view)
        return -1;
    book->activeView = view;
    QVMmapView(view);
    return 0;
}

int _QVMhelpShow(_QvmContext* context, char* key)
{
    if (!context || !key)
        return -1;
    // This one key is not looked up as an ID; it opens the whole book.
    if (!strcmp(key, "ReaderGuide"))
        return _QVMhelpShowAll(context);
    _QvmBook* book = _QVMcheckHelpBook(context);
    if (!book || !book->index) {
        _QVMerrorBox(context, QVM_ERR_NO_HELP_BOOK);
        return -1;
    }
    QVMstartWait(context);
    // Must come before the title is formatted: the search may have cut names off the key, and the
    // title then shows the part that was left, such as "a,b" for "a,b,c".
    unsigned long element = _QVMhelpFallback(book, "ID", key);
    char title[QVM_SCRATCH];
    snprintf(title, sizeof title, QVMlookupString(context, QVM_MSG_HELP_TITLE, 1), key);
    QvmViewId view =
        QVMnewView(book, "help", title, "help.rev", element, nullptr, nullptr, HELP_VIEW_FLAGS);
    QVMendWait(context);
    if (!view) {
        _QVMerrorBox(context, QVM_ERR_CANNOT_MAKE_VIEW, "help");
        return -1;
    }
    QVMmapView(view);
    return 0;
}

// The caller's buffer may come back shortened, so a string literal must not be passed.
int QVMshowHelp(QvmContextId context, char* key)
{
    return _QVMhelpShow(context, key);
}

void _QVMhelpContextCallback(void* context, const char*, const char* widgetPath)
{
    if (!widgetPath)
        return;
    // Works on a copy, because the path is constant and the search writes into its key.
    char key[QVM_SCRATCH_LARGE];
    snprintf(key, sizeof key, "%s", widgetPath);
    _QVMhelpShow(static_cast<_QvmContext*>(context), key);
}
