// The simple containers: form attachments, captions, the main window's areas, the dialog
// template's buttons, remapping and the selection box.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <Xm/Form.h>
#include <Xm/List.h>
#include <Xm/MainW.h>
#include <Xm/MessageB.h>
#include <Xm/SelectioB.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include <string>
#include <vector>

#include "engine/base/ili.h"
#include "jqr/WidgetTestSupport.h"
#include "jqr/mgr/MgrCaption.h"
#include "jqr/mgr/MgrDialogTemplate.h"
#include "jqr/mgr/MgrForm.h"
#include "jqr/mgr/MgrMainwin.h"
#include "jqr/mgr/MgrMenubar.h"
#include "jqr/mgr/MgrSelection.h"

namespace {

// Builds real widgets under the fixture's `top` and reads their state back through Motif
// resources, so the checks mostly see what Motif holds rather than what the wrapper objects claim.
// Layout tests attach children, then delete or map one and look at the attachments or geometry
// that result. The dialog and selection box tests register recordButton or recordPick with a
// vector as the data pointer, trigger a button or a pick, and compare what was appended. Those
// vectors have to outlive the callbacks that write to them.
unsigned char attachment(Widget w, const char* resource)
{
    // Xt copies a resource in its own size, and the attachment resources are unsigned char.
    // Another type here would be filled only in part or overrun.
    unsigned char value = 0;
    XtVaGetValues(w, resource, &value, nullptr);
    return value;
}

int offset(Widget w, const char* resource)
{
    // Starting at -1 keeps an offset that was not delivered apart from a real offset of 0.
    int value = -1;
    XtVaGetValues(w, resource, &value, nullptr);
    return value;
}

// The data pointer is cast without a check, so it must be the address of a vector of int.
void recordButton(Mgr*, void* data, int button)
{
    static_cast<std::vector<int>*>(data)->push_back(button);
}

// Holds its own copy of the text, so a record can still be compared after the callback's buffer
// has gone.
struct Picked {
    std::string text;
    int value;
};

// Building the string needs a non-null text. A cancel therefore has to arrive as an empty string,
// which the button test below checks.
void recordPick(Mgr*, void* data, char* text, int value)
{
    static_cast<std::vector<Picked>*>(data)->push_back({text, value});
}

} // namespace

TEST_F(WidgetTest, FormAttachmentsKeepOrSetTheOffset)
{
    MgrForm* form = new MgrForm("form", pg, top);
    MgrForm* child = new MgrForm("child", pg, form);
    MgrForm* sister = new MgrForm("sister", pg, form);
    // An offset of 7 is planted first, so that the next call can show that -1 leaves it alone,
    // while 0 further down is a real offset and replaces it.
    XtVaSetValues(child->widget, XmNtopOffset, 7, nullptr);
    form->attachTopToForm(child, -1);
    EXPECT_EQ(attachment(child->widget, XmNtopAttachment), XmATTACH_FORM);
    EXPECT_EQ(offset(child->widget, XmNtopOffset), 7);
    form->attachTopToForm(child, 0);
    EXPECT_EQ(offset(child->widget, XmNtopOffset), 0);
    form->attachLeftToSister(child, sister, 4);
    EXPECT_EQ(attachment(child->widget, XmNleftAttachment), XmATTACH_WIDGET);
    Widget left = nullptr;
    XtVaGetValues(child->widget, XmNleftWidget, &left, nullptr);
    EXPECT_EQ(left, sister->widget);
    EXPECT_EQ(offset(child->widget, XmNleftOffset), 4);
    WinObj empty(pg);
    form->attachRightToSister(child, &empty, 3); // a sister without widget: nothing
    // The right side was not attached before, so XmATTACH_NONE shows that the call changed
    // nothing.
    EXPECT_EQ(attachment(child->widget, XmNrightAttachment), XmATTACH_NONE);
}

// A form's child that goes leaves no sibling attached to it: the one below takes over its place
// in the column, so that the form, laying out again when the next child goes, never reads the
// gone widget (never shown, nothing else would have laid the form out in between).
TEST_F(WidgetTest, AChildThatGoesLeavesTheColumnClosedUpBehindIt)
{
    MgrForm* form = new MgrForm("form", pg, top);
    MgrForm* above = new MgrForm("above", pg, form);
    MgrForm* middle = new MgrForm("middle", pg, form);
    MgrForm* below = new MgrForm("below", pg, form);
    MgrForm* last = new MgrForm("last", pg, form);
    // The column runs form, above, middle, below, last, form. Taking out middle must join below to
    // above.
    form->attachTopToForm(above, -1);
    form->attachTopToSister(middle, above, -1);
    form->attachTopToSister(below, middle, -1);
    form->attachTopToSister(last, below, -1);
    form->attachBottomToForm(last, -1);
    // The widget's address is saved because middle cannot be read after the delete. It is only
    // compared, not used as a widget.
    Widget gone = middle->widget;
    delete middle;
    EXPECT_EQ(attachment(below->widget, XmNtopAttachment), XmATTACH_WIDGET);
    Widget to = nullptr;
    XtVaGetValues(below->widget, XmNtopWidget, &to, nullptr);
    EXPECT_NE(to, gone);
    EXPECT_EQ(to, above->widget);
    // The remaining children go with the form, which is when an attachment to a widget already
    // gone would be followed.
    delete form;
}

