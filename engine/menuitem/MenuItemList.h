// The run-time menu model: an ordered list of items and separators that draws nothing and
// tells its observer (a derived class) about every change through five hooks. It keeps three
// rules: it never begins with a separator, never holds two in a row, and never ends with one
// (a separator asked for at the end waits as the pending flag until the next item comes).
//
// Result codes: 0 done; 1 item not in the list or refused by the list; 3 not found; 4 out of
// memory; 14 the list never held an item (queries); 150 the list never held an item
// (changes); 170 checked bit asked of an item that is not checkable. A hook's non-zero
// answer is passed through.
#ifndef VORDIX_JQR_MENUITEMLIST_H
#define VORDIX_JQR_MENUITEMLIST_H

#include "engine/menuitem/MenuItem.h"
#pragma GCC visibility push(default)

struct _Ilist;

class MenuItemList {
public:
    MenuItemList();
    // Deletes every item without telling the observer.
    virtual ~MenuItemList();
    MenuItemList(const MenuItemList&) = delete;
    MenuItemList& operator=(const MenuItemList&) = delete;

    virtual int handleItemNameChange(MenuItem* item, const char* name) = 0;
    virtual int handleItemStateChange(MenuItem* item, MenuItemState state) = 0;
    virtual int handleItemAdd(MenuItem* item) = 0;
    virtual int handleItemRemove(MenuItem* item) = 0;
    // Called each time the list goes from empty to holding an item; non-zero refuses it.
    virtual int initMenu() = 0;

    // *out (when out is given) receives the new item, or null (always null for a separator).
    int addMenuItem(MenuItem** out, const char* name, MenuItemType type, MenuItemCallback callback,
                    void* userData);
    // A separator before the next item, when the list holds one already. Always 0.
    int addSeparator();
    int removeMenuItem(MenuItem* item);

    void startSeq();
    bool nextSeq(MenuItem** out);
    int getMenuItemFromInternalRep(MenuItem** out, void* rep);
    int inqNumItems();
    int inqPosition(int* pos, MenuItem* item);

    _Ilist* items;
    void* clientData;
    char separatorPending;

protected:
    int _addItem(MenuItem** out, const char* name, MenuItemType type, MenuItemCallback callback,
                 void* userData);
    int _removeItem(MenuItem* item);
};

#pragma GCC visibility pop
#endif
