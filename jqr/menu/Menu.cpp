// Menu panes: building, entries, showing and the entries' settings and labels.
#include "jqr/menu/Menu.h"

#include <Xm/CascadeBG.h>
#include <Xm/LabelG.h>
#include <Xm/Label.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>
#include <Xm/SeparatoG.h>
#include <Xm/ToggleBG.h>

#include <stdio.h>
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "jqr/menu/MenuBitmap.h"
#include "jqr/pg/Pg.h"
#include "jqr/win/WinString.h"

namespace {

const int ERR_UNSUPPORTED = 2000;

// Label texts read back from every menu.
WinString menuLabels;

// The common activation handler; the client data is the owner's callback.
void _MENUactivate(Widget w, XtPointer clientData, XtPointer)
{
    // The pane's user data holds the Menu (set by wrap) and the entry's holds the owner's value
    // (set by _addEntry), which leaves the client data free for the callback.
    XtPointer menuData = nullptr, userData = nullptr;
    XtVaGetValues(XtParent(w), XmNuserData, &menuData, nullptr);
    XtVaGetValues(w, XmNuserData, &userData, nullptr);
    Menu* menu = static_cast<Menu*>(menuData);
    if (!menu)
        return;
    // Plain entries report 1; a toggle reports its new state, so turning it off calls the owner
    // with 0.
    int state = 1;
    if (menu->genre != MENU_PLAIN && XmIsToggleButtonGadget(w))
        state = XmToggleButtonGadgetGetState(w) ? 1 : 0;
    reinterpret_cast<MenuCallback>(clientData)(menu, userData, state);
}

// A header may go before its menu (with the pane that holds a submenu's header).
void _MENUheaderDestroyed(Widget, XtPointer clientData, XtPointer)
{
    // The destructor and the header's setters test this pointer, so it must not outlive the
    // widget.
    static_cast<Menu*>(clientData)->header = nullptr;
}

void _MENUcascading(Widget, XtPointer clientData, XtPointer)
{
    static_cast<Menu*>(clientData)->_runPopupCallback();
}

// Takes gadgets and widgets alike, buttons included since they derive from labels. Separators do
// not, and so have no text to read.
bool hasLabel(Widget w)
{
    return w && (XmIsLabelGadget(w) || XmIsLabel(w));
}

} // namespace

// Sets the empty state that the other constructors start from. Until _build or wrap supplies a
// pane, adding entries and popping up do nothing.
Menu::Menu(Pg* pg)
    : WinObj(pg), genre(MENU_PLAIN), clientData(nullptr), popupCallback(nullptr), items(nullptr),
      count(0), pane(nullptr), header(nullptr)
{
}

Menu::Menu(Pg* pg, Widget parent, const char* label) : Menu(pg)
{
    _build(parent, label, false);
}

// A non-zero popup makes a pane without a header; zero makes a pulldown with its header in the
// parent.
Menu::Menu(Pg* pg, WinObj* parent, const char* label, char popup) : Menu(pg)
{
    _build(parent ? parent->inqWidget() : nullptr, label, popup != 0);
}

Menu::~Menu()
{
    setSelfDestroy(0);
    // The pane is destroyed here: the window object must not listen to it afterwards.
    widget = childParent = nullptr;
    if (header) {
        // Xt can put off a destruction until the current event has been handled. The callback is
        // removed first, as it might otherwise run with a Menu that is already freed.
        XtRemoveCallback(header, XmNdestroyCallback, _MENUheaderDestroyed, this);
        XtDestroyWidget(header);
    }
    if (pane)
        XtDestroyWidget(pane);
    // Only the array is freed here: the entries are children of the pane and go with it.
    XtFree((char*)items);
}

void Menu::registerChild(WinObj*)
{
}

// Without a parent the shell is used; without either, the menu stays without a pane.
void Menu::_build(Widget parent, const char* label, bool popup)
{
    if (!parent)
        parent = pg->shell;
    if (!parent)
        return;
    Widget newPane = nullptr, newHeader = nullptr;
    if (!popup) {
        // The pane comes first because the header names it as its submenu.
        newPane = XmCreatePulldownMenu(parent, (char*)"menu_pane", nullptr, 0);
        XmString text = _WINxmString(label);
        newHeader = XtVaCreateManagedWidget("menu_header", xmCascadeButtonGadgetClass, parent,
                                            XmNsubMenuId, newPane, XmNlabelString, text, nullptr);
        // Motif keeps its own copy of a label, so ours is freed once it has been set.
        XmStringFree(text);
    } else {
        // Popups live under the application shell, unless the settings say this Motif needs
        // them under their own parent.
        int underParent = 0;
        pg->getResource("motif122bug", &underParent);
        newPane =
            XmCreatePopupMenu(underParent > 0 ? parent : pg->shell, (char*)"menu_pane", nullptr, 0);
    }
    wrap(newPane, newHeader);
}

