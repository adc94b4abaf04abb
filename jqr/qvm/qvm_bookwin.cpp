// A book's active view and the walks over all its views, the style-sheet menus offered in its
// views' frames, and the entry points kept for compatibility.
#include <string.h>
#include <strings.h>

#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/stp.h"
#include "engine/base/utlderive.h"
#include "engine/book/et.h"
#include "generated/err_numbers.h"
#include "jqr/browser/Browser.h"
#include "jqr/ftwin/Ftwin.h"
#include "jqr/pg/Pg.h"
#include "jqr/qvm/qvm_book.h"
#include "jqr/toc/Toc.h"
#include "jqr/win/WinBase.h"

namespace {

// A subtree's elements are numbered consecutively, so a range test is enough: with root 40 and
// last element 75, 52 is shown and 76 is not. Element 0 stands for no particular element and suits
// every view.
bool viewShows(_QvmBook* book, _QvmView* view, unsigned long element)
{
    return element == 0 ||
           (view->root <= element && element <= ETgetLast(book->tree, (EtElement)view->root));
}

// The three sheet names that head a menu, in their order; others follow alphabetically.
int menuRank(QvmContextId context, const char* name)
{
    // The heads are compared with the looked-up message texts, ignoring case, so the order follows
    // the names the context supplies.
    const int heads[] = {WIN_MSG_KIND_FULLTEXT, WIN_MSG_KIND_TOC, WIN_MSG_KIND_PRINT};
    for (int rank = 0; rank < 3; rank++)
        if (!strcasecmp(name, QVMlookupString(context, heads[rank], 1)))
            return rank;
    return 3;
}

// Ranks decide first: 1 against 3 gives -2, which puts a ahead. Equal ranks fall back to the
// alphabet.
int compareSheetNames(void* context, const char* a, void*, const char* b, void*)
{
    auto* c = static_cast<_QvmContext*>(context);
    int rankA = menuRank(c, a), rankB = menuRank(c, b);
    if (rankA != rankB)
        return rankA - rankB;
    return strcasecmp(a, b);
}

// The list a file of the style directory belongs to, by its ending; null for none.
_Ilist* listFor(const char* file, _Ilist* lists[3], size_t* stem)
{
    const int rows[] = {64, 65, 66};
    size_t length = strlen(file);
    for (int i = 0; i < 3; i++) {
        const char* ending = PATHget(rows[i]);
        // The name must be longer than the ending, so a file consisting of the ending alone has no
        // stem and is passed over. A 12-character name with a 4-character ending gives a stem of
        // 8.
        size_t n = strlen(ending);
        if (length > n && !strcasecmp(file + length - n, ending)) {
            *stem = length - n;
            return lists[i];
        }
    }
    return nullptr;
}

} // namespace

int QVMsetActiveView(QvmBookId book, QvmViewId view)
{
    if (book)
        book->activeView = view;
    return 0;
}

QvmViewId QVMinqActiveView(QvmBookId book)
{
    return book ? book->activeView : nullptr;
}

int QVMgetActiveMDIView(...)
{
    return 0;
}

// Makes the first suitable view the active one and returns it. The old choice is dropped before
// the search, so when nothing suits, the book is left with no active view.
QvmViewId _QVMderiveActiveView(_QvmBook* book, _QvmView* excluded, unsigned long element, long mask)
{
    if (!book)
        return nullptr;
    book->activeView = nullptr;
    _Ilist* views = _QVMdumpStrpoolIntoIlist(book->views);
    ILISTstartSequence(views, 1);
    void* data;
    while (!book->activeView && ILISTnextSequence(views, nullptr, &data)) {
        auto* view = static_cast<_QvmView*>(data);
        // Every bit of mask must be set in the view: mask 6 accepts flags 7 but not 2, and mask 0
        // accepts any flags.
        if (view != excluded && (view->viewFlags & mask) == mask && viewShows(book, view, element))
            book->activeView = view;
    }
    ILISTdestroy(views);
    return book->activeView;
}

// Views without a frame are skipped. The book must not be null.
int _QVMraiseAllViews(_QvmBook* book)
{
    char* key;
    void* data;
    STRPOOLstartSeq(book->views);
    while (STRPOOLnextSeq(book->views, &key, &data)) {
        auto* view = static_cast<_QvmView*>(data);
        if (view && view->frame) {
            view->frame->map();
            view->frame->raise();
        }
    }
    return 0;
}

namespace {

// Calls fn on every view of the book, over a copy of the pool: a view may go meanwhile.
template <typename Fn>
void forEachView(_QvmBook* book, Fn fn)
{
    _Ilist* views = _QVMdumpStrpoolIntoIlist(book->views);
    ILISTstartSequence(views, 1);
    void* data;
    while (ILISTnextSequence(views, nullptr, &data))
        fn(static_cast<_QvmView*>(data));
    ILISTdestroy(views);
}

} // namespace

int QVMredrawAllViews(QvmBookId book)
{
    if (book)
        forEachView(book, [](_QvmView* view) { QVMrebuildView(view); });
    return 0;
}

