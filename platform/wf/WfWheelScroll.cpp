/*
 * Turns wheel presses over a widget into moves of the scroll bar that belongs to the nearest
 * scrolled window around it. The window, its bar and the bar's increment are looked up afresh at
 * each press.
 */
#include "platform/wf/WfWheelScroll.h"

#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>

#include "platform/wf/WfScrollBarMove.h"

namespace {

const int wheelSteps = 3;

Widget scrolledWindowAbove(Widget w)
{
    for (; w; w = XtParent(w)) {
        if (XmIsScrolledWindow(w))
            return w;
    }
    return nullptr;
}

int increment(Widget bar)
{
    int step = 0;
    XtVaGetValues(bar, XmNincrement, &step, nullptr);
    return step;
}

void wheelHandler(Widget w, XtPointer, XEvent* event, Boolean*)
{
    unsigned int button = event->xbutton.button;
    if (button < Button4 || button > 7)
        return;
    Widget window = scrolledWindowAbove(w);
    if (!window)
        return;
    bool sideways = button > Button5 || (event->xbutton.state & ShiftMask);
    bool back = button == Button4 || button == 6;
    Widget bar = nullptr;
    XtVaGetValues(window, sideways ? XmNhorizontalScrollBar : XmNverticalScrollBar, &bar, nullptr);
    // An unmanaged bar is left alone. With an increment of 10, button 4 moves the bar by -3 * 10 =
    // -30.
    if (bar && XtIsManaged(bar))
        WfScrollBarMove(bar, (back ? -wheelSteps : wheelSteps) * increment(bar));
}

} // namespace

void WfAddWheelScroll(Widget w)
{
    if (w)
        XtAddEventHandler(w, ButtonPressMask, False, wheelHandler, nullptr);
}
