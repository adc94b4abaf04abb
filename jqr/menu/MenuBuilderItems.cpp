// The menu builder as the observer of the menu item model: the application-items menu, which
// exists exactly while the model holds items.
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>
#include <Xm/SeparatoG.h>
#include <Xm/ToggleBG.h>

#include "engine/base/err.h"
#include "jqr/menu/MenuBuilderPrivate.h"
#include "jqr/menu/MenuFile.h"
#include "jqr/pg/Pg.h"
#include "jqr/win/WinObj.h"
#include "jqr/win/WinString.h"

// Builds the header and its pane in the menu bar's widget. While appMenu is set a further call
// returns 0 and builds nothing; handleItemRemove clears it, so a later call builds afresh.
int MenuBuilder::initMenu()
{
    if (!menubar)
        return 150;
    if (appMenu)
        return 0;
    Widget container = menubar->inqWidget();
    if (!container)
        return 4;
    appMenu =
        _makeMenu(container, pg->lookupString(MENU_MSG_TOOLS, 1), nullptr, 'T', false, &_appPane);
    _track(appMenu);
    _track(_appPane);
    return 0;
}

int MenuBuilder::handleItemAdd(MenuItem* item)
{
    if (!appMenu || !_appPane)
        return 150;
    // The separator bit is tested first, so an item with both bits becomes a separator.
    int genre = MENU_GENRE_ITEM;
    if (item->type & MENU_ITEM_SEPARATOR)
        genre = MENU_GENRE_SEPARATOR;
    else if (item->type & MENU_ITEM_CHECKABLE)
        genre = MENU_GENRE_RADIO;
    EntrySpec spec = {genre, item->name ? item->name : "", nullptr, 0, nullptr, nullptr};
    Widget w = _makeEntry(_appPane, spec);
    // The widget is the link back to the item: _activateAppItem finds the item by it, and the
    // other handlers change or destroy it.
    item->internalRep = w;
    if (genre != MENU_GENRE_SEPARATOR)
        XtAddCallback(w, genre == MENU_GENRE_RADIO ? XmNvalueChangedCallback : XmNactivateCallback,
                      _MENUBUILDERactivateAppItem, this);
    return 0;
}

int MenuBuilder::handleItemRemove(MenuItem* item)
{
    // Without the pane its entries are gone already, with the window's widgets.
    if (item->internalRep && _appPane)
        XtDestroyWidget(static_cast<Widget>(item->internalRep));
    item->internalRep = nullptr;
    // The item being removed still counts here, so 1 means that it is the last one and the menu
    // goes too.
    if (inqNumItems() == 1 && appMenu) {
        Widget header = appMenu, pane = _appPane;
        XtDestroyWidget(header);
        if (pane)
            XtDestroyWidget(pane);
        appMenu = _appPane = nullptr;
    }
    return 0;
}

int MenuBuilder::handleItemNameChange(MenuItem* item, const char* name)
{
    if (item->internalRep) {
        // The gadget keeps its own copy of the label, so the string made here is freed here.
        XmString text = _WINxmString(name);
        XtVaSetValues(static_cast<Widget>(item->internalRep), XmNlabelString, text, nullptr);
        XmStringFree(text);
    }
    return 0;
}

int MenuBuilder::handleItemStateChange(MenuItem* item, MenuItemState state)
{
    Widget w = static_cast<Widget>(item->internalRep);
    if (!w)
        return 0;
    // The last True asks for notification: a change of state made here runs the value-changed
    // callback, and so _activateAppItem, as a click does.
    if ((item->type & MENU_ITEM_CHECKABLE) && XmIsToggleButtonGadget(w))
        XmToggleButtonGadgetSetState(w, (state & MENU_ITEM_CHECKED) ? True : False, True);
    XtSetSensitive(w, (state & MENU_ITEM_ENABLED) ? True : False);
    return 0;
}

void MenuBuilder::_activateAppItem(Widget w, int state)
{
    MenuItem* item = nullptr;
    if (getMenuItemFromInternalRep(&item, w) != 0 || !item)
        return;
    // The builder's hook runs before the item's own callback.
    activate(item, state);
    item->callCallback();
}

void _MENUBUILDERactivateAppItem(Widget w, XtPointer builder, XtPointer)
{
    static_cast<MenuBuilder*>(builder)->_activateAppItem(w, _MENUBUILDERstate(w));
}
