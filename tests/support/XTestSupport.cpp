#include <gtest/gtest.h>

#include "XTestSupport.h"

#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <X11/Xatom.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/wf/WfApp.h"
#include "support/Eventually.h"

#if defined(__SANITIZE_ADDRESS__)
// Xt keeps its shared graphics contexts and its per-display selection records until the
// process ends; they are not leaks of the code under test. The X libraries have no frame
// pointers, so only the full unwinder sees which Xt call made them: the suites that leave such
// records unreachable ask for it (cmake/Vordix.cmake), the rest record their allocations with
// the fast one, at a fraction of the processor time. The SOCKS client
// library keeps a copy of its settings for the whole process, likewise. Mesa's software
// driver keeps what it makes on a context's first pixel transfer or making current (media
// windows and movie playback); the scene toolkit keeps its per-display GL records and the
// nodes of a scene file it could not read. Motif drops its default font list of a display
// that a test opened beside the application's and closed again. The RPC library's pmap_set
// and pmap_unset drop the address they parsed from the portmapper's reply (now and then, as
// the reply comes). What a library makes under pthread_once is made once for the whole
// process and kept by design: Mesa's driver sets itself up so on the first GL context, and what
// that allocates depends on the machine's processor; the driver's module is unloaded before the
// check, so the once-call is the one frame of that record left with a name. No code of ours
// runs anything once through pthread_once or std::call_once. (One list for every test program:
// a second definition of this function would clash with this one.)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:XtAllocateGC\nleak:XtOwnSelection\nleak:XtDisownSelection\nleak:libsocksd.so\n"
           "leak:JmImgView::drawGl\nleak:__mvPBmain_Paint\nleak:__glDispatchMakeCurrent\n"
           "leak:libInventor\nleak:XmeGetDefaultRenderTable\nleak:pmap_set\nleak:pmap_unset\n"
           "leak:__pthread_once_slow\n";
}

// libX11 looks a quark's name up with memcmp over the length of the name sought, which may run
// past a shorter name kept in the table; the comparison stops at that name's end, so only the
// strict reading of memcmp calls it an overflow.
extern "C" const char* __asan_default_options()
{
    return "strict_memcmp=0";
}
#endif

XTestApplication::XTestApplication(std::function<void()> makeApplication,
                                   const char* const* resources)
    : _makeApplication(std::move(makeApplication)), _resources(resources)
{
}

void XTestApplication::SetUp()
{
    _makeApplication();
    XrmDatabase db = XtDatabase(theApplication->display());
    for (const char* const* line = _resources; line && *line; ++line)
        XrmPutLineResource(&db, *line);
}

void XTestApplication::TearDown()
{
    delete theApplication;
}

