/*
 * Loads the settings file .vordixrc from a home folder made for the test, saves it again, and
 * checks what the navigator holds, shows and writes. Most tests place text or an obstacle at that
 * name, call loadSettings() or saveSettings(), and then look at prefs(), savedState(), the
 * window's toggles or the file itself. The first flag of saveSettings() adds the state section,
 * the second keeps the error dialog shut. That dialog and HOME are shared across the process, so a
 * test that posts the one or changes the other puts it back before it ends.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "NavigatorFixture.h"
#include "NavigatorTestSupport.h"
#include "support/SaveCases.h"
#include "vordix/controller/Vord.h"
#include "vordix/controller/VordixMainWindow.h"
#include "platform/wf/WfMenuToggle.h"
#include "platform/wf/WfSharedDialogs.h"
#include "support/Unprivileged.h"

namespace {

using SettingsFile = NavigatorFixture;

// Compared byte for byte after the round trip, so the keys must stand in the order they are saved
// in. Entries within a map are parted by '|' since a newline already ends the setting: breviaMap
// holds 5.3=/b53 and 6.2=/b62. The text after "VordState:" comes back from savedState() unchanged.
const char* const fullFile =
    "saveOnExit=1\ncheckAvail=0\nnetAvailable=0\nbrowser=/usr/bin/browser\nglimHost=host.local\n"
    "lib=/nav/lib\nos=6.2\ntcLib=/tc\nquorVelPath=/qv\nrelNotesPath=/rn\ndefBreviaLib=/bl\n"
    "breviaMap=5.3=/b53|6.2=/b62\ndefManPath=/man\nmanPathMap=6.2=/m62\n"
    "VordState:\ncurVord=HowTo\ntreeState=\nsearchState=\n";

TEST_F(SettingsFile, RoundTripOfAllLinesAndTheState)
{
    home.write(".vordixrc", fullFile);
    vord->loadSettings();
    EXPECT_STREQ(vord->prefs().glimHost, "host.local");
    EXPECT_STREQ(vord->prefs().manPathMap.getValue(JmStr("6.2")), "/m62");
    EXPECT_STREQ(vord->savedState(), "curVord=HowTo\ntreeState=\nsearchState=\n");
    vord->saveSettings(true, false);
    EXPECT_EQ(readFile(rcPath()), fullFile);
}

TEST_F(SettingsFile, SaveWritesFourteenLinesInFixedOrderWhateverWasRead)
{
    // Three known keys out of order, an unknown one and blank lines. What is saved comes from the
    // prefs and not from the text read, so os, read first, lands at index 6 behind lib at 5, and
    // keys the file lacked are written too.
    home.write(".vordixrc", "os=5.3\nextra=dropped\n\n\nlib=/x\nsaveOnExit=1\n");
    vord->loadSettings();
    vord->saveSettings(false, false);
    std::vector<std::string> got = lines(readFile(rcPath()));
    ASSERT_EQ(got.size(), 14u);
    EXPECT_EQ(got[0], "saveOnExit=1");
    EXPECT_EQ(got[5], "lib=/x");
    EXPECT_EQ(got[6], "os=5.3");
    for (const std::string& line : got)
        EXPECT_EQ(line.find("extra"), std::string::npos);
}

struct StateCase {
    const char* name;
    const char* file;
    const char* savedState;
};

class SettingsState : public NavigatorFixture, public ::testing::WithParamInterface<StateCase> { };

TEST_P(SettingsState, StateSectionIsTakenOnlyWhenSavingOnExit)
{
    home.write(".vordixrc", GetParam().file);
    vord->loadSettings();
    EXPECT_STREQ(vord->savedState(), GetParam().savedState);
}

// The section runs from the marker to the end of the file, with a missing last newline left
// missing. "markerFirst" has no saveOnExit line, so the flag's default of 1 lets its state in.
// "noMarker" shows that the marker's case counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsState,
    ::testing::Values(StateCase {"withState", "saveOnExit=1\nVordState:\ncurVord=Index\n",
                                 "curVord=Index\n"},
                      StateCase {"markerLast", "saveOnExit=1\nVordState:\n", ""},
                      StateCase {"markerFirst", "VordState:\ncurVord=Tree", "curVord=Tree"},
                      StateCase {"notSaving", "saveOnExit=0\nVordState:\ncurVord=Index\n", ""},
                      StateCase {"noMarker", "saveOnExit=1\nvordstate:\n", ""}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

struct ReleaseCase {
    const char* name;
    const char* running;
    const char* expected;
};

class RunningRelease : public NavigatorFixture,
                       public ::testing::WithParamInterface<ReleaseCase> { };

// Without saving on exit the running system's release is wanted; it is used only when the
// library holds it, otherwise the settings' release stands.
TEST_P(RunningRelease, NotSavingOnExitWantsTheRunningRelease)
{
    // The library holds both releases and the file names 5.3, so a result of 6.2 can only come
    // from the running release. The variable has to be set before loadSettings(), where the choice
    // is made.
    makeLibrary(lib(), {"5.3", "6.2"});
    setenv("NAVTEST_RELEASE", GetParam().running, 1);
    home.write(".vordixrc", "saveOnExit=0\nos=5.3\nlib=" + lib() + "\n");
    vord->loadSettings();
    EXPECT_STREQ(vord->prefs().os, GetParam().expected);
}

// "6.2-local" is cut at its suffix and found in the library as 6.2. "6.1.0-18-amd64" matches
// neither 5.3 nor 6.2, and an empty release matches nothing, so both leave the file's 5.3.
INSTANTIATE_TEST_SUITE_P(Cases, RunningRelease,
                         ::testing::Values(ReleaseCase {"libraryRelease", "6.2", "6.2"},
                                           ReleaseCase {"suffixCut", "6.2-local", "6.2"},
                                           ReleaseCase {"kernelRelease", "6.1.0-18-amd64", "5.3"},
                                           ReleaseCase {"nothing", "", "5.3"}),
                         [](const ::testing::TestParamInfo<ReleaseCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SettingsFile, WithoutFileTheDefaultsHold)
{
    // The defaults must be set first: loading without a file leaves them as they are. The map then
    // has an entry with an empty location for each of the two releases, which rep('|') joins to
    // "5.3=|6.2=".
    vord->defaultSettings();
    vord->loadSettings();
    EXPECT_STREQ(vord->prefs().lib, lib().c_str());
    EXPECT_STREQ(vord->prefs().tcLib, "/usr/share/Helpcrate/TaskCards");
    EXPECT_STREQ(vord->prefs().breviaMap.rep('|'), "5.3=|6.2=");
    EXPECT_EQ(vord->prefs().saveOnExit, 1);
    EXPECT_EQ(vord->prefs().netAvailable, 1);
}

TEST_F(SettingsFile, LoadingMovesTheToggles)
{
    // Both flags are 1 by default, so a toggle at 0 shows that loading reached the window and not
    // just the prefs.
    home.write(".vordixrc", "saveOnExit=0\ncheckAvail=0\n");
    vord->loadSettings();
    EXPECT_EQ(window->saveStateToggle()->getState(), 0);
    EXPECT_EQ(window->checkAvailToggle()->getState(), 0);
}

TEST_F(SettingsFile, ChoosingTheToggleSavesWithoutState)
{
    // Running the widget's own action takes the path of a user's choice, callbacks included.
    // Nothing here calls saveSettings(), so the file read below was written by the toggle itself.
    XtCallActionProc(window->saveStateToggle()->baseWidget(), "ArmAndActivate", nullptr, nullptr,
                     0);
    EXPECT_EQ(vord->prefs().saveOnExit, 0);
    std::vector<std::string> got = lines(readFile(rcPath()));
    ASSERT_EQ(got.size(), 14u);
    EXPECT_EQ(got[0], "saveOnExit=0");
}

TEST_F(SettingsFile, EmptyHomeUsesThePasswordEntry)
{
    setenv("HOME", "", 1);
    JmStr dir = vord->homeDir();
    EXPECT_GT(dir.length(), 0u);
    EXPECT_STRNE(dir, home.path().c_str());
    setenv("HOME", home.path().c_str(), 1);
}

// A settings path that cannot be written as a file is reported unless quiet, and no temporary
// is left behind.
TEST_F(SettingsFile, FailedWriteIsReportedUnlessQuiet)
{
    // A directory at the name defeats the write even for root, whom permission bits would not
    // stop.
    mkdir(rcPath().c_str(), 0755);
    vord->saveSettings(false, true);
    EXPECT_FALSE(getTheErrorDialog()->isPosted());
    vord->saveSettings(false, false);
    EXPECT_TRUE(getTheErrorDialog()->isPosted());
    EXPECT_NE(std::string(getTheErrorDialog()->messageText()).find("cannot be written"),
              std::string::npos);
    getTheErrorDialog()->unpost();
    // Removed before the count, so that only leftovers are found: the prefix also matches a
    // temporary with a suffix after .vordixrc. rmdir takes only an empty directory, so a file left
    // inside it would show as well.
    rmdir(rcPath().c_str());
    int entries = 0;
    if (DIR* dir = opendir(home.path().c_str())) {
        while (const struct dirent* e = readdir(dir))
            entries += std::string(e->d_name).rfind(".vordixrc", 0) == 0;
        closedir(dir);
    }
    EXPECT_EQ(entries, 0);
}

// Quitting with a settings file that cannot be written (the state saved on exit with it) says
// so and waits until the user has seen it, before the program ends.
TEST_F(SettingsFile, QuittingWithAFailedWriteWaitsUntilTheUserSawIt)
{
    mkdir(rcPath().c_str(), 0755);
    std::string said;
    // Arranged before the call because okToQuit() does not return until the dialog is dismissed.
    // The text is taken while the box is still up, then OK is pressed to let the call go on.
    actWhenPosted(getTheErrorDialog(), [&said] {
        said = getTheErrorDialog()->messageText();
        press(getTheErrorDialog()->okButton());
    });
    EXPECT_EQ(vord->okToQuit(), 1);
    EXPECT_NE(said.find("cannot be written"), std::string::npos) << said;
    EXPECT_FALSE(getTheErrorDialog()->isPosted());
    rmdir(rcPath().c_str());
    // Written, nothing is said.
    said.clear();
    EXPECT_EQ(vord->okToQuit(), 1);
    EXPECT_EQ(said, "");
    EXPECT_FALSE(getTheErrorDialog()->isPosted());
}

// The file is written where it is: a symbolic link stays a link and its target gets the text;
// a file of mode 000 keeps its mode: root writes it all the same, anyone else (the user nobody
// here) is refused and told, the file unchanged.
TEST_F(SettingsFile, ALinkedOrLockedFileIsWrittenWhereItIs)
{
    const std::string old = "saveOnExit=0\ncheckAvail=1\n";
    std::string target = home.write("real/settings", old);
    ASSERT_EQ(symlink(target.c_str(), rcPath().c_str()), 0);
    vord->saveSettings(false, false);
    struct stat st;
    // lstat looks at the link itself; stat would follow it and report a regular file even with the
    // link intact.
    ASSERT_EQ(lstat(rcPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(lines(readFile(target)).size(), 14u);
    EXPECT_FALSE(getTheErrorDialog()->isPosted());
    // The link has to go, or the writes below would land in its target instead of making a regular
    // file at the name.
    ASSERT_EQ(unlink(rcPath().c_str()), 0);

    // Starts from the old two lines each time, so fourteen lines afterwards mean written and two
    // mean refused. The mode is checked before it is opened to 0600, which the later readFile()
    // needs.
    auto saveLocked = [&] {
        home.write(".vordixrc", old);
        ASSERT_EQ(chmod(rcPath().c_str(), 0), 0);
        vord->saveSettings(false, false);
        ASSERT_EQ(lstat(rcPath().c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0u);
        chmod(rcPath().c_str(), 0600);
    };
    // Root's turn comes first, while the dialog is still down, so the posting checked at the end
    // can only come from the refused save.
    if (geteuid() == 0) {
        saveLocked();
        EXPECT_EQ(lines(readFile(rcPath())).size(), 14u);
        EXPECT_FALSE(getTheErrorDialog()->isPosted());
    }
    {
        UnprivilegedFiles asNobody(home.path());
        ASSERT_TRUE(asNobody.ok());
        saveLocked();
    }
    EXPECT_EQ(readFile(rcPath()), old);
    EXPECT_TRUE(getTheErrorDialog()->isPosted());
    getTheErrorDialog()->unpost();
}

// The settings file is saved as every user file is, whatever the home folder holds in its
// place, and a new one is its owner's alone.
TEST_F(SettingsFile, IsSavedThroughTheSaveDoor)
{
    std::string ownHome = home.path();
    SaveTarget settings;
    settings.leaf = ".vordixrc";
    settings.privateFile = true;
    expectSaveCases(
        [&](const std::string& name) {
            // The settings' leaf name is fixed, so a case is reached by pointing HOME at its
            // folder: "/a/b/.vordixrc" gives "/a/b". The save is quiet, and the reason comes back
            // in why, led by the full name.
            setenv("HOME", name.substr(0, name.rfind('/')).c_str(), 1);
            std::string why;
            bool saved = vord->saveSettings(false, true, &why);
            if (!saved) {
                EXPECT_EQ(why.rfind(name + ": ", 0), 0u) << why;
            }
            setenv("HOME", ownHome.c_str(), 1);
            return saved;
        },
        settings);
}

} // namespace
