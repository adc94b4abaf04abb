// The topic tree's graph component: the framework graph without the controls the tree tab
// does not use.
#ifndef VORDIX_I_VORD_GRAPH_H
#define VORDIX_I_VORD_GRAPH_H

#include "platform/wf/WfGraph.h"

class IVordGraph : public WfGraph {
public:
    IVordGraph(const char* name, Widget parent);

    const char* className() override;
    void afterRealizeHook() override;
    // The tree has no zoom menu.
    void buildZoomMenu(Widget) override;

    void makeNormal() { small = 0; }

    unsigned char small;

private:
    void removeUnusedWidgets();
};

#endif
