// The document view's set-up and tear-down: the window, the two record trees in one arena, the
// binding to a book, a root and a stylesheet, and the renderer with the view's callbacks.
#include "jqr/browser/Browser.h"

#include <string.h>

#include <initializer_list>

#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/base/ili.h"
#include "engine/base/tree.h"
#include "engine/book/et.h"
#include "jqr/browser/browser_private.h"
#include "jqr/include/mgr.h"
#include "jqr/pdraw/Pdraw.h"
#include "engine/styles/styles.h"
#include "jqr/raster/Raster.h"

namespace {

// The scroll bar's page: a twentieth of the elements, at least one.
long pageSize(int elementCount)
{
    // Integer division: 100 elements give 5, while 19 give 0 and so fall back to 1.
    return elementCount / 20 > 0 ? elementCount / 20 : 1;
}

} // namespace

// Leaves the view complete but unbound: et, styles and render stay null and the owner's procedures
// are unset until init, attachAnnots and the register methods supply them.
Browser::Browser(Pg* pg_, Pfonts* fonts, Pcolors* colors, char*, WinObj* parent, long flags_)
    : MgrSwin("browser", pg_, parent,
              (flags_ & BROWSER_HSCROLL) ? MGR_SWIN_HORIZONTAL | MGR_SWIN_VERTICAL
                                         : MGR_SWIN_VERTICAL)
{
    currentFont = nullptr;
    flags = (unsigned long)flags_;
    drawArea = nullptr;
    pdraw = nullptr;
    layoutWidth = viewHeight = 0;
    activeRaster = nullptr;
    activeRasterRec = nullptr;
    inlineExposeOnly = 0;
    pressKind = 0;
    memset(&pressRec, 0, sizeof pressRec);
    dragging = 0;
    dragged = 0;
    clientData = nullptr;
    topCallback = nullptr;
    hscrollCallback = nullptr;
    scriptCallback = nullptr;
    inputHitCallback = nullptr;
    selectionCallback = nullptr;
    resizeCallback = nullptr;
    annotCallback = nullptr;
    inlineCreateProc = nullptr;
    inlineRemoveProc = nullptr;
    inlineRepositionProc = nullptr;
    annots = nullptr;
    figureErr = ERRnew("Figure");
    et = nullptr;
    styles = nullptr;
    rootEid = 0;
    render = nullptr;
    elementCount = 0;
    hOffset = contentWidth = 0;
    active = 0;
    lookupQuery = nullptr;
    highlightFrom = 0;
    pageUpInline = {};
    memset(&highlight, 0, sizeof highlight);
    reportEid = 0;
    memset(&target, 0, sizeof target);
    memset(currentHit, 0, sizeof currentHit);
    exposeTop = exposeBottom = -1;
    for (int& c : clipRect)
        c = -1;

    // The arena comes first because both trees are created in it.
    arena = FALLOCnew();
    geomTree = TREEnew(0, _BROWSERgcomp, 0, arena);
    // No book is known yet, so the compare data is 0 here; init supplies the book before the first
    // layout.
    elementTree = TREEnew(0, _BROWSERecomp, 0, arena);
    inlineList = ILISTnew(0, 1, nullptr, nullptr);
    breakList = ILISTnew(0, 1, nullptr, nullptr);

    pfonts = fonts;
    pcolors = colors;
    memset(&selection, 0, sizeof selection);
    memset(&clipboard, 0, sizeof clipboard);
    memset(&cutReported, 0, sizeof cutReported);
    memset(&top, 0, sizeof top);
    memset(&bottom, 0, sizeof bottom);
    moving = 0;

    MgrSwin::addCallback(1, _BROWSERhandleScroll, this);
    for (int kind : {MGR_KIND_EXPOSE, MGR_KIND_RESIZE, MGR_KIND_BUTTON, MGR_KIND_KEY})
        MgrSwin::addCallback(kind, _BROWSERhandleText, this);

    short x, y, w, h;
    getDrawingRect(&drawArea, &x, &y, &w, &h);
    // Without a widget to draw in, pdraw stays null, so code that uses it has to test it first, as
    // init does.
    if (drawArea && drawArea->widget) {
        pdraw = new Pdraw(pg, drawArea->widget, nullptr);
        pdraw->imageText = 1;
    }
    _setValues(MGR_VERTICAL, 0, 1, 10, 1);
    setSelfDestroy(false);
    setSelectionMode(-1);
}

Browser::~Browser()
{
    // Nothing may reach the owner while the view goes.
    topCallback = nullptr;
    hscrollCallback = nullptr;
    scriptCallback = nullptr;
    inputHitCallback = nullptr;
    selectionCallback = nullptr;
    resizeCallback = nullptr;
    annotCallback = nullptr;
    inlineCreateProc = nullptr;
    inlineRemoveProc = nullptr;
    inlineRepositionProc = nullptr;
    // Runs after the owner's procedures are cleared but while pdraw, the trees and the arena still
    // exist.
    _clearInlines();
    memset(&selection, 0, sizeof selection);
    memset(&clipboard, 0, sizeof clipboard);
    delete pdraw;
    // The trees were created in the arena, so they go before it.
    TREEdestroy(geomTree);
    TREEdestroy(elementTree);
    FALLOCdestroy(arena);
    ILISTdestroy(inlineList);
    ILISTdestroy(breakList);
    delete render;
    ERRdestroy(figureErr);
}

