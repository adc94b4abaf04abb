// The view's frame window: its owner messages and menu items, the view's style-sheet lists,
// zoom, copy and the section list of the print dialog.
#include <stdarg.h>
#include <stdio.h>

#include "engine/base/err.h"
#include "jqr/browser/Browser.h"
#include "jqr/ftwin/Ftwin.h"
#include "jqr/mgr/MgrFrame.h"
#include "engine/styles/styles.h"
#include "jqr/qvm/qvm_print.h"
#include "jqr/qvm/qvm_private.h"
#include "jqr/toc/Toc.h"

namespace {

// Turns the messages of a frame window into operations on the view that owns it. _QVMhandleFtwin
// finds the view through the frame's client data, ignores a view that is no longer alive, and
// routes by message; menu choices go on to menuItem, and what neither switch knows goes to
// _QVMhandleAppFrameMessage. Several handlers can destroy the view, so nothing may use it after
// they return. The print dialog's section list and its style sheet are kept on the view:
// sectionList makes and drops them, and printing and export read the list.
enum { SECTION_ZOOM = 8 };
// The section list's height in pixels: room for several entries. The list is made anew on each
// showing, and one made in the dialog after its first showing asks for no height of its own.
enum { SECTION_LIST_HEIGHT = 120 };

void dropSectionStyles(_QvmView* view)
{
    STYLESdestroy(view->sectionStyles);
    // sectionList loads a sheet only while this pointer is null, so it has to be cleared for the
    // next showing.
    view->sectionStyles = nullptr;
}

void busy(_QvmView* view)
{
    QVMstartViewWait(view);
}
void idle(_QvmView* view)
{
    QVMendViewWait(view);
}

// List 0 picks the sheet of the text and list 1 that of the table of contents; other numbers are
// ignored.
void chooseSheet(_QvmView* view, long list, const char* name)
{
    if (list == 0) {
        busy(view);
        // Taken before the reset, so that the view can be scrolled back to the element that was on
        // top. Without a browser the root stands in.
        unsigned long top = view->browser ? view->browser->top.eid : view->root;
        _QVMresetView(view, 0, name, 1);
        QVMscrollView(view, top, 0);
        idle(view);
    } else if (list == 1) {
        busy(view);
        QVMresetViewToc(view, 0, name);
        idle(view);
    }
}

void newView(_QvmView* view)
{
    busy(view);
    // Only the low 12 flag bits are handed on: flags of 0x1049 would reach the new view as 0x49.
    // The higher bits stay with the old view.
    QvmViewId made = QVMnewView(view->book, view->name, nullptr, view->name, view->root, nullptr,
                                nullptr, view->viewFlags & 0xFFF);
    if (made) {
        // Zoom and position are copied before QVMmapView shows the new view.
        if (view->styles && made->styles)
            STYLESsetZoomFactor(made->styles, STYLESgetZoomFactor(view->styles));
        if (view->browser)
            QVMscrollView(made, view->browser->top.eid, 1);
        QVMsetActiveView(view->book, made);
        QVMmapView(made);
    }
    idle(view);
}

void stepHit(_QvmView* view, bool forward)
{
    if (!view->query) {
        _QVMlookupError(view, QVM_ERR_NO_QUERY);
        return;
    }
    // A nonzero result from either direction is answered with a beep, and the query stays in
    // place.
    int moved = forward ? QVMqueryNextFulltext(view->query, view)
                        : QVMqueryPreviousFulltext(view->query, view);
    if (moved != 0)
        QVMbeep(view->context, 50, 2);
}

// An absolute factor replaces the zoom and a relative one changes it; the rebuild then follows
// inside the same wait.
void zoom(_QvmView* view, double factor, bool absolute)
{
    busy(view);
    if (absolute)
        QVMsetViewZoomFactor(view, factor);
    else
        QVMzoomView(view, factor);
    QVMrebuildView(view);
    idle(view);
}

void closeBook(_QvmView* view)
{
    // QVMnewQuery is still running for this view, so the close is only noted and the query
    // cancelled; _QVMviewQuery finds the flag when the call returns. The postponed close passes
    // confirm as 0, the direct one below passes 1.
    if (view->viewFlags & QVM_VIEW_QUERYING) {
        view->viewFlags |= QVM_VIEW_CLOSE_BOOK_PENDING;
        QVMcancelQuery(view->book);
        return;
    }
    _QVMcloseUiViews(view, 1);
}

void menuItem(_QvmView* view, long item)
{
    switch (item) {
    case FTWIN_GOBACK:
        _QVMviewGoback(view);
        break;
    case FTWIN_NEW_VIEW:
        newView(view);
        break;
    case FTWIN_CLOSE:
        _QVMhandleCloseView(view);
        break;
    case FTWIN_CLOSE_BOOK:
        closeBook(view);
        break;
    case FTWIN_COPY_TEXT:
    case FTWIN_COPY_SGML:
    case FTWIN_COPY_DERIVED:
    case FTWIN_COPY_SGML_DERIVED:
        // The offset from FTWIN_COPY_TEXT is the copy form, 0 for that item itself, so the numeric
        // order of the copy items matters. The script items below rely on their order in the same
        // way.
        QVMcopyView(view, (int)(item - FTWIN_COPY_TEXT));
        break;
    case FTWIN_SELECT_MODE:
    case FTWIN_LINK_MODE:
        if (view->toc)
            view->toc->setSelectMode(item == FTWIN_SELECT_MODE);
        break;
    case FTWIN_NEXT:
    case FTWIN_PREVIOUS:
        stepHit(view, item == FTWIN_NEXT);
        break;
    case FTWIN_CLEAR:
        _QVMclearQuery(view, 1);
        break;
    case FTWIN_SHOW_TOC:
    case FTWIN_HIDE_TOC:
        if (view->toc)
            item == FTWIN_SHOW_TOC ? view->toc->map() : view->toc->unmap();
        break;
    case FTWIN_SHOW_FT:
    case FTWIN_HIDE_FT:
        if (view->browser)
            item == FTWIN_SHOW_FT ? view->browser->map() : view->browser->unmap();
        break;
    case FTWIN_SCRIPT_OPEN:
    case FTWIN_SCRIPT_REFRESH:
    case FTWIN_SCRIPT_CLOSE:
        _QVMexecuteSelectedScript(view, (int)(item - FTWIN_SCRIPT_OPEN));
        break;
    case FTWIN_ENLARGE:
    case FTWIN_REDUCE:
        // The two factors are reciprocal, 1.25 x 0.8 = 1, so as relative steps an enlargement and
        // a reduction cancel out.
        zoom(view, item == FTWIN_ENLARGE ? 1.25 : 0.8, false);
        break;
    case FTWIN_ORIGINAL:
        zoom(view, 1.0, true);
        break;
    case FTWIN_NEW_JOURNAL:
    case FTWIN_OPEN_JOURNAL:
        QVMshowHistWindow(view->context, item == FTWIN_OPEN_JOURNAL);
        break;
    case FTWIN_SHOW_ANNOTS:
        busy(view);
        QVMmapAnnotWindow(view);
        idle(view);
        break;
    case FTWIN_HIDE_ANNOTS:
        QVMunmapAnnotWindow(view);
        break;
    case FTWIN_ANNOT_OPEN:
        _QVMopenSelectedAnnot(view, 1);
        break;
    case FTWIN_ANNOT_DELETE:
        _QVMdeleteSelectedAnnot(view, 1);
        break;
    default:
        _QVMhandleAppFrameMessage(view, FTWIN_MSG_ITEM, (void*)(intptr_t)item, nullptr);
        break;
    }
}

// Shows (making it on first use) or hides the section list of the print dialog.
void sectionList(_QvmView* view, long show, Toc** where)
{
    if (view->viewFlags & QVM_VIEW_REVELATORY)
        return;
    // Any value but 1 hides the list. The list is deleted before its styles because it was built
    // on them.
    if (show != 1) {
        delete view->sectionList;
        view->sectionList = nullptr;
        dropSectionStyles(view);
        return;
    }
    // A list that is already there is kept, so a repeated show does nothing. A new one needs both
    // the view's table of contents as its source and the print frame as its parent.
    if (view->sectionList || !view->toc || !view->frame->_printFrame)
        return;
    if (!view->sectionStyles) {
        const char* name = view->tocStyleName ? view->tocStyleName
                                              : QVMlookupString(view->context, WIN_MSG_KIND_TOC, 1);
        view->sectionStyles = _QVMloadSdb(view, name, 69, nullptr, 1);
        // Gives 8 / 10.0 = 0.8; a plain integer 10 would make the division 0.
        if (view->sectionStyles)
            STYLESsetZoomFactor(view->sectionStyles, SECTION_ZOOM / 10.0);
    }
    if (!view->sectionStyles)
        return;
    auto* list =
        new Toc(view->context->pg, view->frame->_printFrame, view->toc, view->sectionStyles);
    // An empty list is dropped with its styles. view->sectionList then stays null, and the print
    // dialog is not told that a list exists.
    if (list->getSize() == 0) {
        delete list;
        dropSectionStyles(view);
        return;
    }
    list->setSelectMode(1);
    list->resize(0, SECTION_LIST_HEIGHT);
    list->map();
    view->sectionList = list;
    if (where)
        *where = list;
}

void exportSections(_QvmView* view, long form, const char* file)
{
    if (!view->sectionList)
        return;
    // Nothing chosen: neither the file nor the clipboard loses what it holds.
    if (!view->sectionList->isSelected()) {
        _QVMlookupError(view, QVM_ERR_EXPORT_NOTHING_CHOSEN);
        return;
    }
    busy(view);
    // A copy result of 0 counts as a failure. Starting at -1 keeps an unknown form from being
    // reported as an unwritable file.
    int done = -1;
    switch (form) {
    case FTWIN_EXPORT_TITLES:
        done = view->sectionList->copyTitles(file);
        break;
    case FTWIN_EXPORT_TITLES_SGML:
        done = view->sectionList->copySgmlTitles(file);
        break;
    case FTWIN_EXPORT_CONTENT:
        done = view->sectionList->copyContent(file, view->styles);
        break;
    case FTWIN_EXPORT_CONTENT_SGML:
        done = view->sectionList->copySgmlContent(file);
        break;
    default:
        break;
    }
    idle(view);
    // The message is shown only when a file was named; a failed copy without one ends silently.
    if (done == 0 && file)
        _QVMlookupError(view, ENGINE_ERR_FILE_UNWRITABLE, view->sectionList->copyError());
}

} // namespace

