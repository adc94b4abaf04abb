// Opening and destroying books: sharing, open counts, the book's index, annotations and
// script variables, and the order of destruction.
#include <string.h>

#include <string>

#include "engine/annot/ann.h"
#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/base/path.h"
#include "engine/base/stp.h"
#include "engine/book/et.h"
#include "engine/index/ind.h"
#include "jqr/bwin/BwinList.h"
#include "jqr/dialog/DialogMessage.h"
#include "jqr/qvm/qvm_book.h"

namespace {

// A further open of an open book: refused, handed back, or shared from now on.
_QvmBook* reopen(_QvmContext* context, _QvmBook* book, uint32_t flags)
{
    // Each further open has to ask for sharing itself: without QVM_BOOK_SHARED in its own flags it
    // is refused, even when the book is already shared.
    if (!(flags & QVM_BOOK_SHARED)) {
        _QVMsetError(QVM_ERR_BOOK_TWICE);
        return nullptr;
    }
    // A third open shows the book's views and hands the book back without counting it: its
    // caller does not own it and must not destroy it.
    if (book->flags & QVM_BOOK_SHARED) {
        _QVMraiseAllViews(book);
        return book;
    }
    // The open that turns sharing on is counted: 1 becomes 2, and two plain destroys are then
    // needed before the book goes. A view is opened only when the book has no active one.
    book->flags |= QVM_BOOK_SHARED;
    book->openCount++;
    if (context->pg && (flags & QVM_BOOK_OPEN_VIEW) && !book->activeView)
        book->activeView = _QVMopenFirstView(book);
    return book;
}

// Puts the record and its alias buffer in one arena, so that a single FALLOCdestroy releases both,
// here on failure and at the end of _QVMhandleDestroyBook.
_QvmBook* newRecord(_QvmContext* context, const char* alias, uint32_t flags)
{
    _Falloc* arena = FALLOCnew();
    if (!arena) {
        ERRraise(context->err, ENGINE_ERR_CANNOT_ALLOCATE, "Book Chunk");
        return nullptr;
    }
    auto* book = static_cast<_QvmBook*>(FALLOCalloc(arena, sizeof(_QvmBook), 1));
    char* aliasBuffer =
        book ? static_cast<char*>(FALLOCalloc(arena, QVM_ALIAS_MAX + 1, 1)) : nullptr;
    // A missing record leaves aliasBuffer null too, so this one test covers both allocations.
    if (!aliasBuffer) {
        ERRraise(context->err, ENGINE_ERR_CANNOT_ALLOCATE, book ? "book docname" : "Book");
        FALLOCdestroy(arena);
        return nullptr;
    }
    book->stamp = QVM_STAMP_ALIVE;
    book->openCount = 1;
    book->arena = arena;
    book->context = context;
    book->flags = flags;
    book->alias = aliasBuffer;
    snprintf(book->alias, QVM_ALIAS_MAX + 1, "%s", alias ? alias : "");
    return book;
}

// The index type follows the tree's document type, so the tree must be open before this runs. No
// failure here stops the open; the book goes on without an index.
void openIndex(_QvmContext* context, _QvmBook* book, const char* database, const char* name)
{
    char path[PATH_BUFSIZE];
    if (!PATHsprintf(path, 19, database, name))
        return;
    int type = ETgetDocType(book->tree) == ET_DOC_VIRTUAL ? INDEX_VIRTUAL : INDEX_QUERY;
    book->index = INDEXnew(context->dataDir, path, type, book->tree);
    if (!book->index)
        ERRraise(context->err, QVM_ERR_NO_INDEX_AT, path);
    else
        _QVMupdateIndexOptions(context, book);
}

// Fills the book's script variables from the names the tree reports. The path buffer is local, so
// what is stored is the string the context's pool returns, not the buffer. A directory whose path
// cannot be built leaves its variable out.
void setVariables(_QvmContext* context, _QvmBook* book)
{
    const char* database = ETgetDbase(book->tree, 0);
    const char* name = ETgetName(book->tree, 0);
    book->variables = STRPOOLnew(0);
    char path[PATH_BUFSIZE];
    if (PATHsprintf(path, 3, database, name))
        STRPOOLadd(book->variables, "book_dir", STRPOOLadd(context->strings, path, nullptr));
    if (PATHsprintf(path, 34, database, name))
        STRPOOLadd(book->variables, "fig_dir", STRPOOLadd(context->strings, path, nullptr));
    STRPOOLadd(book->variables, "book_name", STRPOOLadd(context->strings, name, nullptr));
    STRPOOLadd(book->variables, "coll_dir", STRPOOLadd(context->strings, database, nullptr));
}

} // namespace

