// The raster window under X: which menus each kind of window shows, the owner's messages for
// menu commands (by real clicks where radio entries are involved), the frame gadgets, and the
// print dialog's answers.
#include <gtest/gtest.h>

#include <Xm/ToggleBG.h>

#include <string>
#include <vector>

#include "engine/base/stp.h"
#include "jqr/ctl/CtlTextForm.h"
#include "jqr/menu/MenuTestSupport.h"
#include "jqr/mgr/MgrDialog.h"
#include "jqr/mgr/MgrFrame.h"
#include "jqr/rwin/Rwin.h"

namespace {

// Global because the owner callback has no fixture to reach. It outlives each test, so SetUp
// empties it.
std::vector<std::string> messages;

// Turns each message into its number and argument as text, such as "9 200" or "4 rotate", so that
// one comparison of the list checks kind, argument, order and count together.
void owner(Rwin*, RwinMessage message, void* argument)
{
    std::string text = std::to_string((int)message);
    // The message decides what the pointer really is: text for help, application and print, a
    // plain number for the others. Reading a number as text would dereference it.
    switch (message) {
    case RWIN_HELP:
    case RWIN_APPLICATION:
        text += std::string(" ") + (const char*)argument;
        break;
    case RWIN_PRINT:
        // Only real text is put in quotes, which keeps a null argument (1 null) apart from an
        // empty printer name (1 "").
        text += argument ? " \"" + std::string((const char*)argument) + "\"" : " null";
        break;
    default:
        text += " " + std::to_string((long)argument);
    }
    messages.push_back(text);
}

class RwinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pg = menuPg();
        ASSERT_TRUE(pg);
        messages.clear();
    }
    // Deleting a null rwin does nothing, so a test may delete the window itself as long as it
    // resets the pointer.
    void TearDown() override
    {
        delete rwin;
        pumpPg(
            pg, [] { return false; }, 3);
    }
    // Overwrites rwin without deleting the old window; a test that opens several must delete each
    // one first.
    void open(long flags) { rwin = new Rwin(pg, nullptr, "picture", "Picture", owner, flags); }

    // Widgets are filed under a prefix and a name, as in "header.zoom" for a menu and
    // "item.zoom-in" for an entry, so the two kinds cannot be confused.
    Widget lookup(const char* prefix, const char* name)
    {
        return static_cast<Widget>(
            STRPOOLfind(rwin->gen->widgets, (std::string(prefix) + name).c_str()));
    }
    bool menuShown(const char* name)
    {
        // A menu that was never built and one that is built but unmanaged both count as not shown.
        Widget w = lookup("header.", name);
        return w && XtIsManaged(w);
    }
    bool itemShown(const char* name)
    {
        Widget w = lookup("item.", name);
        return w && XtIsManaged(w);
    }
    // XtIsSensitive is also false when an ancestor is insensitive. There is no null test here, so
    // the named item must exist.
    bool sensitive(const char* name) { return XtIsSensitive(lookup("item.", name)); }
    bool show()
    {
        return rwin->map() == 1 && pumpPg(pg, [&] { return viewable(rwin->shell); });
    }
    // Opens the print dialog once the last answer has taken it off the screen.
    bool openPrintDialog()
    {
        // The dialog is reused, so while the old one is still on screen the wait below would
        // succeed at once. Before the first opening the pointer is null and there is nothing to
        // wait for.
        if (rwin->printDialog && !pumpPg(pg, [&] { return !viewable(rwin->printDialog->widget); }))
            return false;
        // The action runs before the predicate reads printDialog, because the first opening is
        // what sets that pointer.
        return rwin->performMenuAction("print") == 0 &&
               pumpPg(pg, [&] { return viewable(rwin->printDialog->widget); });
    }
    // A path beginning with an asterisk matches at any depth below the dialog, so the tests don't
    // depend on the widgets in between.
    Widget inDialog(const char* path) { return XtNameToWidget(rwin->printDialog->widget, path); }

    Pg* pg = nullptr;
    Rwin* rwin = nullptr;
    ToolkitReports reports;
};

} // namespace

