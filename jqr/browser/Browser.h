// The document view: a scrolled drawing window that lays out the subtree of one root element of
// a compiled book with a stylesheet through the element renderer, and draws it. While it draws
// it keeps one layout record for every piece it puts on the screen; the records serve repainting
// after an expose, scrolling by lines and pages, and the geometry queries of the owner.
//
// The vertical scroll bar counts element ids from the root, not pixels: the view never lays out
// the whole book, only the window from its top position.
//
// Invariants:
// - every layout record lives in `arena` and is in both `geomTree` (position order) and
//   `elementTree` (element order); break records live in `arena` and `breakList` only;
// - flag BROWSER_LAID_OUT is set exactly while the records cover what the window shows;
// - `_clear` empties both trees and `breakList`, frees the arena and clears that flag.
#ifndef VORDIX_JQR_BROWSER_BROWSER_H
#define VORDIX_JQR_BROWSER_BROWSER_H

#include <set>
#include <string>

#include "engine/base/err.h"
#include "jqr/mgr/MgrSwin.h"
#include "engine/render/InlineFiles.h"
#include "engine/render/Render.h"
#pragma GCC visibility push(default)

struct _Et;
struct _EtGen;
struct _Styles;
struct _StyleStruct;
struct _Annot;
struct _IndexQuery;
struct _IndexQueryFound;
struct _Falloc;
struct _Ilist;
struct _TreeDummy;
struct _MgrEvent;
class Pdraw;
class Pfont;
class Pfonts;
struct Pcolor;
class Pcolors;
class Raster;
class Browser;

// One piece of the layout, in content coordinates (x before hOffset is taken off).
struct _BrowserGeomRec {
    RenderDrawObject kind;
    unsigned long eid;
    long offset; // text offset; in ranges also -1 element, -2 icon, -3 mark, -4 inline
    int length;
    int x1, y1, x2, y2; // y2 is the baseline for text
    int lineTop;
    int descent; // text: below the baseline; icons and marks: the pen x they were placed at
    char inColumn;
};

struct _BrowserSelectRec {
    _BrowserGeomRec startRec;
    _BrowserGeomRec endRec;
    int mode;
    int state; // 1 being made, 2 held, 4 moving end is start, 0x10 query hit, 0x20 from selection
};

enum BrowserFlags {
    BROWSER_HIT_MODE = 0x1,
    BROWSER_LAID_OUT = 0x2,
    BROWSER_RECORD_SEARCH = 0x4,
    BROWSER_MOTION = 0x8,
    BROWSER_INLINE_TEXT = 0x10,
    BROWSER_LINE_FOUND = 0x20,
    BROWSER_OFFSET_REACHED = 0x40,
    BROWSER_PAGING_UP = 0x80,
    BROWSER_HSCROLL = 0x800
};

// The view's own pass flags, beside the renderer's.
enum BrowserPassFlags {
    BROWSER_PASS_HIT = 0x1,
    BROWSER_PASS_AT_X = 0x2,
    BROWSER_PASS_INVERT = 0x200,
    BROWSER_PASS_LINE_CALC = 0x400
};

typedef int (*BrowserTopProc)(Browser* view, void* clientData, unsigned long eid, int how);
typedef void (*BrowserHscrollProc)(Browser* view, void* clientData, long offset, long width);
typedef void (*BrowserScriptProc)(Browser* view, void* clientData, unsigned long eid, int value);
typedef void (*BrowserInputHitProc)(Browser* view, void* clientData, unsigned long eid, int a,
                                    int b, int c);
typedef void (*BrowserSelectionProc)(Browser* view, void* clientData, char a, char b, char c,
                                     char d, char e);
typedef void (*BrowserResizeProc)(Browser* view, void* clientData, int width, int height);
typedef void (*BrowserAnnotProc)(Browser* view, void* clientData, unsigned long eid, int value);
typedef char (*BrowserInlineCreateProc)(Browser* view, void* clientData, const char* script,
                                        WinObj* parent, int value, WinObj** out, void** data);
typedef void (*BrowserInlineRepositionProc)(Browser* view, void* clientData, const char* script,
                                            int value, WinObj* object, void* data);
typedef void (*BrowserInlineRemoveProc)(Browser* view, void* clientData, WinObj* object,
                                        void* data);

