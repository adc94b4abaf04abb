// Scrolled lists: items from and to engine lists, positions, selections and reports.
#include "jqr/ctl/CtlList.h"

#include <Xm/List.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "engine/base/ili.h"
#include "jqr/mgr/Mgr.h"
#include "jqr/pg/Pg.h"
#include "jqr/win/WinString.h"

namespace {

// One procedure serves the default action and both selection callbacks; the reason in the call
// data tells _report which it was.
void _CTLlistReport(Widget, XtPointer clientData, XtPointer callData)
{
    auto* call = static_cast<XmListCallbackStruct*>(callData);
    static_cast<CtlList*>(clientData)->_report(call->reason, call->item, call->item_position);
}

// A malloc'd copy of an array that Motif gave with XtMalloc (which is freed).
int* takePositions(int* motif, int count)
{
    // Callers release the result with free(), which must not be given memory from XtMalloc, hence
    // the copy. A count of zero gives null.
    int* copy = count > 0 ? (int*)malloc(sizeof(int) * count) : nullptr;
    if (copy)
        memcpy(copy, motif, sizeof(int) * count);
    XtFree((char*)motif);
    return copy;
}

// Page Down and Page Up (the parameter "1" or "-1"): the row a page on or back becomes the
// selected one, the last or the first when less than a page is left; the toolkit would do
// nothing in a list that shows all its rows.
void _CTLlistPage(Widget list, XEvent*, String* params, Cardinal* count)
{
    int direction = *count == 1 && strcmp(params[0], "-1") == 0 ? -1 : 1;
    int items = 0, visible = 0, top = 0;
    XtVaGetValues(list, XmNitemCount, &items, XmNvisibleItemCount, &visible, XmNtopItemPosition,
                  &top, nullptr);
    // An empty list has no row to move to, and the clamping below would give position 0.
    if (items <= 0)
        return;
    int from = std::max(1, XmListGetKbdItemPos(list));
    // A page is one row less than is visible, so one row of the old page stays in sight. With 20
    // items and 6 visible, Page Down goes from 3 to 8 and from 18 to 20; Page Up goes from 3 to 1.
    int to = std::min(items, std::max(1, from + direction * std::max(1, visible - 1)));
    // Scrolling happens only when the target is out of sight, and just far enough: with top 1 and
    // 6 visible, row 8 becomes the bottom row and rows 3 to 8 show.
    if (to < top)
        XmListSetPos(list, to);
    else if (to >= top + visible)
        XmListSetBottomPos(list, to);
    XmListSetKbdItemPos(list, to);
    // Clearing first leaves exactly one selected row in extended mode too. The True below makes
    // Motif run the selection callback, so the program hears of the move as it would of a click.
    XmListDeselectAllItems(list);
    XmListSelectPos(list, to, True);
}

} // namespace

CtlList::CtlList(const char* name, Pg* pg, Mgr* container) : Ctl(pg), list(nullptr)
{
    Widget parent = container ? container->inqWidget() : nullptr;
    if (!parent)
        return;
    Arg args[3];
    // A constant size policy keeps the list from growing sideways with its longest item.
    XtSetArg(args[0], XmNlistSizePolicy, XmCONSTANT);
    XtSetArg(args[1], XmNselectionPolicy, XmBROWSE_SELECT);
    XtSetArg(args[2], XmNvisibleItemCount, 6);
    list = XmCreateScrolledList(parent, (char*)name, args, 3);
    // End and Home go to the last and the first row, as Ctrl+End and Ctrl+Home do: the toolkit
    // would only scroll a row sideways.
    static XtTranslations rowKeys = [](XtAppContext app) {
        static XtActionsRec page[] = {{(String) "CtlListPage", _CTLlistPage}};
        XtAppAddActions(app, page, XtNumber(page));
        return XtParseTranslationTable("<Key>osfBeginLine: ListBeginData()\n"
                                       "<Key>osfEndLine: ListEndData()\n"
                                       "<Key>osfPageDown: CtlListPage(1)\n"
                                       "<Key>osfPageUp: CtlListPage(-1)");
    }(XtWidgetToApplicationContext(parent));
    // Overriding replaces only these four keys and keeps the list's other bindings.
    XtOverrideTranslations(list, rowKeys);
    XtManageChild(list);
    XtManageChild(XtParent(list));
    // The control's widget is the scrolled window around the list, so that is what gets placed and
    // destroyed, while item calls go to the list itself.
    setWidget(XtParent(list));
    container->registerChild(this);
    pg->registerForHelp(list);
}

