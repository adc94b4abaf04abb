/*
 * Drives vord->applySettings on a live display: tests build a scratch library, pass a settings
 * record and check the preferences, registry, window title and dialogs that result. The call may
 * stop to ask the user, so a test arranges the answer first and the answer runs while the call
 * waits. Tests of later failures apply good settings first, so that there is something to go back
 * to. Helpers ask the X server itself which dialogs show and how they are stacked. The last tests
 * cover the browser, book and manual paths, the trademark dialog and the session's save request.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <Xm/Text.h>

#include <functional>
#include <memory>

#include <sys/stat.h>

#include <Xm/List.h>

#include "locations/framework/InfoTypeMgr.h"
#include "NavigatorFixture.h"
#include "NavigatorTestSupport.h"
#include "WindowManager.h"
#include "support/Screenshot.h"
#include "vordix/dialogs/PathPrefDialog.h"
#include "vordix/dialogs/SetOSDialog.h"
#include "vordix/dialogs/TrademarkDialog.h"
#include "vordix/controller/Vord.h"
#include "vordix/controller/VordixMainWindow.h"
#include "locations/sources/WebBrowser.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfSharedDialogs.h"

namespace {

using ApplySettings = NavigatorFixture;

std::string title(Widget shell)
{
    // The title still belongs to the shell, so it is not freed here; the null check matters
    // because a std::string cannot be built from a null pointer.
    char* t = nullptr;
    XtVaGetValues(shell, XmNtitle, &t, nullptr);
    return t ? t : "";
}

TEST_F(ApplySettings, OneReleaseReplacesTheWantedOneWithAWarning)
{
    makeLibrary(lib(), {"6.2"});
    std::string warning;
    // Set up before the call, since the warning is posted and answered inside applySettings.
    answerWhenPosted(getTheWarningDialog(), &warning);
    vord->applySettings(true, libraryRecord(lib(), "5.3"));
    EXPECT_NE(warning.find("version 5.3 seems"), std::string::npos) << warning;
    EXPECT_NE(warning.find("version 6.2 is available"), std::string::npos) << warning;
    EXPECT_STREQ(vord->prefs().os, "6.2");
    EXPECT_EQ(title(window->baseWidget()), "Vordixon -- Ostrel 6.2");
}

TEST_F(ApplySettings, OpensTheRegistryAndReadsTheStructureFiles)
{
    makeLibrary(lib(), {"5.3", "6.2", "noStructs"}, "Marks of 6.2");
    // Of the three releases made, this one loses its structs file. It must drop out of the list,
    // which then counts 2, without a warning to the user.
    remove((lib() + "/noStructs/structs").c_str());
    vord->applySettings(true, libraryRecord(lib(), "6.2"));
    EXPECT_FALSE(getTheWarningDialog()->isPosted());
    ASSERT_NE(vord->infoTypeMgr(), nullptr);
    EXPECT_EQ(vord->db(), vord->infoTypeMgr()->db());
    EXPECT_EQ(vord->osList().length(), 2u);
    EXPECT_STREQ(theApplication->versionString(), "Vordixon\n6.2 structs");
    ASSERT_NE(window->trademarkDialog(), nullptr);
    EXPECT_STREQ(window->trademarkDialog()->info(), "Marks of 6.2");
    EXPECT_EQ(title(window->baseWidget()), "Vordixon -- Ostrel 6.2");
}

// The error stays up while the user is asked for another location or release; cancel gives up.
void cancelWhenPosted(WfDialogManager* dialog, std::string* error)
{
    // The error's text is copied before Cancel is pressed, because the answer also takes the error
    // down.
    actWhenPosted(dialog, [dialog, error] {
        *error = getTheErrorDialog()->messageText();
        press(dialog->cancelButton());
    });
}

TEST_F(ApplySettings, MissingLibraryLaterBringsThePreviousSettingsBack)
{
    makeLibrary(lib(), {"6.2"});
    vord->applySettings(true, libraryRecord(lib(), "6.2"));
    std::string message;
    cancelWhenPosted(vord->pathPrefDialog(), &message);
    // Passing false marks a change made while the program runs: cancel then restores the earlier
    // record, whereas with true, at start-up, it ends the program.
    vord->applySettings(false, libraryRecord(home.file("missing"), "6.2"));
    EXPECT_NE(message.find("cannot be opened"), std::string::npos) << message;
    EXPECT_STREQ(vord->prefs().lib, lib().c_str());
    EXPECT_NE(vord->infoTypeMgr(), nullptr);
}

TEST_F(ApplySettings, UnknownReleaseAmongSeveralLaterBringsThePreviousSettingsBack)
{
    makeLibrary(lib(), {"5.3", "6.2"});
    vord->applySettings(true, libraryRecord(lib(), "6.2"));
    std::string message;
    // The library itself opens here and only the release is unknown, so the release dialog asks,
    // not the location dialog. With two releases present, none is picked for the user as happens
    // when there is just one.
    cancelWhenPosted(vord->setOSDialog(), &message);
    vord->applySettings(false, libraryRecord(lib(), "7.0"));
    EXPECT_NE(message.find("no information for the chosen release"), std::string::npos) << message;
    EXPECT_STREQ(vord->prefs().os, "6.2");
}

// A folder that is no library, taken with OK in the location dialog, is asked for again at
// once: under a window manager the dialog and the error above it come back each time. (Shown
// again before twm was done taking them down, twm lost them with its frames: a fatal X error,
// or a navigator waiting on a dialog never seen.)
TEST_F(ApplySettings, AFolderThatIsNoLibraryIsAskedForAgainOnTheScreen)
{
    WindowManager wm;
    ASSERT_TRUE(wm.running()) << "twm did not start";
    makeLibrary(lib(), {"6.2"});
    vord->applySettings(true, libraryRecord(lib(), "6.2"));
    std::string empty = home.file("empty");
    ASSERT_EQ(mkdir(empty.c_str(), 0755), 0);
    const int rounds = 8;
    int asked = 0;
    PathPrefDialog* dialog = vord->pathPrefDialog();
    // Counts the postings: rounds 1 to 7 press OK on the same bad folder, round 8 presses Cancel.
    // It is a named std::function because it hands itself on, and it has to outlive applySettings,
    // which runs it. The next answer is armed before OK is pressed, so that the dialog coming back
    // finds one waiting.
    std::function<void()> answer = [&] {
        if (++asked < rounds) {
            actWhenPosted(dialog, answer);
            press(dialog->okButton());
        } else {
            press(dialog->cancelButton());
        }
    };
    actWhenPosted(dialog, answer);
    vord->applySettings(false, libraryRecord(empty, "6.2"));
    EXPECT_EQ(asked, rounds);
    EXPECT_STREQ(vord->prefs().lib, lib().c_str());
}

// After a failed reopen nothing refers to the registry that was destroyed.
TEST_F(ApplySettings, FailedRegistryLeavesNoStaleDatabase)
{
    makeLibrary(lib(), {"5.3", "6.2"});
    vord->applySettings(true, libraryRecord(lib(), "6.2"));
    // Without this file the 5.3 registry fails to open although the release is still in the
    // library. By then the 6.2 registry has been given up, so cancel brings back the preferences
    // but no registry, unlike a missing library, which leaves the old one open.
    remove((lib() + "/5.3/structs.refs").c_str());
    std::string message;
    cancelWhenPosted(vord->pathPrefDialog(), &message);
    vord->applySettings(false, libraryRecord(lib(), "5.3"));
    EXPECT_NE(message.find("cannot be opened"), std::string::npos);
    EXPECT_STREQ(vord->prefs().os, "6.2");
    EXPECT_EQ(vord->infoTypeMgr(), nullptr);
    EXPECT_EQ(vord->db(), nullptr);
}

TEST_F(ApplySettings, MissingLibraryAtStartUpEndsTheProgram)
{
    // The threadsafe style runs the test afresh in a new process, which makes its own X
    // connection; a plain fork would share the parent's and mix up the two streams of requests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string message;
            cancelWhenPosted(vord->pathPrefDialog(), &message);
            vord->applySettings(true, libraryRecord(home.file("missing"), "6.2"));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ApplySettings, ReleaseChosenAfterTheErrorIsApplied)
{
    makeLibrary(lib(), {"5.3", "6.2"});
    vord->applySettings(true, libraryRecord(lib(), "6.2"));
    actWhenPosted(vord->setOSDialog(), [this] {
        Widget list = XtNameToWidget(vord->setOSDialog()->baseWidget(), "*osList");
        // List positions start at 1 and find counts from 0, so index 0 is position 1. This relies
        // on the dialog listing the releases in osList order. False keeps the list's selection
        // callback from running.
        XmListSelectPos(list, vord->osList().find(JmStr("5.3")) + 1, False);
        press(vord->setOSDialog()->okButton());
    });
    vord->applySettings(false, libraryRecord(lib(), "7.0"));
    EXPECT_STREQ(vord->prefs().os, "5.3");
    EXPECT_NE(vord->infoTypeMgr(), nullptr);
}

// The child of the root that holds the window: itself, or the frame a window manager put it in.
Window topLevel(Display* dpy, Window w)
{
    Window root, parent, *children;
    unsigned int n;
    // Climbs one parent a round. Xlib allocates the child array for each query, so it is freed
    // every time even though only the parent is wanted.
    while (XQueryTree(dpy, w, &root, &parent, &children, &n)) {
        if (children)
            XFree(children);
        if (parent == root)
            return w;
        w = parent;
    }
    return None;
}

// Both dialogs are on screen, the upper one stacked above the lower.
bool stackedAbove(WfDialogManager* upper, WfDialogManager* lower)
{
    Display* dpy = theApplication->display();
    // The base widget sits inside a dialog shell, and it is the shell's window that a window
    // manager frames, so the climb starts from the parent.
    Window u = topLevel(dpy, XtWindow(XtParent(upper->baseWidget())));
    Window l = topLevel(dpy, XtWindow(XtParent(lower->baseWidget())));
    XWindowAttributes a, b;
    // The tests for None come first, since asking for the attributes of window 0 would raise an X
    // error. IsViewable also requires every ancestor to be mapped.
    if (!u || !l || !XGetWindowAttributes(dpy, u, &a) || !XGetWindowAttributes(dpy, l, &b) ||
        a.map_state != IsViewable || b.map_state != IsViewable)
        return false;
    Window root, parent, *children;
    unsigned int n;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n))
        return false;
    // Children come bottom first.
    int upperAt = -1, lowerAt = -1;
    for (unsigned int i = 0; i < n; i++) {
        upperAt = children[i] == u ? static_cast<int>(i) : upperAt;
        lowerAt = children[i] == l ? static_cast<int>(i) : lowerAt;
    }
    XFree(children);
    // An index stays -1 when its window is not among the root's children. Lower at 3 and upper at
    // 5 gives true; a missing upper, -1, can never exceed a lower of 0 or more.
    return lowerAt >= 0 && upperAt > lowerAt;
}

// The whole screen, for a person to look at.
void shootScreen(const std::string& name)
{
    Display* dpy = theApplication->display();
    // The order matters: the server first handles what was sent, then the events this caused are
    // dispatched, then outstanding exposures are redrawn. A picture taken earlier could show
    // half-drawn dialogs.
    XSync(dpy, False);
    pumpPending();
    XmUpdateDisplay(theApplication->baseWidget());
    Window root = DefaultRootWindow(dpy);
    XWindowAttributes a;
    XGetWindowAttributes(dpy, root, &a);
    XImage* img = XGetImage(dpy, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!img)
        return;
    saveScreenshot(img, "navigator", name);
    XDestroyImage(img);
}

struct ExplainedCase {
    const char* name;
    bool windowManager;
    bool missingLibrary; // else a release the library lacks
};

class ErrorAboveTheDialog : public NavigatorFixture,
                            public ::testing::WithParamInterface<ExplainedCase> { };

// The error saying why a dialog asks is seen above it while it asks, and goes with the answer.
TEST_P(ErrorAboveTheDialog, WhileTheDialogAsks)
{
    // Declared outside the if so that a started window manager lives until the test ends, beyond
    // the last dialog.
    std::unique_ptr<WindowManager> wm;
    if (GetParam().windowManager) {
        wm = std::make_unique<WindowManager>();
        ASSERT_TRUE(wm->running()) << "twm did not start";
    }
    makeLibrary(lib(), {"5.3", "6.2"});
    vord->applySettings(true, libraryRecord(lib(), "6.2"));
    bool missing = GetParam().missingLibrary;
    WfDialogManager* dialog =
        missing ? static_cast<WfDialogManager*>(vord->pathPrefDialog()) : vord->setOSDialog();
    bool above = false;
    std::string message;
    actWhenPosted(dialog, [&] {
        // Mapping and stacking reach the screen some time after posting, so the check is repeated
        // while events are pumped. Message and picture are taken before Cancel, which removes the
        // error.
        above = pumpUntil([&] { return stackedAbove(getTheErrorDialog(), dialog); });
        message = getTheErrorDialog()->messageText();
        shootScreen(std::string("error-above-") + GetParam().name);
        press(dialog->cancelButton());
    });
    vord->applySettings(false, missing ? libraryRecord(home.file("missing"), "6.2")
                                       : libraryRecord(lib(), "7.0"));
    EXPECT_TRUE(above);
    EXPECT_EQ(message, WfResolveMessage(missing ? "openLibErr" : "osNotAvailErr"));
    EXPECT_FALSE(getTheErrorDialog()->isPosted());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ErrorAboveTheDialog,
                         ::testing::Values(ExplainedCase {"LibraryAlone", false, true},
                                           ExplainedCase {"LibraryUnderTwm", true, true},
                                           ExplainedCase {"ReleaseAlone", false, false},
                                           ExplainedCase {"ReleaseUnderTwm", true, false}),
                         [](const ::testing::TestParamInfo<ExplainedCase>& i) {
                             return std::string(i.param.name);
                         });

struct BrowserCase {
    const char* name;
    const char* setting;
    WebBrowser::WebAPI api;
    const char* path;
};

class BrowserKind : public NavigatorFixture, public ::testing::WithParamInterface<BrowserCase> { };

// The setting decides both the driver and the path: "netscape" selects WEB_API_NCAPI, a path to
// firefox selects WEB_API_OTHER, and both are kept as the path unchanged.
TEST_P(BrowserKind, BrowserSettingChoosesTheDriver)
{
    makeLibrary(lib(), {"6.2"});
    VordPrefs p = libraryRecord(lib(), "6.2");
    p.browser = GetParam().setting;
    vord->applySettings(true, p);
    ASSERT_NE(vord->webBrowser(), nullptr);
    EXPECT_EQ(vord->webBrowser()->api(), GetParam().api);
    EXPECT_STREQ(vord->webBrowser()->path(), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserKind,
    ::testing::Values(
        BrowserCase {"exactlyEight", "netscape", WebBrowser::WEB_API_NCAPI, "netscape"},
        BrowserCase {"other", "/usr/bin/firefox", WebBrowser::WEB_API_OTHER, "/usr/bin/firefox"},
        BrowserCase {"empty", "", WebBrowser::WEB_API_NCAPI, "/usr/bin/X11/netscape"}),
    [](const ::testing::TestParamInfo<BrowserCase>& info) { return std::string(info.param.name); });

TEST_F(ApplySettings, BookLibraryFallsBackWhenUnreadableManPathDoesNot)
{
    makeLibrary(lib(), {"6.2"});
    VordPrefs p = libraryRecord(lib(), "6.2");
    // Both maps give release 6.2 a folder that does not exist. The book folder is checked and
    // gives way to defBreviaLib, while the manual path is taken as written.
    p.breviaMap.initFromRep(JmStr("6.2=/no/such/books"), '|');
    p.defBreviaLib = "/default/books";
    p.manPathMap.initFromRep(JmStr("6.2=/no/such/man"), '|');
    vord->applySettings(true, p);
    EXPECT_STREQ(vord->breviaLib(), "/default/books");
    EXPECT_STREQ(vord->manPath(), "/no/such/man");
}

TEST_F(ApplySettings, SecondTrademarkTextReusesTheDialog)
{
    window->setTrademarkInfo("first");
    TrademarkDialog* dialog = window->trademarkDialog();
    // The dialog is up when the second text arrives, so the new text has to reach the existing
    // text widget and not just a later posting.
    dialog->post();
    window->setTrademarkInfo("second");
    EXPECT_EQ(window->trademarkDialog(), dialog);
    // Motif returns a copy of the text, which the caller must release with XtFree.
    char* shown = XmTextGetString(dialog->textWidget());
    EXPECT_STREQ(shown, "second");
    XtFree(shown);
    dialog->unpost();
}

TEST_F(ApplySettings, SaveYourselfSavesAndKeepsOnlyTheProgramPath)
{
    // A widget has no X window until it is realized, and both the property and the message below
    // need its id.
    pumpUntil([&] { return XtIsRealized(window->baseWidget()); });
    Display* dpy = theApplication->display();
    Window win = XtWindow(window->baseWidget());
    // XSetCommand takes pointers to non-const char, hence arrays and not literals. The command
    // starts with three words, so a count of 1 later can only come from the program rewriting it.
    char prog[] = "/opt/vordix", opt[] = "-os", val[] = "6.2";
    char* argv[] = {prog, opt, val};
    XSetCommand(dpy, win, argv, 3);
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = win;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_SAVE_YOURSELF", False));
    ev.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, here this same program, so pumping its events is what gets the request handled.
    XSendEvent(dpy, win, False, NoEventMask, &ev);
    int count = 0;
    ASSERT_TRUE(pumpUntil([&] {
        char** words = nullptr;
        if (!XGetCommand(dpy, win, &words, &count))
            return false;
        XFreeStringList(words);
        return count == 1;
    }));
    // Read only after the command has shrunk to one word, the sign that the request was handled;
    // the settings file must be written by then.
    EXPECT_EQ(lines(readFile(rcPath())).size(), 18u);
}

} // namespace