namespace {

void onTimer(XtPointer flag, XtIntervalId*)
{
    *static_cast<int*>(flag) = 1;
}

void onTick(XtPointer id, XtIntervalId*)
{
    *static_cast<XtIntervalId*>(id) = XtAppAddTimeOut(theApplication->appContext(), 50, onTick, id);
}

// The widget whose window shows w: its parent for a gadget.
Widget windowHolder(Widget w)
{
    return XmIsGadget(w) ? XtParent(w) : w;
}

// The server's current time, read from a property change on a window of our own: synthetic
// events stamped with it are accepted where the server compares times (selections).
Time serverTime()
{
    Display* dpy = theApplication->display();
    static Window clock = None;
    if (clock == None) {
        clock = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(dpy, clock, PropertyChangeMask);
    }
    Atom stamp = XInternAtom(dpy, "X_TEST_CLOCK", False);
    XChangeProperty(dpy, clock, stamp, XA_STRING, 8, PropModeReplace, nullptr, 0);
    XEvent ev;
    XWindowEvent(dpy, clock, PropertyChangeMask, &ev);
    return ev.xproperty.time;
}

// Motif checks the root position of pointer events, so it is filled in.
void fillPointer(Widget w, XEvent& ev, int x, int y, Time time)
{
    Display* dpy = XtDisplay(w);
    ev.xany.display = dpy;
    ev.xany.window = XtWindow(w);
    ev.xbutton.root = RootWindowOfScreen(XtScreen(w));
    ev.xbutton.time = time == CurrentTime ? serverTime() : time;
    ev.xbutton.x = x;
    ev.xbutton.y = y;
    Window child = None;
    XTranslateCoordinates(dpy, XtWindow(w), ev.xbutton.root, x, y, &ev.xbutton.x_root,
                          &ev.xbutton.y_root, &child);
    ev.xbutton.same_screen = True;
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

} // namespace

bool pumpUntil(const std::function<bool()>& cond, int ms)
{
    if (!theApplication)
        return eventually(cond, ms);
    XtAppContext app = theApplication->appContext();
    XFlush(theApplication->display());
    int expired = 0;
    XtIntervalId timer = XtAppAddTimeOut(app, static_cast<unsigned long>(ms), onTimer, &expired);
    XtIntervalId tick = 0;
    onTick(&tick, nullptr);
    bool held = cond();
    while (!held && !expired) {
        XtAppProcessEvent(app, XtIMAll);
        held = cond();
    }
    XtRemoveTimeOut(tick);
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
    return XtVaAppCreateShell(name, theApplication->className(), topLevelShellWidgetClass,
                              theApplication->display(), XmNwidth, width, XmNheight, height,
                              nullptr);
}

bool waitViewable(Widget w, int ms, const EventPump& pump)
{
    Widget holder = windowHolder(w);
    return pump(
        [holder] {
            XWindowAttributes attrs;
            return XtIsRealized(holder) &&
                   XGetWindowAttributes(XtDisplay(holder), XtWindow(holder), &attrs) &&
                   attrs.map_state == IsViewable;
        },
        ms);
}

void sendButton(Widget w, int type, unsigned int button, int x, int y, unsigned int state,
                Time time)
{
    XEvent ev = {};
    ev.type = type;
    fillPointer(w, ev, x, y, time);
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
    fillPointer(w, ev, x, y, CurrentTime);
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
    ev.xcrossing.time = serverTime();
    ev.xcrossing.mode = NotifyNormal;
    ev.xcrossing.detail = NotifyAncestor;
    ev.xcrossing.same_screen = True;
    XSendEvent(XtDisplay(w), XtWindow(w), False,
               type == EnterNotify ? EnterWindowMask : LeaveWindowMask, &ev);
    XFlush(XtDisplay(w));
}

void sendKey(Widget w, KeySym sym, unsigned int state)
{
    Display* dpy = XtDisplay(w);
    XEvent ev = {};
    ev.xkey.type = KeyPress;
    ev.xkey.display = dpy;
    ev.xkey.window = XtWindow(w);
    ev.xkey.root = RootWindowOfScreen(XtScreen(w));
    ev.xkey.time = XtLastTimestampProcessed(dpy);
    ev.xkey.keycode = XKeysymToKeycode(dpy, sym);
    ev.xkey.state = state;
    ev.xkey.same_screen = True;
    XSendEvent(dpy, XtWindow(w), True, KeyPressMask, &ev);
    XFlush(dpy);
}

namespace {

std::string fieldValue(Widget field)
{
    char* text = XmIsTextField(field) ? XmTextFieldGetString(field) : XmTextGetString(field);
    std::string value = text ? text : "";
    XtFree(text);
    return value;
}

} // namespace

std::string typeInto(Widget field, const std::vector<TypedKey>& keys, const EventPump& pump)
{
    if (keys.empty() || !waitViewable(field, 5000, pump))
        return "";
    for (const TypedKey& key : keys)
        sendKey(field, key.sym, key.state);
    char last = static_cast<char>(keys.back().sym);
    std::string value;
    if (!pump(
            [&] {
                value = fieldValue(field);
                return !value.empty() && value.back() == last;
            },
            10000))
        return "";
    return value;
}

void sendWindowManagerClose(Widget w)
{
    while (w && !XtIsShell(w))
        w = XtParent(w);
    Display* dpy = XtDisplay(w);
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = XtWindow(w);
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, XtWindow(w), False, NoEventMask, &ev);
}

void clickWidget(Widget w)
{
    // Clicks are a second apart in event time, so that two never make a double click.
    static Time last = 0;
    Time now = std::max<Time>(XtLastTimestampProcessed(XtDisplayOfObject(w)), last) + 1000;
    last = now + 10;
    Widget holder = windowHolder(w);
    int x = (holder != w ? w->core.x : 0) + w->core.width / 2;
    int y = (holder != w ? w->core.y : 0) + w->core.height / 2;
    sendButton(holder, ButtonPress, Button1, x, y, 0, now);
    sendButton(holder, ButtonRelease, Button1, x, y, Button1Mask, last);
}

void clickWhenViewable(Widget w)
{
    XtAppAddTimeOut(theApplication->appContext(), 1, clickTimer, w);
}

namespace {

int ignoreWindowErrors(Display*, XErrorEvent*)
{
    return 0;
}

Window findTitledIn(Display* dpy, Window w, const std::string& name, bool prefix)
{
    char* title = nullptr;
    if (XFetchName(dpy, w, &title) && title) {
        bool match = prefix ? std::string(title).compare(0, name.size(), name) == 0 : name == title;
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
        found = findTitledIn(dpy, children[i], name, prefix);
    if (children)
        XFree(children);
    return found;
}

} // namespace

Window findTitled(Display* dpy, Window w, const std::string& name, bool prefix)
{
    XSync(dpy, False);
    XErrorHandler previous = XSetErrorHandler(ignoreWindowErrors);
    Window found = findTitledIn(dpy, w, name, prefix);
    XSync(dpy, False);
    XSetErrorHandler(previous);
    return found;
}

bool viewable(Display* dpy, Window w)
{
    XWindowAttributes a;
    return XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
}
