/*
 * Builds the Motif widgets of the location preferences and routes their callbacks to virtual
 * handlers. create makes a titled frame around a form, fills the form with the release widgets and
 * the directory grid, and attaches them last. The fields and the release list register static
 * callbacks with this as client data; each callback casts the pointer back and calls the matching
 * handler. The handlers here are empty, so a derived class supplies the behaviour.
 */
#include "vordix/dialogs/PathPrefsFrameUI.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/RowColumn.h>
#include <Xm/ScrolledW.h>
#include <Xm/Separator.h>
#include <Xm/TextF.h>

#include "platform/fy/FyRefuseControls.h"

namespace {

// No text is passed in: Motif takes the label's string from the resources under its name and falls
// back to the name itself.
Widget makeLabel(const char* name, Widget parent, Dimension width, Dimension height,
                 unsigned char alignment)
{
    return XtVaCreateManagedWidget(name, xmLabelWidgetClass, parent, XmNlabelType, XmSTRING,
                                   XmNalignment, alignment, XmNwidth, width, XmNheight, height,
                                   nullptr);
}

// clientData must be the PathPrefsFrameUI itself, because both callbacks cast it back without a
// check.
Widget makeField(const char* name, Widget parent, Dimension width, XtCallbackProc activate,
                 XtCallbackProc changed, XtPointer clientData)
{
    Widget field = XtVaCreateManagedWidget(name, xmTextFieldWidgetClass, parent, XmNwidth, width,
                                           XmNheight, 35, nullptr);
    FyRefuseControls(field);
    XtAddCallback(field, XmNactivateCallback, activate, clientData);
    // This fires for text set by the program as well as for typing, so a handler that refills a
    // field sets off that field's changed handler too.
    XtAddCallback(field, XmNvalueChangedCallback, changed, clientData);
    return field;
}

// The label beside a widget: its top and bottom level with the widget's, its right edge at
// a third of the form.
void besideOf(Widget label, Widget widget, Widget leftEdge)
{
    // Opposite attachments work only between children of the same form, so label and widget must
    // be siblings. The label ends at position 33 and the fields start at 34, which in a form 423
    // wide leaves a gap of about 4 pixels.
    XtVaSetValues(label, XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET, XmNtopWidget, widget,
                  XmNbottomAttachment, XmATTACH_OPPOSITE_WIDGET, XmNbottomWidget, widget,
                  XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 33, nullptr);
    if (leftEdge)
        XtVaSetValues(label, XmNleftAttachment, XmATTACH_OPPOSITE_WIDGET, XmNleftWidget, leftEdge,
                      nullptr);
}

} // namespace

const String PathPrefsFrameUI::_defaultPathPrefsFrameUIResources[] = {nullptr};

// Builds the tree at once. A derived class's overrides are not in force while this runs, but the
// callbacks reach them later, because the handler is looked up when the event arrives.
PathPrefsFrameUI::PathPrefsFrameUI(const char* name, Widget parent) : PathPrefsFrameUI(name)
{
    create(parent);
}

// The widget pointers stay null until create runs, which a derived class using this constructor
// has to call itself.
PathPrefsFrameUI::PathPrefsFrameUI(const char* name)
    : WfComponent(name), _bookOSLabel(nullptr), _bookOSList(nullptr), _bookPathField(nullptr),
      _bookPathLabel(nullptr), _manPathField(nullptr), _manPathLabel(nullptr),
      _vordPathField(nullptr), _vordPathLabel(nullptr), _osDepLabel(nullptr),
      _pathPrefsForm(nullptr), _pathPrefsFrame(nullptr), _pathPrefsFrameLabel(nullptr),
      _pathPrefsRC(nullptr), _scrolledWindow(nullptr), _separator6(nullptr), _quorVelField(nullptr),
      _quorVelLabel(nullptr), _tcPathField(nullptr), _tcPathLabel(nullptr)
{
}

PathPrefsFrameUI::~PathPrefsFrameUI() = default;

const char* PathPrefsFrameUI::className()
{
    return "PathPrefsFrameUI";
}

void PathPrefsFrameUI::bookOSListClick(Widget, XtPointer)
{
}
void PathPrefsFrameUI::bookPathActivate(Widget, XtPointer)
{
}
void PathPrefsFrameUI::bookPathChanged(Widget, XtPointer)
{
}
void PathPrefsFrameUI::manPathActivate(Widget, XtPointer)
{
}
void PathPrefsFrameUI::manPathChanged(Widget, XtPointer)
{
}
void PathPrefsFrameUI::vordPathActivate(Widget, XtPointer)
{
}
void PathPrefsFrameUI::vordPathChanged(Widget, XtPointer)
{
}
void PathPrefsFrameUI::quorVelPathActivate(Widget, XtPointer)
{
}
void PathPrefsFrameUI::quorVelPathChanged(Widget, XtPointer)
{
}
void PathPrefsFrameUI::tcPathActivate(Widget, XtPointer)
{
}
void PathPrefsFrameUI::tcPathChanged(Widget, XtPointer)
{
}

