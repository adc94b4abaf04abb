/*
 * Creates the tab's Motif widgets inside one form and places them by attachments. The constructor
 * that takes a parent builds them at once; the one with only a name leaves the widget pointers
 * null until create() is called. From top to bottom the form holds two explanations, the two
 * lists, the clear button, a separator and three more explanations. A press of the button passes
 * through a static function to the virtual clearSelCB(), which is empty here for a subclass to
 * override.
 */
#include "vordix/views/HowToViewUI.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Separator.h>

#include "vordix/widgets/hangBelow.h"

namespace {

Widget makeLabel(const char* name, Widget form)
{
    return XtVaCreateManagedWidget(name, xmLabelWidgetClass, form, XmNlabelType, XmSTRING,
                                   XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                                   XmATTACH_FORM, nullptr);
}

} // namespace

HowToViewUI::HowToViewUI(const char* name, Widget parent) : HowToViewUI(name)
{
    create(parent);
}

HowToViewUI::HowToViewUI(const char* name)
    : SubVord(name), _howExp1(nullptr), _howExp2(nullptr), _howVerbList(nullptr),
      _howNounList(nullptr), _howClearSel(nullptr), _howSep(nullptr), _howExp3(nullptr),
      _howExp4(nullptr), _howExp5(nullptr)
{
}

HowToViewUI::~HowToViewUI()
{
    // This runs after a subclass's own destructor, so a subclass whose list callbacks use its
    // members has to reset the lists before then. If create() never ran, both pointers are null
    // and delete does nothing.
    delete _howVerbList;
    delete _howNounList;
}

const char* HowToViewUI::className()
{
    return "HowToViewUI";
}

void HowToViewUI::clearSelCB(Widget, void*)
{
}

void HowToViewUI::create(Widget parent)
{
    // Unlike the children below, the form is created unmanaged and stays unseen until something
    // manages it.
    _w = XtVaCreateWidget(_name.c_str(), xmFormWidgetClass, parent, XmNresizePolicy, XmRESIZE_GROW,
                          nullptr);
    installDestroyHandler();

    _howExp1 = makeLabel("howExp1", _w);
    XtVaSetValues(_howExp1, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10, XmNheight, 20,
                  nullptr);
    _howExp2 = makeLabel("howExp2", _w);
    XtVaSetValues(_howExp2, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, _howExp1, nullptr);

    _howExp5 = makeLabel("howExp5", _w);
    _howExp4 = makeLabel("howExp4", _w);
    _howExp3 = makeLabel("howExp3", _w);
    _howSep = XtVaCreateManagedWidget("howSep", xmSeparatorWidgetClass, _w, XmNleftAttachment,
                                      XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);

    _howClearSel = XtVaCreateManagedWidget("howClearSel", xmPushButtonWidgetClass, _w, XmNlabelType,
                                           XmSTRING, XmNwidth, 118, XmNleftAttachment,
                                           XmATTACH_POSITION, XmNleftPosition, 38, nullptr);
    XtAddCallback(_howClearSel, XmNactivateCallback, clearSelCBCallback, this);

    _howVerbList = new xList("howVerbList", _w, 0);
    // Positions are percentages of the form's width at Motif's default fraction base: the verb
    // list spans 14 to 44 and the noun list 56 to 86, leaving equal margins of 14.
    XtVaSetValues(_howVerbList->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                  _howExp2, XmNtopOffset, 25, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition,
                  14, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 44, nullptr);
    _howVerbList->show();
    // A pane made small cuts the lines off below the lists instead of drawing them over them.
    hangBelow(_howVerbList->baseWidget(),
              {{_howClearSel, 20}, {_howSep, 10}, {_howExp3, 0}, {_howExp4, 0}, {_howExp5, 0}}, 5);
    // The noun list borrows its top and bottom edges from the verb list, so the two stay equally
    // high. The verb list has to exist first.
    _howNounList = new xList("howNounList", _w, 0);
    XtVaSetValues(_howNounList->baseWidget(), XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET,
                  XmNtopWidget, _howVerbList->baseWidget(), XmNbottomAttachment,
                  XmATTACH_OPPOSITE_WIDGET, XmNbottomWidget, _howVerbList->baseWidget(),
                  XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 56, XmNrightAttachment,
                  XmATTACH_POSITION, XmNrightPosition, 86, nullptr);
    _howNounList->show();
}

void HowToViewUI::clearSelCBCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<HowToViewUI*>(clientData)->clearSelCB(w, callData);
}
