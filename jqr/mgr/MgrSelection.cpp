// Selection boxes: a list with OK and Cancel, reported through two callbacks.
#include "jqr/mgr/MgrSelection.h"

#include <Xm/List.h>
#include <Xm/SelectioB.h>
#include <Xm/Text.h>

#include <vector>

#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "jqr/pg/Pg.h"
#include "jqr/win/WinString.h"
#include "platform/fy/FyRefuseControls.h"

namespace {

// The one text handed to the callbacks of every selection box.
WinString selectionText;

// Serves both buttons: the reason tells them apart, and the result goes to _report in the place of
// the list position.
void _MGRselectionButton(Widget, XtPointer clientData, XtPointer callData)
{
    auto* call = static_cast<XmSelectionBoxCallbackStruct*>(callData);
    static_cast<MgrSelection*>(clientData)
        ->_report(0, call->value, call->reason == XmCR_OK ? 1 : 0);
}

void _MGRselectionList(Widget, XtPointer clientData, XtPointer callData)
{
    auto* call = static_cast<XmListCallbackStruct*>(callData);
    static_cast<MgrSelection*>(clientData)->_report(1, call->item, call->item_position);
}

} // namespace

MgrSelection::MgrSelection(const char* name, Pg* pg, WinObj* parent) : Mgr(pg)
{
    // Motif keeps its own copies of the label strings, so these two are freed once the widget is
    // built, also when the build fails.
    XmString ok = _WINxmString(pg->lookupString(TK_MSG_OK, 1));
    XmString cancel = _WINxmString(pg->lookupString(TK_MSG_CANCEL, 1));
    Arg args[2];
    XtSetArg(args[0], XmNokLabelString, ok);
    XtSetArg(args[1], XmNcancelLabelString, cancel);
    Widget w = _build(name, xmSelectionBoxWidgetClass, parent, args, 2);
    XmStringFree(ok);
    XmStringFree(cancel);
    if (!w)
        return;
    // The parts are only unmanaged, not destroyed, so manageText can bring the label and the text
    // back.
    for (unsigned char child :
         {XmDIALOG_HELP_BUTTON, XmDIALOG_APPLY_BUTTON, XmDIALOG_SELECTION_LABEL, XmDIALOG_TEXT})
        XtUnmanageChild(XmSelectionBoxGetChild(w, child));
    FyRefuseControls(XmSelectionBoxGetChild(w, XmDIALOG_TEXT));
    XtAddCallback(w, XmNokCallback, _MGRselectionButton, this);
    XtAddCallback(w, XmNcancelCallback, _MGRselectionButton, this);
    // Browse selection is a callback of the list, not of the box, so it is added to the list
    // child.
    XtAddCallback(_list(), XmNbrowseSelectionCallback, _MGRselectionList, this);
}

MgrSelection::~MgrSelection()
{
    slots[0] = slots[1] = Slot();
}

// Gives null without a widget, which turns selectItem and scrollToItem into no-ops.
Widget MgrSelection::_list() const
{
    return widget ? XmSelectionBoxGetChild(widget, XmDIALOG_LIST) : nullptr;
}

// The text is converted into the shared buffer before the slot's function runs. A function that
// sets off another report, for example through selectItem, overwrites the text it was given.
void MgrSelection::_report(int slot, XmString value, int position)
{
    char* text = selectionText.convert(value);
    if (slots[slot].fn)
        slots[slot].fn(this, slots[slot].data, text, position);
}

// Each slot holds one function, so a second call replaces the first, and a null function silences
// the slot.
void MgrSelection::addCallback(int which, MgrSelectionProc fn, void* data)
{
    if (which != 0 && which != 1)
        return;
    slots[which].fn = fn;
    slots[which].data = data;
}

void MgrSelection::setList(_Ilist* list)
{
    if (!widget)
        return;
    // The count only sizes the vector; the number of items shown is the number the sequence really
    // delivers.
    int count = list ? ILISTinqPosnL(list) : 0;
    std::vector<XmString> items;
    items.reserve(count);
    char* name = nullptr;
    if (count > 0 && ILISTstartSequence(list, 1))
        while (ILISTnextSequence(list, &name, nullptr))
            items.push_back(_WINxmString(name));
    // Count and items are set in one call so they agree. The list copies the strings, which is why
    // they can be freed right after; an empty vector sets 0 items and a null table.
    XtVaSetValues(widget, XmNlistItemCount, (int)items.size(), XmNlistItems,
                  items.empty() ? nullptr : items.data(), nullptr);
    for (XmString item : items)
        XmStringFree(item);
}

void MgrSelection::selectItem(int position)
{
    // True makes Motif run the list's selection callback, so slot 1 hears of this as it does of a
    // click.
    if (Widget list = _list())
        XmListSelectPos(list, position, True);
}

void MgrSelection::scrollToItem(int position)
{
    // Makes the item the first visible one, without selecting it.
    if (Widget list = _list())
        XmListSetPos(list, position);
}

// The label and the text are shown and hidden as a pair, undoing what the constructor did to these
// two; Help and Apply stay hidden.
void MgrSelection::manageText()
{
    if (!widget)
        return;
    XtManageChild(XmSelectionBoxGetChild(widget, XmDIALOG_SELECTION_LABEL));
    XtManageChild(XmSelectionBoxGetChild(widget, XmDIALOG_TEXT));
}

void MgrSelection::unmanageText()
{
    if (!widget)
        return;
    XtUnmanageChild(XmSelectionBoxGetChild(widget, XmDIALOG_SELECTION_LABEL));
    XtUnmanageChild(XmSelectionBoxGetChild(widget, XmDIALOG_TEXT));
}

// Shared by the label setters. The widget copies the string, so the local one is freed here on
// each call.
void MgrSelection::_setString(const char* resource, const char* text)
{
    if (!widget)
        return;
    XmString value = _WINxmString(text);
    XtVaSetValues(widget, resource, value, nullptr);
    XmStringFree(value);
}

// Set on the text itself: set through the box, a text whose changes are checked keeps a copy
// Motif never frees.
void MgrSelection::setEntryText(const char* text)
{
    if (widget)
        XmTextSetString(XmSelectionBoxGetChild(widget, XmDIALOG_TEXT),
                        const_cast<char*>(text ? text : ""));
}

void MgrSelection::setEntryLabel(const char* text)
{
    _setString(XmNselectionLabelString, text);
}

void MgrSelection::setEntryLabel(int message)
{
    setEntryLabel(pg->lookupString(message, 0));
}

void MgrSelection::setListLabel(const char* text)
{
    _setString(XmNlistLabelString, text);
}

void MgrSelection::setListLabel(int message)
{
    setListLabel(pg->lookupString(message, 1));
}

void MgrSelection::setButtonLabel(int which, const char* text)
{
    _setString(which ? XmNokLabelString : XmNcancelLabelString, text);
}

void MgrSelection::setButtonLabel(int which, int message)
{
    setButtonLabel(which, pg->lookupString(message, 1));
}

void MgrSelection::setListVisibleItemCount(int count)
{
    // Changes the height the list asks for, not its contents.
    if (widget)
        XtVaSetValues(widget, XmNlistVisibleItemCount, count, nullptr);
}
