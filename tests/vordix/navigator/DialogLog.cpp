/*
 * Logs the message of a dialog at the moment it is about to be posted, and can answer the dialog
 * by itself. The prepost callback reaches the virtual posted(), which a script extends with an Xt
 * timeout; when that fires, answer() runs the step's action and presses OK or Cancel. Both classes
 * share the message log, whose length tells the script which step is due.
 */
#include <gtest/gtest.h>

#include "DialogLog.h"

#include <Xm/Xm.h>

#include "platform/wf/WfApp.h"
#include "platform/wf/WfDialogManager.h"
#include "platform/wf/WfGetResource.h"

PostingLog::PostingLog(WfDialogManager* dialog)
{
    dialog->addCallback(WfDialogManager::prepostCallback, this, &PostingLog::posted);
}

int PostingLog::count(const char* resource) const
{
    int n = 0;
    for (const std::string& m : messages)
        n += m == WfResolveMessage(resource);
    return n;
}

void PostingLog::posted(WfDialogManager* dialog, void*, void*)
{
    overwritten += dialog->isPosted();
    messages.push_back(dialog->messageText());
}

DialogScript::DialogScript(WfDialogManager* dialog, std::vector<Step> steps)
    : PostingLog(dialog), _dialog(dialog), _steps(std::move(steps))
{
}

DialogScript::~DialogScript()
{
    if (_timer)
        XtRemoveTimeOut(_timer);
}

// A waiting dialog is answered before it can be posted again: one answer is pending at most.
void DialogScript::posted(WfDialogManager* dialog, void* clientData, void* callData)
{
    PostingLog::posted(dialog, clientData, callData);
    _timer = XtAppAddTimeOut(theApplication->appContext(), 10, answer, this);
}

void DialogScript::answer(XtPointer self, XtIntervalId*)
{
    DialogScript* s = static_cast<DialogScript*>(self);
    // This timeout has fired and is gone, so the destructor must not remove it.
    s->_timer = 0;
    // The timeout was set before the posting, so it may come too early and is then set again.
    if (!s->_dialog->isPosted()) {
        s->_timer = XtAppAddTimeOut(theApplication->appContext(), 10, answer, s);
        return;
    }
    size_t n = s->messages.size() - 1;
    bool scripted = n < s->_steps.size();
    if (scripted && s->_steps[n].before)
        s->_steps[n].before();
    bool ok = scripted && s->_steps[n].ok;
    XtCallCallbacks(ok ? s->_dialog->okButton() : s->_dialog->cancelButton(), XmNactivateCallback,
                    nullptr);
}

std::vector<std::string> resolved(const std::vector<const char*>& resources)
{
    std::vector<std::string> out;
    for (const char* r : resources)
        out.push_back(WfResolveMessage(r));
    return out;
}
