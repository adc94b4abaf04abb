// Menus under X: entries by position, the three genres, labels, accelerators, popups and who
// destroys what.
#include <gtest/gtest.h>

#include <Xm/CascadeBG.h>
#include <Xm/PushBG.h>
#include <Xm/SeparatoG.h>
#include <Xm/ToggleBG.h>

#include <algorithm>
#include <string>
#include <vector>

#include "jqr/menu/Menu.h"
#include "jqr/menu/MenuExclusive.h"
#include "jqr/menu/MenuNonexclusive.h"
#include "jqr/menu/MenuPopup.h"
#include "jqr/menu/MenuPulldown.h"
#include "jqr/menu/MenuTestSupport.h"

namespace {

// Every callback call, as (user data, state).
std::vector<std::pair<long, int>> calls;

// The user data is a small number cast to a pointer, so casting it back to long gives the number
// the test passed in.
void record(Menu*, void* userData, int state)
{
    calls.push_back({(long)userData, state});
}

// Runs the entry's activate callbacks directly, without an X event, so a test can use it on a
// window that was never shown.
void activate(Widget entry)
{
    XmAnyCallbackStruct call = {XmCR_ACTIVATE, nullptr};
    XtCallCallbacks(entry, XmNactivateCallback, &call);
}

// calls is shared by all tests in the process, so SetUp empties it; otherwise a test would see the
// calls of the one before it.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pg = menuPg();
        ASSERT_TRUE(pg);
        calls.clear();
    }
    Pg* pg = nullptr;
    ToolkitReports reports;
};

} // namespace

// An empty label makes a separator that takes up a position: "Second" is entry 2, not 1. Code that
// looks up entries by index has to count the separators too.
TEST_F(MenuTest, AddFromStringsNumbersEntriesCountingSeparators)
{
    MenuWindow window;
    MenuPulldown menu("Things", pg, window.menubar);
    char first[] = "First", empty[] = "", second[] = "Second";
    // The null pointer ends the list; the empty string before it doesn't.
    char* labels[] = {first, empty, second, nullptr};
    menu.addFromStrings(labels, record);
    ASSERT_EQ(menu.count, 3);
    EXPECT_TRUE(XmIsPushButtonGadget(menu.items[0]));
    EXPECT_TRUE(XmIsSeparatorGadget(menu.items[1]));
    EXPECT_STREQ(XtName(menu.items[0]), "menu_item");
    EXPECT_STREQ(XtName(menu.items[1]), "menu_sep");
    EXPECT_STREQ(XtName(menu.header), "menu_header");
    EXPECT_STREQ(XtName(menu.pane), "menu_pane");
    EXPECT_STREQ(menu.getItemString(2), "Second");
    // A separator has no label and index 7 is past the three entries; both give null, so a caller
    // must check before using the result.
    EXPECT_EQ(menu.getItemString(1), nullptr);
    EXPECT_EQ(menu.getItemString(7), nullptr);
    EXPECT_EQ(menu.getItemIndex("Second"), 2);
    EXPECT_EQ(menu.getItemIndex(""), -1); // the separator has no label to match
    EXPECT_EQ(menu.getItemIndex("Nothing"), -1);
    activate(menu.items[0]);
    activate(menu.items[2]);
    // addFromStrings passes the entry's position as user data, hence 0 and 2 with the separator
    // skipped. The state is 1 for a push button.
    EXPECT_EQ(calls, (std::vector<std::pair<long, int>> {{0, 1}, {2, 1}}));
}

TEST_F(MenuTest, NumberedLabelsComeFromTheCatalogue)
{
    MenuWindow window;
    MenuPulldown menu("Numbers", pg, window.menubar);
    // 0 ends the list of message numbers, so this adds two entries. addItem and addSubMenu then
    // bring the count to 4.
    int messages[] = {1, 31, 0};
    menu.addFromStrings(messages, record);
    menu.addItem(31, record, nullptr);
    Menu* sub = menu.addSubMenu(1);
    ASSERT_EQ(menu.count, 4);
    EXPECT_STREQ(menu.getItemString(0), "OK");
    EXPECT_STREQ(menu.getItemString(1), "Tools");
    EXPECT_STREQ(menu.getItemString(2), "Tools");
    // A submenu's header is itself the entry in the parent's pane, so it takes a position and its
    // label is found like any other.
    EXPECT_EQ(menu.items[3], sub->header);
    EXPECT_STREQ(menu.getItemString(3), "OK");
    EXPECT_EQ(XtParent(sub->header), menu.pane);
}

