// Windows with their own shell: building, realizing with hints and the window manager's
// delete protocol, map and unmap reports and the close procedure.
#include <gtest/gtest.h>

#include <X11/Xatom.h>

#include "jqr/WidgetTestSupport.h"
#include "jqr/win/WinBase.h"

namespace {

// Runs window objects against a live X display, playing the window manager's part by sending
// forged events to their windows. Results come back through counters: overridden notify methods
// count map and unmap reports, and a close procedure counts its calls through the data pointer
// registered with it. Reports arrive as X events, so a test pumps the event loop until a counter
// reaches its value, and drains pending events where nothing more may happen.
struct Recorder : WinBase {
    using WinBase::WinBase;
    void mapNotify() override { maps++; }
    void unmapNotify() override { unmaps++; }
    int maps = 0, unmaps = 0;
};

void countClose(void* data)
{
    (*static_cast<int*>(data))++;
}

// Builds the message a window manager sends for a close: the protocol atom in the first long, a
// timestamp in the second. Format 32 makes the receiver read the data as longs.
void sendDelete(Pg* pg, Window window)
{
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(pg->display, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(pg->display, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers to the client that created the window, whatever
    // events it selected.
    XSendEvent(pg->display, window, False, NoEventMask, &ev);
    XFlush(pg->display);
}

// Asks the server, not the toolkit. IsViewable also requires every ancestor to be mapped.
int mapState(Pg* pg, Window window)
{
    XWindowAttributes attrs;
    XGetWindowAttributes(pg->display, window, &attrs);
    return attrs.map_state;
}

} // namespace

TEST_F(WidgetTest, TheWindowManagersCloseCallsTheCloseProcedureOnly)
{
    Recorder window(pg, "edit", "Edit", "A title", WIN_TOP_LEVEL, nullptr);
    // Size, then minimum, then maximum: 220 is read back below as the width, 100 as min_width and
    // 300 as max_height.
    window.setHints(220, 140, 100, 50, 400, 300);
    int closes = 0;
    window.setCloseInfo(countClose, &closes);
    ASSERT_EQ(window.map(), 1);
    // The shell has no X window until map() has realized it, so this must come after.
    Window xwindow = XtWindow(window.shell);
    ASSERT_TRUE(pump([&] { return window.maps == 1; }));
    Atom* protocols = nullptr;
    int count = 0;
    ASSERT_TRUE(XGetWMProtocols(pg->display, xwindow, &protocols, &count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(protocols[0], XInternAtom(pg->display, "WM_DELETE_WINDOW", False));
    XFree(protocols);
    XSizeHints hints = {};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(pg->display, xwindow, &hints, &supplied));
    EXPECT_EQ(hints.min_width, 100);
    EXPECT_EQ(hints.max_height, 300);
    Dimension width = 0;
    XtVaGetValues(window.shell, XmNwidth, &width, nullptr);
    EXPECT_EQ(width, 220);

    sendDelete(pg, xwindow);
    ASSERT_TRUE(pump([&] { return closes == 1; }));
    // A close request leaves the window on screen and the shell alive; what happens next is up to
    // the close procedure.
    EXPECT_EQ(mapState(pg, xwindow), IsViewable);
    EXPECT_NE(window.shell, nullptr);

    window.unmap();
    ASSERT_TRUE(pump([&] { return window.unmaps == 1; }));
    // A second map shows it again with the protocol as it was: still one close per request.
    window.map();
    ASSERT_TRUE(pump([&] { return window.maps == 2; }));
    sendDelete(pg, xwindow);
    ASSERT_TRUE(pump([&] { return closes == 2; }));
    // Drains what is left so a late extra call would show. A handler added again by the second map
    // would take closes from 1 to 3.
    pumpPending();
    EXPECT_EQ(closes, 2);
}

TEST_F(WidgetTest, UnmapOfAWindowNeverRealizedDoesNothing)
{
    WinBase window(pg, "lib", "Lib", "Library", 0, nullptr);
    // Both calls must return 0 without realizing the shell as a side effect.
    EXPECT_EQ(window.unmap(), 0);
    EXPECT_EQ(window.iconify(), 0);
    EXPECT_FALSE(XtIsRealized(window.shell));
    WinBase none(pg, "embedded", "Embedded", "x", WIN_NO_SHELL, nullptr);
    EXPECT_EQ(none.shell, nullptr);
    EXPECT_EQ(none.widget, nullptr);
    EXPECT_EQ(none.map(), 0);
    EXPECT_EQ(none.setWindowTitle("y"), 0);
}

TEST_F(WidgetTest, ShellKindsFollowTheFlags)
{
    WinBase top(pg, "a", "A", "t", WIN_TOP_LEVEL, nullptr);
    WinBase transient(pg, "b", "B", "t", WIN_TRANSIENT, this->top);
    WinBase popup(pg, "c", "C", "t", WIN_POPUP, this->top);
    EXPECT_TRUE(XtIsTopLevelShell(top.shell));
    EXPECT_TRUE(XtIsTransientShell(popup.shell));
    // Both start at the opposite of the expected value, so a query that writes nothing fails the
    // test.
    Boolean isTransient = False, mapped = True;
    XtVaGetValues(transient.shell, XmNtransient, &isTransient, XmNmappedWhenManaged, &mapped,
                  nullptr);
    EXPECT_TRUE(isTransient);
    EXPECT_FALSE(mapped);
    XtVaGetValues(popup.shell, XmNmappedWhenManaged, &mapped, nullptr);
    EXPECT_TRUE(mapped);
    // A popup is popped up, never given the protocol.
    popup.map();
    EXPECT_TRUE(XtIsRealized(popup.shell));
    EXPECT_EQ(popup.wmDeleteAtom, 0u);
    popup.unmap();
}

TEST_F(WidgetTest, AShellDestroyedFromOutsideLeavesTheObjectSafe)
{
    WinBase* window = new WinBase(pg, "gone", "Gone", "t", WIN_TOP_LEVEL, nullptr);
    // Outside event dispatch Xt completes the destruction before returning, so the shell pointer
    // can be checked at once.
    XtDestroyWidget(window->shell);
    EXPECT_EQ(window->shell, nullptr);
    EXPECT_EQ(window->map(), 0);
    delete window; // must not touch the destroyed shell
}

TEST_F(WidgetTest, APopupMayCloseWhenItLosesTheFocus)
{
    WinBase popup(pg, "menu", "Menu", "t", WIN_TOP_LEVEL, nullptr);
    int closes = 0;
    popup.setCloseInfo(countClose, &closes);
    popup.map();
    Window window = XtWindow(popup.shell);
    XEvent ev = {};
    ev.xfocus.type = FocusOut;
    ev.xfocus.display = pg->display;
    ev.xfocus.window = window;
    ev.xfocus.mode = NotifyNormal;
    ev.xfocus.detail = NotifyNonlinear;
    // This mask limits delivery to clients that selected focus changes on the window, unlike the
    // empty mask in sendDelete.
    XSendEvent(pg->display, window, False, FocusChangeMask, &ev);
    pumpPending();
    EXPECT_EQ(closes, 0); // not asked for
    popup.closeOnFocusLoss(1);
    XSendEvent(pg->display, window, False, FocusChangeMask, &ev);
    ASSERT_TRUE(pump([&] { return closes == 1; }));
    popup.closeOnFocusLoss(0);
    XSendEvent(pg->display, window, False, FocusChangeMask, &ev);
    pumpPending();
    EXPECT_EQ(closes, 1);
}
