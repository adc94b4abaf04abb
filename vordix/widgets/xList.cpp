#include "vordix/widgets/xList.h"

#include <X11/IntrinsicP.h>
#include <X11/keysym.h>
#include <Xm/ArrowB.h>
#include <Xm/DrawingA.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/fy/FyRelease.h"
#include "platform/fy/FyScrollBar.h"
#include "jmds/JmAssert.h"

namespace {

const int margin = 10;
const int arrowGap = 3;
const int initialRowHeight = 26;
const int indentation = 15;
const int initialAreaSize = 200;
const unsigned long dragInterval = 300;
// Rows moved by one turn of the mouse wheel (buttons 4 and 5 on this desktop).
const int wheelRows = 3;
// Return activates a row's button as Space does; Motif would hand it to the parent instead.
const char* const rowKeys = "<Key>osfActivate: ArmAndActivate()\n<Key>Return: ArmAndActivate()\n";

// Stamps of slot uses, shared by every list so that a stamp is never reused.
long useCounter = 1;

} // namespace

xList::_Cache& xList::Cache::operator[](int i)
{
    if (i >= size()) {
        size_t n = _slots.empty() ? 1 : _slots.size();
        while (n <= static_cast<size_t>(i) + 1)
            n *= 4;
        _slots.resize(n, _Cache {nullptr, nullptr, -1, -1, nullptr, XmARROW_DOWN, -1});
    }
    return _slots[static_cast<size_t>(i)];
}

xList::xList(const char* name, Widget parent, int annotated)
    : WfComponent(name), _draw(nullptr), _hsb(nullptr), _vsb(nullptr), _row(nullptr), _numRows(0),
      _capacity(0), _numVisible(0), _top(0), _arrowWidth(0), _arrowHeight(0), _iconWidth(0),
      _iconHeight(0), _textWidth(0), _textHeight(0), _rowHeight(initialRowHeight),
      _indent(indentation), _hOffset(0), _contentWidth(0), _areaWidth(initialAreaSize),
      _areaHeight(initialAreaSize), _outline(1), _annotated(annotated), _lastDragTime(0),
      _iconProc(nullptr), _textProc(nullptr), _destroyProc(nullptr), _iconReuseProc(nullptr),
      _textReuseProc(nullptr), _enterProc(nullptr), _leaveProc(nullptr), _openProc(nullptr),
      _closeProc(nullptr)
{
    _w = XtVaCreateWidget(name, xmScrolledWindowWidgetClass, parent, XmNscrollingPolicy,
                          XmAPPLICATION_DEFINED, XmNvisualPolicy, XmVARIABLE, nullptr);
    installDestroyHandler();
    _draw = XtVaCreateManagedWidget("Draw", xmDrawingAreaWidgetClass, _w, XmNwidth, initialAreaSize,
                                    XmNheight, initialAreaSize, XmNmarginWidth, 0, XmNmarginHeight,
                                    0, XmNresizePolicy, XmRESIZE_NONE, nullptr);
    _hsb =
        XtVaCreateWidget("hsb", xmScrollBarWidgetClass, _w, XmNorientation, XmHORIZONTAL, nullptr);
    Arg vertical[1];
    XtSetArg(vertical[0], XmNorientation, XmVERTICAL);
    if (annotated) {
        _vsb = FyCreateScrollBar(_w, "vsb", vertical, 1);
        XtAddCallback(_vsb, FyNtroughPixmapCallback, redrawScrollBarCB, this);
    } else {
        _vsb = XtCreateWidget("vsb", xmScrollBarWidgetClass, _w, vertical, 1);
    }
    XtManageChild(_vsb);
    XtVaSetValues(_w, XmNhorizontalScrollBar, _hsb, XmNverticalScrollBar, _vsb, XmNworkWindow,
                  _draw, nullptr);

    XtAddCallback(_vsb, XmNvalueChangedCallback, scrollCB, this);
    XtAddCallback(_vsb, XmNdragCallback, scrollCB, this);
    XtAddCallback(_hsb, XmNvalueChangedCallback, horizScrollCB, this);
    XtAddCallback(_hsb, XmNdragCallback, horizScrollCB, this);
    XtAddCallback(_draw, XmNresizeCallback, exposeCB, this);
    for (Widget w : {_draw, _vsb})
        XtAddEventHandler(w, ButtonPressMask, False, wheelCallback, this);
    XtAddEventHandler(_draw, KeyPressMask, False, keyCallback, this);
}

xList::~xList()
{
    deallocAll();
    for (unsigned int i = 0; i < _annotationGCs.length(); i++)
        if (_annotationGCs[i])
            XFreeGC(XtDisplay(_draw), _annotationGCs[i]);
    free(_row);
}

void xList::show()
{
    WfComponent::show();
    expose();
}

void xList::setBuildCallbacks(BuildProc icon, BuildProc text)
{
    _iconProc = icon;
    _textProc = text;
}

void xList::setDestroyCallback(WidgetProc proc)
{
    _destroyProc = proc;
}

void xList::setLabelCallback(LabelProc proc)
{
    _labelProc = proc;
}

void xList::setReuseCallbacks(ReuseProc icon, ReuseProc text)
{
    _iconReuseProc = icon;
    _textReuseProc = text;
}

void xList::renameRowWidget(Widget w, const char* name)
{
    w->core.xrm_name = XrmStringToQuark(name);
}
void xList::setEnterCallback(WidgetProc proc)
{
    _enterProc = proc;
}
void xList::setLeaveCallback(WidgetProc proc)
{
    _leaveProc = proc;
}
void xList::setOpenRowCallback(RowProc proc)
{
    _openProc = proc;
}
void xList::setCloseRowCallback(RowProc proc)
{
    _closeProc = proc;
}
void xList::outline(int on)
{
    _outline = on;
}

// ---- rows -------------------------------------------------------------------------------

