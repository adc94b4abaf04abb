// A form dialog: a form in a dialog shell, hidden by the window manager's close.
#include "jqr/mgr/MgrDialog.h"

#include <Xm/DialogS.h>
#include <Xm/Form.h>

#include <string>

#include "engine/base/err.h"
#include "jqr/pg/Pg.h"

// The form must be set as the widget before the parent hears of it: a registerChild such as
// MgrPane's ignores a child without one.
MgrDialog::MgrDialog(const char* name, Pg* pg, WinObj* parent, char modal) : MgrForm(pg)
{
    Widget parentWidget = parent && parent->inqWidget() ? parent->inqWidget() : pg->shell;
    // Makes both the dialog shell and the form, and returns the form; the shell is then its
    // XtParent.
    Widget w = XmCreateFormDialog(parentWidget, (char*)name, nullptr, 0);
    XtVaSetValues(w, XmNborderWidth, 2, XmNmarginWidth, 5, XmNmarginHeight, 5, XmNdialogStyle,
                  modal ? XmDIALOG_PRIMARY_APPLICATION_MODAL : XmDIALOG_MODELESS, nullptr);
    XtVaSetValues(XtParent(w), XmNdeleteResponse, XmUNMAP, XmNtitle,
                  pg->lookupString(TK_MSG_MESSAGE, 1), nullptr);
    setWidget(w);
    if (parent)
        parent->registerChild(this);
}

void MgrDialog::setTitle(const char* title)
{
    if (widget)
        XtVaSetValues(XtParent(widget), XmNtitle, title, nullptr);
}

void MgrDialog::setTitleOfLabel(int label)
{
    const char* text = pg->lookupString(label, 0);
    // A null text gives an empty title. Only one colon is dropped, so "Name::" becomes "Name:".
    std::string title = text ? text : "";
    if (!title.empty() && title.back() == ':')
        title.pop_back();
    setTitle(title.c_str());
}

void MgrDialog::setCancelButton(WinObj* button)
{
    if (button)
        setCancelButton(button->inqWidget());
}

void MgrDialog::setCancelButton(Widget button)
{
    // The form has this resource from the bulletin board class, so it is set there and not on the
    // shell.
    if (widget && button)
        XtVaSetValues(widget, XmNcancelButton, button, nullptr);
}
