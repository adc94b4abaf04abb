/*
 * Drives Motif dialogs as a user would: posts them, waits until a button is viewable, sends a
 * click and checks the answer. Plain postings return at once, so the test pumps events itself
 * until the dialog is down. postAndWait() runs a nested event loop and returns only with an
 * answer, so whatever presses the button has to be scheduled before the call. The shared dialogs
 * are reused from test to test and keep earlier settings such as the choice of buttons; the log of
 * presses is cleared by the tests that read it.
 */
#include <gtest/gtest.h>

#include <Xm/Label.h>
#include <Xm/MessageB.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/wf/WfApp.h"
#include "platform/wf/WfGenericDialog.h"
#include "platform/wf/WfSharedDialogs.h"
#include "WfTestSupport.h"

namespace {

struct Shared {
    const char* name;
    WfDialogManager* (*get)();
    bool hasOk; // the interrupt dialog answers with Cancel only
};

const Shared sharedDialogs[] = {
    {"error", [] { return static_cast<WfDialogManager*>(getTheErrorDialog()); }, true},
    {"warning", [] { return static_cast<WfDialogManager*>(getTheWarningDialog()); }, true},
    {"question", [] { return static_cast<WfDialogManager*>(getTheQuestionDialog()); }, true},
    {"info", [] { return static_cast<WfDialogManager*>(getTheInfoDialog()); }, true},
    {"interrupt", [] { return static_cast<WfDialogManager*>(getTheInterruptDialog()); }, false},
};

// The values index the styles table in the first test, so the two must keep the same order.
enum Mode { Post, PostModal, PostBlocked };

std::vector<std::string> pressed;
// cd is the client data of the posting and is read as a string, so a posting with this handler
// needs one that is not null.
void okPressed(void* cd)
{
    pressed.push_back(std::string("ok:") + static_cast<char*>(cd));
}
void cancelPressed(void* cd)
{
    pressed.push_back(std::string("cancel:") + static_cast<char*>(cd));
}

Widget postIn(WfDialogManager* d, Mode mode, const char* msg, void* cd)
{
    switch (mode) {
    case Post:
        return d->post(msg, okPressed, cancelPressed, nullptr, cd);
    case PostModal:
        return d->postModal(msg, okPressed, cancelPressed, nullptr, cd);
    case PostBlocked:
        return d->postBlocked(msg, okPressed, cancelPressed, nullptr, cd);
    }
    return nullptr;
}

unsigned char dialogStyle(Widget w)
{
    // Motif keeps this resource as an unsigned char and writes just that size through the pointer,
    // so a wider variable would be only partly set.
    unsigned char style = 0;
    XtVaGetValues(w, XmNdialogStyle, &style, nullptr);
    return style;
}

} // namespace

TEST(WfSharedDialogs, EachDialogInEachModeAnswersASyntheticClick)
{
    const unsigned char styles[] = {XmDIALOG_MODELESS, XmDIALOG_PRIMARY_APPLICATION_MODAL,
                                    XmDIALOG_FULL_APPLICATION_MODAL};
    for (const Shared& s : sharedDialogs) {
        for (Mode mode : {Post, PostModal, PostBlocked}) {
            SCOPED_TRACE(std::string(s.name) + " mode " + std::to_string(mode));
            WfDialogManager* d = s.get();
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d, s.get()) << "the dialog is shared";
            pressed.clear();
            char cd[] = "data";
            Widget w = postIn(d, mode, "testMsg", cd);
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(d->isPosted());
            EXPECT_EQ(dialogStyle(w), styles[mode]);
            EXPECT_STREQ(d->messageText(), "The value of testMsg");
            Widget button = s.hasOk ? d->okButton() : d->cancelButton();
            ASSERT_TRUE(waitViewable(button));
            clickWidget(button);
            // The click is handled only while events are pumped. Waiting until the dialog is down
            // also means that the next mode begins with it unposted.
            ASSERT_TRUE(pumpUntil([d] { return !d->isPosted(); }));
            EXPECT_EQ(pressed, std::vector<std::string> {s.hasOk ? "ok:data" : "cancel:data"});
        }
    }
}