CtlList::~CtlList()
{
    _clearCallback(callbacks[0], list, XmNdefaultActionCallback, _CTLlistReport);
    // Kind 1 feeds from two Motif callbacks and _clearCallback removes one, so both are taken off
    // here and the pair is cleared by hand.
    if (callbacks[1].registered && list) {
        XtRemoveCallback(list, XmNextendedSelectionCallback, _CTLlistReport, this);
        XtRemoveCallback(list, XmNbrowseSelectionCallback, _CTLlistReport, this);
    }
    callbacks[1] = CtlCallbackPair();
}

void CtlList::addCallback(int kind, CtlCallback fn, void* data)
{
    if (kind == 0) {
        _setCallback(callbacks[0], fn, data, list, XmNdefaultActionCallback, _CTLlistReport);
    } else if (kind == 1) {
        // The flag is read before _setCallback can set it. Otherwise the extended callback would
        // never be added, or would be added again on each call and report twice.
        bool first = !callbacks[1].registered;
        _setCallback(callbacks[1], fn, data, list, XmNbrowseSelectionCallback, _CTLlistReport);
        // Both selection callbacks are connected from the start, because setMode may change the
        // policy later.
        if (first && callbacks[1].registered)
            XtAddCallback(list, XmNextendedSelectionCallback, _CTLlistReport, this);
    }
}

void CtlList::_report(int reason, XmString item, int position)
{
    int kind = reason == XmCR_DEFAULT_ACTION                                    ? 0
               : reason == XmCR_BROWSE_SELECT || reason == XmCR_EXTENDED_SELECT ? 1
                                                                                : -1;
    // Other reasons have no callback pair, and -1 must not reach the array index.
    if (kind < 0)
        return;
    char* text = _labelText(item);
    // The position is carried in the pointer itself, so item 3 arrives as (void*)3 and is cast
    // back, not dereferenced.
    _call(callbacks[kind], (void*)(long)position, text);
}

void CtlList::setMode(int mode)
{
    // Modes other than 0 and 1 leave the policy unchanged.
    if (list && (mode == 0 || mode == 1))
        XtVaSetValues(list, XmNselectionPolicy, mode ? XmEXTENDED_SELECT : XmBROWSE_SELECT,
                      nullptr);
}

void CtlList::setVisibleItemCount(int count)
{
    if (list)
        XtVaSetValues(list, XmNvisibleItemCount, count, nullptr);
}

void CtlList::clear()
{
    if (list)
        XmListDeleteAllItems(list);
}

// Replaces the whole contents. A null or empty engine list clears the widget.
void CtlList::setItems(_Ilist* items)
{
    if (!list)
        return;
    std::vector<XmString> strings;
    char* name = nullptr;
    if (items && ILISTinqPosnL(items) > 0 && ILISTstartSequence(items, 1))
        while (ILISTnextSequence(items, &name, nullptr))
            strings.push_back(_WINxmString(name));
    // This also catches a sequence that yields nothing, so Motif is not handed an empty table.
    if (strings.empty()) {
        XmListDeleteAllItems(list);
        return;
    }
    // Table and count go in one call so that they agree. Motif copies the strings, which is why
    // they can be freed right after.
    XtVaSetValues(list, XmNitems, strings.data(), XmNitemCount, (int)strings.size(), nullptr);
    for (XmString s : strings)
        XmStringFree(s);
}

int CtlList::getNumItems()
{
    // The count stays 0 without a widget, which lets the position checks elsewhere rely on this
    // method alone.
    int count = 0;
    if (list)
        XtVaGetValues(list, XmNitemCount, &count, nullptr);
    return count;
}

// Appends the items in list order. The result is 1 even when there are none, and 0 only for a null
// argument.
int CtlList::getItems(_Ilist* items)
{
    if (!items)
        return 0;
    int count = getNumItems();
    for (int position = 1; position <= count; position++)
        ILISTaddL(items, getItem(position), nullptr);
    return 1;
}

char* CtlList::getItem(int position)
{
    int count = getNumItems();
    // With 5 items, 0 to 5 pass and 0 becomes 5; 6 and negative positions give null.
    if (position < 0 || position > count || count == 0)
        return nullptr;
    if (position == 0)
        position = count;
    XmStringTable items = nullptr;
    // Motif hands out its own table here, not a copy, so it must not be freed or changed.
    XtVaGetValues(list, XmNitems, &items, nullptr);
    return _labelText(items[position - 1]);
}

char* CtlList::getPositionString(int position)
{
    int count = getNumItems();
    if (position < 0 || count == 0)
        return nullptr;
    // More lenient than getItem: with 5 items, position 9 gives the fifth. Negative positions and
    // an empty list still give null.
    if (position == 0 || position > count)
        position = count;
    return strdup(getItem(position));
}

