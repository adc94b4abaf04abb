// The navigator as a reader of the sample online books, with a window manager on the screen
// and driven only by the pointer and the keyboard, as a person would: glossary terms and help
// cards chosen in the index tab, and a word of a book searched for in the search tab. Pictures
// of each step are left in the build tree's test-artifacts/books.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "NavigatorTestSupport.h"
#include "RunningNavigator.h"
#include "locations/sources/ProcessRunner.h"
#include "platform/wf/WfApp.h"
#include "support/StandIn.h"
#include "support/TempDir.h"
#include "vordix_build_paths.h"

namespace {

// Where the main window, at the size its resources give it, shows what these tests press: the
// tab buttons under the tabs, the index tab's finder field and the search tab's word field.
struct Point {
    int x, y;
};
const Point kIndexTab = {93, 438};
const Point kSearchTab = {186, 438};
const Point kFinderField = {187, 80};
const Point kSearchField = {340, 77};
// Results are pressed on their titles, right of the kind icons.
const int kResultX = 150;

// twm on the test's screen, placing new windows itself, for the test's lifetime.
class WindowManager {
public:
    WindowManager() : _dir(), _pid(-1)
    {
        std::string rc = _dir.file("twmrc");
        _dir.write("twmrc", "RandomPlacement\nNoGrabServer\nUsePPosition \"on\"\n");
        _pid = fork();
        if (_pid == 0) {
            execlp("twm", "twm", "-f", rc.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~WindowManager()
    {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
    }
    // Waits until it manages the screen: it selects substructure redirection on the root.
    bool running()
    {
        Display* dpy = theApplication->display();
        return _pid > 0 && pumpUntil([&] {
                   XWindowAttributes a;
                   XGetWindowAttributes(dpy, DefaultRootWindow(dpy), &a);
                   return (a.all_event_masks & SubstructureRedirectMask) != 0;
               });
    }

private:
    TempDir _dir;
    pid_t _pid;
};

// The whole screen as a PNG under test-artifacts/books.
bool screenshot(const std::string& name)
{
    std::string dir = VORDIX_BINARY_DIR "/test-artifacts";
    mkdir(dir.c_str(), 0755);
    dir += "/books";
    mkdir(dir.c_str(), 0755);
    std::string out;
    return ProcessRunner::run({"import", "-window", "root", dir + "/" + name + ".png"}, out,
                              20000) == 0;
}

class BookReading : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wm.running()) << "twm did not start";
        // The help server is a stand-in on the navigator's PATH that records its arguments.
        home.write(".vordixrc", "saveOnExit=0\nnetAvailable=0\n");
        std::vector<std::string> sample = sampleLibraryArgs();
        ASSERT_FALSE(sample.empty());
        title = "Vordixon -- Ostrel " + optionValue(sample, "-os");
        argv = {navigatorProgram};
        argv.insert(argv.end(), sample.begin(), sample.end());
        argv.insert(argv.end(), {"-xrm", "*watchLibrary: False"});
        env = {"PATH=" + home.file("bin") + ":" + std::getenv("PATH")};
    }

    // Presses a point of the main window with the first button.
    void press(RunningNavigator& nav, Point p)
    {
        ASSERT_TRUE(nav.xdo({"mousemove", "--window", std::to_string(nav.window()),
                             std::to_string(p.x), std::to_string(p.y), "click", "1"}));
    }
    // Types the words into the field at p and presses Return; then keys, one by one.
    void typeInto(RunningNavigator& nav, Point p, const std::string& words,
                  const std::vector<std::string>& keys = {})
    {
        press(nav, p);
        ASSERT_TRUE(nav.xdo({"type", "--delay", "20", words}));
        ASSERT_TRUE(nav.xdo({"key", "Return"}));
        for (const std::string& key : keys)
            ASSERT_TRUE(nav.xdo({"key", key}));
    }
    // The results pane's rows, once it shows at least one.
    std::vector<int> rowsShown(RunningNavigator& nav)
    {
        std::vector<int> rows;
        pumpUntil([&] { return !(rows = resultRows(theApplication->display(), nav.window())).empty(); },
                  30000);
        return rows;
    }
    void openRow(RunningNavigator& nav, int y) { press(nav, {kResultX, y}); }

    WindowManager wm;
    TempDir home;
    StandIn helpServer {home.path(), "bin/kwbhelp"};
    std::string title;
    std::vector<std::string> argv, env;
};

// The index term "help cards" lists the sample help book's cards; one opens in the help server,
// named by its book and help id. The subterm "names" of "characters" lists glossary terms; one
// opens the glossary window at its entry.
TEST_F(BookReading, IndexOpensHelpCardsAndGlossaryTerms)
{
    RunningNavigator nav(home.path(), argv, env);
    ASSERT_TRUE(nav.waitWindow(title));
    press(nav, kIndexTab);

    typeInto(nav, kFinderField, "help cards");
    std::vector<int> rows = rowsShown(nav);
    ASSERT_EQ(rows.size(), 2u) << "the two help cards of the sample library";
    openRow(nav, rows.front());
    std::vector<std::string> args = helpServer.args();
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[0], "-b");
    EXPECT_EQ(args[1], "pubhelp");
    EXPECT_EQ(args[2], "-k");
    EXPECT_TRUE(args[3] == "hellip" || args[3] == "mdash") << args[3];

    // The finder selects the term and opens it; the next row down is its subterm.
    typeInto(nav, kFinderField, "characters", {"Down", "Return"});
    ASSERT_TRUE(pumpUntil([&] { return rowsShown(nav).size() == 3; }, 30000))
        << "the three glossary terms of the sample library";
    openRow(nav, rowsShown(nav).front());
    Display* dpy = theApplication->display();
    Window glossary = None;
    ASSERT_TRUE(pumpUntil(
        [&] {
            glossary = findTitled(dpy, DefaultRootWindow(dpy), "glossaryView");
            return glossary != None && viewable(dpy, glossary);
        },
        30000))
        << "no glossary window";
    EXPECT_TRUE(screenshot("glossary-term"));
    EXPECT_EQ(nav.close(), 0);
}

// A word that only one section of the sample books holds is found by the online-book source,
// listed with its book and section title.
TEST_F(BookReading, SearchFindsTheSectionOfABook)
{
    RunningNavigator nav(home.path(), argv, env);
    ASSERT_TRUE(nav.waitWindow(title));
    press(nav, kSearchTab);
    typeInto(nav, kSearchField, "belly");
    std::vector<int> rows = rowsShown(nav);
    EXPECT_EQ(rows.size(), 1u) << "the picture's section of the media book";
    EXPECT_TRUE(screenshot("search-result"));
    EXPECT_EQ(nav.close(), 0);
}

} // namespace