// The sibling that takes a gone child's place stands where the child stood: its position
// among the form's percentages, and its own gap added to the child's.
TEST_F(WidgetTest, AChildThatGoesHandsOnItsPositionAndOffset)
{
    MgrForm* form = new MgrForm("form", pg, top);
    MgrForm* middle = new MgrForm("middle", pg, form);
    MgrForm* below = new MgrForm("below", pg, form);
    // The top and left sides get different kinds of attachment, so one deletion covers both a
    // position and a form edge being handed on.
    XtVaSetValues(middle->widget, XmNtopAttachment, XmATTACH_POSITION, XmNtopPosition, 40,
                  XmNtopOffset, 6, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 11, nullptr);
    form->attachTopToSister(below, middle, 3);
    // The opposite attachment lines up the left edges of both widgets, with below 2 further in.
    XtVaSetValues(below->widget, XmNleftAttachment, XmATTACH_OPPOSITE_WIDGET, XmNleftWidget,
                  middle->widget, XmNleftOffset, 2, nullptr);
    delete middle;
    int position = -1;
    XtVaGetValues(below->widget, XmNtopPosition, &position, nullptr);
    EXPECT_EQ(attachment(below->widget, XmNtopAttachment), XmATTACH_POSITION);
    EXPECT_EQ(position, 40);
    // Middle stood 6 past its position and below kept a gap of 3 from it, so 6 + 3 = 9.
    EXPECT_EQ(offset(below->widget, XmNtopOffset), 9);
    EXPECT_EQ(attachment(below->widget, XmNleftAttachment), XmATTACH_FORM);
    // Likewise at the left: 11 from the form plus below's own 2 gives 13.
    EXPECT_EQ(offset(below->widget, XmNleftOffset), 13);
    delete form;
}

TEST_F(WidgetTest, ACaptionAtTheRightPutsItsChildToTheLeft)
{
    MgrCaption* caption = new MgrCaption("caption", pg, top, 128);
    caption->setLabel("Label text");
    MgrForm* child = new MgrForm("child", pg, caption);
    child->resize(50, 40);
    child->map();
    caption->map();
    ASSERT_TRUE(show(child->widget));
    Widget label = caption->label;
    EXPECT_EQ(attachment(label, XmNrightAttachment), XmATTACH_FORM);
    EXPECT_EQ(attachment(label, XmNtopAttachment), XmATTACH_FORM);
    EXPECT_EQ(attachment(child->widget, XmNrightAttachment), XmATTACH_WIDGET);
    // The final geometry can arrive after the child is shown. A label at the right has the child
    // before it, so an x above 0 tells that it has been placed.
    ASSERT_TRUE(pump([&] { return label->core.x > 0; }));
    Widget form = caption->widget;
    // The label's right edge meets the form's right edge.
    EXPECT_EQ(label->core.x + label->core.width, form->core.width);
    EXPECT_EQ(label->core.y, 0);
    EXPECT_EQ(child->widget->core.x, 0);
    // The child may end before the label begins, but must not overlap it.
    EXPECT_LE(child->widget->core.x + child->widget->core.width, label->core.x);
    EXPECT_EQ(child->widget->core.height, form->core.height);
}

TEST_F(WidgetTest, TheMainWindowKeepsItsWorkAreaWhenBarsAreAdded)
{
    MgrMainwin* main = new MgrMainwin("main", pg, top, 0);
    MgrForm* work = new MgrForm("work", pg, main);
    // The work area is set by creating a child of the main window; no further call is needed.
    EXPECT_EQ(main->workArea, work->widget);
    MgrMenubar* menubar = main->getMenubar();
    ASSERT_NE(menubar, nullptr);
    // A second call returns the same bar, so callers can ask for it repeatedly without stacking up
    // menu bars.
    EXPECT_EQ(main->getMenubar(), menubar);
    main->getButtonbar();
    Widget area = nullptr, bar = nullptr;
    XtVaGetValues(main->widget, XmNworkWindow, &area, XmNmenuBar, &bar, nullptr);
    // Adding the menu bar and the button bar must not push the work area out of its place.
    EXPECT_EQ(area, work->widget);
    EXPECT_EQ(bar, menubar->widget);
    EXPECT_TRUE(menubar->isMapped());
    EXPECT_EQ(main->remap(), 0); // not managed yet
    main->map();
    EXPECT_EQ(main->remap(), 1);
}

