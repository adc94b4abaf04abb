/*
 * Assembles a book window: menu bar, pane and, on request, a search panel with a button bar below.
 * A constructor makes the frame, either in its own shell or inside a host widget, and init must
 * follow to load the menus and build the panel. Menu choices enter through _item or _defaultItem
 * and panel messages through _lookupMessage; what the window does not settle itself goes through
 * _send to the owner's callback. _currentFunction ties the marked entry of the forms menu to the
 * panel's search form, and _lookupVisible records whether room is left for the panel.
 */
#include "jqr/ftwin/Ftwin.h"

#include <string.h>

#include "engine/base/ili.h"
#include "jqr/ctl/CtlSeparator.h"
#include "jqr/lwin/Lwin.h"
#include "jqr/lwin/LwinFcts.h"
#include "jqr/menu/Menu.h"
#include "jqr/mgr/MgrButtonbar.h"
#include "jqr/mgr/MgrDialog.h"
#include "jqr/mgr/MgrForm.h"
#include "jqr/mgr/MgrMainwin.h"
#include "jqr/mgr/MgrMenubar.h"
#include "jqr/mgr/MgrPane.h"
#include "jqr/pg/Pg.h"

namespace {

// Menu file names and the codes that _item receives for them. A name not listed here arrives in
// _defaultItem as text. The null entry ends the table.
_MenuFunctionSpec ftwinItems[] = {{"goback", FTWIN_GOBACK},
                                  {"new-view", FTWIN_NEW_VIEW},
                                  {"close", FTWIN_CLOSE},
                                  {"close-book", FTWIN_CLOSE_BOOK},
                                  {"new-journal", FTWIN_NEW_JOURNAL},
                                  {"open-journal", FTWIN_OPEN_JOURNAL},
                                  {"open-book", FTWIN_OPEN_BOOK},
                                  {"quit", FTWIN_QUIT},
                                  {"copy-text", FTWIN_COPY_TEXT},
                                  {"copy-sgml", FTWIN_COPY_SGML},
                                  {"copy-derived", FTWIN_COPY_DERIVED},
                                  {"copy-sgml-derived", FTWIN_COPY_SGML_DERIVED},
                                  {"show-annots", FTWIN_SHOW_ANNOTS},
                                  {"hide-annots", FTWIN_HIDE_ANNOTS},
                                  {"select-mode", FTWIN_SELECT_MODE},
                                  {"link-mode", FTWIN_LINK_MODE},
                                  {"next", FTWIN_NEXT},
                                  {"previous", FTWIN_PREVIOUS},
                                  {"clear", FTWIN_CLEAR},
                                  {"show-toc", FTWIN_SHOW_TOC},
                                  {"hide-toc", FTWIN_HIDE_TOC},
                                  {"show-ft", FTWIN_SHOW_FT},
                                  {"hide-ft", FTWIN_HIDE_FT},
                                  {"script-open", FTWIN_SCRIPT_OPEN},
                                  {"script-refresh", FTWIN_SCRIPT_REFRESH},
                                  {"script-close", FTWIN_SCRIPT_CLOSE},
                                  {"annot-open", FTWIN_ANNOT_OPEN},
                                  {"annot-delete", FTWIN_ANNOT_DELETE},
                                  {"enlarge", FTWIN_ENLARGE},
                                  {"reduce", FTWIN_REDUCE},
                                  {"original", FTWIN_ORIGINAL},
                                  {"print", FTWIN_PRINT},
                                  {"export", FTWIN_EXPORT},
                                  {"gobackb", FTWIN_GOBACKB},
                                  {"clearb", FTWIN_CLEARB},
                                  {"do-search", FTWIN_DO_SEARCH},
                                  {"search-new", FTWIN_SEARCH_NEW},
                                  {"search-open", FTWIN_SEARCH_OPEN},
                                  {"search-save", FTWIN_SEARCH_SAVE},
                                  {"search-save-as", FTWIN_SEARCH_SAVE_AS},
                                  {"search-remove", FTWIN_SEARCH_REMOVE},
                                  {"show-queries", FTWIN_SHOW_QUERIES},
                                  {"show-lookup", FTWIN_SHOW_LOOKUP},
                                  {"hide-lookup", FTWIN_HIDE_LOOKUP},
                                  {nullptr, 0}};

const char HELP_PREFIX[] = "help-";
const char MENU_FILE[] = "ftwin";

void _FTWINitem(MenuBuilder*, void* window, int code, int state)
{
    static_cast<Ftwin*>(window)->_item(code, state);
}

void _FTWINdefault(MenuBuilder*, void* window, char* command, int)
{
    static_cast<Ftwin*>(window)->_defaultItem(command);
}

// The panel gets its _clientData only after its constructor has returned, so a message without a
// window is simply answered with 1.
char _FTWINlookup(Lwin* panel, LwinMessage message, void* datum, void*)
{
    Ftwin* window = static_cast<Ftwin*>(panel->_clientData);
    return window ? window->_lookupMessage(message, datum) : 1;
}

void _FTWINforms(Menu* menu, void* name, int state)
{
    if (menu->clientData)
        static_cast<Ftwin*>(menu->clientData)
            ->_chooseFunction(static_cast<const char*>(name), state);
}

// Leaves an object to its owner rather than to its widget's destruction.
template <class T>
T* kept(T* object)
{
    // An object passed through here has to be deleted explicitly, as the destructor does for the
    // menu bar and the button bar.
    object->setSelfDestroy(0);
    return object;
}

} // namespace

