#include "platform/fy/FyRelease.h"

#include <X11/IntrinsicP.h>
#include <X11/CompositeP.h>
#include <Xm/BulletinBP.h>
#include <Xm/Form.h>
#include <Xm/Xm.h>

namespace {

bool fyIsOrInside(Widget inner, Widget w)
{
    for (Widget f = inner; f; f = XtParent(f))
        if (f == w)
            return true;
    return false;
}

bool fyHoldsFocus(Widget w)
{
    return fyIsOrInside(XmGetFocusWidget(w), w);
}

// The toolkit moves the focus only while destroying the widget that has it, when its label is
// already freed, and a dialog whose default button it is would redraw it from freed memory.
// Taken out of traversal, the widget (or the one inside it that has the focus) gives the focus
// to the next one that takes it, or to none.
void fyHandOnFocus(Widget w)
{
    for (int step = 0; step < 32 && fyHoldsFocus(w); step++)
        XtVaSetValues(XmGetFocusWidget(w), XmNtraversalOn, False, nullptr);
}

// A dialog shows the button that last had the focus as its default, and keeps it as such after
// the focus left for a widget that is not a button, or for none; the next move of the focus
// would redraw the button from freed memory.
void fyForgetDefault(Widget w)
{
    for (Widget up = XtParent(w); up && !XtIsShell(up); up = XtParent(up))
        if (XmIsBulletinBoard(up) && fyIsOrInside(BB_DynamicDefaultButton(up), w))
            BB_DynamicDefaultButton(up) = nullptr;
}

struct FyFormSide {
    const char* type;
    const char* widget;
    const char* position;
    const char* offset;
};

const FyFormSide fyFormSides[] = {
    {XmNtopAttachment, XmNtopWidget, XmNtopPosition, XmNtopOffset},
    {XmNbottomAttachment, XmNbottomWidget, XmNbottomPosition, XmNbottomOffset},
    {XmNleftAttachment, XmNleftWidget, XmNleftPosition, XmNleftOffset},
    {XmNrightAttachment, XmNrightWidget, XmNrightPosition, XmNrightOffset},
};

struct FyAttachment {
    unsigned char type = XmATTACH_NONE;
    Widget to = nullptr;
    int position = 0;
    int offset = 0;
};

FyAttachment fyAttachmentOf(Widget w, const FyFormSide& side)
{
    FyAttachment a;
    XtVaGetValues(w, side.type, &a.type, side.widget, &a.to, side.position, &a.position,
                  side.offset, &a.offset, nullptr);
    return a;
}

bool fyToWidget(unsigned char type)
{
    return type == XmATTACH_WIDGET || type == XmATTACH_OPPOSITE_WIDGET;
}

// A sibling attached to the widget that goes takes that widget's own attachment on the same
// side, with its position, and stands as far from it as it stood from the widget: a column
// closes up over a row taken out, and the form keeps no reference to a widget that is gone
// (it lays its children out again when the next one goes, and would read the freed record).
void fyReleaseAttachments(Widget w)
{
    Widget form = XtParent(w);
    if (!form || !XmIsForm(form) || form->core.being_destroyed)
        return;
    CompositeWidget parent = reinterpret_cast<CompositeWidget>(form);
    for (Cardinal i = 0; i < parent->composite.num_children; i++) {
        Widget sibling = parent->composite.children[i];
        if (sibling == w || sibling->core.being_destroyed)
            continue;
        for (const FyFormSide& side : fyFormSides) {
            FyAttachment own = fyAttachmentOf(sibling, side);
            if (!fyToWidget(own.type) || own.to != w)
                continue;
            FyAttachment taken = fyAttachmentOf(w, side);
            if (taken.to == sibling)
                taken.type = XmATTACH_NONE;
            if (!fyToWidget(taken.type))
                taken.to = nullptr;
            XtVaSetValues(sibling, side.type, taken.type, side.widget, taken.to, side.position,
                          taken.position, side.offset, taken.offset + own.offset, nullptr);
        }
    }
}

} // namespace

void FyReleaseWidget(Widget w)
{
    if (!w || w->core.being_destroyed)
        return;
    fyHandOnFocus(w);
    fyForgetDefault(w);
    fyReleaseAttachments(w);
}