void PathPrefsFrameUI::create(Widget parent)
{
    // Must come before the first widget, since Xt reads resources when a widget is created.
    setDefaultResources(parent, _defaultPathPrefsFrameUIResources);
    // The frame is also the component's base widget. It is left unmanaged while its children are
    // managed, so nothing appears until the frame itself is managed.
    _pathPrefsFrame = _w = XtVaCreateWidget(_name.c_str(), xmFrameWidgetClass, parent, nullptr);
    installDestroyHandler();
    _pathPrefsFrameLabel = XtVaCreateManagedWidget(
        "pathPrefsFrameLabel", xmLabelWidgetClass, _w, XmNlabelType, XmSTRING, XmNchildType,
        XmFRAME_TITLE_CHILD, XmNwidth, 152, XmNheight, 20, nullptr);
    _pathPrefsForm =
        XtVaCreateManagedWidget("pathPrefsForm", xmFormWidgetClass, _w, XmNresizePolicy,
                                XmRESIZE_GROW, XmNwidth, 423, XmNheight, 353, nullptr);
    createReleasePaths();
    createDirectoryGrid();
    // Has to come last: it ties the separator made by the first call to the grid made by the
    // second.
    attachReleasePaths();
}

void PathPrefsFrameUI::createReleasePaths()
{
    Widget form = _pathPrefsForm;
    _manPathLabel = makeLabel("manPathLabel", form, 125, 35, XmALIGNMENT_END);
    _manPathField =
        makeField("manPathField", form, 269, manPathActivateCallback, manPathChangedCallback, this);
    _bookPathLabel = makeLabel("bookPathLabel", form, 125, 35, XmALIGNMENT_END);
    _bookOSLabel = makeLabel("bookOSLabel", form, 125, 88, XmALIGNMENT_END);
    _bookPathField = makeField("bookPathField", form, 269, bookPathActivateCallback,
                               bookPathChangedCallback, this);
    // These three policies leave the scrolling to the list inside, which runs its own scroll bars;
    // Motif's own scrolled list is set up the same way.
    _scrolledWindow = XtVaCreateManagedWidget(
        "scrolledWindow", xmScrolledWindowWidgetClass, form, XmNscrollingPolicy,
        XmAPPLICATION_DEFINED, XmNvisualPolicy, XmVARIABLE, XmNscrollBarDisplayPolicy, XmSTATIC,
        XmNwidth, 269, XmNheight, 88, nullptr);
    // The list is a child of the scrolled window, not of the form, so form attachments belong on
    // _scrolledWindow.
    _bookOSList = XtVaCreateManagedWidget("bookOSList", xmListWidgetClass, _scrolledWindow,
                                          XmNselectionPolicy, XmSINGLE_SELECT, XmNwidth, 263,
                                          XmNheight, 82, nullptr);
    // A click on the selected item deselects it and calls this as well, so the callback can arrive
    // with nothing selected.
    XtAddCallback(_bookOSList, XmNsingleSelectionCallback, bookOSListClickCallback, this);
    _osDepLabel = makeLabel("osDepLabel", form, 237, 20, XmALIGNMENT_BEGINNING);
    _separator6 = XtVaCreateManagedWidget("separator6", xmSeparatorWidgetClass, form, XmNwidth, 423,
                                          XmNheight, 10, nullptr);
}

// Three rows of label and field, filled column by column: the labels, then the fields.
void PathPrefsFrameUI::createDirectoryGrid()
{
    // The six children must be created in cell order: child i stands in row i % 3, so _tcPathLabel
    // (1) meets _tcPathField (4). A new row needs its label and its field at the same place in
    // their groups, or the pairs shift.
    _pathPrefsRC = XtVaCreateManagedWidget(
        "pathPrefsRC", xmRowColumnWidgetClass, _pathPrefsForm, XmNorientation, XmVERTICAL,
        XmNnumColumns, 2, XmNpacking, XmPACK_COLUMN, XmNentryAlignment, XmALIGNMENT_END,
        XmNisAligned, True, XmNadjustLast, True, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
        XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNtopOffset, 5, XmNleftOffset, 5,
        XmNrightOffset, 5, XmNwidth, 413, XmNheight, 117, nullptr);
    _vordPathLabel = makeLabel("vordPathLabel", _pathPrefsRC, 182, 35, XmALIGNMENT_END);
    _tcPathLabel = makeLabel("tcPathLabel", _pathPrefsRC, 182, 35, XmALIGNMENT_END);
    _quorVelLabel = makeLabel("quorVelLabel", _pathPrefsRC, 182, 35, XmALIGNMENT_END);
    _vordPathField = makeField("vordPathField", _pathPrefsRC, 222, vordPathActivateCallback,
                               vordPathChangedCallback, this);
    _tcPathField = makeField("tcPathField", _pathPrefsRC, 222, tcPathActivateCallback,
                             tcPathChangedCallback, this);
    _quorVelField = makeField("quorVelField", _pathPrefsRC, 222, quorVelPathActivateCallback,
                              quorVelPathChangedCallback, this);
}

