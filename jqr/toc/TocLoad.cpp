// Building and binding the view, loading the outline from the book's directory (depth- or
// breadth-first, as the directory is stored), expanding and collapsing entries.
#include "jqr/toc/Toc.h"

#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/str.h"
#include "engine/base/utlattr.h"
#include "engine/book/et.h"
#include "jqr/include/mgr.h"
#include "engine/styles/styles.h"
#include "jqr/pdraw/Pdraw.h"
#include "engine/render/Render.h"

namespace {

// Used when the style sheet names no positive "levels" value; _configuredLevels may still take one
// off it.
enum { DEFAULT_LEVELS = 2 };

// The toolkit calls plain functions, so these adapters take the Toc back out of the void pointer.
// That pointer was registered as a Toc*, so the cast must name Toc and not a base class.
void _TOChandleEvent(Mgr*, void* toc, _MgrEvent* event)
{
    static_cast<Toc*>(toc)->_handleEvent(event);
}

void _TOChandleScroll(Mgr*, void* toc, long orientation, int action, long value)
{
    // The window is made with MGR_SWIN_VERTICAL, so a scroll of another orientation is ignored.
    if (orientation == MGR_VERTICAL)
        static_cast<Toc*>(toc)->_handleScroll(action, value);
}

void _TOCtextExtent(Render*, void* toc, _StyleStruct* style, const char* text, int length,
                    int* ascent, int* descent, int* width)
{
    static_cast<Toc*>(toc)->_textExtent(style, text, length, ascent, descent, width);
}

void _TOCdrawText(Render*, void* toc, _StyleStruct* style, const char* text, int length, int x,
                  int baseline, unsigned long, int, int, int passFlags)
{
    static_cast<Toc*>(toc)->_drawText(style, text, length, x, baseline, passFlags);
}

void _TOCdrawLine(Render*, void* toc, _StyleStruct* style, unsigned long, int, int x1, int y1,
                  int x2, int y2, int passFlags, RenderDrawObject)
{
    static_cast<Toc*>(toc)->_drawLine(style, x1, y1, x2, y2, passFlags);
}

void _TOCrenderHook(Render*, void* toc, unsigned long, int, int*, int* y, int*, int lineSpacing,
                    int passFlags)
{
    if (!(passFlags & RENDER_MEASURE))
        static_cast<Toc*>(toc)->_elementStart(y, lineSpacing, passFlags);
}

} // namespace

// Runs first in both constructors. _newRender deletes the old renderer and _build reads mode, so
// both depend on the values set here.
void Toc::_zero()
{
    err = ERRnew("Toc");
    fonts = nullptr;
    colors = nullptr;
    pdraw = nullptr;
    viewWidth = viewHeight = resizeWidth = drawLimit = 0;
    clientData = nullptr;
    selectCallback = nullptr;
    changedCallback = nullptr;
    book = nullptr;
    rootEid = lastEid = 0;
    // Negative means no outline record was found for the root; _initialLoad then loads nothing.
    rootTocIdx = -1;
    tdirName[0] = 0;
    styles = nullptr;
    drawingArea = nullptr;
    render = nullptr;
    activeRecord = activeSection = 0;
    query = nullptr;
    mode = TOC_SWAPPED_HIGHLIGHT;
    hookNode = drawNode = activeNode = nullptr;
    hasFocus = 0;
    root = topNode = bottomNode = lastVisibleNode = nullptr;
    lineCount = 0;
    // A view starts as its own clipboard owner; the copying constructor replaces this with the
    // owner of the view it copies.
    clipboardOwner = this;
}

// Leaves the view unbound: book is null and there is no tree until init or reset supplies them.
Toc::Toc(Pg* pg_, Pfonts* fonts_, Pcolors* colors_, const char*, WinObj* parent)
    : MgrSwin("toc", pg_, parent, MGR_SWIN_VERTICAL)
{
    _zero();
    fonts = fonts_;
    colors = colors_;
    _build();
}

