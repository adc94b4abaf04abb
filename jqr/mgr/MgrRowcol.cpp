/*
 * Builds a plain row-column widget, leaving packing at Motif's default until setPacking chooses;
 * without a widget that call does nothing.
 */
#include "jqr/mgr/MgrRowcol.h"

#include <Xm/RowColumn.h>

MgrRowcol::MgrRowcol(const char* name, Pg* pg, WinObj* parent, int orientation) : Mgr(pg)
{
    Arg args[1];
    XtSetArg(args[0], XmNorientation, orientation == MGR_VERTICAL ? XmVERTICAL : XmHORIZONTAL);
    _build(name, xmRowColumnWidgetClass, parent, args, 1);
}

void MgrRowcol::setDefaultSpacing(int spacing)
{
    _setSpacing(spacing);
}

void MgrRowcol::setPacking(char columns)
{
    if (widget)
        XtVaSetValues(widget, XmNpacking, columns ? XmPACK_COLUMN : XmPACK_NONE, nullptr);
}