void _QVMhandleFtwin(Ftwin* frame, int message, void* a1, void* a2, void* a3)
{
    auto* view = frame ? static_cast<_QvmView*>(frame->_clientData) : nullptr;
    if (!view || view->stamp != QVM_STAMP_ALIVE)
        return;
    // a1 carries a number for some messages and a pointer for others. The number has a meaning
    // only in the cases that use it; the rest cast a1 themselves.
    long number = (long)(intptr_t)a1;
    switch (message) {
    case FTWIN_MSG_ITEM:
        menuItem(view, number);
        break;
    case FTWIN_MSG_QUERY:
        _QVMviewQuery(view, static_cast<const char*>(a1));
        break;
    case FTWIN_MSG_LIST_ITEM:
        chooseSheet(view, number, static_cast<const char*>(a2));
        break;
    case FTWIN_MSG_PRINT:
        // a2 names a printer, never a file; the toggle a3 is "Print the subsections too".
        QVMsetOption(view->context, 0, nullptr);
        _QVMprintSections(view->book, view->sectionList, view->root, static_cast<const char*>(a1),
                          nullptr, 1, static_cast<const char*>(a2), (intptr_t)a3 == 1);
        break;
    case FTWIN_MSG_EXPORT:
        exportSections(view, number, static_cast<const char*>(a2));
        break;
    case FTWIN_MSG_PRINT_DIALOG:
        sectionList(view, number, nullptr);
        // a2 points to an int of the sender, set to 1 only if a list is really there after the
        // call. It is otherwise left as it was, so the sender has to preset it.
        if (number == 1 && a2 && view->sectionList)
            *static_cast<int*>(a2) = 1;
        break;
    case FTWIN_MSG_ANNOT_NAME:
        _QVMhandleAnnotNaming(view, static_cast<const char*>(a1), (long)(intptr_t)a2);
        break;
    case FTWIN_MSG_ANNOT_LIST:
        _QVMopenSelectedAnnot(view, (int)number);
        break;
    case FTWIN_MSG_ANNOT_DELETE:
        _QVMdeleteSelectedAnnot(view, (int)number);
        break;
    case FTWIN_MSG_ANNOT_CONFIRM:
        _QVMdeleteAnnotConfirm(view);
        break;
    case FTWIN_MSG_ANNOT_START:
        QVMcopyView(view, 4);
        break;
    case FTWIN_MSG_ANNOT_ITEM:
        _QVMhandleAnnotCreation(view, static_cast<_QvmAnnotScriptEntry*>(a1));
        break;
    case FTWIN_MSG_UNMAPPED:
    case FTWIN_MSG_MAPPED:
        _QVMshowHideAllChildren(view, message == FTWIN_MSG_MAPPED);
        break;
    case FTWIN_MSG_APPLICATION:
        _QVMcallApplicationCallback(view->context, 4, a1, view, nullptr, nullptr);
        break;
    default:
        _QVMhandleAppFrameMessage(view, message, a1, a2);
        break;
    }
}

// The arguments after number must match the placeholders of the message looked up for it, since
// vsnprintf reads them as that format says. Without a frame the error is dropped.
void _QVMlookupError(_QvmView* view, int number, ...)
{
    if (!view || !view->frame)
        return;
    char* format = nullptr;
    ERRlookup(view->context ? view->context->err : nullptr, number, &format, nullptr);
    char text[260];
    va_list args;
    va_start(args, number);
    // Cuts the message to 259 characters and the closing null. A number without a text shows an
    // empty message.
    vsnprintf(text, sizeof text, format ? format : "", args);
    va_end(args);
    view->frame->showError(text);
}
