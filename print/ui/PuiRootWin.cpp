/*
 * Implements a widget class that borrows an existing window instead of creating one.
 * Initialization stores the window in the core part and registers it with Xt, which is what lets
 * events find the widget and lets _PuiCreateRootWin find it again. Destruction undoes the
 * registration. The window is fixed at creation: a later change of the resource is turned back
 * with a warning.
 */
#include "print/ui/PuiRootWin.h"

#include "print/ui/PuiMessages.h"

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <X11/StringDefs.h>

#include <string.h>

namespace {

struct PuiRootWinClassPart {
    XtPointer extension;
};

struct PuiRootWinClassRec {
    CoreClassPart core_class;
    PuiRootWinClassPart root_win_class;
};

struct PuiRootWinPart {
    Window window;
};

struct PuiRootWinRec {
    CorePart core;
    PuiRootWinPart root_win;
};

// The default is 0, which standsFor reads as the root window of the widget's screen.
XtResource rootWinResources[] = {
    {const_cast<char*>(PuiNwindow), const_cast<char*>(PuiCWindow), const_cast<char*>(XtRWindow),
     sizeof(Window), XtOffsetOf(PuiRootWinRec, root_win.window), const_cast<char*>(XtRImmediate),
     nullptr},
};

PuiRootWinRec* rec(Widget w)
{
    return reinterpret_cast<PuiRootWinRec*>(w);
}

// The window the widget stands for.
Window standsFor(Widget w)
{
    Window win = rec(w)->root_win.window;
    return win ? win : RootWindowOfScreen(XtScreen(w));
}

// Gives the widget no size or position of its own and keeps Xt from mapping the borrowed window
// when the widget is managed. Since core.window is set here, XtIsRealized is true from creation
// on.
void rootWinInitialize(Widget, Widget w, ArgList, Cardinal*)
{
    w->core.x = w->core.y = 0;
    w->core.width = w->core.height = 0;
    w->core.border_width = 0;
    w->core.mapped_when_managed = False;
    w->core.window = standsFor(w);
    XtRegisterDrawable(XtDisplay(w), w->core.window, w);
}

void rootWinRealize(Widget w, XtValueMask*, XSetWindowAttributes*)
{
    // No window of our own: add the events Xt wants to those this client already selects.
    w->core.window = standsFor(w);
    XWindowAttributes attrs;
    long mask = XtBuildEventMask(w);
    // XSelectInput replaces this client's whole mask for the window, so selecting Xt's events
    // alone would silence any others chosen before. If the query fails, Xt's mask is used by
    // itself.
    if (XGetWindowAttributes(XtDisplay(w), w->core.window, &attrs))
        mask |= attrs.your_event_mask;
    XSelectInput(XtDisplay(w), w->core.window, mask);
}

void rootWinDestroy(Widget w)
{
    // Unregister while core.window still names the window; clearing it first would lose the key.
    XtUnregisterDrawable(XtDisplay(w), w->core.window);
    w->core.window = 0;
}

Boolean rootWinSetValues(Widget current, Widget, Widget w, ArgList, Cardinal*)
{
    // As initialization already fills core.window, this holds for any change after creation. The
    // old value is put back so that the resource keeps agreeing with the registered window.
    if (rec(w)->root_win.window != rec(current)->root_win.window && w->core.window) {
        rec(w)->root_win.window = rec(current)->root_win.window;
        _PuiWarn(w, 239, "PuiRootWin - cannot change PuiNwindow after widget realization");
    }
    // Nothing is drawn, so no redisplay is needed.
    return False;
}

PuiRootWinClassRec puiRootWinClassRec = {
    {
        &widgetClassRec, // superclass
        const_cast<char*>("PuiRootWin"), // class_name
        sizeof(PuiRootWinRec), // widget_size
        nullptr, // class_initialize
        nullptr, // class_part_initialize
        False, // class_inited
        rootWinInitialize, // initialize
        nullptr, // initialize_hook
        rootWinRealize, // realize
        nullptr, // actions
        0, // num_actions
        rootWinResources, // resources
        XtNumber(rootWinResources), // num_resources
        NULLQUARK, // xrm_class
        True, // compress_motion
        XtExposeCompressSeries, // compress_exposure
        True, // compress_enterleave
        False, // visible_interest
        rootWinDestroy, // destroy
        XtInheritResize, // resize
        XtInheritExpose, // expose
        rootWinSetValues, // set_values
        nullptr, // set_values_hook
        XtInheritSetValuesAlmost, // set_values_almost
        nullptr, // get_values_hook
        XtInheritAcceptFocus, // accept_focus
        XtVersion, // version
        nullptr, // callback_private
        nullptr, // tm_table
        XtInheritQueryGeometry, // query_geometry
        XtInheritDisplayAccelerator, // display_accelerator
        nullptr, // extension
    },
    {nullptr},
};

} // namespace

WidgetClass puiRootWinWidgetClass = reinterpret_cast<WidgetClass>(&puiRootWinClassRec);

Widget _PuiCreateRootWin(Widget parent, const char* name, ArgList args, Cardinal numArgs)
{
    Window win = 0;
    // The loop runs to the end, so the last match wins. An explicit 0 counts as no window and
    // falls back to the root window.
    for (Cardinal i = 0; i < numArgs; i++)
        if (!strcmp(args[i].name, PuiNwindow) || !strcmp(args[i].name, PuiCWindow))
            win = Window(args[i].value);
    if (!win)
        win = RootWindowOfScreen(XtScreen(parent));
    Widget known = XtWindowToWidget(XtDisplay(parent), win);
    // The existing widget is returned unchanged: name, parent and the other arguments are not
    // applied to it, and it may be of another class.
    if (known)
        return known;
    return XtCreateManagedWidget(name, puiRootWinWidgetClass, parent, args, numArgs);
}
