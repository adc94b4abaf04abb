#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "NavigatorTestSupport.h"
#include "locations/sources/ProcessRunner.h"
#include "RunningNavigator.h"
#include "platform/wf/WfApp.h"
#include "support/RunOnceRequest.h"
#include "support/TempDir.h"
#include "support/XvfbServer.h"

namespace {

const std::string& program = navigatorProgram;

// Runs the program to its end under the name args[0]; its standard error lands in *err.
int runProgram(const std::vector<std::string>& args, const std::string& home, std::string* err)
{
    TempDir out;
    pid_t pid = fork();
    if (pid == 0) {
        setenv("HOME", home.c_str(), 1);
        freopen(out.file("err").c_str(), "w", stderr);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    bool ended = pumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30000);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    *err = readFile(out.file("err"));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Program, LeftoverArgumentsGiveTheUsageAndStatusOne)
{
    TempDir home;
    std::string err;
    // A name of its own, so that a navigator running on the display does not take it over.
    EXPECT_EQ(runProgram({"vordix-usage", "a", "b"}, home.path(), &err), 1);
    EXPECT_EQ(err, "Unrecognized arguments: a b \n"
                   "Usage: vordix [-lib library_path] [-os ostrel_version] [-brevialib "
                   "brevia_path] [-defbrevialib brevia_path] [-breviaosmap brevia_map] "
                   "[-quorvellib quorvel_path] [-taskcardlib taskcard_path]\n");
}

// The options reach the settings, and a second start hands over to the first, which shows
// its window again and keeps its release; a second start with an unknown argument says so.
TEST(Program, OptionsReachTheSettingsAndASecondStartHandsOver)
{
    TempDir home;
    std::string lib = home.file("lib");
    // A release no other test names, so that only this program's window carries the title.
    makeLibrary(lib, {"5.3", "9.7"});
    RunningNavigator first(home.path(), {program, "-lib", lib, "-os", "9.7", "-brevialib", "/books",
                                         "-defbrevialib", "/ignored"});
    Display* dpy = theApplication->display();
    Window root = DefaultRootWindow(dpy);
    ASSERT_TRUE(first.waitWindow("Vordixon -- Ostrel 9.7"));
    Window win = first.window();
    XUnmapWindow(dpy, win);
    ASSERT_TRUE(pumpUntil([&] { return !viewable(dpy, win); }));

    // Arguments it does not know are refused here, not handed to the first.
    std::string err;
    EXPECT_EQ(runProgram({program, "--bogus"}, home.path(), &err), 1);
    EXPECT_EQ(err.rfind("Unrecognized arguments: --bogus \n", 0), 0u) << err;
    EXPECT_FALSE(viewable(dpy, win));

    EXPECT_EQ(runProgram({program, "-os", "5.3"}, home.path(), &err), 0);
    EXPECT_TRUE(pumpUntil([&] { return viewable(dpy, win); }, 10000));
    EXPECT_EQ(findTitled(dpy, root, "Vordixon -- Ostrel 9.7"), win);

    ASSERT_EQ(first.close(), 0);
    std::vector<std::string> rc = lines(readFile(home.file(".vordixrc")));
    ASSERT_GE(rc.size(), 14u);
    EXPECT_EQ(rc[5], "lib=" + lib);
    EXPECT_EQ(rc[6], "os=9.7");
    EXPECT_EQ(rc[10], "defBreviaLib=/books");
    EXPECT_EQ(rc[11], "breviaMap=5.3=/books|6.2=/books");
}

// Any client may ask the running navigator and go: a request whose window is gone before the
// navigator reads it is dropped, and the navigator lives on, serves the next start and saves
// its settings when closed.
TEST(Program, ARequestWhoseWindowWentIsDroppedAndTheNextStartIsServed)
{
    TempDir home;
    std::string lib = home.file("lib");
    makeLibrary(lib, {"8.6"});
    // A name of its own, so that no other navigator on the display takes the requests.
    const std::string name = "vordix-gone";
    RunningNavigator first(home.path(), {name, "-lib", lib, "-os", "8.6"});
    Display* dpy = theApplication->display();
    ASSERT_TRUE(first.waitWindow("Vordixon -- Ostrel 8.6"));
    Window win = first.window();
    XUnmapWindow(dpy, win);
    ASSERT_TRUE(pumpUntil([&] { return !viewable(dpy, win); }));

    RunOnceRequest request(DisplayString(dpy), runOnceSelection(name));
    ASSERT_TRUE(request.ok());
    for (int gone = 0; gone < 3; gone++)
        request.send("-os", true);
    std::string err;
    EXPECT_EQ(runProgram({name, "-os", "8.6"}, home.path(), &err), 0) << err;
    EXPECT_TRUE(pumpUntil([&] { return viewable(dpy, win); }, 10000));
    EXPECT_EQ(waitpid(first.pid(), nullptr, WNOHANG), 0) << "the navigator ended";
    ASSERT_EQ(first.close(), 0);
    EXPECT_NE(readFile(home.file(".vordixrc")).find("os=8.6\n"), std::string::npos);
}

// On a screen of 1024 by 768 the whole main window is on the screen, its lowest buttons too.
TEST(Program, TheMainWindowFitsASmallScreen)
{
    XvfbServer server(24, std::string(), 1024, 768);
    if (!server.ok())
        GTEST_SKIP() << "no X server of that size";
    TempDir home;
    std::string lib = home.file("lib");
    makeLibrary(lib, {"9.5"});
    RunningNavigator nav(home.path(),
                         {program, "-lib", lib, "-os", "9.5", "-xrm", "*watchLibrary: False"},
                         {"DISPLAY=" + server.display()});
    Display* dpy = XOpenDisplay(server.display().c_str());
    ASSERT_NE(dpy, nullptr);
    Window root = DefaultRootWindow(dpy);
    Window win = None;
    EXPECT_TRUE(pumpUntil(
        [&] {
            win = findTitled(dpy, root, "Vordixon -- Ostrel 9.5");
            return win != None && viewable(dpy, win);
        },
        60000));
    XWindowAttributes a = {};
    int x = -1, y = -1;
    Window child;
    if (win != None && XGetWindowAttributes(dpy, win, &a))
        XTranslateCoordinates(dpy, win, root, 0, 0, &x, &y, &child);
    XCloseDisplay(dpy);
    ASSERT_NE(win, (Window)None);
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + a.width, 1024);
    EXPECT_LE(y + a.height, 768);
}

