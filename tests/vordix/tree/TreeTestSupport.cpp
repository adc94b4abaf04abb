#include <gtest/gtest.h>

#include "TreeTestSupport.h"

#include <X11/Shell.h>
#include <Xm/Xm.h>

#include "WfApp.h"

#if defined(__SANITIZE_ADDRESS__)
// Xt keeps the graphics contexts it shares between widgets until the process ends; they are
// the toolkit's, not leaks of the tab. The X libraries have no frame pointers, so the full
// unwinder is needed to see the Xt call that made them.
extern "C" const char* __lsan_default_suppressions() { return "leak:XtAllocateGC\n"; }

extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
#endif

namespace {

int testArgc = 1;
char testProgram[] = "treetest";
char* testArgv[] = {testProgram, nullptr};

class TreeTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override { new WfApp("Vordix", &testArgc, testArgv); }
    void TearDown() override { delete theApplication; }
};

const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new TreeTestEnvironment);

void onTimer(XtPointer flag, XtIntervalId*) { *static_cast<int*>(flag) = 1; }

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
    return XtVaAppCreateShell(name, "Vordix", topLevelShellWidgetClass,
                              theApplication->display(), XmNwidth, width, XmNheight, height,
                              nullptr);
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

void sendButton(Widget w, int type, unsigned int button, int x, int y)
{
    XEvent ev = {};
    ev.type = type;
    ev.xbutton.display = XtDisplay(w);
    ev.xbutton.window = XtWindow(w);
    ev.xbutton.root = RootWindowOfScreen(XtScreen(w));
    ev.xbutton.time = XtLastTimestampProcessed(XtDisplay(w)) + 1000;
    ev.xbutton.x = x;
    ev.xbutton.y = y;
    ev.xbutton.button = button;
    ev.xbutton.same_screen = True;
    XSendEvent(XtDisplay(w), XtWindow(w), False,
               type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &ev);
    XFlush(XtDisplay(w));
}

void sendCrossing(Widget w, int type)
{
    XEvent ev = {};
    ev.type = type;
    ev.xcrossing.display = XtDisplay(w);
    ev.xcrossing.window = XtWindow(w);
    ev.xcrossing.root = RootWindowOfScreen(XtScreen(w));
    ev.xcrossing.mode = NotifyNormal;
    ev.xcrossing.detail = NotifyAncestor;
    ev.xcrossing.same_screen = True;
    XSendEvent(XtDisplay(w), XtWindow(w), False,
               type == EnterNotify ? EnterWindowMask : LeaveWindowMask, &ev);
    XFlush(XtDisplay(w));
}
