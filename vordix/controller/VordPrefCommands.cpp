// The controller's preference dialogs, release chooser and feedback form: made once with the
// controller, filled from the current settings just before each posting, read back on OK.
#include "vordix/controller/Vord.h"

#include "vordix/dialogs/GenPrefDialog.h"
#include "vordix/dialogs/JmFeedback.h"
#include "vordix/dialogs/PathPrefDialog.h"
#include "vordix/dialogs/SetOSDialog.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"

void Vord::createPrefDialogs()
{
    _genPrefDialog = new GenPrefDialog("genPrefDialog");
    _genPrefDialog->addCallback(WfDialogManager::prepostCallback, this, &Vord::setupGenDialogCB);
    _pathPrefDialog = new PathPrefDialog("pathPrefDialog");
    _pathPrefDialog->addCallback(WfDialogManager::prepostCallback, this, &Vord::setupPathDialogCB);
    _setOSDialog = new SetOSDialog("setOSDialog");
    _setOSDialog->addCallback(WfDialogManager::prepostCallback, this, &Vord::setupOSDialogCB);
}

void Vord::deletePrefDialogs()
{
    delete _genPrefDialog;
    delete _pathPrefDialog;
    delete _setOSDialog;
}

// Every call makes a new form; the form deletes itself when it is sent or cancelled.
void Vord::feedback(Widget, XtPointer)
{
    const char* text = WfGetResource("feedbackTemplate", theApplication->className());
    JmFeedback* form = new JmFeedback("feedbackWindow", text);
    form->show();
}

// Applied, then saved without the navigator state.
void Vord::genPrefs(Widget, XtPointer)
{
    if (_genPrefDialog->postAndWait(nullptr, 1, 1, 0, "webprefs") != WF_DIALOG_OK)
        return;
    applySettingsWhenFree(false, _genPrefDialog->prefs(), true);
}

void Vord::locPrefs(Widget, XtPointer)
{
    if (_pathPrefDialog->postAndWait(nullptr, 1, 1, 0, "pathprefs") != WF_DIALOG_OK)
        return;
    applySettingsWhenFree(false, _pathPrefDialog->prefs(), true);
}

// The release is applied but not saved here; it reaches the file with the next save.
void Vord::switchOS(Widget, XtPointer)
{
    if (_setOSDialog->postAndWait(nullptr, -1, -1, -1, nullptr) != WF_DIALOG_OK)
        return;
    int picked = _setOSDialog->selectedOS();
    if (picked < 0 || static_cast<unsigned int>(picked) >= _osList.length())
        return;
    VordPrefs copy = _prefs;
    copy.os = _osList[static_cast<unsigned int>(picked)];
    applySettingsWhenFree(false, copy, false);
}

void Vord::setupGenDialogCB(WfCallbackObject*, void*, void*)
{
    _genPrefDialog->setupPrefs(_prefs);
}

void Vord::setupPathDialogCB(WfCallbackObject*, void*, void*)
{
    _pathPrefDialog->setupPrefs(_prefs);
}

void Vord::setupOSDialogCB(WfCallbackObject*, void*, void*)
{
    _setOSDialog->setupList(_osList, _prefs.os);
}
