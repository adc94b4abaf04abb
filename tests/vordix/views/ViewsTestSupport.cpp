#include <gtest/gtest.h>

#include "ViewsTestSupport.h"

#include <X11/Shell.h>
#include <X11/Xatom.h>
#include <Xm/Xm.h>

#include "WfApp.h"

#if defined(__SANITIZE_ADDRESS__)
// Xt keeps its shared graphics contexts and its per-display selection records until the
// process ends; they are not leaks of the views. The X libraries have no frame pointers, so the
// full unwinder is needed to see which Xt call made them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:XtAllocateGC\nleak:XtOwnSelection\nleak:XtDisownSelection\n";
}

extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
#endif

namespace {

int testArgc = 1;
char testProgram[] = "viewstest";
char* testArgv[] = {testProgram, nullptr};

const char* const testResources[] = {
    "*svSearchButtonMsg: Starts the search",
    "*linkColor: blue",
    "*underlineLink: True",
    "*finderLabel.labelString: Find:",
    nullptr,
};

class ViewsTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        new WfApp("Vordix", &testArgc, testArgv);
        XrmDatabase db = XtDatabase(theApplication->display());
        for (const char* const* line = testResources; *line; ++line)
            XrmPutLineResource(&db, *line);
    }
    void TearDown() override { delete theApplication; }
};

const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ViewsTestEnvironment);

void onTimer(XtPointer flag, XtIntervalId*) { *static_cast<int*>(flag) = 1; }

// The server's current time, read from a property change on a window of our own: synthetic
// events stamped with it are accepted where the server compares times (selections).
Time nextTime()
{
    Display* dpy = theApplication->display();
    static Window clock = None;
    if (clock == None) {
        clock = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(dpy, clock, PropertyChangeMask);
    }
    Atom stamp = XInternAtom(dpy, "VIEWS_TEST_CLOCK", False);
    XChangeProperty(dpy, clock, stamp, XA_STRING, 8, PropModeReplace, nullptr, 0);
    XEvent ev;
    XWindowEvent(dpy, clock, PropertyChangeMask, &ev);
    return ev.xproperty.time;
}

}  // namespace

bool pumpUntil(const std::function<bool()>& cond, int ms)
{
    XtAppContext app = theApplication->appContext();
    XFlush(theApplication->display());
    int expired = 0;
    XtIntervalId timer = XtAppAddTimeOut(app, static_cast<unsigned long>(ms), onTimer, &expired);
    bool held = cond();
    while (!held && !expired) {
        XtAppProcessEvent(app, XtIMAll);
        held = cond();
    }
    if (!expired)
        XtRemoveTimeOut(timer);
    return held;
}

void pumpPending()
{
    XSync(theApplication->display(), False);
    while (XtAppPending(theApplication->appContext()) & XtIMXEvent)
        XtAppProcessEvent(theApplication->appContext(), XtIMXEvent);
}

Widget makeShell(const char* name, int width, int height)
{
    Widget shell = XtVaAppCreateShell(name, "Vordix", topLevelShellWidgetClass,
                                      theApplication->display(), XmNwidth, width, XmNheight,
                                      height, nullptr);
    return shell;
}

bool waitViewable(Widget w, int ms)
{
    return pumpUntil(
        [w] {
            XWindowAttributes attrs;
            return XtIsRealized(w) &&
                   XGetWindowAttributes(XtDisplay(w), XtWindow(w), &attrs) &&
                   attrs.map_state == IsViewable;
        },
        ms);
}

namespace {

void fillPointer(Widget w, XEvent& ev, int x, int y)
{
    Display* dpy = XtDisplay(w);
    ev.xany.display = dpy;
    ev.xany.window = XtWindow(w);
    ev.xbutton.root = RootWindowOfScreen(XtScreen(w));
    ev.xbutton.time = nextTime();
    ev.xbutton.x = x;
    ev.xbutton.y = y;
    Window child = None;
    XTranslateCoordinates(dpy, XtWindow(w), ev.xbutton.root, x, y, &ev.xbutton.x_root,
                          &ev.xbutton.y_root, &child);
    ev.xbutton.same_screen = True;
}

}  // namespace

void sendButton(Widget w, int type, unsigned int button, int x, int y, unsigned int state)
{
    XEvent ev = {};
    ev.type = type;
    fillPointer(w, ev, x, y);
    ev.xbutton.button = button;
    ev.xbutton.state = state;
    XSendEvent(XtDisplay(w), XtWindow(w), False,
               type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &ev);
    XFlush(XtDisplay(w));
}

void sendMotion(Widget w, int x, int y, unsigned int state)
{
    XEvent ev = {};
    ev.type = MotionNotify;
    fillPointer(w, ev, x, y);
    ev.xmotion.state = state;
    ev.xmotion.is_hint = NotifyNormal;
    XSendEvent(XtDisplay(w), XtWindow(w), False, PointerMotionMask | ButtonMotionMask, &ev);
    XFlush(XtDisplay(w));
}

void sendCrossing(Widget w, int type)
{
    XEvent ev = {};
    ev.type = type;
    ev.xcrossing.display = XtDisplay(w);
    ev.xcrossing.window = XtWindow(w);
    ev.xcrossing.root = RootWindowOfScreen(XtScreen(w));
    ev.xcrossing.time = nextTime();
    ev.xcrossing.mode = NotifyNormal;
    ev.xcrossing.detail = NotifyAncestor;
    ev.xcrossing.same_screen = True;
    XSendEvent(XtDisplay(w), XtWindow(w), False,
               type == EnterNotify ? EnterWindowMask : LeaveWindowMask, &ev);
    XFlush(XtDisplay(w));
}
