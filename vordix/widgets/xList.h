// The outline list behind every list of the navigator: a scrollable column of rows, each an
// optional icon, an optional open/close arrow and a text, indented by depth. The client builds
// a row's icon and text widgets on demand; the list places them, and only rows on screen have
// widgets, recycled least-recently-used through a cache sized by the screen lines. A client that
// can turn a row's widget into another row's gets it back for the newly shown row instead of
// destroying it and building another.
#ifndef VORDIX_XLIST_H
#define VORDIX_XLIST_H

#include <X11/Intrinsic.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/fy/FyScrollBar.h"
#include "vordix/widgets/GCArray.h"
#include "vordix/widgets/PixelArray.h"
#include "platform/wf/WfComponent.h"

class xList : public WfComponent {
public:
    typedef Widget (*BuildProc)(Widget drawArea, int row, void* clientData);
    typedef void (*WidgetProc)(Widget w, int row, void* clientData);
    typedef void (*RowProc)(int row, void* clientData);
    // Makes w, built for the row that had oldData, show the row with clientData; false when it
    // cannot, and the list then destroys it and builds one.
    typedef int (*ReuseProc)(Widget w, int row, void* clientData, void* oldData);
    // The text a row shows, which a typed letter is matched against.
    typedef std::string (*LabelProc)(int row, void* clientData);

    // With annotated set the vertical scroll bar carries one coloured mark per marked row.
    xList(const char* name, Widget parent, int annotated);
    ~xList() override;

    void show() override;
    // Places one row's widgets at y; returns the row height.
    virtual int drawRow(Widget arrow, Widget ibutton, Widget tbutton, int y, int level);

    // Returns the new row's handle; a parent handle naming no row makes a top-level row.
    int addRow(int parentHandle, void* clientData);
    void reset();
    void clearView();

    // Every callback gets the row's index (not its handle) and its client data.
    void setBuildCallbacks(BuildProc icon, BuildProc text);
    void setDestroyCallback(WidgetProc proc);
    void setLabelCallback(LabelProc proc);
    void setReuseCallbacks(ReuseProc icon, ReuseProc text);
    // Gives a reused row widget the name of its new row.
    static void renameRowWidget(Widget w, const char* name);
    void setEnterCallback(WidgetProc proc);
    void setLeaveCallback(WidgetProc proc);
    void setOpenRowCallback(RowProc proc);
    void setCloseRowCallback(RowProc proc);
    void outline(int on);

    void openRow(int handle);
    void closeRow(int handle);
    int isOpen(int handle);
    int isVisible(int handle);
    int isDrawn(int handle);
    void scrollTo(int handle);

    void annotateRow(int handle, int annotation);
    void removeAnnotation(int handle);
    int newAnnotation(unsigned long pixel);

    // Lays the rows out from the top row.
    void expose();

    Widget drawArea() const { return _draw; }
    Widget verticalScrollBar() const { return _vsb; }
    Widget horizontalScrollBar() const { return _hsb; }

protected:
    struct Row {
        int level;
        int descendants;
        int parent;
        int open;
        int handle;
        int annotation;
        void* clientData;
        int drawn;
        int width; // from the list's left edge to the end of the text, when last laid out
    };

    // One slot: the widgets of one row (by row) and the arrow of one screen line (by line).
    struct _Cache {
        Widget icon;
        Widget text;
        int row;
        long stamp;
        Widget arrow;
        unsigned char arrowDirection; // as last set on the arrow
        int arrowRow; // the row the arrow was shown for, -1 when hidden
    };

    // Slots grow by factors of 4 when indexed past the end; new slots are empty.
    class Cache {
    public:
        _Cache& operator[](int i);
        int size() const { return static_cast<int>(_slots.size()); }
        void clear() { _slots.clear(); }

    private:
        std::vector<_Cache> _slots;
    };

    Widget getArrow(int line);
    Widget getIcon(int row);
    Widget getText(int row);
    void setSlider();
    void setTopFromValue(int value);
    int handleToIndex(int handle);
    void openRowAtIndex(int i);
    void closeRowAtIndex(int i);
    void deallocAll();
    void buttonPress(Widget arrow);
    void enter(Widget w, XEvent* event);
    void scroll(void* callData);
    void horizScroll(void* callData);
    // Moves the rows shown by this many (up when negative), within the list's ends.
    void scrollRows(int rows);
    // Draws the marks of the visible rows into the trough pixmap of the scroll bar.
    void redrawScrollBar(FyTroughPixmapCallbackStruct* data);

private:
    static void buttonCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void enterCallback(Widget w, XtPointer clientData, XEvent* event, Boolean* go_on);
    static void scrollCB(Widget w, XtPointer clientData, XtPointer callData);
    // Buttons 4 and 5 (the mouse wheel) scroll the list.
    static void wheelCallback(Widget w, XtPointer clientData, XEvent* event, Boolean* go_on);
    static void keyCallback(Widget w, XtPointer clientData, XEvent* event, Boolean* go_on);
    // Keys on a focused row move the focus from row to row, scrolling as they go.
    static void rowKeyCallback(Widget w, XtPointer clientData, XEvent* event, Boolean* go_on);
    static void horizScrollCB(Widget w, XtPointer clientData, XtPointer callData);
    static void redrawScrollBarCB(Widget w, XtPointer clientData, XtPointer callData);
    static void exposeCB(Widget w, XtPointer clientData, XtPointer callData);

