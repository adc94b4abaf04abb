/*
 * Starts a private X server, twm and one Xt application for the whole test run, and supplies the
 * helpers that pump events, take screenshots, press buttons and read widgets. A global test
 * environment fills the shared world before the first test and empties it after the last, so
 * helpers that use the display or its warnings work only in between. Nothing handles X events in
 * the background: a test must pump to see a window appear. PrintBoxTest adds a fresh spool tree
 * and callback log per test and destroys the shells it made before the spooler world goes.
 */
#include "PrintUiFixture.h"

#include "support/Screenshot.h"
#include "support/XvfbServer.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xutil.h>
#include <Xm/List.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <stdio.h>
#include <sys/stat.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
LeaksIgnored::LeaksIgnored()
{
    // The switch belongs to the calling thread and nests, so guards may overlap as long as each
    // dies on the thread that made it.
    __lsan_disable();
}
LeaksIgnored::~LeaksIgnored()
{
    __lsan_enable();
}
#else
// Without AddressSanitizer the guard does nothing, so tests can use it unconditionally.
LeaksIgnored::LeaksIgnored()
{
}
LeaksIgnored::~LeaksIgnored()
{
}
#endif

const char* const puiPanelVariable = "VORDIX_TEST_PANEL_DIR";

namespace {

struct World {
    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<DisplayProgram> twm;
    TempDir dir;
    XtAppContext app = nullptr;
    Display* dpy = nullptr;
    Widget top = nullptr;
    std::vector<std::string> warnings;
};

// Null except between the environment's SetUp and TearDown.
World* world = nullptr;

void recordWarning(String message)
{
    // A null message is stored as an empty string, since a std::string cannot be built from null.
    world->warnings.push_back(message ? message : "");
}

// Until a window manager holds the root window's redirection.
bool managerRunning(Display* dpy)
{
    // One client at a time may select this redirection on the root. all_event_masks joins the
    // masks of all clients, so the bit shows up here although another program selected it.
    XWindowAttributes attrs;
    return XGetWindowAttributes(dpy, DefaultRootWindow(dpy), &attrs) &&
           (attrs.all_event_masks & SubstructureRedirectMask);
}

class PrintUiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        world = new World;
        world->server.reset(new XvfbServer(24, std::string(), 1280, 1024));
        ASSERT_TRUE(world->server->ok());
        setenv("DISPLAY", world->server->display().c_str(), 1);
        // Windows go where they ask to be, or anywhere: no placing by hand.
        std::string rc = world->dir.write("twmrc", "RandomPlacement\nUsePPosition \"on\"\n"
                                                   "NoGrabServer\n");
        world->twm.reset(new DisplayProgram(world->server->display(), {"twm", "-f", rc}));
        XtToolkitInitialize();
        world->app = XtCreateApplicationContext();
        // Installed before the display is opened, so warnings from the opening are collected too.
        XtAppSetWarningHandler(world->app, recordWarning);
        int argc = 1;
        char name[] = "printui";
        char* argv[] = {name, nullptr};
        world->dpy = XtOpenDisplay(world->app, world->server->display().c_str(), "printui",
                                   "PrintUi", nullptr, 0, &argc, argv);
        ASSERT_TRUE(world->dpy);
        // Waits before any shell is mapped: a window mapped without the redirection in place would
        // not pass through twm. The pump needs just the context and the display, which exist by
        // now.
        ASSERT_TRUE(puiPump([] { return managerRunning(world->dpy); }, 20000))
            << "twm did not start";
        Arg args[4];
        XtSetArg(args[0], XtNwidth, 200);
        XtSetArg(args[1], XtNheight, 60);
        // At 200 by 60 the shell ends at 1100, 860 on the 1280 by 1024 screen, which leaves the
        // upper left to the dialogs.
        XtSetArg(args[2], XtNgeometry, "+900+800");
        XtSetArg(args[3], XtNmappedWhenManaged, True);
        world->top = XtAppCreateShell("printui", "PrintUi", applicationShellWidgetClass, world->dpy,
                                      args, 4);
        XtRealizeWidget(world->top);
        setenv(puiPanelVariable, world->dir.path().c_str(), 1);
    }
    void TearDown() override
    {
        XtDestroyWidget(world->top);
        puiPump([] { return false; }, 50);
        // The connection closes before the server stops, because Xlib ends the process when it
        // loses a connection still in use.
        XtCloseDisplay(world->dpy);
        XtDestroyApplicationContext(world->app);
        world->twm.reset();
        world->server.reset();
        delete world;
        world = nullptr;
    }
};