// Entry One is on when Two is chosen. The callbacks must come as {1, 0} and then {2, 1}: the old
// entry is told it went off before the new one is told it went on.
TEST_F(MenuTest, ExclusiveMenuTurnsTheOldEntryOffThroughItsCallback)
{
    MenuWindow window;
    MenuExclusive menu("Choose", pg, window.menubar);
    menu.addItem("One", record, (void*)1);
    menu.addItem("Two", record, (void*)2);
    menu.addItem("Three", record, (void*)3);
    ASSERT_TRUE(window.show());
    // Must be a Boolean, since XtVaGetValues writes a value of the resource's own size through the
    // pointer.
    Boolean radio = False;
    XtVaGetValues(menu.pane, XmNradioBehavior, &radio, nullptr);
    EXPECT_TRUE(radio);
    EXPECT_TRUE(XmIsToggleButtonGadget(menu.items[0]));

    menu.setState(0, 1); // no callback for a state set in code
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(choose(menu.header, menu.items[1]));
    // The click's events arrive later, so the test serves events until both calls are in before it
    // compares them.
    ASSERT_TRUE(pumpPg(pg, [] { return calls.size() >= 2; }));
    EXPECT_EQ(calls, (std::vector<std::pair<long, int>> {{1, 0}, {2, 1}}));
    EXPECT_FALSE(XmToggleButtonGadgetGetState(menu.items[0]));
    EXPECT_TRUE(XmToggleButtonGadgetGetState(menu.items[1]));
}

TEST_F(MenuTest, StateOnlyInToggleMenus)
{
    MenuWindow window;
    MenuPulldown plain("Plain", pg, window.menubar);
    plain.addItem("A", record, nullptr);
    // A push button has no state to set, so this must leave the entry as it was.
    plain.setState(0, 1);
    EXPECT_TRUE(XmIsPushButtonGadget(plain.items[0]));

    MenuNonexclusive checks("Checks", pg, window.menubar);
    checks.addItem("A", record, (void*)1);
    checks.addItem("B", record, (void*)2);
    Boolean visibleWhenOff = False;
    XtVaGetValues(checks.items[0], XmNvisibleWhenOff, &visibleWhenOff, nullptr);
    EXPECT_TRUE(visibleWhenOff);
    checks.setState(0, 1);
    checks.setState(1, 1);
    checks.setState(9, 1); // past the entries: ignored
    // Both entries are on together, which an exclusive menu wouldn't allow.
    EXPECT_TRUE(XmToggleButtonGadgetGetState(checks.items[0]));
    EXPECT_TRUE(XmToggleButtonGadgetGetState(checks.items[1]));
    EXPECT_TRUE(calls.empty());
}

TEST_F(MenuTest, AcceleratorChoosesTheEntryFromTheKeyboard)
{
    MenuWindow window;
    MenuPulldown menu("Keys", pg, window.menubar);
    for (long n = 0; n < 4; n++)
        menu.addItem(("Entry " + std::to_string(n)).c_str(), record, (void*)n);
    // Entry 3 carries user data 3, so {3, 1} at the end shows that the key reached this entry and
    // none of the other three.
    menu.setItemAccelerator(3, 'p');
    menu.setItemMnemonic(3, 'E');
    char* accelerator = nullptr;
    XtVaGetValues(menu.items[3], XmNaccelerator, &accelerator, nullptr);
    EXPECT_STREQ(accelerator, "Ctrl<Key>p");
    XtFree(accelerator); // a gadget hands out a copy
    // The string read back and the text unparsed from it both belong to the caller: the first is
    // freed with XmStringFree, the second with XtFree.
    XmString shown = nullptr;
    XtVaGetValues(menu.items[3], XmNacceleratorText, &shown, nullptr);
    char* text = (char*)XmStringUnparse(shown, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0,
                                        XmOUTPUT_ALL);
    EXPECT_STREQ(text, "Ctrl-p");
    XtFree(text);
    XmStringFree(shown);
    // show() also gives the window the keyboard focus, which it needs to receive the key that
    // xdotool presses.
    ASSERT_TRUE(window.show());
    ASSERT_TRUE(xdo({"key", "ctrl+p"}));
    ASSERT_TRUE(pumpPg(pg, [] { return !calls.empty(); }));
    EXPECT_EQ(calls, (std::vector<std::pair<long, int>> {{3, 1}}));
}

TEST_F(MenuTest, SensitivityByIndexLabelAndHeader)
{
    MenuWindow window;
    MenuPulldown menu("Grey", pg, window.menubar);
    menu.addItem("A", record, nullptr);
    menu.addItem("B", record, nullptr);
    menu.setSensitivity(0, 0);
    menu.setSensitivity("B", 0);
    // The form with one argument acts on the header, and so on the whole menu, rather than on an
    // entry.
    menu.setSensitivity((char)0);
    EXPECT_FALSE(XtIsSensitive(menu.items[0]));
    EXPECT_FALSE(XtIsSensitive(menu.items[1]));
    EXPECT_FALSE(XtIsSensitive(menu.header));
    menu.setSensitivity("B", 1);
    // The header is still insensitive here. It isn't an ancestor of the entries in the pane, so
    // XtIsSensitive doesn't count it against B.
    EXPECT_TRUE(XtIsSensitive(menu.items[1]));
    menu.setSensitivity(5, 0); // past the entries: ignored
}

