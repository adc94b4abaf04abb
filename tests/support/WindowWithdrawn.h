// Whether the window manager is done with a window the client withdrew.
#ifndef WINDOW_WITHDRAWN_H
#define WINDOW_WITHDRAWN_H

#include <X11/Intrinsic.h>
#include <X11/Xlib.h>

// Whether the window manager has let go of top-level window w that the client unmapped: its
// WM_STATE gone or Withdrawn and w back on the root. A window mapped again before then races the
// manager's own withdrawal, which twm can lose: it destroys its frame with w still inside.
bool withdrawn(Display* dpy, Window w);
// Whether the shell holding widget w (a dialog, or the shell itself) is on the screen: a dialog
// is answered only then, as a user sees it.
bool shellShown(Widget w);
// Whether the shell holding w (null: none yet) may be shown now: never realized, still shown, or
// let go by the window manager since it was taken down.
bool mayShowAgain(Widget w);

#endif
