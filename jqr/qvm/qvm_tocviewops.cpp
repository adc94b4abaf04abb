// What a toc view offers of its outline: showing it, scrolling, the selection and copying,
// lines, levels and elements, expanding and collapsing, and the active section.
#include "engine/book/et.h"
#include "engine/styles/styles.h"
#include "jqr/qvm/qvm_private.h"
#include "jqr/toc/Toc.h"

namespace {

// Folds two cases into one null: no view at all, and a view that has no toc. Callers test one
// pointer, and those that must tell the cases apart check tocView themselves.
Toc* tocOf(QvmTocViewId tocView)
{
    return tocView ? tocView->toc : nullptr;
}

// Runs one parameterless MgrSwin operation on the toc. The operations return nothing, so 0 means
// only that the call was made, not that the outline moved; -1 means there was no toc to call.
int onToc(QvmTocViewId tocView, void (MgrSwin::*operation)())
{
    Toc* toc = tocOf(tocView);
    if (!toc)
        return -1;
    (toc->*operation)();
    return 0;
}

// Shared by all toc views: each successful QVMinqTocViewGUI call overwrites what an earlier call's
// pointer shows.
QvmGui tocViewGui;

// Carries the view and the caller's callback and data through the single data pointer that
// checkMode accepts.
struct SelectionWalk {
    QvmTocViewId tocView;
    QvmTocSelectionProc callback;
    void* data;
};

// Adapts the caller's callback to the walk's signature, ignoring the last argument. Comparing with
// 0 gives exactly 0 or 1, where narrowing to char could turn a result such as 256 into 0.
char visitSelection(void* data, unsigned long element, int)
{
    auto* walk = static_cast<SelectionWalk*>(data);
    return walk->callback(walk->tocView, walk->data, element) != 0;
}

} // namespace

// Having no toc is not an error here or in the unmap and raise calls: they return 0, while the
// scrolling calls return -1.
int QVMmapTocView(QvmTocViewId tocView)
{
    if (Toc* toc = tocOf(tocView)) {
        toc->map();
        toc->showActive(1);
    }
    return 0;
}

int QVMunmapTocView(QvmTocViewId tocView)
{
    if (Toc* toc = tocOf(tocView))
        toc->unmap();
    return 0;
}

int QVMraiseTocView(QvmTocViewId tocView)
{
    if (Toc* toc = tocOf(tocView))
        toc->raise();
    return 0;
}

// Only a null view fails; a view without a toc has nothing to show as active and still gives 0.
int QVMenableTocView(QvmTocViewId tocView, int active)
{
    if (!tocView)
        return -1;
    if (tocView->toc)
        tocView->toc->showActive((char)active);
    return 0;
}

void QVMstartTocViewWait(QvmTocViewId tocView)
{
    if (Toc* toc = tocOf(tocView))
        toc->startWait();
}

void QVMendTocViewWait(QvmTocViewId tocView)
{
    if (Toc* toc = tocOf(tocView))
        toc->endWait();
}

int QVMremoveTocViewScrollbars(QvmTocViewId tocView)
{
    return onToc(tocView, &MgrSwin::removeScrollbars);
}
int QVMscrollTocViewUp(QvmTocViewId tocView)
{
    return onToc(tocView, &MgrSwin::scrollUp);
}
int QVMscrollTocViewDown(QvmTocViewId tocView)
{
    return onToc(tocView, &MgrSwin::scrollDown);
}
int QVMlineScrollTocViewUp(QvmTocViewId tocView)
{
    return onToc(tocView, &MgrSwin::lineScrollUp);
}
int QVMlineScrollTocViewDown(QvmTocViewId tocView)
{
    return onToc(tocView, &MgrSwin::lineScrollDown);
}

// The caller gets a pointer to the shared static record, so it must not free it and should copy
// the window before asking about another view. Display and context are left null; only the window
// is filled in.
QvmGui* QVMinqTocViewGUI(QvmTocViewId tocView)
{
    Toc* toc = tocOf(tocView);
    if (!toc)
        return nullptr;
    tocViewGui.display = nullptr;
    tocViewGui.context = nullptr;
    tocViewGui.window = toc->widget;
    return &tocViewGui;
}

Widget QVMinqTocViewWidget(QvmTocViewId tocView)
{
    Toc* toc = tocOf(tocView);
    return toc ? toc->widget : nullptr;
}

QvmBookId QVMinqTocViewBook(QvmTocViewId tocView)
{
    return tocView ? tocView->book : nullptr;
}

// Works on the view's style sheet rather than on the toc, so it needs no toc. The new factor is
// set before the reset.
int QVMsetTocViewZoomFactor(QvmTocViewId tocView, double factor)
{
    if (!tocView)
        return -1;
    if (tocView->styles) {
        STYLESsetZoomFactor(tocView->styles, factor);
        STYLESreset(tocView->styles);
    }
    return 0;
}

// The mode is checked as an int before it is narrowed to char, so 256 is refused instead of
// passing as 0.
int QVMsetTocMode(QvmTocViewId tocView, int mode)
{
    Toc* toc = tocOf(tocView);
    if (!toc || (mode != 0 && mode != 1))
        return -1;
    toc->setSelectMode((char)mode);
    return 0;
}

