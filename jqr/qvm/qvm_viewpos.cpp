// A view's position: scrolling to elements, what lies at the top and bottom and where elements
// are laid out, the selection and copying, zoom, and the browser's notifications of its top
// element, horizontal scrolling, input and selection.
#include <string.h>

#include "engine/base/os.h"
#include "engine/book/et.h"
#include "engine/annot/his.h"
#include "jqr/browser/Browser.h"
#include "jqr/ftwin/Ftwin.h"
#include "engine/styles/styles.h"
#include "jqr/qvm/qvm_private.h"
#include "jqr/toc/Toc.h"

namespace {

// The container at or above an element, element 1 when there is none.
unsigned long containerOf(_Et* tree, unsigned long element)
{
    EtElement container = ETgetContainer(tree, (EtElement)element);
    return container ? container : 1;
}

// Both outputs are optional. When nothing is shown (0), the element is 0 and the buffer an empty
// string; otherwise the element is that of the container, which may lie above the one asked about.
// The callers have already checked the view and its book.
int reportPosition(QvmViewId view, unsigned long shown, unsigned long* element, char* buffer,
                   int length)
{
    unsigned long found = shown ? containerOf(view->book->tree, shown) : 0;
    if (element)
        *element = found;
    if (buffer && length > 0) {
        buffer[0] = '\0';
        // A container without attributes leaves the buffer empty, and longer text is cut to
        // length, terminator included.
        const char* attributes = found ? ETgetAttrs(view->book->tree, (EtElement)found) : nullptr;
        if (attributes)
            snprintf(buffer, (size_t)length, "%s", attributes);
    }
    return 0;
}

} // namespace

// This and the three accessors after it read the view at once, so the view must not be null.
QvmBookId QVMinqBook(QvmViewId view)
{
    return view->book;
}
const char* QVMinqViewName(QvmViewId view)
{
    return view->name;
}
unsigned long QVMinqRootElement(QvmViewId view)
{
    return view->root;
}
QvmQueryId QVMinqViewQuery(QvmViewId view)
{
    return view->query;
}

int QVMredrawView(QvmViewId view)
{
    if (view && view->browser)
        view->browser->redraw();
    return 0;
}

// The style sheet is reset before the browser rebuilds, so the new layout starts from the reset
// sheet. A null view counts as done and gives 0.
int QVMrebuildView(QvmViewId view)
{
    if (!view)
        return 0;
    if (view->styles)
        STYLESreset(view->styles);
    if (view->browser)
        view->browser->rebuild();
    return 0;
}

// Only elements inside the view's root are accepted, both ends included. With root 10 whose last
// element is 50, elements 10 and 50 scroll, while 9 and 51 give QVM_ERR_WIDGET. A missing view,
// browser or book gives -1.
int QVMscrollView(QvmViewId view, unsigned long element, int flag)
{
    if (!view || !view->browser || !view->book)
        return -1;
    if (element < view->root || element > ETgetLast(view->book->tree, (EtElement)view->root))
        return QVM_ERR_WIDGET;
    view->browser->moveToElement(element, 1, (char)flag);
    return 0;
}

int QVMhscrollView(QvmViewId view, long position)
{
    if (!view || !view->browser)
        return -1;
    view->browser->hscroll(position);
    return 0;
}

// A missing view or browser gives 0, which a caller cannot tell from a view at its left edge.
long QVMgetViewHorizPos(QvmViewId view)
{
    return view && view->browser ? view->browser->hOffset : 0;
}

long QVMgetViewHorizMax(QvmViewId view)
{
    return view && view->browser ? view->browser->contentWidth : 0;
}

int QVMsetViewMode(QvmViewId view, int mode)
{
    if (!view || !view->browser || (mode != 0 && mode != 1))
        return -1;
    view->browser->setSelectionMode(mode);
    return 0;
}

// The browser answers nonzero for success while this interface answers 0, so the result is turned
// round here and in QVMsetViewSelection.
int QVMgetViewSelection(QvmViewId view, unsigned long* startElement, long* startOffset,
                        unsigned long* endElement, long* endOffset)
{
    if (!view || !view->browser)
        return -1;
    return view->browser->getSelectedRange(startElement, startOffset, endElement, endOffset) ? 0
                                                                                             : -1;
}

