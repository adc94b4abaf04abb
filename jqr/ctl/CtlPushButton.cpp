// Push buttons: activation reports and the default-button look.
#include "jqr/ctl/CtlPushButton.h"

#include <Xm/PushB.h>
#include <Xm/PushBG.h>

namespace {

void _CTLpushActivate(Widget, XtPointer clientData, XtPointer)
{
    CtlPushButton* button = static_cast<CtlPushButton*>(clientData);
    // The pair is read at each activation, so a function replaced later takes effect at once.
    if (button->activateCallback.fn)
        button->activateCallback.fn(button, button->activateCallback.data, (void*)1, nullptr);
}

} // namespace

// Uses the protected CtlLabel constructor, which builds no widget; otherwise the button would have
// a label widget as well.
CtlPushButton::CtlPushButton(const char* name, Pg* pg, Mgr* container, char asWidget) : CtlLabel(pg)
{
    _build(name, asWidget ? xmPushButtonWidgetClass : xmPushButtonGadgetClass, container, nullptr,
           0, true, true);
}

CtlPushButton::~CtlPushButton()
{
    // Must run while the widget still exists, before the base destructors.
    _clearCallback(activateCallback, widget, XmNactivateCallback, _CTLpushActivate);
}

void CtlPushButton::setAsDefault(char on)
{
    if (widget)
        XtVaSetValues(widget, XmNshowAsDefault, (Dimension)(on ? 1 : 0), nullptr);
}

void CtlPushButton::addCallback(int kind, CtlCallback fn, void* data)
{
    // The Motif callback is added with the first function; later ones only replace the pair.
    if (kind == 0)
        _setCallback(activateCallback, fn, data, widget, XmNactivateCallback, _CTLpushActivate);
}
