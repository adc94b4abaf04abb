/*
 * Plays the requesting side of an X selection conversation. send() puts the arguments on a new
 * window and asks the selection's owner to convert; answered() then polls for the reply to that
 * window. Both need an open display, so ok() comes first.
 */
#include "support/RunOnceRequest.h"

#include <X11/Xatom.h>

#include <pwd.h>
#include <unistd.h>

RunOnceRequest::RunOnceRequest(const std::string& display, const std::string& selection)
    : _dpy(XOpenDisplay(display.c_str())), _selection(selection)
{
}

RunOnceRequest::~RunOnceRequest()
{
    if (_dpy)
        XCloseDisplay(_dpy);
}

Window RunOnceRequest::send(const std::string& word, bool gone)
{
    Window w = XCreateSimpleWindow(_dpy, DefaultRootWindow(_dpy), 0, 0, 1, 1, 0, 0, 0);
    // Each argument ends in a NUL that size() counts: the word "a" gives 10 bytes.
    std::string packed = "program" + std::string(1, '\0') + word + std::string(1, '\0');
    XChangeProperty(_dpy, w, XInternAtom(_dpy, "_WF_RUNONCE_ARGS", False), XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(packed.data()),
                    static_cast<int>(packed.size()));
    if (gone)
        XGrabServer(_dpy);
    XConvertSelection(_dpy, XInternAtom(_dpy, _selection.c_str(), False),
                      XInternAtom(_dpy, "_WF_RUNONCE_INVOKE", False),
                      XInternAtom(_dpy, "_WF_RUNONCE_REPLY", False), w, CurrentTime);
    if (gone) {
        XDestroyWindow(_dpy, w);
        XUngrabServer(_dpy);
    }
    // False keeps events that have already come in the queue for answered().
    XSync(_dpy, False);
    return w;
}

bool RunOnceRequest::answered(Window w, bool* taken)
{
    XEvent ev;
    // Does not wait, and takes the event off the queue, so an answer is reported once.
    if (!XCheckTypedWindowEvent(_dpy, w, SelectionNotify, &ev))
        return false;
    *taken = ev.xselection.property != None;
    return true;
}

std::string runOnceSelection(const std::string& program)
{
    struct passwd* pw = getpwuid(getuid());
    std::string user = pw && pw->pw_name ? pw->pw_name : std::to_string(getuid());
    return "_WF_RUNONCE_" + program + "_" + user;
}
