/*
 * Lays out the web preferences as a titled frame with a toggle above two labelled text fields, and
 * turns their Motif callbacks into virtual calls. The handlers here do nothing; a derived class
 * overrides those it needs. create must run before the widgets are used, since the constructor
 * that takes only a name leaves them all null.
 */
#include "vordix/dialogs/GenPrefsFrameUI.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include "platform/fy/FyRefuseControls.h"

// Just the null that closes the list, so the frame adds no defaults.
const String GenPrefsFrameUI::_defaultGenPrefsFrameUIResources[] = {nullptr};

// create runs while the object is still of this base class, so a virtual call made during it would
// reach the empty handlers here, not those of a derived class.
GenPrefsFrameUI::GenPrefsFrameUI(const char* name, Widget parent) : GenPrefsFrameUI(name)
{
    create(parent);
}

GenPrefsFrameUI::GenPrefsFrameUI(const char* name)
    : WfComponent(name), _browserField(nullptr), _browserLabel(nullptr), _enableWebToggle(nullptr),
      _genPrefsForm(nullptr), _genPrefsFrame(nullptr), _genPrefsFrameLabel(nullptr),
      _rowcolumn(nullptr), _rowcolumn1(nullptr), _glimHostField(nullptr), _glimHostLabel(nullptr)
{
}

GenPrefsFrameUI::~GenPrefsFrameUI() = default;

const char* GenPrefsFrameUI::className()
{
    return "GenPrefsFrameUI";
}

// Empty defaults, not pure virtuals, so this class can be used alone and a subclass may override
// only some of them.
void GenPrefsFrameUI::browserActivate(Widget, XtPointer)
{
}
void GenPrefsFrameUI::browserChanged(Widget, XtPointer)
{
}
void GenPrefsFrameUI::enableWebChanged(Widget, XtPointer)
{
}
void GenPrefsFrameUI::glimHostActivate(Widget, XtPointer)
{
}
void GenPrefsFrameUI::glimHostChanged(Widget, XtPointer)
{
}

void GenPrefsFrameUI::create(Widget parent)
{
    setDefaultResources(parent, _defaultGenPrefsFrameUIResources);
    // Two names for one widget: _w is the component's root, which the rest of create uses as
    // parent. It is left unmanaged, so the frame stays hidden until it is shown as a whole.
    _genPrefsFrame = _w = XtVaCreateWidget(_name.c_str(), xmFrameWidgetClass, parent, nullptr);
    installDestroyHandler();

    // The child type places this label in the frame's border as its title; the form made next is
    // the frame's work area.
    _genPrefsFrameLabel = XtVaCreateManagedWidget(
        "genPrefsFrameLabel", xmLabelWidgetClass, _w, XmNlabelType, XmSTRING, XmNchildType,
        XmFRAME_TITLE_CHILD, XmNwidth, 122, XmNheight, 20, nullptr);
    _genPrefsForm = XtVaCreateManagedWidget("genPrefsForm", xmFormWidgetClass, _w, XmNresizePolicy,
                                            XmRESIZE_GROW, XmNwidth, 394, XmNheight, 128, nullptr);

    // Packing in two columns fills the first from top to bottom before the second. The order of
    // creation is therefore the layout: both labels first, then both fields in the same order, so
    // that each label stands beside its field. Creating a field straight after its label would put
    // the two in one column.
    _rowcolumn1 = XtVaCreateManagedWidget(
        "rowcolumn1", xmRowColumnWidgetClass, _genPrefsForm, XmNentryAlignment, XmALIGNMENT_END,
        XmNpacking, XmPACK_COLUMN, XmNnumColumns, 2, XmNleftAttachment, XmATTACH_FORM,
        XmNrightAttachment, XmATTACH_FORM, XmNtopOffset, 0, XmNleftOffset, 0, XmNrightOffset, 0,
        XmNwidth, 394, XmNheight, 79, nullptr);
    _browserLabel =
        XtVaCreateManagedWidget("browserLabel", xmLabelWidgetClass, _rowcolumn1, XmNlabelType,
                                XmSTRING, XmNwidth, 182, XmNheight, 35, nullptr);
    _glimHostLabel =
        XtVaCreateManagedWidget("glimHostLabel", xmLabelWidgetClass, _rowcolumn1, XmNlabelType,
                                XmSTRING, XmNwidth, 182, XmNheight, 35, nullptr);
    _browserField = XtVaCreateManagedWidget("browserField", xmTextFieldWidgetClass, _rowcolumn1,
                                            XmNwidth, 203, XmNheight, 35, nullptr);
    FyRefuseControls(_browserField);
    // The this pointer is stored as a GenPrefsFrameUI, the type that the static callbacks cast
    // back to.
    XtAddCallback(_browserField, XmNactivateCallback, browserActivateCallback, this);
    XtAddCallback(_browserField, XmNvalueChangedCallback, browserChangedCallback, this);
    _glimHostField = XtVaCreateManagedWidget("glimHostField", xmTextFieldWidgetClass, _rowcolumn1,
                                             XmNwidth, 203, XmNheight, 35, nullptr);
    FyRefuseControls(_glimHostField);
    XtAddCallback(_glimHostField, XmNactivateCallback, glimHostActivateCallback, this);
    XtAddCallback(_glimHostField, XmNvalueChangedCallback, glimHostChangedCallback, this);

    _rowcolumn = XtVaCreateManagedWidget("rowcolumn", xmRowColumnWidgetClass, _genPrefsForm,
                                         XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                                         XmATTACH_FORM, XmNtopOffset, 5, XmNleftOffset, 5, XmNwidth,
                                         240, XmNheight, 34, nullptr);
    // Starts set, which agrees with the fields being sensitive when created. The state is replaced
    // once a record is loaded.
    _enableWebToggle = XtVaCreateManagedWidget(
        "enableWebToggle", xmToggleButtonWidgetClass, _rowcolumn, XmNlabelType, XmSTRING,
        XmNalignment, XmALIGNMENT_BEGINNING, XmNset, True, XmNwidth, 234, XmNheight, 28, nullptr);
    XtAddCallback(_enableWebToggle, XmNvalueChangedCallback, enableWebChangedCallback, this);

    // Tied afterwards because the toggle's row is made after the table. By the sizes asked for,
    // the row ends at 5 + 34 = 39 and the table at 39 + 79 = 118, within the form's 128.
    XtVaSetValues(_rowcolumn1, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, _rowcolumn,
                  nullptr);
}

// The virtual call is what carries the event to a derived class, though the callback was
// registered here.
void GenPrefsFrameUI::browserActivateCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<GenPrefsFrameUI*>(clientData)->browserActivate(w, callData);
}

void GenPrefsFrameUI::browserChangedCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<GenPrefsFrameUI*>(clientData)->browserChanged(w, callData);
}

// callData is handed on untouched, as the handler reads the toggle's new state from it.
void GenPrefsFrameUI::enableWebChangedCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<GenPrefsFrameUI*>(clientData)->enableWebChanged(w, callData);
}

void GenPrefsFrameUI::glimHostActivateCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<GenPrefsFrameUI*>(clientData)->glimHostActivate(w, callData);
}

void GenPrefsFrameUI::glimHostChangedCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<GenPrefsFrameUI*>(clientData)->glimHostChanged(w, callData);
}
