/*
 * Builds a push button whose face is a pixmap made from XPM data. The constructor creates the
 * widget unmanaged and passes the picture to setIcon, which can be called again to swap it. The
 * object, not the widget, owns the current pixmap and frees it on replacement or destruction.
 */
#include "platform/wf/WfIconButton.h"

#include <X11/xpm.h>
#include <Xm/PushB.h>

WfIconButton::WfIconButton(const char* name, Widget parent, char** xpm)
    : WfComponent(name), _icon(None), _display(nullptr)
{
    if (!parent)
        return;
    _display = XtDisplay(parent);
    _w = XtVaCreateWidget(_name.c_str(), xmPushButtonWidgetClass, parent, nullptr);
    installDestroyHandler();
    setIcon(xpm);
}

WfIconButton::~WfIconButton()
{
    // The picture lives on the server; it goes even when the widget went first.
    if (_icon != None)
        XFreePixmap(_display, _icon);
}

const char* WfIconButton::className()
{
    return "WfIconButton";
}

int WfIconButton::setIcon(char** xpm)
{
    if (!_w || !xpm)
        return 0;
    Display* dpy = XtDisplay(_w);
    Pixel background = 0;
    Colormap colormap = 0;
    int depth = 0;
    XtVaGetValues(_w, XmNbackground, &background, XmNcolormap, &colormap, XmNdepth, &depth,
                  nullptr);
    XpmColorSymbol symbol = {const_cast<char*>("background"), nullptr, background};
    XpmAttributes attrs = {};
    attrs.valuemask = XpmColorSymbols | XpmColormap | XpmDepth;
    attrs.colorsymbols = &symbol;
    attrs.numsymbols = 1;
    attrs.colormap = colormap;
    attrs.depth = static_cast<unsigned>(depth);
    Pixmap pixmap = None;
    Pixmap mask = None;
    int rc =
        XpmCreatePixmapFromData(dpy, RootWindowOfScreen(XtScreen(_w)), xpm, &pixmap, &mask, &attrs);
    // The mask is not used, so it goes before the result is tested and no return path leaks it.
    if (mask != None)
        XFreePixmap(dpy, mask);
    XpmFreeAttributes(&attrs);
    // Failures are negative; XpmColorError is positive, so a picture with approximated colours is
    // accepted.
    if (rc < XpmSuccess || pixmap == None)
        return 0;
    XtVaSetValues(_w, XmNlabelType, XmPIXMAP, XmNlabelPixmap, pixmap, nullptr);
    // Freed only after the button has the new pixmap, so the widget never refers to a freed one.
    if (_icon != None)
        XFreePixmap(dpy, _icon);
    _icon = pixmap;
    return 1;
}
