/*
 * Builds a row-column widget of the menu bar type and hands spacing on to the inherited
 * _setSpacing.
 */
#include "jqr/mgr/MgrMenubar.h"

#include <Xm/RowColumn.h>

MgrMenubar::MgrMenubar(const char* name, Pg* pg, WinObj* parent) : Mgr(pg)
{
    Arg args[1];
    XtSetArg(args[0], XmNrowColumnType, XmMENU_BAR);
    _build(name, xmRowColumnWidgetClass, parent, args, 1);
}

void MgrMenubar::setDefaultSpacing(int spacing)
{
    _setSpacing(spacing);
}
