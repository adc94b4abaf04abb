// The paned container: its own layout on a bulletin board, separators in the gaps and the
// boundary drag.
#include "jqr/mgr/MgrPane.h"

#include <X11/IntrinsicP.h>
#include <Xm/BulletinB.h>

#include <algorithm>

#include "jqr/pg/Pg.h"

namespace {

const int DEFAULT_MIN = 50;
// The destructor names the same mask, as Xt takes a handler off only for the events named in the
// removal.
const EventMask PANE_EVENTS = StructureNotifyMask | ExposureMask | ButtonPressMask;

void _MGRpaneEvent(Widget w, XtPointer clientData, XEvent* event, Boolean*)
{
    static_cast<MgrPane*>(clientData)->_handleEvent(w, event);
}

void _MGRpaneChildGone(Widget w, XtPointer clientData, XtPointer)
{
    static_cast<MgrPane*>(clientData)->_childDestroyed(w);
}

// A child's extent along and across the pane's axis.
struct Span {
    int along, alongLength, across, acrossLength;
};

Span spanOf(Widget w, bool stacked)
{
    if (stacked)
        return {w->core.y, w->core.height, w->core.x, w->core.width};
    return {w->core.x, w->core.width, w->core.y, w->core.height};
}

// Places w; a length of 0 or less, or a negative position, keeps the child's own. (Position 0
// is a place like any other: with no margin the first child starts there.)
void place(Widget w, bool stacked, int along, int alongLength, int across, int acrossLength)
{
    Span now = spanOf(w, stacked);
    if (along < 0)
        along = now.along;
    if (alongLength <= 0)
        alongLength = now.alongLength;
    if (across < 0)
        across = now.across;
    if (acrossLength <= 0)
        acrossLength = now.acrossLength;
    // XtConfigureWidget sets the geometry directly, without a request to the bulletin board's
    // geometry manager.
    if (stacked)
        XtConfigureWidget(w, across, along, acrossLength, alongLength, w->core.border_width);
    else
        XtConfigureWidget(w, along, across, alongLength, acrossLength, w->core.border_width);
}

} // namespace

MgrPane::MgrPane(const char* name, Pg* pg, WinObj* parent, int orientation)
    : Mgr(pg), orientation(orientation), count(0)
{
    Arg args[1];
    XtSetArg(args[0], XmNresizePolicy, XmRESIZE_ANY);
    Widget w = _build(name, xmBulletinBoardWidgetClass, parent, args, 1);
    if (w)
        XtAddEventHandler(w, PANE_EVENTS, False, _MGRpaneEvent, this);
}

MgrPane::~MgrPane()
{
    // The children's listeners must not reach this object while ~Mgr destroys the widgets.
    for (MgrPaneChild& child : children) {
        if (!child.widget)
            continue;
        XtRemoveEventHandler(child.widget, StructureNotifyMask, False, _MGRpaneEvent, this);
        XtRemoveCallback(child.widget, XmNdestroyCallback, _MGRpaneChildGone, this);
    }
    if (widget)
        XtRemoveEventHandler(widget, PANE_EVENTS, False, _MGRpaneEvent, this);
    children.clear();
    count = 0;
}

// Children lie along the axis in the order they are registered. Nothing is placed here:
// _handleEvent runs the layout when the child is mapped.
void MgrPane::registerChild(WinObj* child)
{
    Widget w = child ? child->widget : nullptr;
    if (!w)
        return;
    children.push_back({w, DEFAULT_MIN, -1, 0});
    count = (int)children.size();
    XtAddEventHandler(w, StructureNotifyMask, False, _MGRpaneEvent, this);
    XtAddCallback(w, XmNdestroyCallback, _MGRpaneChildGone, this);
}