namespace {

struct WaitCase {
    int showOk, showCancel, showApply;
    int press; // which button the user presses; NONE: the dialog is taken down instead
    int expected;
};

// Set before the timer is started, as unpostLater() gets no client data and finds its dialog here.
WfDialogManager* waitedOn = nullptr;
void unpostLater(XtPointer, XtIntervalId*)
{

    // An Xt timer fires once. If it comes before the dialog is up, it starts another of 20 ms;
    // otherwise the wait would have nothing to end it.
    if (waitedOn->isPosted())
        waitedOn->unpost();
    else
        XtAppAddTimeOut(theApplication->appContext(), 20, unpostLater, nullptr);
}

} // namespace

TEST(WfSharedDialogs, PostAndWaitReturnsTheAnswerFromANestedLoop)
{
    const WaitCase cases[] = {
        {1, 1, 0, WF_DIALOG_OK, WF_DIALOG_OK},
        {1, 1, 0, WF_DIALOG_CANCEL, WF_DIALOG_CANCEL},
        {1, 1, 1, WF_DIALOG_APPLY, WF_DIALOG_APPLY},
        {1, 1, 0, WF_DIALOG_NONE, WF_DIALOG_NONE},
    };
    WfDialogManager* d = getTheQuestionDialog();
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.press);
        // The buttons exist once the dialog has been made; the first posting makes it.
        d->prepost("testMsg");
        // Ordered by the WF_DIALOG_ values for Cancel, OK and Apply, because press is used as the
        // index below; a different order would click the wrong button.
        Widget buttons[] = {d->cancelButton(), d->okButton(), d->applyButton()};
        if (c.press == WF_DIALOG_NONE) {
            waitedOn = d;
            XtAppAddTimeOut(theApplication->appContext(), 1, unpostLater, nullptr);
        } else {
            clickWhenViewable(buttons[c.press]);
        }
        // An unpost from the timer ends the wait too, with WF_DIALOG_NONE for an answer.
        EXPECT_EQ(d->postAndWait("topNodeMsg", c.showOk, c.showCancel, c.showApply), c.expected);
        EXPECT_FALSE(d->isPosted());
        EXPECT_STREQ(d->messageText(), "topNodeMsg");
    }
}

namespace {

struct Shown {
    WfDialogManager* dialog;
    // -1 means the timer never got as far as recording; 0 and 1 are what XtIsManaged() gave.
    int ok = -1, cancel = -1, apply = -1;
};

void recordAndPressOk(XtPointer cd, XtIntervalId*)
{
    Shown* s = static_cast<Shown*>(cd);
    if (!waitViewable(s->dialog->okButton(), 1)) {
        XtAppAddTimeOut(theApplication->appContext(), 20, recordAndPressOk, cd);
        return;
    }
    s->ok = XtIsManaged(s->dialog->okButton());
    s->cancel = XtIsManaged(s->dialog->cancelButton());
    s->apply = XtIsManaged(s->dialog->applyButton());
    clickWidget(s->dialog->okButton());
}

} // namespace

TEST(WfSharedDialogs, PostAndWaitShowsTheButtonsItIsAskedFor)
{
    WfDialogManager* d = getTheWarningDialog();
    d->setButtonLabels("Accept", "Kill", nullptr);
    Shown shown {d};
    // The timer gets a pointer to a local, which holds because postAndWait() does not return until
    // the click made by that timer.
    XtAppAddTimeOut(theApplication->appContext(), 1, recordAndPressOk, &shown);
    EXPECT_EQ(d->postAndWait("plain text", 1, 0, 1), WF_DIALOG_OK);
    EXPECT_EQ(shown.ok, 1);
    EXPECT_EQ(shown.cancel, 0);
    EXPECT_EQ(shown.apply, 1);
    // -1 keeps the dialog's choice from before.
    Shown again {d};
    XtAppAddTimeOut(theApplication->appContext(), 1, recordAndPressOk, &again);
    EXPECT_EQ(d->postAndWait("plain text", -1, -1, -1), WF_DIALOG_OK);
    EXPECT_EQ(again.cancel, 0);
    EXPECT_EQ(again.apply, 1);
}

