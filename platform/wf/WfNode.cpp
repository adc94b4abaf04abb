/*
 * Gives a graph node its default form, an unmanaged push button. build makes it at most once while
 * _w is set, then fills in the text through the virtual label, so a derived class can change the
 * text by overriding label alone.
 */
#include "platform/wf/WfNode.h"

#include <Xm/PushB.h>

WfNode::WfNode(const char* name, const char* label)
    : WfComponent(name), _label(label ? label : ""), _graph(nullptr), _parent(nullptr),
      _displayed(0), _item(-1)
{
}

WfNode::~WfNode()
{
}

const char* WfNode::className()
{
    return "WfNode";
}

void WfNode::widgetDestroyed()
{
    WfComponent::widgetDestroyed();
    _displayed = 0;
}

const char* WfNode::label()
{
    return _label.c_str();
}

void WfNode::updateVisualState()
{
    if (!_w)
        return;
    XmString s = XmStringCreateLocalized(const_cast<char*>(label()));
    XtVaSetValues(_w, XmNlabelString, s, nullptr);
    XmStringFree(s);
}

void WfNode::build(Widget parent)
{
    if (_w || !parent)
        return;
    _w = XtVaCreateWidget(_name.c_str(), xmPushButtonWidgetClass, parent, nullptr);
    installDestroyHandler();
    updateVisualState();
}

bool WfNode::estimateSize(Dimension*, Dimension*)
{
    // The sizes are left unwritten, so a caller must not read them after false.
    return false;
}
