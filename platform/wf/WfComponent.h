// A named part of the user interface with one base widget. Destroying the component destroys the
// widget; the destroy handler tells the component when the widget goes first.
#ifndef WF_COMPONENT_H
#define WF_COMPONENT_H

#include <X11/Intrinsic.h>

#include <map>
#include <string>
#include <vector>

#include "platform/wf/WfCallbackObject.h"
#pragma GCC visibility push(default)

class WfComponent : public WfCallbackObject {
public:
    explicit WfComponent(const char* name);
    virtual ~WfComponent();

    virtual const char* className();
    virtual void show();
    virtual void hide();
    virtual void realize();
    virtual int okToQuit();
    virtual operator Widget();
    virtual void setAttribute(const char* name, const char* value);
    virtual const char* const* attributeList();
    virtual const char* getAttribute(const char* name);
    virtual void widgetDestroyed();
    virtual void afterRealizeHook();

    Widget baseWidget() const { return _w; }
    const char* name() const { return _name.c_str(); }

    void installDestroyHandler();
    void removeDestroyHandler();

    // Adds the null-terminated "resource: value" lines as defaults for this component's
    // widgets below w: a value already in the resource database wins.
    void setDefaultResources(Widget w, const String* resourceSpec);

protected:
    Widget _w;
    std::string _name;

private:
    static void widgetDestroyedCallback(Widget, XtPointer, XtPointer);
    static void realizeEventHandler(Widget, XtPointer, XEvent*, Boolean*);

    int _destroyHandlerInstalled;
    int _afterRealizeDone;
    std::map<std::string, std::string> _attributes;
    std::vector<const char*> _attributeNames;
};

#pragma GCC visibility pop
#endif