// Only the whole names "." and ".." are refused, so "a.b" and "..a" pass; null and the empty name
// do not.
int _QVMisPlainName(const char* name)
{
    return name && *name && !strchr(name, '/') && strcmp(name, ".") && strcmp(name, "..");
}

_QvmBook* _QVMnewBookHook(_QvmContext* context, const char* database, const char* name,
                          const char* alias, uint32_t flags)
{
    QVMnextEvents(context);
    // The search for an open book comes before the name checks, so a null database reaches it too;
    // only a book that must really be opened needs both a database and a plain name.
    if (_QvmBook* open = _QVMgetBook(context, database, name))
        return reopen(context, open, flags);
    if (!database || !_QVMisPlainName(name)) {
        _QVMsetError(QVM_ERR_BOOK_OPEN);
        return nullptr;
    }
    _QvmBook* book = newRecord(context, alias, flags);
    if (!book)
        return nullptr;
    QVMnextEvents(context);
    book->tree = ETnew(database, name);
    if (!book->tree) {
        _QVMsetError(QVM_ERR_BOOK_OPEN);
        // The record already exists, so the common destroy path releases it together with its
        // arena.
        _QVMhandleDestroyBook(book, QVM_BOOK_FORCE_DESTROY);
        return nullptr;
    }
    QVMnextEvents(context);
    ETopenTdir(book->tree, QVMlookupString(context, WIN_MSG_KIND_TOC, 1));
    book->views = STRPOOLnew(0);
    book->tocViews = STRPOOLnew(0);
    QVMnextEvents(context);
    book->openAnnots = STRPOOLnew(0);
    openIndex(context, book, database, name);
    // Books are registered as "database|name", for example "/books|guide". Destruction removes the
    // entry by the book's pointer and does not need to rebuild this key.
    char key[PATH_BUFSIZE];
    snprintf(key, sizeof key, "%s|%s", database, name);
    STRPOOLadd(context->books, key, book);
    book->annotations = ANNOTnew(nullptr, ETgetName(book->tree, 0), ETgetRevision(book->tree, 0));
    _QVMloadAnnots(book);
    setVariables(context, book);
    // The first view comes last, when the pools, index, annotations and variables are in place. If
    // it cannot be made, the whole open is undone, including the entry in the context's books.
    if (context->pg && (flags & QVM_BOOK_OPEN_VIEW)) {
        book->activeView = _QVMopenFirstView(book);
        if (!book->activeView) {
            _QVMsetError(QVM_ERR_BOOK_OPEN);
            _QVMhandleDestroyBook(book, QVM_BOOK_FORCE_DESTROY);
            return nullptr;
        }
    }
    // Reached only by a newly opened book; a further open has returned through reopen.
    _QVMcallApplicationCallback(context, 11, book, nullptr, nullptr, nullptr);
    return book;
}

_QvmBook* _QVMnewBook(_QvmContext* context, const char* database, const char* name,
                      const char* alias, uint32_t flags, int showDialog)
{
    if (!context)
        return nullptr;
    DialogMessage* dialog = showDialog && context->pg ? context->workingDialog : nullptr;
    if (dialog) {
        dialog->setMessage(BOOK_MSG_OPENING);
        dialog->popup(-1, -1, nullptr, nullptr);
    }
    char found[QVM_SCRATCH];
    if (!database)
        database = _QVMfindDbase(context, found, name);
    _QvmBook* book = nullptr;
    if (database)
        book = _QVMnewBookHook(context, database, name, alias, flags);
    else
        _QVMsetError(QVM_ERR_BOOK_OPEN);
    // The hook leaves only an error number; here it becomes a message for the user, with a text of
    // its own for a refused second open.
    if (!book)
        _QVMerrorBox(context,
                     QVMgetError() == QVM_ERR_BOOK_TWICE ? QVM_ERR_BOOK_ALREADY_OPEN
                                                         : QVM_ERR_BOOK_UNOPENED,
                     name);
    if (dialog)
        dialog->popdown();
    return book;
}

// Opens without a dialog or error box; the caller gets null and can read the error number. The
// name also serves as the alias. The callback joins the close list, also when the book was already
// open and is merely handed back.
QvmBookId QVMnewBook(QvmContextId context, const char* database, const char* name,
                     QvmBookCallbackProc callback, void* data, long flags)
{
    if (!context || !name)
        return nullptr;
    char found[QVM_SCRATCH];
    if (!database)
        database = _QVMfindDbase(context, found, name);
    // Without a database an open book of that name is still found by its name.
    _QvmBook* book = _QVMnewBookHook(context, database, name, name, (uint32_t)flags);
    if (book && callback)
        QVMaddBookCallback(book, 0, callback, data);
    return book;
}