// Makes a second view of the same outline. Book, fonts and colors are shared by pointer, while the
// node tree is duplicated because each view frees its own nodes. The query is not carried over and
// stays null.
Toc::Toc(Pg* pg_, WinObj* parent, Toc* other, _Styles* styles_)
    : MgrSwin("toc", pg_, parent, MGR_SWIN_VERTICAL)
{
    _zero();
    fonts = other->fonts;
    colors = other->colors;
    clientData = other->clientData;
    clipboardOwner = other->clipboardOwner;
    selectCallback = other->selectCallback;
    changedCallback = other->changedCallback;
    book = other->book;
    rootEid = other->rootEid;
    lastEid = other->lastEid;
    memcpy(tdirName, other->tdirName, sizeof tdirName);
    activeRecord = other->activeRecord;
    activeSection = other->activeSection;
    mode = other->mode;
    lineCount = other->lineCount;
    styles = styles_ ? styles_ : other->styles;
    // Must follow the copy of mode, which _build reads to set up pdraw, and book and styles must
    // be in place before _newRender hands them to the renderer.
    _build();
    _newRender();
    root = (_TocNode*)OScalloc(sizeof(_TocNode));
    if (!root || !other->root || !_treeDup(root, other->root)) {
        // A partial copy is given up whole: the view stays empty.
        _freeTree();
        lineCount = 0;
        return;
    }
    _TocNode* active = activeRecord ? _findNodeByEID(activeRecord, nullptr, nullptr) : nullptr;
    if (active) {
        active->flags |= TOC_NODE_SELECTED;
        // Descendants follow their ancestor directly in pre-order and have a greater level, so the
        // walk ends at the first node that is not deeper. With active at level 2 and the next
        // levels 3, 4, 3, 2, the first three are flagged.
        for (_TocNode* n = _findNextNode(active); n && n->level > active->level;
             n = _findNextNode(n))
            n->flags |= TOC_NODE_SELECTED;
    }
    // The view opens one entry above the active one, to show some context. If the active entry is
    // the very first it becomes the top itself, and with no active entry the top is the start of
    // the outline.
    _TocNode* before = active ? _findPrevNode(active) : nullptr;
    topNode = before ? before : active ? active : root->firstChild;
    // _lastNode works from lineCount, copied from the other view above, and not from anything
    // drawn.
    bottomNode = lastVisibleNode = _lastNode();
    _setValues(MGR_VERTICAL, -1, -1, lineCount > 0 ? lineCount : 1, -1);
    _setScroll(_findLineByNode(topNode));
}

void Toc::_build()
{
    MgrSwin::addCallback(1, _TOChandleScroll, this);
    for (int kind : {MGR_KIND_RESIZE, MGR_KIND_EXPOSE, MGR_KIND_BUTTON, MGR_KIND_KEY})
        MgrSwin::addCallback(kind, _TOChandleEvent, this);
    short x, y, w, h;
    getDrawingRect(&drawingArea, &x, &y, &w, &h);
    // Without a widget pdraw stays null, which _redrawFrom tests before it draws.
    if (drawingArea && drawingArea->widget) {
        pdraw = new Pdraw(pg, drawingArea->widget, nullptr);
        pdraw->imageText = (mode & TOC_SWAPPED_HIGHLIGHT) ? 1 : 0;
    }
    setSelfDestroy(0);
    // A provisional range; init, reset and the copying constructor put the real line count in its
    // place.
    _setValues(MGR_VERTICAL, 0, 1, 10, 1);
}

// Call it after book and styles are set, since the renderer receives them in its constructor. It
// replaces an earlier renderer, and the callbacks have to be registered again on the new one. The
// this passed here is what the adapters above cast back to Toc.
void Toc::_newRender()
{
    delete render;
    render = new Render(book, book ? ETgetRoot(book) : 0, styles, this);
    render->setCallback(RENDER_CB_TEXT_EXTENT, _TOCtextExtent);
    render->setCallback(RENDER_CB_DRAW_TEXT, _TOCdrawText);
    render->setCallback(RENDER_CB_DRAW_LINE, _TOCdrawLine);
    render->setCallback(RENDER_CB_ELEMENT_START, _TOCrenderHook);
}

