/*
 * Builds a multi-line editor in which the inherited CtlText methods work on the inner text, while
 * the surrounding scrolled window is the control's widget; without a container widget nothing is
 * built.
 */
#include "jqr/ctl/CtlScrolledText.h"

#include <Xm/Text.h>

#include "jqr/mgr/Mgr.h"

CtlScrolledText::CtlScrolledText(const char* name, Pg* pg, Mgr* container) : CtlText(pg)
{
    Widget parent = container ? container->inqWidget() : nullptr;
    if (!parent)
        return;
    Arg args[7];
    Cardinal n = 0;
    XtSetArg(args[n], XmNeditMode, XmMULTI_LINE_EDIT), n++;
    XtSetArg(args[n], XmNeditable, True), n++;
    XtSetArg(args[n], XmNwordWrap, True), n++;
    XtSetArg(args[n], XmNautoShowCursorPosition, True), n++;
    XtSetArg(args[n], XmNblinkRate, 0), n++;
    // Motif wraps words only while horizontal scrolling is off.
    XtSetArg(args[n], XmNscrollHorizontal, False), n++;
    XtSetArg(args[n], XmNscrollVertical, True), n++;
    text = XmCreateScrolledText(parent, (char*)name, args, n);
    XtManageChild(text);
    XtManageChild(XtParent(text));
    setWidget(XtParent(text));
    container->registerChild(this);
}
