// The real navigator program run by a test on the test's display: started with a private
// home, found by its window title, driven with synthetic input through xdotool, pictured
// with xwd, and closed as a window manager would.
#ifndef RUNNING_NAVIGATOR_H
#define RUNNING_NAVIGATOR_H

#include <sys/types.h>

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "support/XTestSupport.h"

// The program built with the tests.
extern const std::string navigatorProgram;


// Rows of the navigator's results pane, as bands of lines holding anything but the background
// in the icon column (strokes a few lines apart count as one band); each band's middle line, top to bottom, in the window's coordinates.
std::vector<int> resultRows(Display* dpy, Window w);

// The options that open the sample library, as the run script gives them, and the value
// that follows an option among them ("" when it is not there).
std::vector<std::string> sampleLibraryArgs();
std::string optionValue(const std::vector<std::string>& args, const std::string& option);

class RunningNavigator {
public:
    // Starts the program with argv (argv[0] is the name it runs under) and HOME set to home;
    // env adds "NAME=value" settings. The application's resource file is the project's. An
    // unprivileged program runs as the user nobody when the test runs as root. Its standard
    // error goes to the file errors when one is named.
    RunningNavigator(const std::string& home, const std::vector<std::string>& argv,
                     const std::vector<std::string>& env = {}, bool unprivileged = false,
                     const std::string& errors = "");
    // A program still running is killed.
    ~RunningNavigator();
    RunningNavigator(const RunningNavigator&) = delete;
    RunningNavigator& operator=(const RunningNavigator&) = delete;

    pid_t pid() const { return _pid; }
    // Waits until a window with this title is viewable; it becomes window().
    bool waitWindow(const std::string& title, int ms = 20000);
    Window window() const { return _window; }
    // Asks the main window to close (WM_DELETE_WINDOW) and waits for the program's end;
    // returns its exit status, -1 when it did not end normally in time.
    int close(int ms = 20000);
    // Sends SIGTERM, as a session ending does, and waits as close does.
    int terminate(int ms = 20000);
    // Clicks the menu bar's title at menuX and, once its menu shows, the item at itemY (in
    // the window's coordinates); true when both clicks were made.
    bool chooseMenuItem(int menuX, int itemY);
    // Runs xdotool with these arguments; true when it succeeded.
    bool xdo(const std::vector<std::string>& args);
    // Writes a PNG picture of the main window; true when it was written.
    bool screenshot(const std::string& path);

private:
    int waitEnd(int ms);

    pid_t _pid;
    Window _window;
};

#endif