// Whether the process holds the file open: the navigator opens the library's location
// database only once its own display connection is open.
bool holdsOpen(pid_t pid, const std::string& file)
{
    std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* fds = opendir(folder.c_str());
    bool found = false;
    while (struct dirent* entry = fds && !found ? readdir(fds) : nullptr) {
        char target[4096];
        ssize_t n = readlink((folder + "/" + entry->d_name).c_str(), target, sizeof target - 1);
        found = n > 0 && std::string(target, static_cast<size_t>(n)) == file;
    }
    if (fds)
        closedir(fds);
    return found;
}

// A server that resets when its last client leaves, with no client of the test's while the
// navigator starts: the run-once check's connection is not the last one to leave before the
// navigator's own is open, and every start opens its window.
TEST(Program, EveryStartOnABareServerOpensItsWindow)
{
    XvfbServer server(24, std::string(), 1024, 768, true);
    if (!server.ok())
        GTEST_SKIP() << "no Xvfb";
    TempDir home;
    std::string lib = home.file("lib");
    makeLibrary(lib, {"9.7"});
    char real[4096];
    ASSERT_NE(realpath((lib + "/9.7/structs.refs").c_str(), real), nullptr);
    for (int start = 1; start <= 20; start++) {
        SCOPED_TRACE(start);
        RunningNavigator navigator(home.path(), {program, "-lib", lib, "-os", "9.7"},
                                   {"DISPLAY=" + server.display()});
        int status = 0;
        bool ended = false;
        ASSERT_TRUE(pumpUntil(
            [&] {
                ended = waitpid(navigator.pid(), &status, WNOHANG) == navigator.pid();
                return ended || holdsOpen(navigator.pid(), real);
            },
            30000));
        ASSERT_FALSE(ended) << "the navigator ended with status " << WEXITSTATUS(status);
        Display* dpy = XOpenDisplay(server.display().c_str());
        ASSERT_NE(dpy, nullptr);
        Window root = DefaultRootWindow(dpy);
        EXPECT_TRUE(pumpUntil(
            [&] {
                Window w = findTitled(dpy, root, "Vordixon -- Ostrel 9.7");
                return w != None && viewable(dpy, w);
            },
            30000));
        kill(navigator.pid(), SIGTERM);
        waitpid(navigator.pid(), nullptr, 0);
        XCloseDisplay(dpy);
    }
}

// Started straight from the build tree, where the X search path leads to no resource file of
// its class, the navigator shows its words, not the names of its resources.
TEST(Program, StartedWithoutItsResourceFileOnThePathItShowsItsWords)
{
    XvfbServer server(24, std::string(), 1024, 768, true);
    if (!server.ok() || access(VORDIX_MOTIF_TEXT_LOG, R_OK) != 0)
        GTEST_SKIP() << "no Xvfb or no text log";
    TempDir home;
    std::string lib = home.file("lib");
    makeLibrary(lib, {"9.7"});
    std::string log = home.file("texts");
    RunningNavigator navigator(home.path(), {program, "-lib", lib, "-os", "9.7"},
                               {"DISPLAY=" + server.display(),
                                "XUSERFILESEARCHPATH=" + home.file("nowhere") + "/%N",
                                "XAPPLRESDIR=" + home.file("nowhere"),
                                "LD_PRELOAD=" VORDIX_MOTIF_TEXT_LOG, "VORDIX_TEXT_LOG=" + log,
                                "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"});
    auto logged = [&](const std::string& text) {
        return readFile(log).find(std::string(1, '\0') + text + '\0') != std::string::npos;
    };
    EXPECT_TRUE(pumpUntil([&] { return logged("Save State on Exit"); }, 30000)) << readFile(log);
    EXPECT_FALSE(logged("saveVordState"));
}

} // namespace