Toc::~Toc()
{
    delete pdraw;
    delete render;
    render = nullptr;
    // _freeTree deletes the entries but keeps the root node, which therefore needs its own OSfree.
    _freeTree();
    OSfree(root);
    ERRdestroy(err);
}

void Toc::getMinMax(long* minW, long* minH, long* maxW, long* maxH)
{
    if (minW)
        *minW = MIN_WIDTH;
    if (minH)
        *minH = MIN_WIDTH;
    if (maxW)
        *maxW = -1;
    if (maxH)
        *maxH = -1;
}

char Toc::showActive(char active)
{
    WinObj::showActive(active);
    hasFocus = active;
    return 1;
}

// Called at the end of a load, an expansion and a collapse, when lineCount already matches the
// tree.
void Toc::_changed()
{
    if (changedCallback)
        changedCallback(this, clientData);
}

// The thumb spans the entries wholly in view from the top line, so that its share of the
// track is theirs of the outline.
void Toc::_setScroll(long value)
{
    // topNode must be current before this call, as the thumb size is measured from it. With 10
    // whole entries in view out of 40 the thumb takes a quarter of the track. Both numbers are
    // raised to at least 1, so an empty outline still gives a usable range.
    long shown = _wholeEntriesFrom(topNode);
    _setValues(MGR_VERTICAL, value, shown > 0 ? shown : 1, lineCount > 0 ? lineCount : 1, -1);
}

// Binds the view once and returns 1, or 0 with the view unbound again if loading fails. A view
// that already has a book is refused; reset is the way to change it.
int Toc::init(_Et* book_, unsigned long rootEid_, const char* tdirName_, _Styles* styles_,
              void* clientData_, TocSelectCallback select, TocChangedCallback changed)
{
    if (book) {
        ERRraise(err, TOC_ERR_ALREADY_BOUND, rootEid_, tdirName_ ? tdirName_ : "");
        return 0;
    }
    if (!styles_ || !book_) {
        ERRraise(err, TOC_ERR_NOT_BOUND, styles_ ? "element tree" : "style database",
                 tdirName_ ? tdirName_ : "");
        return 0;
    }
    book = book_;
    rootEid = rootEid_;
    // Last element within the root; top-level entries beyond it are left out of the outline.
    lastEid = ETgetLast(book, (EtElement)rootEid);
    rootTocIdx = -1;
    styles = styles_;
    selectCallback = select;
    changedCallback = changed;
    clientData = clientData_;
    strncpy(tdirName, tdirName_ ? tdirName_ : "", sizeof tdirName - 1);
    // strncpy writes no terminator when the name fills the buffer, so the last byte is set by hand
    // and a longer name is cut.
    tdirName[sizeof tdirName - 1] = 0;
    _newRender();
    root = (_TocNode*)OScalloc(sizeof(_TocNode));
    if (!root) {
        ERRraise(err, ENGINE_ERR_OUT_OF_MEMORY_FOR, "toc buffer");
        // A null book marks the view as unbound, so init can be tried again; _newRender then
        // deletes the renderer left here.
        book = nullptr;
        return 0;
    }
    // The root stands for no directory record. Its index differs from the -1 that ends a sibling
    // list, and its zeroed level makes the top entries level 1.
    root->tocIdx = -2;
    root->flags = TOC_NODE_EXPANDABLE;
    if (!_initialLoad()) {
        // A directory that cannot be opened leaves the view unbound, so that it can be bound
        // again to another directory.
        delete render;
        render = nullptr;
        OSfree(root);
        root = nullptr;
        book = nullptr;
        return 0;
    }
    topNode = root->firstChild;
    bottomNode = lastVisibleNode = _lastNode();
    _setValues(MGR_VERTICAL, 0, -1, lineCount > 0 ? lineCount : 1, -1);
    return 1;
}

