/*
 * Puts a release list frame into a generic dialog. createDialog builds the frame and setupList
 * fills it afterwards; a call before that is ignored. The buttons reach the frame first and then,
 * for OK and Cancel, the base class.
 */
#include "vordix/dialogs/SetOSDialog.h"

#include <Xm/Xm.h>

#include "vordix/dialogs/OsFrame.h"

SetOSDialog::SetOSDialog(const char* name) : WfGenericDialog(name), _frame(nullptr)
{
}

// The frame's widget lies inside the dialog's: the frame goes first.
SetOSDialog::~SetOSDialog()
{
    delete _frame;
}

const char* SetOSDialog::className()
{
    return "SetOSDialog";
}

Widget SetOSDialog::createDialog(Widget parent)
{
    Widget work = WfGenericDialog::createDialog(parent);
    _frame = new OsFrame("osFrame", work);
    _frame->setParent(this);
    XtVaSetValues(_frame->baseWidget(), XmNx, 11, XmNy, 11, XmNwidth, 417, XmNheight, 318, nullptr);
    _frame->show();
    return work;
}

void SetOSDialog::setupList(JmStrArray& releases, JmStr current)
{
    if (_frame)
        _frame->setupList(releases, current);
}

int SetOSDialog::selectedOS()
{
    // Also covers a frame whose widget is gone: the frame is not asked then.
    return _frame && _frame->baseWidget() ? _frame->selectedOS() : -1;
}

void SetOSDialog::ok(Widget w, XtPointer callData)
{
    _frame->ok(w, callData);
    WfGenericDialog::ok(w, callData);
}

void SetOSDialog::cancel(Widget w, XtPointer callData)
{
    _frame->cancel(w, callData);
    WfGenericDialog::cancel(w, callData);
}

void SetOSDialog::apply(Widget w, XtPointer callData)
{
    // Unlike the other two buttons, this does not go on to the base class.
    _frame->apply(w, callData);
}
