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
#include "include/ProcessRunner.h"
#include "RunningNavigator.h"
#include "platform/wf/WfApp.h"
#include "support/StandIn.h"
#include "support/TempDir.h"
#include "vordix_build_paths.h"

namespace {

// Rows of the results pane, as bands of lines holding anything but the background in the
// icon column; each band's middle line, top to bottom.
std::vector<int> resultRows(Display* dpy, Window w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a))
        return {};
    int top = a.height * 2 / 3, bottom = a.height - 60;
    XImage* image = XGetImage(dpy, w, 0, top, 60, bottom - top, AllPlanes, ZPixmap);
    if (!image)
        return {};
    unsigned long background = XGetPixel(image, 5, 5);
    std::vector<int> rows;
    int start = -1;
    for (int y = 0; y < bottom - top; y++) {
        bool ink = false;
        for (int x = 20; x < 50 && !ink; x++)
            ink = XGetPixel(image, x, y) != background;
        if (ink && start < 0)
            start = y;
        if (!ink && start >= 0) {
            rows.push_back(top + (start + y) / 2);
            start = -1;
        }
    }
    XDestroyImage(image);
    return rows;
}

std::string stateOf(const std::string& rcFile)
{
    std::string text = readFile(rcFile);
    size_t at = text.find("VordState:\n");
    return at == std::string::npos ? "" : text.substr(at);
}

TEST(EndToEnd, SearchOpenAndRestartOnTheSampleLibrary)
{
    TempDir home;
    StandIn terminal(home.path(), "bin/terminal");
    // No network sources and no library watch: the test depends on neither.
    home.write(".vordixrc", "saveOnExit=1\nnetAvailable=0\nVordState:\ncurVord=Search\n");
    std::vector<std::string> sample = sampleLibraryArgs();
    ASSERT_FALSE(sample.empty());
    std::vector<std::string> argv{navigatorProgram};
    argv.insert(argv.end(), sample.begin(), sample.end());
    for (const std::string& r :
         std::vector<std::string>{"*watchLibrary: False", "*manTerminal: " + terminal.path()}) {
        argv.push_back("-xrm");
        argv.push_back(r);
    }
    std::string title = "Vordixon -- Ostrel " + optionValue(sample, "-os");
    Display* dpy = theApplication->display();
    std::string manPages;
    ProcessRunner::run({"man", "-k", "copy"}, manPages, 20000);

    {
        RunningNavigator nav(home.path(), argv);
        ASSERT_TRUE(nav.waitWindow(title));
        std::string id = std::to_string(nav.window());
        ASSERT_TRUE(nav.xdo({"windowfocus", "--sync", id}));
        ASSERT_TRUE(nav.xdo({"type", "--delay", "20", "copy"}));
        ASSERT_TRUE(nav.xdo({"key", "Return"}));
        std::vector<int> rows;
        EXPECT_TRUE(pumpUntil([&] { return !(rows = resultRows(dpy, nav.window())).empty(); }, 30000))
            << "the results area stayed empty";
        EXPECT_TRUE(nav.screenshot(std::string(VORDIX_BINARY_DIR) + "/navigator-search.png"));

        // Task cards match more often than manual-page titles: a manual page comes last.
        if (!manPages.empty() && rows.size() > 1) {
            ASSERT_TRUE(nav.xdo({"mousemove", "--window", id, "150", std::to_string(rows.back()),
                                 "click", "1"}));
            std::vector<std::string> args = terminal.args();
            ASSERT_FALSE(args.empty()) << "the manual page was not opened";
            EXPECT_EQ(args[0], "-hold");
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

}  // namespace