void xList::growRows()
{
    _capacity = _capacity ? _capacity * 2 : 2;
    _row = static_cast<Row*>(realloc(_row, sizeof(Row) * static_cast<size_t>(_capacity)));
    // clang-format off
    JM_ASSERT(_row != NULL, "xlist");
    // clang-format on
}

int xList::addRow(int parentHandle, void* clientData)
{
    int parent = parentHandle >= 1 ? handleToIndex(parentHandle) : -1;
    if (_numRows == _capacity)
        growRows();

    Row r = {0, 0, -1, 1, _numRows + 1, -1, clientData, 0, 0};
    int pos = _numRows;
    if (parent >= 0) {
        r.level = _row[parent].level + 1;
        r.parent = parent;
        pos = parent + 1 + _row[parent].descendants;
        for (int a = parent; a >= 0; a = _row[a].parent)
            _row[a].descendants++;
    }
    if (pos < _numRows) {
        // Rows behind move down by one; parent indices follow the rows they name.
        memmove(&_row[pos + 1], &_row[pos], sizeof(Row) * static_cast<size_t>(_numRows - pos));
        for (int i = 0; i <= _numRows; i++)
            if (_row[i].parent >= pos)
                _row[i].parent++;
        for (int s = 0; s < _cache.size(); s++) {
            if (_cache[s].row >= pos)
                _cache[s].row++;
            if (_cache[s].arrowRow >= pos)
                _cache[s].arrowRow++;
        }
        if (_top >= pos && _numRows > 0)
            _top++;
    }
    _row[pos] = r;
    _numRows++;
    _topPosition = -1;
    if (rowIsVisible(pos))
        _numVisible++;
    return r.handle;
}

void xList::reset()
{
    clearView();
    _numRows = 0;
    _markedRows = 0;
    _numVisible = 0;
    _top = 0;
    _topPosition = -1;
    _hOffset = 0;
    _contentWidth = 0;
    _arrowWidth = _arrowHeight = 0;
    _iconWidth = _iconHeight = 0;
    _textWidth = _textHeight = 0;
}

void xList::clearView()
{
    if (_numRows > 0)
        deallocAll();
    _cache.clear();
}

int xList::handleToIndex(int handle)
{
    if (handle >= 1 && handle <= _numRows && _row[handle - 1].handle == handle)
        return handle - 1;
    for (int i = 0; i < _numRows; i++)
        if (_row[i].handle == handle)
            return i;
    return -1;
}

int xList::rowIsVisible(int i) const
{
    for (int a = _row[i].parent; a >= 0; a = _row[a].parent)
        if (!_row[a].open)
            return 0;
    return 1;
}

int xList::nextVisible(int i) const
{
    return i + (_row[i].open ? 1 : _row[i].descendants + 1);
}

int xList::visibleDescendants(int i) const
{
    int count = 0;
    int end = i + _row[i].descendants;
    for (int j = i + 1; j <= end; j = nextVisible(j))
        count++;
    return count;
}

int xList::previousVisible(int i) const
{
    // Row i - 1 is shown unless an ancestor is closed; then the outermost closed one is.
    int shown = i - 1;
    for (int a = _row[i - 1].parent; a >= 0; a = _row[a].parent)
        if (!_row[a].open)
            shown = a;
    return shown;
}

int xList::topPosition()
{
    if (_topPosition < 0)
        _topPosition = visibleBefore(_top);
    return _topPosition;
}

int xList::visibleBefore(int i) const
{
    int count = 0;
    for (int j = 0; j < i && j < _numRows; j = nextVisible(j))
        count++;
    return count;
}

void xList::openRowAtIndex(int i)
{
    if (!rowIsVisible(i) || _row[i].open)
        return;
    _row[i].open = 1;
    _numVisible += visibleDescendants(i);
    _topPosition = -1;
    if (_openProc)
        _openProc(i, _row[i].clientData);
}

void xList::closeRowAtIndex(int i)
{
    if (!rowIsVisible(i) || !_row[i].open)
        return;
    _numVisible -= visibleDescendants(i);
    _topPosition = -1;
    // The top row must stay visible: when it was inside the closed subtree, the closed row
    // takes its place.
    if (i < _top && _top <= i + _row[i].descendants)
        _top = i;
    _row[i].open = 0;
    if (_closeProc)
        _closeProc(i, _row[i].clientData);
}

void xList::openRow(int handle)
{
    int i = handleToIndex(handle);
    if (i >= 0)
        openRowAtIndex(i);
}

void xList::closeRow(int handle)
{
    int i = handleToIndex(handle);
    if (i >= 0)
        closeRowAtIndex(i);
}

int xList::isOpen(int handle)
{
    int i = handleToIndex(handle);
    return i >= 0 ? _row[i].open : 0;
}

int xList::isVisible(int handle)
{
    int i = handleToIndex(handle);
    return i >= 0 ? rowIsVisible(i) : 0;
}

int xList::isDrawn(int handle)
{
    int i = handleToIndex(handle);
    if (i < 0 || !_row[i].drawn)
        return 0;
    for (int s = 0; s < _cache.size(); s++)
        if (_cache[s].row == i)
            return 1;
    return 0;
}

void xList::scrollTo(int handle)
{
    int i = handleToIndex(handle);
    if (i < 0)
        return;
    _top = i;
    _topPosition = -1;
    expose();
}

// ---- marks --------------------------------------------------------------------------------

void xList::annotateRow(int handle, int annotation)
{
    int i = handleToIndex(handle);
    if (!_annotated || i < 0)
        return;
    _markedRows += (annotation >= 0) - (_row[i].annotation >= 0);
    _row[i].annotation = annotation;
}

void xList::removeAnnotation(int handle)
{
    annotateRow(handle, -1);
}

int xList::newAnnotation(unsigned long pixel)
{
    _annotationPixels.append(pixel);
    _annotationGCs.append(static_cast<GC>(nullptr));
    return static_cast<int>(_annotationPixels.length()) - 1;
}

