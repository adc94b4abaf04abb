// Whether the window manager is done with a window the client withdrew.
#ifndef WINDOW_WITHDRAWN_H
#define WINDOW_WITHDRAWN_H

#include <X11/Xlib.h>

// Whether the window manager has let go of top-level window w that the client unmapped: its
// WM_STATE gone or Withdrawn and w back on the root. A window mapped again before then races the
// manager's own withdrawal, which twm can lose: it destroys its frame with w still inside.
bool withdrawn(Display* dpy, Window w);

#endif
