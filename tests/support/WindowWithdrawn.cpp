/*
 * Combines what the X server says of a window (WM_STATE, parent, map state) with Xt's realized
 * flag to tell whether its shell can be mapped again.
 */
#include "WindowWithdrawn.h"

#include <X11/Xutil.h>

bool withdrawn(Display* dpy, Window w)
{
    Atom wmState = XInternAtom(dpy, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Kept when the property is missing, so no WM_STATE counts as withdrawn.
    long state = WithdrawnState;
    // Xlib hands format 32 items over as longs, even where a long has 64 bits.
    if (XGetWindowProperty(dpy, w, wmState, 0, 1, False, wmState, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32 && count == 1)
        state = reinterpret_cast<long*>(data)[0];
    if (data)
        XFree(data);
    Window root = None, parent = None, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n))
        return false;
    if (children)
        XFree(children);
    return state == WithdrawnState && parent == root;
}

namespace {

Widget shellOf(Widget w)
{
    while (w && !XtIsShell(w))
        w = XtParent(w);
    return w;
}

} // namespace

bool shellShown(Widget w)
{
    Widget shell = shellOf(w);
    XWindowAttributes a;
    return shell && XtIsRealized(shell) &&
           XGetWindowAttributes(XtDisplay(shell), XtWindow(shell), &a) && a.map_state == IsViewable;
}

bool mayShowAgain(Widget w)
{
    Widget shell = shellOf(w);
    // The order matters: an unrealized shell has no window to ask the server about.
    return !shell || !XtIsRealized(shell) || shellShown(shell) ||
           withdrawn(XtDisplay(shell), XtWindow(shell));
}