// Renderer callbacks and the window's callbacks (free functions, the view as client data).
void _BROWSERhandleScroll(Mgr* swin, void* view, long orientation, int type, long value);
void _BROWSERhandleText(Mgr* canvas, void* view, _MgrEvent* event);
int _BROWSERgcomp(const void* a, const void* b, void* data);
int _BROWSERecomp(const void* a, const void* b, void* et);

class Browser : public MgrSwin {
public:
    Browser(Pg* pg, Pfonts* pfonts, Pcolors* pcolors, char* name, WinObj* parent, long flags);
    ~Browser() override;
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    int init(_Et* et, unsigned long root, _Styles* styles, void* clientData,
             BrowserTopProc topCallback, BrowserScriptProc scriptCallback,
             BrowserInputHitProc inputHitCallback, BrowserSelectionProc selectionCallback,
             BrowserResizeProc resizeCallback);
    void attachAnnots(_Annot* annots, BrowserAnnotProc annotCallback);
    void registerInlineProcs(BrowserInlineCreateProc create, BrowserInlineRepositionProc reposition,
                             BrowserInlineRemoveProc remove);
    void setHScrollCallback(BrowserHscrollProc callback);
    int reset(unsigned long root, _Styles* styles, char move);

    // ---- moves and geometry ----
    int moveToElement(unsigned long eid, char redraw, char forward);
    int moveToElement(unsigned long eid, int offset, char redraw, char forward);
    void rebuild();
    void redraw();
    void setSelectionMode(int mode);
    int getElementHeight(unsigned long eid, int width);
    int getElementGeometry(unsigned long eid, int* x, int* y, int* width, int* height);
    int isElementVisible(unsigned long eid);
    unsigned long inqBottomElement();
    int inqItemSelected();
    int forceHighlight(char) { return 1; }
    long hscroll(long offset);

    void getMinMax(long* minWidth, long* minHeight, long* maxWidth, long* maxHeight) override;
    char showActive(char on) override;

    // ---- state (read by the owner's tests and the view's other files) ----
    Pfont* currentFont;
    unsigned long flags;
    WinObj* drawArea;
    Pdraw* pdraw;
    int layoutWidth;
    int viewHeight;
    _Falloc* arena;
    _TreeDummy* geomTree;
    _TreeDummy* elementTree;
    _Ilist* inlineList;
    Raster* activeRaster;
    _BrowserGeomRec* activeRasterRec;
    char inlineExposeOnly;
    int pressKind;
    _BrowserGeomRec pressRec;
    char dragging;
    char dragged; // a drag motion came since the last press
    void* clientData;
    BrowserTopProc topCallback;
    BrowserHscrollProc hscrollCallback;
    BrowserScriptProc scriptCallback;
    BrowserInputHitProc inputHitCallback;
    BrowserSelectionProc selectionCallback;
    BrowserResizeProc resizeCallback;
    BrowserAnnotProc annotCallback;
    BrowserInlineCreateProc inlineCreateProc;
    BrowserInlineRemoveProc inlineRemoveProc;
    BrowserInlineRepositionProc inlineRepositionProc;
    _Annot* annots;
    // The reports of inline figures and texts that cannot be shown, under a name of their own so
    // that a host can tell them from the engine's reports on the way to a fallback.
    _Err* figureErr;
    std::set<std::string> figuresReported; // why each figure left out was, each said once
    Pfonts* pfonts;
    Pcolors* pcolors;
    _Et* et;
    _Styles* styles;
    unsigned long rootEid;
    Render* render;
    int elementCount;
    int hOffset;
    int contentWidth;
    char active;
    _IndexQuery* lookupQuery;
    _BrowserSelectRec selection;
    _BrowserSelectRec highlight;
    _BrowserSelectRec clipboard;
    // The range whose text was last cut to the limit: a range is reported once, however often
    // other programs read it.
    _BrowserSelectRec cutReported;
    _BrowserGeomRec top;
    _BrowserGeomRec bottom;
    unsigned long reportEid;
    char moving; // an owner's move to an element is under way
    struct Target {
        int state;
        unsigned long wantedEid;
        int wantedOffset;
        int hitLength, hitX, hitY;
        unsigned long lineEid;
        int lineOffset, lineLength, lineX, lineY, lineBottom;
    } target;
    long currentHit[6];
    int exposeTop, exposeBottom;
    int clipRect[4];
    _Ilist* breakList;