GC xList::annotationGC(int annotation)
{
    if (!_annotationGCs[static_cast<unsigned int>(annotation)]) {
        XGCValues values;
        values.foreground = values.background =
            _annotationPixels[static_cast<unsigned int>(annotation)];
        _annotationGCs[static_cast<unsigned int>(annotation)] =
            XCreateGC(XtDisplay(_w), XtWindow(_w), GCForeground | GCBackground, &values);
    }
    return _annotationGCs[static_cast<unsigned int>(annotation)];
}

void xList::redrawScrollBar(FyTroughPixmapCallbackStruct* data)
{
    if (data->units <= 0 || _markedRows == 0)
        return;
    int markHeight = data->height / data->units;
    if (markHeight < 3)
        markHeight = 2;
    Display* dpy = XtDisplay(_w);
    int k = 0;
    for (int i = 0; i < _numRows; i = nextVisible(i), k++) {
        int mark = _row[i].annotation;
        if (mark < 0 || mark >= static_cast<int>(_annotationPixels.length()))
            continue;
        XFillRectangle(dpy, data->pixmap, annotationGC(mark), 0, k * data->height / data->units,
                       data->width, static_cast<unsigned int>(markHeight));
    }
}

// ---- layout -------------------------------------------------------------------------------

void xList::readSize(Widget w, int& width, int& height)
{
    width = w->core.width;
    height = w->core.height;
}

void xList::expose()
{
    putOnTop(XmGetFocusWidget(_draw));
    quietArea();
    for (int s = 0; s < _cache.size(); s++) {
        _Cache& slot = _cache[s];
        if (slot.row >= 0 && slot.row < _numRows)
            _row[slot.row].drawn = 0;
    }
    readSize(_draw, _areaWidth, _areaHeight);
    setSlider();

    planLayout();
    // Widgets that stay on screen only move; the others are taken off or put on at once.
    std::vector<Widget> shown;
    int y = margin;
    int line = 0;
    _contentWidth = 0;
    int i = _top;
    for (; y < _areaHeight - margin && i < _numRows; i = nextVisible(i), line++) {
        Widget arrow = getArrow(line);
        _layoutLine = line;
        Widget icon = getIcon(i);
        Widget text = getText(i);
        y += drawRow(arrow, icon, text, y, _row[i].level);
        _row[i].drawn = 1;
        _row[i].width = text ? _hOffset + text->core.x + text->core.width : 0;
        unsigned char direction = _row[i].open ? XmARROW_DOWN : XmARROW_RIGHT;
        _Cache& lineSlot = _cache[line];
        if (lineSlot.arrowDirection != direction) {
            XtVaSetValues(arrow, XmNarrowDirection, direction, nullptr);
            lineSlot.arrowDirection = direction;
        }
        lineSlot.arrowRow = hasArrow(i) ? i : -1;
        if (lineSlot.arrowRow >= 0)
            shown.push_back(arrow);
        if (icon)
            shown.push_back(icon);
        if (text)
            shown.push_back(text);
    }
    _wanted.clear();
    _plannedSlot.clear();
    _layoutLine = -1;
    measureUnderBar(i, y);
    keepOffsetInRange(shown);
    moveWindows();
    std::sort(shown.begin(), shown.end());
    std::vector<Widget> hide, manage;
    for (int s = 0; s < _cache.size(); s++) {
        for (Widget w : {_cache[s].icon, _cache[s].text})
            if (w && XtIsManaged(w) && !std::binary_search(shown.begin(), shown.end(), w))
                hide.push_back(w);
        if (Widget arrow = _cache[s].arrow)
            showArrow(arrow, std::binary_search(shown.begin(), shown.end(), arrow));
    }
    for (Widget w : shown)
        if (!XtIsManaged(w))
            manage.push_back(w);
    // One change of the drawing area's children: the toolkit checks the keyboard focus at
    // each, with round trips to the server.
    bool areaFocused = XmGetFocusWidget(_draw) == _draw;
    if (!hide.empty() || !manage.empty())
        XtChangeManagedSet(hide.data(), static_cast<Cardinal>(hide.size()), nullptr, nullptr,
                           manage.data(), static_cast<Cardinal>(manage.size()));
    for (Widget w : shown)
        quietRowWindow(w);
    drawHeldRows();
    // Rows built for this layout came above the focused one.
    if (!manage.empty())
        putOnTop(XmGetFocusWidget(_draw));
    // The area gives the focus up once a shown row can take it, and the toolkit would pass
    // it on to the next group of the window: the list keeps it, on its first such row.
    if (areaFocused) {
        Widget row = shownRowToFocus();
        if (row) {
            putOnTop(row);
            XmProcessTraversal(row, XmTRAVERSE_CURRENT);
        }
    }
    setHorizontalBar();
}

// The lines the horizontal bar covers count as they were when it did not: the bar then does
// not show and hide by turns as the area's height changes under it.
void xList::measureUnderBar(int row, int y)
{
    for (int under = _areaHeight + barBand() - margin; y < under && row < _numRows;
         row = nextVisible(row)) {
        _contentWidth = std::max(_contentWidth, _row[row].width);
        y += std::max(1, _rowHeight);
    }
}

int xList::barBand() const
{
    if (!XtIsManaged(_hsb))
        return 0;
    int barFoot = _hsb->core.y + _hsb->core.height + 2 * _hsb->core.border_width;
    return std::max(0, barFoot - (_draw->core.y + _areaHeight));
}

// The rows go no further left than the widest of those laid out needs, and back home once none
// is wider than the area: rows wider than the rest, scrolled away or shown only while the area
// was larger, leave no offset that no bar can undo.
void xList::keepOffsetInRange(const std::vector<Widget>& shown)
{
    int offset = std::max(0, std::min(_hOffset, _contentWidth - _areaWidth));
    if (offset == _hOffset)
        return;
    for (Widget w : shown)
        place(w, w->core.x + _hOffset - offset, w->core.y);
    _hOffset = offset;
}

