#include "vordix/widgets/hangBelow.h"

#include <Xm/Form.h>

#include <algorithm>

namespace {

// What a stretching widget leaves below itself in its form.
struct Hanging {
    Widget stretch;
    int below;
};

int preferredHeight(Widget w)
{
    XtWidgetGeometry preferred = {};
    XtQueryGeometry(w, nullptr, &preferred);
    Dimension height = 0, border = 0;
    XtVaGetValues(w, XmNheight, &height, XmNborderWidth, &border, nullptr);
    int h = (preferred.request_mode & CWHeight) ? preferred.height : height;
    return h + 2 * border;
}

// Where the stretching widget's top goes: below the widget it is attached to.
int topOf(Widget stretch)
{
    unsigned char attachment = XmATTACH_NONE;
    Widget above = nullptr;
    int offset = 0;
    Position y = 0;
    XtVaGetValues(stretch, XmNtopAttachment, &attachment, XmNtopWidget, &above, XmNtopOffset,
                  &offset, XmNy, &y, nullptr);
    if (attachment != XmATTACH_WIDGET || !above)
        return y;
    Position aboveY = 0;
    Dimension aboveHeight = 0, border = 0;
    XtVaGetValues(above, XmNy, &aboveY, XmNheight, &aboveHeight, XmNborderWidth, &border, nullptr);
    return aboveY + aboveHeight + 2 * border + offset;
}

// While the column fits, the form stretches the widget down to the hung ones. A form too low
// for it would move the widget up over those above it to keep that attachment: then the
// widget keeps the least height under its top alone and the hung ones run off the bottom.
void fit(const Hanging& h)
{
    Dimension formHeight = 0;
    XtVaGetValues(XtParent(h.stretch), XmNheight, &formHeight, nullptr);
    bool fits = formHeight - topOf(h.stretch) - h.below >= 1;
    unsigned char attachment = XmATTACH_NONE;
    XtVaGetValues(h.stretch, XmNbottomAttachment, &attachment, nullptr);
    if (fits && attachment != XmATTACH_FORM)
        XtVaSetValues(h.stretch, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, h.below,
                      nullptr);
    else if (!fits && attachment != XmATTACH_NONE)
        XtVaSetValues(h.stretch, XmNbottomAttachment, XmATTACH_NONE, XmNheight, 1, nullptr);
}

void formConfigured(Widget, XtPointer clientData, XEvent* event, Boolean*)
{
    if (event->type == ConfigureNotify)
        fit(*static_cast<Hanging*>(clientData));
}

void stretchDestroyed(Widget, XtPointer clientData, XtPointer)
{
    Hanging* h = static_cast<Hanging*>(clientData);
    XtRemoveEventHandler(XtParent(h->stretch), StructureNotifyMask, False, formConfigured, h);
    delete h;
}

} // namespace

void hangBelow(Widget stretch, const std::vector<HungWidget>& below, int bottomOffset)
{
    int hung = bottomOffset;
    Widget above = stretch;
    for (const HungWidget& w : below) {
        XtVaSetValues(w.widget, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above,
                      XmNtopOffset, w.offset, XmNbottomAttachment, XmATTACH_NONE, nullptr);
        hung += w.offset + preferredHeight(w.widget);
        above = w.widget;
    }
    XtVaSetValues(stretch, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, hung, nullptr);
    Hanging* h = new Hanging {stretch, hung};
    XtAddEventHandler(XtParent(stretch), StructureNotifyMask, False, formConfigured, h);
    XtAddCallback(stretch, XmNdestroyCallback, stretchDestroyed, h);
}
