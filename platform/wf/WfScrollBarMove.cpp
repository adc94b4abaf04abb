/*
 * Reads a scroll bar's resources, clamps the new value and sets it with notification on.
 */
#include "platform/wf/WfScrollBarMove.h"

#include <Xm/ScrollBar.h>

#include <algorithm>

void WfScrollBarMove(Widget bar, int by)
{
    if (!bar || !by)
        return;
    int value = 0, minimum = 0, maximum = 0, slider = 0, increment = 0, page = 0;
    XtVaGetValues(bar, XmNvalue, &value, XmNminimum, &minimum, XmNmaximum, &maximum, XmNsliderSize,
                  &slider, XmNincrement, &increment, XmNpageIncrement, &page, nullptr);
    // The slider takes up room: with maximum 100 and slider 20 the value stops at 80. std::max
    // keeps the clamp's bounds in order.
    int moved = std::clamp(value + by, minimum, std::max(minimum, maximum - slider));
    if (moved != value)
        XmScrollBarSetValues(bar, moved, slider, increment, page, True);
}
