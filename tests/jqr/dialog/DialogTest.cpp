// Dialogs: buttons and labels by message type, answers of message and selection boxes,
// placement on the screen, and the window manager's close.
#include <gtest/gtest.h>

#include <Xm/DialogS.h>
#include <Xm/MessageB.h>
#include <Xm/SelectioB.h>
#include <Xm/Text.h>

#include <string>
#include <vector>

#include "engine/base/ili.h"
#include "jqr/WidgetTestSupport.h"
#include "jqr/dialog/Dialog.h"
#include "jqr/dialog/DialogMessage.h"
#include "jqr/dialog/DialogPrompt.h"
#include "jqr/win/WinString.h"

namespace {

// Pops up dialogs, presses their buttons or sends them a close message, and checks the reply
// passed to the function given to popup. That function usually appends an Answer to the fixture's
// vector, copying the text so that it outlives the reply. A test waits until the shell's window is
// viewable before it clicks, then pumps events until the answer arrives. Buttons are addressed by
// role, such as accept or help, while the message type chooses their labels, so "No" can sit on
// the help button. The remaining tests read labels, titles and positions straight from the
// widgets.
struct Answer {
    Dialog* dialog;
    int button;
    std::string text;
    int matched;
};

void recordAnswer(_DialogReturnStruct* reply, void* data)
{
    static_cast<std::vector<Answer>*>(data)->push_back(
        {reply->dialog, reply->button, reply->text, reply->matched});
}

// Deletes the dialog from within its own reply, so the code that made the call must not touch the
// dialog afterwards. The dialog must have been created with new. The count lives in the test and
// can still be read when the dialog is gone.
void deleteOnAnswer(_DialogReturnStruct* reply, void* data)
{
    (*static_cast<int*>(data))++;
    delete reply->dialog;
}

// The label is a Motif compound string; WinString converts it, and the result becomes a
// std::string of its own while the converter still exists.
std::string labelOf(Widget button)
{
    WinString text;
    return text.fromResource(button, XmNlabelString);
}

class DialogTest : public WidgetTest {
protected:
    // Asks whether the box is managed, which changes as soon as the dialog is popped up or down,
    // without waiting for the server. A dialog without a box counts as not shown.
    bool shown(Dialog* d) { return d->box && XtIsManaged(d->box); }
    bool viewable(Dialog* d)
    {
        return show() && pump([&] { return mapped(d->shell); });
    }
    // The order of the conditions matters: an unrealized widget has no window to ask about, and
    // attrs is filled only if the request succeeds.
    bool mapped(Widget w)
    {
        XWindowAttributes attrs;
        return XtIsRealized(w) && XGetWindowAttributes(pg->display, XtWindow(w), &attrs) &&
               attrs.map_state == IsViewable;
    }
    // Where the dialog's window is on the screen.
    void origin(Dialog* d, int* x, int* y)
    {
        // XTranslateCoordinates needs somewhere to store the child window, though it is not used
        // here. Translating to the root gives the true position even if a window manager has put
        // the shell inside a frame.
        Window child;
        XTranslateCoordinates(pg->display, XtWindow(d->shell), RootWindow(pg->display, pg->screen),
                              0, 0, x, y, &child);
    }
    // Sends the message with which a window manager asks a window to close. The widget must be
    // realized, since its window is both the target and part of the event.
    void sendDelete(Widget w)
    {
        XEvent ev = {};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = XtWindow(w);
        ev.xclient.message_type = XInternAtom(pg->display, "WM_PROTOCOLS", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = (long)XInternAtom(pg->display, "WM_DELETE_WINDOW", False);
        // With an empty event mask the server delivers the event to the client that created the
        // window, so it comes back to this program's own event loop.
        XSendEvent(pg->display, XtWindow(w), False, NoEventMask, &ev);
        XFlush(pg->display);
    }
    std::vector<Answer> answers;
};

} // namespace

TEST_F(DialogTest, AQuestionAnswersWithItsTwoButtons)
{
    DialogMessage question(pg, "question", nullptr, DIALOG_QUESTION, DIALOG_YES_NO, top);
    question.setMessage("Delete the note?\nIt cannot come back.");
    EXPECT_TRUE(XtIsManaged(question.acceptButton));
    // A yes/no question leaves out the cancel button: "No" is the help button, and its answer
    // arrives as DIALOG_HELP.
    EXPECT_FALSE(XtIsManaged(question.cancelButton));
    EXPECT_TRUE(XtIsManaged(question.helpButton));
    EXPECT_EQ(labelOf(question.acceptButton), pg->lookupString(TK_MSG_YES, 0));
    EXPECT_EQ(labelOf(question.helpButton), pg->lookupString(TK_MSG_NO, 0));
    unsigned char type = 0;
    XtVaGetValues(question.box, XmNdialogType, &type, nullptr);
    EXPECT_EQ(type, XmDIALOG_QUESTION);
    for (Widget button : {question.acceptButton, question.helpButton}) {
        question.popup(100, 100, recordAnswer, &answers);
        ASSERT_TRUE(viewable(&question));
        // Answers pile up over both rounds, so the wait is for one more than before. In the second
        // round the count is already 1, and a test for "not empty" would pass too early.
        size_t before = answers.size();
        click(button);
        ASSERT_TRUE(pump([&] { return answers.size() > before; }));
        EXPECT_FALSE(shown(&question)); // any button closes a message box
    }
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].button, DIALOG_OK);
    EXPECT_EQ(answers[1].button, DIALOG_HELP);
    EXPECT_EQ(answers[1].dialog, &question);
    EXPECT_EQ(answers[1].text, "");
    // A message box has no text to compare with a list, and reports a match.
    EXPECT_EQ(answers[1].matched, 1);
}

