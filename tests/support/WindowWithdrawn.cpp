#include "WindowWithdrawn.h"

#include <X11/Xutil.h>

bool withdrawn(Display* dpy, Window w)
{
    Atom wmState = XInternAtom(dpy, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long state = WithdrawnState;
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