// Ties the widgets to this object: the user data is how _MENUactivate finds the Menu, and the
// callback clears header when that widget goes. A popup passes a null header.
void Menu::wrap(Widget newPane, Widget newHeader)
{
    pane = newPane;
    header = newHeader;
    if (header)
        XtAddCallback(header, XmNdestroyCallback, _MENUheaderDestroyed, this);
    XtVaSetValues(pane, XmNuserData, (XtPointer)this, nullptr);
    setWidget(pane);
}

// Separators and submenu headers take slots too, so they count in each index: in Open, separator,
// Quit, the entry Quit has index 2.
Widget Menu::_newSlot(Widget w)
{
    items = (Widget*)XtRealloc((char*)items, (Cardinal)((count + 1) * sizeof(Widget)));
    items[count++] = w;
    return w;
}

// Null for an index out of range, -1 from getItemIndex included, which the setters rely on to
// ignore unknown entries.
Widget Menu::_entry(int index) const
{
    return index >= 0 && index < count ? items[index] : nullptr;
}

Widget Menu::_addEntry(const char* label, const char* bitmapFile, MenuCallback callback,
                       void* userData)
{
    if (!pane)
        return nullptr;
    // The genre at the time of adding decides the kind of widget, so setGenre has to come before
    // the entries.
    WidgetClass kind = genre == MENU_PLAIN ? xmPushButtonGadgetClass : xmToggleButtonGadgetClass;
    Widget entry = XtVaCreateManagedWidget("menu_item", kind, pane, nullptr);
    if (genre == MENU_NONEXCLUSIVE)
        XtVaSetValues(entry, XmNvisibleWhenOff, True, nullptr);
    _newSlot(entry);
    // A label takes precedence over a bitmap file.
    if (label) {
        XmString text = _WINxmString(label);
        XtVaSetValues(entry, XmNlabelString, text, nullptr);
        XmStringFree(text);
    } else if (bitmapFile) {
        MENUshowBitmap(pg, entry, pane, bitmapFile);
    }
    if (callback) {
        XtVaSetValues(entry, XmNuserData, (XtPointer)userData, nullptr);
        // Push buttons report through the activate callback and toggles through value-changed;
        // both reach the owner by way of _MENUactivate.
        XtAddCallback(entry, genre == MENU_PLAIN ? XmNactivateCallback : XmNvalueChangedCallback,
                      _MENUactivate, reinterpret_cast<XtPointer>(callback));
    }
    return entry;
}

// A null label becomes an empty one, so the entry still takes its slot and later indexes do not
// shift.
void Menu::addItem(const char* label, MenuCallback callback, void* userData)
{
    _addEntry(label ? label : "", nullptr, callback, userData);
}

void Menu::addItem(int message, MenuCallback callback, void* userData)
{
    addItem(pg->lookupString(message, 0), callback, userData);
}

void Menu::addBitmapItem(const char* bitmapFile, MenuCallback callback, void* userData)
{
    _addEntry(nullptr, bitmapFile, callback, userData);
}

Menu* Menu::addSubMenu(const char* label)
{
    if (!pane)
        return nullptr;
    Menu* sub = new Menu(pg, pane, label);
    // The submenu's header is an entry of this pane. This menu keeps only that widget, not the
    // Menu returned.
    _newSlot(sub->header);
    return sub;
}

Menu* Menu::addSubMenu(int message)
{
    return addSubMenu(pg->lookupString(message, 0));
}

void Menu::addSeparator()
{
    if (pane)
        _newSlot(XtVaCreateManagedWidget("menu_sep", xmSeparatorGadgetClass, pane, nullptr));
}

// A null pointer ends the array and an empty string makes a separator. The callback's user data is
// the position in the array, separators counted: for "Open", "", "Quit" it is 0 for Open and 2 for
// Quit.
void Menu::addFromStrings(char** labels, MenuCallback callback)
{
    for (long index = 0; labels && labels[index]; index++) {
        if (!*labels[index])
            addSeparator();
        else
            addItem(labels[index], callback, (void*)index);
    }
}

// Here a zero message ends the array. A message whose text is missing or empty becomes a
// separator, so the positions after it stay the same.
void Menu::addFromStrings(int* messages, MenuCallback callback)
{
    for (long index = 0; messages && messages[index]; index++) {
        const char* text = pg->lookupString(messages[index], 0);
        if (!text || !*text)
            addSeparator();
        else
            addItem(text, callback, (void*)index);
    }
}

