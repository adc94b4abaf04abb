// The menu builder: the mix-in base of every engine window with menus. It reads the window's
// menu files (MenuFile.h), builds their menus and entries in the window's menu bar and button
// rows, maps each entry to one of the window's command codes through the window's command
// table or, failing that, to its name, and reports activations to the window through its two
// callbacks. The window changes sensitivity, toggle state and visibility by code or by name.
// It also shows the items that an application adds at run time in an extra menu of the menu
// bar (it is the observer of the menu item model).
//
// Widgets are addressed through keys made from names: "header.<name>" (a menu's cascade
// header), "body.<name>" (a menu's pane) and "item.<name>" (an entry or button); a later store
// under a key replaces the earlier one. Keys are not limited in length. Every stored widget
// is forgotten when it is destroyed, so that operations on a menu deleted elsewhere do
// nothing rather than touch freed widgets.
#ifndef VORDIX_JQR_MENU_MENUBUILDER_H
#define VORDIX_JQR_MENU_MENUBUILDER_H

#include <X11/Intrinsic.h>

#include <vector>

#include "engine/menuitem/MenuItemList.h"
#pragma GCC visibility push(default)

// The package name of the reports about menu files.
#define MENU_REPORTS "Menu"

struct _Falloc;
struct _Strpool;
struct _MenuFileEntry;
class Menu;
class MenuBuilder;
class Pg;
class WinObj;

// One row of a window's command table; a table ends at the first row with a null name, and
// rows with a negative code are skipped. Codes run from 0 to one less than the table size
// given to the builder.
struct _MenuFunctionSpec {
    const char* name;
    int code;
};

typedef void (*MenuBuilderItemCallback)(MenuBuilder* builder, void* userData, int code, int state);
typedef void (*MenuBuilderDefaultCallback)(MenuBuilder* builder, void* userData, char* name,
                                           int state);
typedef void (*MenuBuilderPopupCallback)(MenuBuilder* builder, void* data);

// What applies to the entries built next; made by the first startGen.
struct _MenuGen {
    _Strpool* codes; // command name -> code + 1
    _Strpool* widgets; // key -> widget
    Widget menubarWidget;
    Widget buttonbarWidget;
    MenuBuilderItemCallback itemCallback;
    MenuBuilderDefaultCallback defaultCallback;
    void* userData;
};

class MenuBuilder : public MenuItemList {
public:
    // size codes (no code tables when 0: codes are then looked up but nothing is stored).
    MenuBuilder(Pg* pg, int size);
    // Widgets are left to the window's widget tree.
    ~MenuBuilder() override;

    // ---- the model's hooks: the application-items menu ----
    int handleItemNameChange(MenuItem* item, const char* name) override;
    int handleItemStateChange(MenuItem* item, MenuItemState state) override;
    int handleItemAdd(MenuItem* item) override;
    int handleItemRemove(MenuItem* item) override;
    int initMenu() override;

    // ---- observing every activation and help text (nothing in the base class) ----
    virtual void activate(int code, int state);
    virtual void activate(const char* name, int state);
    virtual void activate(MenuItem* item, int state);
    virtual void statusHelp(const char* text);

    // ---- generation ----
    // May be called several times: what was built and named before stays; the containers,
    // callbacks and table of the latest call apply to what is built next.
    void startGen(_MenuFunctionSpec* table, void* userData, MenuBuilderItemCallback itemCallback,
                  MenuBuilderDefaultCallback defaultCallback, WinObj* menubar, WinObj* buttonbar);
    // The same, keeping the callbacks and user data of the previous call.
    void startGen(_MenuFunctionSpec* table, WinObj* menubar, WinObj* buttonbar);
    void endGen();
    int loadFile(const char* name);
    // Null-terminated. Reads every file, then builds them all: 1. When a file cannot be read,
    // reports error 2000 with its path, builds nothing and returns 0. The reports of the files
    // go under the package MENU_REPORTS.
    int loadFiles(const char* const* names);
    void setMenubar(WinObj* menubar);

    // ---- by code (nothing without tables or widgets for the code) ----
    void setSensitivity(int code, char on);
    void setState(int code, char on);
    char getState(int code);
    void manageItem(int code);
    // The entry's or button's widget; null when none was built for the code.
    Widget itemWidget(int code) const { return _byCode(code); }
    void unmanageItem(int code);

    // ---- by name ----
    void setSensitivity(const char* name, char on);
    void setState(const char* name, char on);
    void manageItem(const char* name);
    void unmanageItem(const char* name);
    void manageMenu(const char* name);
    void unmanageMenu(const char* name);
    // A new Menu around the named menu's pane and header, owned by the caller (deleting it
    // destroys them); null when there is no such menu.
    Menu* inqMenu(const char* name);
    // Entries of later files whose parent is name go into the menu's pane.
    void setMenu(const char* name, Menu* menu);
    void setPopupCallback(const char* name, MenuBuilderPopupCallback callback, void* data);
    // Runs the named entry as if chosen: 3 when the name has no code in the table, 150 when no
    // entry of that name was built, else 0.
    int performMenuAction(const char* name);

    _Falloc* pool;
    _MenuGen* gen;
    Widget* widgetsByCode;
    Widget* moreWidgetsByCode;
    Pg* pg;
    WinObj* menubar;
    Widget appMenu;

    // From the widgets' callbacks.
    void _forget(Widget w);
    void _activateAppItem(Widget w, int state);

private:
    struct EntrySpec;

    _MenuGen* _gen();
    void _addCodes(const _MenuFunctionSpec* table);
    int _codeOf(const char* name);
    void _storeByCode(int code, Widget w);
    void _storeByKey(const char* prefix, const char* name, Widget w);
    Widget _find(const char* prefix, const char* name);
    void _track(Widget w);
    Widget _byCode(int code) const;

    bool _menuFilePath(const char* name, char* buffer, int size);
    void _buildMenu(const _MenuFileEntry& entry);
    void _buildItem(const _MenuFileEntry& entry);
    Widget _makeMenu(Widget container, const char* label, const char* bitmap, char mnemonic,
                     bool exclusive, Widget* paneOut);
    Widget _makeEntry(Widget container, const EntrySpec& spec);
    void _bindEntry(Widget w, int genre, const char* name);

    int _size;
    Widget _appPane;
    std::vector<Widget> _tracked;
};

#pragma GCC visibility pop
#endif
