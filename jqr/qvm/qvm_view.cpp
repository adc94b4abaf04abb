// Making views: in a frame window of their own, inside a frame in the caller's widget, or as a
// bare browser inside the caller's widget; the common routine that binds browser, toc, style
// sheets, go-back list and menus to the record, and the frame's set-up.
#include <stdio.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <Xm/Xm.h>

#include "engine/annot/his.h"
#include "engine/base/err.h"
#include "engine/base/hsh.h"
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/stp.h"
#include "engine/base/utlderive.h"
#include "engine/book/et.h"
#include "jqr/bkchild/BookChild.h"
#include "jqr/browser/Browser.h"
#include "jqr/bwin/BwinList.h"
#include "jqr/ftwin/Ftwin.h"
#include "jqr/menu/MenuPopup.h"
#include "engine/styles/styles.h"
#include "jqr/mgr/MgrPane.h"
#include "jqr/pg/Pg.h"
#include "jqr/qvm/qvm_private.h"
#include "jqr/toc/Toc.h"

namespace {

enum { GO_BACK_EVENTS = 255, GO_BACK_GENRES = 0x60 };
enum { FRAME_WIDTH = 600, FRAME_HEIGHT = 460, FRAME_MIN_WIDTH = 300, FRAME_MIN_HEIGHT = 200 };

// A view may go from inside one of its frame's messages (its close item, a close carried out
// when its query returns), while the frame and its search panel are still on the stack, and a
// graphic from inside its window's: such windows are hidden at once and deleted once the
// dispatch is over.
int frameDispatch = 0;
std::vector<std::pair<WinBase*, XtIntervalId>> releasedFrames;

void deleteReleasedFrame(XtPointer data, XtIntervalId*)
{
    auto* frame = static_cast<WinBase*>(data);
    for (auto it = releasedFrames.begin(); it != releasedFrames.end(); ++it)
        if (it->first == frame) {
            releasedFrames.erase(it);
            break;
        }
    delete frame;
}

void frameCallback(Ftwin* frame, FtwinMessage message, void* a1, void* a2, void* a3)
{
    frameDispatch++;
    _QVMhandleFtwin(frame, (int)message, a1, a2, a3);
    frameDispatch--;
}

// The window manager's close of the frame.
void closeRequest(void* view)
{
    frameDispatch++;
    _QVMhandleCloseView(view);
    frameDispatch--;
}

bool hasIndex(_QvmBook* book)
{
    return book->index != nullptr;
}

// Frame mode: bit 1 a toc pane, bit 2 the search panel.
long frameMode(_QvmBook* book, long flags, bool withToc)
{
    long mode = withToc && (flags & QVM_VIEW_TOC) ? (long)FTWIN_HAS_TOC : 0L;
    if (hasIndex(book) && (flags & (QVM_VIEW_TOC | QVM_VIEW_SEARCH)))
        mode |= FTWIN_HAS_LOOKUP;
    return mode;
}

// Checks shared by the framed variants; the context, or null with the error set.
_QvmContext* framedContext(_QvmBook* book)
{
    _QvmContext* context = book ? book->context : nullptr;
    if (!context || !context->pg) {
        _QVMsetError(QVM_ERR_DISPLAY);
        return nullptr;
    }
    if ((context->flags & QVM_FRAME_MODE) && !context->frameWindow) {
        _QVMsetError(QVM_ERR_DISPLAY);
        ERRraise(context->err, QVM_ERR_NO_FRAME_WINDOW);
        return nullptr;
    }
    return context;
}

const char* defaultTitle(_QvmContext* context, _QvmBook* book, const char* viewName)
{
    snprintf(context->scratch2, QVM_SCRATCH, QVMlookupString(context, QVM_MSG_FRAME_TITLE, 1),
             book->alias, viewName ? viewName : "");
    return context->scratch2;
}

// The frame's widget name in the large scratch buffer.
const char* frameName(_QvmContext* context, const char* widgetName, long flags, int orientation)
{
    const char* suffix = !(flags & QVM_VIEW_TOC) ? "" : orientation > 0 ? "_v" : "_h";
    snprintf(context->scratchLarge, QVM_SCRATCH_LARGE, "%s%s", widgetName ? widgetName : "view",
             suffix);
    return context->scratchLarge;
}

int orientationResource(Pg* pg)
{
    return pg->getResource("opt_orientation", nullptr);
}

// The contents' first width: the view's minimum in points, as its titles are sized, so that a
// display of more pixels to the point does not narrow the room of the titles; on a screen too
// small to give it a third of its width, the minimum in pixels.
int contentsWidth(Pg* pg)
{
    double scale = pg->resolution > 1.0 ? pg->resolution : 1.0;
    int width = (int)(Toc::MIN_WIDTH * scale + 0.5);
    int third = pg->display ? WidthOfScreen(DefaultScreenOfDisplay(pg->display)) / 3 : 0;
    return width <= third ? width : (int)Toc::MIN_WIDTH;
}

// A new frame's width: the usual text width, widened by the contents and the pane's gap when
// the frame's settings put the contents beside the text (above or below the text they span the
// frame), but never wider than the screen.
int frameWidth(_QvmView* view)
{
    Ftwin* frame = view->frame;
    FtwinTocPos position = FTWIN_TOC_TOP;
    frame->getTocPosition(&position);
    Widget pane = frame->_pane ? frame->_pane->widget : nullptr;
    if (!view->toc || !view->toc->widget || position < FTWIN_TOC_LEFT || !pane)
        return FRAME_WIDTH;
    Dimension contents = 0, gap = 0;
    XtVaGetValues(view->toc->widget, XmNwidth, &contents, nullptr);
    XtVaGetValues(pane, XmNmarginWidth, &gap, nullptr);
    int screen = WidthOfScreen(XtScreen(pane));
    return std::max(std::min(FRAME_WIDTH + contents + gap, screen), (int)FRAME_WIDTH);
}

// Browser and toc in the frame's pane, then the common routine; null when the browser cannot
// be made (the frame goes then).
_QvmView* fillFrame(_QvmBook* book, Ftwin* frame, const char* widgetName, const char* tocName,
                    const char* viewName, unsigned long root, QvmViewCallback callback, void* data,
                    long flags)
{
    _QvmContext* context = book->context;
    Toc* toc = nullptr;
    if (flags & QVM_VIEW_TOC) {
        toc = new Toc(context->pg, context->fonts, context->colors, tocName, frame->_pane);
        // The outline starts wide enough for its titles; the pane's sash changes it.
        int width = contentsWidth(context->pg);
        toc->resize(width, width / 2);
    }
    auto* browser = new Browser(context->pg, context->fonts, context->colors,
                                const_cast<char*>(widgetName ? widgetName : "browser"),
                                frame->_pane, flags & QVM_VIEW_HSCROLL ? BROWSER_HSCROLL : 0);
    if (!browser->widget) {
        delete browser;
        delete toc;
        delete frame;
        _QVMsetError(QVM_ERR_DISPLAY);
        return nullptr;
    }
    return _QVMnewView(book, frame, browser, toc, viewName, root, callback, data, flags);
}

void setViewVariable(_QvmView* view, const char* name, const char* value)
{
    STRPOOLadd(view->variables, name, STRPOOLadd(view->context->strings, value, nullptr));
}

// The variables a sheet's scripts read (VAR): the book's folders and name, the view's root,
// and the book's title tag from its book list.
void setViewVariables(_QvmView* view)
{
    _Et* tree = view->book->tree;
    const char* database = ETgetDbase(tree, 0);
    const char* name = ETgetName(tree, 0);
    char path[PATH_BUFSIZE];
    if (PATHsprintf(path, 3, database, name))
        setViewVariable(view, "book_dir", path);
    if (PATHsprintf(path, 34, database, name))
        setViewVariable(view, "fig_dir", path);
    setViewVariable(view, "book_name", name);
    setViewVariable(view, "coll_dir", database);
    char root[32];
    snprintf(root, sizeof root, "%ld", (long)view->root);
    setViewVariable(view, "root", root);
    setViewVariable(view, "title_tag", _BWINbookTitleTag(database, name).c_str());
}

void loadToc(_QvmView* view)
{
    _QvmContext* context = view->context;
    const char* sheetName = QVMlookupString(context, WIN_MSG_KIND_TOC, 1);
    view->tocStyles = _QVMloadSdb(view, sheetName, 69, view->tocStylePath, 1);
    if (!view->tocStyles) {
        delete view->toc;
        view->toc = nullptr;
    }
}

void initToc(_QvmView* view)
{
    const char* sheetName = QVMlookupString(view->context, WIN_MSG_KIND_TOC, 1);
    if (!view->toc->init(view->book->tree, view->root, sheetName, view->tocStyles, view,
                         _QVMhandleViewToc, nullptr)) {
        delete view->toc;
        view->toc = nullptr;
        return;
    }
    view->tocStyleName = STRPOOLadd(view->context->strings, sheetName, nullptr);
}

void addMenus(_QvmView* view)
{
    _QvmContext* context = view->context;
    if (!context->pg)
        return;
    _QVMaddScriptMenu(view);
    view->annotMenu = new MenuPopup("annotscript", context->pg, view->browser);
    view->annotMenu->setSelfDestroy(0);
}

void enterView(_QvmView* view)
{
    char key[QVM_SCRATCH];
    snprintf(key, sizeof key, "%s|%ld", view->name, (long)view->root);
    STRPOOLaddDuplicate(view->book->views, key, view);
}

} // namespace

