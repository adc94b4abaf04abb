// What the book frame's owner sets after init: TOC position, item states, the list menus, the
// annotation menu, and queries handed to the lookup panel.
#include <stdlib.h>
#include <string.h>

#include "engine/base/ili.h"
#include "jqr/ftwin/Ftwin.h"
#include "jqr/lwin/Lwin.h"
#include "jqr/menu/Menu.h"
#include "jqr/mgr/MgrPane.h"

namespace {

// List menu entries carry 100 times the menu's number plus their index.
const long LIST_ENTRY_SCALE = 100;
enum { LIST_VIEWS = 0, LIST_TOC = 1 };
// Results of selectViewItem besides 0: the label is not in the menu, the list number is neither of
// the two, or setListMenu has deleted the menu.
enum { SELECT_NO_LABEL = 1, SELECT_NO_LIST = 2, SELECT_MENU_GONE = 150 };

// Splits the entry's code back into list and index, so one handler serves both list menus: code
// 103 is list 1, index 3.
void _FTWINlistEntry(Menu* menu, void* data, int state)
{
    // An entry that is being switched off reports state 0 and is dropped, so the owner hears of
    // the chosen entry and not of the one that lost its mark.
    if (!state || !menu->clientData)
        return;
    long code = (long)data;
    const char* label = menu->getItemString((int)(code % LIST_ENTRY_SCALE));
    static_cast<Ftwin*>(menu->clientData)
        ->_chooseListEntry((int)(code / LIST_ENTRY_SCALE), (int)(code % LIST_ENTRY_SCALE), label);
}

void _FTWINannotStart(Menu* menu, void* data, int)
{
    if (menu->clientData)
        static_cast<Ftwin*>(menu->clientData)->_send(FTWIN_MSG_ANNOT_START, data);
}

void _FTWINannotItem(Menu* menu, void* data, int)
{
    if (menu->clientData)
        static_cast<Ftwin*>(menu->clientData)->_send(FTWIN_MSG_ANNOT_ITEM, data);
}

} // namespace

int Ftwin::setTocPosition(FtwinTocPos position)
{
    // A position out of range changes nothing, and the result is 0 here too, so the caller cannot
    // tell it from success.
    if (position < FTWIN_TOC_TOP || position > FTWIN_TOC_RIGHT)
        return 0;
    // Only the axis is kept. BOTTOM is stored as TOP and RIGHT as LEFT, and getTocPosition gives
    // back the stored value, not the one that was passed in. The test relies on TOP and BOTTOM
    // coming before LEFT and RIGHT in the enum.
    bool stacked = position <= FTWIN_TOC_BOTTOM;
    _tocPosition = stacked ? FTWIN_TOC_TOP : FTWIN_TOC_LEFT;
    if (_pane)
        _pane->resetOrientation(stacked ? MGR_VERTICAL : MGR_HORIZONTAL);
    return 0;
}

int Ftwin::getTocPosition(FtwinTocPos* position)
{
    if (position)
        *position = (FtwinTocPos)_tocPosition;
    return 0;
}

void Ftwin::setSelectionStatus(char text, char script, char any)
{
    // One kind of selection is enough to enable the whole range of copy items. The loop needs
    // their codes to stay contiguous.
    char on = text || script || any;
    for (int code = FTWIN_COPY_TEXT; code <= FTWIN_COPY_SGML_DERIVED; code++)
        MenuBuilder::setSensitivity(code, on);
}

void Ftwin::setViewMappedStatus(char tocShown, char ftShown)
{
    // The item that would change the present state goes first: with the contents shown, that is
    // the hide item.
    _showPair(tocShown ? FTWIN_HIDE_TOC : FTWIN_SHOW_TOC,
              tocShown ? FTWIN_SHOW_TOC : FTWIN_HIDE_TOC);
    _showPair(ftShown ? FTWIN_HIDE_FT : FTWIN_SHOW_FT, ftShown ? FTWIN_SHOW_FT : FTWIN_HIDE_FT);
}

void Ftwin::setSearchNavigationStatus(char on)
{
    MenuBuilder::setSensitivity(FTWIN_NEXT, on);
    MenuBuilder::setSensitivity(FTWIN_PREVIOUS, on);
}