// The bar spans the rows laid out, not every row laid out since the list was filled.
void xList::setHorizontalBar()
{
    if (_contentWidth < _areaWidth) {
        XtUnmanageChild(_hsb);
        return;
    }
    XtVaSetValues(_hsb, XmNminimum, 0, XmNmaximum, _contentWidth, XmNsliderSize, _areaWidth,
                  XmNpageIncrement, _areaWidth, XmNvalue, _hOffset, nullptr);
    XtManageChild(_hsb);
}

// The toolkit checks that the row with the keyboard focus is still in view whenever a row
// changes, asking the server about each sibling window stacked above it: with none above, that
// is one question instead of one for every row on screen. Rows never overlap, so their
// stacking shows nowhere.
void xList::putOnTop(Widget w)
{
    if (w && XtParent(w) == _draw && XtIsRealized(w))
        XRaiseWindow(XtDisplay(w), XtWindow(w));
}

// The drawing area draws nothing of its own (its rows are windows, its background the
// server's), yet each row a scroll moves uncovers a strip of it, an exposure to dispatch for
// nothing.
void xList::quietArea()
{
    if (!XtIsRealized(_draw) || XtWindow(_draw) == _quietWindow)
        return;
    _quietWindow = XtWindow(_draw);
    XSelectInput(XtDisplay(_draw), _quietWindow, XtBuildEventMask(_draw) & ~ExposureMask);
}

// The drawing area leaves its children where they are put, so a row's widget is moved
// directly rather than through a geometry request; its window follows once every row has its
// place (moveWindows).
void xList::place(Widget w, int x, int y)
{
    if (!w || (w->core.x == x && w->core.y == y))
        return;
    // The server keeps what a moving window shows on screen and exposes the rest: a row partly
    // out of the area is drawn whole after the layout instead.
    if (!insideArea(w))
        holdExposures(w);
    if (XtIsRealized(w))
        _moves.push_back({w, w->core.y});
    w->core.x = static_cast<Position>(x);
    w->core.y = static_cast<Position>(y);
}

// Each row moves onto a line another row has left already: the rows moving up go from the top
// down, those moving down from the bottom up. A row moving onto one still there would hide
// part of it, exposed again when that one goes.
void xList::moveWindows()
{
    auto order = [](const Move& a, const Move& b) {
        bool aUp = a.w->core.y <= a.fromY, bUp = b.w->core.y <= b.fromY;
        if (aUp != bUp)
            return aUp;
        return aUp ? a.w->core.y < b.w->core.y : a.w->core.y > b.w->core.y;
    };
    std::stable_sort(_moves.begin(), _moves.end(), order);
    for (const Move& move : _moves) {
        Widget w = move.w;
        if (!w->core.being_destroyed)
            XMoveWindow(XtDisplay(w), XtWindow(w), w->core.x, w->core.y);
    }
    _moves.clear();
}

bool xList::insideArea(Widget w) const
{
    int border = 2 * w->core.border_width;
    return w->core.x >= 0 && w->core.y >= 0 && w->core.x + w->core.width + border <= _areaWidth &&
           w->core.y + w->core.height + border <= _areaHeight;
}

// A text row's height: the button's with one line of text in its font, whatever its own label
// holds. Taken from a button whose label is empty, every row would be as low as that one.
int xList::lineHeight(Widget button)
{
    int height = button->core.height;
    if (!XmIsLabel(button))
        return height;
    unsigned char type = XmSTRING;
    XmString label = nullptr;
    XmRenderTable fonts = nullptr;
    XtVaGetValues(button, XmNlabelType, &type, XmNlabelString, &label, XmNrenderTable, &fonts,
                  nullptr);
    if (type == XmSTRING && fonts) {
        XmString line = XmStringCreateLocalized(const_cast<char*>("Xy"));
        int oneLine = XmStringHeight(fonts, line);
        height = std::max(height, height - (label ? XmStringHeight(fonts, label) : 0) + oneLine);
        XmStringFree(line);
    }
    if (label)
        XmStringFree(label);
    return height;
}

// A row whose client built no widget (its data gone while the list still shows it, until the
// client refreshes the list) keeps its line, empty.
int xList::drawRow(Widget arrow, Widget ibutton, Widget tbutton, int y, int level)
{
    if (ibutton && !_iconWidth && !_iconHeight)
        readSize(ibutton, _iconWidth, _iconHeight);
    int textWidth = 0;
    if (tbutton) {
        int h = 0;
        readSize(tbutton, textWidth, h);
        if (!_textWidth && !_textHeight) {
            _textWidth = textWidth;
            _textHeight = lineHeight(tbutton);
        }
    }
    if (_outline && arrow && !_arrowWidth && !_arrowHeight)
        readSize(arrow, _arrowWidth, _arrowHeight);

    _rowHeight = std::max({_arrowHeight, _iconHeight, _textHeight});
    int half = _rowHeight / 2;
    int x0 = margin - _hOffset;
    int arrowX = x0 + _iconWidth + level * _indent;
    int textX = arrowX + _arrowWidth + arrowGap;
    place(ibutton, x0, y + half - _iconHeight / 2);
    place(arrow, arrowX, y + half - _arrowHeight / 2);
    place(tbutton, textX, y + half - _textHeight / 2);
    _contentWidth = std::max(_contentWidth, _hOffset + textX + textWidth);
    return _rowHeight;
}

void xList::setSlider()
{
    int page = _rowHeight > 0 ? (_areaHeight - margin) / _rowHeight : 1;
    page = std::max(1, std::min(page, _numVisible));
    int position = topPosition();
    int total = _numVisible > 0 ? _numVisible : 1;
    if (total - page < position) {
        position = total - page;
        setTopFromValue(position);
    }
    XtVaSetValues(_vsb, XmNminimum, 0, XmNmaximum, total, XmNvalue, position, XmNsliderSize, page,
                  XmNpageIncrement, page, nullptr);
    // The trough is drawn again while it has marks, and once more when the last one goes.
    if (_annotated && (_markedRows > 0 || _marksDrawn)) {
        FyScrollBarRedisplay(_vsb);
        _marksDrawn = _markedRows > 0;
    }
}

