#include "platform/wf/WfApp.h"

#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <X11/cursorfont.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ostrel/readdoor.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfSimpleWindow.h"
#include "platform/wf/WfSubProcessRep.h"

WfApp* theApplication = nullptr;

namespace {

// A resource file is a few pages; a larger one is not read.
const size_t RESOURCE_FILE_BOUND = 4u << 20;

std::string programName(const char* argv0)
{
    if (!argv0 || !*argv0)
        return "wfapp";
    const char* slash = std::strrchr(argv0, '/');
    return slash ? slash + 1 : argv0;
}

// The display a command line names with "-display" (or a prefix of it, as the toolkit takes
// them), else null for $DISPLAY: read before the toolkit takes the option out of the line.
const char* displayArgument(int argc, char** argv)
{
    static const std::string option = "-display";
    const char* named = nullptr;
    for (int i = 1; argv && i + 1 < argc; i++) {
        std::string arg = argv[i];
        if (arg.size() >= 2 && option.compare(0, arg.size(), arg) == 0)
            named = argv[i + 1];
    }
    return named;
}

// The toolkit copies HOME whole into path buffers of this size.
const size_t HOME_BUFFER = 1024;

// Who else may put files in the folder home, where the toolkit, the programs and the engine read
// settings that name the programs they run (a browser, a spooler): empty when no one but the
// user and root. A group the user belongs to first (a group of the user's own) is the user's.
std::string homeOpenToOthers(const char* home)
{
    struct stat st;
    if (!home || !*home || stat(home, &st) != 0 || !S_ISDIR(st.st_mode))
        return "";
    if (st.st_uid != geteuid() && st.st_uid != 0) {
        const struct passwd* owner = getpwuid(st.st_uid);
        return "a folder of another user (" +
               std::string(owner && owner->pw_name ? owner->pw_name : std::to_string(st.st_uid)) +
               ")";
    }
    if ((st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && st.st_gid != getegid()))
        return "a folder other users may write in";
    return "";
}

} // namespace

std::string WfApp::environmentProblem()
{
    const char* home = getenv("HOME");
    size_t length = home ? strlen(home) : 0;
    if (length >= HOME_BUFFER)
        return "HOME is " + std::to_string(length) + " bytes long; the X toolkit takes at most " +
               std::to_string(HOME_BUFFER - 1);
    std::string others = homeOpenToOthers(home);
    if (!others.empty())
        return "HOME is " + std::string(home) + ", " + others +
               ": the settings read from it could be anyone's; set HOME to a folder of your own";
    return "";
}

WfApp::WfApp(const char* appClassName, int* argc, char** argv, XrmOptionDescRec* options,
             Cardinal numOptions)
    : WfComponent(appClassName), _appClass(appClassName ? appClassName : "WfApp"), _argc(argc),
      _argv(argv), _appContext(nullptr), _display(nullptr), _busyCursor(None), _busyCount(0),
      _beingDestroyed(0), _quit(0)
{
    theApplication = this;
    _appName = programName(argv && argc && *argc > 0 ? argv[0] : nullptr);
    XtToolkitInitialize();
    _appContext = XtCreateApplicationContext();
    int dummyArgc = 0;
    const char* tried = XDisplayName(displayArgument(argc ? *argc : 0, argv));
    std::string triedName = tried ? tried : "";
    _display = XtOpenDisplay(_appContext, nullptr, _appName.c_str(), _appClass.c_str(), options,
                             numOptions, argc ? argc : &dummyArgc, argv);
    if (!_display) {
        std::fprintf(stderr, "%s: cannot open display \"%s\"\n", _appName.c_str(),
                     triedName.c_str());
        std::exit(1);
    }
    // The shell stays unmapped: it is the parent of the shared dialogs and the holder of
    // application-wide resources. It is realized so that dialogs have a window to lean on.
    _w = XtVaAppCreateShell(_appName.c_str(), _appClass.c_str(), applicationShellWidgetClass,
                            _display, XmNmappedWhenManaged, False, XmNwidth, 1, XmNheight, 1,
                            nullptr);
    XtRealizeWidget(_w);
    installDestroyHandler();
}