void Ftwin::setGoBackStatus(char on)
{
    MenuBuilder::setSensitivity(FTWIN_GOBACK, on);
    MenuBuilder::setSensitivity(FTWIN_GOBACKB, on);
}

void Ftwin::setScriptStatus(FtwinItems item, char on, const char*)
{
    MenuBuilder::setSensitivity(item, on);
}

void Ftwin::setEnlargeReduceStatus(FtwinItems item, char on)
{
    MenuBuilder::setSensitivity(item, on);
}

int Ftwin::selectViewItem(int list, const char* label)
{
    if (list != LIST_VIEWS && list != LIST_TOC)
        return SELECT_NO_LIST;
    Menu* menu = list == LIST_VIEWS ? _ftViewMenu : _tocViewMenu;
    if (!menu)
        return SELECT_MENU_GONE;
    // A null label takes the same path as an unknown one.
    int index = label ? menu->getItemIndex(label) : -1;
    if (index < 0)
        return SELECT_NO_LABEL;
    // The marks are cleared only once the label is found, so a failed call leaves the old choice
    // marked. Clearing them all first leaves a single entry on.
    for (int i = menu->count - 1; i >= 0; i--)
        menu->setState(i, 0);
    menu->setState(index, 1);
    return 0;
}

void Ftwin::setListMenu(int list, _Ilist* names)
{
    // A pointer to the member, not the menu itself, so that the deletion below can also clear the
    // member.
    Menu** member = list == LIST_VIEWS ? &_ftViewMenu : list == LIST_TOC ? &_tocViewMenu : nullptr;
    if (!member || !*member)
        return;
    // An empty or null list removes the menu for good: later calls find the member null and
    // return, and selectViewItem answers SELECT_MENU_GONE.
    if (!names || ILISTinqPosnL(names) == 0) {
        Menu* menu = *member;
        *member = nullptr;
        delete menu;
        return;
    }
    Menu* menu = *member;
    menu->clientData = this;
    ILISTstartSequence(names, 1);
    char* name = nullptr;
    // Stops at 100 names, because a larger index would run into the next list's codes: index 100
    // of list 0 would decode as list 1, index 0.
    for (long index = 0; ILISTnextSequence(names, &name, nullptr) && index < LIST_ENTRY_SCALE;
         index++)
        menu->addItem(name, _FTWINlistEntry, (void*)(list * LIST_ENTRY_SCALE + index));
    menu->setState(0, 1);
}

void Ftwin::_chooseListEntry(int list, int, const char* label)
{
    // A copy for the call, so that the owner may rebuild the menu while it handles it.
    char* copy = label ? strdup(label) : nullptr;
    // The list number travels inside the pointer argument. The owner gets a null label when there
    // was none or the copy failed, and must make its own copy to keep the text after the call.
    _send(FTWIN_MSG_LIST_ITEM, (void*)(long)list, copy);
    free(copy);
}

void Ftwin::forceStandardQuery(const char* text)
{
    if (_lookup)
        _lookup->forceStandardQuery(text);
}

void Ftwin::initiateQuery(Ftwin* other)
{
    if (_lookup && other)
        _lookup->initiateQuery(other->_lookup);
}

void Ftwin::addAnnotMenuItem(FtwinMessage kind, const char* label, void* data)
{
    if (!_annotMenu)
        return;
    // Any kind other than FTWIN_MSG_ANNOT_ITEM gets the start handler.
    _annotMenu->addItem(label, kind == FTWIN_MSG_ANNOT_ITEM ? _FTWINannotItem : _FTWINannotStart,
                        data);
    int count = _annotMenu->count;
    // The accelerator is the entry's number counted from 1: the third entry has index 2 and gets
    // '3'.
    _annotMenu->setItemAccelerator(count - 1, (char)('0' + count));
}

void Ftwin::setAnnotMenuStatus(int index, char on)
{
    if (_annotMenu)
        _annotMenu->setSensitivity(index, on);
}

void Ftwin::popupAnnotList(_Annot*, unsigned long)
{
    _send(FTWIN_MSG_ANNOT_LIST, (void*)1L);
}