    // ---- drawing (BrowserDraw.cpp, BrowserDrawRecord.cpp) ----
    void _redraw(int x, int y, int maxY, int top, int bottom, unsigned long eid, int textOffset,
                 int passFlags, RenderDrawObject resumeAt);
    void _handleExpose(int x, int y, int width, int height, int count);
    void _handleResize(int width, int height);
    void _redrawArea(int top, int bottom, int passFlags);
    void _redrawRecord(_BrowserGeomRec* rec, int skip, int passFlags);
    void _redrawRegion(_BrowserGeomRec* from, _BrowserGeomRec* to);
    void _redrawLineBelow(_BrowserGeomRec* next, int lowest);
    int _isBreakingElement(unsigned long eid, _EtGen* walk, int direction);
    void _drawText(_StyleStruct* style, const char* text, int length, int x, int baseline,
                   unsigned long eid, int offset, RenderDrawObject kind, int noRecord,
                   int passFlags, char useRendererExtent);
    void _drawLine(_StyleStruct* style, unsigned long eid, int value, int x1, int y1, int x2,
                   int y2, int record, int passFlags, RenderDrawObject kind);
    int _drawIcon(_StyleStruct* style, unsigned long eid, int x, int baseline, const char* name,
                  const char* alternative, int elementIcon, int record, int passFlags);
    int _drawAnnot(unsigned long eid, int* x, int baseline, int* maxY, int record, int passFlags);
    Pfont* _inqFont(_StyleStruct* style);
    Pcolor* _inqForeground(_StyleStruct* style);
    void _addBreak(unsigned long eid, int yBefore, int yAfter, RenderDrawObject kind,
                   int passFlags);
    _BrowserGeomRec* _keep(const _BrowserGeomRec& rec);
    void _clearBand(int x, int y, int width, int height);

    // ---- scrolling (BrowserScroll.cpp, BrowserLineAbove.cpp) ----
    void _handleScroll(long orientation, int type, long value);
    void _setupHScroll();
    int _getTotalWidth();
    void _incrDown(long* dx, long* dy);
    void _incrUp(long* dx, long* dy);
    void _pageDown();
    void _pageUp();
    int _getPreviousRecord(_BrowserGeomRec* rec, int* amount);
    void _checkRecord(unsigned long eid, int offset, RenderDrawObject kind, char inColumn, int x1,
                      int y1, int y2, int lineTop, int extra);
    void _reposition(int dy);
    void _deleteFromTree(_BrowserGeomRec* rec);
    void _setVerticalValue();
    void _startAt(const _BrowserGeomRec& rec);
    void _topFrom(const _BrowserGeomRec& rec);
    bool _scrollUpKeeping(int amount, _BrowserGeomRec* from);
    // Column runs are laid out whole, below the window too: scrolling through one repaints
    // their records and lays out again only after the break that ends the run.
    _BrowserGeomRec* _findRedrawFrom(_BrowserGeomRec** lastSeen);
    int _continueRedrawAfterColumn(_BrowserGeomRec* rec, int y);
    int _incrDownInColumn(_BrowserGeomRec* rec, int amount);
    void _pageDownInColumn(_BrowserGeomRec* rec);
    void _redrawAfterBreak(const _BrowserGeomRec& brk);
    void _dropAbove();
    // Measure-only layout from a line start until the line that holds a character is found
    // (`target` then holds it); page up checks with it that the old top's line stays in view.
    bool _measureToLine(unsigned long breaking, unsigned long eid, int offset);
    unsigned long _pageUpFit();
    bool _pageUpInText();