// Reloads the outline in place. A null or zero argument keeps the present value, so reset with no
// new values simply reads the directory again. The result is 1 even when the directory cannot be
// opened, in which case the view is left empty.
int Toc::reset(_Et* book_, unsigned long rootEid_, const char* tdirName_, _Styles* styles_)
{
    if (book_)
        book = book_;
    if (rootEid_) {
        rootEid = rootEid_;
        if (book)
            lastEid = ETgetLast(book, (EtElement)rootEid);
    }
    if (tdirName_) {
        strncpy(tdirName, tdirName_, sizeof tdirName - 1);
        tdirName[sizeof tdirName - 1] = 0;
    }
    if (styles_)
        styles = styles_;
    rootTocIdx = -1;
    lineCount = 0;
    query = nullptr;
    // The sheet kept above: a null argument keeps the view's sheet, and the renderer's too.
    if (render)
        render->reset(book, book ? ETgetRoot(book) : 0, styles);
    else if (book)
        _newRender();
    if (!root)
        root = (_TocNode*)OScalloc(sizeof(_TocNode));
    if (root) {
        _freeTree();
        root->tocIdx = -2;
        // Assigning the flags whole also clears TOC_NODE_EXPANDED from the old tree, and any
        // selected flag that _createNode would pass on to new entries.
        root->flags = TOC_NODE_EXPANDABLE;
    }
    drawNode = activeNode = nullptr;
    if (root && book)
        _initialLoad();
    topNode = bottomNode = lastVisibleNode = root ? root->firstChild : nullptr;
    // The nodes that showed the active section were freed with the old tree. The section is
    // remembered, cleared and set again so that it is looked up among the new nodes.
    unsigned long previous = activeSection;
    activeRecord = activeSection = 0;
    setActiveSection(previous);
    _setValues(MGR_VERTICAL, -1, -1, lineCount > 0 ? lineCount : 1, -1);
    // Scrolls to the active entry if the new tree has one, otherwise to the first line.
    _setScroll(activeNode ? _findLineByNode(activeNode) : 0);
    redraw();
    return 1;
}

// ---- loading ----

_TocNode* Toc::_expandNode(_TocNode* node)
{
    // Loads one level of children and returns the last of them, or null if there are none. The
    // breadth-first loader uses that result to link levels together. The node must not be expanded
    // already, or its children would be added a second time.
    _TocNode* last = nullptr;
    unsigned long added = 0;
    for (long idx = ETgetTocFirstChild(book, (int)node->tocIdx); idx != -1;
         idx = ETgetTocRightSibling(book, (int)idx)) {
        // The final 0 keeps _treeAddNode from counting; the loop below adds the total in one climb
        // instead of one climb per child.
        _TocNode* child = _createNode(node, last, idx, 0);
        if (!child)
            break;
        _initializeNodeToElement(child);
        last = child;
        added++;
    }
    // A count covers the whole loaded subtree, so the ancestors grow too. Three children under a
    // level 1 entry add 3 to that entry and 3 to the root.
    for (_TocNode* up = node; up; up = up->parent)
        up->count += added;
    // Collapsed entries hold no nodes, so the root's count is exactly the number of lines.
    lineCount = root->count;
    return last;
}

// Builds the top level from tocIdx and its right siblings. The siblings may run on past the root
// element, hence the test against lastEid: with lastEid 500 and siblings at 100, 300 and 620, the
// first two become entries.
void Toc::_expandRootNode(long tocIdx)
{
    _TocNode* last = nullptr;
    for (long idx = tocIdx; idx != -1; idx = ETgetTocRightSibling(book, (int)idx)) {
        EtElement el = 0;
        ETgetTocElement(book, (int)idx, &el, nullptr);
        if (el > lastEid)
            break;
        _TocNode* node = _createNode(root, last, idx, 1);
        if (!node)
            break;
        _initializeNodeToElement(node);
        last = node;
    }
}

void Toc::_expandToNLevels(int levels)
{
    if (EToptimalTocTraversalOrder(book))
        _expandToNLevelsDepthFirst(levels);
    else
        _expandToNLevelsBreadthFirst(levels);
    // The depth-first loader returns from several places and leaves lineCount alone, so it is
    // taken here for both orders.
    lineCount = root->count;
}

