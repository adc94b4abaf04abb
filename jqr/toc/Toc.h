// The table-of-contents view: the outline of a compiled book in a scrolled drawing pane, one
// entry per record of one of the book's table-of-contents directories. Each entry is the
// record's title element laid out by the element renderer with the view's stylesheet, with a
// mark at its left (the hit count of the current full-text query and a plus or minus box).
//
// The outline is loaded lazily: a configurable number of levels when the view is bound, a
// record's children when the user expands it. Lines are the 0-based positions of the shown
// nodes in pre-order; one line is one entry however many text lines its title takes.
//
// Invariants of the node tree:
// - nodes are in pre-order in document order: every node's eid is greater than the eids of
//   all nodes before it (the line searches rely on it);
// - a node has children exactly when it is expanded (TOC_NODE_EXPANDED); collapsing frees them;
// - a node's count is the number of nodes of its loaded subtree without itself, and the
//   root's count is lineCount;
// - a new node inherits only the selected flag of its parent.
#ifndef VORDIX_JQR_TOC_TOC_H
#define VORDIX_JQR_TOC_TOC_H

#include <string>
#include <vector>

#include "jqr/mgr/MgrSwin.h"
#pragma GCC visibility push(default)

struct _Err;
struct _Et;
struct _IndexQuery;
struct _MgrEvent;
struct _Styles;
struct _StyleStruct;
class Pcolors;
class Pdraw;
class Pfont;
class Pfonts;
class Render;
class Toc;

enum TocNodeFlags : unsigned char {
    TOC_NODE_EXPANDABLE = 0x1, // the record has children in the directory
    TOC_NODE_EXPANDED = 0x2, // its children are loaded
    TOC_NODE_SELECTED = 0x4,
    TOC_NODE_HITS_CURRENT = 0x8,
    TOC_NODE_DRAWN = 0x10, // text was drawn for it at least once
    TOC_NODE_CHAINED = 0x40 // temporary level-chain link of the breadth-first load
};

// Bits of Toc::mode.
enum TocMode {
    TOC_HITS_KIND = 0x7, // 2: logarithm of the count + 1; 4: a bar; else the count
    TOC_SELECT_MODE = 0x40,
    TOC_SWAPPED_HIGHLIGHT = 0x80 // highlighted text is drawn over a filled background
};

struct _TocNode {
    unsigned long eid; // container element; 0 until initialised
    unsigned long titleEid; // title element; 0 until known
    long tocIdx; // directory record; -2 in the dummy root
    short annotY; // baseline of the mark
    short textTop; // top of the first text drawn; -1 until drawn
    short textBottom; // baseline of the last text drawn; -1 until drawn
    short top; // y where the node's drawing began
    short bottom; // y where it ended
    short titleX; // x where the title begins; the mark lies left of it
    short level; // 0 the dummy root, 1 the top level
    char hitText[6];
    unsigned char flags; // TocNodeFlags
    _TocNode* parent;
    _TocNode* nextSibling;
    _TocNode* firstChild;
    unsigned long count; // lines below the node while its children are shown
};

// A pre-order walk from a start node.
struct _TocTreeGen {
    _TocNode* start;
    _TocNode* current;
};

typedef void (*TocSelectCallback)(Toc* toc, void* clientData, unsigned long eid, int clicks);
typedef void (*TocChangedCallback)(Toc* toc, void* clientData);
// checkMode's visitor: (data, element, index from 1); (data, 0, 0) closes a complete walk.
typedef char (*TocCheckProc)(void* data, unsigned long eid, int index);
// walkSections' visitor: an entry's element and the elements of the entries it holds that are
// left out (count of them, ascending); 0 stops the walk.
typedef char (*TocSectionProc)(void* data, unsigned long eid, const unsigned long* without,
                               int count);

// The hit-count text of an element for a kind of display (TOC_HITS_KIND), at most 5
// characters, the first replaced by "x" when the count is longer; one blank without hits. In a
// static buffer that the next call overwrites.
const char* _TOCgetIndexString(_IndexQuery* query, unsigned long eid, int kind);

class Toc : public MgrSwin {
public:
    enum { MIN_WIDTH = 200, TITLE_MARGIN = 25, COPY_LIMIT = 25600 };

