// Scales: range, value and change reports.
#include "jqr/ctl/CtlScale.h"

#include <Xm/Scale.h>

#include "jqr/pg/Pg.h"
#include "jqr/win/WinString.h"

namespace {

void _CTLscaleChange(Widget, XtPointer clientData, XtPointer callData)
{
    CtlScale* scale = static_cast<CtlScale*>(clientData);
    // Widened to long so that the number can travel in the pointer argument; the receiver casts it
    // back.
    long value = static_cast<XmScaleCallbackStruct*>(callData)->value;
    if (scale->changeCallback.fn)
        scale->changeCallback.fn(scale, scale->changeCallback.data, (void*)value, nullptr);
}

} // namespace

CtlScale::CtlScale(const char* name, Pg* pg, Mgr* container, int orientation) : Ctl(pg)
{
    Arg args[2];
    XtSetArg(args[0], XmNorientation, orientation == 1 ? XmVERTICAL : XmHORIZONTAL);
    // The number beside the slider stays hidden until showValue is called.
    XtSetArg(args[1], XmNshowValue, False);
    _build(name, xmScaleWidgetClass, container, args, 2, true, false);
}

CtlScale::~CtlScale()
{
    // The client data is this control, so the callback has to go before the control does.
    _clearCallback(changeCallback, widget, XmNvalueChangedCallback, _CTLscaleChange);
}

void CtlScale::showValue()
{
    if (widget)
        XtVaSetValues(widget, XmNshowValue, True, nullptr);
}

void CtlScale::setLabel(const char* text)
{
    if (!widget)
        return;
    XmString value = _WINxmString(text);
    // Motif copies the title, so the string is freed afterwards.
    XtVaSetValues(widget, XmNtitleString, value, nullptr);
    XmStringFree(value);
}

void CtlScale::setLabel(int message)
{
    setLabel(pg->lookupString(message, 0));
}

void CtlScale::setMinimum(long value)
{
    if (widget)
        XtVaSetValues(widget, XmNminimum, (int)value, nullptr);
}

void CtlScale::setMaximum(long value)
{
    if (widget)
        XtVaSetValues(widget, XmNmaximum, (int)value, nullptr);
}

void CtlScale::setIncrement(long value)
{
    // This is the step for a large move, such as a click in the trough; dragging is not bound to
    // it.
    if (widget)
        XtVaSetValues(widget, XmNscaleMultiple, (int)value, nullptr);
}

void CtlScale::setDecimals(int decimals)
{
    // Only the display changes: with 2 decimals a value of 250 shows as 2.50, while getValue and
    // the callback still give 250.
    if (widget)
        XtVaSetValues(widget, XmNdecimalPoints, (short)decimals, nullptr);
}

void CtlScale::setValue(long value)
{
    // Setting the value this way does not run the change callback, so a function may correct the
    // value without calling itself. The value must lie between minimum and maximum.
    if (widget)
        XmScaleSetValue(widget, (int)value);
}

long CtlScale::getValue()
{
    if (!widget)
        return -1;
    int value = 0;
    XmScaleGetValue(widget, &value);
    return value;
}

void CtlScale::addCallback(int kind, CtlCallback fn, void* data)
{
    if (kind == 0)
        _setCallback(changeCallback, fn, data, widget, XmNvalueChangedCallback, _CTLscaleChange);
}
