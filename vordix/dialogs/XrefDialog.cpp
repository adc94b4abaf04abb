/*
 * Puts an XrefFrame inside a generic dialog and passes the dialog's buttons on to it. createDialog
 * makes the frame, so the other methods have to cope with a null _frame until it has run. ok and
 * cancel reach the frame first and the base class second, while apply stops at the frame. A close
 * request from the window manager is turned into ok.
 */
#include "vordix/dialogs/XrefDialog.h"

#include <Xm/Protocols.h>
#include <Xm/Xm.h>

#include "vordix/dialogs/XrefFrame.h"

XrefDialog::XrefDialog(const char* name) : WfGenericDialog(name), _frame(nullptr)
{
}

XrefDialog::~XrefDialog()
{
    delete _frame;
}

const char* XrefDialog::className()
{
    return "XrefDialog";
}

Widget XrefDialog::createDialog(Widget parent)
{
    Widget dialog = WfGenericDialog::createDialog(parent);
    _frame = new XrefFrame("xrefFrame", dialog);
    _frame->setParent(this);
    XtVaSetValues(_frame->baseWidget(), XmNx, 11, XmNy, 11, XmNwidth, 510, XmNheight, 431, nullptr);
    _frame->show();
    _showOk = 1;
    _showCancel = 0;
    _showApply = 0;
    // Closing the window ends the cross-reference display as the Close button does, so that
    // the next echo request posts the dialog again.
    Widget shell = XtParent(dialog);
    // With Motif's own response switched off, the protocol callback below decides what a close
    // request does; otherwise the shell could go without the frame announcing closeCallback.
    XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
    Atom deleteAtom = XmInternAtom(XtDisplay(shell), const_cast<char*>("WM_DELETE_WINDOW"), False);
    XmAddWMProtocolCallback(shell, deleteAtom, windowCloseCB, this);
    return dialog;
}

XrefModel* XrefDialog::model() const
{
    return _frame ? _frame->model() : nullptr;
}

void XrefDialog::refresh()
{
    if (_frame)
        _frame->refresh();
}

void XrefDialog::ok(Widget w, XtPointer callData)
{
    if (_frame)
        _frame->ok(w, callData);
    WfGenericDialog::ok(w, callData);
}

void XrefDialog::cancel(Widget w, XtPointer callData)
{
    if (_frame)
        _frame->cancel(w, callData);
    WfGenericDialog::cancel(w, callData);
}

void XrefDialog::apply(Widget w, XtPointer callData)
{
    if (_frame)
        _frame->apply(w, callData);
}

void XrefDialog::windowCloseCB(Widget w, XtPointer clientData, XtPointer callData)
{
    XrefDialog* self = static_cast<XrefDialog*>(clientData);
    if (self->isPosted())
        self->ok(w, callData);
}
