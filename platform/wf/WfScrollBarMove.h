// Moves a scroll bar's value by an amount, kept inside its range, and tells its callbacks as a
// user's move would.
#ifndef WF_SCROLL_BAR_MOVE_H
#define WF_SCROLL_BAR_MOVE_H

#include <X11/Intrinsic.h>
#pragma GCC visibility push(default)

void WfScrollBarMove(Widget bar, int by);

#pragma GCC visibility pop
#endif
