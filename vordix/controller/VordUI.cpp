#include "vordix/controller/VordUI.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PanedW.h>

#include "vordix/views/InfoListView.h"
#include "vordix/controller/VordDeckTabbedDeck.h"
#include "vordix/views/VordInstantHelp.h"

const String VordUI::_defaultVordUIResources[] = {nullptr};

VordUI::VordUI(const char* name, Widget parent) : VordUI(name)
{
    create(parent);
}

VordUI::VordUI(const char* name)
    : WfComponent(name), _vordDeck(nullptr), _vordHelp(nullptr), _infoListView(nullptr),
      _vordBottomPane(nullptr), _vordPanes(nullptr), _vordTopFrame(nullptr), _vordTopPane(nullptr),
      _vordsLabel(nullptr)
{
}

VordUI::~VordUI()
{
    delete _infoListView;
    delete _vordDeck;
    delete _vordHelp;
}

const char* VordUI::className()
{
    return "VordUI";
}

void VordUI::create(Widget parent)
{
    setDefaultResources(parent, _defaultVordUIResources);
    _w = XtVaCreateWidget(_name.c_str(), xmFormWidgetClass, parent, XmNresizePolicy, XmRESIZE_GROW,
                          nullptr);
    installDestroyHandler();

    _vordPanes = XtVaCreateManagedWidget(
        "vordPanes", xmPanedWindowWidgetClass, _w, XmNtopAttachment, XmATTACH_FORM,
        XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
        XmATTACH_FORM, XmNtopOffset, 0, XmNbottomOffset, 0, XmNleftOffset, 0, XmNrightOffset, 0,
        XmNwidth, 662, XmNheight, 771, nullptr);

    _vordTopPane =
        XtVaCreateManagedWidget("vordTopPane", xmFormWidgetClass, _vordPanes, XmNresizePolicy,
                                XmRESIZE_GROW, XmNwidth, 656, XmNheight, 469, nullptr);
    _vordsLabel = XtVaCreateManagedWidget(
        "vordsLabel", xmLabelWidgetClass, _vordTopPane, XmNalignment, XmALIGNMENT_BEGINNING,
        XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 5,
        XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 5, XmNbottomAttachment, XmATTACH_NONE,
        XmNwidth, 646, XmNheight, 20, nullptr);
    _vordTopFrame =
        XtVaCreateManagedWidget("vordTopFrame", xmFrameWidgetClass, _vordTopPane, XmNtopAttachment,
                                XmATTACH_WIDGET, XmNtopWidget, _vordsLabel, XmNleftAttachment,
                                XmATTACH_FORM, XmNleftOffset, 5, XmNrightAttachment, XmATTACH_FORM,
                                XmNrightOffset, 5, XmNwidth, 646, XmNheight, 402, nullptr);
    _vordDeck = new VordDeckTabbedDeck("vordDeck", _vordTopFrame);
    _vordDeck->show();
    _vordHelp = new VordInstantHelp("vordHelp", _vordTopPane);
    _vordHelp->show();
    XtVaSetValues(_vordTopFrame, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
                  _vordHelp->baseWidget(), XmNbottomOffset, 5, nullptr);
    XtVaSetValues(_vordHelp->baseWidget(), XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 5,
                  XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 5, XmNrightAttachment,
                  XmATTACH_FORM, XmNrightOffset, 5, XmNtopAttachment, XmATTACH_NONE, XmNwidth, 646,
                  XmNheight, 37, nullptr);

    _vordBottomPane =
        XtVaCreateManagedWidget("vordBottomPane", xmFormWidgetClass, _vordPanes, XmNresizePolicy,
                                XmRESIZE_GROW, XmNwidth, 656, XmNheight, 288, nullptr);
    _infoListView = new InfoListView("infoListView", _vordBottomPane);
    _infoListView->show();
    XtVaSetValues(_infoListView->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                  XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 5,
                  XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 5, XmNwidth, 646, XmNheight,
                  288, nullptr);
    _paneShare = std::make_unique<PaneShare>(_vordPanes, _vordTopPane, _vordBottomPane);
}
