// Showing again a top-level window that the program took down.
#ifndef WF_WITHDRAWAL_H
#define WF_WITHDRAWAL_H

#include <X11/Intrinsic.h>
#pragma GCC visibility push(default)

// Before shell, taken down by the program, is shown again: waits until the window manager is
// done with the withdrawal (its WM_STATE no longer Normal and the window back on the root), as
// the window manager conventions ask. Shown again before then, twm can destroy its frame with
// the window inside. Does not run the event loop; gives up after a few seconds, so that a
// manager that never answers does not stop the program. A shell never realized, shown or
// iconified is not waited for.
void WfAwaitWithdrawal(Widget shell);

#pragma GCC visibility pop
#endif
