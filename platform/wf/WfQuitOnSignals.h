// A program asked to end by its user or the session (SIGTERM, SIGINT, SIGHUP) leaves as it
// does on its own Quit. The signal handler only writes a byte to a pipe; the event loop
// watches the pipe and calls quit there, where saving and closing windows are safe. A program
// whose event loop does not come round to the quit within a few seconds (busy in one long piece
// of work) ends at once, saying so on standard error.
#ifndef WF_QUIT_ON_SIGNALS_H
#define WF_QUIT_ON_SIGNALS_H

#include <X11/Intrinsic.h>
#pragma GCC visibility push(default)

// The first call of the process sets the handlers; later calls change nothing and return
// false, as does a pipe that cannot be made.
bool WfQuitOnSignals(XtAppContext app, void (*quit)(void* data), void* data);
// Whether a quitting signal came: the program ends without waiting on anyone, so what it could
// not do is said on standard error, not in a box that no one may be there to answer.
bool WfQuittingOnSignal();

#pragma GCC visibility pop
#endif
