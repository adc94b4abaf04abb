// What the X tests share: one application per test process, a bounded event pump, shells to
// hold the widgets under test and synthetic pointer events. The events go to the widget's own
// window, so that other programs on the same display (tests running in parallel) cannot take them.
#ifndef X_TEST_SUPPORT_H
#define X_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <X11/Intrinsic.h>

#include <functional>
#include <string>
#include <vector>

// Makes the process's one application before the first test, adds the resource lines (a
// null-ended list, or null) to its database, and deletes it after the last test.
class XTestApplication : public ::testing::Environment {
public:
    explicit XTestApplication(std::function<void()> makeApplication,
                              const char* const* resources = nullptr);
    void SetUp() override;
    void TearDown() override;

private:
    std::function<void()> _makeApplication;
    const char* const* _resources;
};

// Runs the event loop until cond holds or about ms milliseconds have passed. The loop wakes
// now and then, so that conditions outside this process (other programs' windows, child
// processes) are looked at again without waiting for an event of our own. Without an
// application there are no events to run: it just waits (eventually, Eventually.h).
bool pumpUntil(const std::function<bool()>& cond, int ms = 10000);
// An event loop to wait in, as pumpUntil is: a test of widgets on an application context of its
// own passes its loop to the helpers below that wait.
using EventPump = std::function<bool(const std::function<bool()>& cond, int ms)>;
// Handles every event already queued, after a round trip to the server.
void pumpPending();
// A new top-level shell of the application's class and the given size (not yet realized).
Widget makeShell(const char* name, int width, int height);
// Waits until w (or, for a gadget, its parent) is viewable on the screen.
bool waitViewable(Widget w, int ms = 5000, const EventPump& pump = pumpUntil);
// Sends a button event to w's own window at (x, y) in w's coordinates, stamped with time or,
// by default, with the server's current time.
void sendButton(Widget w, int type, unsigned int button, int x, int y, unsigned int state = 0,
                Time time = CurrentTime);
void sendMotion(Widget w, int x, int y, unsigned int state);
// Sends a pointer crossing (EnterNotify or LeaveNotify) to w's own window.
void sendCrossing(Widget w, int type);
// A key press typed into w through its own window, as the keyboard would deliver it, with
// the modifiers of state held (ControlMask, ...).
void sendKey(Widget w, KeySym sym, unsigned int state = 0);
// A key and the modifiers held with it, as typeInto takes them.
struct TypedKey {
    KeySym sym;
    unsigned int state;
};
// Types the keys into a text field (XmTextField or XmText) and returns its value once the
// last key, which must be a plain printable one, has been taken ("" when it never was).
std::string typeInto(Widget field, const std::vector<TypedKey>& keys,
                     const EventPump& pump = pumpUntil);
// The window manager's close (WM_DELETE_WINDOW) sent to the shell of w.
void sendWindowManagerClose(Widget w);
// Clicks mouse button 1 in the middle of w (a widget or a gadget).
void clickWidget(Widget w);
// From a timer inside a nested event loop: clicks w as soon as it is viewable.
void clickWhenViewable(Widget w);
// A window below w whose WM_NAME is name (with prefix, one that begins with it), or None.
// Other clients' windows may go away during the walk: those errors are ignored.
Window findTitled(Display* dpy, Window w, const std::string& name, bool prefix = false);
// Whether the window is mapped and shown (its ancestors are mapped too).
bool viewable(Display* dpy, Window w);

#endif
