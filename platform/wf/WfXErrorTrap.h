// Calls on another client's windows and properties, which that client may destroy at any
// moment. While a trap lives, protocol errors of the requests made on its display since it
// began are noted in it instead of ending the program; errors of earlier requests and of
// other displays still reach the handler that was there before. Traps nest.
#ifndef WF_X_ERROR_TRAP_H
#define WF_X_ERROR_TRAP_H

#include <X11/Xlib.h>
#pragma GCC visibility push(default)

class WfXErrorTrap {
public:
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
    bool _failed;
    WfXErrorTrap* _outer;
    XErrorHandler _previous;
};

#pragma GCC visibility pop
#endif
