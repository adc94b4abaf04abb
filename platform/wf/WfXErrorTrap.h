// Calls that the server may refuse without fault of ours: on another client's windows and
// properties, which that client may destroy at any moment, and GL calls on windows that may be
// gone or off the screen. While a trap lives, protocol errors of the requests made on its display
// since it began are noted in it instead of ending the program; errors of earlier requests and
// of other displays still reach the handler that was there before. Traps nest; a trap that a
// thread begins on a display where another thread's traps live waits until they have ended, so
// that each thread's traps are given the errors of its own requests.
#ifndef WF_X_ERROR_TRAP_H
#define WF_X_ERROR_TRAP_H

#include <X11/Xlib.h>

#include <atomic>
#pragma GCC visibility push(default)

class WfXErrorTrap {
public:
    // A null display traps nothing.
    explicit WfXErrorTrap(Display* display);
    ~WfXErrorTrap();
    WfXErrorTrap(const WfXErrorTrap&) = delete;
    WfXErrorTrap& operator=(const WfXErrorTrap&) = delete;

    // Whether a request made since the trap began failed; waits for the server's answers.
    bool failed();

private:
    static int noteError(Display* display, XErrorEvent* event);

    Display* _display;
    unsigned long _firstSerial;
    std::atomic<bool> _failed;
    WfXErrorTrap* _outer;
    XErrorHandler _previous;
};

#pragma GCC visibility pop
#endif