void WfApp::addFallbackResources(std::initializer_list<const char*> files)
{
    for (const char* file : files) {
        // Read through the door, so that a pipe in the file's place is refused, not waited on.
        std::string text;
        if (RDreadWhole(file, RESOURCE_FILE_BOUND, text)) {
            XrmDatabase database = XtDatabase(_display);
            XrmCombineDatabase(XrmGetStringDatabase(text.c_str()), &database, False);
            return;
        }
    }
}

WfApp::~WfApp()
{
    _beingDestroyed = 1;
    WfSubProcessRep::killChildrenOnExit();
    for (auto it = _adopted.rbegin(); it != _adopted.rend(); ++it)
        delete *it;
    _adopted.clear();
    // Destroying the application shell destroys the windows' shells below it.
    _windows.clear();
    if (_busyCursor != None)
        XFreeCursor(_display, _busyCursor);
    if (_w) {
        removeDestroyHandler();
        XtDestroyWidget(_w);
        _w = nullptr;
    }
    XtDestroyApplicationContext(_appContext);
    if (theApplication == this)
        theApplication = nullptr;
}

const char* WfApp::className()
{
    return _appClass.c_str();
}

int WfApp::run()
{
    while (!_quit)
        dispatchNextEvent();
    _quit = 0;
    WfSubProcessRep::killChildrenOnExit();
    return 0;
}

void WfApp::quitYourself()
{
    std::vector<WfSimpleWindow*> windows = _windows;
    for (WfSimpleWindow* w : windows)
        if (!w->okToQuit())
            return;
    for (WfSimpleWindow* w : windows)
        w->handleWmQuitMessage();
    _quit = 1;
}

void WfApp::handleRawEvent(XEvent* event)
{
    XtDispatchEvent(event);
}

void WfApp::dispatchNextEvent()
{
    if (XtAppPending(_appContext) & XtIMXEvent) {
        XEvent event;
        XtAppNextEvent(_appContext, &event);
        handleRawEvent(&event);
    } else {
        // Blocks until something comes; a timer or an input handled here may end the caller's
        // loop, which XtAppNextEvent alone would not notice until the next X event.
        XtAppProcessEvent(_appContext, XtIMAll);
    }
}

void WfApp::handlePendingEvents()
{
    XFlush(_display);
    while (XtAppPending(_appContext))
        XtAppProcessEvent(_appContext, XtIMAll);
}

void WfApp::setCursorOnWindows(Cursor cursor)
{
    for (WfSimpleWindow* w : _windows) {
        Widget shell = w->baseWidget();
        if (shell && XtIsRealized(shell)) {
            if (cursor == None)
                XUndefineCursor(_display, XtWindow(shell));
            else
                XDefineCursor(_display, XtWindow(shell), cursor);
        }
    }
    XFlush(_display);
}

void WfApp::busy(const char* message, WfSimpleWindow* window)
{
    if (_busyCount++ == 0) {
        if (_busyCursor == None)
            _busyCursor = XCreateFontCursor(_display, XC_watch);
        setCursorOnWindows(_busyCursor);
    }
    if (message) {
        _busyMessage = WfResolveMessage(message);
        if (window)
            window->setBusyMessage(_busyMessage.c_str());
    }
}

void WfApp::notBusy()
{
    if (_busyCount == 0)
        return;
    if (--_busyCount == 0) {
        setCursorOnWindows(None);
        for (WfSimpleWindow* w : _windows)
            w->setBusyMessage(nullptr);
        _busyMessage.clear();
    }
}

int WfApp::parseCommandLine(XrmOptionDescRec* options, Cardinal numOptions)
{
    if (!_argc || !_argv)
        return 0;
    if (options && numOptions > 0) {
        XrmDatabase db = XtDatabase(_display);
        XrmParseCommand(&db, options, static_cast<int>(numOptions), _appName.c_str(), _argc, _argv);
    }
    return *_argc;
}

int WfApp::isBeingDestroyed(Widget w) const
{
    if (_beingDestroyed)
        return 1;
    return w ? w->core.being_destroyed : 0;
}

WfSimpleWindow* WfApp::mainWindow() const
{
    return _windows.empty() ? nullptr : _windows.front();
}

void WfApp::registerWindow(WfSimpleWindow* window)
{
    if (std::find(_windows.begin(), _windows.end(), window) == _windows.end())
        _windows.push_back(window);
}

void WfApp::unregisterWindow(WfSimpleWindow* window)
{
    _windows.erase(std::remove(_windows.begin(), _windows.end(), window), _windows.end());
}
