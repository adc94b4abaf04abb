/*
 * Builds the search form and routes its Motif callbacks into virtual methods. The constructor
 * calls create, which makes the widgets from top to bottom, since most of them are attached to
 * ones made earlier. Each callback is registered with the object itself as client data; a static
 * function casts that pointer back and calls the virtual method of the same purpose, so a derived
 * class reacts by overriding it. The form is left unmanaged, so it has to be managed before it can
 * appear.
 */
#include "vordix/views/SearchViewUI.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Separator.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include "platform/fy/FyRefuseControls.h"
#include "platform/wf/WfOptionMenu.h"
#include "vordix/widgets/hangBelow.h"
#include "vordix/widgets/xList.h"

namespace {

// Left edge of the option rows below the places label.
const int optionIndent = 15;

} // namespace

// The pointers start as null and create then fills them in. While this constructor runs the object
// is still a SearchViewUI, so a virtual call made from here would not reach an override in a
// derived class.
SearchViewUI::SearchViewUI(const char* name, Widget parent)
    : SubVord(name), _svSearchLabel(nullptr), _svKeywordBox(nullptr), _svSearchButton(nullptr),
      _svSearchSep(nullptr), _svInPlacesLabel(nullptr), _svTitlesOnlyToggle(nullptr),
      _svMaxDocsToggle(nullptr), _optionMenu(nullptr), _svSourcesLabel(nullptr),
      _svTypeList(nullptr), _svExpSep(nullptr), _svExpLabel(nullptr)
{
    create(parent);
}

// Deletes the two wrapper objects made with new in create. The plain widgets are not destroyed
// here.
SearchViewUI::~SearchViewUI()
{
    delete _svTypeList;
    delete _optionMenu;
}

const char* SearchViewUI::className()
{
    return "SearchViewUI";
}

// This and the other empty reactions below are defaults: an event that a derived class does not
// override does nothing.
void SearchViewUI::maxDocs10(Widget, XtPointer)
{
}
void SearchViewUI::maxDocs100(Widget, XtPointer)
{
}
void SearchViewUI::maxDocs25(Widget, XtPointer)
{
}
void SearchViewUI::maxDocs250(Widget, XtPointer)
{
}
void SearchViewUI::maxDocs50(Widget, XtPointer)
{
}
void SearchViewUI::maxDocs500(Widget, XtPointer)
{
}
// Reached when the limit toggle changes value, separately from the choice of a number in the
// option menu.
void SearchViewUI::maxDocsToggleCB(Widget, XtPointer)
{
}
// The button and the keyword box have separate reactions, so a subclass that wants both to start a
// search must override this and searchCB.
void SearchViewUI::searchButtonCB(Widget, XtPointer)
{
}
void SearchViewUI::searchCB(Widget, XtPointer)
{
}
void SearchViewUI::titlesOnlyToggleCB(Widget, XtPointer)
{
}

// Adds an option row under the widget given as above. Its left edge is that of the places label
// plus optionIndent, so _w and _svInPlacesLabel must exist before the first call.
Widget SearchViewUI::makeToggle(const char* name, Widget above, XtCallbackProc proc)
{
    Widget toggle = XtVaCreateManagedWidget(
        name, xmToggleButtonWidgetClass, _w, XmNlabelType, XmSTRING, XmNtopAttachment,
        XmATTACH_WIDGET, XmNtopWidget, above, XmNleftAttachment, XmATTACH_OPPOSITE_WIDGET,
        XmNleftWidget, _svInPlacesLabel, XmNleftOffset, optionIndent, nullptr);
    // The object goes in as client data, so proc must be one of the static functions that cast it
    // back to SearchViewUI.
    XtAddCallback(toggle, XmNvalueChangedCallback, proc, this);
    return toggle;
}

