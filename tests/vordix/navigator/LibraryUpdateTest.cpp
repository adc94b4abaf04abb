// The update menu's commands: the installer started from the distribution CD, and the update
// page opened in the web browser; both programs are stand-ins that record their arguments.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include <Xm/Xm.h>

#include "DialogLog.h"
#include "locations/sources/GlimLocMgr.h"
#include "NavigatorFixture.h"
#include "NavigatorTestSupport.h"
#include "vordix/controller/Vord.h"
#include "vordix/controller/VordixMainWindow.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfMenuItem.h"
#include "platform/wf/WfSharedDialogs.h"
#include "support/StandIn.h"

namespace {

VordPrefs record(const std::string& lib, const std::string& os)
{
    VordPrefs p;
    p.initialized = 1;
    p.lib = lib.c_str();
    p.os = os.c_str();
    return p;
}

// Writes into the database of the application's display, which outlives a single test: a value
// stays until another put under the same name replaces it.
void putResource(const char* name, const std::string& value)
{
    XrmDatabase db = XtDatabase(theApplication->display());
    XrmPutStringResource(&db, name, value.c_str());
}

class LibraryUpdate : public NavigatorFixture {
protected:
    void SetUp() override
    {
        NavigatorFixture::SetUp();
        // Only the path is set here. The directory itself is absent until a test creates it, which
        // is how an empty drive looks to the command.
        putResource("*cdDistDir", cdDir());
    }

    std::string cdDir() const { return home.file("cd"); }

    // The CD with the libraries of the given releases' digits ("62" for 6.2).
    void mountCD(const std::vector<std::string>& libraries)
    {
        mkdir(cdDir().c_str(), 0755);
        for (const std::string& digits : libraries)
            mkdir((cdDir() + "/lib_" + digits).c_str(), 0755);
    }

