// The menu builder: construction, command codes, widget keys and loading menu files.
#include "jqr/menu/MenuBuilder.h"

#include <Xm/Xm.h>

#include <stdio.h>

#include <algorithm>
#include <string>

#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/stp.h"
#include "jqr/menu/MenuBuilderPrivate.h"
#include "jqr/menu/MenuFile.h"
#include "jqr/pg/Pg.h"
#include "jqr/win/WinObj.h"

namespace {

const int PATH_MENU_FILE = 60;

} // namespace

// A negative size counts as 0, which leaves both code tables null.
MenuBuilder::MenuBuilder(Pg* pg_, int size)
    : pool(FALLOCnew()), gen(nullptr), widgetsByCode(nullptr), moreWidgetsByCode(nullptr), pg(pg_),
      menubar(nullptr), appMenu(nullptr), _size(size > 0 ? size : 0), _appPane(nullptr)
{
    if (_size && pool) {
        int bytes = (int)(_size * sizeof(Widget));
        widgetsByCode = static_cast<Widget*>(FALLOCalloc(pool, bytes, 1));
        moreWidgetsByCode = static_cast<Widget*>(FALLOCalloc(pool, bytes, 1));
        // Both tables exist or neither does, so the other methods test only widgetsByCode before
        // they touch moreWidgetsByCode.
        if (!widgetsByCode || !moreWidgetsByCode)
            widgetsByCode = moreWidgetsByCode = nullptr;
    }
}

MenuBuilder::~MenuBuilder()
{
    // The widgets outlive the builder in the window's tree: they must not call back into it.
    for (Widget w : _tracked)
        XtRemoveCallback(w, XmNdestroyCallback, _MENUBUILDERdestroyed, this);
    // gen itself lies in the pool, so its two string pools have to be destroyed before the pool
    // is.
    if (gen) {
        STRPOOLdestroy(gen->codes);
        STRPOOLdestroy(gen->widgets);
    }
    FALLOCdestroy(pool);
}

// Makes gen on first use and returns the same one afterwards; null when there is no pool or the
// allocation fails, which callers have to check.
_MenuGen* MenuBuilder::_gen()
{
    if (!gen && pool) {
        gen = static_cast<_MenuGen*>(FALLOCalloc(pool, sizeof(_MenuGen), 1));
        if (gen) {
            gen->codes = STRPOOLnew(5);
            gen->widgets = STRPOOLnew(6);
        }
    }
    return gen;
}

// The shorter startGen runs first because it creates gen; the callbacks can only be stored once
// that has succeeded.
void MenuBuilder::startGen(_MenuFunctionSpec* table, void* userData,
                           MenuBuilderItemCallback itemCallback,
                           MenuBuilderDefaultCallback defaultCallback, WinObj* menubar_,
                           WinObj* buttonbar)
{
    startGen(table, menubar_, buttonbar);
    if (gen) {
        gen->itemCallback = itemCallback;
        gen->defaultCallback = defaultCallback;
        gen->userData = userData;
    }
}

void MenuBuilder::startGen(_MenuFunctionSpec* table, WinObj* menubar_, WinObj* buttonbar)
{
    if (!_gen())
        return;
    // The first menu bar object stays in menubar across later calls, while the container widgets
    // below are replaced each time, by null where no object is given.
    if (!menubar)
        menubar = menubar_;
    gen->menubarWidget = menubar_ ? menubar_->inqWidget() : nullptr;
    gen->buttonbarWidget = buttonbar ? buttonbar->inqWidget() : nullptr;
    _addCodes(table);
}

void MenuBuilder::endGen()
{
}

void MenuBuilder::setMenubar(WinObj* menubar_)
{
    menubar = menubar_;
}

void MenuBuilder::_addCodes(const _MenuFunctionSpec* table)
{
    for (const _MenuFunctionSpec* row = table; row && row->name; row++) {
        // The name of a skipped row has no code, so an entry with that command reports through the
        // default callback instead.
        if (row->code < 0)
            continue;
        // A code past the tables would be stored past their end.
        if (widgetsByCode && row->code >= _size) {
            // With a size of 10 the codes 0 to 9 pass and 10 is reported and left out. Without
            // tables nothing is stored by code, so no upper limit applies.
            ERRraise(pg->err, MENU_ERR_CODE_BEYOND_TABLE, row->name, row->code, _size);
            continue;
        }
        // Stored one higher so that code 0 differs from a null result: code 0 is kept as 1 and
        // _codeOf gives 0 again, while a null from the lookup becomes -1.
        STRPOOLadd(gen->codes, row->name, (void*)(long)(row->code + 1));
    }
}

int MenuBuilder::_codeOf(const char* name)
{
    if (!gen || !name || !*name)
        return -1;
    return (int)(long)STRPOOLfind(gen->codes, name) - 1;
}

