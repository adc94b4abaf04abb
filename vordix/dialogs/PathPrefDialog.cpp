#include "vordix/dialogs/PathPrefDialog.h"

#include <Xm/Xm.h>

#include "vordix/dialogs/PathPrefsFrame.h"

PathPrefDialog::PathPrefDialog(const char* name) : WfGenericDialog(name), _frame(nullptr)
{
}

// The frame's widget lies inside the dialog's: the frame goes first.
PathPrefDialog::~PathPrefDialog()
{
    delete _frame;
}

const char* PathPrefDialog::className()
{
    return "PathPrefDialog";
}

Widget PathPrefDialog::createDialog(Widget parent)
{
    Widget work = WfGenericDialog::createDialog(parent);
    _frame = new PathPrefsFrame("pathPrefsFrame", work);
    _frame->setParent(this);
    XtVaSetValues(_frame->baseWidget(), XmNx, 11, XmNy, 11, XmNwidth, 429, XmNheight, 376, nullptr);
    _frame->show();
    return work;
}

void PathPrefDialog::setupPrefs(VordPrefs prefs)
{
    setButtonLabels("OK", "Cancel", nullptr);
    if (_frame)
        _frame->setupPrefs(prefs);
}

VordPrefs PathPrefDialog::prefs()
{
    return _frame ? _frame->prefs() : VordPrefs();
}

// A directory that fails its check keeps the dialog up, and the caller keeps waiting.
void PathPrefDialog::ok(Widget w, XtPointer callData)
{
    if (_frame->verify())
        WfGenericDialog::ok(w, callData);
}

void PathPrefDialog::cancel(Widget w, XtPointer callData)
{
    _frame->cancel(w, callData);
    WfGenericDialog::cancel(w, callData);
}

void PathPrefDialog::apply(Widget w, XtPointer callData)
{
    _frame->apply(w, callData);
}
