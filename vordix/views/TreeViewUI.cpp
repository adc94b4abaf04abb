/*
 * Builds the tab's form when the object is constructed, with a label fixed to the bottom edge and
 * a graph filling the space above it; the graph object is owned here and deleted with the tab.
 */
#include "vordix/views/TreeViewUI.h"

#include <Xm/Form.h>
#include <Xm/Label.h>

#include "vordix/views/IVordGraph.h"

TreeViewUI::TreeViewUI(const char* name, Widget parent)
    : SubVord(name), tvGraph(nullptr), form(nullptr), tvExpLabel(nullptr)
{
    create(parent);
}

TreeViewUI::~TreeViewUI()
{
    delete tvGraph;
}

const char* TreeViewUI::className()
{
    return "TreeViewUI";
}

void TreeViewUI::create(Widget parent)
{
    form = XtVaCreateWidget(_name.c_str(), xmFormWidgetClass, parent, XmNresizePolicy,
                            XmRESIZE_GROW, nullptr);
    _w = form;
    installDestroyHandler();
    tvGraph = new IVordGraph("tvGraph", form);
    tvGraph->show();
    tvExpLabel =
        XtVaCreateManagedWidget("tvExpLabel", xmLabelWidgetClass, form, XmNlabelType, XmSTRING,
                                XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                                XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 5, nullptr);
    // The graph's bottom edge hangs on the label, so these attachments have to wait until
    // tvExpLabel exists and cannot be set right after the graph is made.
    XtVaSetValues(tvGraph->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 5,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, tvExpLabel,
                  XmNbottomOffset, 3, nullptr);
}
