// Containers: the common construction, destruction and small operations.
#include "jqr/mgr/Mgr.h"

#include <X11/IntrinsicP.h>
#include <Xm/DialogS.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include "platform/fy/FyRelease.h"

Mgr::Mgr(Pg* pg) : WinObj(pg)
{
}

Mgr::~Mgr()
{
    if (widget) {
        setSelfDestroy(0);
        FyReleaseWidget(widget);
        // A dialog's shell would stay behind, empty, without its box.
        Widget parent = XtParent(widget);
        XtDestroyWidget(parent && XmIsDialogShell(parent) ? parent : widget);
    }
    widget = childParent = nullptr;
}

Widget Mgr::_build(const char* name, WidgetClass widgetClass, WinObj* parent, ArgList args,
                   Cardinal count)
{
    Widget parentWidget = parent ? parent->inqWidget() : nullptr;
    if (!parentWidget)
        return nullptr;
    Widget w = XtCreateWidget(name, widgetClass, parentWidget, args, count);
    // Bound first, so that the parent sees the child's widget when it lays the child out.
    setWidget(w);
    parent->registerChild(this);
    return w;
}

void Mgr::_setSpacing(int spacing)
{
    if (widget)
        XtVaSetValues(widget, XmNspacing, (Dimension)spacing, nullptr);
}

void Mgr::setBorderWidth(int width)
{
    if (widget)
        XtVaSetValues(widget, XmNborderWidth, (Dimension)width, nullptr);
}

void Mgr::registerHelpChild(WinObj* child)
{
    if (widget && child && child->widget)
        XtVaSetValues(widget, XmNmenuHelpWidget, child->widget, nullptr);
}

int Mgr::remap()
{
    if (!widget || !XtIsManaged(widget))
        return 0;
    XtUnmanageChild(widget);
    XtManageChild(widget);
    return 1;
}

int Mgr::isMapped()
{
    return widget && XtIsManaged(widget) ? 1 : 0;
}

void Mgr::setFocus()
{
    if (!widget)
        return;
    if (Widget shell = _WINshellOf(widget))
        XtSetKeyboardFocus(shell, widget);
}
