// A dialog that hosts the caller's own widgets: derived classes add them in createDialog,
// under the widget the base returns, and choose the buttons through the flags.
#ifndef WF_GENERIC_DIALOG_H
#define WF_GENERIC_DIALOG_H

#include "platform/wf/WfDialogManager.h"
#pragma GCC visibility push(default)

class WfGenericDialog : public WfDialogManager {
public:
    explicit WfGenericDialog(const char* name);
    virtual ~WfGenericDialog();

    virtual const char* className();
    virtual Widget createDialog(Widget parent);
};

#pragma GCC visibility pop
#endif
