// Showing, hiding, raising, enabling, sizing and scrolling a view's windows, the frame's menu
// items and search panel driven from outside, and the view's GUI records.
#include "jqr/browser/Browser.h"
#include "jqr/ftwin/Ftwin.h"
#include "jqr/mgr/MgrForm.h"
#include "jqr/mgr/MgrPane.h"
#include "jqr/qvm/qvm_private.h"
#include "jqr/toc/Toc.h"

namespace {

// One scrolled-window operation on the browser; -1 without one.
int onBrowser(QvmViewId view, void (MgrSwin::*operation)())
{
    if (!view || !view->browser)
        return -1;
    (view->browser->*operation)();
    return 0;
}

// One record shared by all calls of QVMinqViewComponent: the next call overwrites it, so a caller
// must copy what it wants to keep.
QvmGui componentGui;

} // namespace

// Maps the panes before the frame, so they are already mapped when the window comes up. The view
// must not be null here, unlike in QVMenableView, which answers that with -1.
int QVMmapView(QvmViewId view)
{
    if (view->toc) {
        view->toc->map();
        view->toc->showActive(1);
    }
    if (view->browser) {
        view->browser->map();
        view->browser->showActive(1);
    }
    if (view->frame) {
        view->frame->map();
        view->frame->raise();
        view->frame->setViewMappedStatus(1, 1);
    }
    return 0;
}

int QVMunmapView(QvmViewId view)
{
    // The reverse of the order in QVMmapView: the frame goes first, so the browser is not seen
    // leaving it.
    if (view->frame)
        view->frame->unmap();
    if (view->browser)
        view->browser->unmap();
    return 0;
}

int QVMraiseView(QvmViewId view)
{
    if (view->browser)
        view->browser->raise();
    if (view->frame)
        view->frame->raise();
    return 0;
}

// Switches the active state of the panes only; the frame is not touched. A missing pane is passed
// over and the result is still 0.
int QVMenableView(QvmViewId view, int enable)
{
    if (!view)
        return -1;
    if (view->toc)
        view->toc->showActive((char)enable);
    if (view->browser)
        view->browser->showActive((char)enable);
    return 0;
}

int QVMsuggestViewGeometry(QvmViewId view, int width, int height)
{
    if (!view || !view->frame)
        return -1;
    view->frame->resize(width, height);
    return 0;
}

// Needs a matching QVMendViewWait on every path, as the frame's handlers do with busy and idle.
// Frame and browser each have a wait of their own, so a view with only one of them still works.
void QVMstartViewWait(QvmViewId view)
{
    if (!view)
        return;
    if (view->frame)
        view->frame->startWait();
    if (view->browser)
        view->browser->startDrawingWait();
}

void QVMendViewWait(QvmViewId view)
{
    if (!view)
        return;
    if (view->frame)
        view->frame->endWait();
    if (view->browser)
        view->browser->endDrawingWait();
}

int QVMscrollViewUp(QvmViewId view)
{
    // A 0 from this and the next four functions says only that there was a browser; the operation
    // itself returns nothing, so reaching the end of the text cannot be told from it.
    return onBrowser(view, &MgrSwin::scrollUp);
}
int QVMscrollViewDown(QvmViewId view)
{
    return onBrowser(view, &MgrSwin::scrollDown);
}
int QVMlineScrollViewUp(QvmViewId view)
{
    return onBrowser(view, &MgrSwin::lineScrollUp);
}
int QVMlineScrollViewDown(QvmViewId view)
{
    return onBrowser(view, &MgrSwin::lineScrollDown);
}
int QVMremoveViewScrollbars(QvmViewId view)
{
    return onBrowser(view, &MgrSwin::removeScrollbars);
}

int QVMperformViewMenuAction(QvmViewId view, const char* command)
{
    if (!view || !command || !view->frame)
        return -1;
    // Any failure code of the frame is folded into -1.
    return view->frame->performMenuAction(command) == 0 ? 0 : -1;
}

int QVMperformViewQuery(QvmViewId view, const char* text)
{
    if (!view)
        return -1;
    // A view without a frame has no search panel to drive. It gives 2, so the caller can tell this
    // from the -1 for no view.
    if (!view->frame)
        return 2;
    view->frame->forceStandardQuery(text);
    return 0;
}

QvmGui* QVMinqViewGUI(QvmViewId view)
{
    // The browser is required even though the frame, when there is one, is the window described.
    if (!view || !view->book || !view->browser)
        return nullptr;
    if (view->frame)
        return _QVMbuildGUI(view->context, static_cast<WinObj*>(view->frame));
    return _QVMbuildGUI(view->context, static_cast<WinObj*>(view->browser));
}

int QVMviewGoBack(QvmViewId view)
{
    return _QVMviewGoback(view);
}

QvmGui* QVMinqViewComponent(QvmViewId view, int which)
{
    if (!view || !view->book || !view->context)
        return nullptr;
    WinObj* part = nullptr;
    Ftwin* frame = view->frame;
    switch (which) {
    case 0:
        part = frame;
        break;
    case 1:
        part = frame ? frame->_pane : nullptr;
        break;
    case 2:
        part = frame ? frame->_bottomForm : nullptr;
        break;
    case 3:
        part = view->toc;
        break;
    case 4:
        part = view->browser;
        break;
    case 5:
        part = frame ? frame->_menubar : nullptr;
        break;
    default:
        break;
    }
    // Reached with null for a number outside 0 to 5 and for a part this view does not have, such
    // as the pane, bottom form or menu bar of a view without a frame.
    if (!part)
        return nullptr;
    QvmGui* gui = _QVMbuildGUI(view->context, part);
    // Copied so that the result is kept apart from the record _QVMbuildGUI returned, which
    // QVMinqViewGUI hands out directly.
    componentGui = *gui;
    return &componentGui;
}
