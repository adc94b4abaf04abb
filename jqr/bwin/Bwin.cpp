/*
 * Builds the library window, turns its menu, button and radio commands into actions, and answers
 * the owner's questions about collections and books. Commands with a code arrive in _item; other
 * names go to _defaultItem, which sets an option or hands the command to the owner. A walk over
 * the books starts in _walkBooks, and the list reports back through _BWINlist to _listItem, with
 * the kind of walk as its data. The commands and requests share _list, which _build creates from
 * the constructor, so most of them need _build to have run.
 */
#include "jqr/bwin/Bwin.h"

#include <stdio.h>
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "jqr/ctl/CtlCombo.h"
#include "jqr/ctl/CtlLabel.h"
#include "jqr/ctl/CtlList.h"
#include "jqr/mgr/MgrButtonbar.h"
#include "jqr/mgr/MgrMenubar.h"
#include "jqr/ctl/CtlSeparator.h"
#include "jqr/ctl/CtlTextForm.h"
#include "jqr/ctl/CtlToggleButton.h"
#include "jqr/menu/Menu.h"
#include "jqr/mgr/MgrDialog.h"
#include "jqr/mgr/MgrForm.h"
#include "jqr/mgr/MgrMainwin.h"
#include "jqr/mgr/MgrRadiobox.h"
#include "jqr/mgr/MgrRowcol.h"
#include "jqr/pg/Pg.h"

namespace {

// One table serves the menu bar, the button bar and the two radio boxes of the main window. The
// null name ends it. BWIN_NO_COMMAND has no name here, though _item still accepts its code.
_MenuFunctionSpec bwinItems[] = {{"new-journal", BWIN_NEW_JOURNAL},
                                 {"open-journal", BWIN_OPEN_JOURNAL},
                                 {"about-box", BWIN_ABOUT},
                                 {"message-log", BWIN_MESSAGE_LOG},
                                 {"quit", BWIN_QUIT},
                                 {"open", BWIN_OPEN_BOOKS},
                                 {"close", BWIN_CLOSE_BOOKS},
                                 {"reset", BWIN_RESET},
                                 {"sort-alpha", BWIN_SORT_ALPHA},
                                 {"sort-freq", BWIN_SORT_FREQ},
                                 {"refine-back", BWIN_REFINE_BACK},
                                 {"refine-none", BWIN_REFINE_NONE},
                                 {"dosearch", BWIN_DO_SEARCH},
                                 {"undo", BWIN_UNDO},
                                 {"lookup-opts", BWIN_LOOKUP_OPTS},
                                 {"orient-opts", BWIN_ORIENT_OPTS},
                                 {nullptr, 0}};

// Results of the information requests, where 0 means success: 160 when no book is selected, 161
// when a collection has no alias.
enum { ERR_BUFFER_SMALL = 8, ERR_NO_BOOK = 160, ERR_NO_ALIAS = 161 };

const char HELP_PREFIX[] = "help-";

// The option commands of the radio items and the member each sets.
struct BwinOption {
    // The name as it is passed to _defaultItem, compared there in full and with case.
    const char* command;
    // A pointer to member lets one loop in _defaultItem set whichever option the command belongs
    // to.
    int Bwin::*member;
    int value;
};

// The names ending in 1 are for words typed with accents, those ending in 2 for words typed
// without. Each value must agree with the item's place in the command arrays of _createPopup:
// "exact1" sets 1 and stands at index 1 there.
const BwinOption OPTIONS[] = {
    {"full", &Bwin::_feedback, 0},         {"binary", &Bwin::_feedback, 1},
    {"relevance", &Bwin::_feedback, 2},    {"exact1", &Bwin::_accent, 1},
    {"either1", &Bwin::_accent, 0},        {"exact2", &Bwin::_noAccent, 1},
    {"either2", &Bwin::_noAccent, 0},      {"vertical", &Bwin::_orientation, 1},
    {"horizontal", &Bwin::_orientation, 0}};

// The builder knows the window only as an untyped pointer, so these plain functions cast it back
// and call the member.
void _BWINitem(MenuBuilder*, void* window, int code, int state)
{
    static_cast<Bwin*>(window)->_item(code, state);
}

void _BWINdefault(MenuBuilder*, void* window, char* command, int state)
{
    static_cast<Bwin*>(window)->_defaultItem(command, state);
}

// The kind of walk travels as a pointer-sized number and is unpacked here. The owner is set only
// after the list is constructed, so a call before that gets 1.
int _BWINlist(BwinList* list, const char* collection, const char* book, char* status, void* what)
{
    return list->_owner ? list->_owner->_listItem(list, collection, book, status, (long)what) : 1;
}

// The query field's callback takes the same path as BWIN_DO_SEARCH, with the wait state around the
// whole query.
void _BWINquery(Ctl*, void* window, void*, void*)
{
    Bwin* bwin = static_cast<Bwin*>(window);
    bwin->startWait();
    bwin->_performQuery();
    bwin->endWait();
}

void _BWINinside(Ctl*, void* window, void* state, void*)
{
    // The toggle's state comes as a pointer, of which only null or not null counts.
    static_cast<Bwin*>(window)->_insideChanged(state != nullptr);
}

// Copies text under the info requests' rule: 8 when it does not fit, else 0 with its length
// plus one.
int copyAnswer(const char* text, char* buffer, short size, short* length)
{
    size_t n = strlen(text);
    // The terminator needs room too: "abc" has n = 3, so a size of 3 gives 8 and a size of 4 fits.
    // On 8 neither the buffer nor the length is written. A null buffer skips the check and asks
    // for the length alone.
    if (buffer && (long)n >= (long)size)
        return ERR_BUFFER_SMALL;
    if (buffer)
        memcpy(buffer, text, n + 1);
    // Counts the terminator: "abc" gives 4.
    if (length)
        *length = (short)(n + 1);
    return 0;
}

} // namespace

