/*
 * Exercises windows, menus and option menus on a real display. The menu callbacks go to one
 * recorder that appends an entry per activation to a shared list, so a test clears the list,
 * activates items and compares the whole of it. Items are activated through the widget's own
 * action, without a pointer. Quitting is tried from timers inside the running event loop, where
 * the window first refuses and then agrees.
 */
#include <gtest/gtest.h>

#include <Xm/Form.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>

#include <string>
#include <vector>

#include "platform/wf/WfApp.h"
#include "platform/wf/WfMenuItem.h"
#include "platform/wf/WfMenuToggle.h"
#include "platform/wf/WfOptionMenu.h"
#include "platform/wf/WfSubMenu.h"
#include "WfTestSupport.h"
#include "platform/wf/WfWindow.h"

namespace {

// Shared by the tests here, so each clears it before the part it checks.
std::vector<std::string> activations;

// An entry is the widget's name and its client data, for a toggle also the new state, as in
// "saveVordState:save:on". The client data must be a string that outlives the item. callData is
// read as the toggle structure only after the widget's class is checked.
void record(Widget w, XtPointer clientData, XtPointer callData)
{
    std::string entry = XtName(w);
    entry += ":";
    entry += static_cast<const char*>(clientData);
    if (XmIsToggleButton(w))
        entry += static_cast<XmToggleButtonCallbackStruct*>(callData)->set ? ":on" : ":off";
    activations.push_back(entry);
}

// Counts how often its interface is built and how often it is asked to quit, and refuses to quit
// until allowQuit is set.
class TestWindow : public WfWindow {
public:
    explicit TestWindow(const char* name) : WfWindow(name) { }
    Widget setUpInterface(Widget parent) override
    {
        ++builds;
        return XtVaCreateWidget("workArea", xmFormWidgetClass, parent, XmNwidth, 200, XmNheight,
                                100, nullptr);
    }
    int okToQuit() override
    {
        ++quitAsked;
        return allowQuit;
    }
    int builds = 0;
    int quitAsked = 0;
    int allowQuit = 0;
};

// Runs a menu button's own activation path, as keyboard selection in the menu does.
void activate(Widget w)
{
    // The action is given a made-up button release, zero but for its type and display, so the menu
    // need not be posted.
    XEvent ev = {};
    ev.xbutton.type = ButtonRelease;
    ev.xbutton.display = XtDisplay(w);
    XtCallActionProc(w, const_cast<char*>("ArmAndActivate"), &ev, nullptr, 0);
}

void quitSoon(XtPointer clientData, XtIntervalId*)
{
    static_cast<TestWindow*>(clientData)->allowQuit = 1;
    theApplication->quitYourself();
}

void refuseThenQuit(XtPointer clientData, XtIntervalId*)
{
    theApplication->quitYourself(); // refused: the window says no
    // The second try sits in a timer of its own: it can only happen if the loop goes on after the
    // refusal.
    XtAppAddTimeOut(theApplication->appContext(), 10, quitSoon, clientData);
}

} // namespace

TEST(WfWindow, MenusTogglesAndQuittingThroughTheLoop)
{
    TestWindow window("testWindow");
    // Arrays and not literals, because client data is passed as a pointer to non-const.
    char fileData[] = "file", saveData[] = "save", checkData[] = "check";
    WfSubMenu* file = window.addMenu("sessionMenu");
    WfMenuItem* open = file->addAction("openButton", record, fileData);
    WfMenuItem* switchOS = file->addAction("switchOSButton", record, fileData, 0);
    WfMenuToggle* save = file->addToggle("saveVordState", record, saveData);
    // The last argument starts this toggle on, so the activation below turns it off, while
    // saveVordState starts off and turns on.
    WfMenuToggle* check = file->addToggle("checkAvailToggle", record, checkData, 1);
    WfMenuItem* help = window.helpMenu()->addAction("tmAction", record, fileData);
    ASSERT_TRUE(open && switchOS && save && check && help);
    // Asking twice must give the same menu, not add a second one.
    EXPECT_EQ(window.helpMenu(), window.helpMenu());
    Widget helpCascade = nullptr;
    // Motif sets the cascade named by this resource apart at the end of the menu bar.
    XtVaGetValues(window.menuBar(), XmNmenuHelpWidget, &helpCascade, nullptr);
    EXPECT_EQ(helpCascade, window.helpMenu()->baseWidget());

    // Insertion at position 0 puts the item first in its pane.
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(file->pulldown(), XmNchildren, &children, XmNnumChildren, &count, nullptr);
    // Two actions and two toggles; the help item belongs to another menu.
    ASSERT_EQ(count, 4u);
    EXPECT_EQ(children[0], switchOS->baseWidget());

    window.show();
    EXPECT_EQ(window.builds, 1);
    // Showing the window again must not build the work area a second time.
    window.show();
    EXPECT_EQ(window.builds, 1);
    ASSERT_TRUE(pumpUntil([&] { return window.isMapped() != 0; }));

    activations.clear();
    activate(open->baseWidget());
    activate(save->baseWidget());
    activate(check->baseWidget());
    EXPECT_EQ(activations, (std::vector<std::string> {"openButton:file", "saveVordState:save:on",
                                                      "checkAvailToggle:check:off"}));
    EXPECT_EQ(save->getState(), 1);
    EXPECT_EQ(check->getState(), 0);

    // A visual change runs no callback.
    activations.clear();
    save->setVisualState(0);
    EXPECT_EQ(save->getState(), 0);
    EXPECT_TRUE(activations.empty());

    switchOS->deactivate();
    EXPECT_FALSE(switchOS->isActive());
    switchOS->activate();
    EXPECT_TRUE(switchOS->isActive());
    switchOS->setLabel("testMsg");
    switchOS->remove();
    // After the removal the item is only looked up by name, not used through its pointer.
    EXPECT_EQ(file->findItem("switchOSButton"), nullptr);
    EXPECT_EQ(file->findItem("openButton"), open);
    EXPECT_EQ(file->size(), 3);

    // The loop ends only once every window agrees.
    XtAppAddTimeOut(theApplication->appContext(), 1, refuseThenQuit, &window);
    // After 1 ms refuseThenQuit asks and is refused; 10 ms later quitSoon allows it and asks
    // again. That makes two calls of okToQuit, and run() returns 0.
    EXPECT_EQ(theApplication->run(), 0);
    EXPECT_EQ(window.quitAsked, 2);
    EXPECT_EQ(theApplication->mainWindow(), &window);
}

