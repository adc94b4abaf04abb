// Forms: children placed by attachments to the form or to a sister.
#include "jqr/mgr/MgrForm.h"

#include <Xm/Form.h>

namespace {

// These values index the sides table, so both must keep the same order.
enum Side { TOP, BOTTOM, LEFT, RIGHT };

struct SideResources {
    String attachment;
    String offset;
    String widget;
};

const SideResources sides[] = {
    {XmNtopAttachment, XmNtopOffset, XmNtopWidget},
    {XmNbottomAttachment, XmNbottomOffset, XmNbottomWidget},
    {XmNleftAttachment, XmNleftOffset, XmNleftWidget},
    {XmNrightAttachment, XmNrightOffset, XmNrightWidget},
};

} // namespace

MgrForm::MgrForm(const char* name, Pg* pg, WinObj* parent, int) : Mgr(pg)
{
    Arg args[1];
    XtSetArg(args[0], XmNborderWidth, 0);
    _build(name, xmFormWidgetClass, parent, args, 1);
}

// sister null attaches to the form.
void MgrForm::_attach(WinObj* child, int side, WinObj* sister, int offset)
{
    // A sister that exists but has no widget cancels the call; it does not fall back to the form.
    if (!child || !child->widget || (sister && !sister->widget))
        return;
    const SideResources& r = sides[side];
    // Three at most. Top to sister b with offset 4 sets XmNtopAttachment to XmATTACH_WIDGET,
    // XmNtopWidget to b's widget and XmNtopOffset to 4; top to form with offset -1 sets the
    // attachment alone.
    Arg args[3];
    Cardinal n = 0;
    XtSetArg(args[n], r.attachment, sister ? XmATTACH_WIDGET : XmATTACH_FORM), n++;
    if (sister)
        XtSetArg(args[n], r.widget, sister->widget), n++;
    if (offset >= 0)
        XtSetArg(args[n], r.offset, offset), n++;
    XtSetValues(child->widget, args, n);
}

void MgrForm::attachTopToForm(WinObj* child, int offset)
{
    _attach(child, TOP, nullptr, offset);
}

void MgrForm::attachBottomToForm(WinObj* child, int offset)
{
    _attach(child, BOTTOM, nullptr, offset);
}

void MgrForm::attachLeftToForm(WinObj* child, int offset)
{
    _attach(child, LEFT, nullptr, offset);
}

void MgrForm::attachRightToForm(WinObj* child, int offset)
{
    _attach(child, RIGHT, nullptr, offset);
}

// The sister is tested here because _attach would read null as the form; the same holds for the
// other three sister methods.
void MgrForm::attachTopToSister(WinObj* child, WinObj* sister, int offset)
{
    if (sister)
        _attach(child, TOP, sister, offset);
}

void MgrForm::attachBottomToSister(WinObj* child, WinObj* sister, int offset)
{
    if (sister)
        _attach(child, BOTTOM, sister, offset);
}

void MgrForm::attachLeftToSister(WinObj* child, WinObj* sister, int offset)
{
    if (sister)
        _attach(child, LEFT, sister, offset);
}

void MgrForm::attachRightToSister(WinObj* child, WinObj* sister, int offset)
{
    if (sister)
        _attach(child, RIGHT, sister, offset);
}

void MgrForm::setResizable(WinObj* child, char on)
{
    // This is a constraint resource: the form defines it, but it is kept with each child and so is
    // set there.
    if (child && child->widget)
        XtVaSetValues(child->widget, XmNresizable, (Boolean)(on != 0), nullptr);
}

void MgrForm::setDefaultSpacing(int spacing)
{
    // Motif uses the spacing for attached sides that have no offset of their own, such as one
    // attached with a negative offset and never given another.
    if (widget)
        XtVaSetValues(widget, XmNhorizontalSpacing, spacing, XmNverticalSpacing, spacing, nullptr);
}

void MgrForm::setTraversal(char on)
{
    if (widget)
        XtVaSetValues(widget, XmNtraversalOn, (Boolean)(on != 0), nullptr);
}

void MgrForm::attachRightToPosition(WinObj* child, int percent)
{
    if (!child || !child->widget)
        return;
    // A form's fraction base is 100 unless set otherwise.
    XtVaSetValues(child->widget, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, percent,
                  nullptr);
}