// From the top: the directory grid, the separator and the release-dependent label, the
// release list, the book path, the manual path at the bottom.
void PathPrefsFrameUI::attachReleasePaths()
{
    // The list takes the height left between a chain from the top and one from the bottom. With
    // the form 353 high, the grid, separator and label end at 5 + 117 + 10 + 20 = 152; the manual
    // field starts at 353 - 16 - 35 = 302 and the book field at 302 - 10 - 35 = 257. The list then
    // runs from 157 to 242.
    XtVaSetValues(_separator6, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, _pathPrefsRC,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    XtVaSetValues(_osDepLabel, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, _separator6,
                  XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
    // The right edges of the book field and the list follow this one, so changing the offset of 10
    // here moves all three.
    XtVaSetValues(_manPathField, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 16,
                  XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, XmNleftAttachment,
                  XmATTACH_POSITION, XmNleftPosition, 34, nullptr);
    XtVaSetValues(_bookPathField, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
                  _manPathField, XmNbottomOffset, 10, XmNrightAttachment, XmATTACH_OPPOSITE_WIDGET,
                  XmNrightWidget, _manPathField, XmNleftAttachment, XmATTACH_POSITION,
                  XmNleftPosition, 34, nullptr);
    XtVaSetValues(_scrolledWindow, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, _osDepLabel,
                  XmNtopOffset, 5, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
                  _bookPathField, XmNbottomOffset, 15, XmNleftAttachment, XmATTACH_POSITION,
                  XmNleftPosition, 34, XmNrightAttachment, XmATTACH_OPPOSITE_WIDGET, XmNrightWidget,
                  _bookPathField, nullptr);
    // besideOf is given no left edge for this label and so leaves the offset of 15 in place; the
    // two labels below line up with it.
    XtVaSetValues(_bookOSLabel, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 15, nullptr);
    besideOf(_bookOSLabel, _scrolledWindow, nullptr);
    besideOf(_bookPathLabel, _bookPathField, _bookOSLabel);
    besideOf(_manPathLabel, _manPathField, _bookPathLabel);
}

// Xt calls plain functions, so the static callbacks recover the object from clientData and make a
// virtual call. The object must still exist whenever its widgets can fire.
void PathPrefsFrameUI::bookOSListClickCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<PathPrefsFrameUI*>(clientData)->bookOSListClick(w, callData);
}

// Runs when Return is pressed in the field, not on each keystroke.
void PathPrefsFrameUI::bookPathActivateCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<PathPrefsFrameUI*>(clientData)->bookPathActivate(w, callData);
}

// Runs after each change of the text, so the handler also sees half-typed paths.
void PathPrefsFrameUI::bookPathChangedCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<PathPrefsFrameUI*>(clientData)->bookPathChanged(w, callData);
}

void PathPrefsFrameUI::manPathActivateCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<PathPrefsFrameUI*>(clientData)->manPathActivate(w, callData);
}

void PathPrefsFrameUI::manPathChangedCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<PathPrefsFrameUI*>(clientData)->manPathChanged(w, callData);
}

void PathPrefsFrameUI::vordPathActivateCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<PathPrefsFrameUI*>(clientData)->vordPathActivate(w, callData);
}

void PathPrefsFrameUI::vordPathChangedCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<PathPrefsFrameUI*>(clientData)->vordPathChanged(w, callData);
}

void PathPrefsFrameUI::quorVelPathActivateCallback(Widget w, XtPointer clientData,
                                                   XtPointer callData)
{
    static_cast<PathPrefsFrameUI*>(clientData)->quorVelPathActivate(w, callData);
}

void PathPrefsFrameUI::quorVelPathChangedCallback(Widget w, XtPointer clientData,
                                                  XtPointer callData)
{
    static_cast<PathPrefsFrameUI*>(clientData)->quorVelPathChanged(w, callData);
}

void PathPrefsFrameUI::tcPathActivateCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<PathPrefsFrameUI*>(clientData)->tcPathActivate(w, callData);
}

// Registered on _tcPathField alone, so w is that field.
void PathPrefsFrameUI::tcPathChangedCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<PathPrefsFrameUI*>(clientData)->tcPathChanged(w, callData);
}
