// A later invocation of a run-once program played by hand on a connection of its own: its
// command line on a window of its own, the request sent to the running instance.
#ifndef RUN_ONCE_REQUEST_H
#define RUN_ONCE_REQUEST_H

#include <X11/Xlib.h>

#include <string>

class RunOnceRequest {
public:
    RunOnceRequest(const std::string& display, const std::string& selection);
    ~RunOnceRequest();
    RunOnceRequest(const RunOnceRequest&) = delete;
    RunOnceRequest& operator=(const RunOnceRequest&) = delete;

    bool ok() const { return _dpy != nullptr; }
    // Sends the command line "program word" and returns the requesting window. With gone set
    // the window is destroyed before the running instance can read it: the server is held
    // meanwhile, so it takes the request and the destruction as one.
    Window send(const std::string& word, bool gone);
    // Whether the answer to the request of window w has come; *taken tells whether the
    // running instance took the request.
    bool answered(Window w, bool* taken);

private:
    Display* _dpy;
    std::string _selection;
};

// The selection a run-once program of this name marks its running instance with, for this
// user (one instance per display).
std::string runOnceSelection(const std::string& program);

#endif