    // The name is not used: the pane is always called "toc".
    Toc(Pg* pg, Pfonts* fonts, Pcolors* colors, const char* name, WinObj* parent);
    // A second view of other's outline (a selection dialog), bound from birth.
    Toc(Pg* pg, WinObj* parent, Toc* other, _Styles* styles);
    ~Toc() override;

    void getMinMax(long* minW, long* minH, long* maxW, long* maxH) override;
    char showActive(char active) override;

    // ---- binding ----
    int init(_Et* book, unsigned long rootEid, const char* tdirName, _Styles* styles,
             void* clientData, TocSelectCallback selectCallback,
             TocChangedCallback changedCallback);
    int reset(_Et* book, unsigned long rootEid, const char* tdirName, _Styles* styles);

    // ---- the tree ----
    long getSize() { return lineCount; }
    int getLevel(long line);
    unsigned long getElement(long line);
    int expand(long line);
    int collapse(long line);

    // ---- drawing, marks, hits, the active section ----
    void redraw();
    void setQuery(_IndexQuery* query, int kind);
    void setActiveSection(unsigned long eid);
    long getActiveRecord();
    unsigned long getTitleElement(unsigned long eid);
    int forceHighlight(char) { return 1; }

    // ---- input, scrolling, selection, copying ----
    void setSelectMode(char on);
    int isSelected();
    void selectElement(unsigned long eid, char on);
    void selectIdx(long line, char on);
    int checkMode(TocCheckProc fn, void* data);
    // The selected entries in order, each as its own element: an expanded entry without the
    // entries it holds, a collapsed one (or any entry when subsections is set) with them; an
    // entry inside one visited so is not visited again. 1 when every visit went on, 0 when one
    // stopped the walk or nothing is selected.
    int walkSections(char subsections, TocSectionProc fn, void* data);
    int copyTitles(const char* path);
    int copySgmlTitles(const char* path);
    // With the sheet the book's text is laid out with, the content keeps that layout's lines.
    int copyContent(const char* path, _Styles* lines = nullptr);
    int copySgmlContent(const char* path);
    // Why the last copy to a file failed: the file and the reason, for the user.
    const char* copyError() const { return _copyError.c_str(); }
    int scrollTo(long line);
    int scrollToElement(unsigned long eid);
    long getBottomIdx();
    long _findLineByNode(_TocNode* node);

    // Reports from the canvas, the scroll bar and the renderer (free trampolines).
    void _handleEvent(_MgrEvent* event);
    void _handleScroll(int action, long value);
    void _textExtent(_StyleStruct* style, const char* text, int length, int* ascent, int* descent,
                     int* width);
    void _drawText(_StyleStruct* style, const char* text, int length, int x, int baseline,
                   int passFlags);
    void _drawLine(_StyleStruct* style, int x1, int y1, int x2, int y2, int passFlags);
    void _elementStart(int* y, int lineSpacing, int passFlags);

    _Err* err;
    Pfonts* fonts;
    Pcolors* colors;
    Pdraw* pdraw;
    int viewWidth;
    int viewHeight;
    int resizeWidth;
    int drawLimit;
    void* clientData;
    TocSelectCallback selectCallback;
    TocChangedCallback changedCallback;
    _Et* book;
    unsigned long rootEid;
    unsigned long lastEid;
    long rootTocIdx;
    char tdirName[64];
    _Styles* styles;
    WinObj* drawingArea;
    Render* render;
    unsigned long activeRecord;
    unsigned long activeSection;
    _IndexQuery* query;
    int mode;
    _TocNode* hookNode;
    _TocNode* drawNode;
    _TocNode* activeNode;
    char hasFocus;
    _TocNode* root;
    _TocNode* topNode;
    _TocNode* bottomNode;
    _TocNode* lastVisibleNode;
    long lineCount;
    // The text last copied to the clipboard, served as CLIPBOARD while this outline owns it.
    std::string clipboardText;
    // The outline that owns CLIPBOARD for this one's copies: itself, or for a list copied from
    // another outline (a dialog's, gone when the dialog closes) the outline it was copied from.
    Toc* clipboardOwner;

private:
    // Construction (TocLoad.cpp).
    void _zero();
    void _build();
    void _newRender();
    void _changed();
    void _setScroll(long value);

