// GoogleTest (through the X test support) before the X headers, whose macros it would trip over.
#include <gtest/gtest.h>

#include "WindowManager.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/wf/WfApp.h"
#include "support/XTestSupport.h"

WindowManager::WindowManager() : _dir(), _pid(-1)
{
    std::string rc = _dir.file("twmrc");
    _dir.write("twmrc", "RandomPlacement\nNoGrabServer\nUsePPosition \"on\"\n");
    _pid = fork();
    if (_pid == 0) {
        // In the C locale it looks for no fonts of other character sets.
        setenv("LC_ALL", "C", 1);
        execlp("twm", "twm", "-f", rc.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
}

WindowManager::~WindowManager()
{
    if (_pid > 0) {
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
    }
}

bool WindowManager::running()
{
    Display* dpy = theApplication->display();
    return _pid > 0 && pumpUntil([&] {
               XWindowAttributes a;
               XGetWindowAttributes(dpy, DefaultRootWindow(dpy), &a);
               return (a.all_event_masks & SubstructureRedirectMask) != 0;
           });
}