TEST(WfOptionMenu, SetShowsTheNamedItem)
{
    Widget form =
        XtVaCreateWidget("optionForm", xmFormWidgetClass, theApplication->baseWidget(), nullptr);
    WfOptionMenu menu(form, "optionMenu");
    char data[] = "docs";
    for (const char* item : {"sv10Docs", "sv25Docs", "sv50Docs"})
        ASSERT_NE(menu.addAction(item, record, data, -1), nullptr);
    EXPECT_EQ(menu.size(), 3);
    EXPECT_TRUE(menu.set("sv25Docs"));
    EXPECT_STREQ(menu.selected(), "sv25Docs");
    // An unknown name returns 0 and leaves the selection as it was.
    EXPECT_FALSE(menu.set("sv99Docs"));
    EXPECT_STREQ(menu.selected(), "sv25Docs");
    activations.clear();
    activate(menu.findItem("sv50Docs")->baseWidget());
    EXPECT_EQ(activations, std::vector<std::string> {"sv50Docs:docs"});
    XtDestroyWidget(form);
}

TEST(WfWindow, SubMenusSeparatorsAndTheBusyMessageLine)
{
    TestWindow window("busyWindow");
    WfSubMenu* prefs = window.addMenu("prefsMenu");
    prefs->addSeparator();
    WfSubMenu* nested = prefs->addSubMenu("updateMenu");
    ASSERT_NE(nested, nullptr);
    char data[] = "web";
    WfMenuItem* web = nested->addAction("webUpdateButton", record, data);
    // A nested menu is a cascade button in the outer pulldown, and its XmNsubMenuId names the
    // pulldown it opens.
    Widget cascadeMenu = nullptr;
    XtVaGetValues(nested->baseWidget(), XmNsubMenuId, &cascadeMenu, nullptr);
    EXPECT_EQ(cascadeMenu, nested->pulldown());
    EXPECT_EQ(XtParent(nested->baseWidget()), prefs->pulldown());
    activations.clear();
    activate(web->baseWidget());
    EXPECT_EQ(activations, std::vector<std::string> {"webUpdateButton:web"});

    window.show();
    ASSERT_TRUE(pumpUntil([&] { return window.isMapped() != 0; }));
    Widget line = XtNameToWidget(window.mainWindowWidget(), "busyMessage");
    ASSERT_NE(line, nullptr);
    // The message line exists from the start but is managed only while the application is busy.
    EXPECT_FALSE(XtIsManaged(line));
    // "testMsg" is a resource name, not the text: the test database maps it to "The value of
    // testMsg", which the line has to show.
    theApplication->busy("testMsg", &window);
    EXPECT_TRUE(XtIsManaged(line));
    XmString shown = nullptr;
    XtVaGetValues(line, XmNlabelString, &shown, nullptr);
    char* text = static_cast<char*>(
        XmStringUnparse(shown, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    EXPECT_STREQ(text, "The value of testMsg");
    XtFree(text);
    // Motif returns a copy of the label string, so the caller frees it, as it does the converted
    // text.
    XmStringFree(shown);
    theApplication->notBusy();
    EXPECT_FALSE(XtIsManaged(line));
}
