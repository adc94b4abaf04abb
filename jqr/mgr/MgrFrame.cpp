#include "jqr/mgr/MgrFrame.h"

#include <Xm/Frame.h>

MgrFrame::MgrFrame(const char* name, Pg* pg, WinObj* parent) : Mgr(pg)
{
    Arg args[1];
    XtSetArg(args[0], XmNborderWidth, 1);
    _build(name, xmFrameWidgetClass, parent, args, 1);
}

// The frame holds its one child by itself.
void MgrFrame::registerChild(WinObj*)
{
}
