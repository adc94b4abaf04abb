// The scrolled drawing window: scroll bars owned by the view, with spring-back, and the
// canvas as work area.
#include "jqr/mgr/MgrSwin.h"

#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>

#include <stdio.h>
#include <string.h>

#include "jqr/mgr/MgrCanvas.h"
#include "jqr/pg/Pg.h"

namespace {

// Ten characters long, as is "_scrollbar", so 53 of the 63 remain for the caller's name.
const char SCROLLWIN_SUFFIX[] = "_scrollwin";
// The part of a caller's name that leaves room for the longest suffix.
const int NAME_ROOM = MGR_SWIN_NAME_MAX - (int)(sizeof SCROLLWIN_SUFFIX - 1);

void _MGRswinHandleScroll(Widget bar, XtPointer clientData, XtPointer callData)
{
    static_cast<MgrSwin*>(clientData)
        ->_scrolled(bar, static_cast<XmScrollBarCallbackStruct*>(callData)->reason);
}

// Motif reports an action without a callback of its own as a plain value change, so each kind is
// hooked to keep its reason. Dragging is left out because it is added only on request.
const char* const barCallbacks[] = {
    XmNincrementCallback, XmNdecrementCallback, XmNpageIncrementCallback, XmNpageDecrementCallback,
    XmNtoTopCallback,     XmNtoBottomCallback,  XmNvalueChangedCallback};

// Going to the top or bottom and plain value changes all count as a jump, where the new value
// tells the view what to do.
int actionOf(int reason)
{
    switch (reason) {
    case XmCR_PAGE_DECREMENT:
        return MGR_SCROLL_PAGE_BACK;
    case XmCR_PAGE_INCREMENT:
        return MGR_SCROLL_PAGE_FORWARD;
    case XmCR_DECREMENT:
        return MGR_SCROLL_LINE_BACK;
    case XmCR_INCREMENT:
        return MGR_SCROLL_LINE_FORWARD;
    case XmCR_DRAG:
        return MGR_SCROLL_DRAG;
    default:
        return MGR_SCROLL_JUMP;
    }
}

} // namespace

// Without a parent widget nothing is built and both bars stay null, so the methods working on bars
// find nothing to do.
MgrSwin::MgrSwin(const char* name, Pg* pg, WinObj* parent, unsigned long flags)
    : Mgr(pg), hScrollBar(nullptr), vScrollBar(nullptr), lastValue(0), canvas(nullptr)
{
    Widget parentWidget = parent ? parent->inqWidget() : nullptr;
    if (!parentWidget)
        return;
    char widgetName[MGR_SWIN_NAME_MAX + 1];
    // The precision cuts the name and not the suffix: a name of 60 characters keeps 53, and with
    // the suffix fills the 63.
    snprintf(widgetName, sizeof widgetName, "%.*s%s", NAME_ROOM, name ? name : "",
             SCROLLWIN_SUFFIX);
    bool automatic = flags & MGR_SWIN_AUTOMATIC;
    Arg args[6];
    Cardinal n = 0;
    XtSetArg(args[n], XmNvisualPolicy, XmVARIABLE), n++;
    if (automatic) {
        XtSetArg(args[n], XmNscrollingPolicy, XmAUTOMATIC), n++;
        XtSetArg(args[n], XmNscrollBarDisplayPolicy, XmAS_NEEDED), n++;
        XtSetArg(args[n], XmNscrollBarPlacement, XmBOTTOM_RIGHT), n++;
        XtSetArg(args[n], XmNtopOffset, 0), n++;
        XtSetArg(args[n], XmNbottomOffset, 0), n++;
    } else {
        XtSetArg(args[n], XmNscrollingPolicy, XmAPPLICATION_DEFINED), n++;
        XtSetArg(args[n], XmNscrollBarDisplayPolicy, XmSTATIC), n++;
    }
    Widget w = XtCreateWidget(widgetName, xmScrolledWindowWidgetClass, parentWidget, args, n);
    char barName[MGR_SWIN_NAME_MAX + 1];
    snprintf(barName, sizeof barName, "%.*s_scrollbar", NAME_ROOM, name ? name : "");
    if (automatic) {
        // Under the automatic policy Motif makes the bars itself, so they are fetched here.
        // Removing their drag callbacks keeps the contents still until the slider is released.
        XtVaGetValues(w, XmNhorizontalScrollBar, &hScrollBar, XmNverticalScrollBar, &vScrollBar,
                      nullptr);
        if (!(flags & MGR_SWIN_DRAG))
            for (Widget bar : {hScrollBar, vScrollBar})
                if (bar)
                    XtRemoveAllCallbacks(bar, XmNdragCallback);
    } else {
        // A direction not asked for keeps a null bar, which later calls take as absent.
        if (flags & MGR_SWIN_VERTICAL)
            vScrollBar = _makeBar(w, barName, XmVERTICAL, flags);
        if (flags & MGR_SWIN_HORIZONTAL)
            hScrollBar = _makeBar(w, barName, XmHORIZONTAL, flags);
    }
    XmScrolledWindowSetAreas(w, hScrollBar, vScrollBar, nullptr);
    for (Widget bar : {hScrollBar, vScrollBar})
        if (bar)
            XtManageChild(bar);
    // The widget is set before the parent is told, since a parent's registerChild may read it, as
    // this class's own does.
    setWidget(w);
    parent->registerChild(this);
}

