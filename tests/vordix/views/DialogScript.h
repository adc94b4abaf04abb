// Acting on a dialog from inside the nested event loop that posts it: a timer polls until the
// dialog is ready, then runs the test's action once. When the dialog never gets ready the
// script gives up after a bound and runs its way out, so the loop always ends.
#ifndef DIALOG_SCRIPT_H
#define DIALOG_SCRIPT_H

#include <X11/Intrinsic.h>

#include <functional>

#include "platform/wf/WfApp.h"

class DialogScript {
public:
    DialogScript(std::function<bool()> ready, std::function<void()> act,
                 std::function<void()> giveUp)
        : _ready(std::move(ready)), _act(std::move(act)), _giveUp(std::move(giveUp))
    {
    }
    void start() { XtAppAddTimeOut(theApplication->appContext(), 0, step, this); }
    bool acted() const { return _acted; }

private:
    static void step(XtPointer clientData, XtIntervalId*)
    {
        DialogScript* s = static_cast<DialogScript*>(clientData);
        if (s->_ready()) {
            s->_acted = true;
            s->_act();
        } else if (++s->_tries < maxTries) {
            XtAppAddTimeOut(theApplication->appContext(), pollMs, step, s);
        } else {
            s->_giveUp();
        }
    }

    static const int pollMs = 10;
    static const int maxTries = 500;

    std::function<bool()> _ready;
    std::function<void()> _act;
    std::function<void()> _giveUp;
    int _tries = 0;
    bool _acted = false;
};

#endif