void xList::setTopFromValue(int value)
{
    // From the remembered top when that is nearer than the first row.
    int i = 0, at = 0;
    if (_topPosition >= 0 && std::abs(value - _topPosition) < value) {
        i = _top;
        at = _topPosition;
        for (; at > value; at--)
            i = previousVisible(i);
    }
    for (; at < value && _numRows > 0; at++) {
        int next = nextVisible(i);
        if (next >= _numRows)
            break;
        i = next;
    }
    _top = i;
    _topPosition = _numRows > 0 ? at : -1;
}

// ---- row widgets -------------------------------------------------------------------------

Widget xList::getArrow(int line)
{
    _Cache& slot = _cache[line];
    if (!slot.arrow) {
        slot.arrow = XtVaCreateWidget("arrow", xmArrowButtonWidgetClass, _draw, XmNtraversalOn,
                                      False, XmNborderWidth, 0, XmNshadowThickness, 1,
                                      XmNmarginWidth, 0, XmNmarginHeight, 0, XmNarrowDirection,
                                      XmARROW_DOWN, XmNwidth, 15, XmNheight, 15, XmNforeground,
                                      BlackPixelOfScreen(XtScreen(_draw)), nullptr);
        XtAddCallback(slot.arrow, XmNactivateCallback, buttonCallback, this);
        XtAddEventHandler(slot.arrow, ButtonPressMask, False, wheelCallback, this);
    }
    return slot.arrow;
}

Widget xList::getIcon(int row)
{
    return _cache[slotForRow(row)].icon;
}

Widget xList::getText(int row)
{
    return _cache[slotForRow(row)].text;
}

// The row's slot: the one the layout planned for it, else the one holding it, else the least
// recently used one not held by a row still to be laid out.
int xList::slotForRow(int row)
{
    if (_layoutLine >= 0 && _layoutLine < static_cast<int>(_plannedSlot.size()) &&
        _wanted[static_cast<size_t>(_layoutLine)] == row) {
        int planned = _plannedSlot[static_cast<size_t>(_layoutLine)];
        if (planned >= 0) {
            _Cache& slot = _cache[planned];
            if (slot.row != row)
                rebindSlot(slot, row);
            slot.stamp = useCounter++;
            return planned;
        }
    }
    int oldest = -1;
    for (int s = 0; s < _cache.size(); s++) {
        _Cache& slot = _cache[s];
        if (slot.row == row) {
            slot.stamp = useCounter++;
            return s;
        }
        if ((oldest < 0 || slot.stamp < _cache[oldest].stamp) &&
            (_plannedSlot.empty() || !isWanted(slot.row)))
            oldest = s;
    }
    int chosen = std::max(oldest, 0);
    _Cache& slot = _cache[chosen];
    if (slot.stamp >= 0 && slot.row >= 0 && slot.row < _numRows)
        rebindSlot(slot, row);
    else
        buildRow(slot, row);
    slot.stamp = useCounter++;
    return chosen;
}

bool xList::isWanted(int row) const
{
    return row >= 0 && std::binary_search(_wanted.begin(), _wanted.end(), row);
}

bool xList::hasArrow(int row) const
{
    return _outline && _row[row].descendants > 0;
}

// How far a slot's widgets stand from a line: the nearest slot has to move its widgets
// least, often not at all.
int xList::distanceFromLine(const _Cache& slot, int line) const
{
    int y = margin + line * _rowHeight + _rowHeight / 2;
    if (slot.text)
        return std::abs(slot.text->core.y - (y - _textHeight / 2));
    return slot.icon ? std::abs(slot.icon->core.y - (y - _iconHeight / 2)) : 0;
}

// Shown before this layout, built for a row that is still there and not wanted now.
bool xList::isLeaving(const _Cache& slot) const
{
    if (slot.row < 0 || slot.row >= _numRows || slot.stamp < 0 || isWanted(slot.row))
        return false;
    return (slot.text && XtIsManaged(slot.text)) || (slot.icon && XtIsManaged(slot.icon));
}

// The rows about to be shown; when their widgets may come from rows leaving the screen, the
// slot each line takes: its row's own, else the nearest of those leaving.
void xList::planLayout()
{
    _wanted.clear();
    _plannedSlot.clear();
    int y = margin;
    for (int i = _top; y < _areaHeight - margin && i < _numRows; i = nextVisible(i)) {
        _wanted.push_back(i);
        y += std::max(1, _rowHeight);
    }
    if (_wanted.empty())
        return;
    _cache[static_cast<int>(_wanted.size()) - 1]; // every line has its slot from here on
    followArrows();
    if (!_iconReuseProc && !_textReuseProc)
        return;
    std::vector<int> held(_wanted.size(), -1), leaving;
    for (int s = 0; s < _cache.size(); s++) {
        const _Cache& slot = _cache[s];
        auto at = std::lower_bound(_wanted.begin(), _wanted.end(), slot.row);
        if (slot.row >= 0 && at != _wanted.end() && *at == slot.row)
            held[static_cast<size_t>(at - _wanted.begin())] = s;
        else if (isLeaving(slot))
            leaving.push_back(s);
    }
    lowerLeaving(leaving);
    for (size_t line = 0; line < _wanted.size(); line++) {
        int chosen = held[line];
        if (chosen < 0 && !leaving.empty()) {
            auto nearest = std::min_element(leaving.begin(), leaving.end(), [&](int a, int b) {
                int da = distanceFromLine(_cache[a], static_cast<int>(line));
                int db = distanceFromLine(_cache[b], static_cast<int>(line));
                return da != db ? da < db : _cache[a].stamp < _cache[b].stamp;
            });
            chosen = *nearest;
            leaving.erase(nearest);
        }
        _plannedSlot.push_back(chosen);
    }
}

// The rows staying on screen move over the lines of those leaving before these go: below
// them, a leaving row uncovers nothing that would then be exposed.
void xList::lowerLeaving(const std::vector<int>& leaving)
{
    Widget focused = XmGetFocusWidget(_draw);
    for (int s : leaving)
        for (Widget w : {_cache[s].icon, _cache[s].text})
            if (w && w != focused && XtIsRealized(w))
                XLowerWindow(XtDisplay(w), XtWindow(w));
}

