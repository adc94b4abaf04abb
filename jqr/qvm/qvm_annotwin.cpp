// A view's annotation window: the list of the book's annotations, made on first demand and
// kept while hidden. While it is up, the view's browser shows the marks of the window's
// filtered set; when it closes, the book's own set again.
#include <stdio.h>
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "engine/base/stp.h"
#include "engine/book/et.h"
#include "jqr/awin/Awin.h"
#include "jqr/browser/Browser.h"
#include "jqr/ftwin/Ftwin.h"
#include "jqr/qvm/qvm_private.h"
#include "jqr/toc/Toc.h"

// The window's owner callback.
void _QVMhandleAwin(Awin* window, AwinMessage message, char* a1, char*, unsigned long element,
                    int* answer);

namespace {

// The annotation window's first size: the list's rows above the filter groups.
enum { AWIN_WIDTH = 620, AWIN_HEIGHT = 450, AWIN_MIN_WIDTH = 300, AWIN_MIN_HEIGHT = 250 };



bool awinInsideSubtree(_Et* tree, unsigned long root, unsigned long element)
{
    for (unsigned long e = element; e; e = ETgetParent(tree, (EtElement)e))
        if (e == root)
            return true;
    return false;
}

// The section the view shows now: the toc's active entry, else the view's root.
unsigned long awinCurrentSection(_QvmView* view)
{
    return view->toc && view->toc->activeSection ? view->toc->activeSection : view->root;
}

void awinShowSet(_QvmView* view, _Annot* annots)
{
    view->annots = annots;
    if (!view->browser)
        return;
    view->browser->attachAnnots(annots, _QVMhandleViewAnnot);
    if (!(view->viewFlags & QVM_VIEW_AWIN_BUILDING))
        view->browser->rebuild();
}

void awinCloseRequest(void* view)
{
    _QVMhandleCloseAwin(static_cast<_QvmView*>(view));
}

// The row's annotation in the book: the row's own place on the element when its title is
// there, else the element's annotation of that title.
int awinBookNumber(_QvmBook* book, unsigned long element, const char* title, int nth)
{
    QvmAnnotationInfo info;
    if (nth > 0 && QVMgetAnnotationInfo(book, &info, element, nth) == 0 && info.title && title &&
        !strcmp(info.title, title))
        return nth;
    return title ? _QVMannotNumberOfTitle(book, element, title) : 0;
}

} // namespace

int QVMmapAnnotWindow(QvmViewId view)
{
    if (!view || !view->book)
        return -1;
    _QvmContext* context = view->context;
    if (!view->annotWindow) {
        if (!context->pg)
            return 2;
        char title[QVM_SCRATCH];
        snprintf(title, sizeof title, QVMlookupString(context, QVM_MSG_ANNOTATION_WINDOW, 1),
                 view->book->alias ? view->book->alias : "");
        view->viewFlags |= QVM_VIEW_AWIN_BUILDING;
        WinObj* parent = view->frame ? (WinObj*)view->frame : (WinObj*)view->browser;
        auto* window = new Awin(context->pg, parent, "annotwin", title, view->book->annotations,
                                context->annotScripts, context->privateDir, context->publicDir,
                                _QVMhandleAwin, view, 0);
        view->viewFlags &= ~QVM_VIEW_AWIN_BUILDING;
        // Its own sizes would follow the list, which measures next to nothing without notes.
        window->setHints(AWIN_WIDTH, AWIN_HEIGHT, AWIN_MIN_WIDTH, AWIN_MIN_HEIGHT, 0, 0);
        view->annotWindow = window;
        window->setCloseInfo(awinCloseRequest, view);
    }
    view->annotWindow->map();
    view->annotWindow->raise();
    return 0;
}

int QVMunmapAnnotWindow(QvmViewId view)
{
    if (!view || !view->annotWindow)
        return -1;
    view->annotWindow->unmap();
    return 0;
}

void _QVMhandleCloseAwin(_QvmView* view)
{
    if (!view || !view->annotWindow)
        return;
    auto* window = static_cast<Awin*>(view->annotWindow);
    view->annotWindow = nullptr;
    window->_clientData = nullptr;
    // The browser lets go of the window's set before the set goes.
    if (view->book)
        awinShowSet(view, view->book->annotations);
    _QVMreleaseWindow(view->context, window);
}

void _QVMresetAllAwins(_QvmBook* book)
{
    _Ilist* views = _QVMdumpStrpoolIntoIlist(book->views);
    ILISTstartSequence(views, 1);
    void* data;
    while (ILISTnextSequence(views, nullptr, &data))
        if (auto* window = static_cast<Awin*>(static_cast<_QvmView*>(data)->annotWindow))
            window->reset();
    ILISTdestroy(views);
}

void _QVMhandleAwin(Awin* window, AwinMessage message, char* a1, char*, unsigned long element,
                    int* answer)
{
    auto* view = window ? static_cast<_QvmView*>(window->_clientData) : nullptr;
    if (!view || view->stamp != QVM_STAMP_ALIVE || !view->book)
        return;
    _QvmContext* context = view->context;
    _QVMwindowDispatch(1);
    switch (message) {
    case AWIN_MSG_GOTO:
    case AWIN_MSG_OPEN:
        if (!awinInsideSubtree(view->book->tree, view->root, element))
            _QVMerrorBox(context, QVM_ERR_NO_VIEW_OF_SECTION);
        else if (message == AWIN_MSG_GOTO)
            QVMscrollView(view, element, 0);
        else
            QVMlaunchAnnot(view, element, a1);
        break;
    case AWIN_MSG_DELETE:
        if (int n = awinBookNumber(view->book, element, a1, answer ? *answer : 0)) {
            _QVMpointAnnotFlow(view, element);
            _QVMhandleAnnotDeletion(n);
        }
        break;
    case AWIN_MSG_CLOSE:
        _QVMhandleCloseAwin(view);
        break;
    case AWIN_MSG_APPLICATION:
        _QVMcallApplicationCallback(context, 4, a1, view, nullptr, nullptr);
        break;
    case AWIN_MSG_HELP:
        _QVMshowHelpOn(context, a1);
        break;
    case AWIN_MSG_IN_SECTION:
        if (answer)
            *answer = awinInsideSubtree(view->book->tree, awinCurrentSection(view), element);
        break;
    case AWIN_MSG_CHANGED:
        awinShowSet(view, window->_annots);
        break;
    }
    _QVMwindowDispatch(-1);
}
