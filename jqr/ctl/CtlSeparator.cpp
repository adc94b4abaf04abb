/*
 * Builds a single managed line gadget through the shared _build, without help registration or
 * callbacks.
 */
#include "jqr/ctl/CtlSeparator.h"

#include <Xm/SeparatoG.h>

CtlSeparator::CtlSeparator(const char* name, Pg* pg, Mgr* container, int orientation) : Ctl(pg)
{
    Arg args[1];
    XtSetArg(args[0], XmNorientation, orientation == 1 ? XmVERTICAL : XmHORIZONTAL);
    _build(name, xmSeparatorGadgetClass, container, args, 1, true, false);
}
