// The real program on the sample library, driven as a user would: a search typed into the
// search tab, a result opened with the mouse, and the state kept across a restart. A picture
// of the window after the search is left in the build directory.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sstream>
#include <string>
#include <vector>

#include "NavigatorTestSupport.h"
#include "RunningNavigator.h"
#include "platform/wf/WfApp.h"
#include "support/Eventually.h"
#include "support/StandIn.h"
#include "support/TempDir.h"
#include "vordix_build_paths.h"

namespace {

std::string stateOf(const std::string& rcFile)
{
    std::string text = readFile(rcFile);
    size_t at = text.find("VordState:\n");
    return at == std::string::npos ? "" : text.substr(at);
}

TEST(EndToEnd, SearchOpenAndRestartOnTheSampleLibrary)
{
    TempDir home;
    // Every kind of result the search can give opens in a stand-in that records it, so that
    // the top result opens whatever kind it is and however man -k ranks manual pages.
    StandIn terminal(home.path(), "bin/terminal");
    StandIn cardViewer(home.path(), "viewers/usr/sbin/plv");
    StandIn notesViewer(home.path(), "viewers/usr/sbin/vrelnotes");
    StandIn browser(home.path(), "bin/browser");
    // No network sources and no library watch: the test depends on neither.
    home.write(".vordixrc", "saveOnExit=1\nnetAvailable=0\nbrowser=" + browser.path() +
                                "\nVordState:\ncurVord=Search\n");
    std::vector<std::string> sample = sampleLibraryArgs();
    ASSERT_FALSE(sample.empty());
    std::vector<std::string> argv {navigatorProgram};
    argv.insert(argv.end(), sample.begin(), sample.end());
    for (const std::string& r : std::vector<std::string> {
             "*watchLibrary: False", "*manTerminal: " + terminal.path(),
             "*plvToolRoot: " + home.file("viewers"), "*relNotesViewer: " + notesViewer.path()}) {
        argv.push_back("-xrm");
        argv.push_back(r);
    }
    std::string title = "Vordixon -- Ostrel " + optionValue(sample, "-os");
    Display* dpy = theApplication->display();

    {
        RunningNavigator nav(home.path(), argv);
        ASSERT_TRUE(nav.waitWindow(title));
        std::string id = std::to_string(nav.window());
        ASSERT_TRUE(nav.xdo({"windowfocus", "--sync", id}));
        ASSERT_TRUE(nav.xdo({"type", "--delay", "20", "copy"}));
        ASSERT_TRUE(nav.xdo({"key", "Return"}));
        std::vector<int> rows;
        EXPECT_TRUE(
            pumpUntil([&] { return !(rows = resultRows(dpy, nav.window())).empty(); }, 30000))
            << "the results area stayed empty";
        EXPECT_TRUE(nav.screenshot(std::string(VORDIX_BINARY_DIR) + "/navigator-search.png"));

        ASSERT_FALSE(rows.empty());
        ASSERT_TRUE(nav.xdo(
            {"mousemove", "--window", id, "150", std::to_string(rows.front()), "click", "1"}));
        EXPECT_TRUE(eventually([&] {
            return terminal.ran() || cardViewer.ran() || notesViewer.ran() || browser.ran();
        })) << "the top result was not opened";
        if (terminal.ran()) {
            EXPECT_EQ(terminal.args().at(0), "-e") << "a manual page opens in a terminal";
        }
        if (cardViewer.ran()) {
            EXPECT_EQ(cardViewer.args().at(0), "-r") << "a task card opens in its viewer";
        }
        EXPECT_EQ(nav.close(), 0);
    }
    std::string saved = stateOf(home.file(".vordixrc"));
    EXPECT_NE(saved.find("curVord=Search\n"), std::string::npos) << saved;

    RunningNavigator again(home.path(), argv);
    ASSERT_TRUE(again.waitWindow(title));
    EXPECT_EQ(again.close(), 0);
    EXPECT_EQ(stateOf(home.file(".vordixrc")), saved);
}

} // namespace
