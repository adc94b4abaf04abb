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

// The form attaches the stretching widget's top only: a bottom attachment as well would have
// the form move the widget up over those above it once the form is too low for the column.
void fit(const Hanging& h)
{
    Dimension formHeight = 0, height = 0;
    Position top = 0;
    XtVaGetValues(XtParent(h.stretch), XmNheight, &formHeight, nullptr);
    XtVaGetValues(h.stretch, XmNy, &top, XmNheight, &height, nullptr);
    int fitting = std::max(1, formHeight - top - h.below);
    if (fitting != height)
        XtVaSetValues(h.stretch, XmNheight, static_cast<Dimension>(fitting), nullptr);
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
    XtVaSetValues(stretch, XmNbottomAttachment, XmATTACH_NONE, XmNheight, 1, nullptr);
    Hanging* h = new Hanging {stretch, hung};
    XtAddEventHandler(XtParent(stretch), StructureNotifyMask, False, formConfigured, h);
    XtAddCallback(stretch, XmNdestroyCallback, stretchDestroyed, h);
}