    // ---- geometry and moves (BrowserMove.cpp, BrowserGeometry.cpp) ----
    int _elementIsHidden(unsigned long eid);
    int _elementIsAllHidden(unsigned long eid);
    int _elementIsTextHidden(unsigned long eid);
    unsigned long _getFurthestHiddenAncestor(unsigned long eid);
    // A line starts at a breaking element, and the view's first line at its root.
    int _startsLine(unsigned long eid);
    unsigned long _getBreakingEid(unsigned long eid, int direction);
    // The breaking element a move in that direction puts at the top to show `shown`.
    unsigned long _getShownBreakingEid(unsigned long shown, int direction);
    unsigned long _getClosestCdata(unsigned long eid, char forward);
    int _canMoveToCdataElementOffset(unsigned long* outEid, long* outOffset, unsigned long eid,
                                     unsigned long shownEid, _StyleStruct* shownStyle,
                                     unsigned long breakingEid, char forward);
    void _moveToElement(unsigned long eid, char redraw, char forward, char wrap);
    void _moveToElement(unsigned long eid, int offset, char redraw, char forward);
    void _lineCalc(unsigned long eid, int offset, short length, short x, short baseline,
                   short descent);
    void _clear();
    unsigned long _lastEid() const;
    _StyleStruct* _style(unsigned long eid, const char* pseudo = nullptr) const;
    bool _isColumn(_StyleStruct* style) const;
    int _notifyTop(unsigned long eid, int how);
    // ---- selection and clipboard (BrowserSelection*.cpp) ----
public:
    int setSelectedRange(unsigned long startEid, long startOffset, unsigned long endEid,
                         long endOffset);
    int getSelectedRange(unsigned long* startEid, long* startOffset, unsigned long* endEid,
                         long* endOffset);
    int isSelected();
    char* getSelectedText(int form);
    void setStandardSelectionMode(int form);
    void copy(int type);
    int getCopiedRange(unsigned long* startEid, long* startOffset, unsigned long* endEid,
                       long* endOffset);
    void clearCopiedRange();

    int _checkHit(int x, int y, _BrowserGeomRec* rec);
    char* _getText(_BrowserGeomRec* rec, char* buffer, _StyleStruct** style);
    void _startSelection(int x, int y, long time, _BrowserGeomRec* rec);
    void _continueSelection(int x, int y, _BrowserGeomRec* rec);
    void _endSelection(int x, int y, long time);
    void _handleDouble(int x, int y, _BrowserGeomRec* rec, char extend);
    void _unselectAll(char repaint);
    void _unselectClipboard();
    void _selectNotify();
    char* _getSelection(int withTags, int asLaidOut);
    _BrowserGeomRec* _getPrevRec(_BrowserGeomRec* rec);

    // ---- input (BrowserInput.cpp) ----
    // Buttons, double clicks, motion and keys of the canvas, with the drag's auto-scroll loop.
    void _handleInput(_MgrEvent* event);
    void _handleButton(int x, int y, long detail, unsigned int buttons, unsigned int modifiers,
                       unsigned long time, int isDouble);
    void _handleKey(int x, int y, long detail, unsigned long time);
    void _handleMotion(int x, int y);
    void _handleText(int x, int y, _BrowserGeomRec* rec, long detail, unsigned int buttons,
                     unsigned int modifiers, unsigned long time, int isDouble);
    void _handleIcon(int x, int y, _BrowserGeomRec* rec, long detail, unsigned int buttons,
                     int isDouble);
    void _handleInline(int x, int y, _BrowserGeomRec* rec, long detail, unsigned int buttons,
                       int isDouble);
    void _handleAnnot(_BrowserGeomRec* rec, long detail, unsigned int buttons, int isDouble);
    bool _isHot(unsigned long eid, bool iconToo, RenderDrawObject kind);

    // ---- query hits (BrowserHits.cpp) ----
    void setLookup(_IndexQuery* query, char redraw);
    int first();
    int next();
    int previous();
    void _startHighlightSequence(int which);
    int _nextHighlightSequence(_BrowserSelectRec* out, int* isQueryHit);
    void _setLookupRange(_IndexQueryFound* hit, _BrowserSelectRec* out);
    int _recAndSelect(_BrowserGeomRec* rec, _BrowserSelectRec* range);
    int _recNotSelect(_BrowserGeomRec* rec, _BrowserSelectRec* range, _BrowserGeomRec* rest);
    int _getXdelta(_BrowserGeomRec* rec, int n);
    // Frames the parts of the text records in the band that are query hits.
    void _showHits(int topY, int bottomY);
    // The element before the top when the highlight sequence began: its hits' lower bound.
    unsigned long highlightFrom;
    void _moveToHit(const _IndexQueryFound& hit);

    // ---- inline objects (BrowserInline*.cpp) ----
public:
    // Absolute inline file names are read only under the data directory, the book's library
    // or a folder added here.
    void addInlineRoot(const char* folder);
    InlineFiles inlineFiles;
    // The tall inline object that the current page-up pass met (element 0: none).
    struct PageUpInline {
        unsigned long eid;
        RenderDrawObject kind;
        int height;
        int x;
    } pageUpInline;

