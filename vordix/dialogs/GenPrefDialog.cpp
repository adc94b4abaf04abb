/*
 * Wraps a preferences frame in a dialog and passes records and button presses to it. The frame is
 * made in createDialog, so it is null until then.
 */
#include "vordix/dialogs/GenPrefDialog.h"

#include <Xm/Xm.h>

#include "vordix/dialogs/GenPrefsFrame.h"

GenPrefDialog::GenPrefDialog(const char* name) : WfGenericDialog(name), _frame(nullptr)
{
}

// The frame's widget lies inside the dialog's: the frame goes first.
GenPrefDialog::~GenPrefDialog()
{
    delete _frame;
}

const char* GenPrefDialog::className()
{
    return "GenPrefDialog";
}

Widget GenPrefDialog::createDialog(Widget parent)
{
    Widget work = WfGenericDialog::createDialog(parent);
    // The frame is built inside the base dialog's work area, which must therefore exist first.
    _frame = new GenPrefsFrame("genPrefsFrame", work);
    _frame->setParent(this);
    XtVaSetValues(_frame->baseWidget(), XmNx, 11, XmNy, 11, XmNwidth, 400, XmNheight, 151, nullptr);
    _frame->show();
    return work;
}

void GenPrefDialog::setupPrefs(VordPrefs prefs)
{
    if (_frame)
        _frame->setupPrefs(prefs);
}

VordPrefs GenPrefDialog::prefs()
{
    return _frame ? _frame->prefs() : VordPrefs();
}

void GenPrefDialog::ok(Widget w, XtPointer callData)
{
    // The frame goes first, before the base class finishes the dialog. It is used unchecked, so
    // createDialog must have run.
    _frame->ok(w, callData);
    WfGenericDialog::ok(w, callData);
}

void GenPrefDialog::cancel(Widget w, XtPointer callData)
{
    _frame->cancel(w, callData);
    WfGenericDialog::cancel(w, callData);
}

void GenPrefDialog::apply(Widget w, XtPointer callData)
{
    _frame->apply(w, callData);
}
