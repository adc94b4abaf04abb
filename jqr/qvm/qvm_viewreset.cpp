// Changing a view's root element or style sheets, clearing its query, the layout of its frame,
// and hiding or showing its live objects with the frame.
#include <stdio.h>

#include "engine/base/err.h"
#include "engine/base/hsh.h"
#include "engine/base/stp.h"
#include "engine/book/et.h"
#include "jqr/browser/Browser.h"
#include "jqr/ftwin/Ftwin.h"
#include "engine/styles/styles.h"
#include "jqr/qvm/qvm_private.h"
#include "jqr/toc/Toc.h"

namespace {

// The view's entry in its book's pool under its current name and root.
void reenter(_QvmView* view)
{
    // The entry is found by its data and not its key, because name and root may already have
    // changed when this runs. The new key joins both: name "main" with root 42 gives "main|42".
    STRPOOLdeleteGivenData(view->book->views, view);
    char key[QVM_SCRATCH];
    snprintf(key, sizeof key, "%s|%ld", view->name, (long)view->root);
    STRPOOLaddDuplicate(view->book->views, key, view);
    char root[32];
    snprintf(root, sizeof root, "%ld", (long)view->root);
    // The variable gets the string that the context's pool returns, since the local buffer ends
    // with this function.
    STRPOOLadd(view->variables, "root", STRPOOLadd(view->context->strings, root, nullptr));
}

// The title message is used as a format, so its text must take two strings: the book's alias, then
// the view's name.
void retitle(_QvmView* view)
{
    if (!view->frame)
        return;
    char title[QVM_SCRATCH];
    snprintf(title, sizeof title, QVMlookupString(view->context, QVM_MSG_FRAME_TITLE, 1),
             view->book->alias, view->name);
    view->frame->setWindowTitle(title);
    view->frame->selectViewItem(0, view->name);
}

void showHide(_QvmContext* context, _QvmExref* exref, int show)
{
    // A table entry may be null or the marker QVM_EXREF_BUILDING, which is no object; both must be
    // ruled out before showHide is read.
    if (exref && exref != QVM_EXREF_BUILDING && exref->showHide)
        exref->showHide(context, exref->clientData, show);
}

} // namespace

// Changes root, style sheet or both, and returns 0 or an error code. Root 0 keeps the present root
// and a null style name the present sheet. The old sheet is kept until the browser has accepted
// the change, so that a refusal can put it back.
int _QVMresetView(_QvmView* view, unsigned long root, const char* styleName, int flag)
{
    _Styles* oldStyles = view->styles;
    unsigned long oldRoot = view->root;
    // Only a root beyond the present one needs the check against the end of the tree. With last
    // element 500 and present root 40, 600 is refused, 500 passes, and 30 skips the lookup.
    if (root > oldRoot && root > ETgetLast(view->book->tree, 1))
        return QVM_ERR_WIDGET;
    _Styles* loaded = nullptr;
    char key[QVM_STYLE_KEY] = "";
    if (styleName) {
        // Loading comes before the view is changed, so a failure only has to set the frame's menu
        // back to the style in use.
        loaded = _QVMloadSdb(view, styleName, 68, key, 1);
        if (!loaded) {
            if (view->frame)
                view->frame->selectViewItem(0, view->name);
            return QVM_ERR_STYLES;
        }
    }
    unsigned long newRoot = root ? root : oldRoot;
    _Styles* sheet = loaded ? loaded : oldStyles;
    view->styles = sheet;
    view->root = newRoot;
    if (sheet) {
        STYLESsetRevelatoryEid(sheet, view->viewFlags & QVM_VIEW_REVELATORY ? newRoot : 0);
        STYLESreset(sheet);
    }
    if (!view->browser->reset(newRoot, sheet, (char)flag)) {
        STYLESdestroy(loaded);
        view->styles = oldStyles;
        view->root = oldRoot;
        return QVM_ERR_WIDGET;
    }
    if (loaded) {
        // The browser now uses the new sheet, so the old one can go. With no style name given,
        // loaded is null and the old sheet stays in use.
        STYLESdestroy(oldStyles);
        snprintf(view->stylePath, sizeof view->stylePath, "%s", key);
    }
    // The table of contents depends on the root and not on the view's sheet, so a change of style
    // alone leaves it standing. After a reset the query's results are entered in it again.
    if (newRoot != oldRoot && view->toc) {
        view->toc->reset(view->book->tree, newRoot, view->toc->tdirName, view->tocStyles);
        if (view->query)
            _QVMqueryUpdateToc(view->query, view->book, view->toc, -1);
    }
    if (styleName)
        view->name = STRPOOLadd(view->context->strings, styleName, nullptr);
    // Must follow the new name and root, from which it builds the pool key.
    reenter(view);
    retitle(view);
    return 0;
}