::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new PrintUiEnvironment);

// The flag is a local of puiPump, so a timer must not outlive the round that set it.
void stopTimer(XtPointer flag, XtIntervalId*)
{
    *static_cast<bool*>(flag) = true;
}

} // namespace

XtAppContext puiApp()
{
    return world->app;
}
Display* puiDisplay()
{
    return world->dpy;
}
Widget puiTop()
{
    return world->top;
}

// The condition is called several times a round and should be cheap and free of side effects. One
// that is always false simply runs the event loop for about ms milliseconds, as the teardowns do.
bool puiPump(const std::function<bool()>& cond, int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    XSync(world->dpy, False);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return cond();
        // Wakes now and then to look at what other programs did.
        bool woke = false;
        // XtAppProcessEvent blocks when nothing is pending; this timer bounds the wait to about 20
        // ms, so changes that send no X event, such as a file growing, are noticed.
        XtIntervalId id = XtAppAddTimeOut(world->app, 20, stopTimer, &woke);
        while (!woke && !cond())
            XtAppProcessEvent(world->app, XtIMAll);
        // If the condition ended the round first, the timer is still pending and points at woke,
        // which is about to go out of scope.
        if (!woke)
            XtRemoveTimeOut(id);
        XSync(world->dpy, False);
    }
    return true;
}

std::vector<std::string> puiTakeWarnings()
{
    std::vector<std::string> out;
    // The swap leaves the store empty, so a warning is returned once.
    out.swap(world->warnings);
    return out;
}

void puiRootPosition(Display* dpy, Window w, int* x, int* y)
{
    Window child;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, x, y, &child);
}

void puiScreenshot(const std::string& name)
{
    Display* dpy = world->dpy;
    // Whatever is queued is drawn first (exposures of windows just mapped).
    for (int round = 0; round < 50; round++) {
        // Handling one batch can cause more drawing and more events, so this repeats until a sync
        // brings nothing new. The limit of 50 rounds keeps a steady source of events from holding
        // it forever.
        XSync(dpy, False);
        if (!XtAppPending(world->app))
            break;
        while (XtAppPending(world->app))
            XtAppProcessEvent(world->app, XtIMAll);
    }
    Window rootWin = DefaultRootWindow(dpy);
    XWindowAttributes attrs;
    XGetWindowAttributes(dpy, rootWin, &attrs);
    XImage* img = XGetImage(dpy, rootWin, 0, 0, unsigned(attrs.width), unsigned(attrs.height),
                            AllPlanes, ZPixmap);
    ASSERT_TRUE(img);
    EXPECT_TRUE(saveScreenshot(img, "print-ui", name));
    XDestroyImage(img);
}

namespace {

void logCB(Widget, XtPointer logPtr, XtPointer call)
{
    CallbackLog* log = static_cast<CallbackLog*>(logPtr);
    PuiPrintBoxCallbackStruct* cbs = static_cast<PuiPrintBoxCallbackStruct*>(call);
    // Reasons pile up, while position and value are overwritten each time. Printer and job id
    // change only when the call carries one, so they may stem from an earlier callback than the
    // last reason.
    log->reasons.push_back(cbs->reason);
    if (cbs->printer)
        log->printer = cbs->printer;
    log->position = cbs->position;
    log->value = cbs->value;
    if (cbs->job && cbs->job->id)
        log->jobId = cbs->job->id;
}

} // namespace

// The box keeps a pointer to this log, which must stay in place until the box is destroyed.
// Attaching twice would record each callback twice.
void CallbackLog::attach(Widget box)
{
    for (const char* name :
         {PuiNprintCallback, PuiNuser1Callback, PuiNuser2Callback, PuiNuser3Callback,
          PuiNuser4Callback, PuiNsaveCallback, PuiNcancelCallback, PuiNhelpCallback,
          PuiNjobInfoCallback, PuiNerrorCallback, PuiNoptionErrorCallback})
        XtAddCallback(box, name, logCB, this);
    XtAddCallback(box, PuiNprinterSelectCallback, logCB, this);
    XtAddCallback(box, PuiNprinterActionCallback, logCB, this);
}