// Frame with its own shell: a form holds the main window, which holds the menu bar and the pane.
// The parent argument is not used.
Ftwin::Ftwin(Pg* pg, WinObj*, const char* name, const char* title, FtwinCallback callback,
             long flags)
    : WinBase(pg, name, "Ftwin", title, WIN_TOP_LEVEL, nullptr), MenuBuilder(pg, FTWIN_ITEM_COUNT)
{
    // Must come before the members are filled in, since it sets them all to null or their
    // defaults.
    _clearMembers(callback);
    _mainForm = new MgrForm("ftwin_main", pg, this);
    _mainWin = new MgrMainwin("ftwin_main", pg, _mainForm, 0);
    _menubar = _mainWin->getMenubar();
    _pane = new MgrPane("pane", pg, _mainWin, _paneOrientation(flags));
    setHints(0, 0, 300, 200, 0, 0);
}

// Frame inside a host widget: the menu bar and the pane hang directly on this object. _mainForm
// and _mainWin stay null here, which is why later code tests them before attaching or mapping.
Ftwin::Ftwin(Pg* pg, WinObj*, _WidgetRec* host, const char* name, const char* title,
             FtwinCallback callback, long flags)
    : WinBase(pg, name, "Ftwin", title, WIN_NO_SHELL, nullptr), MenuBuilder(pg, FTWIN_ITEM_COUNT)
{
    _clearMembers(callback);
    // The host has to be in place before the children below are created under this object.
    setWidget(host);
    _menubar = kept(new MgrMenubar("menubar", pg, this));
    _pane = new MgrPane("pane", pg, this, _paneOrientation(flags));
}

void Ftwin::_clearMembers(FtwinCallback callback)
{
    _callback = callback;
    _clientData = nullptr;
    _annotMenu = _ftViewMenu = _tocViewMenu = _formsMenu = nullptr;
    _pane = nullptr;
    _mainForm = nullptr;
    _mainWin = nullptr;
    _tocPosition = 0;
    _menubar = nullptr;
    _lookup = nullptr;
    _currentFunction = 0;
    _printTarget = 0;
    _shownForm = 0;
    _printDialog = nullptr;
    _printFrame = nullptr;
    _printLabel = nullptr;
    _fileField = nullptr;
    _printOptBox = _exportOptBox = nullptr;
    _printCombo = nullptr;
    _printOption = nullptr;
    _exportFormat = 0;
    _acceptButton = nullptr;
    _noFileToggle = _fileToggle = nullptr;
    _buttonbar = nullptr;
    _annotMode = 1;
    _annotDialog = nullptr;
    _annotField = nullptr;
    _bottomForm = nullptr;
    _lookupVisible = 0;
}