void SearchViewUI::create(Widget parent)
{
    // Created without being managed, so the children can be added before the form is laid out on
    // screen. XmRESIZE_GROW lets the form grow to fit its children but not shrink by itself.
    _w = XtVaCreateWidget(_name.c_str(), xmFormWidgetClass, parent, XmNresizePolicy, XmRESIZE_GROW,
                          nullptr);
    installDestroyHandler();

    // The label and the button come before the keyword box because the box is attached to both.
    _svSearchLabel =
        XtVaCreateManagedWidget("svSearchLabel", xmLabelWidgetClass, _w, XmNlabelType, XmSTRING,
                                XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 12,
                                XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
    _svSearchButton =
        XtVaCreateManagedWidget("svSearchButton", xmPushButtonWidgetClass, _w, XmNlabelType,
                                XmSTRING, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 6,
                                XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, nullptr);
    XtAddCallback(_svSearchButton, XmNactivateCallback, searchButtonCBCallback, this);
    // The box takes the width left between label and button. In a form 400 wide, with a label 60
    // wide and a button 80 wide, it runs from 10 + 60 + 6 = 76 to 400 - 10 - 80 - 6 = 304.
    _svKeywordBox = XtVaCreateManagedWidget(
        "svKeywordBox", xmTextFieldWidgetClass, _w, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset,
        6, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, _svSearchLabel, XmNleftOffset, 6,
        XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget, _svSearchButton, XmNrightOffset, 6,
        nullptr);
    FyRefuseControls(_svKeywordBox);
    // A text field's activate callback fires on Return, so a search can be started without the
    // button.
    XtAddCallback(_svKeywordBox, XmNactivateCallback, searchCBCallback, this);
    // Placed 48 from the top of the form and not attached to the row above, so it does not move if
    // a larger font makes that row taller.
    _svSearchSep = XtVaCreateManagedWidget(
        "svSearchSep", xmSeparatorWidgetClass, _w, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset,
        48, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);

    // XmATTACH_OPPOSITE_WIDGET lines up equal edges: this label starts at the same 10 as the
    // search label, which puts the toggles at 10 + 15 = 25.
    _svInPlacesLabel = XtVaCreateManagedWidget(
        "svInPlacesLabel", xmLabelWidgetClass, _w, XmNlabelType, XmSTRING, XmNtopAttachment,
        XmATTACH_WIDGET, XmNtopWidget, _svSearchSep, XmNtopOffset, 6, XmNleftAttachment,
        XmATTACH_OPPOSITE_WIDGET, XmNleftWidget, _svSearchLabel, nullptr);
    _svTitlesOnlyToggle =
        makeToggle("svTitlesOnlyToggle", _svInPlacesLabel, titlesOnlyToggleCBCallback);
    // Hangs below the titles toggle, so that one must be made first.
    _svMaxDocsToggle = makeToggle("svMaxDocsToggle", _svTitlesOnlyToggle, maxDocsToggleCBCallback);

    // Each entry has its own callback because the reactions take no number: the method called is
    // what tells which limit was chosen.
    _optionMenu = new WfOptionMenu(_w, "optionMenu");
    _optionMenu->addAction("sv10Docs", maxDocs10Callback, this);
    _optionMenu->addAction("sv25Docs", maxDocs25Callback, this);
    _optionMenu->addAction("sv50Docs", maxDocs50Callback, this);
    _optionMenu->addAction("sv100Docs", maxDocs100Callback, this);
    _optionMenu->addAction("sv250Docs", maxDocs250Callback, this);
    _optionMenu->addAction("sv500Docs", maxDocs500Callback, this);
    // The menu shares the limit toggle's top edge and begins at its right edge, so the two read as
    // one row.
    XtVaSetValues(_optionMenu->baseWidget(), XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET,
                  XmNtopWidget, _svMaxDocsToggle, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
                  _svMaxDocsToggle, nullptr);
    _optionMenu->show();

    // Attached below the menu rather than the toggle beside it, but lined up with the toggle's
    // left edge.
    _svSourcesLabel = XtVaCreateManagedWidget(
        "svSourcesLabel", xmLabelWidgetClass, _w, XmNlabelType, XmSTRING, XmNtopAttachment,
        XmATTACH_WIDGET, XmNtopWidget, _optionMenu->baseWidget(), XmNleftAttachment,
        XmATTACH_OPPOSITE_WIDGET, XmNleftWidget, _svMaxDocsToggle, nullptr);

    // The explanation and its separator get only their sides here. Their vertical placing is left
    // to the hangBelow call at the end, which needs the list's widget.
    _svExpLabel = XtVaCreateManagedWidget("svExpLabel", xmLabelWidgetClass, _w, XmNlabelType,
                                          XmSTRING, XmNleftAttachment, XmATTACH_FORM,
                                          XmNrightAttachment, XmATTACH_FORM, nullptr);
    _svExpSep = XtVaCreateManagedWidget("svExpSep", xmSeparatorWidgetClass, _w, XmNleftAttachment,
                                        XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);

    _svTypeList = new xList("svTypeList", _w, 0);
    // The list spans from the sources label's left edge to the Search button's right edge, so it
    // keeps the button's margin of 10 and follows it when the form is widened.
    XtVaSetValues(_svTypeList->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                  _svSourcesLabel, XmNleftAttachment, XmATTACH_OPPOSITE_WIDGET, XmNleftWidget,
                  _svSourcesLabel, XmNrightAttachment, XmATTACH_OPPOSITE_WIDGET, XmNrightWidget,
                  _svSearchButton, nullptr);
    _svTypeList->show();
    // A pane made small cuts the help off below the places instead of drawing it over them.
    hangBelow(_svTypeList->baseWidget(), {{_svExpSep, 5}, {_svExpLabel, 0}}, 5);
}

// Xt calls plain functions, so a non-static method cannot be registered directly. The client data
// must be the SearchViewUI pointer given at registration; the call through it is virtual and
// reaches a subclass's override.
void SearchViewUI::maxDocs10Callback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<SearchViewUI*>(clientData)->maxDocs10(w, callData);
}

void SearchViewUI::maxDocs100Callback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<SearchViewUI*>(clientData)->maxDocs100(w, callData);
}

void SearchViewUI::maxDocs25Callback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<SearchViewUI*>(clientData)->maxDocs25(w, callData);
}

void SearchViewUI::maxDocs250Callback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<SearchViewUI*>(clientData)->maxDocs250(w, callData);
}

void SearchViewUI::maxDocs50Callback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<SearchViewUI*>(clientData)->maxDocs50(w, callData);
}

void SearchViewUI::maxDocs500Callback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<SearchViewUI*>(clientData)->maxDocs500(w, callData);
}

// Registered through makeToggle, which passes the same client data as the direct registrations in
// create.
void SearchViewUI::maxDocsToggleCBCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<SearchViewUI*>(clientData)->maxDocsToggleCB(w, callData);
}

void SearchViewUI::searchButtonCBCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<SearchViewUI*>(clientData)->searchButtonCB(w, callData);
}

// Bound to the keyword box, while searchButtonCBCallback is bound to the button.
void SearchViewUI::searchCBCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<SearchViewUI*>(clientData)->searchCB(w, callData);
}

void SearchViewUI::titlesOnlyToggleCBCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<SearchViewUI*>(clientData)->titlesOnlyToggleCB(w, callData);
}
