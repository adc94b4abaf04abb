// One running instance per display and user. The first instance owns an X selection; a later
// invocation hands its command line to the owner and ends, and the owner runs the named
// callback invokedCallback with the handed-over arguments (a WfRunOnceArgs) as call data.
#ifndef WF_RUN_ONCE2_H
#define WF_RUN_ONCE2_H

#include <X11/Intrinsic.h>

#include <string>
#include <vector>

#include "platform/wf/WfCallbackObject.h"
#pragma GCC visibility push(default)

struct WfRunOnceArgs {
    int argc;
    char** argv;
};

class WfRunOnce2 : public WfCallbackObject {
public:
    static const char* const invokedCallback;

    // perScreen: one instance per screen instead of per display.
    explicit WfRunOnce2(char perScreen = 0);
    virtual ~WfRunOnce2();

    // Looks for a running instance (before the application exists; the display is taken from
    // "-display" in argv or $DISPLAY) and hands it the command line. Returns 0 when there is
    // none (this process is the first), 1 when it was told. With exitWhenNotified set a
    // notified process ends here with status 0. name names the instance (default: the
    // program's name). The check's connection stays open until takeCharge or the end of this
    // object: a server with no other client resets when its last one leaves, and would drop
    // the application's own connection made just after.
    int notifyOthers(char** argv, int argc, char exitWhenNotified, const char* name);
    // Makes this process the instance that later invocations talk to; needs theApplication. An
    // instance whose selection another took (one that gave up waiting for it) takes it back
    // once that one has ended.
    int takeCharge();
    int inCharge() const { return _inCharge; }

    // The selection that marks the running instance.
    const std::string& selectionName() const { return _selectionName; }

private:
    static Boolean convertSelection(Widget, Atom*, Atom*, Atom*, XtPointer*, unsigned long*, int*);
    static void loseSelection(Widget, Atom*);
    static void announce(XtPointer, XtIntervalId*);
    static void reclaim(XtPointer, XtIntervalId*);
    void ownSelection(Time time);
    void watchOwner();
    void chooseName(char** argv, int argc, const char* name, Display* dpy);
    int handOver(Display* dpy, char** argv, int argc);
    void closeCheckDisplay();
    // Reads the command line from the requesting window; false when the window or its
    // property is gone, and the request is dropped.
    bool received(Display* dpy, Window requestor, Atom property);

    char _perScreen;
    int _inCharge;
    std::string _selectionName;
    Widget _owner;
    // The connection of notifyOthers, kept until the application's own is open.
    Display* _checkDisplay;
    XtIntervalId _announceTimer;
    XtIntervalId _reclaimTimer = 0;
    std::vector<std::string> _lastArgs;
    std::vector<char*> _lastArgv;
};

#pragma GCC visibility pop
#endif
