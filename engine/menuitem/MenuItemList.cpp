/*
 * Keeps a menu's items in order and owns them, telling an observer through the handle methods as
 * items come and go. Separators are held back as a pending flag and become items only when another
 * item follows, so none leads or trails the menu; removal upholds the same rule by taking out a
 * neighbouring separator where needed. The underlying list is created with the first item, so
 * queries before that report that there is no list.
 */
#include "engine/menuitem/MenuItemList.h"

#include <new>

#include "engine/base/ili.h"

namespace {

// Position 0, asked for when the first item is being removed, gives null instead of reaching the
// list.
MenuItem* itemAt(_Ilist* items, int position)
{
    return position >= 1 ? static_cast<MenuItem*>(ILISTinqDataN(items, position)) : nullptr;
}

bool isSeparator(const MenuItem* item)
{
    return item && (item->type & MENU_ITEM_SEPARATOR);
}

// The 1-based position of the item, 0 when it is not in the list.
int positionOf(_Ilist* items, const MenuItem* item)
{
    int count = ILISTinqPosnL(items);
    for (int n = 1; n <= count; n++)
        if (ILISTinqDataN(items, n) == item)
            return n;
    return 0;
}

} // namespace

MenuItemList::MenuItemList() : items(nullptr), clientData(nullptr), separatorPending(0)
{
}

MenuItemList::~MenuItemList()
{
    if (!items)
        return;
    // Each item is unlinked before it is deleted, and handleItemRemove is not called for it.
    while (MenuItem* item = static_cast<MenuItem*>(ILISTinqDataF(items))) {
        ILISTdelF(items);
        delete item;
    }
    ILISTdestroy(items);
}

int MenuItemList::addMenuItem(MenuItem** out, const char* name, MenuItemType type,
                              MenuItemCallback callback, void* userData)
{
    if (out)
        *out = nullptr;
    // A separator only ever waits for the item after it, so that none can lead the list.
    if (type & MENU_ITEM_SEPARATOR)
        return addSeparator();
    if (separatorPending) {
        int status = _addItem(nullptr, nullptr, MENU_ITEM_SEPARATOR, nullptr, nullptr);
        if (status != 0)
            return status;
        // Cleared only after the separator went in, so a failed allocation leaves it still owed.
        separatorPending = 0;
    }
    return _addItem(out, name, type, callback, userData);
}

int MenuItemList::addSeparator()
{
    // A separator asked for on an empty menu is dropped, and several in a row collapse into one.
    if (inqNumItems() > 0)
        separatorPending = 1;
    return 0;
}

int MenuItemList::_addItem(MenuItem** out, const char* name, MenuItemType type,
                           MenuItemCallback callback, void* userData)
{
    if (!items && !(items = ILISTnew(0, 1, nullptr, nullptr)))
        return 4;
    // Runs whenever the list is empty, so also for the first item after all others were removed.
    if (ILISTinqPosnL(items) == 0) {
        int status = initMenu();
        if (status != 0)
            return status;
    }
    MenuItem* item = new (std::nothrow) MenuItem(name, type, callback, userData, this);
    if (!item)
        return 4;
    if (!ILISTaddL(items, nullptr, item)) {
        delete item;
        return 1;
    }
    // Set before the observer is called, so the caller has the item even when the observer's
    // answer is not 0.
    if (out)
        *out = item;
    return handleItemAdd(item);
}

int MenuItemList::removeMenuItem(MenuItem* item)
{
    if (!items)
        return 150;
    int position = positionOf(items, item);
    if (!position)
        return 1;
    MenuItem* before = itemAt(items, position - 1);
    MenuItem* after = itemAt(items, position + 1);
    MenuItem* extraSeparator = nullptr;
    bool owed = false; // the separator before the last item comes back before the next one
    if (isSeparator(before)) {
        // The item stood between two separators, which would become neighbours; one of them goes.
        if (isSeparator(after)) {
            extraSeparator = after;
        } else if (!after) {
            // Removing B from A, separator, B leaves just A with a separator pending, so adding C
            // later gives A, separator, C.
            extraSeparator = before;
            owed = true;
        }
    } else if (position == 1 && isSeparator(after)) {
        extraSeparator = after;
    }
    if (extraSeparator) {
        int status = _removeItem(extraSeparator);
        if (status != 0)
            return status;
        if (owed)
            separatorPending = 1;
    }
    int status = _removeItem(item);
    // An emptied menu owes no separator, or the next item added would have one in front of it.
    if (status == 0 && ILISTinqPosnL(items) == 0)
        separatorPending = 0;
    return status;
}

int MenuItemList::_removeItem(MenuItem* item)
{
    if (!items)
        return 150;
    // The observer is asked first and can refuse: a status other than 0 leaves the item listed and
    // alive. On success the item is deleted, so the caller's pointer is dead.
    int status = handleItemRemove(item);
    if (status != 0)
        return status;
    if (!ILISTdelByData(items, item))
        return 1;
    delete item;
    return 0;
}

// The walk's position is kept in the list itself, so a second startSeq restarts a walk already
// under way.
void MenuItemList::startSeq()
{
    if (items)
        ILISTstartSequence(items, 1);
}

bool MenuItemList::nextSeq(MenuItem** out)
{
    if (!items || !out)
        return false;
    void* data = nullptr;
    if (!ILISTnextSequence(items, nullptr, &data))
        return false;
    *out = static_cast<MenuItem*>(data);
    return true;
}

int MenuItemList::getMenuItemFromInternalRep(MenuItem** out, void* rep)
{
    if (out)
        *out = nullptr;
    if (!items)
        return 14;
    int count = ILISTinqPosnL(items);
    for (int n = 1; n <= count; n++) {
        MenuItem* item = itemAt(items, n);
        // The first match wins; a null rep finds the first item whose handle is still unset.
        if (item->internalRep == rep) {
            if (out)
                *out = item;
            return 0;
        }
    }
    return 3;
}

// Separators in the list count as items, a pending one does not.
int MenuItemList::inqNumItems()
{
    return items ? ILISTinqPosnL(items) : 0;
}

int MenuItemList::inqPosition(int* pos, MenuItem* item)
{
    if (pos)
        *pos = 0;
    if (!items)
        return 14;
    int position = positionOf(items, item);
    if (pos)
        *pos = position;
    // 3 means the item is not in the list, 14 above that no list exists yet; pos is 0 in both
    // cases.
    return position ? 0 : 3;
}
