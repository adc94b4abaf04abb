/*
 * Builds the form with the finder, buttons, list and explanation, and turns button presses into
 * virtual calls that a subclass can override. All widgets come from create, run either by the
 * two-argument constructor or later by a subclass that used the one-argument form; until then the
 * widget pointers set here are null. Widgets are made in an order that lets each attachment name a
 * sibling that already exists.
 */
#include "vordix/views/IndexViewUI.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>

IndexViewUI::IndexViewUI(const char* name, Widget parent) : IndexViewUI(name)
{
    create(parent);
}

IndexViewUI::IndexViewUI(const char* name)
    : SubVord(name), _ivFind(nullptr), _ivList(nullptr), _ivButtonRC(nullptr),
      _ivExpandAll(nullptr), _ivCollapseAll(nullptr), _ivExpSep(nullptr), _ivExpLabel(nullptr)
{
}

IndexViewUI::~IndexViewUI()
{
    // Still null if create never ran, which delete accepts.
    delete _ivList;
}

const char* IndexViewUI::className()
{
    return "IndexViewUI";
}

// Does nothing by default, so a view that doesn't override it simply ignores the button.
void IndexViewUI::collapseAllCB(Widget, XtPointer)
{
}

void IndexViewUI::expandAllCB(Widget, XtPointer)
{
}

void IndexViewUI::create(Widget parent)
{
    // Created unmanaged, so the form stays off the screen until something manages it.
    _w = XtVaCreateWidget(_name.c_str(), xmFormWidgetClass, parent, nullptr);
    installDestroyHandler();

    _ivFind = new ActiveFinder("ivFind", _w);
    XtVaSetValues(_ivFind->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 5,
                  XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 5, XmNwidth, 272, XmNheight, 38,
                  nullptr);
    _ivFind->show();

    _ivExpLabel = XtVaCreateManagedWidget("ivExpLabel", xmLabelWidgetClass, _w, XmNlabelType,
                                          XmSTRING, XmNbottomAttachment, XmATTACH_FORM,
                                          XmNbottomOffset, 5, XmNleftAttachment, XmATTACH_FORM,
                                          XmNrightAttachment, XmATTACH_FORM, nullptr);
    _ivExpSep =
        XtVaCreateManagedWidget("ivExpSep", xmSeparatorWidgetClass, _w, XmNbottomAttachment,
                                XmATTACH_WIDGET, XmNbottomWidget, _ivExpLabel, XmNleftAttachment,
                                XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);

    _ivList = new xList("ivList", _w, 1);
    // Tied to the finder above and the separator below, the list takes whatever height is left
    // when the form is resized.
    XtVaSetValues(_ivList->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                  _ivFind->baseWidget(), XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
                  _ivExpSep, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                  nullptr);
    _ivList->show();

    // The row's bottom rests on the list's top edge, which puts the buttons beside the finder;
    // without extra form spacing that edge is at 5 + 38 = 43 pixels.
    _ivButtonRC = XtVaCreateManagedWidget(
        "ivButtonRC", xmRowColumnWidgetClass, _w, XmNorientation, XmHORIZONTAL, XmNleftAttachment,
        XmATTACH_WIDGET, XmNleftWidget, _ivFind->baseWidget(), XmNrightAttachment, XmATTACH_FORM,
        XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, _ivList->baseWidget(), nullptr);
    _ivExpandAll = XtVaCreateManagedWidget("ivExpandAll", xmPushButtonWidgetClass, _ivButtonRC,
                                           XmNlabelType, XmSTRING, nullptr);
    XtAddCallback(_ivExpandAll, XmNactivateCallback, expandAllCBCallback, this);
    _ivCollapseAll =
        XtVaCreateManagedWidget("ivCollapseAll", xmPushButtonWidgetClass, _ivButtonRC, XmNlabelType,
                                XmSTRING, XmNwidth, 96, XmNheight, 32, nullptr);
    XtAddCallback(_ivCollapseAll, XmNactivateCallback, collapseAllCBCallback, this);
}

void IndexViewUI::collapseAllCBCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    // The client data is the this pointer registered in create, already of type IndexViewUI*, so
    // the cast back is exact and the virtual call picks the subclass handler.
    static_cast<IndexViewUI*>(clientData)->collapseAllCB(w, callData);
}

void IndexViewUI::expandAllCBCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<IndexViewUI*>(clientData)->expandAllCB(w, callData);
}
