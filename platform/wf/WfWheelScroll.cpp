#include "platform/wf/WfWheelScroll.h"

#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>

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

void scrollBy(Widget bar, int steps)
{
    int value = 0, minimum = 0, maximum = 0, slider = 0, increment = 0, page = 0;
    XtVaGetValues(bar, XmNvalue, &value, XmNminimum, &minimum, XmNmaximum, &maximum, XmNsliderSize,
                  &slider, XmNincrement, &increment, XmNpageIncrement, &page, nullptr);
    int moved = value + steps * increment;
    if (moved > maximum - slider)
        moved = maximum - slider;
    if (moved < minimum)
        moved = minimum;
    if (moved != value)
        XmScrollBarSetValues(bar, moved, slider, increment, page, True);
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
    if (bar && XtIsManaged(bar))
        scrollBy(bar, back ? -wheelSteps : wheelSteps);
}

} // namespace

void WfAddWheelScroll(Widget w)
{
    if (w)
        XtAddEventHandler(w, ButtonPressMask, False, wheelHandler, nullptr);
}
