/*
 * Drives the preference and release dialogs through their real widgets and checks what reaches the
 * controller, the main window and the settings file. A typical test applies a known record with
 * start(), then calls run(), which arms a timer and issues the blocking command. The timer's
 * action reads and edits widgets and must press a button, since the command returns only after an
 * answer. The checks after run() then compare the controller's record with the dialog's outcome.
 * The path checks differ: they post a dialog of their own without waiting and look at the shared
 * error dialog, which has to be taken down again after each failure.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include "vordix/dialogs/GenPrefDialog.h"
#include "NavigatorFixture.h"
#include "NavigatorTestSupport.h"
#include "vordix/dialogs/PathPrefDialog.h"
#include "vordix/dialogs/PathPrefsFrame.h"
#include "vordix/dialogs/SetOSDialog.h"
#include "vordix/controller/Vord.h"
#include "vordix/controller/VordixMainWindow.h"
#include "locations/sources/WebBrowser.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfSharedDialogs.h"

namespace {

// The leading "*" is a loose binding, so the widget is found at any depth below the dialog's base
// widget and the tests do not depend on the layout between. XtNameToWidget gives null for a name
// that matches nothing, and the callers hand the result straight to Motif, so names must match the
// dialog's own.
Widget child(WfDialogManager* dialog, const char* name)
{
    std::string path = std::string("*") + name;
    return XtNameToWidget(dialog->baseWidget(), path.c_str());
}

std::string text(Widget field)
{
    // Motif returns a newly allocated copy of the text, which the caller owns; it is copied into
    // the string before XtFree releases it.
    char* t = XmTextFieldGetString(field);
    std::string out(t);
    XtFree(t);
    return out;
}

std::vector<std::string> listItems(Widget list)
{
    // For these resources the list hands out its own item array, so neither the array nor its
    // compound strings may be freed here or kept once the list changes.
    XmStringTable items = nullptr;
    int count = 0;
    XtVaGetValues(list, XmNitems, &items, XmNitemCount, &count, nullptr);
    std::vector<std::string> out;
    for (int i = 0; i < count; i++) {
        // Unlike the items themselves, the plain text made from each one is allocated for the
        // caller and is freed once copied.
        char* t = static_cast<char*>(XmStringUnparse(items[i], nullptr, XmCHARSET_TEXT,
                                                     XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
        out.push_back(t);
        XtFree(t);
    }
    return out;
}

std::vector<int> selectedPositions(Widget list)
{
    // Positions count from 1, so {1} means the first row. When nothing is selected Motif returns
    // False and allocates no array, which gives an empty result here with nothing to free.
    int* positions = nullptr;
    int count = 0;
    std::vector<int> out;
    if (XmListGetSelectedPos(list, &positions, &count)) {
        out.assign(positions, positions + count);
        XtFree(reinterpret_cast<char*>(positions));
    }
    return out;
}

// True for a file of any kind, readable or not. Tests use it on rcPath() to show that nothing has
// been saved.
bool exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// The controller, main window, home directory and settings path come from the base fixture; this
// class adds the two steps its tests share. start() comes before run(), because the dialogs show
// what the controller holds when they are posted.
class PrefDialogs : public NavigatorFixture {
protected:
    // The controller running on a library of these releases, showing release os.
    void start(const std::vector<std::string>& releases, const char* os,
               const std::function<void(VordPrefs&)>& adjust = nullptr)
    {
        makeLibrary(lib(), releases);
        VordPrefs p;
        p.initialized = 1;
        p.lib = lib().c_str();
        p.os = os;
        // The adjustment comes last, so a test can override the library and release as well as add
        // fields. An omitted adjust is an empty function and tests false.
        if (adjust)
            adjust(p);
        // This does not write the settings file: the tests of Cancel and of the release chooser
        // rely on rcPath() still being absent afterwards.
        vord->applySettings(true, p);
    }

    // Posts through the controller's command; action answers once the dialog is up.
    void run(const std::function<void()>& command, WfDialogManager* dialog,
             std::function<void()> action)
    {
        // Shows that the action really ran. Without it, a command that posted nothing would skip
        // the expectations inside the action and the test would pass.
        bool acted = false;
        // Armed before the command, which does not return until the dialog is answered. The lambda
        // refers to locals of this call, so it has to run before command() comes back.
        actWhenPosted(dialog, [&] {
            action();
            acted = true;
        });
        command();
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        ASSERT_TRUE(acted);
    }
};

// General preferences

TEST_F(PrefDialogs, GeneralOkAppliesTheEditsThenSavesWithoutTheState)
{
    start({"6.2"}, "6.2", [](VordPrefs& p) { p.browser = "/usr/bin/old-browser"; });
    GenPrefDialog* dialog = vord->genPrefDialog();
    run([&] { vord->genPrefs(nullptr, nullptr); }, dialog,
        [&] {
            EXPECT_EQ(text(child(dialog, "browserField")), "/usr/bin/old-browser");
            EXPECT_TRUE(XtIsManaged(dialog->helpButton()));
            EXPECT_FALSE(XtIsManaged(dialog->applyButton()));
            XmTextFieldSetString(child(dialog, "browserField"), const_cast<char*>("/opt/web/run"));
            XmTextFieldSetString(child(dialog, "glimHostField"), const_cast<char*>("search.test"));
            // The last True makes Motif call the toggle's callback, as a user's click would. That
            // callback greys the four widgets checked next; with False only the drawn state would
            // change.
            XmToggleButtonSetState(child(dialog, "enableWebToggle"), False, True);
            for (const char* name :
                 {"browserLabel", "browserField", "glimHostLabel", "glimHostField"})
                EXPECT_FALSE(XtIsSensitive(child(dialog, name))) << name;
            press(dialog->okButton());
        });
    // run() has returned, so the dialog is answered and its record has been taken over by the
    // controller.
    EXPECT_STREQ(vord->prefs().browser, "/opt/web/run");
    EXPECT_STREQ(vord->prefs().glimHost, "search.test");
    EXPECT_EQ(vord->prefs().netAvailable, 0);
    EXPECT_STREQ(vord->webBrowser()->path(), "/opt/web/run");
    ASSERT_EQ(vord->prefs().saveOnExit, 1);
    std::vector<std::string> saved = lines(readFile(rcPath()));
    // One line for each key and no more, which shows that the state section was left out. The
    // indexes used below and in later tests follow the order in which the keys are written: 0
    // saveOnExit, 2 netAvailable, 3 browser, 5 lib, 6 os.
    EXPECT_EQ(saved.size(), static_cast<size_t>(VordPrefs::numKeys));
    EXPECT_EQ(saved[0], "saveOnExit=1");
    EXPECT_EQ(saved[2], "netAvailable=0");
    EXPECT_EQ(saved[3], "browser=/opt/web/run");
}

TEST_F(PrefDialogs, GeneralCancelNeitherAppliesNorWritesAndTheNextOpeningShowsTheOldValues)
{
    start({"6.2"}, "6.2", [](VordPrefs& p) { p.browser = "/usr/bin/old-browser"; });
    GenPrefDialog* dialog = vord->genPrefDialog();
    run([&] { vord->genPrefs(nullptr, nullptr); }, dialog,
        [&] {
            XmTextFieldSetString(child(dialog, "browserField"), const_cast<char*>("/opt/web/run"));
            press(dialog->cancelButton());
        });
    EXPECT_STREQ(vord->prefs().browser, "/usr/bin/old-browser");
    EXPECT_FALSE(exists(rcPath()));
    // The same dialog object is posted again, so the old value can appear only if opening refills
    // the fields; otherwise the abandoned "/opt/web/run" would still be there.
    run([&] { vord->genPrefs(nullptr, nullptr); }, dialog,
        [&] {
            EXPECT_EQ(text(child(dialog, "browserField")), "/usr/bin/old-browser");
            press(dialog->cancelButton());
        });
}

TEST_F(PrefDialogs, GeneralOpensWithTheWebOffGreyedAndTheToggleMakesItEditable)
{
    start({"6.2"}, "6.2", [](VordPrefs& p) { p.netAvailable = 0; });
    GenPrefDialog* dialog = vord->genPrefDialog();
    run([&] { vord->genPrefs(nullptr, nullptr); }, dialog,
        [&] {
            Widget toggle = child(dialog, "enableWebToggle");
            EXPECT_FALSE(XmToggleButtonGetState(toggle));
            EXPECT_FALSE(XtIsSensitive(child(dialog, "browserField")));
            XmToggleButtonSetState(toggle, True, True);
            for (const char* name :
                 {"browserLabel", "browserField", "glimHostLabel", "glimHostField"})
                EXPECT_TRUE(XtIsSensitive(child(dialog, name))) << name;
            // The toggle changes the dialog's own record at once, before any button is pressed.
            // The controller's record still holds 0 after Cancel, so the two are separate.
            EXPECT_EQ(dialog->prefs().netAvailable, 1);
            press(dialog->cancelButton());
        });
    EXPECT_EQ(vord->prefs().netAvailable, 0);
}

// A suite of its own because googletest does not allow TEST and TEST_F under one suite name. The
// dialogs are built directly and never posted, so no controller is needed.
TEST(PrefDialogRecords, BeforeTheFirstPostingTheRecordIsNotInitialized)
{
    GenPrefDialog general("genPrefDialog");
    PathPrefDialog paths("pathPrefDialog");
    EXPECT_EQ(general.prefs().initialized, 0);
    EXPECT_EQ(paths.prefs().initialized, 0);
}

// Location preferences

TEST_F(PrefDialogs, LocationListsDefaultThenTheBookMapReleasesAndEditsTheClickedOne)
{
    // Each map is written as release=path entries parted by '|'. Release 6.2 has a book path but
    // deliberately no manual-page path, to show what the dialog does with a missing entry.
    start({"6.2"}, "6.2", [](VordPrefs& p) {
        p.defBreviaLib = "/books/default";
        p.defManPath = "/man/default";
        p.breviaMap.initFromRep(JmStr("5.3=/books/53|6.2=/books/62"), '|');
        p.manPathMap.initFromRep(JmStr("5.3=/man/53"), '|');
    });
    PathPrefDialog* dialog = vord->pathPrefDialog();
    run([&] { vord->locPrefs(nullptr, nullptr); }, dialog,
        [&] {
            Widget list = child(dialog, "bookOSList");
            // The library holds only 6.2, yet 5.3 is listed: the rows come from the book map,
            // after the fixed first row "Default".
            EXPECT_EQ(listItems(list), (std::vector<std::string> {"Default", "5.3", "6.2"}));
            EXPECT_EQ(selectedPositions(list), std::vector<int> {1});
            EXPECT_EQ(text(child(dialog, "vordPathField")), lib());
            EXPECT_EQ(text(child(dialog, "bookPathField")), "/books/default");
            EXPECT_EQ(text(child(dialog, "manPathField")), "/man/default");
            // Row 3 is 6.2, as positions count from 1. True calls the selection callback, which
            // loads that release's paths into the two fields.
            XmListSelectPos(list, 3, True);
            EXPECT_EQ(text(child(dialog, "bookPathField")), "/books/62");
            EXPECT_EQ(text(child(dialog, "manPathField")), "");
            // Showing the release's paths already gave it a manual-page entry.
            EXPECT_STREQ(dialog->prefs().manPathMap.rep('|'), "5.3=/man/53|6.2=");
            // With 6.2 selected, text set in a path field goes straight into that release's map
            // entry, without OK. The default path stays as it was, because its row is not the
            // selected one.
            XmTextFieldSetString(child(dialog, "manPathField"), const_cast<char*>("/man/62"));
            XmTextFieldSetString(child(dialog, "bookPathField"), const_cast<char*>("/books/62b"));
            EXPECT_STREQ(dialog->prefs().manPathMap.rep('|'), "5.3=/man/53|6.2=/man/62");
            EXPECT_STREQ(dialog->prefs().breviaMap.rep('|'), "5.3=/books/53|6.2=/books/62b");
            EXPECT_STREQ(dialog->prefs().defManPath, "/man/default");
            press(dialog->cancelButton());
        });
    // Cancel drops the dialog's record whole, including the empty "6.2=" entry that merely
    // selecting the row had added.
    EXPECT_STREQ(vord->prefs().manPathMap.rep('|'), "5.3=/man/53");
    EXPECT_FALSE(exists(rcPath()));
}

TEST_F(PrefDialogs, LocationOkWithValidPathsAppliesThenSaves)
{
    start({"6.2"}, "6.2");
    std::string other = home.file("other");
    makeLibrary(other, {"6.2"});
    PathPrefDialog* dialog = vord->pathPrefDialog();
    run([&] { vord->locPrefs(nullptr, nullptr); }, dialog,
        [&] {
            XmTextFieldSetString(child(dialog, "vordPathField"), const_cast<char*>(other.c_str()));
            XmTextFieldSetString(child(dialog, "tcPathField"), const_cast<char*>("/cards"));
            // "Default" is the selected row on opening, so this text becomes the default book
            // path. It names the library because OK checks that directory, whereas the "/cards"
            // path above is not checked.
            XmTextFieldSetString(child(dialog, "bookPathField"), const_cast<char*>(lib().c_str()));
            press(dialog->okButton());
        });
    EXPECT_STREQ(vord->prefs().lib, other.c_str());
    EXPECT_STREQ(vord->prefs().tcLib, "/cards");
    EXPECT_STREQ(vord->prefs().defBreviaLib, lib().c_str());
    std::vector<std::string> saved = lines(readFile(rcPath()));
    EXPECT_EQ(saved.size(), static_cast<size_t>(VordPrefs::numKeys));
    EXPECT_EQ(saved[5], "lib=" + other);
}

// The checks made when OK is pressed: the first failing directory is named in the error
// dialog and the dialog stays up.
struct PathCase {
    const char* name;
    // Called after the library has been pointed at the home directory, which passes the check, so
    // a case sets only the paths it is about.
    std::function<void(VordPrefs&, const std::string& home)> setUp;
    const char* message; // {home} stands for the home directory; null: OK closes the dialog
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// PathCase. It makes a failure show the case's name instead of the raw bytes of the struct.
void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class PathChecks : public NavigatorFixture, public ::testing::WithParamInterface<PathCase> { };

TEST_P(PathChecks, OkClosesOnlyWhenTheDirectoriesCheckOut)
{
    // The cases draw on these two names: "plain" exists but is no directory, so it is refused with
    // "Permission denied", while "books" passes. "gone" and "missing" are never made and give "No
    // such file or directory".
    home.write("plain", "not a directory");
    mkdir(home.file("books").c_str(), 0755);
    VordPrefs p;
    p.initialized = 1;
    p.lib = home.path().c_str();
    GetParam().setUp(p, home.path());
    PathPrefDialog dialog("pathPrefDialog");
    // post() returns at once, unlike the controller's commands, so the test can press OK itself
    // without a timer.
    dialog.post();
    dialog.setupPrefs(p);
    press(dialog.okButton());
    if (!GetParam().message) {
        EXPECT_FALSE(dialog.isPosted());
        EXPECT_EQ(dialog.answer(), WF_DIALOG_OK);
        EXPECT_FALSE(getTheErrorDialog()->isPosted());
        return;
    }
    std::string expected = GetParam().message;
    // Puts the real directory in place of each {home}; 6 is the length of that marker. With a home
    // of /tmp/h, "{home}/gone" becomes "/tmp/h/gone". The loop ends when no marker is left, so the
    // path itself must not contain one.
    for (size_t at; (at = expected.find("{home}")) != std::string::npos;)
        expected.replace(at, 6, home.path());
    EXPECT_TRUE(dialog.isPosted());
    // A refused OK leaves the dialog unanswered, just as if no button had been pressed.
    EXPECT_EQ(dialog.answer(), WF_DIALOG_NONE);
    EXPECT_TRUE(getTheErrorDialog()->isPosted());
    EXPECT_EQ(std::string(getTheErrorDialog()->messageText()), expected);
    // The error dialog is shared by the tests of this process. Left up, it would fail the next
    // case that expects it not to be posted.
    getTheErrorDialog()->unpost();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathChecks,
    ::testing::Values(
        PathCase {"allReadable",
                  [](VordPrefs& p, const std::string& h) {
                      p.defBreviaLib = (h + "/books").c_str();
                      // The empty path for 5.3 is accepted: a release may go without a book path.
                      // An empty library path, by contrast, is refused in a case below.
                      p.breviaMap.initFromRep(JmStr(("5.3=|6.2=" + h + "/books").c_str()), '|');
                  },
                  nullptr},
        PathCase {"uncheckedPathsMayBeMissing",
                  [](VordPrefs& p, const std::string&) {
                      // None of these four settings is checked on OK, so paths that lead nowhere
                      // still let the dialog close.
                      p.tcLib = "/no/cards";
                      p.quorVelPath = "/no/procedures";
                      p.defManPath = "/no/man";
                      p.manPathMap.initFromRep(JmStr("6.2=/no/man62"), '|');
                  },
                  nullptr},
        PathCase {"missingLibrary",
                  [](VordPrefs& p, const std::string& h) { p.lib = (h + "/missing").c_str(); },
                  "You tried to set the Navigator structure directory to:\n\t{home}/missing\n"
                  "which is invalid: No such file or directory\nPlease enter a valid path."},
        PathCase {"emptyLibrary", [](VordPrefs& p, const std::string&) { p.lib = ""; },
                  "You tried to set the Navigator structure directory to:\n\t\n"
                  "which is invalid: No such file or directory\nPlease enter a valid path."},
        PathCase {
            "plainFileAsDefaultBooks",
            [](VordPrefs& p, const std::string& h) { p.defBreviaLib = (h + "/plain").c_str(); },
            "You tried to set the Default BreVia book path to:\n\t{home}/plain\n"
            "which is invalid: Permission denied\nPlease enter a valid path."},
        PathCase {"missingReleaseBooks",
                  [](VordPrefs& p, const std::string& h) {
                      // 5.3 passes and 6.2 fails, which shows that the check goes on past a good
                      // entry and that the message names the release at fault.
                      p.breviaMap.initFromRep(
                          JmStr(("5.3=" + h + "/books|6.2=" + h + "/gone").c_str()), '|');
                  },
                  "You tried to set the BreVia book path for OS 6.2 to:\n\t{home}/gone\n"
                  "which is invalid: No such file or directory\nPlease enter a valid path."},
        PathCase {"firstFailureIsTheOneNamed",
                  [](VordPrefs& p, const std::string& h) {
                      // Both paths are bad. The library is checked before the book paths, so the
                      // message is about the library and the second failure is not reported.
                      p.lib = (h + "/missing").c_str();
                      p.defBreviaLib = (h + "/gone").c_str();
                  },
                  "You tried to set the Navigator structure directory to:\n\t{home}/missing\n"
                  "which is invalid: No such file or directory\nPlease enter a valid path."}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST_F(PrefDialogs, PathWithoutAnyTextAsksForOne)
{
    // A null path gets a different message from an empty one: it is asked for by its description,
    // while the empty library path above is reported as invalid.
    PathPrefsFrame frame("pathPrefsFrame", vord->baseWidget());
    EXPECT_FALSE(frame.verifyPath(nullptr, "Default BreVia book path"));
    EXPECT_STREQ(getTheErrorDialog()->messageText(),
                 "Please enter a valid Default BreVia book path.");
    getTheErrorDialog()->unpost();
}

// Release chooser

TEST_F(PrefDialogs, ReleaseChooserListsTheReleasesWithTheCurrentOneSelected)
{
    start({"5.3", "6.2", "6.3"}, "6.2");
    SetOSDialog* dialog = vord->setOSDialog();
    run([&] { vord->switchOS(nullptr, nullptr); }, dialog,
        [&] {
            Widget list = child(dialog, "osList");
            std::vector<std::string> items = listItems(list);
            // Only this copy is sorted, as the test does not depend on the order of the rows.
            // selectedOS() is an index from 0 into the list as shown, so the check below reads the
            // unsorted items again.
            std::sort(items.begin(), items.end());
            EXPECT_EQ(items, (std::vector<std::string> {"5.3", "6.2", "6.3"}));
            EXPECT_EQ(listItems(list)[static_cast<size_t>(dialog->selectedOS())], "6.2");
            press(dialog->cancelButton());
        });
}

struct ReleaseChoiceCase {
    const char* name;
    const char* pick; // the release to select; "" deselects all; null leaves the selection
    bool ok;
    // The release expected afterwards in the controller's record, in the window title and, once
    // saved, in the settings file.
    const char* applied;
};

void PrintTo(const ReleaseChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReleaseChoice : public PrefDialogs,
                      public ::testing::WithParamInterface<ReleaseChoiceCase> { };

TEST_P(ReleaseChoice, OkAppliesThePickedReleaseWithoutSaving)
{
    start({"5.3", "6.2", "6.3"}, "6.2");
    SetOSDialog* dialog = vord->setOSDialog();
    run([&] { vord->switchOS(nullptr, nullptr); }, dialog,
        [&] {
            Widget list = child(dialog, "osList");
            const ReleaseChoiceCase& c = GetParam();
            // An empty pick clears the selection here and then matches no row in the loop below. A
            // null pick skips both, leaving the selection the dialog opened with.
            if (c.pick && !*c.pick)
                XmListDeselectAllItems(list);
            std::vector<std::string> items = listItems(list);
            // The test of c.pick also keeps a null pointer from being compared with a string.
            // Index 2 becomes position 3, since Motif counts from 1. False calls no selection
            // callback, so the case "another" passes only if the dialog reads the list itself when
            // answered.
            for (size_t i = 0; c.pick && i < items.size(); i++)
                if (items[i] == c.pick)
                    XmListSelectPos(list, static_cast<int>(i) + 1, False);
            press(c.ok ? dialog->okButton() : dialog->cancelButton());
        });
    EXPECT_STREQ(vord->prefs().os, GetParam().applied);
    EXPECT_FALSE(exists(rcPath()));
    char* title = nullptr;
    // The title belongs to the shell widget and is not freed here.
    XtVaGetValues(window->baseWidget(), XmNtitle, &title, nullptr);
    EXPECT_EQ(std::string(title), std::string(Vord::titlePrefix) + GetParam().applied);
    // The release reaches the settings file with the next save.
    vord->saveSettings(false, false);
    EXPECT_EQ(lines(readFile(rcPath()))[6], std::string("os=") + GetParam().applied);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReleaseChoice,
                         ::testing::Values(ReleaseChoiceCase {"unchanged", nullptr, true, "6.2"},
                                           ReleaseChoiceCase {"another", "6.3", true, "6.3"},
                                           ReleaseChoiceCase {"noneSelected", "", true, "6.2"},
                                           ReleaseChoiceCase {"cancelled", "6.3", false, "6.2"}),
                         [](const ::testing::TestParamInfo<ReleaseChoiceCase>& info) {
                             // The case name becomes part of the test's name, so it must be unique
                             // within the suite and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(PrefDialogs, ReleaseChooserApplyOnlyReports)
{
    start({"5.3", "6.2"}, "6.2");
    SetOSDialog* dialog = vord->setOSDialog();
    std::string printed;
    bool stillUp = false;
    // Used directly instead of run(), because this test also checks the value postAndWait()
    // returns. Results are stored in locals and compared once the wait is over.
    actWhenPosted(dialog, [&] {
        ::testing::internal::CaptureStderr();
        press(dialog->applyButton());
        printed = ::testing::internal::GetCapturedStderr();
        // Read before Cancel takes the dialog down. Apply neither closes the dialog nor changes
        // the release, so Cancel is still needed to end the wait.
        stillUp = dialog->isPosted();
        press(dialog->cancelButton());
    });
    EXPECT_EQ(dialog->postAndWait(nullptr, 1, 1, 1), WF_DIALOG_CANCEL);
    EXPECT_NE(printed.find("OsFrame::apply"), std::string::npos) << printed;
    EXPECT_TRUE(stillUp);
    EXPECT_STREQ(vord->prefs().os, "6.2");
}

// The main window's menus

TEST_F(PrefDialogs, SwitchReleaseIsOfferedOnlyForSeveralReleases)
{
    // Looked up once and used on both sides of start(): the same menu item turns sensitive when
    // the controller takes a library with two releases, without the menu being rebuilt.
    Widget item = XtNameToWidget(window->baseWidget(), "*switchOSButton");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(XtIsSensitive(item));
    start({"5.3", "6.2"}, "6.2");
    EXPECT_TRUE(XtIsSensitive(item));
}

struct MenuCase {
    const char* item;
    // A plain function pointer, so the lambdas given for it must capture nothing. They spell out
    // the base-class return type because each getter returns its own dialog type, and a lambda
    // returning that would not convert.
    WfDialogManager* (*dialog)(Vord*);
};

void PrintTo(const MenuCase& c, std::ostream* os)
{
    *os << c.item;
}

class MenuCommand : public PrefDialogs, public ::testing::WithParamInterface<MenuCase> { };

TEST_P(MenuCommand, ItemPostsItsDialog)
{
    // Two releases are needed for the switchOSButton case, as that item is greyed with fewer.
    start({"5.3", "6.2"}, "6.2");
    Widget item =
        XtNameToWidget(window->baseWidget(), (std::string("*") + GetParam().item).c_str());
    ASSERT_NE(item, nullptr);
    WfDialogManager* dialog = GetParam().dialog(vord);
    bool posted = false;
    actWhenPosted(dialog, [&] {
        posted = true;
        press(dialog->cancelButton());
    });
    // Blocks while the dialog is up, until the timer's action cancels it. An item that posted
    // nothing would return at once and leave posted false.
    press(item);
    EXPECT_TRUE(posted);
}

INSTANTIATE_TEST_SUITE_P(
    Items, MenuCommand,
    ::testing::Values(
        MenuCase {"genPrefsButton", [](Vord* v) -> WfDialogManager* { return v->genPrefDialog(); }},
        MenuCase {"locPrefsButton",
                  [](Vord* v) -> WfDialogManager* { return v->pathPrefDialog(); }},
        MenuCase {"switchOSButton", [](Vord* v) -> WfDialogManager* { return v->setOSDialog(); }}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.item); });

} // namespace
