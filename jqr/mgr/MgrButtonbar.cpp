/*
 * Builds a row-column widget laid out horizontally and passes later spacing changes on to
 * Mgr::_setSpacing.
 */
#include "jqr/mgr/MgrButtonbar.h"

#include <Xm/RowColumn.h>

MgrButtonbar::MgrButtonbar(const char* name, Pg* pg, WinObj* parent) : Mgr(pg)
{
    Arg args[1];
    XtSetArg(args[0], XmNorientation, XmHORIZONTAL);
    _build(name, xmRowColumnWidgetClass, parent, args, 1);
}

void MgrButtonbar::setDefaultSpacing(int spacing)
{
    _setSpacing(spacing);
}
