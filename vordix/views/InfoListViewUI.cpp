/*
 * Builds a form with a label at the top, a button row at the bottom and the result list stretched
 * between them. Each button and menu entry calls a static callback with the object as client data,
 * and that callback calls a virtual slot, so a subclass reacts by overriding the slot. The button
 * row watches its own size: when it is configured, fitButtonRowCB asks for the height its wrapped
 * buttons need, and the attached list takes up the difference.
 */
#include "vordix/views/InfoListViewUI.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <X11/IntrinsicP.h>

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
    // No top attachment is set, so the row's height is free to change. With XmNresizeWidth off the
    // form decides the width, and buttons that do not fit it wrap.
    _ilvButtons = XtVaCreateManagedWidget(
        "ilvButtons", xmRowColumnWidgetClass, _w, XmNorientation, XmHORIZONTAL, XmNwidth, 646,
        XmNheight, 38, XmNresizeWidth, False, XmNadjustLast, False, XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment,
        XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    XtAddEventHandler(_ilvButtons, StructureNotifyMask, False, fitButtonRowCB, nullptr);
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
    // The list comes after the label and the row because its attachments name both widgets.
    _ilvResultList = new xList("ilvResultList", _w, 0);
    XtVaSetValues(_ilvResultList->baseWidget(), XmNwidth, 646, XmNheight, 230, XmNtopAttachment,
                  XmATTACH_WIDGET, XmNtopWidget, _ilvLabel, XmNbottomAttachment, XmATTACH_WIDGET,
                  XmNbottomWidget, _ilvButtons, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, nullptr);
    _ilvResultList->show();
}

// With margin 3 and no borders, buttons 32 high at y 3 give bottom 35 and wanted 38, the starting
// height, so nothing is asked. Wrapped to a second line at y 38 they give bottom 70 and wanted 73,
// and the row asks for 73.
void InfoListViewUI::fitButtonRowCB(Widget row, XtPointer, XEvent* event, Boolean*)
{
    if (event->type != ConfigureNotify)
        return;
    // A narrow window wraps the buttons onto a second line, which the row's fixed height would
    // cut off: the row takes the height its lines need (the results list above gives up the
    // room), and shrinks again when the window widens.
    Dimension height = 0, margin = 0;
    XtVaGetValues(row, XmNheight, &height, XmNmarginHeight, &margin, nullptr);
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(row, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    int bottom = 0;
    std::vector<std::pair<Widget, Dimension>> squeezed;
    for (Cardinal i = 0; i < count; i++) {
        Widget child = children[i];
        if (!XtIsManaged(child))
            continue;
        XtWidgetGeometry preferred = {};
        // The preferred height is asked for because the current one may already have been cut down
        // to fit the row.
        XtQueryGeometry(child, nullptr, &preferred);
        int childHeight =
            (preferred.request_mode & CWHeight) ? preferred.height : child->core.height;
        bottom = std::max(bottom, child->core.y + childHeight + 2 * child->core.border_width);
        // Set aside until the loop is over: resizing a child can make the row lay out its children
        // again and move the y values still to be read.
        if (childHeight > child->core.height)
            squeezed.push_back({child, static_cast<Dimension>(childHeight)});
    }
    Dimension wanted = static_cast<Dimension>(bottom + margin);
    // Equal heights end the chain, since a new size brings another ConfigureNotify. Without a
    // managed button bottom stays 0 and the row is left alone.
    if (bottom > 0 && wanted != height) {
        XtWidgetGeometry request = {}, reply = {};
        request.request_mode = CWHeight;
        request.height = wanted;
        XtMakeGeometryRequest(row, &request, &reply);
    }
    // With room again, a button squeezed into the first lines' height takes its own.
    for (auto& w : squeezed)
        XtVaSetValues(w.first, XmNheight, w.second, nullptr);
}

InfoListViewUI::~InfoListViewUI()
{
    // Only the C++ objects are deleted here; the plain widgets go when Xt destroys their parent.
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
    // The client data is an InfoListViewUI*, the very type the static callback casts it back to.
    XtAddCallback(b, XmNactivateCallback, proc, this);
    return b;
}

// Each use defines an empty virtual slot and its static callback. The call through the pointer is
// virtual, so an override in a subclass runs.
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