int QVMselectTocElement(QvmTocViewId tocView, unsigned long element, int on)
{
    Toc* toc = tocOf(tocView);
    if (!toc)
        return -1;
    toc->selectElement(element, (char)on);
    return 0;
}

int QVMselectTocRecord(QvmTocViewId tocView, long line, int on)
{
    Toc* toc = tocOf(tocView);
    if (!toc)
        return -1;
    toc->selectIdx(line, (char)on);
    return 0;
}

// Forms 0 and 1 copy content, 5 and 6 titles, the second of each pair as SGML. Any other number, 2
// to 4 included, gives -1 and copies nothing.
int QVMcopyToc(QvmTocViewId tocView, int form)
{
    Toc* toc = tocOf(tocView);
    if (!toc)
        return -1;
    switch (form) {
    case 0:
        toc->copyContent(nullptr);
        return 0;
    case 1:
        toc->copySgmlContent(nullptr);
        return 0;
    case 5:
        toc->copyTitles(nullptr);
        return 0;
    case 6:
        toc->copySgmlTitles(nullptr);
        return 0;
    default:
        return -1;
    }
}

int QVMgenerateTocSelections(QvmTocViewId tocView, QvmTocSelectionProc callback, void* data)
{
    Toc* toc = tocOf(tocView);
    if (!toc || !callback)
        return -1;
    // The record lives on this stack frame, so it is valid only until this call returns.
    SelectionWalk walk = {tocView, callback, data};
    return toc->checkMode(visitSelection, &walk) ? 0 : -1;
}

int QVMgetTocSelectionStatus(QvmTocViewId tocView)
{
    Toc* toc = tocOf(tocView);
    return toc && toc->isSelected() ? 1 : 0;
}

long QVMgetTocSize(QvmTocViewId tocView)
{
    Toc* toc = tocOf(tocView);
    return toc ? toc->getSize() : -1;
}

int QVMgetTocLevel(QvmTocViewId tocView, long line)
{
    Toc* toc = tocOf(tocView);
    return toc ? toc->getLevel(line) : -1;
}

// The result is unsigned, so a missing toc gives 0 here rather than the -1 of the line and level
// queries.
unsigned long QVMgetTocElement(QvmTocViewId tocView, long line)
{
    Toc* toc = tocOf(tocView);
    return toc ? toc->getElement(line) : 0;
}

long QVMgetTocRecord(QvmTocViewId tocView, unsigned long element)
{
    Toc* toc = tocOf(tocView);
    if (!toc || !tocView->book)
        return -1;
    _Et* tree = tocView->book->tree;
    // Going upwards meets the nested heading before the one that encloses it. An empty outline
    // starts at -1 and skips the loop.
    for (long line = toc->getSize() - 1; line >= 0; line--) {
        unsigned long shown = toc->getElement(line);
        if (shown &&
            (shown == element || ETisDescendant(tree, (EtElement)element, (EtElement)shown)))
            return line;
    }
    return -1;
}

long QVMgetTocActiveRecord(QvmTocViewId tocView)
{
    Toc* toc = tocOf(tocView);
    return toc ? toc->getActiveRecord() : -1;
}

long QVMgetTocTop(QvmTocViewId tocView)
{
    Toc* toc = tocOf(tocView);
    return toc ? toc->_findLineByNode(toc->topNode) : -1;
}

long QVMgetTocBottom(QvmTocViewId tocView)
{
    Toc* toc = tocOf(tocView);
    return toc ? toc->getBottomIdx() : -1;
}

// Any result of zero or more from the toc becomes 0; a negative one, like a missing toc, becomes
// -1. Collapsing and scrolling to a line do the same.
int QVMexpandToc(QvmTocViewId tocView, long line)
{
    Toc* toc = tocOf(tocView);
    return toc && toc->expand(line) >= 0 ? 0 : -1;
}

int QVMcollapseToc(QvmTocViewId tocView, long line)
{
    Toc* toc = tocOf(tocView);
    return toc && toc->collapse(line) >= 0 ? 0 : -1;
}

int QVMscrollToc(QvmTocViewId tocView, long line)
{
    Toc* toc = tocOf(tocView);
    return toc && toc->scrollTo(line) >= 0 ? 0 : -1;
}

int QVMscrollTocToElement(QvmTocViewId tocView, unsigned long element)
{
    if (!tocView)
        return -1;
    return _QVMscrollTocToElement(tocView->book, tocView->toc, element);
}

int QVMsetTocActiveSection(QvmTocViewId tocView, unsigned long element)
{
    Toc* toc = tocOf(tocView);
    if (!toc || !tocView->book)
        return -1;
    // Refused only if both tests hold: with root 1 and last element 500, 501 gives QVM_ERR_WIDGET
    // and 500 passes. An element at or below the root passes without the tree being asked.
    if (element > tocView->root && element > ETgetLast(tocView->book->tree, 1))
        return QVM_ERR_WIDGET;
    toc->setActiveSection(element);
    return 0;
}
