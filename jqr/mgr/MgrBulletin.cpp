/*
 * Builds a bulletin board widget through Mgr::_build, its border set at creation.
 */
#include "jqr/mgr/MgrBulletin.h"

#include <Xm/BulletinB.h>

MgrBulletin::MgrBulletin(const char* name, Pg* pg, WinObj* parent) : Mgr(pg)
{
    Arg args[1];
    XtSetArg(args[0], XmNborderWidth, 1);
    _build(name, xmBulletinBoardWidgetClass, parent, args, 1);
}
