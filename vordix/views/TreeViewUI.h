// Widget tree of the topic-tree tab: the graph "tvGraph" above the explanatory label
// "tvExpLabel", in a form that is the tab's base widget.
#ifndef VORDIX_TREE_VIEW_UI_H
#define VORDIX_TREE_VIEW_UI_H

#include <X11/Intrinsic.h>

#include "vordix/controller/SubVord.h"

class IVordGraph;

class TreeViewUI : public SubVord {
public:
    TreeViewUI(const char* name, Widget parent);
    ~TreeViewUI() override;

    const char* className() override;

protected:
    void create(Widget parent);

    IVordGraph* tvGraph;
    Widget form;
    Widget tvExpLabel;
};

#endif