// Creates nodes in pre-order without recursion: down to a first child while the level allows,
// otherwise on to the next sibling of the node or of an ancestor. With levels 2 the order is A,
// A1, A2, B, B1, and the children of A1 are not read.
void Toc::_expandToNLevelsDepthFirst(int levels)
{
    _TocNode* current = root;
    for (;;) {
        if (current->level < levels) {
            // The root has no record of its own, so its first child is the record found for the
            // root element.
            long first =
                current == root ? rootTocIdx : ETgetTocFirstChild(book, (int)current->tocIdx);
            if (first != -1 && first >= 0) {
                _TocNode* child = _createNode(current, nullptr, first, 1);
                if (!child)
                    return;
                _initializeNodeToElement(child);
                current = child;
                continue;
            }
        }
        // Reached when no top entry was made, for example with levels 0; there is nothing to move
        // on to.
        if (current == root)
            return;
        // The next record after the subtree: a sibling of the node or of an ancestor.
        _TocNode* holder = current;
        long idx = -1;
        for (; holder && holder != root; holder = holder->parent) {
            idx = ETgetTocRightSibling(book, (int)holder->tocIdx);
            // Either a sibling was found, or the climb has reached a top entry, whose parent has
            // no record to ask about.
            if (idx != -1 || holder->level <= 1)
                break;
        }
        if (idx == -1 || !holder || holder == root)
            return;
        EtElement el = 0;
        ETgetTocElement(book, (int)idx, &el, nullptr);
        if (el > lastEid)
            return;
        // The new node goes directly after holder, the ancestor whose sibling it is, and counts up
        // at once because the total is not known in advance.
        _TocNode* next = _createNode(holder->parent, holder, idx, 1);
        if (!next)
            return;
        _initializeNodeToElement(next);
        current = next;
    }
}

void Toc::_unchainLevel(_TocNode* chain)
{
    for (_TocNode* node = chain; node;) {
        // Read before the link is cut, since the chain continues through it.
        _TocNode* next = node->nextSibling;
        // The flag marks a nextSibling that really points to a cousin. Left in place, it would
        // make line counting and tree freeing run from one parent's children into another's.
        if (node->flags & TOC_NODE_CHAINED) {
            node->flags &= ~TOC_NODE_CHAINED;
            node->nextSibling = nullptr;
        }
        node = next;
    }
}

// Each level is walked as one chain: the last child of one expanded node is linked for the
// time of the load to the first child of the next, so that the next level is one chain too.
void Toc::_expandToNLevelsBreadthFirst(int levels)
{
    _expandRootNode(rootTocIdx);
    _TocNode* chain = root->firstChild;
    for (int level = 2; level <= levels && chain; level++) {
        _TocNode* nextChain = nullptr;
        _TocNode* previousLast = nullptr;
        // With A holding A1 and A2, and B holding B1, A2 is linked to B1 for the time being. The
        // next round then walks A1, A2, B1 without going back through the parents.
        for (_TocNode* node = chain; node; node = node->nextSibling) {
            _TocNode* last = _expandNode(node);
            if (!last)
                continue;
            if (previousLast) {
                previousLast->nextSibling = node->firstChild;
                previousLast->flags |= TOC_NODE_CHAINED;
            } else {
                nextChain = node->firstChild;
            }
            previousLast = last;
        }
        // The level just walked can be cut apart now and not sooner, because the loop above
        // followed its borrowed links.
        _unchainLevel(chain);
        chain = nextChain;
    }
    // The deepest level loaded was chained but not walked, so its links are still to be cut. An
    // empty chain passes through harmlessly.
    _unchainLevel(chain);
}

int Toc::_configuredLevels()
{
    int levels = DEFAULT_LEVELS;
    const char* attributes = styles ? STYLESinqSheetAttributes(styles) : nullptr;
    char value[64];
    if (attributes && UTILgetAttr(attributes, "levels", value, sizeof value, strXtab_lower)) {
        // Text that is not a number gives 0 from atoi, so it leaves the default standing, as a
        // negative value does.
        int configured = atoi(value);
        if (configured > 0)
            levels = configured;
    }
    // Taken off after the sheet's value is applied: "levels" of 3 gives 2 for a virtual document,
    // and the default of 2 gives 1.
    if (ETgetDocType(book) == ET_DOC_VIRTUAL)
        levels--;
    return levels;
}