Widget MenuBuilder::_byCode(int code) const
{
    return widgetsByCode && code >= 0 && code < _size ? widgetsByCode[code] : nullptr;
}

// The first widget for a code goes into widgetsByCode and the next into moreWidgetsByCode, for
// example a menu entry and a button with the same command. A third replaces the second. A code of
// -1, from a name without a code, is dropped here.
void MenuBuilder::_storeByCode(int code, Widget w)
{
    if (!widgetsByCode || code < 0 || code >= _size)
        return;
    if (!widgetsByCode[code])
        widgetsByCode[code] = w;
    else
        moreWidgetsByCode[code] = w;
}

void MenuBuilder::_storeByKey(const char* prefix, const char* name, Widget w)
{
    if (_gen())
        STRPOOLadd(gen->widgets, (std::string(prefix) + name).c_str(), w);
}

Widget MenuBuilder::_find(const char* prefix, const char* name)
{
    if (!gen || !name)
        return nullptr;
    return static_cast<Widget>(STRPOOLfind(gen->widgets, (std::string(prefix) + name).c_str()));
}

// A widget gets one destroy callback however often it is tracked, which matches the single removal
// per widget in the destructor.
void MenuBuilder::_track(Widget w)
{
    if (std::find(_tracked.begin(), _tracked.end(), w) != _tracked.end())
        return;
    _tracked.push_back(w);
    XtAddCallback(w, XmNdestroyCallback, _MENUBUILDERdestroyed, this);
}

// Runs from the widget's destroy callback and clears every place that may still hold the pointer:
// the tracking list, both code tables, the keys and the application menu's two widgets.
void MenuBuilder::_forget(Widget w)
{
    _tracked.erase(std::remove(_tracked.begin(), _tracked.end(), w), _tracked.end());
    for (int code = 0; widgetsByCode && code < _size; code++) {
        if (widgetsByCode[code] == w)
            widgetsByCode[code] = nullptr;
        if (moreWidgetsByCode[code] == w)
            moreWidgetsByCode[code] = nullptr;
    }
    if (gen)
        STRPOOLdeleteGivenData(gen->widgets, w);
    if (w == appMenu)
        appMenu = nullptr;
    if (w == _appPane)
        _appPane = nullptr;
}

void _MENUBUILDERdestroyed(Widget w, XtPointer builder, XtPointer)
{
    static_cast<MenuBuilder*>(builder)->_forget(w);
}

bool MenuBuilder::_menuFilePath(const char* name, char* buffer, int size)
{
    if (!name || !*name)
        return false;
    // snprintf returns the length it needed without the terminating zero, so a result equal to
    // size already means the path was cut off, and that counts as failure.
    if (OSisAbsPath(name))
        return snprintf(buffer, size, "%s", name) < size;
    // The display context's data directory, which a host may set apart from the process's.
    const char* dataDir = pg->dataDir && *pg->dataDir ? pg->dataDir : OSgetDataDir();
    return PATHsnprintf(buffer, size, PATH_MENU_FILE, dataDir ? dataDir : "",
                        pg->instanceName ? pg->instanceName : "", name) != nullptr;
}

int MenuBuilder::loadFile(const char* name)
{
    const char* names[] = {name, nullptr};
    return loadFiles(names);
}

// Works in two passes, so an unreadable second file leaves no menus behind from the first.
// startGen has to come before, since building takes containers and callbacks from gen. A null or
// empty list builds nothing and returns 1.
int MenuBuilder::loadFiles(const char* const* names)
{
    // Reported under a package of their own, so that a host can tell a window left without
    // its menus from the files other readers miss on the way to a fallback.
    _Err* err = ERRnew(MENU_REPORTS);
    MenuFile file(err);
    bool opened = true;
    for (int n = 0; opened && names && names[n]; n++) {
        char path[PATH_BUFSIZE] = "";
        std::string why;
        opened = _menuFilePath(names[n], path, sizeof path) && file.read(path, &why);
        // Names the reader's own reason if it gave one, else the path, else the bare name when no
        // path could be formed.
        if (!opened)
            ERRraise(err, ENGINE_ERR_FILE_UNREADABLE,
                     !why.empty() ? why.c_str() : path[0] ? path : names[n]);
    }
    ERRdestroy(err);
    if (!opened)
        return 0;
    // Built in file order: a menu has to come before the entries that name it as parent, because
    // the parent is looked up among the panes stored so far.
    for (const _MenuFileEntry& entry : file.entries) {
        if (entry.element == MENU_FILE_MENU)
            _buildMenu(entry);
        else if (entry.element == MENU_FILE_ITEM)
            _buildItem(entry);
    }
    return 1;
}
