/*
 * Menu items that keep their own name string and report each change of state or name to their
 * list, whose answer becomes the caller's result.
 */
#include "engine/menuitem/MenuItem.h"

#include "engine/base/os.h"
#include "engine/base/strfn.h"
#include "engine/menuitem/MenuItemList.h"

MenuItem::MenuItem(const char* name_, MenuItemType type_, MenuItemCallback callback_,
                   void* userData_, MenuItemList* list_)
    : state(MENU_ITEM_ENABLED), type(type_), callback(callback_), userData(userData_),
      internalRep(nullptr), name(strmake(name_)), list(list_)
{
}

MenuItem::~MenuItem()
{
    OSfree(name);
}

int MenuItem::setState(MenuItemState bits, char on)
{
    // Refused before the state is touched, even when the call would only clear the bit.
    if ((bits & MENU_ITEM_CHECKED) && !(type & MENU_ITEM_CHECKABLE))
        return 170;
    state = on ? (state | bits) : (state & ~bits);
    return list->handleItemStateChange(this, state);
}

int MenuItem::setName(const char* newName)
{
    OSfree(name);
    name = strmake(newName);
    return list->handleItemNameChange(this, name);
}

int MenuItem::callCallback()
{
    // Separators put in by the list have no callback.
    if (callback)
        callback(list->clientData, this, userData);
    return 0;
}
