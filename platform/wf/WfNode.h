// A node of a graph component: a name, a label and the nodes added under it. Its widgets are
// made by build when the graph first displays it.
#ifndef WF_NODE_H
#define WF_NODE_H

#include <string>
#include <vector>

#include "platform/wf/WfComponent.h"
#pragma GCC visibility push(default)

class WfGraph;

class WfNode : public WfComponent {
public:
    WfNode(const char* name, const char* label);
    virtual ~WfNode();

    virtual const char* className();
    virtual void widgetDestroyed();
    virtual const char* label();
    // Brings the widgets up to date with the label.
    virtual void updateVisualState();
    // Makes the node's widgets under parent (the graph widget); the base makes a button.
    virtual void build(Widget parent);
    // The size the node's widgets will take, told without making them, if the node can tell:
    // the graph then makes them only once the node comes into view. The base cannot.
    virtual bool estimateSize(Dimension* width, Dimension* height);

    WfNode* parentNode() const { return _parent; }
    const std::vector<WfNode*>& children() const { return _children; }
    int isDisplayed() const { return _displayed; }
    WfGraph* graph() const { return _graph; }

private:
    friend class WfGraph;

    std::string _label;
    WfGraph* _graph;
    WfNode* _parent;
    std::vector<WfNode*> _children;
    int _displayed;
    int _item; // the node's index in the graph's last layout, -1 for none
};

#pragma GCC visibility pop
#endif
