// The real program on the sample library, driven as a user would: a search typed into the
// search tab, a result opened with the mouse, and the state kept across a restart; narrowing
// after the settings were applied again. A picture of the window after the search is left in
// the build directory.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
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

// The pixels of a band of the window from its top (y) to the results pane's, as resultRows
// takes it, or to 60 pixels above the window's bottom: the pane itself.
std::vector<unsigned long> band(Display* dpy, Window w, bool pane)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a))
        return {};
    int paneTop = a.height * 2 / 3;
    int top = pane ? paneTop : paneTop - 26, bottom = pane ? a.height - 60 : paneTop - 4;
    XImage* image = XGetImage(dpy, w, 0, top, a.width, bottom - top, AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::vector<unsigned long> pixels;
    for (int y = 0; y < image->height; y++)
        for (int x = 0; x < image->width; x++)
            pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
}

// The results pane; the line above it that says how many results it holds.
std::vector<unsigned long> resultsPane(Display* dpy, Window w)
{
    return band(dpy, w, true);
}
std::vector<unsigned long> resultsCount(Display* dpy, Window w)
{
    return band(dpy, w, false);
}

class NarrowAfterReapply : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.write(".vordixrc", "saveOnExit=0\nnetAvailable=0\n");
        std::vector<std::string> sample = sampleLibraryArgs();
        ASSERT_FALSE(sample.empty());
        std::vector<std::string> argv {navigatorProgram};
        argv.insert(argv.end(), sample.begin(), sample.end());
        argv.insert(argv.end(), {"-xrm", "*watchLibrary: False"});
        nav = std::make_unique<RunningNavigator>(home.path(), argv);
        ASSERT_TRUE(nav->waitWindow("Vordixon -- Ostrel " + optionValue(sample, "-os")));
        id = std::to_string(nav->window());
    }
    // Clicks the Search button (the words typed stay in the field) and waits for a full pane.
    bool search()
    {
        std::vector<unsigned long> before = resultsPane(dpy, nav->window());
        return nav->xdo({"mousemove", "--window", id, "617", "75", "click", "1"}) &&
               pumpUntil(
                   [&] {
                       return resultsPane(dpy, nav->window()) != before &&
                              resultRows(dpy, nav->window()).size() >= 5;
                   },
                   60000);
    }
    // Narrow... with the words, OK; true once the pane shows the narrowed results.
    bool narrow(const std::string& words)
    {
        XWindowAttributes a;
        XGetWindowAttributes(dpy, nav->window(), &a);
        std::vector<unsigned long> before = resultsPane(dpy, nav->window());
        return nav->xdo({"mousemove", "--window", id, "158", std::to_string(a.height - 24),
                         "click", "1"}) &&
               nav->xdo({"search", "--sync", "--onlyvisible", "--name", "Narrow Results",
                         "windowfocus", "--sync", "%1", "mousemove", "--window", "%1", "130",
                         "48", "click", "1"}) &&
               nav->xdo({"type", "--delay", "20", words}) &&
               nav->xdo({"search", "--onlyvisible", "--name", "Narrow Results", "mousemove",
                         "--window", "%1", "42", "110", "click", "1"}) &&
               pumpUntil([&] { return resultsPane(dpy, nav->window()) != before; }, 60000);
    }
    // Preferences > Locations... > OK; true once the settings were applied (the pane cleared).
    bool applyLocations()
    {
        return nav->chooseMenuItem(102, 60) &&
               nav->xdo({"search", "--sync", "--onlyvisible", "--name", "Location Preferences",
                         "mousemove", "--window", "%1", "42", "429", "click", "1"}) &&
               pumpUntil([&] { return resultRows(dpy, nav->window()).empty(); }, 60000);
    }

    TempDir home;
    Display* dpy = theApplication->display();
    std::unique_ptr<RunningNavigator> nav;
    std::string id;
};

// Narrowing by the word searched for keeps every item (the count above them reads as before),
// however often the settings were applied.
TEST_F(NarrowAfterReapply, NarrowingByTheSearchedWordKeepsEveryItem)
{
    // The Search tab, the words in its field.
    ASSERT_TRUE(nav->xdo({"windowfocus", "--sync", id, "mousemove", "--window", id, "186", "439",
                          "click", "1", "mousemove", "--window", id, "340", "77", "click", "1",
                          "type", "--delay", "20", "fonts"}));
    for (int applied = 0; applied < 3; applied++) {
        SCOPED_TRACE(applied);
        if (applied) {
            ASSERT_TRUE(applyLocations()) << "the settings were not applied again";
        }
        ASSERT_TRUE(search()) << "the search found too few items";
        std::vector<unsigned long> found = resultsCount(dpy, nav->window());
        ASSERT_TRUE(narrow("fonts")) << "the narrowing showed nothing new";
        EXPECT_TRUE(pumpUntil([&] { return resultsCount(dpy, nav->window()) == found; }))
            << "the narrowing dropped items";
        EXPECT_TRUE(nav->screenshot(std::string(VORDIX_BINARY_DIR) + "/navigator-narrowed-" +
                                    std::to_string(applied) + ".png"));
    }
    EXPECT_EQ(nav->close(), 0);
}

} // namespace
