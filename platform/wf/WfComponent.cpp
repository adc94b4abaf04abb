/*
 * Binds a C++ object to an Xt widget so that either may go first. Deleting the object destroys the
 * widget, while the destroy callback clears _w when the widget goes on its own, so the methods
 * test _w before using it. Derived classes create _w and then call installDestroyHandler().
 * afterRealizeHook() runs at most once, either straight from realize() or from an event handler
 * that waits for the widget's window.
 */
#include "platform/wf/WfComponent.h"

#include <X11/IntrinsicP.h>
#include <X11/Xresource.h>
#include <Xm/Xm.h>

WfComponent::WfComponent(const char* name)
    : _w(nullptr), _name(name ? name : ""), _destroyHandlerInstalled(0), _afterRealizeDone(0)
{
}

WfComponent::~WfComponent()
{
    if (!_w)
        return;
    // Must come before XtDestroyWidget: Xt may run destroy callbacks later, when this object is
    // already gone.
    removeDestroyHandler();
    if (!_w->core.being_destroyed)
        XtDestroyWidget(_w);
    _w = nullptr;
}

const char* WfComponent::className()
{
    return "WfComponent";
}

void WfComponent::show()
{
    if (!_w)
        return;
    XtManageChild(_w);
    if (XtIsRealized(_w))
        realize();
}

void WfComponent::hide()
{
    if (_w)
        XtUnmanageChild(_w);
}

void WfComponent::realize()
{
    if (!_w)
        return;
    if (!XtIsRealized(_w)) {
        // Only a component whose widget is a shell, or whose parent is realized, can realize.
        if (XtIsShell(_w) || (XtParent(_w) && XtIsRealized(XtParent(_w))))
            XtRealizeWidget(_w);
    }
    if (XtIsRealized(_w) && !_afterRealizeDone) {
        // Set before the hook runs, so a hook that calls show() or realize() does not start itself
        // again.
        _afterRealizeDone = 1;
        afterRealizeHook();
    } else if (!XtIsRealized(_w) && !_afterRealizeDone) {
        // Catch the realization when it comes with the first mapping of the widget.
        XtAddEventHandler(_w, StructureNotifyMask, False, realizeEventHandler, this);
    }
}

void WfComponent::realizeEventHandler(Widget w, XtPointer clientData, XEvent*, Boolean*)
{
    WfComponent* self = static_cast<WfComponent*>(clientData);
    // One shot: removal needs the same mask, procedure and client data as the registration. The
    // flag is still tested below because realize() may have run the hook in the meantime.
    XtRemoveEventHandler(w, StructureNotifyMask, False, realizeEventHandler, clientData);
    if (!self->_afterRealizeDone) {
        self->_afterRealizeDone = 1;
        self->afterRealizeHook();
    }
}

int WfComponent::okToQuit()
{
    return 1;
}

WfComponent::operator Widget()
{
    return _w;
}

void WfComponent::setAttribute(const char* name, const char* value)
{
    if (name)
        _attributes[name] = value ? value : "";
}

// The array ends with a null pointer and lists the names in sorted order. It belongs to the
// component and is rebuilt by the next call, so callers must not free or keep it.
const char* const* WfComponent::attributeList()
{
    _attributeNames.clear();
    for (const auto& a : _attributes)
        _attributeNames.push_back(a.first.c_str());
    _attributeNames.push_back(nullptr);
    return _attributeNames.data();
}

const char* WfComponent::getAttribute(const char* name)
{
    if (!name)
        return nullptr;
    auto it = _attributes.find(name);
    return it == _attributes.end() ? nullptr : it->second.c_str();
}

void WfComponent::widgetDestroyed()
{
    _w = nullptr;
}

void WfComponent::afterRealizeHook()
{
}

void WfComponent::widgetDestroyedCallback(Widget, XtPointer clientData, XtPointer)
{
    WfComponent* self = static_cast<WfComponent*>(clientData);
    self->_destroyHandlerInstalled = 0;
    self->widgetDestroyed();
}

void WfComponent::installDestroyHandler()
{
    if (_w && !_destroyHandlerInstalled) {
        XtAddCallback(_w, XmNdestroyCallback, widgetDestroyedCallback, this);
        _destroyHandlerInstalled = 1;
    }
}

void WfComponent::removeDestroyHandler()
{
    if (_w && _destroyHandlerInstalled) {
        XtRemoveCallback(_w, XmNdestroyCallback, widgetDestroyedCallback, this);
        _destroyHandlerInstalled = 0;
    }
}

void WfComponent::setDefaultResources(Widget w, const String* resourceSpec)
{
    if (!w || !resourceSpec || !resourceSpec[0])
        return;
    XrmDatabase defaults = nullptr;
    for (const String* line = resourceSpec; *line; ++line) {
        // For a component named "panel", "width: 10" becomes "*panel.width: 10" and "*width: 10"
        // becomes "*panel*width: 10".
        std::string entry = "*" + _name + (**line == '*' || **line == '.' ? "" : ".") + *line;
        XrmPutLineResource(&defaults, entry.c_str());
    }
    XrmDatabase db = XtDatabase(XtDisplay(w));
    // False lets existing entries win. The merge also consumes the temporary database, so it is
    // not destroyed here.
    XrmCombineDatabase(defaults, &db, False);
}