// Returns 0 when the directory cannot be opened. A root element without an outline record is not a
// failure: the result is 1 and the outline is empty.
int Toc::_initialLoad()
{
    if (ETopenTdir(book, tdirName) != 1)
        return 0;
    int levels = _configuredLevels();
    rootTocIdx = ETgetTocRootIdx(book, (EtElement)rootEid);
    root->count = 0;
    lineCount = 0;
    ETenableTocCache(book, 1);
    if (rootTocIdx >= 0)
        _expandToNLevels(levels);
    // init and reset set topNode and the scroll range after this function returns, so a callback
    // cannot rely on them during a load.
    _changed();
    return 1;
}

// ---- expanding and collapsing ----

void Toc::_redrawFrom(_TocNode* node, long line)
{
    // A node above the first line changes nothing on the screen; its geometry is stale.
    if (!pdraw || !viewWidth || (topNode && node->eid < topNode->eid))
        return;
    // If the node's line lies below the last one drawn, nothing on the screen changes and no
    // drawing is needed.
    if (!bottomNode || _findLineByNode(bottomNode) >= line) {
        // The area from the node down to the window's edge is cleared, because the entries below
        // it move. The height becomes 0 if the node starts beneath the edge.
        pdraw->clearArea(0, node->top, viewWidth,
                         viewHeight > node->top ? viewHeight - node->top : 0);
        _redraw(node->top, node->top, viewHeight, line, -1, 0);
    }
}

void Toc::_expand(_TocNode* node)
{
    startWait();
    // Adding or removing children does not move the node itself, so this line number stays valid
    // for the redraw below.
    long line = _findLineByNode(node);
    // The children are read from the directory now, so it is opened first, as in _initialLoad.
    ETopenTdir(book, tdirName);
    ETenableTocCache(book, 1);
    _expandNode(node);
    _redrawFrom(node, line);
    _setValues(MGR_VERTICAL, -1, -1, lineCount > 0 ? lineCount : 1, -1);
    _setScroll(_findLineByNode(topNode));
    // The active section may have an entry of its own among the new children.
    setActiveSection(activeSection);
    endWait();
    _changed();
}

void Toc::_collapse(_TocNode* node)
{
    long line = _findLineByNode(node);
    bool topInside = topNode && topNode != node && topNode->eid > node->eid &&
                     _findLineByNode(topNode) <= line + (long)node->count;
    _treeDelChildren(node);
    // _treeDelChildren leaves counts alone, so node->count still holds the old total here and must
    // be zeroed after this loop. Collapsing an entry of 5 takes a parent's 12 down to 7.
    for (_TocNode* up = node->parent; up; up = up->parent)
        up->count -= node->count;
    node->count = 0;
    node->firstChild = nullptr;
    lineCount = root->count;
    node->flags = (node->flags & ~TOC_NODE_EXPANDED) | TOC_NODE_EXPANDABLE;
    // Must come before _redrawFrom, which reads topNode. _releaseNode sets the top, bottom and
    // last visible pointers to null together when it frees one of them, so the collapsed node
    // stands in for what is gone.
    if (topInside || !topNode)
        topNode = node;
    if (!bottomNode)
        bottomNode = lastVisibleNode = node;
    _redrawFrom(node, line);
    // The entry that was active may have been freed with the children, so the section is matched
    // again to the tree that remains.
    setActiveSection(activeSection);
    _setValues(MGR_VERTICAL, -1, -1, lineCount > 0 ? lineCount : 1, -1);
    _setScroll(_findLineByNode(topNode));
    _changed();
}

void Toc::_handleAnnotInput(_TocNode* node)
{
    // Tested first because an expanded entry normally keeps TOC_NODE_EXPANDABLE as well.
    if (node->flags & TOC_NODE_EXPANDED)
        _collapse(node);
    else if (node->flags & TOC_NODE_EXPANDABLE)
        _expand(node);
}