MgrSwin::MgrSwin(Pg* pg)
    : Mgr(pg), hScrollBar(nullptr), vScrollBar(nullptr), lastValue(0), canvas(nullptr)
{
}

// The canvas belongs to this object and is deleted with it.
MgrSwin::~MgrSwin()
{
    delete canvas;
    canvas = nullptr;
    scrollCallbacks[0] = scrollCallbacks[1] = ScrollSlot();
}

Widget MgrSwin::_makeBar(Widget scrolledWindow, const char* name, unsigned char orientation,
                         unsigned long flags)
{
    // The range of 0 to 100 with a slider of 1 only gives the bar a valid start; the view sets the
    // real one through _setValues.
    Widget bar =
        XtVaCreateWidget(name, xmScrollBarWidgetClass, scrolledWindow, XmNminimum, 0, XmNmaximum,
                         100, XmNvalue, 0, XmNsliderSize, 1, XmNincrement, 1, XmNpageIncrement, 1,
                         XmNrepeatDelay, 100, XmNorientation, orientation, nullptr);
    for (const char* callback : barCallbacks)
        XtAddCallback(bar, callback, _MGRswinHandleScroll, this);
    if (flags & MGR_SWIN_DRAG)
        XtAddCallback(bar, XmNdragCallback, _MGRswinHandleScroll, this);
    return bar;
}

// The call sets both bars and the work area together, so the current bars are passed again. A
// later child takes the place of an earlier one as work area.
void MgrSwin::registerChild(WinObj* child)
{
    if (widget && child && child->widget)
        XmScrolledWindowSetAreas(widget, hScrollBar, vScrollBar, child->widget);
}

Widget MgrSwin::_bar(unsigned long orientation) const
{
    return (orientation & 1) ? hScrollBar : vScrollBar;
}

// Lets the view answer, then checks whether it did. With lastValue 20 and the bar paged to 30, a
// view that calls _setValues with 30 changes lastValue and the bar stays; if it does nothing, the
// bar goes back to 20. Drags are never sent back, as that would pull the slider from under the
// pointer.
void MgrSwin::_scrolled(Widget bar, int reason)
{
    long before = lastValue;
    int value = 0;
    XtVaGetValues(bar, XmNvalue, &value, nullptr);
    int action = actionOf(reason);
    long orientation = bar == vScrollBar ? MGR_VERTICAL : MGR_HORIZONTAL;
    ScrollSlot& slot = scrollCallbacks[1];
    if (slot.fn)
        slot.fn(this, slot.data, orientation, action, value);
    // The callback may have deleted the bars (removeScrollbars) or moved them itself.
    if (action == MGR_SCROLL_DRAG || lastValue != before || bar != _bar(orientation))
        return;
    if (value == lastValue)
        return;
    // Unconfirmed: back to the position the view last set, within this bar's range.
    int maximum = 0, slider = 0;
    XtVaGetValues(bar, XmNmaximum, &maximum, XmNsliderSize, &slider, nullptr);
    long back = lastValue;
    // Motif allows values only up to maximum - slider: a lastValue of 90 with maximum 100 and
    // slider 20 becomes 80.
    if (back > maximum - slider)
        back = maximum - slider;
    if (back < 0)
        back = 0;
    // Setting the resource runs no scroll callback, so this does not come back here.
    XtVaSetValues(bar, XmNvalue, (int)back, nullptr);
}

