/*
 * Keeps a working copy of the preferences in step with the widgets. setupPrefs loads the copy, the
 * changed callbacks write each edit straight into it, and prefs hands it back, so settings that
 * have no widget here pass through unaltered.
 */
#include "vordix/dialogs/GenPrefsFrame.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include "vordix/widgets/WfUnimplemented.h"
#include "vordix/widgets/fieldText.h"

GenPrefsFrame::GenPrefsFrame(const char* name, Widget parent)
    : GenPrefsFrameUI(name, parent), _parentDialog(nullptr)
{
}

GenPrefsFrame::GenPrefsFrame(const char* name) : GenPrefsFrameUI(name), _parentDialog(nullptr)
{
}

GenPrefsFrame::~GenPrefsFrame() = default;

const char* GenPrefsFrame::className()
{
    return "GenPrefsFrame";
}

void GenPrefsFrame::setParent(WfDialogManager* dialog)
{
    _parentDialog = dialog;
}

void GenPrefsFrame::setupPrefs(VordPrefs prefs)
{
    _prefs = prefs;
    // Setting the text fires the changed callback, which reads the field back into _prefs.
    XmTextFieldSetString(_browserField, _prefs.browser);
    XmTextFieldSetString(_glimHostField, _prefs.glimHost);
    unsigned char on = static_cast<unsigned char>(_prefs.netAvailable);
    // False suppresses the toggle's callback, so setWebValue has to be called directly to grey or
    // enable the fields.
    XmToggleButtonSetState(_enableWebToggle, on, False);
    setWebValue(on);
}

void GenPrefsFrame::setWebValue(unsigned char on)
{
    _prefs.netAvailable = on;
    // Only the sensitivity changes: the texts stay and return when the web is switched on again.
    for (Widget w : {_browserLabel, _browserField, _glimHostLabel, _glimHostField})
        XtSetSensitive(w, on ? True : False);
}

void GenPrefsFrame::browserActivate(Widget, XtPointer)
{
}

void GenPrefsFrame::browserChanged(Widget, XtPointer)
{
    _prefs.browser = fieldText(_browserField);
}

void GenPrefsFrame::enableWebChanged(Widget, XtPointer callData)
{
    setWebValue(
        static_cast<unsigned char>(static_cast<XmToggleButtonCallbackStruct*>(callData)->set));
}

void GenPrefsFrame::glimHostActivate(Widget, XtPointer)
{
}

void GenPrefsFrame::glimHostChanged(Widget, XtPointer)
{
    _prefs.glimHost = fieldText(_glimHostField);
}

void GenPrefsFrame::apply(Widget, XtPointer)
{
    WfUnimplemented(nullptr, "GenPrefsFrame::apply");
}

void GenPrefsFrame::cancel(Widget, XtPointer)
{
}

// Nothing is left to copy, as every edit is already in _prefs.
void GenPrefsFrame::ok(Widget, XtPointer)
{
}
