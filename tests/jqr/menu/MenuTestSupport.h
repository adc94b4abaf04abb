// What the menu tests share: a realized top-level window with a menu bar and a button row on
// the test's own X server, and real pointer and key input through xdotool (the XTEST
// extension), so that Motif's menu grabs and accelerators see what a user's input gives.
#ifndef VORDIX_TESTS_JQR_MENU_MENU_TEST_SUPPORT_H
#define VORDIX_TESTS_JQR_MENU_MENU_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <X11/Intrinsic.h>
#include <Xm/MenuShell.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <string>
#include <vector>

#include "jqr/ToolkitTestSupport.h"
#include "jqr/win/WinObj.h"

// The process's screen with its display context; null when no server could be started.
inline Pg* menuPg()
{
    ToolkitScreen& screen = sharedScreen(24);
    return screen.ok() ? screen.pg : nullptr;
}

// Runs xdotool on the test's server while the test keeps serving its own events.
inline bool xdo(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    DisplayProgram program(sharedScreen(24).server.display(), argv);
    bool done = pumpPg(menuPg(), [&] { return program.finished(); });
    pumpPg(
        menuPg(), [] { return false; }, 5);
    return done && program.status() == 0;
}

inline bool viewable(Widget w)
{
    if (!w)
        return false;
    Widget holder = XtIsWidget(w) ? w : XtParent(w);
    if (!XtIsRealized(holder))
        return false;
    XWindowAttributes attributes;
    return XGetWindowAttributes(XtDisplay(holder), XtWindow(holder), &attributes) &&
           attributes.map_state == IsViewable;
}

// The middle of a widget or gadget on the root window.
inline void rootCentre(Widget w, int* x, int* y)
{
    Widget holder = XtIsWidget(w) ? w : XtParent(w);
    Position gx = 0, gy = 0;
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
    if (!XtIsWidget(w))
        XtVaGetValues(w, XmNx, &gx, XmNy, &gy, nullptr);
    Window child;
    XTranslateCoordinates(XtDisplay(holder), XtWindow(holder), RootWindowOfScreen(XtScreen(holder)),
                          gx + width / 2, gy + height / 2, x, y, &child);
}

// Clicks the middle of w with mouse button 1, once it is on the screen.
inline bool clickOn(Widget w)
{
    if (!pumpPg(menuPg(), [&] { return viewable(w); }))
        return false;
    int x = 0, y = 0;
    rootCentre(w, &x, &y);
    return xdo({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
}

// Chooses an entry of a pulldown: clicks its header (which posts the pane), then the entry.
inline bool choose(Widget header, Widget entry)
{
    return clickOn(header) && clickOn(entry);
}

// A realized top-level window: a vertical box holding a menu bar and a horizontal button row,
// each offered to the code under test as a window object.
class MenuWindow {
public:
    MenuWindow()
    {
        Pg* pg = menuPg();
        if (!pg)
            return;
        shell = XtVaAppCreateShell("menuwindow", "Jqr", topLevelShellWidgetClass, pg->display,
                                   XmNwidth, 400, XmNheight, 200, nullptr);
        Widget box = XtVaCreateManagedWidget("box", xmRowColumnWidgetClass, shell, XmNorientation,
                                             XmVERTICAL, nullptr);
        Widget bar = XmCreateMenuBar(box, (char*)"menubar", nullptr, 0);
        XtManageChild(bar);
        Widget row = XtVaCreateManagedWidget("buttonrow", xmRowColumnWidgetClass, box,
                                             XmNorientation, XmHORIZONTAL, nullptr);
        menubar = new WinObj(pg, bar);
        buttonbar = new WinObj(pg, row);
    }
    ~MenuWindow()
    {
        if (shell)
            XtDestroyWidget(shell);
        if (menuPg())
            pumpPg(
                menuPg(), [] { return false; }, 3);
    }
    MenuWindow(const MenuWindow&) = delete;
    MenuWindow& operator=(const MenuWindow&) = delete;

    // Realizes and maps the window, gives it the keyboard focus and waits until it is shown.
    bool show()
    {
        XtRealizeWidget(shell);
        XtMapWidget(shell);
        if (!pumpPg(menuPg(), [&] { return viewable(shell); }))
            return false;
        XSetInputFocus(XtDisplay(shell), XtWindow(shell), RevertToParent, CurrentTime);
        XSync(XtDisplay(shell), False);
        return true;
    }

    Widget shell = nullptr;
    WinObj* menubar = nullptr; // delete themselves with their widgets
    WinObj* buttonbar = nullptr;
};

// The direct children of w (a menu pane's entries, a menu bar's headers) in order.
inline std::vector<Widget> children(Widget w)
{
    WidgetList list = nullptr;
    Cardinal count = 0;
    XtVaGetValues(w, XmNchildren, &list, XmNnumChildren, &count, nullptr);
    return std::vector<Widget>(list, list + count);
}

inline std::string labelOf(Widget w)
{
    XmString value = nullptr;
    XtVaGetValues(w, XmNlabelString, &value, nullptr);
    char* text = value ? (char*)XmStringUnparse(value, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT,
                                                nullptr, 0, XmOUTPUT_ALL)
                       : nullptr;
    std::string out = text ? text : "";
    XtFree(text);
    XmStringFree(value);
    return out;
}

inline Widget subMenuOf(Widget header)
{
    Widget pane = nullptr;
    XtVaGetValues(header, XmNsubMenuId, &pane, nullptr);
    return pane;
}

#endif
