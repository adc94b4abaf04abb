/*
 * Hands out one dialog of each kind for the current application. Each getter keeps a static slot
 * and the application it was filled for, and shared makes the dialog on the first call or after
 * the application has changed. Without an application the getters return null, so callers must
 * check, as postWarningAndSay does.
 */
#include "platform/wf/WfSharedDialogs.h"

#include <stdio.h>

#include <Xm/MessageB.h>

#include "platform/wf/WfApp.h"

namespace {

// Each dialog belongs to the application it was made for, which deletes it; a new
// application gets new dialogs.
template <class D, class Make>
D* shared(D*& slot, WfApp*& owner, Make make)
{
    if (!theApplication)
        return nullptr;
    // The owner is compared, not the slot with null: after a change of application the slot still
    // holds the former one's pointer, which must not be used.
    if (owner != theApplication) {
        slot = make();
        owner = theApplication;
        theApplication->adopt(slot);
    }
    return slot;
}

WfMessageDialog* makeMessage(const char* name, unsigned char type, int cancel)
{
    return new WfMessageDialog(name, type, cancel);
}

} // namespace

WfMessageDialog* getTheErrorDialog()
{
    // The statics sit in each getter so that each kind has its own pair; the lambda runs only when
    // a dialog has to be made.
    static WfMessageDialog* d = nullptr;
    static WfApp* owner = nullptr;
    return shared(d, owner, [] { return makeMessage("Error", XmDIALOG_ERROR, 0); });
}

WfMessageDialog* getTheWarningDialog()
{
    static WfMessageDialog* d = nullptr;
    static WfApp* owner = nullptr;
    return shared(d, owner, [] { return makeMessage("Warning", XmDIALOG_WARNING, 0); });
}

WfMessageDialog* getTheQuestionDialog()
{
    static WfMessageDialog* d = nullptr;
    static WfApp* owner = nullptr;
    return shared(d, owner, [] { return makeMessage("Question", XmDIALOG_QUESTION, 1); });
}

WfMessageDialog* getTheInfoDialog()
{
    static WfMessageDialog* d = nullptr;
    static WfApp* owner = nullptr;
    return shared(d, owner, [] { return makeMessage("Information", XmDIALOG_INFORMATION, 0); });
}

WfInterruptDialog* getTheInterruptDialog()
{
    static WfInterruptDialog* d = nullptr;
    static WfApp* owner = nullptr;
    return shared(d, owner, [] { return new WfInterruptDialog("Interrupt"); });
}

void postWarningAndSay(const char* text, Widget over)
{
    if (!text || !*text)
        return;
    // Printed before the box is posted, so the text is out whatever becomes of the box.
    fprintf(stderr, "%s\n", text);
    if (WfMessageDialog* box = getTheWarningDialog())
        box->postModal(text, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, over);
}
