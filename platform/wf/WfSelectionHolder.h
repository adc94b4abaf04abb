// Who holds an X selection, as the X server knows the client that owns it: any client of a
// display may take any selection, so a selection that marks a program of the user's is trusted
// only when the process behind it is the user's.
#ifndef PLATFORM_WF_WFSELECTIONHOLDER_H
#define PLATFORM_WF_WFSELECTIONHOLDER_H

#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>

#pragma GCC visibility push(default)

struct WfSelectionHolder {
    Window window = None; // None: nobody holds the selection
    pid_t pid = -1; // the holder's process, when the server knows it (a local client)
    uid_t uid = (uid_t)-1; // that process's user, when it could be read
    std::string program; // that process's name, when it could be read

    // The selection's holder on the display.
    static WfSelectionHolder of(Display* dpy, Atom selection);
    // Whether the holder is a process of this process's user.
    bool isOurs() const;
    // The holder in words, for a message: "process 1234 (vordix) of user nobody", or "a client
    // whose process the server does not know" for a remote one.
    std::string describe() const;
};

#pragma GCC visibility pop
#endif