// An arrow already shown for a row that stays on screen goes with it to its new line, and a
// line that needs an arrow takes one shown where none is needed any more: scrolling then only
// moves arrows, and shows or hides one only when their number changes.
void xList::followArrows()
{
    int lines = static_cast<int>(_wanted.size());
    auto needs = [&](int line) {
        return line < lines && hasArrow(_wanted[static_cast<size_t>(line)]);
    };
    auto shown = [&](int s) { return isShownArrow(_cache[s].arrow); };
    for (int line = 0; line < lines; line++) {
        int row = _wanted[static_cast<size_t>(line)];
        if (!needs(line) || _cache[line].arrowRow == row)
            continue;
        for (int s = 0; s < _cache.size(); s++) {
            if (_cache[s].arrowRow == row && shown(s)) {
                swapArrows(_cache[line], _cache[s]);
                break;
            }
        }
    }
    for (int line = 0; line < lines; line++) {
        if (!needs(line) || shown(line))
            continue;
        for (int s = 0; s < _cache.size(); s++) {
            if (!needs(s) && shown(s)) {
                swapArrows(_cache[line], _cache[s]);
                break;
            }
        }
    }
}

// An arrow stays managed once shown, and is unmapped while no line needs it: showing or
// hiding one then changes no children of the area, at which the toolkit checks the keyboard
// focus with a round trip to the server.
void xList::showArrow(Widget arrow, bool on)
{
    if (arrow->core.mapped_when_managed == on)
        return;
    if (on && XtIsManaged(arrow))
        holdExposures(arrow);
    XtSetMappedWhenManaged(arrow, on);
}

bool xList::isShownArrow(Widget arrow)
{
    return arrow && XtIsManaged(arrow) && arrow->core.mapped_when_managed;
}

void xList::swapArrows(_Cache& a, _Cache& b)
{
    std::swap(a.arrow, b.arrow);
    std::swap(a.arrowDirection, b.arrowDirection);
    std::swap(a.arrowRow, b.arrowRow);
}

void xList::buildRow(_Cache& slot, int row)
{
    disposeSlotWidgets(slot);
    slot.row = row;
    slot.icon = buildRowWidget(_iconProc, row);
    slot.text = buildRowWidget(_textProc, row);
}

Widget xList::buildRowWidget(BuildProc build, int row)
{
    Widget w = build ? build(_draw, row, _row[row].clientData) : nullptr;
    if (!w)
        return nullptr;
    static XtTranslations keys = XtParseTranslationTable(rowKeys);
    XtAddEventHandler(w, EnterWindowMask | LeaveWindowMask, False, enterCallback, this);
    // A row's widget takes the wheel's button presses before the list sees them.
    XtAddEventHandler(w, ButtonPressMask, False, wheelCallback, this);
    // Ahead of the toolkit's translations, which would move the focus among the rows on screen
    // only, wrapping at the last.
    XtInsertEventHandler(w, KeyPressMask, False, rowKeyCallback, this, XtListHead);
    if (XmIsPushButton(w) || XmIsToggleButton(w))
        XtOverrideTranslations(w, keys);
    return w;
}

void xList::rebindSlot(_Cache& slot, int row)
{
    int old = slot.row;
    void* oldData = _row[old].clientData;
    void* data = _row[row].clientData;
    _row[old].drawn = 0;
    struct {
        Widget& w;
        ReuseProc reuse;
        BuildProc build;
    } kinds[] = {{slot.icon, _iconReuseProc, _iconProc}, {slot.text, _textReuseProc, _textProc}};
    for (auto& kind : kinds) {
        if (kind.w && kind.reuse && reuseRowWidget(kind.w, kind.reuse, row, data, oldData))
            continue;
        if (kind.w && _destroyProc) {
            forgetRowWidget(kind.w);
            FyReleaseWidget(kind.w);
            _destroyProc(kind.w, old, oldData);
        }
        kind.w = buildRowWidget(kind.build, row);
    }
    slot.row = row;
}

// A relabelled row is drawn with the others once they are laid out, rather than each on its
// exposure, which the toolkit would wait for from the server row by row.
bool xList::reuseRowWidget(Widget w, ReuseProc reuse, int row, void* data, void* oldData)
{
    holdExposures(w);
    if (!reuse(w, row, data, oldData))
        return false;
    fitRowWidget(w);
    return true;
}

void xList::holdExposures(Widget w)
{
    if (!XtIsRealized(w) || std::find(_toDraw.begin(), _toDraw.end(), w) != _toDraw.end())
        return;
    XSelectInput(XtDisplay(w), XtWindow(w), rowEventMask(w) & ~ExposureMask);
    _quietRows.insert(XtWindow(w));
    _toDraw.push_back(w);
}

void xList::drawHeldRows()
{
    for (Widget w : _toDraw) {
        if (w->core.being_destroyed)
            continue;
        XSelectInput(XtDisplay(w), XtWindow(w), rowEventMask(w));
        if (XtIsManaged(w))
            drawRowWidget(w);
    }
    _toDraw.clear();
}

// As the toolkit would on an exposure of the whole window.
void xList::drawRowWidget(Widget w)
{
    XtExposeProc expose = XtClass(w)->core_class.expose;
    if (!expose)
        return;
    Display* dpy = XtDisplay(w);
    XClearArea(dpy, XtWindow(w), 0, 0, 0, 0, False);
    XExposeEvent event = {};
    event.type = Expose;
    event.serial = NextRequest(dpy);
    event.display = dpy;
    event.window = XtWindow(w);
    event.width = w->core.width;
    event.height = w->core.height;
    Region region = nullptr;
    if (!(XtClass(w)->core_class.compress_exposure & XtExposeNoRegion)) {
        XRectangle all = {0, 0, w->core.width, w->core.height};
        region = XCreateRegion();
        XUnionRectWithRegion(&all, region, region);
    }
    expose(w, reinterpret_cast<XEvent*>(&event), region);
    if (region)
        XDestroyRegion(region);
}