// Also sets _tocPosition, so it has to run after _clearMembers. A setting of 1 with FTWIN_HAS_TOC
// puts the contents on top in a vertical pane; the same setting without the flag gives the left
// position and a horizontal pane.
int Ftwin::_paneOrientation(long flags)
{
    // Starts at 0, so an unset resource means the contents on the left.
    int setting = 0;
    WinBase::pg->getResource("opt_orientation", &setting);
    _tocPosition = (flags & FTWIN_HAS_TOC) && setting > 0 ? FTWIN_TOC_TOP : FTWIN_TOC_LEFT;
    return _tocPosition == FTWIN_TOC_TOP ? MGR_VERTICAL : MGR_HORIZONTAL;
}

Ftwin::~Ftwin()
{
    // The panel lives in the bottom form: it goes first, while its widget is still there.
    delete _lookup;
    // The bar was created in the bottom form and so goes before it.
    delete _buttonbar;
    delete _bottomForm;
    delete _menubar;
    delete _printDialog;
    delete _annotDialog;
}

// Second stage of construction, called once after either constructor with the same flags.
int Ftwin::init(long flags, const char* functionFile, const char* privateBase,
                const char* publicBase)
{
    // Made ahead of _commonInit, which puts the button bar into it and tests it before building
    // the panel.
    if (flags & FTWIN_HAS_LOOKUP)
        _bottomForm = new MgrForm("ftwin_bottom", WinBase::pg, _mainForm);
    if (!_commonInit(flags, functionFile, privateBase, publicBase))
        return 0;
    if (_mainForm && _mainWin) {
        _mainForm->attachTopToForm(_mainWin, -1);
        _mainForm->attachLeftToForm(_mainWin, -1);
        _mainForm->attachRightToForm(_mainWin, -1);
        // Only a starting point: with a visible search panel, _setLookupVisibility below moves
        // this edge to the top of the bottom form.
        _mainForm->attachBottomToForm(_mainWin, -1);
    }
    if (_bottomForm && _mainForm) {
        _mainForm->attachLeftToForm(_bottomForm, -1);
        _mainForm->attachRightToForm(_bottomForm, -1);
        _mainForm->attachBottomToForm(_bottomForm, -1);
        _bottomForm->map();
        _setLookupVisibility(_lookupVisible);
    }
    if (_mainWin)
        _mainWin->map();
    if (_mainForm)
        _mainForm->map();
    return 1;
}