    // The topmost enabled row widget wholly on screen that the keyboard focus may take; null
    // when there is none.
    Widget shownRowToFocus() const;
    static bool takesFocus(Widget w);
    // The row's widget that takes the keyboard focus, when the row is on screen and can.
    Widget rowFocusWidget(int row);
    int rowOfWidget(Widget w);
    // The row a key moves the focus to from the visible row, -1 for a key the list leaves alone.
    int rowForKey(int row, XKeyEvent* event);
    // The next visible row after row, wrapping, whose label starts with c; -1 when none.
    int rowStartingWith(int row, char c);
    // Rows wholly on screen.
    int linesShown() const;
    // Scrolls the least that shows the visible row wholly.
    void reveal(int row);
    // Moves the focus to row, or on from it by step visible rows past those that cannot take
    // it; false when none can.
    bool focusRow(int row, int step);
    int stepVisible(int row, int step) const;
    int lastVisible() const;
    int rowIsVisible(int i) const;
    // The next visible row after the visible row i (the row count when none).
    int nextVisible(int i) const;
    // The visible row before the visible row i > 0.
    int previousVisible(int i) const;
    int visibleBefore(int i) const;
    // The visible rows before the top row, remembered between scrolls.
    int topPosition();
    // Visible rows inside the subtree of row i, whose own parent chain is open.
    int visibleDescendants(int i) const;
    GC annotationGC(int annotation);
    int slotForRow(int row);
    bool isWanted(int row) const;
    bool hasArrow(int row) const;
    bool isLeaving(const _Cache& slot) const;
    int distanceFromLine(const _Cache& slot, int line) const;
    void planLayout();
    void followArrows();
    // Stacks the widgets of the slots leaving the screen below the rows that stay.
    void lowerLeaving(const std::vector<int>& leaving);
    static void swapArrows(_Cache& a, _Cache& b);
    void showArrow(Widget arrow, bool on);
    static bool isShownArrow(Widget arrow);
    void buildRow(_Cache& slot, int row);
    // Hands the slot's widgets to the row, reusing what the client can turn into it.
    void rebindSlot(_Cache& slot, int row);
    // Gives a row widget the size it asks for after a client changed what it shows.
    static void fitRowWidget(Widget w);
    // Lets the client turn w into the row's widget, drawn with the others at the end of the
    // layout rather than on the exposure its change would bring back from the server; false
    // when the client cannot.
    bool reuseRowWidget(Widget w, ReuseProc reuse, int row, void* data, void* oldData);
    // Keeps the row widget's window from reporting exposures until the layout draws it whole.
    void holdExposures(Widget w);
    void drawHeldRows();
    static void drawRowWidget(Widget w);
    bool insideArea(Widget w) const;
    // The events a row widget's window reports: the toolkit's, but for its moves.
    static EventMask rowEventMask(Widget w);
    void quietRowWindow(Widget w);
    void forgetRowWidget(Widget w);
    Widget buildRowWidget(BuildProc build, int row);
    void disposeSlotWidgets(_Cache& slot);
    void growRows();
    void readSize(Widget w, int& width, int& height);
    static int lineHeight(Widget button);
    void place(Widget w, int x, int y);
    // Moves the windows of the rows placed since the last time.
    void moveWindows();
    // Stacks a row widget above its siblings.
    void putOnTop(Widget w);
    // Stops the exposures of the drawing area's own window.
    void quietArea();
    // Widens the content by the rows from row on, the first at y, that the horizontal bar
    // covers, as they were when last laid out.
    void measureUnderBar(int row, int y);
    // The height the horizontal bar takes from the area below it, 0 while it does not show.
    int barBand() const;
    // Brings the horizontal offset within what the rows laid out need, moving them with it.
    void keepOffsetInRange(const std::vector<Widget>& shown);
    void setHorizontalBar();

    Widget _draw;
    Widget _hsb;
    Widget _vsb;
    Window _quietWindow = None; // the drawing area's window, once its exposures are off
    std::unordered_set<Window> _quietRows; // row widgets' windows that no longer report moves
    std::vector<Widget> _toDraw; // row widgets the layout draws at its end
    struct Move {
        Widget w;
        int fromY;
    };
    std::vector<Move> _moves; // row windows the layout moves, and where from

    Row* _row;
    int _numRows;
    int _capacity;
    int _numVisible;
    int _markedRows = 0; // rows with a mark in the scroll bar
    bool _marksDrawn = false; // the trough showed marks when last drawn
    int _top;
    // Visible rows before _top, or -1 when not known; scrolls step from there instead of
    // walking from the first row. Any change of rows or of what is open forgets it.
    int _topPosition = -1;

    int _arrowWidth, _arrowHeight;
    int _iconWidth, _iconHeight;
    int _textWidth, _textHeight;
    int _rowHeight;
    int _indent;
    int _hOffset;
    int _contentWidth; // what the rows of the latest layout need, from their left edge
    int _areaWidth, _areaHeight;

    int _outline;
    int _annotated;
    Time _lastDragTime;

    PixelArray _annotationPixels;
    GCArray _annotationGCs;

    BuildProc _iconProc;
    BuildProc _textProc;
    WidgetProc _destroyProc;
    LabelProc _labelProc = nullptr;
    ReuseProc _iconReuseProc;
    ReuseProc _textReuseProc;
    WidgetProc _enterProc;
    WidgetProc _leaveProc;
    RowProc _openProc;
    RowProc _closeProc;

    Cache _cache;
    // The rows a layout is about to show, in order, and when row widgets are reused the slot
    // planned for each (-1: the least recently used one).
    std::vector<int> _wanted;
    std::vector<int> _plannedSlot;
    int _layoutLine = -1; // the line being laid out
};

#endif
