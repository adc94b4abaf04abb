// What the tests of the window objects, containers, controls, dialogs and views share: a
// display context on the toolkit tests' own X server of a chosen depth with a top-level shell
// to build in, a bounded event pump, synthetic pointer and key events sent to a widget's own
// window, and pixels read back from the screen.
#ifndef VORDIX_TESTS_JQR_WIDGET_TEST_SUPPORT_H
#define VORDIX_TESTS_JQR_WIDGET_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <memory>
#include <string>

#include "jqr/ToolkitTestSupport.h"
#include "jqr/win/WinObj.h"

// A display context of its own on the shared screen of a depth and a shell of a size; the
// shell (and every object made under it) goes when the window closes. Tests hold one as their
// fixture (WidgetTest) or make several of their own.
class TestWindow {
public:
    TestWindow() = default;
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    ~TestWindow() { close(); }

    // False when no X server of the depth could be had.
    bool open(int depth = 24, int width = 400, int height = 300)
    {
        context.reset(new LexoContext(depth));
        if (!context->ok())
            return false;
        pg = context->pg;
        shell = XtVaAppCreateShell("widgettest", "Jqr", topLevelShellWidgetClass, pg->display,
                                   XmNwidth, width, XmNheight, height, nullptr);
        top = new WinObj(pg, shell); // deleted with the shell
        return true;
    }
    // Destroys the shell and what was made under it, then lets the toolkit finish with it.
    void close()
    {
        if (shell)
            XtDestroyWidget(shell);
        shell = nullptr;
        top = nullptr;
        pumpPending();
        context.reset();
        pg = nullptr;
    }

    template <class Cond>
    bool pump(Cond cond, int rounds = 2500)
    {
        return pg && pumpPg(pg, cond, rounds);
    }
    void pumpPending()
    {
        if (!pg)
            return;
        XSync(pg->display, False);
        while (XtAppPending(pg->appContext))
            XtAppProcessEvent(pg->appContext, XtIMAll);
    }
    // Realizes and shows the shell, then waits until w is on the screen.
    bool show(Widget w = nullptr)
    {
        XtRealizeWidget(shell);
        XtMapWidget(shell);
        Widget target = w ? (XmIsGadget(w) ? XtParent(w) : w) : shell;
        return pump([&] {
            XWindowAttributes attrs;
            return XtIsRealized(target) &&
                   XGetWindowAttributes(pg->display, XtWindow(target), &attrs) &&
                   attrs.map_state == IsViewable;
        });
    }

    // Event times count up from a base, a second apart unless a test says otherwise.
    Time nextTime(Time step = 1000)
    {
        clock += step;
        return clock;
    }
    void sendButton(Widget w, int type, unsigned button, int x, int y, unsigned state, Time time)
    {
        XEvent ev = {};
        ev.type = type;
        fillPointer(w, ev, x, y, time);
        ev.xbutton.button = button;
        ev.xbutton.state = state;
        XSendEvent(pg->display, XtWindow(w), False,
                   type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &ev);
        XFlush(pg->display);
    }
    void sendMotion(Widget w, int x, int y, unsigned state, Time time)
    {
        XEvent ev = {};
        ev.type = MotionNotify;
        fillPointer(w, ev, x, y, time);
        ev.xmotion.state = state;
        XSendEvent(pg->display, XtWindow(w), False, PointerMotionMask | ButtonMotionMask, &ev);
        XFlush(pg->display);
    }
    // A key press of the keysym (given a key code of its own when the keyboard lacks it).
    void sendKey(Widget w, KeySym sym, unsigned state = 0)
    {
        XEvent ev = {};
        ev.type = KeyPress;
        fillPointer(w, ev, 5, 5, nextTime(10));
        ev.xkey.keycode = keycodeOf(sym);
        ev.xkey.state = state;
        XSendEvent(pg->display, XtWindow(w), True, KeyPressMask, &ev);
        ev.type = KeyRelease;
        XSendEvent(pg->display, XtWindow(w), True, KeyReleaseMask, &ev);
        XFlush(pg->display);
    }
    // Types "a", Ctrl+A and "b" into a text field that has the focus and returns what the
    // field then holds: "ab" when it takes no control characters.
    std::string typeAroundControlA(Widget text)
    {
        sendKey(text, XK_a);
        sendKey(text, XK_a, ControlMask);
        sendKey(text, XK_b);
        std::string value;
        pump([&] {
            char* typed = XmTextFieldGetString(text);
            value = typed ? typed : "";
            XtFree(typed);
            return !value.empty() && value.back() == 'b';
        });
        return value;
    }
    // Presses and releases button 1 in the middle of a widget or gadget.
    void click(Widget w)
    {
        Widget holder = XmIsGadget(w) ? XtParent(w) : w;
        int x = (holder != w ? w->core.x : 0) + w->core.width / 2;
        int y = (holder != w ? w->core.y : 0) + w->core.height / 2;
        sendButton(holder, ButtonPress, Button1, x, y, 0, nextTime());
        sendButton(holder, ButtonRelease, Button1, x, y, Button1Mask, nextTime(10));
    }
    unsigned long pixelAt(Widget w, int x, int y)
    {
        XImage* image = XGetImage(pg->display, XtWindow(w), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return ~0ul;
        unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return pixel;
    }
    unsigned long black() { return BlackPixel(pg->display, pg->screen); }
    unsigned long white() { return WhitePixel(pg->display, pg->screen); }

    KeyCode keycodeOf(KeySym sym)
    {
        KeyCode code = XKeysymToKeycode(pg->display, sym);
        if (code)
            return code;
        int min, max, per;
        XDisplayKeycodes(pg->display, &min, &max);
        KeySym* map = XGetKeyboardMapping(pg->display, min, max - min + 1, &per);
        for (int k = max; k >= min; k--) {
            bool empty = true;
            for (int i = 0; i < per; i++)
                empty = empty && map[(k - min) * per + i] == NoSymbol;
            if (empty) {
                XChangeKeyboardMapping(pg->display, k, 1, &sym, 1);
                XSync(pg->display, False);
                XFree(map);
                pumpPending();
                return (KeyCode)k;
            }
        }
        XFree(map);
        return 0;
    }

    std::unique_ptr<LexoContext> context;
    Pg* pg = nullptr;
    Widget shell = nullptr;
    WinObj* top = nullptr;
    // Process-wide: the canvas remembers the last press across tests.
    static inline Time clock = 100000;

private:
    void fillPointer(Widget w, XEvent& ev, int x, int y, Time time)
    {
        ev.xany.display = pg->display;
        ev.xany.window = XtWindow(w);
        ev.xbutton.root = RootWindow(pg->display, pg->screen);
        ev.xbutton.time = time;
        ev.xbutton.x = x;
        ev.xbutton.y = y;
        Window child = None;
        XTranslateCoordinates(pg->display, XtWindow(w), ev.xbutton.root, x, y, &ev.xbutton.x_root,
                              &ev.xbutton.y_root, &child);
        ev.xbutton.same_screen = True;
    }
};

// A test whose fixture is one window on a screen of depth 24, or of the depth it asks for.
class WidgetTest : public ::testing::Test, public TestWindow {
protected:
    void SetUp() override { ASSERT_TRUE(open(screenDepth())); }
    // A fixture of its own may ask for another depth.
    virtual int screenDepth() const { return 24; }
    void TearDown() override { close(); }
};

#endif
