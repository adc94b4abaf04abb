/*
 * Creates a Motif message dialog of the template type for callers to fill.
 */
#include "platform/wf/WfGenericDialog.h"

#include <Xm/MessageB.h>

WfGenericDialog::WfGenericDialog(const char* name) : WfDialogManager(name)
{
}

WfGenericDialog::~WfGenericDialog()
{
}

const char* WfGenericDialog::className()
{
    return "WfGenericDialog";
}

Widget WfGenericDialog::createDialog(Widget parent)
{
    Arg args[2];
    XtSetArg(args[0], XmNdialogType, XmDIALOG_TEMPLATE);
    // With this off, pressing a button does not by itself take the dialog down.
    XtSetArg(args[1], XmNautoUnmanage, False);
    return XmCreateMessageDialog(parent, const_cast<char*>(_name.c_str()), args, 2);
}
