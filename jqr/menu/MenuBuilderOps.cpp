// The menu builder: what windows do with built entries and menus, by code and by name.
#include <Xm/ToggleBG.h>

#include "engine/base/fal.h"
#include "jqr/menu/Menu.h"
#include "jqr/menu/MenuBuilderPrivate.h"

namespace {

// The final False leaves the value-changed callbacks out, so setting a state by code does not run
// the entry. Null widgets and entries that are no toggles are passed over.
void setToggle(Widget w, char on)
{
    if (w && XmIsToggleButtonGadget(w))
        XmToggleButtonGadgetSetState(w, on ? True : False, False);
}

void setManaged(Widget w, bool on)
{
    if (!w)
        return;
    if (on)
        XtManageChild(w);
    else
        XtUnmanageChild(w);
}

} // namespace

void MenuBuilder::activate(int, int)
{
}
void MenuBuilder::activate(const char*, int)
{
}
// Does nothing here; _activateAppItem calls it just before the item's callback.
void MenuBuilder::activate(MenuItem*, int)
{
}
void MenuBuilder::statusHelp(const char*)
{
}

void MenuBuilder::setSensitivity(int code, char on)
{
    // The arrays are indexed only after _byCode has found a widget for the code. The second array
    // may hold another entry of the same code, which must change along with the first.
    if (!_byCode(code))
        return;
    for (Widget w : {widgetsByCode[code], moreWidgetsByCode[code]})
        if (w)
            XtSetSensitive(w, on ? True : False);
}

void MenuBuilder::setState(int code, char on)
{
    if (!_byCode(code))
        return;
    setToggle(widgetsByCode[code], on);
    setToggle(moreWidgetsByCode[code], on);
}

char MenuBuilder::getState(int code)
{
    Widget w = _byCode(code);
    if (!w)
        return 0;
    // An entry that is no toggle reports 1, the same as _MENUBUILDERstate; 0 means off or no such
    // entry.
    return XmIsToggleButtonGadget(w) ? (XmToggleButtonGadgetGetState(w) ? 1 : 0) : 1;
}

void MenuBuilder::manageItem(int code)
{
    setManaged(_byCode(code), true);
}
void MenuBuilder::unmanageItem(int code)
{
    setManaged(_byCode(code), false);
}

void MenuBuilder::setSensitivity(const char* name, char on)
{
    if (Widget w = _find("item.", name))
        XtSetSensitive(w, on ? True : False);
}

void MenuBuilder::setState(const char* name, char on)
{
    setToggle(_find("item.", name), on);
}
void MenuBuilder::manageItem(const char* name)
{
    setManaged(_find("item.", name), true);
}
void MenuBuilder::unmanageItem(const char* name)
{
    setManaged(_find("item.", name), false);
}
void MenuBuilder::manageMenu(const char* name)
{
    // The prefixes "item.", "header." and "body." keep the keys apart, so one name can stand for
    // an entry, a menu's header and its pane. Here the header alone is managed.
    setManaged(_find("header.", name), true);
}
void MenuBuilder::unmanageMenu(const char* name)
{
    setManaged(_find("header.", name), false);
}

Menu* MenuBuilder::inqMenu(const char* name)
{
    Widget pane = _find("body.", name);
    if (!pane)
        return nullptr;
    // Each call makes a new Menu object around the same pane.
    Menu* menu = new Menu(pg);
    menu->wrap(pane, _find("header.", name));
    return menu;
}

void MenuBuilder::setMenu(const char* name, Menu* menu)
{
    if (!name || !menu || !menu->pane)
        return;
    _track(menu->pane);
    // Stored under the key that inqMenu looks up; no header is stored with it.
    _storeByKey("body.", name, menu->pane);
}

void MenuBuilder::setPopupCallback(const char* name, MenuBuilderPopupCallback callback, void* data)
{
    Widget header = _find("header.", name);
    // The header must exist by now: a hook for an unknown name is dropped without a report.
    if (!header || !pool)
        return;
    _MenuPopupRecord* record =
        static_cast<_MenuPopupRecord*>(FALLOCalloc(pool, sizeof(_MenuPopupRecord), 1));
    if (!record)
        return;
    *record = {this, callback, data};
    // Adds to the header's callbacks, so a second call for the same name leaves the first hook in
    // place and both run.
    XtAddCallback(header, XmNcascadingCallback, _MENUBUILDERcascading, record);
}

void _MENUBUILDERcascading(Widget, XtPointer popup, XtPointer)
{
    _MenuPopupRecord* record = static_cast<_MenuPopupRecord*>(popup);
    if (record->callback)
        record->callback(record->builder, record->data);
}

int MenuBuilder::performMenuAction(const char* name)
{
    if (_codeOf(name) < 0)
        return 3;
    Widget w = _find("item.", name);
    // Starts as null, so that a missing widget and an entry without a record both end in 150.
    XtPointer record = nullptr;
    if (w)
        XtVaGetValues(w, XmNuserData, &record, nullptr);
    if (!record)
        return 150;
    // A toggle is not flipped first: the action gets the state it has now.
    _MENUBUILDERrun(static_cast<_MenuEntryRecord*>(record), _MENUBUILDERstate(w));
    return 0;
}