TEST_F(DialogTest, HelpInAPromptKeepsItOpenWithTheText)
{
    DialogPrompt prompt(pg, "name", "Name", DIALOG_PROMPT, DIALOG_YES_NO_CANCEL);
    EXPECT_EQ(labelOf(prompt.cancelButton), pg->lookupString(TK_MSG_CANCEL, 0));
    EXPECT_FALSE(XtIsManaged(prompt.applyButton));
    // All 150 characters go into the field, but the answer brings back only the first 99, so
    // longer input is cut rather than refused.
    prompt.setReply(std::string(150, 'x').c_str(), 200);
    prompt.popup(50, 50, recordAnswer, &answers);
    ASSERT_TRUE(viewable(&prompt));
    click(prompt.helpButton);
    ASSERT_TRUE(pump([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers[0].button, DIALOG_HELP);
    EXPECT_EQ(answers[0].text, std::string(99, 'x')); // the reply keeps 99 characters
    // Unlike a message box, the prompt stays up after Help, which is why the accept button can be
    // clicked below without another popup.
    EXPECT_TRUE(shown(&prompt));
    XmTextSetString(prompt.textField, (char*)"chosen");
    click(prompt.acceptButton);
    ASSERT_TRUE(pump([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[1].button, DIALOG_OK);
    EXPECT_EQ(answers[1].text, "chosen");
    EXPECT_FALSE(shown(&prompt));
}

// Text pasted into a prompt loses its control characters; a tab or a line end becomes a blank.
TEST_F(DialogTest, APromptsTextTakesNoControlCharacters)
{
    DialogPrompt prompt(pg, "name", "Name", DIALOG_PROMPT, DIALOG_YES_NO_CANCEL);
    prompt.popup(50, 50, recordAnswer, &answers);
    ASSERT_TRUE(viewable(&prompt));
    // Replacing the empty range at 0 inserts the text. The tab turns into a blank while \x01 and
    // \x1b vanish, which leaves "two words!".
    XmTextReplace(prompt.textField, 0, 0, (char*)"two\twords\x01\x1b!");
    // Motif returns a copy that the caller has to release with XtFree.
    char* text = XmTextGetString(prompt.textField);
    EXPECT_STREQ(text, "two words!");
    XtFree(text);
}

TEST_F(DialogTest, AListDialogSaysWhenTheTextMatchesNoItem)
{
    Dialog pick(pg, "pick", nullptr, DIALOG_FULL_APPLICATION_MODAL, DIALOG_SELECTION,
                DIALOG_OK | DIALOG_CANCEL, nullptr);
    _Ilist* books = ILISTnew(0, 1, nullptr, nullptr);
    ILISTaddL(books, "Guide", nullptr);
    ILISTaddL(books, "Manual", nullptr);
    pick.setList(books);
    pick.popup(200, 200, recordAnswer, &answers);
    ASSERT_TRUE(viewable(&pick));
    XmTextSetString(pick.textField, (char*)"Atlas");
    click(pick.acceptButton);
    ASSERT_TRUE(pump([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers[0].button, DIALOG_OK);
    // Text that is not in the list still answers OK and closes the dialog; only matched, here 0,
    // tells the caller that "Atlas" is no item.
    EXPECT_EQ(answers[0].matched, 0);
    EXPECT_EQ(answers[0].text, "Atlas");
    EXPECT_FALSE(shown(&pick));
    pick.popup(200, 200, recordAnswer, &answers);
    ASSERT_TRUE(viewable(&pick));
    XmTextSetString(pick.textField, (char*)"Manual");
    click(pick.acceptButton);
    ASSERT_TRUE(pump([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[1].matched, 1);
    EXPECT_EQ(answers[1].text, "Manual");
    // Without items any text will do.
    pick.setList(nullptr);
    // Starts as True so that a failed read cannot pass. With mustMatch on, Motif reports unlisted
    // text as a mismatch instead of OK, and with an empty list that would be every text.
    Boolean mustMatch = True;
    XtVaGetValues(pick.box, XmNmustMatch, &mustMatch, nullptr);
    EXPECT_FALSE(mustMatch);
    // The test created the list and destroys it, after the dialog has been told to use none.
    ILISTdestroy(books);
}

TEST_F(DialogTest, AHiddenDialogAnswersNothing)
{
    DialogMessage note(pg, "note", nullptr, DIALOG_INFORMATION, DIALOG_OK_ONLY, nullptr);
    note.popup(10, 10, recordAnswer, &answers);
    note.popdown();
    XmAnyCallbackStruct call = {XmCR_OK, nullptr};
    // Calls the OK callback as if a press had arrived after the dialog was taken down. It has to
    // be dropped without an answer.
    XtCallCallbacks(note.box, XmNokCallback, &call);
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(shown(&note));
}

TEST_F(DialogTest, TheWindowManagersCloseAnswersCancel)
{
    DialogPrompt prompt(pg, "closing", nullptr, DIALOG_PROMPT, DIALOG_OK_CANCEL);
    prompt.setReply("half typed", 20);
    prompt.popup(100, 100, recordAnswer, &answers);
    ASSERT_TRUE(viewable(&prompt));
    sendDelete(prompt.shell);
    ASSERT_TRUE(pump([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers[0].button, DIALOG_CANCEL);
    // Cancelling by the close message still delivers the text as it stood in the field.
    EXPECT_EQ(answers[0].text, "half typed");
    EXPECT_FALSE(shown(&prompt));
    // Closed again while hidden: nothing more.
    sendDelete(prompt.shell);
    // There is no condition to wait for when nothing should happen, so all pending events are
    // handled before the count is checked.
    pumpPending();
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(DialogTest, AReplyFunctionMayDeleteTheDialog)
{
    int replies = 0;
    // Created with new because the reply function deletes it. Once the count has gone up, the
    // pointer is no longer valid.
    Dialog* note = new DialogMessage(pg, "gone", nullptr, DIALOG_WARNING, DIALOG_OK_CANCEL, top);
    note->popup(100, 100, deleteOnAnswer, &replies);
    ASSERT_TRUE(viewable(note));
    click(note->cancelButton);
    ASSERT_TRUE(pump([&] { return replies == 1; }));
    // Handles what is left in the queue after the deletion, so that later events meet the program
    // without the dialog.
    pumpPending();
    Dialog* closing = new DialogPrompt(pg, "gone2", nullptr, DIALOG_PROMPT, DIALOG_OK_CANCEL);
    closing->popup(100, 100, deleteOnAnswer, &replies);
    ASSERT_TRUE(viewable(closing));
    // The same deletion, this time from the window manager's close instead of a button, so that
    // path must also survive losing the dialog during the reply.
    sendDelete(closing->shell);
    ASSERT_TRUE(pump([&] { return replies == 2; }));
    pumpPending();
}

TEST_F(DialogTest, APopupIsCentredOnThePointAndKeptOnTheScreen)
{
    DialogMessage note(pg, "where", nullptr, DIALOG_INFORMATION, DIALOG_OK_ONLY, nullptr);
    note.setMessage("Somewhere on the screen");
    struct Case {
        int pointerX, pointerY;
        const char* where;
    };
    for (const Case& c :
         {Case {320, 240, "middle"}, Case {638, 478, "bottom right"}, Case {1, 1, "top left"}}) {
        XWarpPointer(pg->display, None, RootWindow(pg->display, pg->screen), 0, 0, 0, 0, c.pointerX,
                     c.pointerY);
        // Waits until the server has moved the pointer, since the popup takes its place from
        // there.
        XSync(pg->display, False);
        // Coordinates of -1 ask for the pointer's position instead of a fixed point.
        note.popup(-1, -1, recordAnswer, &answers);
        ASSERT_TRUE(viewable(&note)) << c.where;
        int x = 0, y = 0;
        origin(&note, &x, &y);
        int width = note.shell->core.width, height = note.shell->core.height;
        // Centres on the pointer, then clamps to the screen. For a dialog 200 wide on a screen 640
        // wide, a pointer at 638 gives 538, pulled back to 440, and a pointer at 1 gives -99,
        // raised to 0.
        int wantX = std::min(std::max(c.pointerX - width / 2, 0), pg->screenWidth - width);
        int wantY = std::min(std::max(c.pointerY - height / 2, 0), pg->screenHeight - height);
        EXPECT_NEAR(x, wantX, 2) << c.where;
        EXPECT_NEAR(y, wantY, 2) << c.where;
        note.popdown();
        // Without this wait the next round could take the old, still visible window for the new
        // popup.
        ASSERT_TRUE(pump([&] { return !mapped(note.shell); }));
    }
}

TEST_F(DialogTest, MessageTypesChooseButtonsAndLabels)
{
    struct Case {
        DialogMessageType type;
        bool ok, cancel, help;
        int okLabel;
    };
    const Case cases[] = {
        {DIALOG_NO_BUTTONS, false, false, false, TK_MSG_OK},
        {DIALOG_OK_ONLY, true, false, false, TK_MSG_OK},
        {DIALOG_CANCEL_ONLY, false, true, false, TK_MSG_OK},
        {DIALOG_OK_CANCEL, true, true, false, TK_MSG_OK},
        {DIALOG_YES_NO_CANCEL, true, true, true, TK_MSG_YES},
        {DIALOG_CONFIRM_CANCEL, true, true, false, TK_MSG_CONTINUE},
    };
    for (const Case& c : cases) {
        DialogMessage d(pg, "types", nullptr, DIALOG_WARNING, c.type, nullptr);
        EXPECT_EQ((bool)XtIsManaged(d.acceptButton), c.ok) << c.type;
        EXPECT_EQ((bool)XtIsManaged(d.cancelButton), c.cancel) << c.type;
        EXPECT_EQ((bool)XtIsManaged(d.helpButton), c.help) << c.type;
        // The accept label is checked even where that button is hidden: the cancel-only type keeps
        // "OK" on it.
        EXPECT_EQ(labelOf(d.acceptButton), pg->lookupString(c.okLabel, 0)) << c.type;
        bool separator = XtIsManaged(XmMessageBoxGetChild(d.box, XmDIALOG_SEPARATOR));
        EXPECT_EQ(separator, c.type != DIALOG_NO_BUTTONS);
    }
    // A genre of 3 produces no box. Setting a message and popping up such a dialog must then
    // simply return.
    Dialog odd(pg, "odd", nullptr, DIALOG_MODELESS, (DialogGenre)3, DIALOG_OK, nullptr);
    EXPECT_EQ(odd.box, nullptr);
    odd.setMessage("nothing to show it in");
    odd.popup(1, 1, recordAnswer, &answers);
}

TEST_F(DialogTest, DefaultLabelsAndTitleComeFromTheCatalogue)
{
    const char* const expected[] = {"OK", "Cancel", "Help", "Apply", "Yes", "No", "Continue"};
    // Message numbers start at 1 and the array at 0, hence the minus one: 1 is "OK" and 7 is
    // "Continue".
    for (int number = 1; number <= 7; number++)
        EXPECT_STREQ(pg->lookupString(number, 0), expected[number - 1]) << number;
    // 15 sets the four lowest button bits, and Apply is among the buttons that appear.
    Dialog pick(pg, "titled", nullptr, DIALOG_MODELESS, DIALOG_SELECTION, 15, nullptr);
    EXPECT_EQ(labelOf(pick.applyButton), "Apply");
    EXPECT_TRUE(XtIsManaged(pick.applyButton));
    char* title = nullptr;
    XtVaGetValues(pick.shell, XmNtitle, &title, nullptr);
    EXPECT_STREQ(title, pg->lookupString(TK_MSG_MESSAGE, 0));
    // Untitled dialogs of a kind that says more are titled by their kind.
    const struct {
        DialogGenre genre;
        const char* title;
    } kinds[] = {{DIALOG_ERROR, "Error"},
                 {DIALOG_WARNING, "Warning"},
                 {DIALOG_QUESTION, "Question"},
                 {DIALOG_INFORMATION, "Message"}};
    for (const auto& kind : kinds) {
        Dialog told(pg, "dialog", nullptr, DIALOG_MODELESS, kind.genre, 1, nullptr);
        // The title still belongs to the shell, so it is not freed, and it is compared before the
        // dialog goes at the end of the round.
        XtVaGetValues(told.shell, XmNtitle, &title, nullptr);
        EXPECT_STREQ(title, kind.title) << kind.genre;
    }
}