TEST_F(RwinTest, FlagsChooseTheMenusAndItemsShown)
{
    // The flags add up: 3 gives print and zoom, 4 more gives options and 8 gives the frame menu,
    // so 7 is 3 + 4 and 15 is everything.
    struct Case {
        long flags;
        bool print, zoom, frame, options;
    } cases[] = {{3, true, true, false, false},
                 {7, true, true, false, true},
                 {15, true, true, true, true},
                 {0, false, false, false, false},
                 {8, false, false, true, false}};
    for (const Case& c : cases) {
        open(c.flags);
        // Reports are not cleared between cases, so one complaint from the toolkit also fails the
        // cases after it.
        EXPECT_TRUE(reports.reports.empty()) << c.flags;
        EXPECT_EQ(itemShown("print"), c.print) << c.flags;
        EXPECT_EQ(menuShown("zoom"), c.zoom) << c.flags;
        EXPECT_EQ(itemShown("reset"), c.zoom) << c.flags;
        EXPECT_EQ(menuShown("frame"), c.frame) << c.flags;
        EXPECT_EQ(menuShown("options"), c.options) << c.flags;
        // The file and help menus do not depend on the flags; they are there even for 0.
        EXPECT_TRUE(menuShown("file") && menuShown("help")) << c.flags;
        ASSERT_TRUE(rwin->frame && rwin->frame->widget);
        EXPECT_STREQ(XtName(rwin->frame->widget), "form");
        // Checked in every case, so the toggle must exist and be set even when its options menu is
        // hidden.
        EXPECT_TRUE(XmToggleButtonGadgetGetState(lookup("item.", "same-view")));
        delete rwin;
        // Without the reset, TearDown would delete the last window a second time.
        rwin = nullptr;
    }
}

TEST_F(RwinTest, CommandsBecomeNumberedMessages)
{
    open(15);
    const char* commands[] = {"close", "reset",   "first",    "previous",
                              "next",  "zoom-in", "zoom-out", "help-rwin"};
    // A help command returns 3 and, as the list below shows, sends nothing by this route; the
    // others return 0 and send their message.
    for (const char* command : commands)
        EXPECT_EQ(rwin->performMenuAction(command), strncmp(command, "help-", 5) ? 0 : 3)
            << command;
    // help-rwin has no code: the builder reports it by name, as a click would.
    XmAnyCallbackStruct call = {XmCR_ACTIVATE, nullptr};
    XtCallCallbacks(lookup("item.", "help-rwin"), XmNactivateCallback, &call);
    // Both zoom entries share message 9 and differ only in the percentage, 200 or 50. The single
    // "2 rwin" comes from the callback above, with the "help-" prefix removed.
    EXPECT_EQ(messages, (std::vector<std::string> {"0 0", "5 0", "6 0", "7 0", "8 0", "9 200",
                                                   "9 50", "2 rwin"}));

    // Without an owner every message is dropped.
    messages.clear();
    rwin->callback = nullptr;
    rwin->performMenuAction("close");
    XtCallCallbacks(lookup("item.", "help-rwin"), XmNactivateCallback, &call);
    EXPECT_TRUE(messages.empty());
}

TEST_F(RwinTest, OtherCommandsOfTheMenuFileGoByName)
{
    open(3);
    TempDir dir;
    std::string more = dir.write("more.rc", "<ITEM command=rotate parent=file label=Rotate>\n"
                                            "<ITEM parent=file label=Nameless>\n");
    // Generation is started again on the existing menu bar, so the new file's items can name the
    // file menu as their parent.
    rwin->startGen(nullptr, rwin->menubar, nullptr);
    ASSERT_EQ(rwin->loadFile(more.c_str()), 1);
    XmAnyCallbackStruct call = {XmCR_ACTIVATE, nullptr};
    // The item without a command may have no widget under the bare prefix, hence the null test.
    // Either way, only rotate may send a message.
    for (const char* name : {"rotate", ""})
        if (Widget w = lookup("item.", name))
            XtCallCallbacks(w, XmNactivateCallback, &call);
    EXPECT_EQ(messages, (std::vector<std::string> {"4 rotate"}));
}

TEST_F(RwinTest, FrameAndZoomGadgetsFollowTheOwner)
{
    open(15);
    // Positions count from 1: back needs current above 1, next needs current below count. Thus 2
    // of 3 allows both, 3 of 3 only back, and 0 of 0 neither.
    struct Case {
        int current, count;
        bool back, next;
    } cases[] = {{1, 1, false, false},
                 {2, 3, true, true},
                 {3, 3, true, false},
                 {1, 5, false, true},
                 {0, 0, false, false}};
    for (const Case& c : cases) {
        rwin->enableFrameGadgets(c.current, c.count);
        EXPECT_EQ(sensitive("first"), c.back) << c.current << "/" << c.count;
        EXPECT_EQ(sensitive("previous"), c.back) << c.current << "/" << c.count;
        EXPECT_EQ(sensitive("next"), c.next) << c.current << "/" << c.count;
    }
    rwin->disableZoomIn();
    EXPECT_FALSE(sensitive("zoom-in"));
    EXPECT_TRUE(sensitive("zoom-out"));
    // Zoom-out is greyed before zoom-in is enabled again, to show that neither call disturbs the
    // other entry.
    rwin->disableZoomOut();
    rwin->enableZoomIn();
    EXPECT_TRUE(sensitive("zoom-in"));
    EXPECT_FALSE(sensitive("zoom-out"));
    rwin->enableZoomOut();
    EXPECT_TRUE(sensitive("zoom-out"));
}

