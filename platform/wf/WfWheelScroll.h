// The mouse wheel over the inside of a scrolled window: a widget that takes button presses
// keeps the wheel's from its scrolled window, so such widgets pass them on through this.
#ifndef WF_WHEEL_SCROLL_H
#define WF_WHEEL_SCROLL_H

#include <X11/Intrinsic.h>
#pragma GCC visibility push(default)

// A wheel turn over w (buttons 4 and 5; with Shift, or buttons 6 and 7, sideways) moves the
// nearest scrolled window above w by three increments of its scroll bar.
void WfAddWheelScroll(Widget w);

#pragma GCC visibility pop
#endif
