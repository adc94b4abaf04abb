// Toc views: the interface's handle on a table-of-contents outline of a book, stand-alone in
// the caller's widget or over the toc pane of a view; their making, reset, callbacks and
// destruction.
#include <stdio.h>

#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/base/stp.h"
#include "jqr/ftwin/Ftwin.h"
#include "engine/styles/styles.h"
#include "jqr/qvm/qvm_private.h"
#include "jqr/toc/Toc.h"

namespace {

// Both kinds of toc view are made by _QVMnewTocView, which loads the sheet and enters the handle
// in the book's tocViews, and both end in _QVMdestroyTocView. A stand-alone one owns its Toc and
// host object and hooks input and resize to the handlers here; an associated one, told by its
// flag, borrows the Toc of a view and does not delete it. Callback slot 0 runs on destruction, 1
// on input and 2 on resize. The stamp says whether a handle is alive, and the handlers ignore one
// that is not.
bool associated(_QvmTocView* tocView)
{
    return tocView->tocViewFlags & QVM_TOCVIEW_ASSOCIATED;
}

// Has the shape of a toc view callback, but takes a list of entries as its vector and calls each
// with the entry's own data. The lambda captures nothing, so the arguments travel in Call.
int callVector(QvmTocViewId tocView, void* vector, void* a, void* b)
{
    if (!tocView)
        return 0;
    struct Call {
        QvmTocViewId tocView;
        void *a, *b;
    } call = {tocView, a, b};
    _QVMwalkCallbackVector(
        static_cast<_Ilist*>(vector),
        [](_QvmVectorEntry* entry, void* data) {
            auto* k = static_cast<Call*>(data);
            reinterpret_cast<QvmTocViewCallback>(entry->callback)(k->tocView, entry->data, k->a,
                                                                  k->b);
        },
        &call);
    return 0;
}

// A callback in slot 1 replaces the built-in handling; without one the input goes to
// _QVMhandleTocInputSdb. Element and click count are packed into pointers, so the callback has to
// cast them back to integers.
void handleInput(Toc* toc, void* data, unsigned long element, int clicks)
{
    auto* tocView = static_cast<_QvmTocView*>(data);
    if (!tocView || tocView->stamp != QVM_STAMP_ALIVE)
        return;
    _QvmTocViewCallback& slot = tocView->tocViewCallbacks[1];
    if (slot.callback) {
        slot.callback(tocView, slot.data, (void*)(uintptr_t)element, (void*)(intptr_t)clicks);
        return;
    }
    if (tocView->book)
        _QVMhandleTocInputSdb(toc, tocView->styles, tocView->book, element, nullptr);
}

void handleResize(Toc*, void* data)
{
    auto* tocView = static_cast<_QvmTocView*>(data);
    if (!tocView || tocView->stamp != QVM_STAMP_ALIVE)
        return;
    _QvmTocViewCallback& slot = tocView->tocViewCallbacks[2];
    if (slot.callback)
        slot.callback(tocView, slot.data, nullptr, nullptr);
}

bool validTocViewKind(int kind)
{
    return kind >= 0 && kind < QVM_TOCVIEW_CALLBACKS;
}

} // namespace

// On failure a stand-alone toc is already deleted when this returns null, so the caller must not
// delete it again; an associated toc is left to its view.
_QvmTocView* _QVMnewTocView(_QvmBook* book, Toc* toc, const char* styleName, unsigned long root,
                            long flags)
{
    bool isAssociated = flags & QVM_TOCVIEW_ASSOCIATED;
    auto* tocView = static_cast<_QvmTocView*>(OScalloc(sizeof(_QvmTocView)));
    if (!tocView) {
        _QVMsetError(QVM_ERR_DISPLAY);
        if (!isAssociated)
            delete toc;
        return nullptr;
    }
    tocView->stamp = QVM_STAMP_ALIVE;
    tocView->book = book;
    tocView->toc = toc;
    tocView->root = root;
    tocView->tocViewFlags = flags;
    tocView->styles = _QVMloadSdb(book, styleName, 69, nullptr, 1);
    if (!tocView->styles) {
        _QVMsetError(QVM_ERR_STYLES);
        if (!isAssociated)
            delete toc;
        OSfree(tocView);
        return nullptr;
    }
    char key[QVM_SCRATCH];
    snprintf(key, sizeof key, "%s|%ld", styleName, (long)root);
    // Sheet "main" at root 42 gives the key "main|42". Two toc views may share a key, so removal
    // goes by the handle instead.
    STRPOOLaddDuplicate(book->tocViews, key, tocView);
    // A borrowed toc is not initialised here, so it does not get the input and resize handlers
    // below.
    if (isAssociated)
        return tocView;
    if (!toc->init(book->tree, root, styleName, tocView->styles, tocView, handleInput,
                   handleResize)) {
        _QVMsetError(QVM_ERR_WIDGET);
        // The handle is in the pool by now, so it goes through full destruction, which also
        // deletes the toc. Its host is still null, which leaves the host for the caller to delete.
        _QVMdestroyTocView(tocView);
        return nullptr;
    }
    return tocView;
}