TEST_F(MenuTest, PopupShowsAtThePointerAndPopdownHides)
{
    MenuWindow window;
    ASSERT_TRUE(window.show());
    MenuPopup menu("popup", pg, nullptr);
    EXPECT_EQ(menu.header, nullptr);
    menu.addItem("Here", record, (void*)7);
    // --sync makes xdotool wait until the pointer has moved, so that popup finds it at (120, 90).
    ASSERT_TRUE(xdo({"mousemove", "--sync", "120", "90"}));
    menu.popup(nullptr);
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(menu.pane); }));
    // The pane sits in a shell of its own, and it is the shell's position that tells where the
    // menu is on the screen.
    Widget shell = XtParent(menu.pane);
    Position x = 0, y = 0;
    XtVaGetValues(shell, XmNx, &x, XmNy, &y, nullptr);
    EXPECT_NEAR(x, 120, 2);
    EXPECT_NEAR(y, 90, 2);
    ASSERT_TRUE(clickOn(menu.items[0]));
    ASSERT_TRUE(pumpPg(pg, [] { return !calls.empty(); }));
    EXPECT_EQ(calls[0].first, 7);
    // Posting again after an entry was chosen shows that the menu can be reused, and gives popdown
    // something to hide.
    menu.popup(nullptr);
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(menu.pane); }));
    menu.popdown(nullptr);
    EXPECT_TRUE(pumpPg(pg, [&] { return !viewable(menu.pane); }));
}

TEST_F(MenuTest, PopupCallbackRunsEachTimeTheHeaderDropsTheMenu)
{
    // Static, so that the lambdas can change it without a capture. It is set back on the next line
    // because the initialization runs once per process, not once per run of the test.
    static int dropped;
    dropped = 0;
    MenuWindow window;
    MenuPulldown menu("Drop", pg, window.menubar);
    menu.addItem("A", record, nullptr);
    menu.setPopupCallback([](Menu*) { dropped++; });
    menu.setPopupCallback([](Menu*) { dropped += 10; }); // replaces, is not added twice
    ASSERT_TRUE(window.show());
    ASSERT_TRUE(clickOn(menu.header));
    ASSERT_TRUE(pumpPg(pg, [] { return dropped > 0; }));
    // Had the first callback stayed in place beside the second, the sum would be 11.
    EXPECT_EQ(dropped, 10);
    MenuPopup popup("p", pg, nullptr);
    popup.setPopupCallback([](Menu*) { dropped = -1; });
    EXPECT_EQ(popup.popupCallback, nullptr); // no header: refused
}

TEST_F(MenuTest, ResetDestroysEntriesAndDefaultItemIsReported)
{
    MenuWindow window;
    MenuPulldown menu("Reset", pg, window.menubar);
    menu.addItem("A", record, nullptr);
    menu.addSeparator();
    // After reset this points to a destroyed widget: it may be compared with the pane's children
    // but not used.
    Widget a = menu.items[0];
    menu.reset();
    EXPECT_EQ(menu.count, 0);
    std::vector<Widget> left = children(menu.pane);
    EXPECT_EQ(std::count(left.begin(), left.end(), a), 0);
    menu.addItem("B", record, nullptr);
    // Positions start again from 0 after a reset.
    EXPECT_EQ(menu.getItemIndex("B"), 0);
    menu.setDefaultItem(0);
    EXPECT_TRUE(reports.said("setDefaultItem not yet implemented"));
}

TEST_F(MenuTest, DeletingTheMenuDestroysItsWidgetsAndDestroyingThePaneDeletesTheMenu)
{
    MenuWindow window;
    Widget bar = window.menubar->inqWidget();
    size_t before = children(bar).size();
    Menu* menu = new MenuPulldown("Gone", pg, window.menubar);
    EXPECT_EQ(children(bar).size(), before + 1);
    delete menu;
    // The condition never holds, so this just serves events for a while before the children are
    // counted again.
    pumpPg(
        pg, [] { return false; }, 2);
    EXPECT_EQ(children(bar).size(), before);

    // A menu wrapped around its pane goes with it.
    static bool deleted;
    deleted = false;
    // The overridden destructor shows that the menu object itself is deleted, not just its
    // widgets. The flag is static because a local class can't use the automatic variables of the
    // function around it.
    struct Watched : MenuPulldown {
        Watched(Pg* pg, WinObj* parent) : MenuPulldown("W", pg, parent) { }
        ~Watched() override { deleted = true; }
    };
    // No delete follows: destroying the pane already deletes the object, so a second delete would
    // free it twice.
    Watched* watched = new Watched(pg, window.menubar);
    XtDestroyWidget(watched->pane);
    EXPECT_TRUE(deleted);
}