_QvmView* _QVMnewView(_QvmBook* book, Ftwin* frame, Browser* browser, Toc* toc,
                      const char* viewName, unsigned long root, QvmViewCallback callback,
                      void* data, long flags)
{
    _QvmContext* context = book->context;
    auto* view = static_cast<_QvmView*>(OScalloc(sizeof(_QvmView)));
    if (!view) {
        _QVMsetError(QVM_ERR_DISPLAY);
        delete browser;
        delete toc;
        delete frame;
        return nullptr;
    }
    view->variables = STRPOOLnew(0);
    view->stamp = QVM_STAMP_ALIVE;
    view->book = book;
    view->context = context;
    view->name = STRPOOLadd(context->strings, viewName ? viewName : "", nullptr);
    view->root = root;
    view->browser = browser;
    view->toc = toc;
    view->frame = frame;
    view->annots = book->annotations;
    view->viewFlags = flags;
    // Before any sheet is read: their scripts may use the variables from the start.
    setViewVariables(view);
    view->styles = _QVMloadSdb(view, view->name, 68, view->stylePath, 1);
    if (!view->styles) {
        _QVMsetError(QVM_ERR_STYLES);
        _QVMdestroyView(view, 0);
        return nullptr;
    }
    if (flags & QVM_VIEW_REVELATORY)
        STYLESsetRevelatoryEid(view->styles, root);
    if (view->toc)
        loadToc(view);
    view->exrefs = HASHnew(7);
    browser->attachAnnots(view->annots, _QVMhandleViewAnnot);
    enterView(view);
    if (flags & (QVM_VIEW_MENUBAR | QVM_VIEW_HISTORY)) {
        view->history = HISTnew("goback");
        HISTsetMaxSize(view->history, GO_BACK_EVENTS);
        HISTsetEventMask(view->history, GO_BACK_GENRES);
        view->backMark = 1;
    }
    if (view->toc)
        initToc(view);
    if (!browser->init(book->tree, root, view->styles, view, _QVMhandleViewScroll,
                       _QVMhandleViewScript, _QVMhandleViewInput, _QVMhandleViewSelection,
                       _QVMhandleViewResize)) {
        _QVMsetError(QVM_ERR_WIDGET);
        _QVMdestroyView(view, 0);
        return nullptr;
    }
    if (flags & QVM_VIEW_HSCROLL)
        browser->setHScrollCallback(_QVMhandleViewHScroll);
    _QVMregisterViewInlineProcs(view);
    browser->setStandardSelectionMode((int)(intptr_t)context->options[4]);
    addMenus(view);
    if (frame)
        _QVMsetupFtwin(view, frame, flags);
    QVMaddViewCallback(view, 0, callback, data);
    if (frame) {
        frame->_clientData = view;
        frame->setCloseInfo(closeRequest, view);
        if (flags & QVM_VIEW_FOCUS_CLOSE)
            frame->closeOnFocusLoss(1);
        frame->selectViewItem(0, view->name);
    }
    _QVMcallApplicationCallback(context, 9, book, view, nullptr, nullptr);
    return view;
}

