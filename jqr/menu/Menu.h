// One Motif menu pane (pulldown or popup) and its entries, addressed by position: for the
// menus that windows fill in code (option menus of printers, popup menus of views, the
// submenus that the menu builder hands out). The window object's widget is the pane, so
// destroying the pane from outside deletes the Menu too; owners that keep a popup under their
// own control turn that off with setSelfDestroy(0).
#ifndef VORDIX_JQR_MENU_MENU_H
#define VORDIX_JQR_MENU_MENU_H

#include <stdint.h>

#include "jqr/win/WinObj.h"
#pragma GCC visibility push(default)

class Menu;

typedef int32_t MenuGenre;
enum : MenuGenre { MENU_PLAIN = 0, MENU_EXCLUSIVE = 1, MENU_NONEXCLUSIVE = 2 };

// state: 1 for push entries; the entry's new toggle state in exclusive and nonexclusive menus.
typedef void (*MenuCallback)(Menu* menu, void* userData, int state);
typedef void (*MenuPopupCallback)(Menu* menu);

class Menu : public WinObj {
public:
    // An empty shell without widgets, to wrap a pane made elsewhere.
    explicit Menu(Pg* pg);
    // A pulldown with a header labelled label inside parent.
    Menu(Pg* pg, Widget parent, const char* label);
    // Inside the parent object's inqWidget() (the application shell without one): a popup
    // pane when popup is set, else a pulldown with header.
    Menu(Pg* pg, WinObj* parent, const char* label, char popup);
    // Destroys the header and the pane (with the entries).
    ~Menu() override;

    void registerChild(WinObj* child) override;

    // Takes a pane (and its header, or null) made elsewhere; for the Menu(Pg*) shell.
    void wrap(Widget pane, Widget header);

    void addItem(const char* label, MenuCallback callback, void* userData);
    void addItem(int message, MenuCallback callback, void* userData);
    void addBitmapItem(const char* bitmapFile, MenuCallback callback, void* userData);
    // A pulldown whose header is the next entry of this pane; the caller owns it (it also
    // goes with this menu's pane).
    Menu* addSubMenu(const char* label);
    Menu* addSubMenu(int message);
    void addSeparator();
    // Up to the first null: an empty text adds a separator, any other an item whose user
    // data is its index in the array.
    void addFromStrings(char** labels, MenuCallback callback);
    // The same over message numbers up to the first 0; an empty message text is a separator.
    void addFromStrings(int* messages, MenuCallback callback);

    // Shows the pane at the pointer. The argument is not used.
    void popup(WinObj* unused);
    void popdown(WinObj* unused);

    // Entry settings by index; an index outside the entries is ignored.
    void setSensitivity(int index, char on);
    void setSensitivity(const char* label, char on);
    void setSensitivity(char on); // the header
    // Exclusive and nonexclusive menus only; callbacks are not called.
    void setState(int index, char on);
    void setItemMnemonic(int index, char mnemonic);
    // "Ctrl<Key>c", shown as "Ctrl-c".
    void setItemAccelerator(int index, char c);
    void setMnemonic(char mnemonic);
    void setGenre(MenuGenre genre);
    // Not supported: reported, nothing changes.
    void setDefaultItem(int index);
    // Runs each time the header drops the menu down; menus without a header take none.
    void setPopupCallback(MenuPopupCallback callback);
    // Destroys every entry; submenu objects are left to their owners.
    void reset();

    // The entry's label in one buffer shared by every menu, valid until the next label query;
    // null when the index holds no widget or the entry has no label.
    char* getItemString(int index);
    int getItemIndex(const char* label);

    MenuGenre genre;
    void* clientData;
    MenuPopupCallback popupCallback;
    Widget* items;
    int count;
    Widget pane;
    Widget header;

    void _runPopupCallback();

private:
    // A pulldown with its header in parent, or a popup pane.
    void _build(Widget parent, const char* label, bool popup);

    Widget _addEntry(const char* label, const char* bitmapFile, MenuCallback callback,
                     void* userData);
    Widget _newSlot(Widget w);
    Widget _entry(int index) const;

    bool _popupHooked = false;
};

#pragma GCC visibility pop
#endif