// Menus are looked up, trimmed and given their genre between startGen and endGen. The panel is
// built after that, because it fills the forms menu found here.
int Ftwin::_commonInit(long flags, const char* functionFile, const char* privateBase,
                       const char* publicBase)
{
    Pg* pg = WinBase::pg;
    if (_bottomForm) {
        _bottomForm->setSelfDestroy(0);
        _buttonbar = kept(new MgrButtonbar("buttonbar", pg, _bottomForm));
    }
    // The button bar is null when there is no bottom form.
    startGen(ftwinItems, this, _FTWINitem, _FTWINdefault, _menubar, _buttonbar);
    loadFile(MENU_FILE);
    _annotMenu = inqMenu("annots");
    if (_annotMenu)
        _annotMenu->clientData = this;
    _ftViewMenu = inqMenu("ft-view");
    // Exclusive entries act as radio buttons.
    if (_ftViewMenu)
        _ftViewMenu->setGenre(MENU_EXCLUSIVE);
    if (flags & FTWIN_HAS_TOC) {
        _tocViewMenu = inqMenu("toc-view");
        if (_tocViewMenu)
            _tocViewMenu->setGenre(MENU_EXCLUSIVE);
        // Both parts start out visible, so only the two hide items are left in the menu.
        unmanageItem(FTWIN_SHOW_FT);
        unmanageItem(FTWIN_SHOW_TOC);
    } else {
        // Without a table of contents its menus go, along with the items for books, export and
        // quitting.
        for (const char* menu : {"copy-toc", "toc-view", "toc-mode"})
            unmanageMenu(menu);
        for (const char* item : {"close-book", "open-book", "export", "quit", "show-annots",
                                 "hide-annots", "show-toc", "hide-toc"})
            unmanageItem(item);
        for (int code : {FTWIN_SHOW_FT, FTWIN_SHOW_TOC, FTWIN_HIDE_FT, FTWIN_HIDE_TOC})
            unmanageItem(code);
    }
    if (flags & FTWIN_HAS_LOOKUP) {
        _formsMenu = inqMenu("forms");
        // Of the show and hide items only the one that changes the present state remains: with
        // hideSearchPanel at 1 the hide item goes and _lookupVisible becomes 0. The layout itself
        // follows later in init.
        int hide = 0;
        pg->getResource("hideSearchPanel", &hide);
        unmanageItem(hide ? FTWIN_HIDE_LOOKUP : FTWIN_SHOW_LOOKUP);
        _lookupVisible = hide == 0;
    } else {
        unmanageMenu("search");
    }
    endGen();
    _currentFunction = 0;
    if (flags & FTWIN_HAS_LOOKUP)
        _buildLookup(flags, functionFile, privateBase, publicBase);
    // No panel was built, so the forms menu would have no search forms to offer. The member is
    // cleared before the delete so that nothing reaches the menu through it.
    if (!_lookup && _formsMenu) {
        Menu* forms = _formsMenu;
        _formsMenu = nullptr;
        delete forms;
    }
    if (flags & FTWIN_NO_LIST_SAVE) {
        MenuBuilder::setSensitivity(FTWIN_SEARCH_SAVE, 0);
        MenuBuilder::setSensitivity(FTWIN_SEARCH_SAVE_AS, 0);
    }
    MenuBuilder::setState(FTWIN_LINK_MODE, 1);
    // Covers every code from FTWIN_SCRIPT_OPEN to FTWIN_ANNOT_DELETE, so the script and annotation
    // codes must stay adjacent in the enumeration, and a new code placed between them starts out
    // disabled too.
    for (int code = FTWIN_SCRIPT_OPEN; code <= FTWIN_ANNOT_DELETE; code++)
        setScriptStatus((FtwinItems)code, 0);
    return 1;
}

// The panel's constructor receives an empty list for the names of its search forms; these then
// become the radio entries of the forms menu. On failure _lookup stays null, which the other
// methods take as having no panel.
void Ftwin::_buildLookup(long flags, const char* functionFile, const char* privateBase,
                         const char* publicBase)
{
    Pg* pg = WinBase::pg;
    _Ilist* names = ILISTnew(0, 1, nullptr, nullptr);
    if (!names || !_bottomForm)
        return ILISTdestroy(names);
    if (_formsMenu) {
        _formsMenu->setGenre(MENU_EXCLUSIVE);
        _formsMenu->clientData = this;
    }
    _lookup = new Lwin(pg, _bottomForm, names, "lookup", _FTWINlookup, functionFile, privateBase,
                       publicBase, (flags & FTWIN_NO_LIST_SAVE) ? 1 : 0);
    // A panel without a widget could not be built. With _lookup null again, _commonInit also
    // removes the forms menu.
    if (!_lookup->MgrForm::widget) {
        delete _lookup;
        _lookup = nullptr;
        return ILISTdestroy(names);
    }
    // The destructor deletes the panel itself.
    _lookup->setSelfDestroy(0);
    _lookup->_clientData = this;
    ILISTstartSequence(names, 1);
    char* name = nullptr;
    void* data = nullptr;
    // Each entry's name comes back through _FTWINforms to _chooseFunction.
    while (_formsMenu && ILISTnextSequence(names, &name, &data))
        _formsMenu->addItem(name, _FTWINforms, data);
    ILISTdestroy(names);
    // Marks the first entry, in step with the 0 in _currentFunction.
    if (_formsMenu)
        _formsMenu->setState(0, 1);
    CtlSeparator* above = new CtlSeparator("sep", pg, _bottomForm, 0);
    CtlSeparator* below = new CtlSeparator("sep", pg, _bottomForm, 0);
    // Order from top to bottom. The first is attached to the form's top, each later one to its
    // predecessor, so a new row needs a place here and a higher loop bound.
    WinObj* column[] = {above, _lookup, below, _buttonbar};
    for (int i = 0; i < 4; i++) {
        _bottomForm->attachLeftToForm(column[i], -1);
        _bottomForm->attachRightToForm(column[i], -1);
        if (i == 0)
            _bottomForm->attachTopToForm(column[i], -1);
        else
            _bottomForm->attachTopToSister(column[i], column[i - 1], -1);
    }
    // Closes the chain, so that the form's height spans the whole column.
    _bottomForm->attachBottomToForm(_buttonbar, -1);
    above->map();
    below->map();
    _buttonbar->map();
    _lookup->MgrForm::map();
}