void _QVMhandleDestroyBook(_QvmBook* book, uint32_t option)
{
    if (!book)
        return;
    // Only a live book is counted down. With a count of 2, the first destroy leaves 1 and returns,
    // the second leaves 0 and goes on. QVM_BOOK_FORCE_DESTROY goes on at any count.
    if (book->stamp == QVM_STAMP_ALIVE && --book->openCount >= 1 &&
        !(option & QVM_BOOK_FORCE_DESTROY))
        return;
    if (!_QVMcheckStamp(book->stamp, "QVMdestroyBook"))
        return;
    // The stamp changes before the callbacks run, so a nested destroy from one of them no longer
    // counts the book down. The close callbacks come first, while the tree, views and annotations
    // still exist.
    book->stamp = QVM_STAMP_DEAD;
    _QvmBookCallback& close = book->bookCallbacks[0];
    if (close.callback)
        close.callback(book, close.data, nullptr, nullptr);
    STRPOOLdestroy(book->variables);
    book->variables = nullptr;
    if (book->context)
        STRPOOLdeleteGivenData(book->context->books, book);
    // Views go before the annotations, pools and tree, because closing a view's windows can still
    // use them.
    _QVMdestroyBookViews(book);
    STRPOOLdestroy(book->openAnnots);
    ANNOTdestroy(book->annotations);
    STRPOOLdestroy(book->views);
    STRPOOLdestroy(book->tocViews);
    _QVMdestroyAllBookCallbackVectors(book);
    _QVMreleaseBookQueries(book);
    ETdestroy(book->tree);
    INDEXdestroy(book->index);
    // The record lies in its own arena, so the stamp is cleared first and book must not be touched
    // after the next call.
    book->stamp = 0;
    FALLOCdestroy(book->arena);
}

void _QVMdestroyBookWithFlags(_QvmBook* book, int showDialog, uint32_t option)
{
    // The context is fetched now because the book may be gone once the destroy returns, while the
    // dialog still has to be taken down.
    _QvmContext* context = book && book->stamp == QVM_STAMP_ALIVE ? book->context : nullptr;
    DialogMessage* dialog = showDialog && context && context->pg ? context->workingDialog : nullptr;
    if (dialog) {
        dialog->setMessage(BOOK_MSG_CLOSING);
        dialog->popup(-1, -1, nullptr, nullptr);
        QVMnextEvents(context);
    }
    _QVMhandleDestroyBook(book, option);
    if (dialog) {
        QVMnextEvents(context);
        dialog->popdown();
    }
}

void _QVMdestroyBook(_QvmBook* book, int showDialog)
{
    _QVMdestroyBookWithFlags(book, showDialog, 0);
}

void QVMdestroyBook(QvmBookId book)
{
    _QVMdestroyBookWithFlags(book, 0, 0);
}

// Counts every open of an already open book, whatever its sharing flags, so each successful call
// needs its own QVMcloseCachedBook.
QvmBookId QVMopenCachedBook(QvmContextId context, const char* database, const char* name)
{
    if (_QvmBook* open = _QVMgetBook(context, database, name)) {
        open->openCount++;
        return open;
    }
    return _QVMnewBook(context, database, name, name, 0, 0);
}

void QVMcloseCachedBook(QvmBookId book)
{
    if (book)
        _QVMdestroyBookWithFlags(book, 0, 0);
}

int QVMloadToc(...)
{
    return -1;
}

QvmContextId QVMinqContext(QvmBookId book)
{
    return book->context;
}

const char* QVMinqBookName(QvmBookId book)
{
    return ETgetName(book->tree, 0);
}

const char* QVMinqBookDbase(QvmBookId book)
{
    return ETgetDbase(book->tree, 0);
}

const char* QVMinqBookAlias(QvmBookId book)
{
    return book ? book->alias : nullptr;
}

// Rewrites the fixed buffer made with the record, so pointers from QVMinqBookAlias stay valid but
// show the new text. A longer alias is cut to QVM_ALIAS_MAX characters; an empty one is refused.
int QVMsetBookAlias(QvmBookId book, const char* alias)
{
    if (!book || !alias || !*alias)
        return -1;
    snprintf(book->alias, QVM_ALIAS_MAX + 1, "%s", alias);
    return 0;
}

int QVMsetListedBookAlias(QvmBookId book)
{
    if (!book || !book->tree)
        return -1;
    std::string shown = _BWINbookDisplayName(ETgetDbase(book->tree, 0), ETgetName(book->tree, 0));
    return QVMsetBookAlias(book, shown.c_str());
}
