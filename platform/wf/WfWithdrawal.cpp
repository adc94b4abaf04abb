#include "platform/wf/WfWithdrawal.h"

#include <X11/Xutil.h>

#include <time.h>

namespace {

// The bound: long enough for a window manager on a busy machine.
const int waitSteps = 1000;
const long stepNanoseconds = 5000000;

long wmState(Display* dpy, Window w)
{
    Atom wmStateAtom = XInternAtom(dpy, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long state = WithdrawnState;
    if (XGetWindowProperty(dpy, w, wmStateAtom, 0, 1, False, wmStateAtom, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32 && count == 1)
        state = reinterpret_cast<long*>(data)[0];
    if (data)
        XFree(data);
    return state;
}

// Whether the window manager still holds unmapped window w as shown: its state Normal, or its
// frame still around w.
bool withdrawing(Display* dpy, Window w)
{
    long state = wmState(dpy, w);
    if (state == NormalState)
        return true;
    if (state == IconicState)
        return false;
    Window root = None, parent = None, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n))
        return false;
    if (children)
        XFree(children);
    return parent != root;
}

} // namespace

void WfAwaitWithdrawal(Widget shell)
{
    if (!shell || !XtIsRealized(shell))
        return;
    Display* dpy = XtDisplay(shell);
    Window w = XtWindow(shell);
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsUnmapped)
        return;
    struct timespec step = {0, stepNanoseconds};
    for (int i = 0; i < waitSteps && withdrawing(dpy, w); i++)
        nanosleep(&step, nullptr);
}