// Rebuilds only views whose browser has the element between its top and bottom elements; the
// others do not show it now.
int _QVMredrawAllViewsEID(_QvmBook* book, unsigned long element)
{
    if (!book)
        return 0;
    forEachView(book, [element](_QvmView* view) {
        Browser* browser = view->browser;
        if (browser && browser->top.eid <= element && browser->inqBottomElement() >= element)
            QVMrebuildView(view);
    });
    return 0;
}

int _QVMhandleTocInputSdb(WinObj* tocWindow, _Styles* tocStyles, _QvmBook* book,
                          unsigned long element, _QvmView* view)
{
    // A selection callback replaces the whole default handling: no view is looked for, no script
    // runs and nothing scrolls.
    _QvmBookCallback& selected = book->bookCallbacks[1];
    if (selected.callback) {
        selected.callback(book, selected.data, (void*)(uintptr_t)element, nullptr);
        return 0;
    }
    _QvmView* target = view ? view : book->activeView;
    // The given or active view is kept if it shows the element. Otherwise the search may pick
    // another, which also changes the book's active view, or clears it when none is found.
    if (!target || !viewShows(book, target, element))
        target = _QVMderiveActiveView(book, nullptr, element, 0);
    if (!target) {
        _QVMerrorBox(book->context, QVM_ERR_NO_VIEW_OF_SECTION);
        return -1;
    }
    if (tocWindow)
        tocWindow->startWait();
    char name[QVM_SCRATCH] = "", arguments[QVM_SCRATCH] = "";
    _QVMgetScriptProp(target, book, nullptr, tocStyles, element, name, arguments, QVM_SCRATCH);
    if (name[0] && _QVMlaunchScript(target, element, name, arguments) == -1)
        QVMbeep(book->context, 50, 2);
    // An element without a script leaves name empty and is scrolled to as well; only "jqr-link"
    // suppresses the scroll. A failed script or scroll beeps, but the result is still 0.
    if (strcmp(name, "jqr-link") != 0 && QVMscrollView(target, element, 1) != 0)
        QVMbeep(book->context, 50, 2);
    if (tocWindow)
        tocWindow->endWait();
    return 0;
}

int _QVMscrollTocToElement(_QvmBook*, Toc* toc, unsigned long element)
{
    if (!toc || toc->scrollToElement(element) < 0)
        return -1;
    return 0;
}

void _QVMloadBookMenus(_QvmBook* book, _Ilist* fulltext, _Ilist* toc, _Ilist* print)
{
    _QvmContext* context = book ? book->context : nullptr;
    if (!context)
        return;
    char directory[UTIL_PATH_MAX] = "";
    int how = UTIL_STYLES_NONE;
    // On failure the path is emptied, so that nothing left in the buffer is opened as a style
    // directory.
    if (!UTILderiveStyleDir(context->dataDir, ETgetDbase(book->tree, 0), ETgetName(book->tree, 0),
                            ETgetDtd(book->tree), directory, &how))
        directory[0] = '\0';
    _Ilist* lists[3] = {fulltext, toc, print};
    if (DIR* dir = OSopenDirectory(directory)) {
        while (const char* file = OSnextFile(dir, 0)) {
            size_t stem = 0;
            // Names beginning with '#' are passed over, and a null list from the caller drops the
            // files of that kind.
            _Ilist* list = file[0] == '#' ? nullptr : listFor(file, lists, &stem);
            if (!list)
                continue;
            char name[UTIL_PATH_MAX];
            snprintf(name, sizeof name, "%.*s", (int)stem, file);
            ILISTaddL(list, name, nullptr);
        }
        OScloseDirectory(dir);
    } else if (how == UTIL_STYLES_BOOK) {
        // A directory found as the book's own but not readable is reported, instead of being
        // covered up by the default print entry.
        ERRraise(context->err, QVM_ERR_STYLE_DIRECTORY_UNREADABLE, directory);
    } else if (print) {
        // A book without sheets of its own prints with the data directory's default print
        // sheet, which stands in for a sheet of any name: it is offered under the full-text
        // view's name.
        ILISTaddL(print, context->pg ? context->pg->lookupString(WIN_MSG_KIND_FULLTEXT, 1)
                                     : "fulltext", nullptr);
    }
    for (_Ilist* list : lists)
        if (list)
            ILISTsort(list, 0, 0, compareSheetNames, context);
}

// This and the toc and lookup window calls below ignore their arguments and report -1; the widget
// inquiry at the end answers null.
int QVMcreateTocWindow(...)
{
    return -1;
}
int QVMmapTocWindow(...)
{
    return -1;
}
int QVMunmapTocWindow(...)
{
    return -1;
}
int QVMcreateTocWindowFromX(...)
{
    return -1;
}
int QVMcreateLookupWindow(...)
{
    return -1;
}
int QVMmapLookupWindow(...)
{
    return -1;
}
int QVMunmapLookupWindow(...)
{
    return -1;
}
Widget QVMinqTocWidget(...)
{
    return nullptr;
}
