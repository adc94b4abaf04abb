// Items a host adds to the menus of engine windows. Each window's item list carries an owner
// record naming the window and its context; each host item carries the host's function and
// data, freed only once the item is out of its list, so a pick can never reach freed memory.
#include "engine/base/os.h"
#include "jqr/bwin/Bwin.h"
#include "jqr/ftwin/Ftwin.h"
#include "engine/menuitem/MenuItem.h"
#include "engine/menuitem/MenuItemList.h"
#include "jqr/qvm/qvm_graphic.h"
#include "jqr/qvm/qvm_private.h"
#include "jqr/rwin/Rwin.h"

namespace {

// Results given to callers and to _QVMsetError. DONE and NO_MEMORY have the same values as the
// list's own codes, which is why fromList can pass those two through unchanged.
enum { DONE = 0, NO_MEMORY = 4, NO_ITEM = 16, NOT_CHECKABLE = 17, REFUSED = -1 };
enum { LIST_NO_MEMORY = 4, LIST_NEVER_HELD = 150, ITEM_NOT_CHECKABLE = 170 };

// One per host item, allocated by _QVMmenuAddItem and carried as the item's user data. It is
// released on removal of the item or in the cleanup of the whole list.
struct _QvmMenuCallback {
    QvmMenuCallbackProc callback;
    void* data;
};

// One per list, held in its clientData and shared by all its items. The window pointer is untyped,
// so windowType must be checked before it is cast.
struct _QvmMenuOwner {
    int windowType;
    void* ownerWindow;
    _QvmContext* ownerContext;
};

// Stands between the engine's callback signature and the host's. Its address also marks host
// items: _QVMcleanupMenuItemList recognises them by it, so items added with another callback would
// keep their records.
void menuCallback(void* owner, MenuItem* item, void* data)
{
    auto* record = static_cast<_QvmMenuCallback*>(data);
    auto* menuOwner = static_cast<_QvmMenuOwner*>(owner);
    if (record && record->callback && menuOwner)
        record->callback(menuOwner->ownerContext, item, record->data);
}

// For example, 0 and 4 stay as they are, 150 becomes 16, and anything else, such as 170, becomes
// -1.
int fromList(int result)
{
    return result == DONE || result == LIST_NO_MEMORY ? result
           : result == LIST_NEVER_HELD                ? NO_ITEM
                                                      : REFUSED;
}

_QvmMenuOwner* ownerOfItem(_QvmMenuItem* item)
{
    return item && item->list ? static_cast<_QvmMenuOwner*>(item->list->clientData) : nullptr;
}

// Asking for a graphic on an item of a view's menu gives null, which keeps the casts in the
// QVMmenuInq functions from turning one window type into another.
void* ownerWindow(_QvmMenuItem* item, int type)
{
    _QvmMenuOwner* owner = ownerOfItem(item);
    return owner && owner->windowType == type ? owner->ownerWindow : nullptr;
}

// The adders' common part: the window's list (null when the window has no menu) gets its owner
// record and the item.
_QvmMenuItem* addHostItem(MenuItemList* list, int type, void* window, _QvmContext* context,
                          const char* label, QvmMenuItemFlags flags, QvmMenuCallbackProc callback,
                          void* data)
{
    if (!list || !label) {
        _QVMsetError(NO_ITEM);
        return nullptr;
    }
    // The owner must be in place before the item is added, since menuCallback and the inquiries
    // reach the window and context through it.
    if (!_QVMattachMenuOwner(list, type, window, context)) {
        _QVMsetError(NO_MEMORY);
        return nullptr;
    }
    MenuItem* item = nullptr;
    int result = _QVMmenuAddItem(&item, list, label, flags, callback, data);
    // An error can be set while the item is still returned: this happens when the item went in but
    // the separator after it did not.
    if (result != DONE)
        _QVMsetError(result);
    return item;
}

} // namespace

// Creates the record on the first call for a list. Later calls return the existing one and ignore
// their other arguments, so the first window and context stay until the cleanup. Null means only
// that memory ran out.
void* _QVMattachMenuOwner(MenuItemList* list, int windowType, void* window, _QvmContext* context)
{
    if (!list->clientData) {
        auto* owner = static_cast<_QvmMenuOwner*>(OScalloc(sizeof(_QvmMenuOwner)));
        if (!owner)
            return nullptr;
        *owner = {windowType, window, context};
        list->clientData = owner;
    }
    return list->clientData;
}

int _QVMmenuAddItem(MenuItem** out, MenuItemList* list, const char* label, QvmMenuItemFlags flags,
                    QvmMenuCallbackProc callback, void* data)
{
    *out = nullptr;
    if (!label)
        return NO_ITEM;
    auto* record = static_cast<_QvmMenuCallback*>(OScalloc(sizeof(_QvmMenuCallback)));
    if (!record)
        return NO_MEMORY;
    *record = {callback, data};
    int result = DONE;
    if (flags & QVM_MENU_ITEM_SEPARATOR_BEFORE)
        result = list->addSeparator();
    if (result == DONE)
        result = list->addMenuItem(
            out, label, flags & QVM_MENU_ITEM_CHECKABLE ? MENU_ITEM_CHECKABLE : MENU_ITEM_COMMAND,
            menuCallback, record);
    // The test is on the item and not on the result: without an item nothing holds the record, so
    // it must be released here. A list that reports success but gives no item counts as refused.
    if (!*out) {
        OSfree(record);
        return result == DONE ? REFUSED : result == LIST_NO_MEMORY ? NO_MEMORY : REFUSED;
    }
    // From here on the record belongs to the item and must not be freed on failure. If this
    // separator fails, the item stays in the menu and the caller gets both the item and an error
    // code.
    if (result == DONE && (flags & QVM_MENU_ITEM_SEPARATOR_AFTER))
        result = list->addSeparator();
    return result == DONE ? DONE : result == LIST_NO_MEMORY ? NO_MEMORY : REFUSED;
}