TEST_F(WidgetTest, TheDialogTemplateReportsItsKeptButtons)
{
    // The mask 1 | 8 keeps OK and Help. The same numbers come back as button codes: 8 for Help, 1
    // for OK, and 2 for Cancel.
    MgrDialogTemplate* dialog = new MgrDialogTemplate("question", pg, top, 1 | 8, 1);
    std::vector<int> pressed;
    dialog->addCallback(1, recordButton, &pressed); // only index 0 is taken
    EXPECT_EQ(dialog->callback, nullptr);
    dialog->addCallback(0, recordButton, &pressed);
    Widget box = dialog->widget;
    EXPECT_TRUE(XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON)));
    EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON)));
    EXPECT_TRUE(XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON)));
    dialog->setButtonLabel(8, "Explain");
    dialog->setButtonLabel(4, "ignored");
    dialog->setMessage("Go on?");
    dialog->map();
    ASSERT_TRUE(show(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON)));
    // Help is pressed with a click, so this also covers the path from the event to the callback.
    click(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON));
    ASSERT_TRUE(pump([&] { return pressed.size() == 1; }));
    EXPECT_EQ(pressed[0], 8);
    // OK and Cancel are triggered through their callback lists instead. Cancel is unmanaged and
    // could not be clicked, yet its callback must still report 2.
    XmAnyCallbackStruct call = {XmCR_OK, nullptr};
    XtCallCallbacks(box, XmNokCallback, &call);
    call.reason = XmCR_CANCEL;
    XtCallCallbacks(box, XmNcancelCallback, &call);
    EXPECT_EQ(pressed, (std::vector<int> {8, 1, 2}));
    delete dialog; // takes its dialog shell along
}

// The name typed or pasted into a selection box (the file dialogs of the note, history and
// lookup lists) takes no control characters.
TEST_F(WidgetTest, TheSelectionBoxNameTakesNoControlCharacters)
{
    MgrSelection* box = new MgrSelection("files", pg, top);
    box->manageText();
    box->map();
    Widget text = XmSelectionBoxGetChild(box->widget, XmDIALOG_TEXT);
    ASSERT_TRUE(show(text));
    // Xt passes key events meant for the shell's widgets on to the text field, so the typing does
    // not depend on the window manager giving it the focus.
    XtSetKeyboardFocus(shell, text);
    EXPECT_EQ(typeAroundControlA(text), "ab");
    delete box;
}

TEST_F(WidgetTest, TheSelectionBoxReportsPicksAndButtons)
{
    MgrSelection* box = new MgrSelection("books", pg, top);
    std::vector<Picked> picks, buttons;
    // Slot 1 reports picks and slot 0 buttons. Separate vectors show that neither kind ends up in
    // the other's slot.
    box->addCallback(1, recordPick, &picks);
    box->addCallback(0, recordPick, &buttons);
    _Ilist* names = ILISTnew(0, 1, nullptr, nullptr);
    for (const char* name : {"alpha", "beta", "gamma"})
        ILISTaddL(names, name, nullptr);
    box->setList(names);
    Widget list = XmSelectionBoxGetChild(box->widget, XmDIALOG_LIST);
    int count = 0;
    XtVaGetValues(list, XmNitemCount, &count, nullptr);
    EXPECT_EQ(count, 3);
    // Positions count from 1 as in Motif's lists, so 1 is "alpha". The pick is reported before
    // selectItem returns, as no events are pumped before the check.
    box->selectItem(1);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].text, "alpha");
    EXPECT_EQ(picks[0].value, 1);
    box->setEntryText("typed");
    XmSelectionBoxCallbackStruct call = {};
    call.reason = XmCR_OK;
    // Getting XmNtextString returns a copy that the caller owns, hence the XmStringFree once the
    // callback has run.
    XtVaGetValues(box->widget, XmNtextString, &call.value, nullptr);
    XtCallCallbacks(box->widget, XmNokCallback, &call);
    XmStringFree(call.value);
    call.reason = XmCR_CANCEL;
    // Cancel carries no string. It must be reported as an empty text with value 0, where OK gives
    // the typed text with 1.
    call.value = nullptr;
    XtCallCallbacks(box->widget, XmNcancelCallback, &call);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].text, "typed");
    EXPECT_EQ(buttons[0].value, 1);
    EXPECT_EQ(buttons[1].text, "");
    EXPECT_EQ(buttons[1].value, 0);
    _Ilist* empty = ILISTnew(0, 1, nullptr, nullptr);
    // The list is filled again before each round, so a count of 0 proves that the empty list, and
    // then the null one, cleared it.
    for (_Ilist* none : {empty, (_Ilist*)nullptr}) {
        box->setList(names);
        box->setList(none);
        XtVaGetValues(list, XmNitemCount, &count, nullptr);
        EXPECT_EQ(count, 0);
    }
    // The lists stay the test's own after setList, which is why names could be handed over three
    // times and is freed here.
    ILISTdestroy(names);
    ILISTdestroy(empty);
}
