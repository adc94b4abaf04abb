// Closing a view, also while its query runs (the close waits for the query to return), closing
// all book views of a book, running a typed query in a view, and going back through the view's
// go-back list.
#include <stdio.h>
#include <string.h>

#include "engine/base/err.h"
#include "engine/annot/his.h"
#include "engine/base/ili.h"
#include "engine/base/stp.h"
#include "jqr/browser/Browser.h"
#include "jqr/ftwin/Ftwin.h"
#include "jqr/qvm/qvm_book.h"
#include "jqr/toc/Toc.h"

namespace {

// Closes views, runs typed queries and steps back through history, while keeping a view alive as
// long as QVMnewQuery works for it. _QVMviewQuery raises QVM_VIEW_QUERYING around that call; a
// close that arrives meanwhile sets a pending flag and cancels the query, and
// _QVMprocessPendingView carries it out once the query has returned. A close of the whole book
// runs through _QVMcloseUiViews, which holds the book by raising its openCount while the views go.
enum { BOOK_SURVIVES = 64 };

// The frame's error for a query that brought nothing; 0 for none.
int queryMessage(int code)
{
    switch (code) {
    case QVM_ERR_MEMORY:
        return QVM_ERR_QUERY_MEMORY;
    case QVM_ERR_STOPWORDS:
        return QVM_ERR_STOP_WORDS_LEFT_OUT;
    case QVM_ERR_QUERY:
        return QVM_ERR_QUERY_FAILED;
    case QVM_ERR_STOP_EMPTY:
        return QVM_ERR_NOTHING_FOUND_STOP_WORDS;
    case QVM_ERR_EMPTY:
        return QVM_ERR_NOTHING_FOUND;
    default:
        return 0;
    }
}

// next is the history entry the following step would show; the item is on only for 1 to size, so 0
// or an empty history turns it off.
void enableGoBack(_QvmView* view, int next)
{
    if (!view->frame)
        return;
    int size = HISTinqSize(view->history);
    view->frame->setGoBackStatus(next > 0 && next <= size);
}

} // namespace

void _QVMhandleCloseView(void* data)
{
    auto* view = static_cast<_QvmView*>(data);
    if (!view || view->stamp != QVM_STAMP_ALIVE)
        return;
    if (view->viewFlags & QVM_VIEW_QUERYING) {
        view->viewFlags |= QVM_VIEW_CLOSE_PENDING;
        QVMcancelQuery(view->book);
        return;
    }
    _QVMdestroyView(view, 1);
}

// Returns 1 when a close was carried out, and the view must not be touched after that. The book
// close is tested first because it destroys this view as well.
int _QVMprocessPendingView(_QvmView* view)
{
    if (view->viewFlags & QVM_VIEW_CLOSE_BOOK_PENDING) {
        _QVMcloseUiViews(view, 0);
        return 1;
    }
    if (view->viewFlags & QVM_VIEW_CLOSE_PENDING) {
        _QVMdestroyView(view, 1);
        return 1;
    }
    return 0;
}

void _QVMcloseUiViews(_QvmView* view, int confirm)
{
    _QvmBook* book = view->book;
    if (!book) {
        _QVMdestroyView(view, 1);
        return;
    }
    // _QVMdestroyView destroys the book when openCount is 0 or less, and the book is still needed
    // below. A count of 1 stands at 65 during the loop, which keeps that test from firing.
    book->openCount += BOOK_SURVIVES;
    _QVMdestroyView(view, 1);
    // The views are copied to a list first, because _QVMdestroyView deletes each view from
    // book->views and would change the pool during a walk.
    _Ilist* views = _QVMdumpStrpoolIntoIlist(book->views);
    ILISTstartSequence(views, 1);
    void* data;
    while (ILISTnextSequence(views, nullptr, &data)) {
        auto* other = static_cast<_QvmView*>(data);
        if (other->stamp != QVM_STAMP_ALIVE || !(other->viewFlags & QVM_VIEW_BOOK))
            continue;
        QVMcloseAllExrefs(other);
        _QVMdestroyView(other, 1);
    }
    ILISTdestroy(views);
    book->openCount -= BOOK_SURVIVES;
    if (book->openCount <= 0)
        _QVMdestroyBook(book, confirm);
}

void _QVMviewQuery(_QvmView* view, const char* text)
{
    _QvmContext* context = view->context;
    if (!text || !*text) {
        QVMbeep(context, 50, 2);
        _QVMclearQuery(view, 1);
        return;
    }
    if (context->appCallbacks[12].callback) {
        // The callback gets a writable copy, and whatever it leaves in the buffer is the text that
        // is queried. Text beyond QVM_SCRATCH_LARGE - 1 characters is cut on this path.
        snprintf(context->scratchLarge, QVM_SCRATCH_LARGE, "%s", text);
        _QVMcallApplicationCallback(context, 12, view->book, context->scratchLarge, nullptr,
                                    nullptr);
        text = context->scratchLarge;
    }
    view->viewFlags |= QVM_VIEW_QUERYING;
    QvmQueryId query = QVMnewQuery(view->book, text, 0);
    int code = QVMgetError();
    // The query's index goes with the book: the query goes before a pending close.
    if (view->viewFlags & (QVM_VIEW_CLOSE_PENDING | QVM_VIEW_CLOSE_BOOK_PENDING)) {
        QVMdestroyQuery(query);
        _QVMprocessPendingView(view);
        return;
    }
    view->viewFlags &= ~QVM_VIEW_QUERYING;
    if (!query) {
        if (int message = queryMessage(code))
            _QVMlookupError(view, message);
        if (view->query)
            _QVMclearQuery(view, 1);
        return;
    }
    if (code == QVM_ERR_STOPWORDS)
        _QVMlookupError(view, QVM_ERR_STOP_WORDS_LEFT_OUT);
    QVMdestroyQuery(view->query);
    _QVMqueryUpdateFulltext(query, view, 1, 1);
    view->query = query;
    if (view->frame)
        view->frame->setSearchNavigationStatus(1);
}

int _QVMviewGoback(_QvmView* view)
{
    if (!view || !view->history)
        return -1;
    int size = HISTinqSize(view->history);
    // A negative backMark is minus the entry last shown, so the next one is the entry before it.
    // With 5 entries and no mark, n is 4, the one before the newest; backMark becomes -4 and the
    // next step gives -1 + 4 = 3.
    int n = view->backMark < 0 ? -1 - view->backMark : size - 1;
    if (n <= 0 || n > size) {
        QVMbeep(view->context, 50, 1);
        return -1;
    }
    long root = 0;
    HISTinqView(view->history, n, &root);
    long element = HISTinqElement(view->history, n);
    HistEventGenre genre = HISTinqGenre(view->history, n);
    view->backMark = 0;
    if (genre == QVM_SCRIPT_EVENT) {
        QVMlaunchScript(view, (unsigned long)element);
    } else if (genre == QVM_LOCATION_EVENT) {
        if (root > 0 && (unsigned long)root != view->root)
            QVMresetView(view, (unsigned long)root, nullptr);
        QVMscrollView(view, (unsigned long)element, 1);
    }
    // Written after the jump, so that nothing the script, reset or scroll does to the mark
    // survives.
    view->backMark = -n;
    enableGoBack(view, n - 1);
    return 0;
}