void _QVMsetupFtwin(_QvmView* view, Ftwin* frame, long flags)
{
    _QvmContext* context = view->context;
    _Et* tree = view->book->tree;
    char forms[UTIL_PATH_MAX];
    bool haveForms = UTILderiveQrsFile(context->dataDir, ETgetDbase(tree, 0), ETgetName(tree, 0),
                                       ETgetDtd(tree), forms) &&
                     OSfile(forms) == 1;
    long mode = frameMode(view->book, flags, view->toc != nullptr);
    frame->init(mode, haveForms ? forms : nullptr, context->privateDir, context->publicDir);
    _Ilist* sheets[3] = {ILISTnew(0, 1, nullptr, nullptr), ILISTnew(0, 1, nullptr, nullptr),
                         ILISTnew(0, 1, nullptr, nullptr)};
    _QVMloadBookMenus(view->book, sheets[0], sheets[1], sheets[2]);
    if (!(flags & QVM_VIEW_REVELATORY))
        frame->setListMenu(0, sheets[0]);
    if (flags & QVM_VIEW_TOC)
        frame->setListMenu(1, sheets[1]);
    frame->setDialogList(sheets[2]);
    for (_Ilist* list : sheets)
        ILISTdestroy(list);
    frame->setSearchNavigationStatus(0);
    frame->setSelectionStatus(0, 0, 0);
    frame->setGoBackStatus(0);
    frame->_pane->map();
    if (frame->_menubar) {
        if (flags & QVM_VIEW_MENUBAR)
            frame->_menubar->map();
        else
            frame->_menubar->unmap();
    }
}