// The others close up at once, unless the pane goes with its child.
void MgrPane::_childDestroyed(Widget w)
{
    // The entry stays in the list with a null widget, so count and the order of the others do not
    // change; code that walks the list must test for it.
    for (MgrPaneChild& child : children)
        if (child.widget == w)
            child.widget = nullptr;
    if (widget && !widget->core.being_destroyed)
        _layout();
}

MgrPaneChild* MgrPane::_record(WinObj* child)
{
    if (!child || !child->widget)
        return nullptr;
    for (MgrPaneChild& record : children)
        if (record.widget == child->widget)
            return &record;
    return nullptr;
}

void MgrPane::setChildMin(WinObj* child, int min)
{
    if (MgrPaneChild* record = _record(child))
        record->min = min;
}

void MgrPane::setChildMax(WinObj* child, int max)
{
    if (MgrPaneChild* record = _record(child))
        record->max = max;
}

void MgrPane::setChildResizable(WinObj*, char)
{
}

// A widget marked being_destroyed can still exist and count as managed until Xt has finished with
// it, so the flag is tested too.
bool MgrPane::_usable(const MgrPaneChild& child) const
{
    return child.widget && XtIsManaged(child.widget) && !child.widget->core.being_destroyed;
}

void MgrPane::resetOrientation(int newOrientation)
{
    if (newOrientation == orientation)
        return;
    orientation = newOrientation;
    // The remembered lengths were measured along the old axis and mean nothing on the new one.
    _forgetSqueezes();
    // The side that lay across now counts along the axis, where one child could fill the pane
    // alone. Halving leaves room for a neighbour: 390 by 100 becomes 195 by 50, and _layout then
    // stretches the side across. The floor of 1 is there because X refuses a window of size zero.
    for (MgrPaneChild& child : children)
        if (child.widget)
            XtConfigureWidget(child.widget, child.widget->core.x, child.widget->core.y,
                              std::max(1, child.widget->core.width / 2),
                              std::max(1, child.widget->core.height / 2),
                              child.widget->core.border_width);
    _layout();
}

void MgrPane::_handleEvent(Widget w, XEvent* event)
{
    if (!widget)
        return;
    // The last exposure of a run has count 0, so the separators are drawn once per run.
    if (w == widget) {
        if (event->type == ConfigureNotify)
            _layout();
        else if (event->type == Expose && event->xexpose.count == 0)
            _drawSeparators();
        else if (event->type == ButtonPress)
            _drag(_stacked() ? event->xbutton.y : event->xbutton.x);
        return;
    }
    // A child's ConfigureNotify is left alone: _layout causes it itself, and answering it would
    // start the layout again.
    if (event->type == MapNotify) {
        // This goes first, since _layout alone would squeeze the child that crosses the end and
        // leave later ones beyond it.
        _makeRoom(w);
        _layout();
    } else if (event->type == UnmapNotify) {
        _layout();
    }
}

// A newly mapped child that does not fit takes its room from the first other child.
void MgrPane::_makeRoom(Widget mapped)
{
    bool stacked = _stacked();
    int total = 0;
    for (const MgrPaneChild& child : children) {
        if (!_usable(child))
            continue;
        Dimension margin = 0;
        XtVaGetValues(child.widget, stacked ? XmNmarginHeight : XmNmarginWidth, &margin, nullptr);
        total += spanOf(child.widget, stacked).alongLength + margin;
    }
    int paneLength = spanOf(widget, stacked).alongLength;
    auto mappedRecord = std::find_if(children.begin(), children.end(),
                                     [&](const MgrPaneChild& c) { return c.widget == mapped; });
    if (paneLength >= total || mappedRecord == children.end())
        return;
    // Otherwise _layout would return to the remembered length and undo the cut made below.
    _forgetSqueezes();
    auto other = std::find_if(children.begin(), children.end(), [&](const MgrPaneChild& c) {
        return c.widget != mapped && _usable(c);
    });
    if (other == children.end())
        return;
    Widget earlier = other < mappedRecord ? other->widget : mapped;
    Widget later = earlier == mapped ? other->widget : mapped;
    // The longer of the two is cut to the difference, so the pair then takes the longer one's old
    // length: 300 and 100 become 200 and 100. With equal lengths the earlier child is halved. A
    // result under 50 is raised to 50.
    int a = spanOf(earlier, stacked).alongLength, b = spanOf(later, stacked).alongLength;
    Widget changed = b < a || a == b ? earlier : later;
    int length = b < a ? a - b : a < b ? b - a : a / 2;
    place(changed, stacked, -1, std::max(length, DEFAULT_MIN), -1, 0);
}

