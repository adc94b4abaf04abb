#include "platform/wf/WfInterruptDialog.h"

#include <Xm/MessageB.h>

#include "platform/wf/WfApp.h"

WfInterruptDialog::WfInterruptDialog(const char* name)
    : WfMessageDialog(name, XmDIALOG_WORKING, 1), _interrupted(0)
{
    _showOk = 0;
    addCallback(prepostCallback, this, &WfInterruptDialog::reset);
}

WfInterruptDialog::~WfInterruptDialog() {}

const char* WfInterruptDialog::className() { return "WfInterruptDialog"; }

void WfInterruptDialog::reset(WfCallbackObject*, void*, void*) { _interrupted = 0; }

int WfInterruptDialog::wasInterrupted()
{
    if (theApplication)
        theApplication->handlePendingEvents();
    return _interrupted;
}

void WfInterruptDialog::cancel(Widget w, XtPointer callData)
{
    _interrupted = 1;
    WfMessageDialog::cancel(w, callData);
}
