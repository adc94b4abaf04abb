/*
 * Builds the widget tree of the cross-reference frame and leaves its behaviour to the derived
 * class. The constructor with a parent builds everything through create; the one with a name alone
 * leaves all widget members null until create is called. The outer frame is the component's base
 * widget, and the list and tab panel are components deleted here.
 */
#include "vordix/dialogs/XrefFrameUI.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/Separator.h>

#include "platform/wf/WfTabPanel.h"
#include "vordix/widgets/xList.h"

// The leading null ends the table at once, so it supplies no defaults.
const String XrefFrameUI::_defaultXrefFrameUIResources[] = {nullptr};

XrefFrameUI::XrefFrameUI(const char* name, Widget parent) : XrefFrameUI(name)
{
    create(parent);
}

XrefFrameUI::XrefFrameUI(const char* name)
    : WfComponent(name), _xrefFrameLabel(nullptr), _xrefForm(nullptr), _xrefLabel(nullptr),
      _separator(nullptr), _xrefList(nullptr), _xrefTabs(nullptr)
{
}

XrefFrameUI::~XrefFrameUI()
{
    delete _xrefList;
    delete _xrefTabs;
}

const char* XrefFrameUI::className()
{
    return "XrefFrameUI";
}

void XrefFrameUI::create(Widget parent)
{
    // Comes before the widgets are made, because Xt reads resource values at creation.
    setDefaultResources(parent, _defaultXrefFrameUIResources);
    // Left unmanaged while its children are managed, so nothing appears until the owner shows the
    // component.
    _w = XtVaCreateWidget(_name.c_str(), xmFrameWidgetClass, parent, nullptr);
    installDestroyHandler();
    _xrefFrameLabel = XtVaCreateManagedWidget("xrefFrameLabel", xmLabelWidgetClass, _w,
                                              XmNchildType, XmFRAME_TITLE_CHILD, nullptr);
    // The frame's size is the dialog's: the list gives way to whatever tabs the results have.
    _xrefForm = XtVaCreateManagedWidget("xrefForm", xmFormWidgetClass, _w, XmNchildType,
                                        XmFRAME_WORKAREA_CHILD, XmNresizePolicy, XmRESIZE_NONE,
                                        nullptr);
    _xrefLabel = XtVaCreateManagedWidget("xrefLabel", xmLabelWidgetClass, _xrefForm,
                                         XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                                         XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    _separator =
        XtVaCreateManagedWidget("separator", xmSeparatorWidgetClass, _xrefForm, XmNtopAttachment,
                                XmATTACH_WIDGET, XmNtopWidget, _xrefLabel, XmNleftAttachment,
                                XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    // Made before the list, whose bottom attachment needs the tab panel's widget. The panel has no
    // top attachment set here: it sits at the bottom of the form and the list fills the space from
    // the separator down to it.
    _xrefTabs = new WfTabPanel("xrefTabs", _xrefForm, 1, 0);
    XtVaSetValues(_xrefTabs->baseWidget(), XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment,
                  XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    _xrefTabs->show();
    _xrefList = new xList("xrefList", _xrefForm, 0);
    XtVaSetValues(_xrefList->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                  _separator, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
                  _xrefTabs->baseWidget(), XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                  XmATTACH_FORM, nullptr);
    _xrefList->show();
}
