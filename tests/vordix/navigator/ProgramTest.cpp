#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "NavigatorTestSupport.h"
#include "ProcessRunner.h"
#include "WfApp.h"
#include "support/TempDir.h"

namespace {

const std::string program = std::string(VORDIX_BINARY_DIR) + "/vordix";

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
    EXPECT_EQ(err,
              "Unrecognized arguments: a b \n"
              "Usage: vordix [-os ostrel_version] [-brevialib brevia_path] [-quorvellib "
              "quorvel_path] [-taskcardlib taskcard_path]\n");
}

int ignoreError(Display*, XErrorEvent*) { return 0; }

Window findTitledIn(Display* dpy, Window w, const std::string& name);

// A window of the display whose WM_NAME is name, or None. Other clients' windows may go
// away during the walk: those errors are ignored.
Window findTitled(Display* dpy, Window w, const std::string& name)
{
    XSync(dpy, False);
    XErrorHandler previous = XSetErrorHandler(ignoreError);
    Window found = findTitledIn(dpy, w, name);
    XSync(dpy, False);
    XSetErrorHandler(previous);
    return found;
}

Window findTitledIn(Display* dpy, Window w, const std::string& name)
{
    char* title = nullptr;
    if (XFetchName(dpy, w, &title) && title) {
        bool match = name == title;
        XFree(title);
        if (match)
            return w;
    }
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n))
        return None;
    Window found = None;
    for (unsigned int i = 0; i < n && found == None; i++)
        found = findTitledIn(dpy, children[i], name);
    if (children)
        XFree(children);
    return found;
}

// Ends a child that a failed test left running.
struct ChildGuard {
    pid_t pid;
    ~ChildGuard()
    {
        if (waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

bool viewable(Display* dpy, Window w)
{
    XWindowAttributes a;
    return XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
}

// The options reach the settings, and a second start hands over to the first, which shows
// its window again and keeps its release.
TEST(Program, OptionsReachTheSettingsAndASecondStartHandsOver)
{
    TempDir home;
    std::string lib = home.file("lib");
    // A release no other test names, so that only this program's window carries the title.
    makeLibrary(lib, {"5.3", "9.7"});
    pid_t first = fork();
    if (first == 0) {
        setenv("HOME", home.path().c_str(), 1);
        execl(program.c_str(), program.c_str(), "-lib", lib.c_str(), "-os", "9.7", "-brevialib",
              "/books", "-defbrevialib", "/ignored", static_cast<char*>(nullptr));
        _exit(127);
    }
    ChildGuard guard{first};
    Display* dpy = theApplication->display();
    Window root = DefaultRootWindow(dpy);
    Window win = None;
    ASSERT_TRUE(pumpUntil([&] { return (win = findTitled(dpy, root, "Vordixon -- Ostrel 9.7")) != None; }, 20000));
    XUnmapWindow(dpy, win);
    ASSERT_TRUE(pumpUntil([&] { return !viewable(dpy, win); }));

    std::string err;
    EXPECT_EQ(runProgram({program, "-os", "5.3"}, home.path(), &err), 0);
    EXPECT_TRUE(pumpUntil([&] { return viewable(dpy, win); }, 10000));
    EXPECT_EQ(findTitled(dpy, root, "Vordixon -- Ostrel 9.7"), win);

    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = win;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    XSendEvent(dpy, win, False, NoEventMask, &ev);
    XFlush(dpy);
    int status = -1;
    ASSERT_TRUE(pumpUntil([&] { return waitpid(first, &status, WNOHANG) == first; }, 20000));
    std::vector<std::string> rc = lines(readFile(home.file(".vordixrc")));
    ASSERT_GE(rc.size(), 14u);
    EXPECT_EQ(rc[5], "lib=" + lib);
    EXPECT_EQ(rc[6], "os=9.7");
    EXPECT_EQ(rc[10], "defBreviaLib=/books");
    EXPECT_EQ(rc[11], "breviaMap=5.3=/books|6.2=/books");
}

}  // namespace