int QVMsetViewSelection(QvmViewId view, unsigned long startElement, long startOffset,
                        unsigned long endElement, long endOffset)
{
    if (!view || !view->browser)
        return -1;
    return view->browser->setSelectedRange(startElement, startOffset, endElement, endOffset) ? 0
                                                                                             : -1;
}

// Forms 0 to 4 are accepted. The 0 returned means that the browser was asked to copy, not that
// something was copied.
int QVMcopyView(QvmViewId view, int form)
{
    if (!view || !view->browser || form < 0 || form > 4)
        return -1;
    view->browser->copy(form);
    return 0;
}

// Replaces the factor, where QVMzoomView passes its factor to STYLESzoom instead. Both change only
// the style sheet and make no call to the browser; a view without a sheet is left as it is and
// still gives 0.
int QVMsetViewZoomFactor(QvmViewId view, double factor)
{
    if (!view)
        return -1;
    if (view->styles) {
        STYLESsetZoomFactor(view->styles, factor);
        STYLESreset(view->styles);
    }
    return 0;
}

int QVMzoomView(QvmViewId view, double factor)
{
    if (!view)
        return -1;
    if (view->styles) {
        STYLESzoom(view->styles, factor);
        STYLESreset(view->styles);
    }
    return 0;
}

// A top element of 0 means that the browser shows nothing yet, and gives -1 with the outputs
// untouched.
int QVMreportTopPosition(QvmViewId view, unsigned long* element, char* buffer, int length)
{
    if (!view || !view->browser || !view->book || view->browser->top.eid == 0)
        return -1;
    return reportPosition(view, view->browser->top.eid, element, buffer, length);
}

int QVMreportBottomPosition(QvmViewId view, unsigned long* element, char* buffer, int length)
{
    if (!view || !view->browser || !view->book)
        return -1;
    // The top is a stored field, but the bottom is worked out by the browser on request; 0 means
    // that there is none.
    unsigned long bottom = view->browser->inqBottomElement();
    if (!bottom)
        return -1;
    return reportPosition(view, bottom, element, buffer, length);
}

int QVMreportElementHeight(QvmViewId view, unsigned long element, int width)
{
    if (!view || !view->browser)
        return -1;
    return view->browser->getElementHeight(element, width);
}

// The result is a status and not a truth value: 0 means visible, and -1 means hidden or no
// browser.
int QVMisElementVisible(QvmViewId view, unsigned long element)
{
    return view && view->browser && view->browser->isElementVisible(element) ? 0 : -1;
}

// Gives one record for each element number from top to bottom. The caller owns the array and
// releases it with QVMfreeElemGeoms. Both outputs are cleared first, so an empty window returns 0
// with a null array and a count of 0.
int QVMreportViewElements(QvmViewId view, QvmElemGeom** array, int* count)
{
    if (!view || !view->browser || !array || !count)
        return -1;
    *array = nullptr;
    *count = 0;
    unsigned long top = view->browser->top.eid;
    unsigned long bottom = view->browser->inqBottomElement();
    // A bottom above the top (or none) is an empty window, not a huge count.
    if (top == 0 || bottom < top)
        return 0;
    // Both ends count: top 120 and bottom 125 make 6 records.
    size_t wanted = bottom - top + 1;
    auto* records = static_cast<QvmElemGeom*>(OScalloc(wanted * sizeof(QvmElemGeom)));
    if (!records)
        return -1;
    size_t filled = 0;
    // The bottom is asked for again on each pass, so the loop stops early if it moves up. If it
    // moves down, the test on filled keeps the writes inside the allocation.
    for (unsigned long id = top; filled < wanted && id <= view->browser->inqBottomElement(); id++) {
        QvmElemGeom& record = records[filled++];
        record.element = (int32_t)id;
        int x = 0, y = 0, width = 0, height = 0;
        // An element without geometry still has its record and number, so the records stay in step
        // with the element numbers.
        if (view->browser->getElementGeometry(id, &x, &y, &width, &height)) {
            record.x = x;
            record.y = y;
            record.width = width;
            record.height = height;
        }
    }
    *array = records;
    *count = (int)filled;
    return 0;
}