// A negative argument leaves that setting of the bar as it is.
void MgrSwin::_setValues(unsigned long orientation, long value, long sliderSize, long maximum,
                         long increment)
{
    Widget bar = _bar(orientation);
    if (!bar)
        return;
    Arg args[5];
    Cardinal n = 0;
    if (maximum >= 0)
        XtSetArg(args[n], XmNmaximum, (int)maximum), n++;
    // The checks below need both numbers, so one not given is read from the bar.
    if (sliderSize < 0 || maximum < 0) {
        int barSlider = 0, barMaximum = 0;
        XtVaGetValues(bar, XmNsliderSize, &barSlider, XmNmaximum, &barMaximum, nullptr);
        if (sliderSize < 0)
            sliderSize = barSlider;
        if (maximum < 0)
            maximum = barMaximum;
    }
    // The slider may not exceed the range: 120 in a maximum of 100 becomes 100, and then only the
    // value 0 fits.
    if (maximum < sliderSize)
        sliderSize = maximum;
    if (sliderSize >= 0)
        XtSetArg(args[n], XmNsliderSize, (int)sliderSize), n++;
    // A value that does not fit is dropped, leaving the bar's value and lastValue alone. With
    // maximum 100 and slider 20, 80 is taken and 81 is not.
    if (value >= 0 && value <= maximum - sliderSize) {
        XtSetArg(args[n], XmNvalue, (int)value), n++;
        lastValue = value;
    }
    if (increment >= 0) {
        XtSetArg(args[n], XmNincrement, (int)increment), n++;
        XtSetArg(args[n], XmNpageIncrement, (int)increment), n++;
    }
    // All goes in one call, so Motif checks the new values together and not against a half-changed
    // range.
    XtSetValues(bar, args, n);
}

// The slider sizes serve as the size of the view. A missing bar gives 0 for its position and size,
// and null outputs are skipped.
void MgrSwin::getView(int* x, int* y, int* width, int* height)
{
    int values[4] = {0, 0, 0, 0};
    if (hScrollBar)
        XtVaGetValues(hScrollBar, XmNvalue, &values[0], XmNsliderSize, &values[2], nullptr);
    if (vScrollBar)
        XtVaGetValues(vScrollBar, XmNvalue, &values[1], XmNsliderSize, &values[3], nullptr);
    int* out[4] = {x, y, width, height};
    for (int i = 0; i < 4; i++)
        if (out[i])
            *out[i] = values[i];
}

long MgrSwin::getCurrentValue(unsigned long orientation)
{
    Widget bar = _bar(orientation);
    int value = 0;
    if (bar)
        XtVaGetValues(bar, XmNvalue, &value, nullptr);
    return value;
}

void MgrSwin::manageSbar(unsigned long orientation)
{
    if (Widget bar = _bar(orientation))
        XtManageChild(bar);
}

void MgrSwin::unmanageSbar(unsigned long orientation)
{
    if (Widget bar = _bar(orientation))
        XtUnmanageChild(bar);
}

// The bars are only unmanaged, but with the pointers cleared the other methods treat them as gone.
// _scrolled compares against these pointers to notice a removal made during its callback.
void MgrSwin::removeScrollbars()
{
    for (Widget bar : {hScrollBar, vScrollBar})
        if (bar)
            XtUnmanageChild(bar);
    hScrollBar = vScrollBar = nullptr;
}

void MgrSwin::addCallback(int index, MgrScrollProc fn, void* data)
{
    if (index != 0 && index != 1)
        return;
    scrollCallbacks[index].fn = fn;
    scrollCallbacks[index].data = data;
}

// Reports an action without touching a bar. The value passed is 0 and not a position, so the view
// has to go by the action.
void MgrSwin::_notify(long orientation, int action)
{
    ScrollSlot& slot = scrollCallbacks[1];
    if (slot.fn)
        slot.fn(this, slot.data, orientation, action, 0);
}

// This and the seven methods after it only notify, so they also work when there are no bars.
void MgrSwin::scrollUp()
{
    _notify(MGR_VERTICAL, MGR_SCROLL_PAGE_BACK);
}
void MgrSwin::scrollDown()
{
    _notify(MGR_VERTICAL, MGR_SCROLL_PAGE_FORWARD);
}
void MgrSwin::scrollLeft()
{
    _notify(MGR_HORIZONTAL, MGR_SCROLL_PAGE_BACK);
}
void MgrSwin::scrollRight()
{
    _notify(MGR_HORIZONTAL, MGR_SCROLL_PAGE_FORWARD);
}
void MgrSwin::lineScrollUp()
{
    _notify(MGR_VERTICAL, MGR_SCROLL_LINE_BACK);
}
void MgrSwin::lineScrollDown()
{
    _notify(MGR_VERTICAL, MGR_SCROLL_LINE_FORWARD);
}
void MgrSwin::lineScrollLeft()
{
    _notify(MGR_HORIZONTAL, MGR_SCROLL_LINE_BACK);
}
void MgrSwin::lineScrollRight()
{
    _notify(MGR_HORIZONTAL, MGR_SCROLL_LINE_FORWARD);
}
