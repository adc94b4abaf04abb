// Controls: construction inside a container, the shared label-text buffer, callback pairs and
// the common operations.
#include "jqr/ctl/Ctl.h"

#include <X11/IntrinsicP.h>

#include "jqr/mgr/Mgr.h"
#include "jqr/pfonts/Pfont.h"
#include "jqr/pcolors/Pcolor.h"
#include "jqr/pg/Pg.h"
#include "jqr/win/WinString.h"
#include "platform/fy/FyRelease.h"

namespace {

// The label text of the last query of any control.
WinString labelText;

} // namespace

// No widget exists until _build succeeds, so the operations below test for one first.
Ctl::Ctl(Pg* pg) : WinObj(pg)
{
}

Ctl::~Ctl()
{
    if (widget) {
        setSelfDestroy(0);
        // The release needs the widget, so it comes before the widget is destroyed.
        FyReleaseWidget(widget);
        XtDestroyWidget(widget);
    }
    widget = childParent = nullptr;
}

Widget Ctl::_build(const char* name, WidgetClass widgetClass, Mgr* container, ArgList args,
                   Cardinal count, bool managed, bool help)
{
    // Without a container, or when the container has no widget yet, the control stays without a
    // widget and the caller gets null.
    Widget parent = container ? container->inqWidget() : nullptr;
    if (!parent)
        return nullptr;
    Widget w = managed ? XtCreateManagedWidget(name, widgetClass, parent, args, count)
                       : XtCreateWidget(name, widgetClass, parent, args, count);
    // Bound first, so that the container sees the control's widget when it lays it out.
    setWidget(w);
    container->registerChild(this);
    if (help)
        pg->registerForHelp(w);
    return w;
}

// The result lies in the buffer shared by all controls, so the next query of any of them replaces
// it. A caller that needs two labels at once must copy the first.
char* Ctl::_labelText(Widget w, const char* resource)
{
    return labelText.fromResource(w, resource);
}

char* Ctl::_labelText(XmString value)
{
    return labelText.convert(value);
}

Widget Ctl::_colourHolder() const
{
    // A Motif gadget has no window of its own and is drawn in its parent, so its colours are set
    // there. This also affects the parent and whatever else uses its colours.
    return widget && XmIsGadget(widget) ? XtParent(widget) : widget;
}

void Ctl::_setCallback(CtlCallbackPair& pair, CtlCallback fn, void* data, Widget source,
                       const char* resource, XtCallbackProc proc)
{
    // The pair is updated on every call, but the toolkit callback is added only once, since Xt
    // would otherwise call proc once for each registration. Without a source only the pair is
    // stored, and a later call can still register it.
    pair.fn = fn;
    pair.data = data;
    if (pair.registered || !source)
        return;
    XtAddCallback(source, resource, proc, this);
    pair.registered = true;
}

void Ctl::_clearCallback(CtlCallbackPair& pair, Widget source, const char* resource,
                         XtCallbackProc proc)
{
    if (pair.registered && source)
        XtRemoveCallback(source, resource, proc, this);
    pair = CtlCallbackPair();
}

void Ctl::_call(const CtlCallbackPair& pair, void* value, void* extra)
{
    if (pair.fn)
        pair.fn(this, pair.data, value, extra);
}

void Ctl::setSensitivity(char on)
{
    if (widget)
        XtSetSensitive(widget, on != 0);
}

void Ctl::setUserData(void* data)
{
    if (widget)
        XtVaSetValues(widget, XmNuserData, data, nullptr);
}

void* Ctl::inqUserData()
{
    void* data = nullptr;
    if (widget)
        XtVaGetValues(widget, XmNuserData, &data, nullptr);
    return data;
}

void Ctl::setFont(Pfont* font)
{
    if (!widget || !font)
        return;
    XmFontList wanted = font->inqFontList();
    XmFontList current = nullptr;
    XtVaGetValues(widget, XmNfontList, &current, nullptr);
    // Setting a font list can make the widget resize and redraw, so an unchanged one is not set
    // again.
    if (wanted && wanted != current)
        XtVaSetValues(widget, XmNfontList, wanted, nullptr);
}

void Ctl::setForeground(Pcolor* colour)
{
    if (widget && colour)
        XtVaSetValues(_colourHolder(), XmNforeground, colour->pixel, nullptr);
}

void Ctl::setBackground(Pcolor* colour)
{
    if (widget && colour)
        XtVaSetValues(_colourHolder(), XmNbackground, colour->pixel, nullptr);
}

void Ctl::swapColors()
{
    if (!widget)
        return;
    Widget holder = _colourHolder();
    Pixel foreground = 0, background = 0;
    // Both colours are read before either is written, so neither is lost in the exchange.
    XtVaGetValues(holder, XmNforeground, &foreground, XmNbackground, &background, nullptr);
    XtVaSetValues(holder, XmNforeground, background, XmNbackground, foreground, nullptr);
}

void Ctl::setFocus()
{
    if (!widget)
        return;
    // Xt directs keyboard input within a widget tree, so the focus is set on the shell with this
    // widget as its target.
    if (Widget shell = _WINshellOf(widget))
        XtSetKeyboardFocus(shell, widget);
}