// The pointers must be null before _build runs, because _createPopup takes a dialog pointer that
// is not null as a dialog already built.
Bwin::Bwin(Pg* pg, WinObj*, const char* name, const char* title, BwinCallback callback,
           void* clientData)
    : WinBase(pg, name, "Bwin", title, WIN_TOP_LEVEL, nullptr), MenuBuilder(pg, BWIN_ITEM_COUNT),
      _callback(callback), _clientData(clientData), _list(nullptr), _insideToggle(nullptr),
      _lookupPopup(nullptr), _orientPopup(nullptr), _orientation(0), _feedback(0), _accent(0),
      _noAccent(0), _bookDialog(nullptr), _bookDialogList(nullptr), _queryField(nullptr),
      _elementCombo(nullptr), _undoItems(nullptr), _nextRow(0), _lastRow(0), _queries(nullptr),
      _insideQuery(0), _queryStatus(0), _backgroundId(0), _needsRefine(0), _refineInBackground(0),
      _undoStatusShown(0), _statusShown(0), _spoolerMenu(nullptr), _savedValues {0, 0, 0, 0}
{
    _queryText[0] = _insideElement[0] = '\0';
    setIconPixmap("logoicon");
    _build();
}

void Bwin::_build()
{
    Pg* pg = WinBase::pg;
    MgrMainwin* main = new MgrMainwin("main", pg, this, 0);
    // The target bars and handlers have to be set before loadFile, which makes the items for them.
    startGen(bwinItems, this, _BWINitem, _BWINdefault, main->getMenubar(), main->getButtonbar());
    loadFile("bwin");
    // Comes after the load because it looks its menu up by name.
    _buildSpoolerMenu();
    MgrForm* form = new MgrForm("form", pg, main);
    _list = new BwinList("blist", pg, form, _BWINlist);
    // Without this, _BWINlist answers 1 and no walk reaches the window.
    _list->_owner = this;
    CtlSeparator* sep = new CtlSeparator("sep", pg, form, MGR_HORIZONTAL);
    // The query row and the row of radio boxes, stacked at their own heights.
    MgrRowcol* lower = new MgrRowcol("lower", pg, form, MGR_VERTICAL);
    MgrRowcol* search = new MgrRowcol("search", pg, lower, MGR_HORIZONTAL);
    // One row of labels and radio boxes.
    MgrRowcol* box = new MgrRowcol("box", pg, lower, MGR_HORIZONTAL);

    _queryField = new CtlTextForm("query", pg, search);
    _queryField->setLabel(BWIN_MSG_QUERY_LABEL);
    _queryField->addCallback(0, _BWINquery, this);
    _insideToggle = new CtlToggleButton("inside", pg, search);
    _insideToggle->setLabel(BWIN_MSG_INSIDE);
    _insideToggle->setSensitivity(0);
    _insideToggle->addCallback(0, _BWINinside, this);
    _elementCombo = new CtlCombo("combo", pg, search);
    _elementCombo->setSensitivity(0);

    CtlLabel* label1 = new CtlLabel("label1", pg, box, 0);
    label1->setLabel(BWIN_MSG_SORT_BY);
    MgrRadiobox* sortBox = new MgrRadiobox("radiobox", pg, box, MGR_HORIZONTAL);
    // The same table now feeds a radio box, so its items arrive in _item with the same codes as
    // menu items would.
    startGen(bwinItems, nullptr, sortBox);
    loadFile("bwin1");
    CtlLabel* label2 = new CtlLabel("label2", pg, box, 0);
    label2->setLabel(BWIN_MSG_REFINE_COUNTS);
    MgrRadiobox* refineBox = new MgrRadiobox("radiobox", pg, box, MGR_HORIZONTAL);
    startGen(bwinItems, nullptr, refineBox);
    loadFile("bwin3");
    endGen();

    // The lower rows hold to the bottom edge, the separator sits on them and the list fills what
    // is left above, so a change of the window's height goes to the list.
    form->attachTopToForm(_list, -1);
    form->attachLeftToForm(_list, -1);
    form->attachRightToForm(_list, -1);
    form->attachBottomToSister(_list, sep, -1);
    form->attachLeftToForm(sep, -1);
    form->attachRightToForm(sep, -1);
    form->attachBottomToSister(sep, lower, -1);
    form->attachLeftToForm(lower, -1);
    form->attachRightToForm(lower, -1);
    form->attachBottomToForm(lower, -1);
    // The contents are mapped here while the form and the main window wait until the end, so the
    // window appears complete.
    WinObj* shown[] = {_queryField, _insideToggle, _elementCombo, label1, sortBox, label2,
                       refineBox,   _list,         sep,           search, box,     lower};
    for (WinObj* w : shown)
        w->map();

    // Built unmapped now: it reads the saved options into the window.
    _createPopup(0);
    MenuBuilder::setState(BWIN_SORT_FREQ, 1);
    MenuBuilder::setState(BWIN_REFINE_NONE, 1);
    // Agrees with the sort-freq item set above, for which _item also chooses BWIN_SORT_STATUS. If
    // the default item changes, this must change with it.
    _list->setSorter(BWIN_SORT_STATUS);
    form->map();
    main->map();
}

