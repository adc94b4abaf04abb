/*
 * Builds the finder's form, label and text field, and routes the field's modify callback to the
 * virtual modifyCB, which does nothing here and is there to be overridden. The constructor given a
 * parent builds the widgets at once; with the other one, _entry and _finderLabel stay null until
 * create runs.
 */
#include "vordix/widgets/ActiveFinderUI.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/TextF.h>

#include "platform/fy/FyRefuseControls.h"

ActiveFinderUI::ActiveFinderUI(const char* name, Widget parent)
    : WfComponent(name), _entry(nullptr), _finderLabel(nullptr)
{
    create(parent);
}

ActiveFinderUI::ActiveFinderUI(const char* name)
    : WfComponent(name), _entry(nullptr), _finderLabel(nullptr)
{
}

ActiveFinderUI::~ActiveFinderUI() = default;

const char* ActiveFinderUI::className()
{
    return "ActiveFinderUI";
}

void ActiveFinderUI::modifyCB(Widget, XtPointer)
{
}

void ActiveFinderUI::create(Widget parent)
{
    // The form is created unmanaged, so it stays off screen until something manages it.
    _w = XtVaCreateWidget(_name.c_str(), xmFormWidgetClass, parent, nullptr);
    installDestroyHandler();

    _finderLabel = XtVaCreateManagedWidget("finderLabel", xmLabelWidgetClass, _w, XmNlabelType,
                                           XmSTRING, XmNtopAttachment, XmATTACH_FORM,
                                           XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment,
                                           XmATTACH_FORM, XmNwidth, 66, XmNheight, 38, nullptr);
    // Attached to the label on its left and the form on its right, the field takes up extra width.
    _entry = XtVaCreateManagedWidget(
        "entry", xmTextFieldWidgetClass, _w, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
        XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_WIDGET,
        XmNleftWidget, _finderLabel, XmNleftOffset, 5, XmNwidth, 201, XmNheight, 38, nullptr);
    FyRefuseControls(_entry);
    XtAddCallback(_entry, XmNmodifyVerifyCallback, modifyCBCallback, this);
}

// Xt needs a plain function, so the object travels as client data.
void ActiveFinderUI::modifyCBCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<ActiveFinderUI*>(clientData)->modifyCB(w, callData);
}