    // The library is filled before the settings are applied, since a release missing from it can
    // bring up a warning of its own. Calls within one test share the same library, so releases of
    // earlier cases remain in it.
    void useRelease(const std::string& os)
    {
        makeLibrary(lib(), {os});
        vord->applySettings(true, record(lib(), os));
    }
};

// What is found at the CD directory when the command starts: nothing, a directory with only
// another release's library, or one with the wanted library.
enum CDState { NO_CD, CD_WITHOUT_LIBRARY, CD_WITH_LIBRARY };

struct CDCase {
    const char* name;
    const char* release;
    // The release without its dots, as used in the CD's directory and package names: 6.5.1 gives
    // 651.
    const char* digits;
    CDState cd;
    // The answers to the question dialog; the flag mounts the CD before answering.
    std::vector<std::pair<bool, bool>> answers;
    // Message names in the order they are asked, one for each answer.
    std::vector<const char*> questions;
    bool installs;
};

// The insertion question comes first in every case, even with the CD ready. After a true answer
// the second question depends on what was found: cdTryAgainMsg when the directory is absent,
// cdNoLibMsg when it exists without the release's library. A false answer ends the command.
const CDCase cdCases[] = {
    {"ready at once", "6.2", "62", CD_WITH_LIBRARY, {{true, false}}, {"insertCDMsg"}, true},
    {"dotted release", "6.5.1", "651", CD_WITH_LIBRARY, {{true, false}}, {"insertCDMsg"}, true},
    {"insertion cancelled", "6.2", "62", CD_WITH_LIBRARY, {{false, false}}, {"insertCDMsg"}, false},
    {"mounted on the second try",
     "6.2",
     "62",
     NO_CD,
     {{true, false}, {true, true}},
     {"insertCDMsg", "cdTryAgainMsg"},
     true},
    {"no CD, given up",
     "6.2",
     "62",
     NO_CD,
     {{true, false}, {false, false}},
     {"insertCDMsg", "cdTryAgainMsg"},
     false},
    {"CD of another release, given up",
     "6.2",
     "62",
     CD_WITHOUT_LIBRARY,
     {{true, false}, {false, false}},
     {"insertCDMsg", "cdNoLibMsg"},
     false},
    {"CD of the release on the second try",
     "6.2",
     "62",
     CD_WITHOUT_LIBRARY,
     {{true, false}, {true, true}},
     {"insertCDMsg", "cdNoLibMsg"},
     true},
};

TEST_F(LibraryUpdate, FromCDAsksUntilTheLibraryIsThereAndStartsTheInstaller)
{
    for (const CDCase& c : cdCases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case keeps a CD mounted by one case from being found by the
        // next.
        TempDir run;
        putResource("*cdDistDir", run.file("cd"));
        StandIn installer(run.path(), "Parcelmaster");
        putResource("*installerCommand", installer.path());
        useRelease(c.release);
        std::string libOnCD = run.file("cd") + "/lib_" + c.digits;
        // Works on a CD that holds only lib_53 too: the first mkdir then fails without harm, and
        // the second adds the wanted library beside the other.
        auto mount = [&] {
            mkdir(run.file("cd").c_str(), 0755);
            mkdir(libOnCD.c_str(), 0755);
        };
        if (c.cd == CD_WITH_LIBRARY)
            mount();
        if (c.cd == CD_WITHOUT_LIBRARY) {
            mkdir(run.file("cd").c_str(), 0755);
            mkdir((run.file("cd") + "/lib_53").c_str(), 0755);
        }
        std::vector<DialogScript::Step> steps;
        // The std::function is spelled out because a lambda and nullptr have no common type for
        // the conditional. A null function leaves the CD unchanged before the answer.
        for (const auto& a : c.answers)
            steps.push_back({a.first, a.second ? std::function<void()>(mount) : nullptr});
        // The script and the log must exist before the callback is called: the questions are asked
        // and answered inside that call.
        DialogScript questions(getTheQuestionDialog(), steps);
        PostingLog warnings(getTheWarningDialog());

        XtCallCallbacks(window->cdUpdateItem()->baseWidget(), XmNactivateCallback, nullptr);

        EXPECT_EQ(questions.messages, resolved(c.questions));
        // Checked before the cases part, so the busy state must be undone after giving up as well
        // as after a start.
        EXPECT_EQ(theApplication->isBusy(), 0);
        if (!c.installs) {
            EXPECT_TRUE(warnings.messages.empty());
            EXPECT_FALSE(installer.ran());
            continue;
        }
        EXPECT_EQ(warnings.messages, resolved({"viewerWarningMsg", "cdInstallMsg"}));
        std::string d = c.digits;
        // The packages form one comma-separated argument, and only four of the names carry the
        // digits. For 6.5.1 these are ostrel_admin651, ostrel_netadmin651, vordix_lib651 and
        // plenoma_lib651.
        std::vector<std::string> argv = {
            "-f", libOnCD, "-I",
            "vordix,plenoma,quor_vel,ostrel_admin" + d + ",ostrel_netadmin" + d +
                ",ostrel_relnotes,vordix_lib" + d + ",plenoma_lib" + d};
        EXPECT_EQ(installer.args(), argv);
    }
}

TEST_F(LibraryUpdate, InstallerThatCannotStartIsReported)
{
    useRelease("6.2");
    // With lib_62 present from the start, a single true answer is enough to reach the launch.
    mountCD({"62"});
    putResource("*installerCommand", home.file("no-installer"));
    DialogScript questions(getTheQuestionDialog(), {{true, nullptr}});
    PostingLog errors(getTheErrorDialog());
    PostingLog warnings(getTheWarningDialog());
    vord->updateFromCD(nullptr, nullptr);
    EXPECT_EQ(errors.messages, resolved({"installerErr"}));
    // The viewer warning precedes the launch, so it still appears; cdInstallMsg belongs to a
    // successful start and must be missing.
    EXPECT_EQ(warnings.messages, resolved({"viewerWarningMsg"}));
}

struct WebCase {
    const char* name;
    const char* glimHost;
    const char* homePagePath; // null: the built-in path
    std::string url;
};

TEST_F(LibraryUpdate, FromWebOpensTheUpdatePageInTheBrowser)
{
    // The order matters: the built-in path can be seen only while no homePagePath has been put,
    // and the second case leaves its value in the database.
    const WebCase cases[] = {
        {"built-in host and path", "", nullptr,
         std::string("http://") + GlimLocMgr::defaultHost + "/support/vordixon/update.html"},
        {"search host and path resource", "search.example", "/nav/update.html",
         "http://search.example/nav/update.html"},
    };
    makeLibrary(lib(), {"6.2"});
    int n = 0;
    for (const WebCase& c : cases) {
        SCOPED_TRACE(c.name);
        StandIn browser(home.path(), "browser-" + std::to_string(n++));
        if (c.homePagePath)
            putResource("*homePagePath", c.homePagePath);
        VordPrefs prefs = record(lib(), "6.2");
        prefs.browser = browser.path().c_str();
        prefs.glimHost = c.glimHost;
        vord->applySettings(true, prefs);
        PostingLog infos(getTheInfoDialog());

        XtCallCallbacks(window->webUpdateItem()->baseWidget(), XmNactivateCallback, nullptr);

        // Comparing the whole vector also requires the URL to be the sole argument.
        EXPECT_EQ(browser.args(), std::vector<std::string> {c.url});
        EXPECT_EQ(infos.messages, resolved({"updateLaunchMsg"}));
        EXPECT_EQ(theApplication->isBusy(), 0);
    }
}

} // namespace

namespace {

// A browser that cannot be started is reported, and the page is not said to be opening.
TEST_F(LibraryUpdate, FromWebWithoutABrowserReportsTheFailureOnly)
{
    makeLibrary(lib(), {"6.2"});
    VordPrefs prefs = record(lib(), "6.2");
    // Nothing creates this file, so the launch has no program to run.
    prefs.browser = home.file("no-browser").c_str();
    vord->applySettings(true, prefs);
    PostingLog infos(getTheInfoDialog());
    PostingLog errors(getTheErrorDialog());

    XtCallCallbacks(window->webUpdateItem()->baseWidget(), XmNactivateCallback, nullptr);

    EXPECT_TRUE(infos.messages.empty());
    // Fatal on purpose: the next line indexes the first message, which an empty log would not
    // have.
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_NE(errors.messages[0].find("Couldn't launch Web browser"), std::string::npos);
}

} // namespace
