#include "vordix/views/IVordGraph.h"

#include <Xm/Xm.h>

#include <vector>

#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfMenuItem.h"
#include "platform/wf/WfNode.h"
#include "platform/wf/WfOptionMenu.h"

IVordGraph::IVordGraph(const char* name, Widget parent) : WfGraph(name, parent), small(0)
{
    removeUnusedWidgets();
}

const char* IVordGraph::className()
{
    return "IVordGraph";
}

void IVordGraph::afterRealizeHook()
{
    if (small)
        WfGraph::afterRealizeHook();
}

void IVordGraph::buildZoomMenu(Widget)
{
}

void IVordGraph::preManage(const std::vector<WfNode*>& nodes)
{
    std::vector<Widget> widgets;
    for (WfNode* node : nodes) {
        Widget w = node ? node->baseWidget() : nullptr;
        if (!w)
            continue;
        XtSetMappedWhenManaged(w, False);
        widgets.push_back(w);
    }
    if (!widgets.empty())
        XtManageChildren(widgets.data(), static_cast<Cardinal>(widgets.size()));
}

void IVordGraph::mapDisplayed()
{
    forAllNodesDo([](WfNode* n) {
        if (n->baseWidget() && XtIsRealized(n->baseWidget()))
            XtSetMappedWhenManaged(n->baseWidget(), True);
    });
}

// The tab lays the tree out one way only and has no zooming: the layout choice and the zoom
// buttons go, and the overview button stays with the tab's own label.
void IVordGraph::removeUnusedWidgets()
{
    if (!_w)
        return;
    if (menu()) {
        WfMenuItem* vertical = menu()->findItem("verticalLayout");
        if (vertical)
            vertical->remove();
    }
    for (const char* name : {"*optionMenu", "*zoomInButton", "*zoomOutButton"}) {
        Widget w = XtNameToWidget(_w, name);
        if (w)
            XtUnmanageChild(w);
    }
    Widget overview = XtNameToWidget(_w, "*overviewButton");
    if (overview) {
        XmString label = reinterpret_cast<XmString>(WfGetResource(overview, "overviewButtonLabel",
                                                                  theApplication->className(),
                                                                  XmRXmString, "Show Overview"));
        if (label)
            XtVaSetValues(overview, XmNlabelType, XmSTRING, XmNlabelString, label, nullptr);
    }
}
