// Captions: a label gadget beside one child, placed by form attachments.
#include "jqr/mgr/MgrCaption.h"

#include <Xm/Form.h>
#include <Xm/LabelG.h>

#include "jqr/pg/Pg.h"
#include "jqr/win/WinString.h"

namespace {

// Where the label sits and how the child meets it.
struct CaptionPlacement {
    unsigned char labelHorizontal; // the form side the label is attached to: left or right
    unsigned char labelVertical; // top or bottom
    const char* childToLabel; // the child's side attached to the label
    const char* labelWidget; // and the resource naming the label there
    const char* childSides[3]; // the child's sides attached to the form
};

const CaptionPlacement* placement(int position)
{
    static const CaptionPlacement left = {
        1,
        1,
        XmNleftAttachment,
        XmNleftWidget,
        {XmNtopAttachment, XmNbottomAttachment, XmNrightAttachment}};
    static const CaptionPlacement above = {
        1,
        1,
        XmNtopAttachment,
        XmNtopWidget,
        {XmNleftAttachment, XmNbottomAttachment, XmNrightAttachment}};
    static const CaptionPlacement below = {
        1,
        0,
        XmNbottomAttachment,
        XmNbottomWidget,
        {XmNleftAttachment, XmNtopAttachment, XmNrightAttachment}};
    static const CaptionPlacement right = {
        0,
        1,
        XmNrightAttachment,
        XmNrightWidget,
        {XmNleftAttachment, XmNtopAttachment, XmNbottomAttachment}};
    switch (position) {
    case 1:
    case 256:
        return &left;
    case 2:
    case 64:
        return &above;
    case 32:
        return &below;
    case 128:
        return &right;
    default:
        return nullptr;
    }
}

} // namespace

MgrCaption::MgrCaption(const char* name, Pg* pg, WinObj* parent, int position)
    : Mgr(pg), position(position), label(nullptr)
{
    Widget form = _build(name, xmFormWidgetClass, parent, nullptr, 0);
    if (!form)
        return;
    label = XtVaCreateManagedWidget("caption_label", xmLabelGadgetClass, form, nullptr);
    const CaptionPlacement* where = placement(position);
    if (where)
        XtVaSetValues(label, where->labelHorizontal ? XmNleftAttachment : XmNrightAttachment,
                      XmATTACH_FORM, where->labelVertical ? XmNtopAttachment : XmNbottomAttachment,
                      XmATTACH_FORM, nullptr);
}

void MgrCaption::registerChild(WinObj* child)
{
    const CaptionPlacement* where = placement(position);
    if (!where || !child || !child->widget || !label)
        return;
    XtVaSetValues(child->widget, where->childToLabel, XmATTACH_WIDGET, where->labelWidget, label,
                  nullptr);
    for (const char* side : where->childSides)
        XtVaSetValues(child->widget, side, XmATTACH_FORM, nullptr);
}

void MgrCaption::setLabel(const char* text)
{
    if (!label)
        return;
    XmString value = _WINxmString(text);
    XtVaSetValues(label, XmNlabelString, value, XmNlabelType, XmSTRING, nullptr);
    XmStringFree(value);
}

void MgrCaption::setLabel(int message)
{
    setLabel(pg->lookupString(message, 0));
}
