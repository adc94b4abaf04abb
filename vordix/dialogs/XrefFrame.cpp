/*
 * Shows the lists of an XrefModel as tabs with rows and reports clicks on them. refresh sorts the
 * model and rebuilds the tabs; a tab selection arrives in tabCB, which points _current at one
 * list, and showXrefArray then adds a row per entry. The list's callbacks get the frame as their
 * data and turn a row number into an event through rowEvent. _current points into the model and is
 * not owned, so after the model is refilled refresh must run to bring tabs and rows back in step.
 */
#include "vordix/dialogs/XrefFrame.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>

#include <cstring>

#include "vordix/models/HistoryArray.h"
#include "jmds/JmStr.h"
#include "platform/wf/WfTabPanel.h"
#include "vordix/models/XrefModel.h"
#include "vordix/widgets/RowButton.h"
#include "vordix/widgets/RowButtonRebind.h"
#include "vordix/widgets/xList.h"

const char* const XrefFrame::xrefEventCallback = "xrefEventCallback";
const char* const XrefFrame::closeCallback = "xrefCloseCallback";

namespace {

const char* const howToTab = "How Do I?";
const char* const indexTab = "Index";
const char* const treeTab = "Tree";

} // namespace

XrefFrame::XrefFrame(const char* name, Widget parent)
    : XrefFrameUI(name, parent), _model(new XrefModel), _current(nullptr), _noItemsLabel(nullptr),
      _parent(nullptr)
{
    _xrefTabs->addCallback(WfTabPanel::tabSelectCallback, this, &XrefFrame::tabCB);
    // Created unmanaged, in the area below the separator; refresh manages it when all three lists
    // are empty.
    _noItemsLabel = XtVaCreateWidget("xrefNoItemsLabel", xmLabelWidgetClass, _xrefForm,
                                     XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, _separator,
                                     XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                                     XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    _xrefList->setBuildCallbacks(iconRender, textRender);
    _xrefList->setDestroyCallback(destroy);
    _xrefList->setLabelCallback(label);
    _xrefList->setReuseCallbacks(nullptr, reuseText);
}

XrefFrame::~XrefFrame()
{
    delete _model;
}

const char* XrefFrame::className()
{
    return "XrefFrame";
}

void XrefFrame::setParent(WfDialogManager* dialog)
{
    _parent = dialog;
}

void XrefFrame::apply(Widget, void*)
{
}

void XrefFrame::cancel(Widget, void*)
{
}

void XrefFrame::ok(Widget, void*)
{
    callCallbacks(closeCallback, nullptr);
}

void XrefFrame::refresh()
{
    // The old rows go before the model is sorted, because they are tied to positions in the list
    // and sorting moves the events.
    _xrefList->reset();
    _model->sort();
    while (_xrefTabs->size() > 0)
        _xrefTabs->removeTab(0);
    _current = nullptr;
    if (_model->howTo().length() > 0)
        _xrefTabs->addTab(howToTab, nullptr);
    if (_model->index().length() > 0)
        _xrefTabs->addTab(indexTab, nullptr);
    if (_model->tree().length() > 0)
        _xrefTabs->addTab(treeTab, nullptr);
    // The list and the tabs keep their place while the label stands in for them, so that the
    // dialog keeps its size for the next results, which may have entries.
    bool some = _xrefTabs->size() > 0;
    _xrefTabs->show();
    _xrefList->show();
    XtSetMappedWhenManaged(_xrefTabs->baseWidget(), some);
    XtSetMappedWhenManaged(_xrefList->baseWidget(), some);
    if (some) {
        XtUnmanageChild(_noItemsLabel);
        // Nothing has set _current since it was cleared above, so the rows depend on the tab panel
        // reporting this selection to tabCB.
        _xrefTabs->selectTab(0);
    } else {
        XtManageChild(_noItemsLabel);
    }
}

void XrefFrame::tabCB(WfCallbackObject*, void*, void* callData)
{
    const WfTabInfo* tab = static_cast<const WfTabInfo*>(callData);
    if (!tab || !tab->label)
        return;
    // Lists are told apart by label because a tab's position varies: with no how-to entries, tab 0
    // is "Index".
    if (!strcmp(tab->label, howToTab))
        _current = &_model->howTo();
    else if (!strcmp(tab->label, indexTab))
        _current = &_model->index();
    else if (!strcmp(tab->label, treeTab))
        _current = &_model->tree();
    else
        return;
    showXrefArray();
}

void XrefFrame::showXrefArray()
{
    _xrefList->reset();
    // The rows carry no event of their own. Each gets the frame as data, and its number, counted
    // from 0, is the index into _current; a null _current leaves the list empty.
    for (unsigned int i = 0; _current && i < _current->length(); i++)
        _xrefList->addRow(0, this);
    _xrefList->show();
}

Widget XrefFrame::iconRender(Widget, int, void*)
{
    return nullptr;
}

// Builds the button for one row, or returns null when the row no longer has an event. The frame
// travels in XmNuserData and the row number in the callback's client data, since clickCB needs
// both.
Widget XrefFrame::textRender(Widget parent, int row, void* data)
{
    XrefFrame* self = static_cast<XrefFrame*>(data);
    HistoryEvent* event = self->rowEvent(row);
    if (!event)
        return nullptr;
    JmStr name = rowName(row);
    JmStr text = event->description(0);
    XmString label = XmStringCreateLocalized(static_cast<char*>(text));
    Widget button =
        XtVaCreateWidget(name, rowButtonWidgetClass, parent, XmNmarginHeight, 0, XmNmarginWidth, 0,
                         XmNlabelType, XmSTRING, XmNlabelString, label, XmNuserData, self, nullptr);
    // The label widget keeps its own copy of the string, so this one is released here.
    XmStringFree(label);
    XtAddCallback(button, XmNactivateCallback, clickCB,
                  reinterpret_cast<XtPointer>(static_cast<long>(row)));
    return button;
}

std::string XrefFrame::label(int row, void* data)
{
    HistoryEvent* event = static_cast<XrefFrame*>(data)->rowEvent(row);
    // The std::string is built before the temporary JmStr from description is destroyed, so the
    // pointer is still valid when it is read.
    return event ? static_cast<const char*>(event->description(0)) : "";
}

// A row's button scrolled off shows the row scrolled on.
int XrefFrame::reuseText(Widget w, int row, void* data, void*)
{
    XrefFrame* self = static_cast<XrefFrame*>(data);
    HistoryEvent* event = self->rowEvent(row);
    if (!event)
        return 0;
    // Name, text and click row change together: a button moved from row 3 to row 12 must also hand
    // 12 to clickCB, or a click would announce the wrong event.
    RowButtonRebind(w, rowName(row), event->description(0), clickCB, row);
    return 1;
}

// The model may have been refilled since the rows were made; they go with the next refresh.
HistoryEvent* XrefFrame::rowEvent(int row) const
{
    if (!_current || row < 0 || static_cast<unsigned int>(row) >= _current->length())
        return nullptr;
    // Points into the array itself, so the result must not be kept across a refill or a sort.
    return &(*_current)[static_cast<unsigned int>(row)];
}

JmStr XrefFrame::rowName(int row)
{
    return JmStr("row") | JmStr(row, "%d");
}

void XrefFrame::destroy(Widget w, int, void*)
{
    XtDestroyWidget(w);
}

void XrefFrame::clickCB(Widget w, XtPointer clientData, XtPointer)
{
    XtPointer data = nullptr;
    XtVaGetValues(w, XmNuserData, &data, nullptr);
    XrefFrame* self = static_cast<XrefFrame*>(data);
    // The event is looked up at the click, so a row never hands on an event that has gone.
    unsigned int row = static_cast<unsigned int>(reinterpret_cast<long>(clientData));
    // A row number past the end of a refilled, shorter list is ignored; the row stays on screen
    // until the next refresh.
    if (!self->_current || row >= self->_current->length())
        return;
    // A copy: running the event again refills the model under it.
    HistoryEvent event = (*self->_current)[row];
    self->callCallbacks(xrefEventCallback, &event);
}