TEST_F(RwinTest, SwitchingTheViewChoiceSendsOnlyTheNewChoice)
{
    open(7);
    ASSERT_TRUE(show());
    ASSERT_TRUE(choose(lookup("header.", "options"), lookup("item.", "new-view")));
    ASSERT_TRUE(pumpPg(pg, [] { return !messages.empty(); }));
    // The wait above ends at the first message. This extra time lets a second one, from the toggle
    // being switched off, arrive and fail the comparison.
    pumpPg(
        pg, [] { return false; }, 5);
    EXPECT_EQ(messages, (std::vector<std::string> {"3 1"}));
    EXPECT_FALSE(XmToggleButtonGadgetGetState(lookup("item.", "same-view")));
    // Without this the next wait would be satisfied by the old message.
    messages.clear();
    ASSERT_TRUE(choose(lookup("header.", "options"), lookup("item.", "same-view")));
    ASSERT_TRUE(pumpPg(pg, [] { return !messages.empty(); }));
    pumpPg(
        pg, [] { return false; }, 5);
    EXPECT_EQ(messages, (std::vector<std::string> {"3 0"}));
}

TEST_F(RwinTest, PrintDialogAnswersWithTheChosenPrinter)
{
    open(3);
    ASSERT_TRUE(show());
    ASSERT_TRUE(openPrintDialog());
    EXPECT_TRUE(messages.empty());
    std::vector<Widget> toggles = children(inDialog("*printbox"));
    std::vector<Widget> buttons = children(inDialog("*dialogbar"));
    // The sizes are asserted rather than expected because the vectors are indexed right after.
    ASSERT_EQ(toggles.size(), 2u);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(labelOf(toggles[0]), "Default printer");
    EXPECT_EQ(labelOf(toggles[1]), "Printer named below");
    EXPECT_EQ(labelOf(buttons[0]), "Continue");
    EXPECT_EQ(labelOf(buttons[1]), "Cancel");
    EXPECT_FALSE(XtIsSensitive(rwin->printerField->widget));

    // The default printer: null.
    ASSERT_TRUE(clickOn(buttons[0]));
    ASSERT_TRUE(pumpPg(pg, [] { return !messages.empty(); }));
    EXPECT_EQ(messages, (std::vector<std::string> {"1 null"}));
    EXPECT_FALSE(viewable(rwin->printDialog->widget));

    // A named printer with an empty field: an empty text, not null; the same dialog again.
    messages.clear();
    MgrDialog* first = rwin->printDialog;
    ASSERT_TRUE(openPrintDialog());
    EXPECT_EQ(rwin->printDialog, first);
    ASSERT_TRUE(clickOn(toggles[1]));
    // Choice 0 is the named printer and 1 the default one. Waiting for the change ensures the
    // toggle's callback has run before the field is examined.
    ASSERT_TRUE(pumpPg(pg, [&] { return rwin->printChoice == 0; }));
    EXPECT_TRUE(XtIsSensitive(rwin->printerField->widget));
    ASSERT_TRUE(clickOn(buttons[0]));
    ASSERT_TRUE(pumpPg(pg, [] { return !messages.empty(); }));
    EXPECT_EQ(messages, (std::vector<std::string> {"1 \"\""}));

    // A typed name; then cancel sends nothing.
    messages.clear();
    ASSERT_TRUE(openPrintDialog());
    rwin->printerField->setText("lp-north");
    // A synchronous move waits for the pointer to move: it has to leave the button first.
    ASSERT_TRUE(xdo({"mousemove", "0", "0"}));
    ASSERT_TRUE(clickOn(buttons[0]));
    ASSERT_TRUE(pumpPg(pg, [] { return !messages.empty(); }));
    // No toggle was touched in this round, so the name also proves that the choice survives
    // closing and reopening the dialog.
    EXPECT_EQ(messages, (std::vector<std::string> {"1 \"lp-north\""}));
    messages.clear();
    ASSERT_TRUE(openPrintDialog());
    ASSERT_TRUE(clickOn(buttons[1]));
    ASSERT_TRUE(pumpPg(pg, [&] { return !viewable(rwin->printDialog->widget); }));
    // Silence can be checked only after giving a wrong message time to arrive.
    pumpPg(
        pg, [] { return false; }, 5);
    EXPECT_TRUE(messages.empty());

    // Back to the default printer greys the field.
    ASSERT_TRUE(openPrintDialog());
    ASSERT_TRUE(clickOn(toggles[0]));
    ASSERT_TRUE(pumpPg(pg, [&] { return rwin->printChoice == 1; }));
    EXPECT_FALSE(XtIsSensitive(rwin->printerField->widget));
}