void Ftwin::mapNotify()
{
    _send(FTWIN_MSG_MAPPED);
}

void Ftwin::unmapNotify()
{
    _send(FTWIN_MSG_UNMAPPED);
}

// Only the main window's lower edge moves: onto the bottom form when the panel shows, else down to
// the main form's own edge. Without a main form just the flag changes.
void Ftwin::_setLookupVisibility(char visible)
{
    if (!_bottomForm)
        return;
    if (_mainForm && _mainWin) {
        if (visible)
            _mainForm->attachBottomToSister(_mainWin, _bottomForm, -1);
        else
            _mainForm->attachBottomToForm(_mainWin, -1);
    }
    _lookupVisible = visible;
}

void Ftwin::_send(FtwinMessage message, void* a, void* b, void* c)
{
    if (_callback)
        _callback(this, message, a, b, c);
}

// Swaps two menu items of which one is meant to show at a time.
void Ftwin::_showPair(int shown, int hidden)
{
    unmanageItem(hidden);
    manageItem(shown);
}

// Cases that return are finished here or have sent their own message; those that break go on to
// the general report at the end, so the owner hears of them too.
void Ftwin::_item(int code, int state)
{
    switch (code) {
    case FTWIN_CLEAR:
    case FTWIN_CLEARB:
        if (_lookup)
            _lookup->_fcts->clearFields();
        // Both clear commands reach the owner as FTWIN_CLEAR with state 0, after the panel's
        // fields have been emptied.
        _send(FTWIN_MSG_ITEM, (void*)(long)FTWIN_CLEAR, (void*)0L);
        return;
    case FTWIN_EXPORT_TITLES:
    case FTWIN_EXPORT_TITLES_SGML:
    case FTWIN_EXPORT_CONTENT:
    case FTWIN_EXPORT_CONTENT_SGML:
        // Only remembered; the owner is not told.
        _exportFormat = code;
        return;
    case FTWIN_SHOW_TOC:
    case FTWIN_HIDE_TOC:
    case FTWIN_SHOW_FT:
    case FTWIN_HIDE_FT:
        // Each item of a pair (23 with 24, 25 with 26) shows its partner in its place.
        _showPair(code % 2 ? code + 1 : code - 1, code);
        // The menu is already switched: code 23 is odd and brings up 24, code 24 brings back 23.
        // The report below lets the owner act on the choice.
        break;
    case FTWIN_PRINT:
    case FTWIN_EXPORT:
        showPrintDialog(code == FTWIN_EXPORT);
        return;
    case FTWIN_GOBACKB:
        // The button bar's variant is reported under the menu item's code, so the owner handles
        // one code for both.
        _send(FTWIN_MSG_ITEM, (void*)(long)FTWIN_GOBACK, (void*)(long)state);
        return;
    case FTWIN_DO_SEARCH:
        if (_lookup)
            _lookup->_fcts->forceQuery();
        return;
    case FTWIN_SEARCH_NEW:
        if (_lookup)
            _lookup->newList();
        return;
    case FTWIN_SEARCH_OPEN:
        if (_lookup)
            _lookup->open();
        return;
    case FTWIN_SEARCH_SAVE:
        if (_lookup)
            _lookup->save();
        return;
    case FTWIN_SEARCH_SAVE_AS:
        if (_lookup)
            _lookup->saveAs();
        return;
    case FTWIN_SEARCH_REMOVE:
        if (_lookup)
            _lookup->remove();
        return;
    case FTWIN_SHOW_QUERIES:
        if (_lookup)
            _lookup->showQueryList();
        return;
    case FTWIN_SHOW_LOOKUP:
    case FTWIN_HIDE_LOOKUP:
        // Settled entirely inside the window, without a message to the owner.
        _setLookupVisibility(code == FTWIN_SHOW_LOOKUP);
        _showPair(code == FTWIN_SHOW_LOOKUP ? FTWIN_HIDE_LOOKUP : FTWIN_SHOW_LOOKUP, code);
        return;
    default:
        break;
    }
    // Code and state travel as integers cast to pointers; the receiver must cast them back and not
    // follow them.
    _send(FTWIN_MSG_ITEM, (void*)(long)code, (void*)(long)state);
}