// Pairs with the OScalloc in QVMreportViewElements. The view is not used, so the records may be
// released after it has gone.
void QVMfreeElemGeoms(QvmViewId, QvmElemGeom* array)
{
    OSfree(array);
}

// A view without a table of contents is no error: this and QVMunmapViewToc then do nothing and
// return 0.
int QVMmapViewToc(QvmViewId view)
{
    if (view && view->toc)
        view->toc->map();
    return 0;
}

int QVMunmapViewToc(QvmViewId view)
{
    if (view && view->toc)
        view->toc->unmap();
    return 0;
}

// The browser's scroll notice. Every reason marks the active section and reaches view callback 1;
// only reasons below 2 also scroll the table of contents and record a location. A view whose stamp
// is not alive is ignored, before its other fields are used.
int _QVMhandleViewScroll(Browser*, void* data, unsigned long element, int reason)
{
    auto* view = static_cast<_QvmView*>(data);
    if (!view || view->stamp != QVM_STAMP_ALIVE)
        return 0;
    if (view->toc) {
        view->toc->setActiveSection(element);
        if (reason < 2 && view->book)
            _QVMscrollTocToElement(view->book, view->toc, element);
    }
    // Element and reason travel as integers in pointer-sized arguments; the receiver must cast
    // them back and not dereference them.
    _QVMcallViewCallback(view, 1, (void*)(uintptr_t)element, (void*)(intptr_t)reason, nullptr);
    if (reason >= 2)
        return 0;
    // The event is recorded before the history's size is tested, so the Go Back decision sees the
    // history as it stands afterwards.
    _QVMrecordLocationEvent(view, element);
    if (view->frame && view->history && view->backMark != 0 && HISTinqSize(view->history) > 1)
        view->frame->setGoBackStatus(1);
    return 0;
}

// Passes position and maximum to view callback 3, again as integers in pointer arguments.
void _QVMhandleViewHScroll(Browser*, void* data, long position, long maximum)
{
    _QVMcallViewCallback(static_cast<_QvmView*>(data), 3, (void*)(intptr_t)position,
                         (void*)(intptr_t)maximum, nullptr);
}

// Input goes to the application's callback 2 on the context, not to a view callback, so the view
// itself is passed as the last argument.
void _QVMhandleViewInput(Browser*, void* data, unsigned long element, int, int x, int y)
{
    auto* view = static_cast<_QvmView*>(data);
    if (view)
        _QVMcallApplicationCallback(view->context, 2, (void*)(uintptr_t)element, (void*)(intptr_t)x,
                                    (void*)(intptr_t)y, view);
}

// Spreads one selection change over the annotation items, the script items and the frame. The
// frame learns of text, script and any, but not of annotation or copied, which serve only the
// annotation calls.
void _QVMhandleViewSelection(Browser*, void* data, char text, char script, char annotation,
                             char any, char copied)
{
    auto* view = static_cast<_QvmView*>(data);
    if (!view || view->stamp != QVM_STAMP_ALIVE)
        return;
    // One kind of selection is enough: a script alone, with text and any at 0, still passes a true
    // first status.
    _QVMsetAnnotItemStatus(view, text || script || any, copied);
    _QVMdetermineAnnotStatus(view, annotation);
    _QVMdetermineScriptStatus(view, script);
    if (view->frame)
        view->frame->setSelectionStatus(text, script, any);
}

// A choice in the table of contents marks its section active first, then is handled with the
// table's own style sheet rather than the view's.
void _QVMhandleViewToc(Toc* toc, void* data, unsigned long element, int)
{
    auto* view = static_cast<_QvmView*>(data);
    if (!view || !view->book)
        return;
    toc->setActiveSection(element);
    _QVMhandleTocInputSdb(toc, view->tocStyles, view->book, element, view);
}
