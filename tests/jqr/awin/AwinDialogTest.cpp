// The filter dialog and its questions driven through the screen (xdotool): the column headings
// and arrows that order and hide the columns, the keyboard's way through the dialog, the
// questions that replace, delete and rename groups, and the waits for a dialog's answer.
#include "AwinWindowFixture.h"

#include <Xm/Protocols.h>
#include <Xm/Xm.h>

#include "jqr/ctl/CtlPushButton.h"
#include "jqr/dialog/Dialog.h"

namespace {

class AwinDialogTest : public AwinWindowTest {
protected:
    std::vector<int> order() const
    {
        return std::vector<int>(window->_filter.sortOrder, window->_filter.sortOrder + AWIN_KEYS);
    }
    std::vector<std::string> headings() const
    {
        std::vector<std::string> out;
        for (CtlPushButton* b : window->_sortButtons)
            out.push_back(labelOf(b->widget));
        return out;
    }
    Pixel background(int position) const
    {
        Pixel p = 0;
        XtVaGetValues(window->_sortButtons[position]->widget, XmNbackground, &p, nullptr);
        return p;
    }
    // The control that has the keyboard (an option menu through its button).
    Widget focus() const
    {
        Widget w = XmGetFocusWidget(window->_filterDialog->widget);
        for (CtlCombo* c : {window->_typeOption, window->_accessOption, window->_locOption})
            if (w && XtParent(w) == c->widget)
                return c->widget;
        return w;
    }
    // Chooses an option menu's entry as its activation does.
    void chooseOption(CtlCombo* option, int index)
    {
        option->setOption(index);
        option->_chosen(option->itemWidgets[index]);
    }
    bool dialogShown() { return viewable(window->_filterDialog->widget); }
    void openNewFilter()
    {
        ASSERT_TRUE(letGo(window->_filterDialog->widget));
        window->_item(AWIN_NEW_BUTTON, 1);
        ASSERT_TRUE(pumpPg(pg, [&] { return dialogShown(); }));
    }
    // The question (or prompt) on the screen, once it is there.
    Dialog* question()
    {
        pumpPg(pg, [&] { return window->_question && viewable(window->_question->box); });
        return window->_question;
    }
    std::string questionText() { return messageOf(window->_question->box); }
    void selectGroup(const std::string& name)
    {
        for (int i = 1; i <= window->_groupList->getNumItems(); i++)
            if (name == window->_groupList->getItem(i)) {
                window->_groupList->unselectAll();
                window->_groupList->selectItem(i);
            }
    }
    AwinFilter groupFilter(const std::string& name)
    {
        AwinFilter f;
        AWINparseFilter(window->_groups[name].c_str(), &f);
        return f;
    }
    // Runs what (from a timer) once the filter dialog is on the screen, while a nested wait of
    // the window goes on. A dialog not shown within the bound fails the test and ends the wait.
    void whenDialogShown(std::function<void()> what)
    {
        pending = std::move(what);
        tries = 0;
        pg->addTimeoutFunction(30, runPending, this);
    }
    static void runPending(void* self)
    {
        AwinDialogTest* t = static_cast<AwinDialogTest*>(self);
        if (!t->pending)
            return;
        if (t->dialogShown()) {
            t->pending();
        } else if (++t->tries < 500) {
            t->pg->addTimeoutFunction(30, runPending, self);
        } else {
            ADD_FAILURE() << "the filter dialog was not shown";
            t->window->_waiting = 0;
        }
    }
    // What the window manager sends when the user closes a dialog's window.
    void closeByWindowManager(Widget dialog)
    {
        Widget shell = XtParent(dialog);
        Display* d = XtDisplay(shell);
        XEvent e = {};
        e.xclient.type = ClientMessage;
        e.xclient.window = XtWindow(shell);
        e.xclient.message_type = XmInternAtom(d, (char*)"WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = (long)XmInternAtom(d, (char*)"WM_DELETE_WINDOW", False);
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, XtWindow(shell), False, NoEventMask, &e);
        XFlush(d);
    }
    // Whether an error dialog shows the text (as a sentence); it is dismissed.
    bool errorShown(const std::string& text)
    {
        Widget w = nullptr;
        pumpPg(pg, [&] { return (w = shownLabelled(window->shell, text + ".")) != nullptr; });
        if (w)
            XtUnmanageChild(XtParent(w));
        return w != nullptr;
    }
    std::function<void()> pending;
    int tries = 0;
};

// The headings show the column order; a pressed heading is highlighted; the arrows move its
// key left or right (round the ends), the hide toggles going with the keys; a run applies it.
TEST_F(AwinDialogTest, HeadingsAndArrowsOrderAndHideTheColumns)
{
    openNewFilter();
    EXPECT_EQ(headings(),
              (std::vector<std::string> {"Title", "Owner", "Date", "Type", "Access", "Location"}));
    Pixel plain = background(1), highlighted = background(0);
    EXPECT_NE(plain, highlighted);
    ASSERT_TRUE(clickOn(window->_sortButtons[1]->widget));
    ASSERT_TRUE(pumpPg(pg, [&] { return window->_selectedPosition == 1; }));
    EXPECT_EQ(background(1), highlighted);
    EXPECT_EQ(background(0), plain);
    EXPECT_EQ(window->_selectedKey, AWIN_OWNER);
    // The owner column hidden, then moved: the toggle goes with it.
    ASSERT_TRUE(clickOn(window->_hideToggles[1]->widget));
    ASSERT_TRUE(pumpPg(pg, [&] { return window->_hideToggles[1]->getState() != 0; }));
    struct {
        const char* arrow;
        int presses;
        std::vector<int> order;
        int position;
    } moves[] = {
        {"right_button", 2, {0, 2, 3, 1, 4, 5}, 3},
        {"left_button", 4, {5, 0, 2, 3, 4, 1}, 5}, // the leftmost swaps with the rightmost
        {"right_button", 1, {1, 0, 2, 3, 4, 5}, 0}, // and back
    };
    for (auto& m : moves) {
        Widget arrow =
            XtNameToWidget(window->_filterDialog->widget, (std::string("*") + m.arrow).c_str());
        ASSERT_NE(arrow, nullptr);
        for (int i = 0; i < m.presses; i++) {
            int before = window->_selectedPosition;
            // The pointer leaves first: a move to where it already is never ends.
            ASSERT_TRUE(xdo({"mousemove", "0", "0"}));
            ASSERT_TRUE(clickOn(arrow));
            ASSERT_TRUE(pumpPg(pg, [&] { return window->_selectedPosition != before; }));
        }
        EXPECT_EQ(order(), m.order) << m.arrow << " x" << m.presses;
        EXPECT_EQ(window->_selectedPosition, m.position);
        EXPECT_EQ(window->_selectedKey, AWIN_OWNER);
        EXPECT_EQ(background(m.position), highlighted);
        for (int i = 0; i < AWIN_KEYS; i++)
            EXPECT_EQ(window->_hideToggles[i]->getState() != 0, m.order[i] == AWIN_OWNER)
                << "toggle " << i << " after " << m.arrow;
    }
    pumpPg(
        pg, [] { return false; }, 20);
    screenshot("filter-columns", "awin");
    // Applied: owner first in the rows' order and hidden from them.
    window->_item(AWIN_APPLY_BUTTON, 1);
    EXPECT_EQ(window->_filter.sortOrder[0], AWIN_OWNER);
    EXPECT_TRUE(AWINisHidden(window->_filter, AWIN_OWNER));
    EXPECT_EQ(std::string(window->_tabLabel->getLabel()).substr(0, 30),
              "Title               Date      ");
    // The menu's sort relabels the dialog's headings, the toggles still with their keys.
    window->_item(AWIN_SORT_DATE, 1);
    EXPECT_EQ(headings()[0], "Date");
    for (int i = 0; i < AWIN_KEYS; i++)
        EXPECT_EQ(window->_hideToggles[i]->getState() != 0, order()[i] == AWIN_OWNER);
}

// Type, access and location move the focus on when their choice changes; Return goes through
// the title, owner and date fields to the group name, where it runs and keeps the filter.
TEST_F(AwinDialogTest, KeyboardGoesThroughTheDialog)
{
    openNewFilter();
    ASSERT_TRUE(pumpPg(pg, [&] { return focus() == window->_typeOption->widget; }));
    // The keyboard goes where the pointer is (the window manager's focus follows it).
    int x = 0, y = 0;
    rootCentre(window->_dialogLabel->widget, &x, &y);
    ASSERT_TRUE(xdo({"mousemove", "--sync", std::to_string(x), std::to_string(y)}));
    chooseOption(window->_accessOption, 1);
    EXPECT_TRUE(pumpPg(pg, [&] { return focus() == window->_locOption->widget; }))
        << (focus() ? XtName(focus()) : "none");
    EXPECT_EQ(window->_accessValue, 1);
    // "In this section": the owner is asked about each annotation.
    chooseOption(window->_locOption, 1);
    EXPECT_EQ(window->_locValue, 1);
    EXPECT_TRUE(pumpPg(pg, [&] { return focus() == window->_titleField->widget; }));
    CtlTextField* path[] = {window->_ownerField,    window->_dateFields[0], window->_dateFields[1],
                            window->_dateFields[2], window->_dateFields[3], window->_dateFields[4],
                            window->_dateFields[5]};
    for (CtlTextField* next : path) {
        ASSERT_TRUE(xdo({"key", "Return"}));
        EXPECT_TRUE(pumpPg(pg, [&] { return focus() == next->widget; })) << XtName(next->widget);
    }
    ASSERT_TRUE(xdo({"key", "Return"}));
    EXPECT_TRUE(pumpPg(pg, [&] { return focus() == window->_nameField->text; }));
    // Return without a name: the dialog stays.
    ASSERT_TRUE(xdo({"key", "Return"}));
    EXPECT_TRUE(errorShown("Give the filter group a name"));
    EXPECT_TRUE(dialogShown());
    owner.inSection = [](long element) { return element == 10 ? 1 : 0; };
    ASSERT_TRUE(xdo({"type", "tens"}));
    ASSERT_TRUE(xdo({"key", "Return"}));
    EXPECT_TRUE(pumpPg(pg, [&] { return !dialogShown(); }));
    EXPECT_EQ(groupNames().back(), "tens");
    // Access 0 only and in the section: element 10's first annotation.
    EXPECT_EQ(titles(), (std::vector<std::string> {"Intro"}));
    EXPECT_EQ(groupFilter("tens").access, 1);
}

// A stored group of a name already taken asks before replacing; deleting asks, naming the
// group; a rename asks for the name and keeps the group's place.
TEST_F(AwinDialogTest, QuestionsReplaceDeleteAndRenameGroups)
{
    makeGroup("g", "", "bob", 0, "");
    ASSERT_EQ(groupNames().back(), "g");
    struct {
        const char* answer;
        const char* owner;
    } replies[] = {{"No", "bob"}, {"Yes", "ann"}};
    for (auto& r : replies) {
        makeGroup("g", "", "ann", 0, "");
        ASSERT_NE(question(), nullptr);
        EXPECT_EQ(questionText(), window->WinBase::pg->lookupString(AWIN_MSG_REPLACE_GROUP, 0));
        ASSERT_TRUE(clickLabelled(window->_question->shell, r.answer));
        ASSERT_TRUE(pumpPg(pg, [&] { return window->_question == nullptr; }));
        EXPECT_EQ(groupFilter("g").owner, r.owner) << r.answer;
        EXPECT_EQ(groupNames(),
                  (std::vector<std::string> {"All annotations", "My annotations", "g"}));
    }
    makeGroup("h", "", "carl", 0, "");
    // Delete: "No" keeps the group and the unsaved mark, "Yes" deletes it.
    selectGroup("g");
    window->_item(AWIN_DELETE_BUTTON, 1);
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(questionText(), "Delete the filter group \"g\" ?");
    screenshot("delete-question", "awin");
    ASSERT_TRUE(clickLabelled(window->_question->shell, "No"));
    ASSERT_TRUE(pumpPg(pg, [&] { return window->_question == nullptr; }));
    EXPECT_EQ(groupNames().size(), 4u);
    EXPECT_EQ(window->_modified, 1);
    window->_item(AWIN_DELETE_BUTTON, 1);
    ASSERT_NE(question(), nullptr);
    ASSERT_TRUE(clickLabelled(window->_question->shell, "Yes"));
    ASSERT_TRUE(pumpPg(pg, [&] { return window->_question == nullptr; }));
    EXPECT_EQ(groupNames(), (std::vector<std::string> {"All annotations", "My annotations", "h"}));
    EXPECT_EQ(window->_groupList->getSelectedPosition(), 1);
    // A built-in group is neither deleted nor renamed.
    window->_item(AWIN_DELETE_BUTTON, 1);
    EXPECT_TRUE(errorShown("The built-in filter groups cannot be deleted"));
    window->promptRename();
    EXPECT_TRUE(errorShown("The built-in filter groups cannot be edited"));
    EXPECT_EQ(window->_question, nullptr);
    // Renamed through the prompt: same place, same filter.
    std::string text = window->_groups["h"];
    selectGroup("h");
    window->promptRename();
    ASSERT_NE(question(), nullptr);
    // The old name comes selected: typing replaces it.
    ASSERT_TRUE(pumpPg(pg, [&] {
        return XmGetFocusWidget(window->_question->box) == window->_question->textField;
    }));
    ASSERT_TRUE(xdo({"type", "carl's"}));
    screenshot("rename-prompt", "awin");
    ASSERT_TRUE(xdo({"key", "Return"}));
    ASSERT_TRUE(pumpPg(pg, [&] { return window->_question == nullptr; }));
    EXPECT_EQ(groupNames(),
              (std::vector<std::string> {"All annotations", "My annotations", "carl's"}));
    EXPECT_EQ(window->_groups["carl's"], text);
    EXPECT_EQ(window->_groupList->getSelectedPosition(), 3);
}

// The edit button waits for the dialog's answer: a group kept meanwhile replaces the edited
// one without a question; the window manager's close ends the wait as a cancel; a window
// deleted during the wait is left alone.
TEST_F(AwinDialogTest, EditWaitsForTheDialogsAnswer)
{
    makeGroup("g", "", "bob", 0, "");
    selectGroup("g");
    ASSERT_TRUE(letGo(window->_filterDialog->widget));
    bool wasEditing = false;
    whenDialogShown([&] {
        wasEditing = window->_editing && window->_waiting;
        window->_ownerField->setText("ann");
        Widget ok = shownLabelled(window->_filterDialog->widget, "OK");
        if (ok)
            XtCallCallbacks(ok, XmNactivateCallback, nullptr);
    });
    window->_item(AWIN_EDIT_BUTTON, 1);
    EXPECT_TRUE(wasEditing);
    EXPECT_EQ(window->_editing, 0);
    EXPECT_EQ(window->_question, nullptr);
    EXPECT_EQ(groupFilter("g").owner, "ann");
    EXPECT_EQ(groupNames().size(), 3u);
    EXPECT_FALSE(dialogShown());

    // Closed by the window manager: cancelled.
    ASSERT_TRUE(letGo(window->_filterDialog->widget));
    whenDialogShown([&] { closeByWindowManager(window->_filterDialog->widget); });
    window->_item(AWIN_EDIT_BUTTON, 1);
    EXPECT_EQ(window->_editing, 0);
    EXPECT_EQ(window->_waiting, 0);
    EXPECT_FALSE(dialogShown());

    // The owner deletes the window while it waits.
    ASSERT_TRUE(letGo(window->_filterDialog->widget));
    whenDialogShown([&] {
        delete window;
        window = nullptr;
    });
    Awin* waiting = window;
    waiting->_item(AWIN_EDIT_BUTTON, 1);
    EXPECT_EQ(window, nullptr);
}

} // namespace