    // Places one object at the pen; returns whether it was a text inline, and in *made
    // whether a non-text object exists.
    int _renderInline(const char* name, const char* arguments, unsigned long eid, int width, int* x,
                      int* y, int* maxY, int makeRecord, int offset, int passFlags,
                      int* made = nullptr);
    void* _inlineRaster(void* object, const char* arguments, unsigned long eid, int width, int* x,
                        int* y, int* maxY, int passFlags);
    void* _inlineText(void* object, const char* arguments, unsigned long eid, int width, int* x,
                      int* y, int* maxY, int passFlags);
    void* _inlineCgm(void* object, const char* arguments, unsigned long eid, int width, int* x,
                     int* y, int* maxY, int passFlags);
    void* _inlineUnshown(const std::string& path, const std::string& why, unsigned long eid, int* x,
                         int* y, int* maxY, int passFlags);
    void* _inlineCustom(void* object, const char* arguments, unsigned long eid, int width, int* x,
                        int* y, int* maxY, int passFlags);
    void* _inlineEqn(void* object, const char* arguments, unsigned long eid, int width,
                     int fontSize, int lineHeight, int* x, int* y, int* maxY, int passFlags);
    // Repaints an inline object's record.
    void _redrawInline(_BrowserGeomRec* rec, int passFlags);
    // The cache: keys, additions with eviction, and the objects' end.
    std::string _inlineKey(const char* name, const char* arguments, unsigned long eid) const;
    void _cacheInline(const std::string& key, void* object);
    void _clearInline(void* object, const char* key);
    void _clearInlines();
    void _resetInlines(char clearRasters, char unmapCustoms);
    _BrowserGeomRec* _replaceCurActiveRaster();
    void _removeCustomInline(unsigned long eid, const char* name, const char* arguments);
    void _repositionCustomInline(unsigned long eid, const char* name, const char* arguments,
                                 int dy);
    // The owner's window of a custom object follows its record when the records move, and
    // leaves when the record is dropped; a dropped active raster passes the state on.
    void _inlineRecordMoved(_BrowserGeomRec* rec, int dy);
    void _inlineRecordDropped(_BrowserGeomRec* rec);
    // The element's inline field split into name and rest; false when it has none.
    bool _inlineOf(unsigned long eid, std::string* name, std::string* rest);
    // Scrolling through objects taller than the window (BrowserInlineScroll.cpp).
    void _checkRecordOnPageUp(unsigned long eid, RenderDrawObject kind, int height, int x);
    int _inlineOKtoDrawAtOffset(unsigned long eid);
    // Line and page moves inside an object taller than the window; false when the move is not
    // one.
    bool _lineDownInInline(long* dx, long* dy);
    bool _lineUpInInline(long* dx, long* dy);
    bool _lineUpOntoInline(const _BrowserGeomRec& found);
    bool _pageDownInInline(_BrowserGeomRec* chosen);
    bool _pageUpInInline();
    bool _pageUpToInline(unsigned long newTop);
    void _startInInline(const _BrowserGeomRec& rec, long offset);
};


// The record under a point: text drawn over an icon wins when it follows the icon directly.
_BrowserGeomRec* _BROWSERfindHitRec(_TreeDummy* geomTree, int x, int y);

// The convert and lose procedures the view gives to Pdraw::ownSelection.
enum PdrawSelection : int;
char _BROWSERconvertSelection(Pdraw* pdraw, void* view, char* target, void** value,
                              unsigned long* length, PdrawSelection which);
void _BROWSERloseSelection(Pdraw* pdraw, void* view, PdrawSelection which);

// The renderer's inline-object slot.
void _BROWSERinline(Render* render, void* view, const char* name, const char* arguments,
                    unsigned long eid, int width, int* x, int* y, int* maxY, int offset,
                    int passFlags);
// The field's first word into name (at most size - 1 characters); the rest after the blanks
// that follow it, as the renderer splits the field. An empty or null field: empty name, null.
const char* _BROWSERparseInlineScript(const char* inlineField, char* name, size_t size);
// The file that the specification's "filename" names, resolved for element eid: 1, 0 for
// none, -1 for a refused name (then path holds the name as given).
int _BROWSERderiveRasterFilename(const InlineFiles& files, _Et* et, unsigned long eid,
                                 const char* arguments, std::string* path);

#pragma GCC visibility pop
#endif