QvmViewId QVMnewView(QvmBookId book, const char* widgetName, const char* title,
                     const char* viewName, unsigned long root, QvmViewCallback callback, void* data,
                     long flags)
{
    _QvmContext* context = framedContext(book);
    if (!context)
        return nullptr;
    if (!title)
        title = defaultTitle(context, book, viewName);
    const char* name = frameName(context, widgetName, flags, orientationResource(context->pg));
    auto* frame = new Ftwin(context->pg, context->frameWindow, name, title, frameCallback,
                            frameMode(book, flags, true));
    _QvmView* view =
        fillFrame(book, frame, widgetName, "toc_pane", viewName, root, callback, data, flags);
    if (!view)
        return nullptr;
    // A size to read in at first; the frame itself only keeps a minimum.
    frame->setHints(frameWidth(view), FRAME_HEIGHT, FRAME_MIN_WIDTH, FRAME_MIN_HEIGHT, 0, 0);
    _QVMaddAnnotMenuItems(view);
    return view;
}

QvmViewId QVMnewCustomViewFromX(Widget widget, QvmBookId book, const char* widgetName,
                                const char* title, const char* viewName, const char* tocWidgetName,
                                unsigned long root, int layout, int searchPanel, int, int,
                                long flags)
{
    _QvmContext* context = framedContext(book);
    if (!context)
        return nullptr;
    if (!title)
        title = defaultTitle(context, book, viewName);
    int orientation = orientationResource(context->pg);
    if (flags & QVM_VIEW_TOC) {
        if (layout == 1 || layout == 2)
            orientation = 1;
        else if (layout == 3 || layout == 4)
            orientation = 0;
        context->pg->setResource("opt_orientation", orientation);
    }
    if (searchPanel == 1 || searchPanel == 2)
        context->pg->setResource("hideSearchPanel", searchPanel == 2 ? 1 : 0);
    const char* name = frameName(context, widgetName, flags, orientation);
    auto* frame = new BookChild(context->pg, context->frameWindow, widget, name, title,
                                frameCallback, frameMode(book, flags, true));
    _QvmView* view = fillFrame(book, frame, widgetName, tocWidgetName ? tocWidgetName : "toc_pane",
                               viewName, root, nullptr, nullptr, flags);
    if (view)
        _QVMaddAnnotMenuItems(view);
    return view;
}