// "help-search" is sent as a help message with "search"; other names go out whole. The pointer
// leads into the caller's string, and empty commands are dropped.
void Ftwin::_defaultItem(const char* command)
{
    if (!command || !*command)
        return;
    if (!strncmp(command, HELP_PREFIX, sizeof HELP_PREFIX - 1))
        _send(FTWIN_MSG_HELP, (void*)(command + sizeof HELP_PREFIX - 1));
    else
        _send(FTWIN_MSG_APPLICATION, (void*)command);
}

// Takes the panel's messages and answers 1 to each, including those it does not know.
char Ftwin::_lookupMessage(int message, void* datum)
{
    switch (message) {
    case LWIN_RUN_QUERY:
        startWait();
        // The search item is disabled while the owner's callback runs the query and enabled again
        // when it returns, whatever the outcome.
        MenuBuilder::setSensitivity(FTWIN_DO_SEARCH, 0);
        _send(FTWIN_MSG_QUERY, datum);
        MenuBuilder::setSensitivity(FTWIN_DO_SEARCH, 1);
        endWait();
        break;
    case LWIN_FUNCTION_CHOSEN:
        if (_formsMenu) {
            // The old mark is cleared before the new one is set: going from form 0 to form 2 turns
            // entry 0 off, then entry 2 on. _currentFunction must therefore still hold the old
            // index here.
            _formsMenu->setState(_currentFunction, 0);
            _formsMenu->setState((int)(long)datum, 1);
        }
        _currentFunction = (int)(long)datum;
        // The newly chosen form may need a different layout.
        if (_bottomForm)
            _bottomForm->remap();
        break;
    case LWIN_HELP:
        _send(FTWIN_MSG_HELP, datum);
        break;
    case LWIN_APPLICATION:
        _send(FTWIN_MSG_APPLICATION, datum);
        break;
    default:
        break;
    }
    return 1;
}

void Ftwin::_chooseFunction(const char* name, int state)
{
    // Reports of an entry being switched off are ignored, so a change of radio entry acts once,
    // for the entry switched on.
    if (!state || !_lookup)
        return;
    _lookup->_fcts->setFunction(name);
    // The radio mark follows the entry, so that a later switch by the panel clears this one.
    int index = _lookup->_fcts->getFunctionIndex(name);
    // A negative index means the name was not found, and the previous index is kept.
    if (index >= 0)
        _currentFunction = index;
    if (_bottomForm)
        _bottomForm->remap();
}

// Clears widget pointers without destroying any widget. The panel goes first through its own
// method, then the objects held here and the window itself.
void Ftwin::_forgetWidgets()
{
    if (_lookup)
        _lookup->_forgetWidgets();
    // The casts give the list one element type and adjust each pointer to its WinObj base. Members
    // that were never created are null and skipped.
    for (WinObj* object : {(WinObj*)_buttonbar, (WinObj*)_bottomForm, (WinObj*)_menubar,
                           (WinObj*)_printDialog, (WinObj*)_annotDialog, (WinObj*)this})
        if (object)
            object->widget = object->childParent = nullptr;
}