// The open-book dialog goes through removeOpenDialog, which also takes this window's destroy
// callback off the widget.
Bwin::~Bwin()
{
    delete _undoItems;
    _cleanQueries();
    removeOpenDialog();
    _destroyPopups();
    delete _spoolerMenu;
    delete _list;
}

void Bwin::_item(int code, int state)
{
    // The journal, about, log and quit codes are the owner's business and are only passed on, with
    // the code in the message's second argument.
    switch (code) {
    case BWIN_NEW_JOURNAL:
    case BWIN_OPEN_JOURNAL:
    case BWIN_ABOUT:
    case BWIN_MESSAGE_LOG:
    case BWIN_QUIT:
    case BWIN_NO_COMMAND:
        if (_callback)
            _callback(this, BWIN_MSG_ITEM, nullptr, (void*)(long)code, nullptr);
        break;
    case BWIN_OPEN_BOOKS:
        _walkBooks(BWIN_OPEN, 1, 0);
        break;
    case BWIN_CLOSE_BOOKS:
        _walkBooks(BWIN_CLOSE, 1, 0);
        break;
    case BWIN_RESET:
        startWait();
        _rebuildList();
        endWait();
        break;
    case BWIN_SORT_ALPHA:
    case BWIN_SORT_FREQ:
        // The radio item that is left reports as well, with state 0. Acting only on the chosen one
        // keeps a change of order from sorting twice, the first time by the old order.
        if (state) {
            startWait();
            _list->setSorter(code == BWIN_SORT_ALPHA ? BWIN_SORT_NAME : BWIN_SORT_STATUS);
            _list->resort();
            endWait();
        }
        break;
    case BWIN_REFINE_BACK:
        if (state) {
            // The flag and the idle work change together, here and in the case below.
            _refineInBackground = 1;
            _startBackground();
        }
        break;
    case BWIN_REFINE_NONE:
        if (state) {
            _refineInBackground = 0;
            _stopBackground();
        }
        break;
    case BWIN_DO_SEARCH:
        startWait();
        _performQuery();
        endWait();
        break;
    case BWIN_UNDO:
        _undo();
        break;
    case BWIN_LOOKUP_OPTS:
    case BWIN_ORIENT_OPTS:
        // Does nothing when the dialog already exists, so an open dialog keeps its choices and is
        // just mapped again.
        _createPopup(code == BWIN_LOOKUP_OPTS ? 0 : 1);
        if (MgrDialog* dialog = code == BWIN_LOOKUP_OPTS ? _lookupPopup : _orientPopup)
            dialog->map();
        break;
    default:
        break;
    }
}