TEST(WfInterruptDialog, CancelIsSeenByWasInterruptedAndCallsBack)
{
    WfInterruptDialog* d = getTheInterruptDialog();
    pressed.clear();
    char cd[] = "job";
    d->post("Working", nullptr, cancelPressed, nullptr, cd);
    EXPECT_FALSE(d->wasInterrupted());
    ASSERT_TRUE(waitViewable(d->cancelButton()));
    EXPECT_FALSE(XtIsManaged(d->okButton()));
    clickWidget(d->cancelButton());
    EXPECT_TRUE(pumpUntil([d] { return d->wasInterrupted() != 0; }));
    EXPECT_EQ(pressed, std::vector<std::string> {"cancel:job"});
    // A new posting starts uninterrupted.
    d->post("Working again");
    EXPECT_FALSE(d->wasInterrupted());
    d->unpost();
}

// A delayed posting shows nothing while the work is shorter than its delay, and once due it
// shows at the next check already drawn, its Cancel working.
TEST(WfInterruptDialog, DelayedPostingShowsOnlyOnceDueAndDrawn)
{
    WfInterruptDialog* d = getTheInterruptDialog();
    pressed.clear();
    char cd[] = "slow";
    // The delay far outlasts the test, so the check finds the posting not yet due and leaves it
    // pending, though its message is already set.
    d->postAfter(3600 * 1000, "Short work", cancelPressed, cd);
    EXPECT_TRUE(d->isPending());
    EXPECT_FALSE(d->wasInterrupted());
    EXPECT_FALSE(d->isPosted());
    EXPECT_STREQ(d->messageText(), "Short work");
    d->unpost();
    EXPECT_FALSE(d->isPending());
    // Taken down while pending, the posting is gone for good: a later check must not bring it up.
    EXPECT_FALSE(d->wasInterrupted());
    EXPECT_FALSE(d->isPosted());

    d->postAfter(0, "Long work", cancelPressed, cd);
    // A delay of 0 is due at once, but it is this check that puts the dialog up, so it has to come
    // before isPosted().
    EXPECT_FALSE(d->wasInterrupted());
    EXPECT_TRUE(d->isPosted());
    EXPECT_FALSE(d->isPending());
    ASSERT_TRUE(waitViewable(d->cancelButton()));
    clickWidget(d->cancelButton());
    EXPECT_TRUE(pumpUntil([d] { return d->wasInterrupted() != 0; }));
    EXPECT_EQ(pressed, std::vector<std::string> {"cancel:slow"});
    d->unpost();
}

