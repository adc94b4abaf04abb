// Toggle buttons: the state and its change reports.
#include "jqr/ctl/CtlToggleButton.h"

#include <Xm/ToggleBG.h>

namespace {

// The new state travels in the pointer argument itself, as 1 or 0, and not as an address: the
// receiver casts it back to an integer and must not dereference it.
void _CTLtoggleChange(Widget, XtPointer clientData, XtPointer callData)
{
    CtlToggleButton* toggle = static_cast<CtlToggleButton*>(clientData);
    long state = static_cast<XmToggleButtonCallbackStruct*>(callData)->set ? 1 : 0;
    if (toggle->changeCallback.fn)
        toggle->changeCallback.fn(toggle, toggle->changeCallback.data, (void*)state, nullptr);
}

} // namespace

CtlToggleButton::CtlToggleButton(const char* name, Pg* pg, Mgr* container) : CtlLabel(pg)
{
    _build(name, xmToggleButtonGadgetClass, container, nullptr, 0, true, true);
}

CtlToggleButton::~CtlToggleButton()
{
    _clearCallback(changeCallback, widget, XmNvalueChangedCallback, _CTLtoggleChange);
}

void CtlToggleButton::setState(char on)
{
    // The False argument keeps Motif from running XmNvalueChangedCallback, so a program can set
    // the state inside its own change callback without calling itself again.
    if (widget)
        XmToggleButtonGadgetSetState(widget, on != 0, False);
}

char CtlToggleButton::getState()
{
    // Reads as 0 without a widget.
    return widget && XmToggleButtonGadgetGetState(widget) ? 1 : 0;
}

void CtlToggleButton::addCallback(int kind, CtlCallback fn, void* data)
{
    if (kind == 0)
        _setCallback(changeCallback, fn, data, widget, XmNvalueChangedCallback, _CTLtoggleChange);
}
