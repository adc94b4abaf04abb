/*
 * Supplies a Motif message box of the type chosen at construction, which also fixes the default
 * buttons.
 */
#include "platform/wf/WfMessageDialog.h"

#include <Xm/MessageB.h>

WfMessageDialog::WfMessageDialog(const char* name, unsigned char dialogType, int showCancel)
    : WfDialogManager(name), _dialogType(dialogType)
{
    _showOk = 1;
    _showCancel = showCancel;
    _showApply = 0;
}

WfMessageDialog::~WfMessageDialog()
{
}

const char* WfMessageDialog::className()
{
    return "WfMessageDialog";
}

Widget WfMessageDialog::createDialog(Widget parent)
{
    Arg args[2];
    XtSetArg(args[0], XmNdialogType, _dialogType);
    // Keeps Motif from taking the dialog down by itself when a button is pressed.
    XtSetArg(args[1], XmNautoUnmanage, False);
    return XmCreateMessageDialog(parent, const_cast<char*>(_name.c_str()), args, 2);
}
