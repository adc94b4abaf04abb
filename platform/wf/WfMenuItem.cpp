/*
 * Wraps one button widget of a menu pane, created managed. createButton serves both the public
 * constructor and derived classes, which start from the protected constructor and pass their own
 * widget class and callback name. Without a pane no widget is made, and remove clears _w, so the
 * methods that touch the widget test it first.
 */
#include "platform/wf/WfMenuItem.h"

#include <X11/IntrinsicP.h>
#include <Xm/PushB.h>

#include "platform/wf/WfGetResource.h"

WfMenuItem::WfMenuItem(const char* name) : WfComponent(name)
{
}

WfMenuItem::WfMenuItem(const char* name, Widget pane, XtCallbackProc callback, XtPointer clientData,
                       int position)
    : WfComponent(name)
{
    createButton(xmPushButtonWidgetClass, pane, XmNactivateCallback, callback, clientData,
                 position);
}

WfMenuItem::~WfMenuItem()
{
}

const char* WfMenuItem::className()
{
    return "WfMenuItem";
}

void WfMenuItem::createButton(WidgetClass buttonClass, Widget pane, const char* callbackName,
                              XtCallbackProc callback, XtPointer clientData, int position)
{
    if (!pane)
        return;
    Arg args[1];
    Cardinal n = 0;
    // A negative position leaves the resource unset and the button goes last; 0 puts it first.
    if (position >= 0) {
        XtSetArg(args[n], XmNpositionIndex, static_cast<short>(position));
        ++n;
    }
    _w = XtCreateManagedWidget(_name.c_str(), buttonClass, pane, args, n);
    if (callback)
        XtAddCallback(_w, callbackName, callback, clientData);
    installDestroyHandler();
}

void WfMenuItem::setLabel(const char* resourceName)
{
    if (!_w || !resourceName)
        return;
    XmString s = XmStringCreateLocalized(const_cast<char*>(WfResolveMessage(resourceName)));
    XtVaSetValues(_w, XmNlabelString, s, nullptr);
    XmStringFree(s);
}

void WfMenuItem::activate()
{
    if (_w)
        XtSetSensitive(_w, True);
}

void WfMenuItem::deactivate()
{
    if (_w)
        XtSetSensitive(_w, False);
}

int WfMenuItem::isActive() const
{
    // XtIsSensitive also looks at the ancestors, so an activated item in an insensitive pane gives
    // 0.
    return _w && XtIsSensitive(_w);
}

void WfMenuItem::remove()
{
    if (!_w)
        return;
    Widget w = _w;
    // The object lets go of the widget first, because XtDestroyWidget called within a callback
    // puts off the real destruction until the dispatch ends.
    removeDestroyHandler();
    _w = nullptr;
    XtDestroyWidget(w);
}
