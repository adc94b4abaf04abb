/*
 * Shows the events of a HistoryModel as a list of flat buttons and reports the one clicked. Each
 * posting through myPost rebuilds the rows and then blocks until the dialog goes. The list gets a
 * row's button or text from the static callbacks, which receive the dialog as the row's data and
 * use the row number as the index into the model. A click passes from clickCB to the registered
 * listeners, and then the dialog is unposted.
 */
#include "vordix/dialogs/HistoryDialog.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>

#include "vordix/models/HistoryModel.h"
#include "jmds/JmStr.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"
#include "vordix/widgets/RowButton.h"
#include "vordix/widgets/RowButtonRebind.h"
#include "vordix/widgets/xList.h"

const char* const HistoryDialog::historyNumCallback = "historyNumCallback";

// The model exists from the start, so events can be recorded through history() before the dialog
// has any widgets; the list waits for createDialog.
HistoryDialog::HistoryDialog(const char* name)
    : WfGenericDialog(name), _list(nullptr), _history(new HistoryModel)
{
}

HistoryDialog::~HistoryDialog()
{
    // The list hands its row buttons back through destroyCB before the dialog goes.
    delete _list;
    delete _history;
}

const char* HistoryDialog::className()
{
    return "HistoryDialog";
}

Widget HistoryDialog::createDialog(Widget parent)
{
    Widget dialog = WfGenericDialog::createDialog(parent);
    Widget form = XtVaCreateManagedWidget("histForm", xmFormWidgetClass, dialog, XmNresizePolicy,
                                          XmRESIZE_GROW, XmNwidth, 500, XmNheight, 400, nullptr);
    const char* text = reinterpret_cast<const char*>(
        WfGetResource(dialog, "historyLabel", theApplication->className(), XtRString,
                      "Click on a query description below to reexecute it."));
    // Motif copies the string into the label, so this one is freed as soon as the widget has it.
    XmString label = XmStringCreateLocalized(const_cast<char*>(text ? text : ""));
    Widget title = XtVaCreateManagedWidget(
        "dialogLabel", xmLabelWidgetClass, form, XmNlabelString, label, XmNtopAttachment,
        XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
        XmNbottomAttachment, XmATTACH_NONE, nullptr);
    XmStringFree(label);
    _list = new xList("historyList", form, 0);
    XtVaSetValues(_list->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, title,
                  XmNtopOffset, 5, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                  XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    _list->outline(0);
    _list->setBuildCallbacks(iconRenderCB, textRenderCB);
    _list->setDestroyCallback(destroyCB);
    _list->setLabelCallback(labelCB);
    _list->setReuseCallbacks(nullptr, reuseTextCB);
    return dialog;
}

void HistoryDialog::myPost()
{
    _showOk = 1;
    _showCancel = 0;
    _showApply = 0;
    setButtonLabels("historyClose", nullptr, nullptr);
    Widget dialog = prepost();
    if (!dialog)
        return;
    // Row i stands for event i: with three events the rows are 0, 1 and 2. They are made afresh
    // because events may have been added since the last posting.
    _list->reset();
    for (int i = 0; i < _history->numEvents(); i++)
        _list->addRow(0, this);
    _list->show();
    XtVaSetValues(dialog, XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL, nullptr);
    XtManageChild(dialog);
    waitForDialog(dialog);
}

Widget HistoryDialog::iconRenderCB(Widget, int, void*)
{
    return nullptr;
}

Widget HistoryDialog::textRenderCB(Widget parent, int row, void* data)
{
    HistoryDialog* self = static_cast<HistoryDialog*>(data);
    // The history may have been emptied while the dialog was up.
    if (row >= self->_history->numEvents())
        return nullptr;
    JmStr name = rowName(row);
    JmStr text = self->_history->event(row).description(1);
    XmString label = XmStringCreateLocalized(static_cast<char*>(text));
    Widget button = XtVaCreateWidget(name, rowButtonWidgetClass, parent, XmNmarginWidth, 0,
                                     XmNshadowThickness, 0, XmNlabelType, XmSTRING, XmNlabelString,
                                     label, XmNuserData, self, nullptr);
    XmStringFree(label);
    // The client data slot carries the row number, cast to a pointer, so the dialog itself travels
    // in XmNuserData; clickCB needs both.
    XtAddCallback(button, XmNactivateCallback, clickCB,
                  reinterpret_cast<XtPointer>(static_cast<long>(row)));
    return button;
}

std::string HistoryDialog::labelCB(int row, void* data)
{
    HistoryDialog* self = static_cast<HistoryDialog*>(data);
    if (row >= self->_history->numEvents())
        return "";
    return static_cast<const char*>(self->_history->event(row).description(1));
}

// A row's button scrolled off shows the row scrolled on.
int HistoryDialog::reuseTextCB(Widget w, int row, void* data, void*)
{
    HistoryDialog* self = static_cast<HistoryDialog*>(data);
    if (row >= self->_history->numEvents())
        return 0;
    // Only the name, text and row number change. The user data can stay, since each row of this
    // list belongs to the same dialog.
    RowButtonRebind(w, rowName(row), self->_history->event(row).description(1), clickCB, row);
    return 1;
}

JmStr HistoryDialog::rowName(int row)
{
    return JmStr("histent") | JmStr(row, "%d");
}

void HistoryDialog::destroyCB(Widget w, int, void*)
{
    // Unmanaging takes the button out of the layout at once, whereas Xt may put off the actual
    // destruction until the current event has been dispatched.
    XtUnmanageChild(w);
    XtDestroyWidget(w);
}

void HistoryDialog::clickCB(Widget w, XtPointer clientData, XtPointer)
{
    XtPointer data = nullptr;
    XtVaGetValues(w, XmNuserData, &data, nullptr);
    HistoryDialog* self = static_cast<HistoryDialog*>(data);
    // The index goes on unchanged, still cast to a pointer: a click on row 3 gives listeners a
    // call data that chosenIndex turns back into 3. They run before the dialog is unposted.
    self->callCallbacks(historyNumCallback, clientData);
    self->unpost();
}
