// Destroying views: one at a time, all the views of a closing book, and the first view that an
// open with a display makes.
#include "engine/base/err.h"
#include "engine/annot/his.h"
#include "engine/base/hsh.h"
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/base/stp.h"
#include "jqr/browser/Browser.h"
#include "jqr/ftwin/Ftwin.h"
#include "engine/styles/styles.h"
#include "jqr/menu/MenuPopup.h"
#include "jqr/qvm/qvm_book.h"
#include "jqr/toc/Toc.h"

namespace {

// Whether another view of the book still closes it when it goes.
bool anotherBookView(_QvmBook* book, _QvmView* view)
{
    char* key;
    void* data;
    STRPOOLstartSeq(book->views);
    while (STRPOOLnextSeq(book->views, &key, &data)) {
        auto* other = static_cast<_QvmView*>(data);
        if (other && other != view && (other->viewFlags & QVM_VIEW_BOOK))
            return true;
    }
    return false;
}

void destroyParts(_QvmView* view)
{
    _QVMforgetAnnotView(view);
    delete view->scriptMenu;
    delete view->annotMenu;
    delete view->annotWindow;
    // The browser forgets its owner before it goes: its custom objects are given back to the
    // factory now, while the view can still be named to it.
    if (view->browser)
        view->browser->_clearInlines();
    delete view->browser;
    delete view->toc;
    delete view->sectionList;
    view->scriptMenu = view->annotMenu = nullptr;
    view->annotWindow = nullptr;
    view->browser = nullptr;
    view->toc = view->sectionList = nullptr;
    STYLESdestroy(view->sectionStyles);
    STYLESdestroy(view->styles);
    STYLESdestroy(view->tocStyles);
    view->sectionStyles = view->styles = view->tocStyles = nullptr;
    _QVMreleaseFrame(view->context, view->frame);
    view->frame = nullptr;
    delete view->host;
    view->host = nullptr;
}

} // namespace

void _QVMdestroyView(_QvmView* view, int mode)
{
    if (!view || !_QVMcheckStamp(view->stamp, "QVMdestroyView"))
        return;
    view->stamp = QVM_STAMP_DEAD;
    if (mode != 2)
        QVMunmapView(view);
    _QvmBook* book = view->book;
    if (book)
        book->openCount++;
    _QVMcallViewCallback(view, 0, nullptr, nullptr, nullptr);
    QVMcloseAllExrefs(view);
    HASHdestroy(view->exrefs);
    view->exrefs = nullptr;
    if (book)
        STRPOOLdeleteGivenData(book->views, view);
    if (book && mode != 0 && book->activeView == view)
        _QVMderiveActiveView(book, view, 0, 0);
    HISTdestroy(view->history);
    view->history = nullptr;
    bool closeBook =
        book && mode != 0 && (view->viewFlags & QVM_VIEW_BOOK) && !anotherBookView(book, view);
    destroyParts(view);
    QVMdestroyQuery(view->query);
    view->query = nullptr;
    _QVMdestroyAllViewCallbackVectors(view);
    STRPOOLdestroy(view->variables);
    view->stamp = 0;
    OSfree(view);
    if (!book)
        return;
    book->openCount--;
    if (closeBook || book->openCount <= 0)
        _QVMdestroyBook(book, 0);
}

int QVMdestroyView(QvmViewId view)
{
    _QVMdestroyView(view, 1);
    return 0;
}

// A book whose open failed half-way has no view tables yet: nothing to destroy.
void _QVMdestroyBookViews(_QvmBook* book)
{
    if (!book->views || !book->tocViews)
        return;
    _Ilist* views = _QVMdumpStrpoolIntoIlist(book->views);
    ILISTstartSequence(views, 1);
    void* data;
    while (ILISTnextSequence(views, nullptr, &data)) {
        auto* view = static_cast<_QvmView*>(data);
        if (view->stamp != QVM_STAMP_ALIVE)
            continue;
        QVMcloseAllExrefs(view);
        view->book = nullptr;
        _QVMdestroyView(view, 0);
    }
    ILISTdestroy(views);
    book->activeView = nullptr;
    _Ilist* tocViews = _QVMdumpStrpoolIntoIlist(book->tocViews);
    ILISTstartSequence(tocViews, 1);
    while (ILISTnextSequence(tocViews, nullptr, &data)) {
        auto* tocView = static_cast<_QvmTocView*>(data);
        tocView->book = nullptr;
        _QVMdestroyTocView(tocView);
    }
    ILISTdestroy(tocViews);
}

QvmViewId _QVMopenFirstView(_QvmBook* book)
{
    const char* name = QVMlookupString(book->context, WIN_MSG_KIND_FULLTEXT, 1);
    char sheet[QVM_SCRATCH];
    snprintf(sheet, sizeof sheet, "%s", name ? name : "");
    long flags = book->flags & QVM_BOOK_TOC_PANE ? 0x69 : 0x49;
    QvmViewId view = QVMnewView(book, sheet, nullptr, sheet, 1, nullptr, nullptr, flags);
    if (view)
        QVMmapView(view);
    return view;
}
