#include "vordix/views/InfoListViewUI.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>

#include "platform/wf/WfOptionMenu.h"
#include "vordix/widgets/xList.h"

InfoListViewUI::InfoListViewUI(const char* name) : SubVord(name)
{
}

InfoListViewUI::InfoListViewUI(const char* name, Widget parent) : SubVord(name)
{
    _w = XtVaCreateWidget(name, xmFormWidgetClass, parent, XmNresizePolicy, XmRESIZE_GROW, nullptr);
    installDestroyHandler();
    _ilvLabel = XtVaCreateManagedWidget("ilvLabel", xmLabelWidgetClass, _w, XmNalignment,
                                        XmALIGNMENT_BEGINNING, XmNwidth, 646, XmNheight, 20,
                                        XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                                        XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    _ilvButtons = XtVaCreateManagedWidget(
        "ilvButtons", xmRowColumnWidgetClass, _w, XmNorientation, XmHORIZONTAL, XmNwidth, 646,
        XmNheight, 38, XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
        XmNrightAttachment, XmATTACH_FORM, nullptr);
    _ilvHints = makeButton("ilvHints", 114, hintsCBCallback);
    _ilvNarrow = makeButton("ilvNarrow", 68, narrowCBCallback);
    _ilvResultEchoButton = makeButton("ilvResultEchoButton", 134, resultEchoCBCallback);
    _ilvHistory = makeButton("ilvHistory", 66, historyCBCallback);
    _sortByOptMenu = new WfOptionMenu(_ilvButtons, "sortByOptMenu");
    _sortByOptMenu->addAction("sortByRelevanceOpt", sortByHitsCBCallback, this);
    _sortByOptMenu->addAction("sortByTypeOpt", sortByTypeCBCallback, this);
    _sortByOptMenu->show();
    _ilvMiscRC1 =
        XtVaCreateManagedWidget("ilvMiscRC1", xmRowColumnWidgetClass, _w, XmNorientation,
                                XmHORIZONTAL, XmNwidth, 16, XmNheight, 16, XmNbottomAttachment,
                                XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    _ilvResultList = new xList("ilvResultList", _w, 0);
    XtVaSetValues(_ilvResultList->baseWidget(), XmNwidth, 646, XmNheight, 230, XmNtopAttachment,
                  XmATTACH_WIDGET, XmNtopWidget, _ilvLabel, XmNbottomAttachment, XmATTACH_WIDGET,
                  XmNbottomWidget, _ilvButtons, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, nullptr);
    _ilvResultList->show();
}

InfoListViewUI::~InfoListViewUI()
{
    delete _ilvResultList;
    delete _sortByOptMenu;
}

const char* InfoListViewUI::className()
{
    return "InfoListViewUI";
}

Widget InfoListViewUI::makeButton(const char* name, int width, XtCallbackProc proc)
{
    Widget b = XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, _ilvButtons, XmNwidth, width,
                                       XmNheight, 32, nullptr);
    XtAddCallback(b, XmNactivateCallback, proc, this);
    return b;
}

#define ILV_SLOT(stem)                                                                             \
    void InfoListViewUI::stem(Widget, void*)                                                       \
    {                                                                                              \
    }                                                                                              \
    void InfoListViewUI::stem##Callback(Widget w, XtPointer clientData, XtPointer callData)        \
    {                                                                                              \
        static_cast<InfoListViewUI*>(clientData)->stem(w, callData);                               \
    }

ILV_SLOT(hintsCB)
ILV_SLOT(historyCB)
ILV_SLOT(narrowCB)
ILV_SLOT(resultEchoCB)
ILV_SLOT(sortByHitsCB)
ILV_SLOT(sortByTypeCB)