void PrintBoxTest::SetUp()
{
    SpoolTest::SetUp();
    root = dir.file("spool");
    // Parents come before children, as mkdir makes one level at a time; the empty entry is the
    // root itself.
    for (const char* d : {"", "/member", "/interface", "/class", "/settings", "/gui_interface",
                          "/gui_interface/ELF"})
        mkdir((root + d).c_str(), 0755);
    SLSetPath(SL_PATH_SPOOL_ROOT, root.c_str());
    fake(SL_PATH_LPSTAT, "lpstat", "scheduler is running\n");
    fake(SL_PATH_LP, "lp", "request id is alpha-7 (1 file(s))\n");
    puiTakeWarnings();
}

void PrintBoxTest::TearDown()
{
    for (Widget shell : shells)
        XtDestroyWidget(shell);
    shells.clear();
    puiPump([] { return false; }, 30);
    SpoolTest::TearDown();
}

// With "alpha" and "Front desk" the interface file ends in NAME="Front desk"; an empty description
// leaves that line out.
void PrintBoxTest::printer(const std::string& name, const std::string& description)
{
    mkdir((root + "/settings/" + name).c_str(), 0755);
    dir.write("spool/member/" + name, "/dev/lp0\n");
    dir.write("spool/interface/" + name,
              "#!/bin/sh\nTYPE=PostScript\n" +
                  (description.empty() ? std::string() : "NAME=\"" + description + "\"\n"));
}

void PrintBoxTest::makeClass(const std::string& name, const std::string& member)
{
    dir.write("spool/class/" + name, member + "\n");
}

// The box comes back unmanaged, and the caller manages it when ready. Either way its shell is
// noted for TearDown. The log is attached after creation, so callbacks run during creation are not
// recorded.
Widget PrintBoxTest::makeBox(std::vector<Arg> args, bool dialog)
{
    Widget box;
    if (dialog) {
        box = PuiCreatePrintDialog(puiTop(), "printBox", args.data(), Cardinal(args.size()));
        shells.push_back(XtParent(box));
    } else {
        Widget shell = XtAppCreateShell("boxShell", "PrintUi", topLevelShellWidgetClass,
                                        puiDisplay(), nullptr, 0);
        shells.push_back(shell);
        box = PuiCreatePrintBox(shell, "printBox", args.data(), Cardinal(args.size()));
    }
    log.attach(box);
    return box;
}

std::vector<std::string> PrintBoxTest::listLines(Widget box)
{
    XmString* items = nullptr;
    int count = 0;
    // The items belong to the list widget and must not be freed here.
    XtVaGetValues(PB(box).printerSelectionList, XmNitems, &items, XmNitemCount, &count, nullptr);
    std::vector<std::string> lines;
    for (int i = 0; i < count; i++) {
        std::string line;
        XmStringContext ctx;
        if (XmStringInitContext(&ctx, items[i])) {
            char* text;
            XmStringCharSet tag;
            XmStringDirection dir;
            Boolean sep;
            // Joins the segments whatever their tag, so a line in several fonts reads as one
            // string. Text and tag are copies that the caller frees.
            while (XmStringGetNextSegment(ctx, &text, &tag, &dir, &sep)) {
                line += text;
                XtFree(text);
                XtFree(tag);
            }
            XmStringFreeContext(ctx);
        }
        lines.push_back(line);
    }
    return lines;
}

std::string puiFieldText(Widget field)
{
    char* text = XmTextFieldGetString(field);
    std::string s = text ? text : "";
    XtFree(text);
    return s;
}

// Adds at the end and keeps what is there: typing "cd" into a field holding "ab" gives "abcd".
void PrintBoxTest::type(Widget field, const std::string& text)
{
    XmTextFieldInsert(field, XmTextFieldGetLastPosition(field), const_cast<char*>(text.c_str()));
}

// Runs the activate callbacks directly, without an X event, so cbs.event is null and an
// insensitive button responds as well. Check sensitivity separately.
void puiPress(Widget button)
{
    XmPushButtonCallbackStruct cbs = {};
    cbs.reason = XmCR_ACTIVATE;
    cbs.click_count = 1;
    XtCallCallbacks(button, XmNactivateCallback, &cbs);
}