// Moving a row's window would send the row an event for nothing: no row widget acts on its
// window's moves.
EventMask xList::rowEventMask(Widget w)
{
    return XtBuildEventMask(w) & ~StructureNotifyMask;
}

void xList::quietRowWindow(Widget w)
{
    if (XtIsRealized(w) && _quietRows.insert(XtWindow(w)).second)
        XSelectInput(XtDisplay(w), XtWindow(w), rowEventMask(w));
}

// A row widget about to go is drawn and moved no more.
void xList::forgetRowWidget(Widget w)
{
    if (!w)
        return;
    if (XtIsRealized(w))
        _quietRows.erase(XtWindow(w));
    _toDraw.erase(std::remove(_toDraw.begin(), _toDraw.end(), w), _toDraw.end());
    _moves.erase(
        std::remove_if(_moves.begin(), _moves.end(), [w](const Move& move) { return move.w == w; }),
        _moves.end());
}

// The drawing area refuses a child that would outgrow it, and a label kept at the size it had
// shows the middle of a longer text, both ends cut off: as rows are placed directly, a reused
// row widget is sized directly too.
void xList::fitRowWidget(Widget w)
{
    XtWidgetGeometry preferred = {};
    XtQueryGeometry(w, nullptr, &preferred);
    Dimension width = (preferred.request_mode & CWWidth) ? preferred.width : w->core.width;
    Dimension height = (preferred.request_mode & CWHeight) ? preferred.height : w->core.height;
    if (width != w->core.width || height != w->core.height)
        XtResizeWidget(w, width, height, w->core.border_width);
}

void xList::disposeSlotWidgets(_Cache& slot)
{
    if (slot.row >= 0 && slot.row < _numRows) {
        forgetRowWidget(slot.icon);
        forgetRowWidget(slot.text);
        if (_destroyProc) {
            void* data = _row[slot.row].clientData;
            FyReleaseWidget(slot.icon);
            FyReleaseWidget(slot.text);
            if (slot.icon)
                _destroyProc(slot.icon, slot.row, data);
            if (slot.text)
                _destroyProc(slot.text, slot.row, data);
        }
        _row[slot.row].drawn = 0;
    }
    slot.icon = slot.text = nullptr;
    slot.row = -1;
}

void xList::deallocAll()
{
    for (int s = 0; s < _cache.size(); s++) {
        _Cache& slot = _cache[s];
        disposeSlotWidgets(slot);
        if (slot.arrow) {
            forgetRowWidget(slot.arrow);
            XtDestroyWidget(slot.arrow);
        }
        slot = _Cache {nullptr, nullptr, -1, -1, nullptr, XmARROW_DOWN, -1};
    }
}

// ---- events --------------------------------------------------------------------------------

void xList::buttonPress(Widget arrow)
{
    int line = -1;
    for (int s = 0; s < _cache.size() && line < 0; s++)
        if (_cache[s].arrow == arrow)
            line = s;
    if (line < 0 || _top >= _numRows)
        return;
    int i = _top;
    for (int n = 0; n < line && i < _numRows; n++)
        i = nextVisible(i);
    if (i >= _numRows)
        return;
    if (_row[i].open)
        closeRowAtIndex(i);
    else
        openRowAtIndex(i);
    expose();
}

void xList::enter(Widget w, XEvent* event)
{
    for (int s = 0; s < _cache.size(); s++) {
        _Cache& slot = _cache[s];
        if ((slot.icon != w && slot.text != w) || slot.row < 0)
            continue;
        WidgetProc proc = event->type == EnterNotify   ? _enterProc
                          : event->type == LeaveNotify ? _leaveProc
                                                       : nullptr;
        if (proc)
            proc(w, slot.row, _row[slot.row].clientData);
        return;
    }
}

void xList::scroll(void* callData)
{
    XmScrollBarCallbackStruct* cbs = static_cast<XmScrollBarCallbackStruct*>(callData);
    XEvent* event = cbs->event;
    if (event && event->type == MotionNotify) {
        Time t = event->xmotion.time;
        if (_lastDragTime && t - _lastDragTime < dragInterval)
            return;
        _lastDragTime = t;
    } else {
        _lastDragTime = 0;
    }
    setTopFromValue(cbs->value);
    expose();
}

void xList::scrollRows(int rows)
{
    int value = 0, size = 0, minimum = 0, maximum = 0;
    XtVaGetValues(_vsb, XmNvalue, &value, XmNsliderSize, &size, XmNminimum, &minimum, XmNmaximum,
                  &maximum, nullptr);
    int next = std::max(minimum, std::min(value + rows, maximum - size));
    if (next == value)
        return;
    XtVaSetValues(_vsb, XmNvalue, next, nullptr);
    setTopFromValue(next);
    expose();
}

void xList::wheelCallback(Widget, XtPointer clientData, XEvent* event, Boolean*)
{
    if (event->type != ButtonPress)
        return;
    if (event->xbutton.button == Button4)
        static_cast<xList*>(clientData)->scrollRows(-wheelRows);
    else if (event->xbutton.button == Button5)
        static_cast<xList*>(clientData)->scrollRows(wheelRows);
}

// The drawing area itself has the keyboard focus only when no row on screen can take it (all
// greyed, or none): its keys scroll, so that rows below or above are reached all the same.
void xList::keyCallback(Widget, XtPointer clientData, XEvent* event, Boolean*)
{
    if (event->type != KeyPress)
        return;
    auto* list = static_cast<xList*>(clientData);
    int page = 0;
    XtVaGetValues(list->_vsb, XmNsliderSize, &page, nullptr);
    page = std::max(1, page);
    switch (XLookupKeysym(&event->xkey, 0)) {
    case XK_Up:
        list->scrollRows(-1);
        break;
    case XK_Down:
        list->scrollRows(1);
        break;
    case XK_Prior:
        list->scrollRows(-page);
        break;
    case XK_Next:
        list->scrollRows(page);
        break;
    case XK_Home:
        list->scrollRows(-list->_numRows);
        break;
    case XK_End:
        list->scrollRows(list->_numRows);
        break;
    default:
        break;
    }
}

