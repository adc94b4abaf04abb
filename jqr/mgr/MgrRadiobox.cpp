/*
 * Builds a row-column widget with radio behaviour and column packing, so that Motif keeps the
 * choice among its toggles exclusive; spacing can be changed afterwards.
 */
#include "jqr/mgr/MgrRadiobox.h"

#include <Xm/RowColumn.h>

MgrRadiobox::MgrRadiobox(const char* name, Pg* pg, WinObj* parent, int orientation) : Mgr(pg)
{
    Arg args[3];
    XtSetArg(args[0], XmNorientation, orientation == MGR_VERTICAL ? XmVERTICAL : XmHORIZONTAL);
    XtSetArg(args[1], XmNradioBehavior, True);
    XtSetArg(args[2], XmNpacking, XmPACK_COLUMN);
    _build(name, xmRowColumnWidgetClass, parent, args, 3);
}

void MgrRadiobox::setDefaultSpacing(int spacing)
{
    _setSpacing(spacing);
}
