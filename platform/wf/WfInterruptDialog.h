// The working dialog of a long operation: its Cancel button asks the operation to stop,
// which the operation learns by polling wasInterrupted.
#ifndef WF_INTERRUPT_DIALOG_H
#define WF_INTERRUPT_DIALOG_H

#include "platform/wf/WfMessageDialog.h"
#pragma GCC visibility push(default)

class WfInterruptDialog : public WfMessageDialog {
public:
    explicit WfInterruptDialog(const char* name);
    virtual ~WfInterruptDialog();

    const char* className() override;

    // Handles the pending events, then tells whether Cancel was pressed since the posting or
    // the application is quitting.
    // A posting made with postAfter shows here once its delay has passed, drawn at once.
    int wasInterrupted();

    // Prepares the dialog as post does, but shows it only when the work is still running
    // after delayMs: a short task flashes no dialog, and a long one shows it painted, with a
    // Cancel that works, as long as it keeps asking wasInterrupted.
    void postAfter(int delayMs, const char* message, WfDialogCallback cancelCallback = nullptr,
                   void* clientData = nullptr);
    // A delayed posting that has not shown yet.
    int isPending() const { return _pending; }
    void unpost() override;

protected:
    void cancel(Widget w, XtPointer callData) override;

private:
    void reset(WfCallbackObject*, void*, void*);

    void showWhenDue();

    int _interrupted;
    int _pending;
    long _dueMs;
};

#pragma GCC visibility pop
#endif