QvmViewId QVMnewViewFromGUI(QvmBookId book, QvmGui* gui, const char* viewName, unsigned long root,
                            QvmViewCallback callback, void* data, long flags)
{
    _QvmContext* context = book ? book->context : nullptr;
    if (!context || !context->pg || !gui || !gui->window) {
        _QVMsetError(QVM_ERR_DISPLAY);
        return nullptr;
    }
    // The wrapper lives as long as the view, whatever happens to the caller's widget.
    WinObj* host = _QVMbuildWinObj(context, gui);
    host->setSelfDestroy(0);
    auto* browser =
        new Browser(context->pg, context->fonts, context->colors, const_cast<char*>("browser"),
                    host, flags & QVM_VIEW_HSCROLL ? BROWSER_HSCROLL : 0);
    if (!browser->widget) {
        delete browser;
        delete host;
        _QVMsetError(QVM_ERR_DISPLAY);
        return nullptr;
    }
    _QvmView* view =
        _QVMnewView(book, nullptr, browser, nullptr, viewName, root, callback, data, flags);
    if (view)
        view->host = host;
    else
        delete host;
    return view;
}

QvmViewId QVMnewViewFromX(QvmBookId book, Widget widget, const char* viewName, unsigned long root,
                          QvmViewCallback callback, void* data, long flags)
{
    QvmGui gui = {nullptr, nullptr, widget};
    return QVMnewViewFromGUI(book, &gui, viewName, root, callback, data, flags);
}

void _QVMhandleViewResize(Browser*, void* data, int width, int height)
{
    auto* view = static_cast<_QvmView*>(data);
    if (!view || !view->book || !view->context || !view->context->strings)
        return;
    double perPoint = view->context->pg ? view->context->pg->resolution : 1.0;
    if (perPoint <= 0)
        perPoint = 1.0;
    char value[32];
    snprintf(value, sizeof value, "%d", (int)(width / perPoint));
    setViewVariable(view, "hsize", value);
    snprintf(value, sizeof value, "%d", (int)(height / perPoint));
    setViewVariable(view, "vsize", value);
    _QVMcallViewCallback(view, 2, nullptr, nullptr, nullptr);
}

void _QVMreleaseFrame(_QvmContext* context, Ftwin* frame)
{
    if (!frame)
        return;
    _QVMcleanupMenuItemList(frame);
    frame->_clientData = nullptr;
    _QVMreleaseWindow(context, frame);
}

void _QVMreleaseWindow(_QvmContext* context, WinBase* window)
{
    if (!window)
        return;
    window->setCloseInfo(nullptr, nullptr);
    if (frameDispatch == 0 || !context || !context->pg) {
        delete window;
        return;
    }
    window->unmap();
    XtIntervalId id = XtAppAddTimeOut(context->pg->appContext, 0, deleteReleasedFrame, window);
    releasedFrames.emplace_back(window, id);
}

void _QVMwindowDispatch(int step)
{
    frameDispatch += step;
}

void _QVMflushReleasedFrames()
{
    while (!releasedFrames.empty()) {
        auto [frame, id] = releasedFrames.back();
        releasedFrames.pop_back();
        XtRemoveTimeOut(id);
        delete frame;
    }
}

int QVMisViewFromGUI(QvmViewId view)
{
    return !view || !view->frame ? 1 : 0;
}

Widget QVMinqViewWidget(QvmViewId view)
{
    return view && view->browser ? view->browser->widget : nullptr;
}