QvmTocViewId QVMnewTocViewFromGUI(QvmBookId book, QvmGui* gui, const char* styleName,
                                  unsigned long root, QvmTocViewCallback callback, void* data,
                                  long flags)
{
    _QvmContext* context = book ? book->context : nullptr;
    if (!context || !context->pg || !gui || !gui->window || !styleName) {
        _QVMsetError(QVM_ERR_DISPLAY);
        return nullptr;
    }
    WinObj* host = _QVMbuildWinObj(context, gui);
    // The host's lifetime is managed by hand: the failure paths below delete it, and once it is
    // stored in the toc view _QVMdestroyTocView does.
    host->setSelfDestroy(0);
    auto* toc = new Toc(context->pg, context->fonts, context->colors, "toc", host);
    if (!toc->widget) {
        delete toc;
        delete host;
        _QVMsetError(QVM_ERR_DISPLAY);
        return nullptr;
    }
    _QvmTocView* tocView = _QVMnewTocView(book, toc, styleName, root, flags);
    if (!tocView) {
        delete host;
        return nullptr;
    }
    tocView->host = host;
    // Slot 0 is the destruction slot, so the callback given at creation is the one told when the
    // toc view goes.
    QVMaddTocViewCallback(tocView, 0, callback, data);
    // The application is told last, when the toc view already has its host and callback.
    _QVMcallApplicationCallback(context, 10, book, tocView, nullptr, nullptr);
    return tocView;
}

QvmTocViewId QVMnewTocViewFromX(QvmBookId book, Widget widget, const char* styleName,
                                unsigned long root, QvmTocViewCallback callback, void* data,
                                long flags)
{
    QvmGui gui = {nullptr, nullptr, widget};
    return QVMnewTocViewFromGUI(book, &gui, styleName, root, callback, data, flags);
}

// The view must have a toc, a book and a toc sheet name. The handle loads a sheet of its own and
// starts at the view's root.
QvmTocViewId QVMnewAssociatedTocView(QvmViewId view)
{
    if (!view)
        return nullptr;
    if (!view->toc || !view->book || !view->tocStyleName) {
        _QVMsetError(QVM_ERR_DISPLAY);
        return nullptr;
    }
    _QvmTocView* tocView = _QVMnewTocView(view->book, view->toc, view->tocStyleName, view->root,
                                          QVM_TOCVIEW_ASSOCIATED);
    if (tocView)
        tocView->ownerView = view;
    return tocView;
}

void _QVMdestroyTocView(_QvmTocView* tocView)
{
    if (!tocView || !_QVMcheckStamp(tocView->stamp, "QVMdestroyTocView"))
        return;
    // Marked dead first, so input and resize events that arrive during the steps below are
    // ignored.
    tocView->stamp = QVM_STAMP_DEAD;
    _QvmTocViewCallback& destroyed = tocView->tocViewCallbacks[0];
    // Runs while the toc, book and styles are still in place, so the callback can use them.
    if (destroyed.callback)
        destroyed.callback(tocView, destroyed.data, nullptr, nullptr);
    _QVMdeleteCallbackVector(static_cast<_Ilist*>(destroyed.data));
    destroyed.callback = nullptr;
    destroyed.data = nullptr;
    if (_QvmBook* book = tocView->book) {
        // Taken out of the book before events are run, so a sequence started by one of them does
        // not pick up the dying handle.
        STRPOOLdeleteGivenData(book->tocViews, tocView);
        QVMnextEvents(book->context);
    }
    // The toc goes before the host it was built on and before the styles it was given.
    if (!associated(tocView))
        delete tocView->toc;
    tocView->toc = nullptr;
    delete tocView->host;
    STYLESdestroy(tocView->styles);
    tocView->stamp = 0;
    OSfree(tocView);
}

int QVMdestroyTocView(QvmTocViewId tocView)
{
    _QVMdestroyTocView(tocView);
    return 0;
}

int QVMresetTocView(QvmTocViewId tocView, unsigned long root, const char* styleName)
{
    if (!tocView || !tocView->toc || !tocView->book)
        return -1;
    if (styleName) {
        // The new sheet is loaded before the old one is freed, so a sheet that cannot be loaded
        // leaves the toc view unchanged.
        _Styles* sheet = _QVMloadSdb(tocView->book, styleName, 69, nullptr, 1);
        if (!sheet) {
            _QVMsetError(QVM_ERR_STYLES);
            return -1;
        }
        STYLESdestroy(tocView->styles);
        tocView->styles = sheet;
    }
    // Without a style name the toc keeps its sheet and name, and only the root changes.
    const char* name = styleName ? styleName : tocView->toc->tdirName;
    if (!tocView->toc->reset(tocView->book->tree, root, name, tocView->styles))
        return -1;
    // The owner is set for associated toc views alone, and its frame is told only when a sheet was
    // named.
    _QvmView* owner = tocView->ownerView;
    if (owner && owner->frame && styleName)
        owner->frame->selectViewItem(1, styleName);
    return 0;
}

int QVMaddTocViewCallback(QvmTocViewId tocView, int kind, QvmTocViewCallback callback, void* data)
{
    if (!tocView || !validTocViewKind(kind))
        return -1;
    // callVector is handed over as the function that calls a list of callbacks. Kind 0 alone is
    // flagged here, and destruction deletes that slot's data as such a list.
    _QVMsetCallbackSlot(tocView->tocViewCallbacks[kind], kind == 0, callback, data,
                        static_cast<QvmTocViewCallback>(callVector));
    return 0;
}

// Either output may be null. The slot is handed back as stored, and a kind out of range gives -1
// with nothing written.
int QVMinqTocViewCallback(QvmTocViewId tocView, int kind, QvmTocViewCallback* callback, void** data)
{
    if (!tocView || !validTocViewKind(kind))
        return -1;
    if (callback)
        *callback = tocView->tocViewCallbacks[kind].callback;
    if (data)
        *data = tocView->tocViewCallbacks[kind].data;
    return 0;
}