// Positions of the selected items, in position order (Motif gives them as selected).
static std::vector<int> selectedPositions(Widget list)
{
    std::vector<int> positions;
    int* motif = nullptr;
    int count = 0;
    // False means nothing is selected, and then there is no array to free.
    if (list && XmListGetSelectedPos(list, &motif, &count)) {
        positions.assign(motif, motif + count);
        XtFree((char*)motif);
    }
    std::sort(positions.begin(), positions.end());
    return positions;
}

int CtlList::getSelectedItems(_Ilist* items)
{
    if (!list || !items)
        return 0;
    // Sorting puts the items in list order, whatever order the user picked them in.
    for (int position : selectedPositions(list))
        ILISTaddL(items, getItem(position), nullptr);
    return 1;
}

char* CtlList::getSelectedItem()
{
    int position = getSelectedPosition();
    return position > 0 ? strdup(getItem(position)) : nullptr;
}

int CtlList::getSelectedPosition()
{
    std::vector<int> positions = selectedPositions(list);
    // In extended mode this is the topmost selected row: with 7 and then 2 selected it is 2.
    // Without a selection or a widget it is -1.
    return positions.empty() ? -1 : positions.front();
}

int CtlList::getSelectedPositions(int** positions, int* count)
{
    if (!list)
        return 0;
    std::vector<int> selected = selectedPositions(list);
    // Either output may be null when the caller does not want it. An empty selection gives a null
    // array, a count of 0 and still the result 1.
    if (positions) {
        *positions = selected.empty() ? nullptr : (int*)malloc(sizeof(int) * selected.size());
        if (*positions)
            std::copy(selected.begin(), selected.end(), *positions);
    }
    if (count)
        *count = (int)selected.size();
    return 1;
}

void CtlList::unselectAll()
{
    if (list)
        XmListDeselectAllItems(list);
}

// Motif warns about positions outside the list: they are ignored (0 is the last item).
bool CtlList::_inList(int position)
{
    int count = getNumItems();
    return list && count > 0 && position >= 0 && position <= count;
}

void CtlList::selectItem(int position)
{
    // False suppresses the selection callback, so selecting from the program is not reported as a
    // user's choice.
    if (_inList(position))
        XmListSelectPos(list, position, False);
}

void CtlList::deselectItem(int position)
{
    if (_inList(position))
        XmListDeselectPos(list, position);
}

int CtlList::addItem(const char* text, int position)
{
    if (!list)
        return 0;
    XmString item = _WINxmString(text);
    // The position goes straight to Motif, where 0 appends. _inList would refuse 0 in an empty
    // list and so block the first item.
    XmListAddItemUnselected(list, item, position);
    XmStringFree(item);
    return 1;
}

void CtlList::deleteItem(int position)
{
    if (_inList(position))
        XmListDeletePos(list, position);
}

void CtlList::setItem(int position, const char* text)
{
    if (!_inList(position))
        return;
    XmString item = _WINxmString(text);
    // Replacing needs a real start position, so 0 is turned into the last one first.
    XmListReplaceItemsPos(list, &item, 1, position ? position : getNumItems());
    XmStringFree(item);
}

int CtlList::getMatchPositions(const char* text, int** positions, int* count)
{
    // The outputs are set before anything can return, so callers may read or free them even when
    // the result is 0.
    if (positions)
        *positions = nullptr;
    if (count)
        *count = 0;
    if (!list)
        return 0;
    XmString item = _WINxmString(text);
    int* motif = nullptr;
    int found = 0;
    // Without a match both values are put back to a known state, since the code below uses them
    // either way.
    if (!XmListGetMatchPos(list, item, &motif, &found))
        found = 0, motif = nullptr;
    XmStringFree(item);
    // takePositions also frees Motif's array; when no copy is wanted it is freed directly.
    if (positions)
        *positions = takePositions(motif, found);
    else
        XtFree((char*)motif);
    if (count)
        *count = found;
    return 1;
}

int CtlList::getMatchPosition(const char* text)
{
    int* positions = nullptr;
    int count = 0;
    getMatchPositions(text, &positions, &count);
    // The array is read only when the count says it has an entry; no match and no widget both give
    // -1.
    int first = count > 0 ? positions[0] : -1;
    free(positions);
    return first;
}

void CtlList::setTopPosition(int position)
{
    if (_inList(position))
        XmListSetPos(list, position);
}

void CtlList::setBottomPosition(int position)
{
    if (_inList(position))
        XmListSetBottomPos(list, position);
}