bool xList::takesFocus(Widget w)
{
    if (!w || w->core.being_destroyed || !XtIsManaged(w) || !XtIsSensitive(w))
        return false;
    Boolean traversable = False;
    XtVaGetValues(w, XmNtraversalOn, &traversable, nullptr);
    return traversable;
}

Widget xList::shownRowToFocus() const
{
    Dimension areaHeight = 0;
    XtVaGetValues(_draw, XmNheight, &areaHeight, nullptr);
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(_draw, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    Widget best = nullptr;
    for (Cardinal i = 0; i < count; i++) {
        Widget w = children[i];
        if (!takesFocus(w) || w->core.y < 0 || w->core.y + w->core.height > areaHeight)
            continue;
        if (!best || w->core.y < best->core.y)
            best = w;
    }
    return best;
}

// ---- keys on a row -------------------------------------------------------------------------

int xList::rowOfWidget(Widget w)
{
    for (int s = 0; s < _cache.size(); s++)
        if ((_cache[s].text == w || _cache[s].icon == w) && _cache[s].row < _numRows)
            return _cache[s].row;
    return -1;
}

Widget xList::rowFocusWidget(int row)
{
    for (int s = 0; s < _cache.size(); s++) {
        if (_cache[s].row != row || !_row[row].drawn)
            continue;
        for (Widget w : {_cache[s].text, _cache[s].icon})
            if (takesFocus(w))
                return w;
    }
    return nullptr;
}

int xList::linesShown() const
{
    return _rowHeight > 0 ? std::max(1, (_areaHeight - margin) / _rowHeight) : 1;
}

int xList::stepVisible(int row, int step) const
{
    for (; step > 0 && nextVisible(row) < _numRows; step--)
        row = nextVisible(row);
    for (; step < 0 && row > 0; step++)
        row = previousVisible(row);
    return row;
}

int xList::lastVisible() const
{
    return previousVisible(_numRows);
}

int xList::rowStartingWith(int row, char c)
{
    if (!_labelProc)
        return -1;
    int wanted = std::tolower(static_cast<unsigned char>(c));
    int i = row;
    do {
        i = nextVisible(i);
        if (i >= _numRows)
            i = 0;
        std::string label = _labelProc(i, _row[i].clientData);
        size_t at = label.find_first_not_of(" \t");
        if (at != std::string::npos &&
            std::tolower(static_cast<unsigned char>(label[at])) == wanted)
            return i;
    } while (i != row);
    return -1;
}

int xList::rowForKey(int row, XKeyEvent* event)
{
    int page = linesShown();
    switch (XLookupKeysym(event, 0)) {
    case XK_Down:
        return stepVisible(row, 1);
    case XK_Up:
        return stepVisible(row, -1);
    case XK_Next:
        return stepVisible(row, page);
    case XK_Prior:
        return stepVisible(row, -page);
    case XK_Home:
        return 0;
    case XK_End:
        return lastVisible();
    default:
        break;
    }
    char c = 0;
    if ((event->state & (ControlMask | Mod1Mask)) ||
        XLookupString(event, &c, 1, nullptr, nullptr) != 1 ||
        !std::isalnum(static_cast<unsigned char>(c)))
        return -1;
    return rowStartingWith(row, c);
}

void xList::reveal(int row)
{
    int position = visibleBefore(row);
    int top = topPosition();
    int lines = linesShown();
    if (position >= top && position < top + lines)
        return;
    setTopFromValue(position < top ? position : position - lines + 1);
    expose();
}

bool xList::focusRow(int row, int step)
{
    for (;;) {
        reveal(row);
        Widget w = rowFocusWidget(row);
        if (w) {
            putOnTop(w);
            return XmProcessTraversal(w, XmTRAVERSE_CURRENT);
        }
        int next = stepVisible(row, step);
        if (next == row)
            return false;
        row = next;
    }
}

// A row that cannot take the focus (greyed) is passed over in the key's direction; when no row
// beyond can, the nearest one back towards the row left.
void xList::rowKeyCallback(Widget w, XtPointer clientData, XEvent* event, Boolean* go_on)
{
    auto* list = static_cast<xList*>(clientData);
    int row = event->type == KeyPress ? list->rowOfWidget(w) : -1;
    int target = row >= 0 ? list->rowForKey(row, &event->xkey) : -1;
    if (target < 0)
        return;
    *go_on = False;
    int away = target < row ? -1 : 1;
    if (target == row || list->focusRow(target, away) || list->focusRow(target, -away))
        return;
    list->reveal(row);
}

void xList::horizScroll(void* callData)
{
    _hOffset = static_cast<XmScrollBarCallbackStruct*>(callData)->value;
    expose();
}

void xList::buttonCallback(Widget w, XtPointer clientData, XtPointer)
{
    static_cast<xList*>(clientData)->buttonPress(w);
}

void xList::enterCallback(Widget w, XtPointer clientData, XEvent* event, Boolean*)
{
    static_cast<xList*>(clientData)->enter(w, event);
}

void xList::scrollCB(Widget, XtPointer clientData, XtPointer callData)
{
    static_cast<xList*>(clientData)->scroll(callData);
}

void xList::horizScrollCB(Widget, XtPointer clientData, XtPointer callData)
{
    static_cast<xList*>(clientData)->horizScroll(callData);
}

void xList::redrawScrollBarCB(Widget, XtPointer clientData, XtPointer callData)
{
    static_cast<xList*>(clientData)
        ->redrawScrollBar(static_cast<FyTroughPixmapCallbackStruct*>(callData));
}

void xList::exposeCB(Widget, XtPointer clientData, XtPointer)
{
    static_cast<xList*>(clientData)->expose();
}
