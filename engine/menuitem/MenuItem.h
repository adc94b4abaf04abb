// One item of a run-time menu model: a named command, a toggle or a separator, with a state,
// a callback and the observer's handle for whatever shows it. Applications get an item's
// address as their opaque item identifier.
#ifndef VORDIX_JQR_MENUITEM_H
#define VORDIX_JQR_MENUITEM_H

#include <stdint.h>
#pragma GCC visibility push(default)

class MenuItem;
class MenuItemList;

typedef uint32_t MenuItemState;
enum : MenuItemState { MENU_ITEM_ENABLED = 1, MENU_ITEM_CHECKED = 2 };

typedef int32_t MenuItemType;
enum : MenuItemType { MENU_ITEM_COMMAND = 0, MENU_ITEM_SEPARATOR = 1, MENU_ITEM_CHECKABLE = 2 };

typedef void (*MenuItemCallback)(void* listClientData, MenuItem* item, void* userData);

class MenuItem {
public:
    // Enabled and not checked; the name is copied.
    MenuItem(const char* name, MenuItemType type, MenuItemCallback callback, void* userData,
             MenuItemList* list);
    ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    // 170 (nothing changed) when the checked bit is asked of an item that is not checkable;
    // otherwise the observer's answer to the new state.
    int setState(MenuItemState bits, char on);
    // The observer's answer to the new name.
    int setName(const char* name);
    // Calls the callback, when set, with the list's client data; 0.
    int callCallback();

    MenuItemState state;
    MenuItemType type;
    MenuItemCallback callback;
    void* userData;
    void* internalRep;
    char* name;
    MenuItemList* list;
};

#pragma GCC visibility pop
#endif
