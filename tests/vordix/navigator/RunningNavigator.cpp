/*
 * Starts the navigator as a child process and works it from outside, through the X display and
 * signals. The constructor only forks and executes; waitWindow must succeed before close,
 * chooseMenuItem or screenshot, since these act on the window it stores. Both ways of ending the
 * program go through one wait that collects the child and clears its process id, which leaves the
 * destructor nothing to kill. The free functions read result rows from the window's pixels and
 * fetch the sample library's options from a script.
 */
#include <gtest/gtest.h>

#include "RunningNavigator.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "NavigatorTestSupport.h"
#include "locations/sources/ProcessRunner.h"
#include "platform/wf/WfApp.h"
#include "support/Unprivileged.h"
#include "vordix_build_paths.h"

const std::string navigatorProgram = std::string(VORDIX_BINARY_DIR) + "/vordix";

namespace {

// What the screen shows over a rectangle of the window (menus dropped over it included).
std::vector<unsigned long> onScreen(Display* dpy, Window w, int x, int y, int width, int height)
{
    Window root = DefaultRootWindow(dpy), child;
    int left = 0, top = 0;
    if (!XTranslateCoordinates(dpy, w, root, x, y, &left, &top, &child))
        return {};
    // Reading from the root window is what brings in menus, which are windows of their own. The
    // rectangle must lie wholly on the screen, or XGetImage raises a BadMatch error.
    XImage* image = XGetImage(dpy, root, left, top, width, height, AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::vector<unsigned long> pixels;
    for (int j = 0; j < height; j++)
        for (int i = 0; i < width; i++)
            pixels.push_back(XGetPixel(image, i, j));
    XDestroyImage(image);
    return pixels;
}

} // namespace

std::vector<int> resultRows(Display* dpy, Window w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a))
        return {};
    int top = a.height * 2 / 3, bottom = a.height - 60;
    XImage* image = XGetImage(dpy, w, 0, top, 60, bottom - top, AllPlanes, ZPixmap);
    if (!image)
        return {};
    // This pixel stands for the background, so it must be free of ink; it lies left of the columns
    // 20 to 49 searched below.
    unsigned long background = XGetPixel(image, 5, 5);
    // An icon may be drawn in strokes with background lines between them: a band ends only
    // after a few lines without ink.
    const int gap = 6;
    std::vector<int> rows;
    int start = -1, last = -1;
    for (int y = 0; y < bottom - top; y++) {
        bool ink = false;
        for (int x = 20; x < 50 && !ink; x++)
            ink = XGetPixel(image, x, y) != background;
        if (ink && start < 0)
            start = y;
        if (ink)
            last = y;
        if (!ink && start >= 0 && y - last > gap) {
            rows.push_back(top + (start + last) / 2);
            start = -1;
        }
    }
    XDestroyImage(image);
    return rows;
}

std::vector<std::string> sampleLibraryArgs()
{
    std::string out;
    // The online-book library of this build tree.
    ProcessRunner::run({std::string(VORDIX_SOURCE_DIR) + "/scripts/sample-args"}, out, 20000,
                       {std::string("VORDIX_BUILD=") + VORDIX_BINARY_DIR});
    std::vector<std::string> args;
    std::istringstream in(out);
    // One argument is taken per line, so an argument may contain spaces.
    for (std::string line; std::getline(in, line);)
        args.push_back(line);
    return args;
}

std::string optionValue(const std::vector<std::string>& args, const std::string& option)
{
    // Adding to i instead of subtracting from size() keeps an empty list from wrapping around. An
    // option in last place has no value and gives "".
    for (size_t i = 0; i + 1 < args.size(); i++)
        if (args[i] == option)
            return args[i + 1];
    return "";
}

RunningNavigator::RunningNavigator(const std::string& home, const std::vector<std::string>& argv,
                                   const std::vector<std::string>& env, bool unprivileged,
                                   const std::string& errors)
    : _pid(-1), _window(None)
{
    std::string resources = std::string(VORDIX_SOURCE_DIR) + "/data/app-defaults/%N";
    _pid = fork();
    // The parent leaves here, and so does a failed fork, whose -1 the destructor passes over.
    if (_pid != 0)
        return;
    setenv("HOME", home.c_str(), 1);
    setenv("XUSERFILESEARCHPATH", resources.c_str(), 1);
    if (!errors.empty() && !freopen(errors.c_str(), "w", stderr))
        _exit(127);
    // These come after the defaults above, so a test can replace them. putenv keeps the pointer it
    // is given, hence the copy.
    for (const std::string& e : env)
        putenv(strdup(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Privileges are dropped last, after the error file has been opened with the test's own
    // rights.
    if (!unprivileged || dropToNobody())
        execv(navigatorProgram.c_str(), args.data());
    // Reached only when the program could not be started; _exit keeps the child from running the
    // test's exit handlers.
    _exit(127);
}

RunningNavigator::~RunningNavigator()
{
    // A result of 0 means the child is still running; one that has already ended is collected by
    // this same call.
    if (_pid > 0 && waitpid(_pid, nullptr, WNOHANG) == 0) {
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
}

bool RunningNavigator::waitWindow(const std::string& title, int ms)
{
    Display* dpy = theApplication->display();
    Window root = DefaultRootWindow(dpy);
    return pumpUntil(
        [&] {
            // Looked up afresh on each poll, so after a timeout this holds the last answer, which
            // may be None.
            _window = findTitled(dpy, root, title);
            return _window != None && viewable(dpy, _window);
        },
        ms);
}

int RunningNavigator::close(int ms)
{
    Display* dpy = theApplication->display();
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = _window;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    // With an empty event mask the server sends the event to the client that created the window,
    // whatever events it selected.
    XSendEvent(dpy, _window, False, NoEventMask, &ev);
    XFlush(dpy);
    return waitEnd(ms);
}

int RunningNavigator::terminate(int ms)
{
    kill(_pid, SIGTERM);
    return waitEnd(ms);
}

int RunningNavigator::waitEnd(int ms)
{
    int status = -1;
    // On a timeout _pid is kept, so the destructor can still kill the program. Death by a signal
    // also returns -1.
    if (!pumpUntil([&] { return waitpid(_pid, &status, WNOHANG) == _pid; }, ms))
        return -1;
    _pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool RunningNavigator::chooseMenuItem(int menuX, int itemY)
{
    Display* dpy = theApplication->display();
    std::string id = std::to_string(_window);
    // The item is clicked once the menu shows over the window.
    std::vector<unsigned long> before = onScreen(dpy, _window, menuX - 30, 30, 120, 40);
    return xdo({"mousemove", "--window", id, std::to_string(menuX), "16", "click", "1"}) &&
           pumpUntil([&] { return onScreen(dpy, _window, menuX - 30, 30, 120, 40) != before; }) &&
           xdo({"mousemove", "--window", id, std::to_string(menuX + 14), std::to_string(itemY),
                "click", "1"});
}

bool RunningNavigator::xdo(const std::vector<std::string>& args)
{
    ProcessRunner::Args argv {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out;
    return ProcessRunner::run(argv, out, 20000) == 0;
}

bool RunningNavigator::screenshot(const std::string& path)
{
    std::string out;
    ProcessRunner::Args xwd {"xwd", "-silent", "-id", std::to_string(_window)};
    // The dump arrives on convert's standard input, so no intermediate file is written.
    ProcessRunner::Args convert {"convert", "xwd:-", "png:" + path};
    return ProcessRunner::runPiped(xwd, convert, out, 20000) == 0 &&
           access(path.c_str(), R_OK) == 0;
}
