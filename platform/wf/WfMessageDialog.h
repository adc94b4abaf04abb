// A message dialog of one kind (error, warning, question, information, working): the shared
// dialogs are of this class.
#ifndef WF_MESSAGE_DIALOG_H
#define WF_MESSAGE_DIALOG_H

#include "platform/wf/WfDialogManager.h"
#pragma GCC visibility push(default)

class WfMessageDialog : public WfDialogManager {
public:
    // dialogType: a Motif dialog type (XmDIALOG_ERROR, XmDIALOG_WARNING, ...); the buttons
    // shown by default are OK, and Cancel when showCancel is set.
    WfMessageDialog(const char* name, unsigned char dialogType, int showCancel);
    virtual ~WfMessageDialog();

    virtual const char* className();
    virtual Widget createDialog(Widget parent);

private:
    unsigned char _dialogType;
};

#pragma GCC visibility pop
#endif