namespace {

// A dialog of the kind the preference dialogs are: its own widgets, a veto on OK.
class FrameDialog : public WfGenericDialog {
public:
    FrameDialog() : WfGenericDialog("frameDialog") { }
    Widget createDialog(Widget parent) override
    {
        // The base makes the dialog that the label then goes into. created counts the runs, which
        // the test expects to be one.
        Widget w = WfGenericDialog::createDialog(parent);
        frame = XtVaCreateManagedWidget("frameLabel", xmLabelWidgetClass, w, nullptr);
        ++created;
        return w;
    }
    void setFlags(int ok, int cancel, int apply)
    {
        _showOk = ok;
        _showCancel = cancel;
        _showApply = apply;
    }
    Widget frame = nullptr;
    int created = 0;
    int allowOk = 0;
    int okTries = 0;

protected:
    void ok(Widget w, XtPointer callData) override
    {
        // Counts refused and accepted presses alike. Not calling the base is the veto: the dialog
        // stays posted and postAndWait() goes on waiting.
        ++okTries;
        if (allowOk)
            WfGenericDialog::ok(w, callData);
    }
};

class PrepostListener : public WfCallbackObject {
public:
    std::vector<Widget> seen;
    FrameDialog* dialog = nullptr;
    void prepost(WfCallbackObject* caller, void*, void* callData)
    {
        EXPECT_EQ(caller, dialog);
        EXPECT_NE(dialog->frame, nullptr) << "widgets exist before the callback";
        seen.push_back(static_cast<Widget>(callData));
    }
};

// Presses OK, which the dialog refuses, until the refusal has been seen; then allows it and
// presses once more.
void pressOkTwice(XtPointer cd, XtIntervalId*)
{
    FrameDialog* d = static_cast<FrameDialog*>(cd);
    // The click may be handled only on a later turn of the event loop, so the timer repeats every
    // 50 ms until okTries moves. More than one refused click can go out meanwhile, which is why
    // the test asks for at least 2 tries, not exactly 2.
    if (d->okTries == 0 && XtIsRealized(d->okButton()) && waitViewable(d->okButton(), 1))
        clickWidget(d->okButton());
    if (d->okTries == 0) {
        XtAppAddTimeOut(theApplication->appContext(), 50, pressOkTwice, cd);
        return;
    }
    d->allowOk = 1;
    clickWidget(d->okButton());
}

} // namespace

TEST(WfGenericDialog, MakesItsWidgetsOnceAndRunsPrepostBeforeEachPosting)
{
    FrameDialog d;
    PrepostListener listener;
    listener.dialog = &d;
    d.addCallback(WfDialogManager::prepostCallback, &listener, &PrepostListener::prepost);
    EXPECT_EQ(d.baseWidget(), nullptr);
    // prepost() already makes the widgets and runs the callback. postAndWait() then runs the
    // callback again on the same widgets, hence w twice in seen and created still at 1.
    Widget w = d.prepost();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(XtParent(d.frame), w);
    d.setFlags(1, 1, 0);
    d.setButtonLabels("historyClose", nullptr, nullptr);
    XtAppAddTimeOut(theApplication->appContext(), 1, pressOkTwice, &d);
    EXPECT_EQ(d.postAndWait(), WF_DIALOG_OK);
    EXPECT_GE(d.okTries, 2) << "a refused OK leaves the dialog waiting";
    EXPECT_EQ(d.created, 1);
    EXPECT_EQ(listener.seen, (std::vector<Widget> {w, w}));
    XmString label = nullptr;
    // Motif hands out a copy of the label's compound string, so it is freed below, as is the text
    // that XmStringUnparse() allocates.
    XtVaGetValues(d.okButton(), XmNlabelString, &label, nullptr);
    char* text = nullptr;
    text = static_cast<char*>(
        XmStringUnparse(label, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    EXPECT_STREQ(text, "historyClose");
    XtFree(text);
    XmStringFree(label);
}

// A tab in a message is drawn as the blanks up to the next tab stop, not as a glyph of its own;
// the message itself keeps it.
TEST(WfSharedDialogs, ATabInAMessageIsDrawnAsBlanks)
{
    WfDialogManager* d = getTheErrorDialog();
    // The tab opens the second line, at column 0, so it reaches the next stop, column 8, as eight
    // blanks.
    const char* message = "You tried to set the path to:\n\t/no/such\nwhich is invalid.";
    Widget w = d->post(message);
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(d->messageText(), message);
    XmString shown = nullptr;
    XtVaGetValues(w, XmNmessageString, &shown, nullptr);
    char* text = static_cast<char*>(
        XmStringUnparse(shown, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    ASSERT_NE(text, nullptr);
    // (The lines come back joined: their separators are not text.)
    EXPECT_STREQ(text, "You tried to set the path to:        /no/suchwhich is invalid.");
    XtFree(text);
    XmStringFree(shown);
    d->unpost();
}