// Tries the option names first, then the help prefix, and leaves the rest to the owner as an
// application command. An option name therefore never reaches the owner, even when the item is
// being switched off.
void Bwin::_defaultItem(const char* command, int state)
{
    if (!command || !*command)
        return;
    for (const BwinOption& option : OPTIONS)
        if (!strcmp(command, option.command)) {
            // Radio items report the entry left as well: the one set decides.
            if (state)
                this->*option.member = option.value;
            return;
        }
    if (!_callback)
        return;
    // The prefix is 5 characters without its terminator, so "help-index" sends "index". The key
    // points into the command itself and is not a copy.
    if (!strncmp(command, HELP_PREFIX, sizeof HELP_PREFIX - 1))
        _callback(this, BWIN_MSG_HELP, (void*)(command + sizeof HELP_PREFIX - 1), nullptr, nullptr);
    else
        _callback(this, BWIN_MSG_APPLICATION, (void*)command, nullptr, nullptr);
}

void Bwin::_walkBooks(BwinWalk what, char selectedOnly, char resort)
{
    // The list calls its callback for the books walked over, and _listItem gets this number back
    // as its last argument.
    _list->callbackItems((void*)(long)what, selectedOnly, resort);
}

void Bwin::_rebuildList()
{
    // The column mode and the flag for shown match figures are cleared before the list is reset,
    // so that the new lines start without them.
    _list->setColumnMode(0);
    _statusShown = 0;
    _list->reset();
}

void Bwin::setDatabaseOptions(const char* collections)
{
    _list->setDatabaseList(collections, 1);
}

// The argument is not used: the whole list is rebuilt, and the result is 0 in every case.
int Bwin::update(const char*)
{
    startWait();
    _rebuildList();
    endWait();
    return 0;
}

const char* Bwin::getCollAlias(const char* collection)
{
    // Before the list exists, the name stands in for its own alias.
    return _list ? _list->getDbAlias(collection) : collection;
}

const char* Bwin::getBookAlias(const char* book)
{
    // While a book is being opened from the dialog, its alias has to come from the dialog's list,
    // so _opening goes before the window's own list.
    BwinList* list = _opening ? _opening : _list;
    return list ? list->getBookAlias(book) : book;
}

int Bwin::getActiveCols(char* buffer, short size, short* length, short* count)
{
    _Ilist* names = ILISTnew(0, 1, nullptr, nullptr);
    if (names)
        _list->getLibraryItems(names, 1, 0);
    std::string joined;
    int n = names ? ILISTinqPosnL(names) : 0;
    for (int i = 1; i <= n; i++)
        joined += std::string(i > 1 ? ";" : "") + ILISTinqNameN(names, i);
    ILISTdestroy(names);
    // Cuts a list that is too long instead of returning 8. With names "a" and "b" and a size of 3,
    // the buffer gets "a;", the length is 2 and the count is still 2. Unlike in copyAnswer, the
    // length leaves out the terminator.
    if (buffer && size > 0)
        snprintf(buffer, size, "%s", joined.c_str());
    if (length)
        *length = (short)(buffer && size > 0 ? strlen(buffer) : joined.size());
    if (count)
        *count = (short)n;
    return 0;
}

int Bwin::getCurrentBook(char* book, short size, short* length, char* second, short secondSize,
                         short* secondLength)
{
    // Positions count from 1, while _rows counts from 0. A position outside the rows means that
    // nothing usable is selected.
    int position = _list->_books->getSelectedPosition();
    if (position < 1 || position > _list->getNumRows())
        return ERR_NO_BOOK;
    const BwinRow& row = _list->_rows[position - 1];
    if (row.book.name.empty())
        return ERR_NO_BOOK;
    // The book's name is already written when the collection then fails to fit, so the caller must
    // check the result before using either.
    int result = copyAnswer(row.book.name.c_str(), book, size, length);
    // The second answer is the collection folder that holds the book.
    if (result == 0 && (second || secondLength))
        result = copyAnswer(row.book.collection.c_str(), second, secondSize, secondLength);
    return result;
}

int Bwin::getCurBook(char**, char**)
{
    return ERR_BUFFER_SMALL;
}

int Bwin::getColAlias(const char* collection, char* buffer, short size, short* length)
{
    const char* alias = getCollAlias(collection);
    // Only a null alias gives 161. When there is no list yet, getCollAlias returns the name itself
    // and the request succeeds.
    if (!alias)
        return ERR_NO_ALIAS;
    return copyAnswer(alias, buffer, size, length);
}