// A null view passes a null list on, so addHostItem reports NO_ITEM and no check is needed here.
// The graphic and collection adders rely on the same rule.
_QvmMenuItem* QVMmenuAddViewItem(QvmViewId view, const char* label, QvmMenuItemFlags flags,
                                 QvmMenuCallbackProc callback, void* data)
{
    return addHostItem(view ? view->frame : nullptr, QVM_WINDOW_VIEW, view,
                       view ? view->context : nullptr, label, flags, callback, data);
}

_QvmMenuItem* QVMmenuAddGraphicItem(QvmGraphicId graphic, const char* label, QvmMenuItemFlags flags,
                                    QvmMenuCallbackProc callback, void* data)
{
    return addHostItem(graphic ? graphic->graphicWindow : nullptr, QVM_WINDOW_GRAPHIC, graphic,
                       graphic ? graphic->context : nullptr, label, flags, callback, data);
}

_QvmMenuItem* QVMmenuAddColWinItem(struct _QvmColWin* window, const char* label,
                                   QvmMenuItemFlags flags, QvmMenuCallbackProc callback, void* data)
{
    // The handle is the Bwin itself under another type. Its _clientData holds the context, while
    // the list's clientData holds the owner record; the two must not be confused.
    Bwin* bwin = reinterpret_cast<Bwin*>(window);
    return addHostItem(bwin, QVM_WINDOW_COLLECTION, window,
                       bwin ? static_cast<_QvmContext*>(bwin->_clientData) : nullptr, label, flags,
                       callback, data);
}

int QVMmenuRenameItem(_QvmMenuItem* item, const char* label)
{
    if (!item || !label)
        return NO_ITEM;
    return fromList(item->setName(label));
}

int QVMmenuRemoveItem(_QvmMenuItem* item)
{
    if (!item || !item->list)
        return NO_ITEM;
    // Read before the removal, because the item may no longer exist afterwards. The record is
    // freed only on success: after a failure the item is still in the list and a pick would use
    // it.
    void* record = item->userData;
    int result = fromList(item->list->removeMenuItem(item));
    if (result == DONE)
        OSfree(record);
    return result;
}

int _QVMmenuSetItemState(_QvmMenuItem* item, MenuItemState bit, int on)
{
    if (!item)
        return NO_ITEM;
    // Any nonzero value switches the state on. The list's code 170 comes back as 17, and other
    // failures as -1.
    int result = item->setState(bit, on ? 1 : 0);
    return result == DONE ? DONE : result == ITEM_NOT_CHECKABLE ? NOT_CHECKABLE : REFUSED;
}

int QVMmenuEnableItem(_QvmMenuItem* item, int on)
{
    return _QVMmenuSetItemState(item, MENU_ITEM_ENABLED, on);
}

int QVMmenuCheckItem(_QvmMenuItem* item, int on)
{
    return _QVMmenuSetItemState(item, MENU_ITEM_CHECKED, on);
}

int _QVMmenuGetItemState(_QvmMenuItem* item, MenuItemState bit, int* on)
{
    if (!item)
        return NO_ITEM;
    if (on)
        *on = item->state & bit;
    return DONE;
}

int QVMmenuInqItemEnabled(_QvmMenuItem* item, int* enabled)
{
    return _QVMmenuGetItemState(item, MENU_ITEM_ENABLED, enabled);
}

int QVMmenuInqItemChecked(_QvmMenuItem* item, int* checked)
{
    return _QVMmenuGetItemState(item, MENU_ITEM_CHECKED, checked);
}

QvmViewId QVMmenuInqView(_QvmMenuItem* item)
{
    return static_cast<QvmViewId>(ownerWindow(item, QVM_WINDOW_VIEW));
}

QvmGraphicId QVMmenuInqGraphic(_QvmMenuItem* item)
{
    return static_cast<QvmGraphicId>(ownerWindow(item, QVM_WINDOW_GRAPHIC));
}

struct _QvmColWin* QVMmenuInqColWin(_QvmMenuItem* item)
{
    return static_cast<struct _QvmColWin*>(ownerWindow(item, QVM_WINDOW_COLLECTION));
}

// Returns 0 when the item is null, is in no list, or its list has no owner record.
int QVMmenuInqWindowType(_QvmMenuItem* item)
{
    _QvmMenuOwner* owner = ownerOfItem(item);
    return owner ? owner->windowType : 0;
}

// Releases the records that hang on a list but leaves the items in it.
void _QVMcleanupMenuItemList(MenuItemList* list)
{
    if (!list)
        return;
    OSfree(list->clientData);
    // Cleared so that the inquiries find no owner, and a later _QVMattachMenuOwner makes a new
    // record instead of using the freed one.
    list->clientData = nullptr;
    MenuItem* item;
    list->startSeq();
    while (list->nextSeq(&item))
        if (item && item->callback == menuCallback) {
            OSfree(item->userData);
            // With no record left, menuCallback does nothing if the item is still picked.
            item->userData = nullptr;
        }
}
