#include <gtest/gtest.h>

#include "WfTestSupport.h"

#include <X11/IntrinsicP.h>
#include <Xm/Xm.h>

#include <algorithm>

#include "WfApp.h"

#if defined(__SANITIZE_ADDRESS__)
// Xt keeps its shared graphics contexts and its per-display selection records until the
// process ends; they are not leaks of the framework. The X libraries have no frame pointers,
// so the full unwinder is needed to see which Xt call made them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:XtAllocateGC\nleak:XtOwnSelection\n";
}

extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
#endif

namespace {

int testArgc = 1;
char testProgram[] = "wftest";
char* testArgv[16] = {testProgram, nullptr};

const char* const testResources[] = {
    "*testGreeting: Hello from the test database",
    "*testMsg: The value of testMsg",
    "*tabLabelTest.tabLabel: Resource Tab",
    "*colorProbe.probeColor: red",
    "*colorProbe.probeCount: 42",
    nullptr,
};

class WfTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        new WfApp("WfTest", &testArgc, testArgv);
        XrmDatabase db = XtDatabase(theApplication->display());
        for (const char* const* line = testResources; *line; ++line)
            XrmPutLineResource(&db, *line);
    }
    void TearDown() override { delete theApplication; }
};

const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new WfTestEnvironment);

void onTimer(XtPointer flag, XtIntervalId*) { *static_cast<int*>(flag) = 1; }

Widget windowHolder(Widget w) { return XmIsGadget(w) ? XtParent(w) : w; }

void clickTimer(XtPointer clientData, XtIntervalId*)
{
    Widget w = static_cast<Widget>(clientData);
    Widget holder = windowHolder(w);
    XWindowAttributes attrs;
    if (XtIsRealized(holder) && XtIsManaged(w) &&
        XGetWindowAttributes(XtDisplay(holder), XtWindow(holder), &attrs) &&
        attrs.map_state == IsViewable) {
        clickWidget(w);
        return;
    }
    XtAppAddTimeOut(theApplication->appContext(), 20, clickTimer, clientData);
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

bool waitViewable(Widget w, int ms)
{
    Widget holder = windowHolder(w);
    return pumpUntil(
        [holder] {
            XWindowAttributes attrs;
            return XtIsRealized(holder) &&
                   XGetWindowAttributes(XtDisplay(holder), XtWindow(holder), &attrs) &&
                   attrs.map_state == IsViewable;
        },
        ms);
}

// Button events sent to the widget's own window: other programs on the same display (tests
// running in parallel) cannot take them. Motif checks the root position, so it is filled in.
static void sendButton(Widget w, int type, Time time)
{
    Widget holder = windowHolder(w);
    Display* dpy = XtDisplay(holder);
    XEvent ev = {};
    ev.xbutton.type = type;
    ev.xbutton.display = dpy;
    ev.xbutton.window = XtWindow(holder);
    ev.xbutton.root = RootWindowOfScreen(XtScreen(holder));
    ev.xbutton.time = time;
    ev.xbutton.x = (holder != w ? w->core.x : 0) + w->core.width / 2;
    ev.xbutton.y = (holder != w ? w->core.y : 0) + w->core.height / 2;
    Window child = None;
    XTranslateCoordinates(dpy, ev.xbutton.window, ev.xbutton.root, ev.xbutton.x, ev.xbutton.y,
                          &ev.xbutton.x_root, &ev.xbutton.y_root, &child);
    ev.xbutton.button = Button1;
    ev.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    ev.xbutton.same_screen = True;
    XSendEvent(dpy, ev.xbutton.window, False,
               type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &ev);
}

void clickWidget(Widget w)
{
    // Clicks are a second apart in event time, so that two never make a double click.
    static Time last = 0;
    Time now = std::max<Time>(XtLastTimestampProcessed(XtDisplayOfObject(w)), last) + 1000;
    last = now + 10;
    sendButton(w, ButtonPress, now);
    sendButton(w, ButtonRelease, last);
    XFlush(XtDisplayOfObject(w));
}

void setTestCommandLine(const std::vector<char*>& args)
{
    testArgc = 0;
    testArgv[testArgc++] = testProgram;
    for (char* a : args)
        if (testArgc < 15)
            testArgv[testArgc++] = a;
    testArgv[testArgc] = nullptr;
}

char** testCommandLine() { return testArgv; }

void clickWhenViewable(Widget w)
{
    XtAppAddTimeOut(theApplication->appContext(), 1, clickTimer, w);
}