// Binds the view to its book, once: a non-null et marks it as bound, and a second call raises an
// error and returns 0. The arguments are checked before anything is stored, so a call refused for
// a missing one leaves the view unbound and can be repeated. A new root or stylesheet later goes
// through reset.
int Browser::init(_Et* book, unsigned long root, _Styles* sheet, void* data, BrowserTopProc topProc,
                  BrowserScriptProc scriptProc, BrowserInputHitProc hitProc,
                  BrowserSelectionProc selectProc, BrowserResizeProc resizeProc)
{
    if (et) {
        ERRraise(nullptr, BROWSER_ERR_ALREADY_BOUND);
        return 0;
    }
    // Only the first gap is reported, in the order stylesheet, book, root.
    const char* missing = !sheet  ? "style database"
                          : !book ? "element tree"
                          : !root ? "root"
                                  : nullptr;
    if (missing) {
        ERRraise(nullptr, BROWSER_ERR_NOT_GIVEN, missing);
        return 0;
    }
    styles = sheet;
    rootEid = root;
    et = book;
    // Element ids are counted with both ends included: root 10 and last element 29 give 20.
    elementCount = (int)(ETgetLast(et, (EtElement)root) - root + 1);
    topCallback = topProc;
    scriptCallback = scriptProc;
    inputHitCallback = hitProc;
    selectionCallback = selectProc;
    resizeCallback = resizeProc;
    clientData = data;
    top.offset = 0;
    top.eid = root;
    bottom.eid = 0;
    bottom.offset = 0;
    // The element order depends on the book, so the tree must have it before records are compared.
    TREEsetCompareData(elementTree, et);

    render = new Render(et, root, styles, this);
    // The callbacks must be in place before the move at the end has anything laid out.
    _BROWSERinstallCallbacks(render);

    long p = pageSize(elementCount);
    // The range reaches one page past the last element's distance from the root: root 1 and last
    // element 100 give a page of 5 and a range of 99 + 5 = 104. It is set before the page because
    // the constructor left it at 10, and 1000 elements already need a page of 50.
    _setValues(MGR_VERTICAL, -1, -1, (long)(_lastEid() - root) + p, -1);
    _setValues(MGR_VERTICAL, -1, p, -1, -1);
    _setValues(MGR_VERTICAL, 0, -1, -1, -1);
    _setupHScroll();
    if (pdraw)
        pdraw->setBackground(nullptr);
    moveToElement(root, 0, 1);
    return 1;
}

// The view keeps only the pointer and its destructor does not free the store, so the store must
// stay alive as long as the view uses it.
void Browser::attachAnnots(_Annot* store, BrowserAnnotProc callback)
{
    annots = store;
    annotCallback = callback;
}

// Takes reposition before remove, the reverse of the order in which the fields are declared.
void Browser::registerInlineProcs(BrowserInlineCreateProc create,
                                  BrowserInlineRepositionProc reposition,
                                  BrowserInlineRemoveProc remove)
{
    inlineCreateProc = create;
    inlineRepositionProc = reposition;
    inlineRemoveProc = remove;
}

void Browser::setHScrollCallback(BrowserHscrollProc callback)
{
    hscrollCallback = callback;
}

// Changes the root and stylesheet but keeps the book, the owner's procedures and the client data.
// Null arguments are refused before anything changes. With move 0 no new position is chosen here,
// so the caller has to move the view itself.
int Browser::reset(unsigned long root, _Styles* sheet, char move)
{
    if (!sheet) {
        ERRraise(nullptr, BROWSER_ERR_NOT_GIVEN, "style database");
        return 0;
    }
    if (!root) {
        ERRraise(nullptr, BROWSER_ERR_NO_ROOT, "EIDNULL");
        return 0;
    }
    rootEid = root;
    styles = sheet;
    // Before init there is no book to count or lay out, so the values are just stored, and this
    // counts as success.
    if (!et)
        return 1;
    elementCount = (int)(ETgetLast(et, (EtElement)root) - root + 1);
    if (render)
        render->reset(et, root, styles);
    // The old records describe the former root and styles, so they go before any new layout.
    _clear();
    long p = pageSize(elementCount);
    _setValues(MGR_VERTICAL, 0, p, (long)(_lastEid() - root) + p, -1);
    _setupHScroll();
    if (move)
        moveToElement(root, 1, 1);
    return 1;
}

unsigned long Browser::_lastEid() const
{
    // Reads rootEid and et, so both must be set before the scroll range is worked out; without a
    // book the answer is 0.
    return et ? ETgetLast(et, (EtElement)rootEid) : 0;
}

_StyleStruct* Browser::_style(unsigned long eid, const char* pseudo) const
{
    // Gives null when the stylesheet, the book or the element is lacking, so callers must expect
    // it; _isColumn accepts that null and answers false.
    return styles && et && eid ? STYLESqueryStyle(styles, pseudo, et, (long)eid) : nullptr;
}

bool Browser::_isColumn(_StyleStruct* style) const
{
    // STYLE_FLAG_COLUMN is a bit number, not a mask, hence the shift.
    return style && (style->flags & (1u << STYLE_FLAG_COLUMN));
}

void Browser::getMinMax(long* minWidth, long* minHeight, long* maxWidth, long* maxHeight)
{
    // Each pointer may be null, so a caller can ask for a single limit.
    if (minWidth)
        *minWidth = 200;
    if (minHeight)
        *minHeight = 200;
    if (maxWidth)
        *maxWidth = -1;
    if (maxHeight)
        *maxHeight = -1;
}

char Browser::showActive(char on)
{
    WinObj::showActive(on);
    // The base class is told even when nothing changes; only the raster work is skipped.
    if (on == active)
        return 1;
    // The active inline raster follows the view; switching it off repaints only that raster.
    if (activeRaster && on) {
        activeRaster->showActive(1, 0);
    } else if (activeRaster) {
        inlineExposeOnly = 1;
        activeRaster->showActive(0, 1);
        // Cleared at once, or later repaints would stay limited to the raster.
        inlineExposeOnly = 0;
    }
    active = on;
    return 1;
}