    // The node tree (TocTree.cpp).
    _TocNode* _findNodeByLine(long line);
    _TocNode* _findNodeByEID(unsigned long eid, long* passed, _TocNode** last);
    _TocNode* _findNextNode(_TocNode* node);
    _TocNode* _findPrevNode(_TocNode* node);
    _TocNode* _lastNode();
    _TocNode* _nodeAtOrBefore(unsigned long eid);
    bool _isShown(_TocNode* node);
    bool _isWhollyVisible(_TocNode* node);
    void _treeAddNode(_TocNode* parent, _TocNode* previous, _TocNode* node, char countUp);
    void _treeDelChildren(_TocNode* node);
    void _releaseNode(_TocNode* node);
    int _treeDup(_TocNode* to, const _TocNode* from);
    void _freeTree();
    _TocNode* _createNode(_TocNode* parent, _TocNode* previous, long tocIdx, char countUp);
    long _initializeNodeToElement(_TocNode* node);

    // Loading, expanding and collapsing (TocLoad.cpp).
    _TocNode* _expandNode(_TocNode* node);
    void _expandRootNode(long tocIdx);
    void _expandToNLevels(int levels);
    void _expandToNLevelsBreadthFirst(int levels);
    void _expandToNLevelsDepthFirst(int levels);
    void _unchainLevel(_TocNode* chain);
    int _configuredLevels();
    int _initialLoad();
    void _expand(_TocNode* node);
    void _collapse(_TocNode* node);
    void _redrawFrom(_TocNode* node, long line);
    void _handleAnnotInput(_TocNode* node);

    // Drawing (TocDraw.cpp).
    unsigned long _getTitleElementByNode(_TocNode* node, char* own);
    unsigned long _getTitleElementByElement(unsigned long eid, char* own);
    bool _containerIsOwnTitleBearer(unsigned long eid);
    void _redraw(int startY, int clipTop, int clipBottom, long firstLine, long lastLine,
                 int startOffset);
    void _redrawElement(_TocNode* node);
    int _passFlags(_TocNode* node, char own);
    bool _isOneLineTitle(unsigned long title, char own);
    // The renderer's bottom for a title drawn from y: its first line only for a one-line title.
    int _titleBottom(unsigned long title, char own, int y, int bottom);
    void _startEntryLine(int* y, int maxY);
    void _updateHitText(_TocNode* node);
    int _getAnnot(_TocNode* node, Pfont** font);
    void _drawAnnot(_TocNode* node, int y);
    void _eraseAnnot(_TocNode* node);
    void _moveTo(long line);
    void _expose(_MgrEvent* event);
    void _resize(_MgrEvent* event);
    Pfont* _inqFont(_StyleStruct* style);
    void _useForeground(_StyleStruct* style);
    _StyleStruct* _annotStyle(_TocNode* node);

    // Input and scrolling (TocInput.cpp).
    // clicks: 2 for a double click; a mark turns only on the first press of one.
    void _handleButton(int x, int y, int clicks, bool firstPress);
    void _handleTextInput(_TocNode* node, int clicks);
    void _handleKey(int code);
    int _measureTitle(_TocNode* node, int* y, int* maxY, int bottom);
    int _titleHeight(_TocNode* node);
    // How many entries from node on fit wholly in the view when node is the top one.
    long _wholeEntriesFrom(_TocNode* node);
    // The top line that shows line wholly: line itself, or an earlier one when the entries
    // from line on do not fill the view, so that the view never shows less than it can.
    long _fullPageTop(long line);
    int _getConditionalSpace(_TocNode* a, _TocNode* b);
    void _incrUp();
    void _incrDown();
    void _pageUp();
    void _pageDown();
    void _reposition(_TocNode* from, _TocNode* to, int d);
    int _copyText(const char* path, char markup, char content, _Styles* lines = nullptr);
    std::string _copyError;
    // Owns CLIPBOARD with the text, beside cut buffer 0 that the copy writes.
    void _offerClipboard(const std::string& text);
    // The elements of the entries a node holds, from the book's directory (loaded or not).
    std::vector<unsigned long> _subEntryElements(_TocNode* node);
};

#pragma GCC visibility pop
#endif
