// The working dialog of a long operation: its Cancel button asks the operation to stop,
// which the operation learns by polling wasInterrupted.
#ifndef WF_INTERRUPT_DIALOG_H
#define WF_INTERRUPT_DIALOG_H
#pragma GCC visibility push(default)

#include "platform/wf/WfMessageDialog.h"

class WfInterruptDialog : public WfMessageDialog {
public:
    explicit WfInterruptDialog(const char* name);
    virtual ~WfInterruptDialog();

    virtual const char* className();

    // Handles the pending events, then tells whether Cancel was pressed since the posting.
    int wasInterrupted();

protected:
    virtual void cancel(Widget w, XtPointer callData);

private:
    void reset(WfCallbackObject*, void*, void*);

    int _interrupted;
};

#pragma GCC visibility pop
#endif
