/*
 * Lets a task that keeps the event loop waiting still be cancelled. postAfter prepares the dialog
 * and records a due time; the task then polls wasInterrupted, which shows the dialog once that
 * time has come, handles pending events and reports the flag set by cancel. No timer is involved,
 * so a task that does not poll gets neither the delayed dialog nor the Cancel.
 */
#include "platform/wf/WfInterruptDialog.h"

#include <Xm/MessageB.h>

#include <ctime>

#include "platform/wf/WfApp.h"

namespace {

long nowMs()
{
    // Setting the wall clock does not move the monotonic one, so it cannot distort a delay. 2 s
    // and 500000000 ns give 2500.
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

} // namespace

WfInterruptDialog::WfInterruptDialog(const char* name)
    : WfMessageDialog(name, XmDIALOG_WORKING, 1), _interrupted(0), _pending(0), _dueMs(0)
{
    _showOk = 0;
    // Without this, a Cancel from an earlier posting would stop the next task at its first poll.
    addCallback(prepostCallback, this, &WfInterruptDialog::reset);
}

WfInterruptDialog::~WfInterruptDialog()
{
}

const char* WfInterruptDialog::className()
{
    return "WfInterruptDialog";
}

void WfInterruptDialog::reset(WfCallbackObject*, void*, void*)
{
    _interrupted = 0;
}

int WfInterruptDialog::wasInterrupted()
{
    showWhenDue();
    if (theApplication)
        theApplication->handlePendingEvents();
    return _interrupted || (theApplication && theApplication->isQuitting());
}

void WfInterruptDialog::postAfter(int delayMs, const char* message, WfDialogCallback cancelCallback,
                                  void* clientData)
{
    if (isPosted()) {
        // Already showing for the same task: only its text changes.
        post(message, nullptr, cancelCallback, nullptr, clientData);
        return;
    }
    if (!prepost(message, nullptr, cancelCallback, nullptr, clientData))
        return;
    XtVaSetValues(_w, XmNdialogStyle, XmDIALOG_MODELESS, nullptr);
    _pending = 1;
    _dueMs = nowMs() + delayMs;
}

void WfInterruptDialog::showWhenDue()
{
    if (!_pending || nowMs() < _dueMs || !_w)
        return;
    // Cleared before events are handled below: a handler that polls again must not show the dialog
    // a second time.
    _pending = 0;
    XtManageChild(_w);
    // Drawn now: the caller goes back to its work and handles events only now and then.
    Widget shell = XtParent(_w);
    if (theApplication && XtIsRealized(shell)) {
        XSync(XtDisplay(_w), False);
        theApplication->handlePendingEvents();
        XmUpdateDisplay(_w);
    }
}

void WfInterruptDialog::unpost()
{
    // Otherwise the next poll after the due time would show a dialog already withdrawn.
    _pending = 0;
    WfMessageDialog::unpost();
}

void WfInterruptDialog::cancel(Widget w, XtPointer callData)
{
    _interrupted = 1;
    WfMessageDialog::cancel(w, callData);
}