void Menu::popup(WinObj*)
{
    if (!pane)
        return;
    Window root, child;
    int rootX = 0, rootY = 0, x, y;
    unsigned int mask;
    // XmMenuPosition places the pane from a button press, but popup is given no event. One is
    // therefore made up from the pointer's present position on the root window.
    XQueryPointer(pg->display, pg->rootWindow, &root, &child, &rootX, &rootY, &x, &y, &mask);
    XButtonPressedEvent press;
    memset(&press, 0, sizeof press);
    press.type = ButtonPress;
    press.display = pg->display;
    press.root = root;
    press.x_root = rootX;
    press.y_root = rootY;
    press.button = Button3;
    // The menu keeps the time of the press that posted it: the press being handled, not none.
    press.time = XtLastTimestampProcessed(pg->display);
    // The position must be set before the pane is managed, since managing it is what posts the
    // menu.
    XmMenuPosition(pane, &press);
    XtManageChild(pane);
}

void Menu::popdown(WinObj*)
{
    if (pane)
        XtUnmanageChild(pane);
}

void Menu::setSensitivity(int index, char on)
{
    if (Widget entry = _entry(index))
        XtSetSensitive(entry, on ? True : False);
}

// An unknown label gives index -1, and nothing happens.
void Menu::setSensitivity(const char* label, char on)
{
    setSensitivity(getItemIndex(label), on);
}

void Menu::setSensitivity(char on)
{
    if (header)
        XtSetSensitive(header, on ? True : False);
}

void Menu::setState(int index, char on)
{
    Widget entry = _entry(index);
    // The last False suppresses the value-changed callback, so a state set from code does not call
    // the owner.
    if (genre != MENU_PLAIN && entry && XmIsToggleButtonGadget(entry))
        XmToggleButtonGadgetSetState(entry, on ? True : False, False);
}

void Menu::setItemMnemonic(int index, char mnemonic)
{
    // Through unsigned char, a character above 127 keeps its Latin-1 code: 0xE9 becomes 233, where
    // a signed char would give -23 and a meaningless KeySym.
    if (Widget entry = _entry(index))
        XtVaSetValues(entry, XmNmnemonic, (KeySym)(unsigned char)mnemonic, nullptr);
}

void Menu::setItemAccelerator(int index, char c)
{
    Widget entry = _entry(index);
    if (!entry)
        return;
    char accelerator[32], shown[32];
    // For 'q' the key binding is "Ctrl<Key>q", while "Ctrl-q" is only the text shown beside the
    // entry.
    snprintf(accelerator, sizeof accelerator, "Ctrl<Key>%c", c);
    snprintf(shown, sizeof shown, "Ctrl-%c", c);
    XmString text = _WINxmString(shown);
    XtVaSetValues(entry, XmNaccelerator, accelerator, XmNacceleratorText, text, nullptr);
    XmStringFree(text);
}

void Menu::setMnemonic(char mnemonic)
{
    if (header)
        XtVaSetValues(header, XmNmnemonic, (KeySym)(unsigned char)mnemonic, nullptr);
}

// Entries already in the menu keep their kind of widget; only those added later follow the new
// genre. An exclusive menu also gets Motif's radio behaviour, which keeps one toggle on at a time.
void Menu::setGenre(MenuGenre newGenre)
{
    if (newGenre == genre)
        return;
    genre = newGenre;
    if (genre == MENU_EXCLUSIVE && pane)
        XtVaSetValues(pane, XmNradioBehavior, True, nullptr);
}

void Menu::setDefaultItem(int)
{
    ERRerr(pg->err, ERR_UNSUPPORTED, "setDefaultItem not yet implemented");
}

// The callback runs when the header is about to open its pane, so a menu without a header does not
// take one. Null stops the calls, though the handler stays in place.
void Menu::setPopupCallback(MenuPopupCallback callback)
{
    if (!header)
        return;
    // The handler goes on once; it calls whatever function is current.
    if (callback && !_popupHooked) {
        XtAddCallback(header, XmNcascadingCallback, _MENUcascading, this);
        _popupHooked = true;
    }
    popupCallback = callback;
}

void Menu::_runPopupCallback()
{
    if (popupCallback)
        popupCallback(this);
}

// Empties the menu for refilling; the pane, the header and the genre stay.
void Menu::reset()
{
    for (int index = 0; index < count; index++) {
        // Destruction may be put off while a callback is running, but unmanaging takes the entry
        // out of the pane at once.
        XtUnmanageChild(items[index]);
        XtDestroyWidget(items[index]);
    }
    XtFree((char*)items);
    // A null array and a zero count let _newSlot start again, as XtRealloc allocates afresh for
    // null.
    items = nullptr;
    count = 0;
}

// Null for an index out of range and for a separator. The text comes through the one converter
// shared by all menus, and getItemIndex uses it without freeing it.
char* Menu::getItemString(int index)
{
    Widget entry = _entry(index);
    if (!hasLabel(entry))
        return nullptr;
    return menuLabels.fromResource(entry, XmNlabelString);
}

// Returns the first exact match, case included. Separators are passed over but still counted in
// the index.
int Menu::getItemIndex(const char* label)
{
    if (!label)
        return -1;
    for (int index = 0; index < count; index++) {
        char* text = getItemString(index);
        if (text && !strcmp(text, label))
            return index;
    }
    return -1;
}
