// Containers: the common construction, destruction and small operations.
#include "jqr/mgr/Mgr.h"

#include <X11/CompositeP.h>
#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

namespace {

// The children of a form that are attached to a child about to go take over that child's own
// attachment on the same side, as a column closes up over a row taken out. The form keeps no
// reference to a widget that is gone: it lays its children out again from their attachments
// when the next one goes, and would read the gone widget's freed record.
void releaseAttachments(Widget w)
{
    Widget form = XtParent(w);
    if (!form || !XmIsForm(form) || form->core.being_destroyed)
        return;
    static const struct {
        const char* type;
        const char* widget;
    } sides[] = {{XmNtopAttachment, XmNtopWidget},
                 {XmNbottomAttachment, XmNbottomWidget},
                 {XmNleftAttachment, XmNleftWidget},
                 {XmNrightAttachment, XmNrightWidget}};
    CompositeWidget parent = reinterpret_cast<CompositeWidget>(form);
    for (Cardinal i = 0; i < parent->composite.num_children; i++) {
        Widget sibling = parent->composite.children[i];
        if (sibling == w || sibling->core.being_destroyed)
            continue;
        for (const auto& side : sides) {
            unsigned char type = XmATTACH_NONE;
            Widget to = nullptr;
            XtVaGetValues(sibling, side.type, &type, side.widget, &to, nullptr);
            if ((type != XmATTACH_WIDGET && type != XmATTACH_OPPOSITE_WIDGET) || to != w)
                continue;
            XtVaGetValues(w, side.type, &type, side.widget, &to, nullptr);
            if (to == sibling)
                type = XmATTACH_NONE;
            XtVaSetValues(sibling, side.type, type, side.widget,
                          type == XmATTACH_WIDGET || type == XmATTACH_OPPOSITE_WIDGET ? to
                                                                                      : nullptr,
                          nullptr);
        }
    }
}

} // namespace

Mgr::Mgr(Pg* pg) : WinObj(pg)
{
}

Mgr::~Mgr()
{
    if (widget) {
        setSelfDestroy(0);
        releaseAttachments(widget);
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