// Places the usable children one after another, a margin before each, and gives any space left to
// the last. In a pane of 300 with margin 5 the end is 295: children of 100 and 250 start at 5 and
// 110, and the second is cut to 185 with 250 remembered. When the pane grows to 400, it gets its
// 250 back and then 35 more as the last child.
void MgrPane::_layout()
{
    bool stacked = _stacked();
    Dimension marginWidth = 0, marginHeight = 0;
    XtVaGetValues(widget, XmNmarginWidth, &marginWidth, XmNmarginHeight, &marginHeight, nullptr);
    int alongMargin = stacked ? marginHeight : marginWidth;
    int acrossMargin = stacked ? marginWidth : marginHeight;
    Span pane = spanOf(widget, stacked);
    int end = pane.alongLength - alongMargin;
    int position = 0;
    Widget last = nullptr;
    for (MgrPaneChild& child : children) {
        if (!_usable(child))
            continue;
        position += alongMargin;
        int length = std::max(spanOf(child.widget, stacked).alongLength, child.squeezedFrom);
        child.squeezedFrom = 0;
        // A child that would start at or past the end is not cut, as no positive length is left;
        // it keeps its own.
        if (position + length > end && end - position > 0) {
            child.squeezedFrom = length;
            length = end - position;
        }
        place(child.widget, stacked, position, length, acrossMargin,
              pane.acrossLength - 2 * acrossMargin);
        position += length;
        last = child.widget;
    }
    if (last && position < end)
        place(last, stacked, -1, spanOf(last, stacked).alongLength + end - position, -1, 0);
    // Zero width and height clear the whole window, and True asks for an Expose event, which leads
    // to _drawSeparators. An unrealized pane has no window yet.
    if (XtWindow(widget))
        XClearArea(XtDisplay(widget), XtWindow(widget), 0, 0, 0, 0, True);
}

void MgrPane::_forgetSqueezes()
{
    for (MgrPaneChild& child : children)
        child.squeezedFrom = 0;
}

void MgrPane::_drawSeparators()
{
    if (!XtWindow(widget))
        return;
    bool stacked = _stacked();
    Display* display = XtDisplay(widget);
    Window window = XtWindow(widget);
    Screen* screen = XtScreen(widget);
    GC gc = pg->gc;
    XSetFunction(display, gc, GXcopy);
    Span pane = spanOf(widget, stacked);
    const MgrPaneChild* previous = nullptr;
    for (const MgrPaneChild& child : children) {
        if (!_usable(child))
            continue;
        if (previous) {
            Span a = spanOf(previous->widget, stacked), b = spanOf(child.widget, stacked);
            // The middle of the gap: a child from 5 to 105 and the next at 110 give 107, so the
            // black line is at 106 and the white one at 107.
            int m = (a.along + a.alongLength + b.along) / 2;
            for (int line = 0; line < 2; line++) {
                XSetForeground(display, gc,
                               line ? WhitePixelOfScreen(screen) : BlackPixelOfScreen(screen));
                int at = m - 1 + line;
                if (stacked)
                    XDrawLine(display, window, gc, 0, at, pane.acrossLength, at);
                else
                    XDrawLine(display, window, gc, at, 0, at, pane.acrossLength);
            }
        }
        // Hidden children are skipped above, so a line is drawn between visible neighbours only.
        previous = &child;
    }
}
