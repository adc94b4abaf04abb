// Labelled text fields: a label gadget and a text field in a form.
#include "jqr/ctl/CtlTextForm.h"

#include <Xm/Form.h>
#include <Xm/LabelG.h>
#include <Xm/TextF.h>

#include "jqr/mgr/Mgr.h"
#include "jqr/pg/Pg.h"
#include "jqr/win/WinString.h"
#include "platform/fy/FyRefuseControls.h"

// Uses the base constructor that makes no widgets and builds its own. When the container has no
// widget, label and text stay null, which the setters and setFocus check for.
CtlTextForm::CtlTextForm(const char* name, Pg* pg, Mgr* container)
    : CtlTextField(pg), label(nullptr)
{
    Widget parent = container ? container->inqWidget() : nullptr;
    if (!parent)
        return;
    Widget form = XtCreateWidget(name, xmFormWidgetClass, parent, nullptr, 0);
    // Left unmanaged here; setLabel manages it once there is something to show. The field below is
    // attached to its right edge, 4 units away.
    label = XtVaCreateWidget("label", xmLabelGadgetClass, form, XmNleftAttachment, XmATTACH_FORM,
                             XmNbottomAttachment, XmATTACH_FORM, nullptr);
    text = XtVaCreateManagedWidget("textedit", xmTextFieldWidgetClass, form, XmNblinkRate, 0,
                                   XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, label,
                                   XmNleftOffset, 4, XmNrightAttachment, XmATTACH_FORM,
                                   XmNbottomAttachment, XmATTACH_FORM, nullptr);
    FyRefuseControls(text);
    XtManageChild(form);
    // The form stands for the whole control, while text stays the inner field that the inherited
    // CtlTextField methods work on.
    setWidget(form);
    container->registerChild(this);
    pg->registerForHelp(text);
}

void CtlTextForm::setLabel(const char* value)
{
    if (!label)
        return;
    XmString string = _WINxmString(value);
    XtVaSetValues(label, XmNlabelString, string, nullptr);
    XmStringFree(string);
    // Managing an already managed label does nothing, so repeated calls are fine.
    XtManageChild(label);
}

void CtlTextForm::setLabel(int message)
{
    setLabel(pg->lookupString(message, 0));
}

void CtlTextForm::setFocus()
{
    if (!text)
        return;
    // Keyboard input arriving in the shell is redirected to the field.
    if (Widget shell = _WINshellOf(text))
        XtSetKeyboardFocus(shell, text);
}
