// Main windows: menu bar, button bar (command area) and work area.
#include "jqr/mgr/MgrMainwin.h"

#include <Xm/MainW.h>

#include "jqr/mgr/MgrButtonbar.h"
#include "jqr/mgr/MgrMenubar.h"

MgrMainwin::MgrMainwin(const char* name, Pg* pg, WinObj* parent, int layout)
    : Mgr(pg), buttonbar(nullptr), menubar(nullptr), workArea(nullptr)
{
    Arg args[2];
    XtSetArg(args[0], XmNshowSeparator, True);
    XtSetArg(args[1], XmNcommandWindowLocation,
             layout == 1 ? XmCOMMAND_ABOVE_WORKSPACE : XmCOMMAND_BELOW_WORKSPACE);
    _build(name, xmMainWindowWidgetClass, parent, args, 2);
}

// Hands over all areas together from the three fields, with null for a bar not made yet. The two
// fixed nulls are the scroll bars.
void MgrMainwin::_setAreas()
{
    if (!widget)
        return;
    XmMainWindowSetAreas(widget, menubar ? menubar->widget : nullptr,
                         buttonbar ? buttonbar->widget : nullptr, nullptr, nullptr, workArea);
}

MgrMenubar* MgrMainwin::getMenubar()
{
    if (!menubar && widget) {
        // The bar passes through registerChild like any child; it is no work area.
        Widget keep = workArea;
        // The menubar field is still null while the constructor runs, so registerChild takes the
        // bar for the work area; the next two lines put that right.
        menubar = new MgrMenubar("menubar", pg, this);
        workArea = keep;
        _setAreas();
        menubar->map();
    }
    return menubar;
}

MgrButtonbar* MgrMainwin::getButtonbar()
{
    if (!buttonbar && widget) {
        Widget keep = workArea;
        buttonbar = new MgrButtonbar("buttonbar", pg, this);
        // Must come before _setAreas, which would otherwise pass the button bar as the work area
        // too.
        workArea = keep;
        _setAreas();
        buttonbar->map();
    }
    return buttonbar;
}

void MgrMainwin::registerChild(WinObj* child)
{
    Widget w = child ? child->inqWidget() : nullptr;
    if (!w)
        return;
    // A later child replaces the earlier one here.
    workArea = w;
    _setAreas();
}
