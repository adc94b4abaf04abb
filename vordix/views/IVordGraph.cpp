#include "vordix/views/IVordGraph.h"

#include <Xm/Xm.h>


#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfMenuItem.h"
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