int QVMresetView(QvmViewId view, unsigned long root, const char* styleName)
{
    int result = _QVMresetView(view, root, styleName, 1);
    if (result == 0 && view->frame)
        view->frame->selectViewItem(0, view->name);
    return result;
}

// Root 0 means the view's own root, and a null style name keeps the table's sheet. Unlike
// QVMresetView, which returns the error code, a sheet that fails to load sets the error and
// returns -1, with the old sheet still in place.
int QVMresetViewToc(QvmViewId view, unsigned long root, const char* tocStyleName)
{
    if (!view || !view->toc)
        return -1;
    if (tocStyleName) {
        char key[QVM_STYLE_KEY] = "";
        _Styles* sheet = _QVMloadSdb(view, tocStyleName, 69, key, 1);
        if (!sheet) {
            if (view->frame && view->tocStyleName)
                view->frame->selectViewItem(1, view->tocStyleName);
            _QVMsetError(QVM_ERR_STYLES);
            return -1;
        }
        view->tocStyleName = STRPOOLadd(view->context->strings, tocStyleName, nullptr);
        STYLESdestroy(view->tocStyles);
        view->tocStyles = sheet;
        snprintf(view->tocStylePath, sizeof view->tocStylePath, "%s", key);
    }
    if (!view->toc->reset(view->book->tree, root ? root : view->root, view->tocStyleName,
                          view->tocStyles))
        return -1;
    if (view->query)
        _QVMqueryUpdateToc(view->query, view->book, view->toc, -1);
    if (view->frame && view->tocStyleName)
        view->frame->selectViewItem(1, view->tocStyleName);
    return 0;
}

// Changes only the flag; _QVMresetView reads it when it sets the sheet's revelatory element.
int QVMresetRevelatoryView(QvmViewId view, int on)
{
    if (on)
        view->viewFlags |= QVM_VIEW_REVELATORY;
    else
        view->viewFlags &= ~QVM_VIEW_REVELATORY;
    return 0;
}

// Layouts count from 1 where the frame's positions count from 0, so position 2 is reported as
// layout 3. The search panel is 1 when visible and 2 when hidden. A view without a frame gives 2,
// not -1.
int QVMgetViewLayout(QvmViewId view, QvmViewLayout* layout)
{
    if (!view || !view->frame)
        return 2;
    if (!layout)
        return -1;
    FtwinTocPos position = FTWIN_TOC_TOP;
    view->frame->getTocPosition(&position);
    layout->layout = (int32_t)position + 1;
    layout->searchPanel = view->frame->_lookupVisible ? 1 : 2;
    layout->reserved1 = 0;
    layout->reserved2 = -1;
    return 0;
}

// Takes the numbers that QVMgetViewLayout reports, with 0 for "leave as it is". Layouts 1 to 4
// become positions 0 to 3; others, such as 7, put the table at the left. A search panel of 1 shows
// it, and other nonzero values hide it.
int QVMsetViewLayout(QvmViewId view, int layout, int searchPanel, int)
{
    if (!view || !view->frame)
        return 2;
    if (layout != 0)
        view->frame->setTocPosition(layout >= 1 && layout <= 4 ? (FtwinTocPos)(layout - 1)
                                                               : FTWIN_TOC_LEFT);
    if (searchPanel != 0)
        view->frame->_setLookupVisibility(searchPanel == 1);
    return 0;
}

// The order matters: the book's search is cancelled, then the table of contents and the text let
// go of the results, and only then is the query destroyed and its pointer cleared.
void _QVMclearQuery(_QvmView* view, int flag)
{
    QVMcancelQuery(view->book);
    if (view->toc)
        _QVMqueryUpdateToc(nullptr, view->book, view->toc, -1);
    _QVMqueryUpdateFulltext(nullptr, view, flag, 0);
    QVMdestroyQuery(view->query);
    view->query = nullptr;
    if (view->frame)
        view->frame->setSearchNavigationStatus(0);
}

// Covers the view's own objects and then the open annotations, which are kept by the book and not
// by the view. The walks use no cursor of their own, so a showHide procedure must not start
// another walk over the same table.
int _QVMshowHideAllChildren(_QvmView* view, int show)
{
    if (!view || !view->exrefs)
        return -1;
    long key;
    void* data;
    HASHstartSeq(view->exrefs);
    while (HASHnextSeq(view->exrefs, &key, &data))
        showHide(view->context, static_cast<_QvmExref*>(data), show);
    if (view->book && view->book->openAnnots) {
        char* name;
        STRPOOLstartSeq(view->book->openAnnots);
        while (STRPOOLnextSeq(view->book->openAnnots, &name, &data))
            showHide(view->context, static_cast<_QvmExref*>(data), show);
    }
    return 0;
}
