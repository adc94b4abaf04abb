#include <gtest/gtest.h>

#include "WfTestSupport.h"

#include <X11/IntrinsicP.h>
#include <Xm/Xm.h>

#include "WfApp.h"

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

void sendButton(Widget w, int type)
{
    Widget holder = windowHolder(w);
    Display* dpy = XtDisplay(holder);
    XEvent ev = {};
    ev.xbutton.type = type;
    ev.xbutton.display = dpy;
    ev.xbutton.window = XtWindow(holder);
    ev.xbutton.root = RootWindowOfScreen(XtScreen(holder));
    ev.xbutton.subwindow = None;
    ev.xbutton.time = CurrentTime;
    Position x = 0, y = 0;
    if (holder != w) {
        x = w->core.x;
        y = w->core.y;
    }
    ev.xbutton.x = x + w->core.width / 2;
    ev.xbutton.y = y + w->core.height / 2;
    ev.xbutton.button = Button1;
    ev.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    ev.xbutton.same_screen = True;
    XSendEvent(dpy, ev.xbutton.window, True,
               type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &ev);
    XFlush(dpy);
}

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

void clickWidget(Widget w)
{
    sendButton(w, ButtonPress);
    sendButton(w, ButtonRelease);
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
