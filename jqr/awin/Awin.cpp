/*
 * Runs the annotation window: a sorted, filtered list of a book's annotations above a list of
 * filter groups that can be kept in files. Menu items, buttons and list clicks enter through small
 * static callbacks and mostly end in _item, which changes the window or reports to the application
 * through _callback. _loadAnnotList copies the book's annotations into _annots, and _exeSort turns
 * that copy into _rows and fills the list from them. List position p, counted from 1, therefore
 * stands for _rows[p - 1], and both must be rebuilt together.
 */
#include "jqr/awin/Awin.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "engine/annot/ann.h"
#include "jqr/awin/awin_private.h"
#include "engine/base/ili.h"
#include "engine/base/path.h"
#include "jqr/ctl/CtlCombo.h"
#include "jqr/ctl/CtlLabel.h"
#include "jqr/ctl/CtlList.h"
#include "jqr/ctl/CtlTextForm.h"
#include "jqr/dialog/Dialog.h"
#include "jqr/mgr/MgrDialog.h"
#include "jqr/mgr/MgrButtonbar.h"
#include "jqr/mgr/MgrForm.h"
#include "jqr/mgr/MgrMainwin.h"
#include "jqr/mgr/MgrMenubar.h"
#include "jqr/mgr/MgrPane.h"
#include "jqr/mgr/MgrRowcol.h"
#include "jqr/pg/Pg.h"

namespace {

// Pairs the item names with the codes handled in _item; the null entry ends the table. Several
// buttons have codes of their own but share a case there with the menu item of the same effect.
_MenuFunctionSpec awinItems[] = {{"show", AWIN_SHOW},
                                 {"goto-prev", AWIN_GOTO_PREV},
                                 {"goto-current", AWIN_GOTO_CURRENT},
                                 {"goto-next", AWIN_GOTO_NEXT},
                                 {"delete", AWIN_DELETE},
                                 {"export", AWIN_EXPORT},
                                 {"close", AWIN_CLOSE},
                                 {"new", AWIN_NEW},
                                 {"open", AWIN_OPEN},
                                 {"save", AWIN_SAVE},
                                 {"save-as", AWIN_SAVE_AS},
                                 {"remove", AWIN_REMOVE},
                                 {"title", AWIN_SORT_TITLE},
                                 {"owner", AWIN_SORT_OWNER},
                                 {"access", AWIN_SORT_ACCESS},
                                 {"date", AWIN_SORT_DATE},
                                 {"type", AWIN_SORT_TYPE},
                                 {"location", AWIN_SORT_LOCATION},
                                 {"gprev-button", AWIN_GPREV_BUTTON},
                                 {"gcurr-button", AWIN_GCURR_BUTTON},
                                 {"gnext-button", AWIN_GNEXT_BUTTON},
                                 {"new-button", AWIN_NEW_BUTTON},
                                 {"edit-button", AWIN_EDIT_BUTTON},
                                 {"delete-button", AWIN_DELETE_BUTTON},
                                 {"ok-button", AWIN_OK_BUTTON},
                                 {"apply-button", AWIN_APPLY_BUTTON},
                                 {"cancel-button", AWIN_CANCEL_BUTTON},
                                 {"ok", AWIN_OK},
                                 {"cancel", AWIN_CANCEL},
                                 {"public-filter", AWIN_PUBLIC_FILTER},
                                 {"private-filter", AWIN_PRIVATE_FILTER},
                                 {nullptr, 0}};

enum { PATH_EXPORTS = 81, PATH_PRIVATE_FILTERS = 82, PATH_PUBLIC_FILTERS = 83 };
// The format in padded repeats this number as literal text, so the two have to change together.
const int LABEL_WIDTH = 127;
// An array rather than a pointer, so that sizeof gives the text's size: 6 with the terminating
// zero, hence 5 characters to compare.
const char HELP_PREFIX[] = "help-";
// The sort item of each key.
const int SORT_ITEMS[AWIN_KEYS] = {AWIN_SORT_TITLE, AWIN_SORT_OWNER,  AWIN_SORT_DATE,
                                   AWIN_SORT_TYPE,  AWIN_SORT_ACCESS, AWIN_SORT_LOCATION};

// The void pointer has to be made from an Awin pointer, as _build does by passing this. Awin has
// two base classes, and a pointer to one of them may hold a different address, which the cast back
// could not correct.
void _AWINhandleItems(MenuBuilder*, void* window, int code, int state)
{
    static_cast<Awin*>(window)->_item(code, state);
}

void _AWINdefaultCallback(MenuBuilder*, void* window, char* name, int)
{
    static_cast<Awin*>(window)->_defaultItem(name);
}

void _AWINannotListDoubleCallback(Ctl*, void* window, void*, void*)
{
    static_cast<Awin*>(window)->_rowAction(AWIN_MSG_GOTO);
}

// The list passes the position itself in the pointer argument; the cast through long recovers the
// number without dereferencing anything.
void _AWINlistCallback(Ctl*, void* window, void* position, void*)
{
    static_cast<Awin*>(window)->_groupChosen((int)(long)position);
}

void _AWINlistDefaultCallback(Ctl*, void* window, void*, void* text)
{
    if (text)
        static_cast<Awin*>(window)->_listCallback((const char*)text, true);
}

// Gives an empty string when there is no base or PATHsprintf reports failure. The result is a
// std::string, so the text is copied out before the local buffer goes away.
std::string directory(int row, const char* base)
{
    char path[PATH_BUFSIZE];
    return base && *base && PATHsprintf(path, row, base) ? path : "";
}

std::string padded(const char* text)
{
    char out[LABEL_WIDTH + 1];
    // Pads on the right with blanks and cuts at 127 characters: "abc" becomes abc and 124 blanks.
    // The buffer has one byte more for the terminating zero, and a null text gives blanks only.
    snprintf(out, sizeof out, "%-127.127s", text ? text : "");
    return out;
}

} // namespace

// Sets up the filter, the directories and the type names before _build, which already fills the
// lists from them. The book's annotation list stays the caller's: it is kept as a pointer and is
// not freed here, so it must stay valid while the window can still reload it.
Awin::Awin(Pg* pg, WinObj*, const char* name, const char* title, _Annot* annots, _Ilist* types,
           const char* privateBase, const char* publicBase, AwinCallback callback, void* clientData,
           long flags)
    : WinBase(pg, name, "Awin", title, WIN_TOP_LEVEL, nullptr), MenuBuilder(pg, AWIN_ITEM_COUNT),
      _bookAnnots(annots), _annots(nullptr), _callback(callback), _clientData(clientData),
      _fileMode(0), _modified(0), _fileCancelled(0), _waiting(0), _editing(0), _locValue(0),
      _accessValue(0), _typeValue(0), _selectedKey(0), _selectedPosition(0), _matchPosition(0),
      _fromTime(0), _toTime(0), _question(nullptr), _questionKind(0), _waitDepth(0),
      _alive(std::make_shared<bool>(true))
{
    AWINdefaultFilter(&_filter);
    _privateDir = directory(PATH_PRIVATE_FILTERS, privateBase);
    _publicDir = directory(PATH_PUBLIC_FILTERS, publicBase);
    _exportDir = directory(PATH_EXPORTS, publicBase);
    _currentDir = _privateDir;
    // The list counts from 1, so the last position is included; a null list leaves the names
    // empty.
    for (int i = 1; types && i <= ILISTinqPosnL(types); i++)
        _typeNames.push_back(ILISTinqNameN(types, i));
    _build(flags);
}

// Builds both panes, then the dialogs, then loads the first contents, and maps the outer
// containers last. Each startGen names the parent for the loadFile that follows it, so these pairs
// must stay together. The widgets must exist before _loadAnnotList and _handleFileDir run.
void Awin::_build(long flags)
{
    Pg* pg = WinBase::pg;
    MgrMainwin* main = new MgrMainwin("main", pg, this, 0);
    startGen(awinItems, this, _AWINhandleItems, _AWINdefaultCallback, main->getMenubar(), nullptr);
    loadFile("awin2");
    MgrPane* panes = new MgrPane("panes", pg, main, MGR_VERTICAL);

    MgrForm* annotPane = new MgrForm("annot_pane", pg, panes);
    CtlLabel* annotLabel = new CtlLabel("annotlabel", pg, annotPane, 0);
    annotLabel->setLabel(AWIN_MSG_ANNOTATIONS_OF_THIS_BOOK);
    _tabLabel = new CtlLabel("tablabel", pg, annotPane, 0);
    // Padded texts: centred, they would show their blanks.
    _tabLabel->setAlignment(CTL_ALIGN_BEGINNING);
    _tabList = new CtlList("tablist", pg, annotPane);
    _tabList->setVisibleItemCount(7);
    _tabList->addCallback(0, _AWINannotListDoubleCallback, this);
    MgrRowcol* gotoRow = new MgrRowcol("goto", pg, annotPane, MGR_HORIZONTAL);
    CtlLabel* gotoLabel = new CtlLabel("goto_label", pg, gotoRow, 0);
    gotoLabel->setLabel(AWIN_MSG_GO_TO);
    gotoLabel->map();
    startGen(awinItems, nullptr, gotoRow);
    loadFile("awin3");
    annotPane->attachTopToForm(annotLabel, -1);
    annotPane->attachLeftToForm(annotLabel, -1);
    annotPane->attachTopToSister(_tabLabel, annotLabel, -1);
    annotPane->attachLeftToForm(_tabLabel, -1);
    // The list is attached on all four sides, between the heading label and the goto row, so it
    // takes up the height that the others leave.
    annotPane->attachTopToSister(_tabList, _tabLabel, -1);
    annotPane->attachLeftToForm(_tabList, -1);
    annotPane->attachRightToForm(_tabList, -1);
    annotPane->attachBottomToSister(_tabList, gotoRow, -1);
    annotPane->attachLeftToForm(gotoRow, -1);
    annotPane->attachBottomToForm(gotoRow, -1);

    MgrForm* filterPane = new MgrForm("filter_pane", pg, panes);
    MgrRowcol* labelRow = new MgrRowcol("filterLabel_rc", pg, filterPane, MGR_HORIZONTAL);
    CtlLabel* filterLabel = new CtlLabel("filter", pg, labelRow, 0);
    filterLabel->setLabel(AWIN_MSG_FILTER_GROUP_FILE);
    _groupLabel = new CtlLabel("filterGroupname", pg, labelRow, 0);
    _groupLabel->setAlignment(CTL_ALIGN_BEGINNING);
    MgrForm* groupForm = new MgrForm("filterGroup", pg, filterPane);
    _groupList = new CtlList("filter_group", pg, groupForm);
    _groupList->setVisibleItemCount(4);
    // Kind 1 delivers a position to _groupChosen, while kind 0 delivers the item's text to
    // _listCallback.
    _groupList->addCallback(1, _AWINlistCallback, this);
    _groupList->addCallback(0, _AWINlistDefaultCallback, this);
    MgrRowcol* buttons = new MgrRowcol("filterbuttons_rc", pg, groupForm, MGR_VERTICAL);
    startGen(awinItems, nullptr, buttons);
    loadFile("awin4");
    groupForm->attachTopToForm(_groupList, -1);
    groupForm->attachLeftToForm(_groupList, -1);
    groupForm->attachBottomToForm(_groupList, -1);
    groupForm->attachRightToSister(_groupList, buttons, -1);
    groupForm->attachTopToForm(buttons, -1);
    groupForm->attachRightToForm(buttons, -1);
    filterPane->attachTopToForm(labelRow, -1);
    filterPane->attachLeftToForm(labelRow, -1);
    filterPane->attachTopToSister(groupForm, labelRow, -1);
    filterPane->attachLeftToForm(groupForm, -1);
    filterPane->attachRightToForm(groupForm, -1);
    filterPane->attachBottomToForm(groupForm, -1);
    WinObj* shown[] = {annotLabel, _tabLabel,  _tabList, gotoRow,   filterLabel, _groupLabel,
                       labelRow,   _groupList, buttons,  groupForm, annotPane,   filterPane};
    for (WinObj* w : shown)
        w->map();

    _buildFilterDialog();
    _buildFileDialog();
    endGen();
    MenuBuilder::setState(AWIN_SORT_TITLE, 1);
    _newGroups();
    _loadAnnotList();
    // Positions start at 1. Selecting a row here gives the goto and delete items something to act
    // on from the start.
    if (!_rows.empty())
        _tabList->selectItem(1);
    MenuBuilder::setState(AWIN_PRIVATE_FILTER, 1);
    // Applies the directory explicitly, by the same call that _item makes when this item is turned
    // on.
    _handleFileDir(AWIN_PRIVATE_FILTER);
    if (flags & AWIN_NO_SAVE) {
        MenuBuilder::setSensitivity(AWIN_SAVE, 0);
        MenuBuilder::setSensitivity(AWIN_SAVE_AS, 0);
    }
    panes->map();
    main->map();
}

// Frees only what the window owns: the open question, if there is one, and its own copy of the
// annotations.
Awin::~Awin()
{
    // A nested wait under way ends; a question goes before the window it stands over.
    *_alive = false;
    delete _question;
    ANNOTdestroy(_annots);
}

void Awin::setLabel(const char* text)
{
    _groupLabel->setLabel(padded(text).c_str());
}

void Awin::setAnnotListLabel(const char* text)
{
    _tabLabel->setLabel(padded(text).c_str());
}

void Awin::reset()
{
    _loadAnnotList();
    _exeFilter(false);
}

// The callback takes a pointer for a result, so a dummy is supplied; whatever is stored there is
// dropped.
void Awin::_sendChanged()
{
    int ignored = 0;
    if (_callback)
        _callback(this, AWIN_MSG_CHANGED, nullptr, nullptr, 0, &ignored);
}

// Replaces the window's copy with a fresh one of the book's annotations, or keeps the present one
// when there is no book list. The rows were built from the copy just freed, so _exeSort has to
// follow.
void Awin::_loadAnnotList()
{
    if (_bookAnnots) {
        ANNOTdestroy(_annots);
        _annots = AWINcopyAnnots(_bookAnnots);
        _sendChanged();
    }
    _exeSort();
}

void Awin::_exeSort()
{
    // Remembers the position, not the annotation, because clearing the list loses the selection.
    // After a new sort, position 3 is selected again even if another annotation now stands there.
    int selected = _tabList->getSelectedPosition();
    _tabList->clear();
    Pg* pg = WinBase::pg;
    AwinAccessNames access = {pg->lookupString(LWIN_MSG_SHARED, 0),
                              pg->lookupString(LWIN_MSG_PRIVATE, 0)};
    _rows = AWINbuildRows(_annots, _filter, access);
    for (const AwinRow& row : _rows)
        _tabList->addItem(row.text.c_str(), 0);
    // Fewer rows may be left than before: with position 4 remembered and two rows remaining,
    // nothing is selected.
    if (selected > 0 && selected <= (int)_rows.size())
        _tabList->selectItem(selected);
    std::string headings[AWIN_KEYS];
    for (int key = 0; key < AWIN_KEYS; key++)
        headings[key] = pg->lookupString(AWIN_HEADINGS[key], 0);
    setAnnotListLabel(AWINheading(_filter, headings).c_str());
}

// Makes key the first sort criterion by swapping it with the present first one; the others keep
// their places. From 0,1,2,3,4,5, key 3 gives 3,1,2,0,4,5. If key is already first, the order
// stays as it is, but the list is still rebuilt.
void Awin::_setSortOrder(int key)
{
    bool hidden[AWIN_KEYS];
    // Read before the swap, while the dialog's columns still follow the old order, and handed to
    // _relabelColumns afterwards.
    _dialogHidden(hidden);
    int* order = _filter.sortOrder;
    for (int i = 1; i < AWIN_KEYS; i++)
        if (order[i] == key) {
            order[i] = order[0];
            order[0] = key;
        }
    _relabelColumns(hidden);
    _exeSort();
}

void Awin::_resetSortMenu()
{
    for (int item : SORT_ITEMS)
        MenuBuilder::setState(item, 0);
    // The keys index SORT_ITEMS, whose order differs from the menu's: a first key of 2 marks the
    // date item.
    MenuBuilder::setState(SORT_ITEMS[_filter.sortOrder[0]], 1);
}

// Returns a position from 1 to the number of rows, or 0 for no usable selection, so callers can
// test it as a flag and index _rows with the result less 1.
int Awin::_selectedRow()
{
    int position = _tabList->getSelectedPosition();
    return position >= 1 && position <= (int)_rows.size() ? position : 0;
}

// Reports the selected row to the application under the given message. A missing selection shows
// an error even when no callback is set.
void Awin::_rowAction(int message)
{
    int row = _selectedRow();
    if (!row) {
        showError(AWIN_ERR_NO_ROW);
        return;
    }
    if (!_callback)
        return;
    // The row's own annotation: its place on the element tells two equal rows apart.
    AwinRow& r = _rows[row - 1];
    // Carries the row's nth into the callback; what comes back in it is not used. The title and
    // owner pointers lead into the row itself, so they are good only until _rows is rebuilt.
    int result = r.nth;
    _callback(this, (AwinMessage)message, &r.title[0], &r.owner[0], (unsigned long)r.element,
              &result);
}

// Carries out one menu or button code. The selected row is read once at the top, so the cases that
// move the selection work from the position before the move.
void Awin::_item(int code, int state)
{
    int row = _selectedRow();
    switch (code) {
    case AWIN_SHOW:
        _rowAction(AWIN_MSG_OPEN);
        break;
    case AWIN_GOTO_PREV:
    case AWIN_GPREV_BUTTON:
        // From row 3 the selection moves to 2, which is scrolled to the top. On row 1 nothing
        // moves and the goto is sent for row 1 again; with no selection _rowAction shows the
        // error.
        if (row > 1) {
            _tabList->deselectItem(row);
            _tabList->selectItem(row - 1);
            _tabList->setTopPosition(row - 1);
        }
        _rowAction(AWIN_MSG_GOTO);
        break;
    case AWIN_GOTO_CURRENT:
    case AWIN_GCURR_BUTTON:
        _rowAction(AWIN_MSG_GOTO);
        break;
    case AWIN_GOTO_NEXT:
    case AWIN_GNEXT_BUTTON:
        // The test for a nonzero row is needed: without it, no selection (0) would count as below
        // the row count and select row 1. On the last row the selection stays and the goto is
        // repeated.
        if (row && row < (int)_rows.size()) {
            _tabList->deselectItem(row);
            _tabList->selectItem(row + 1);
            _tabList->setBottomPosition(row + 1);
        }
        _rowAction(AWIN_MSG_GOTO);
        break;
    case AWIN_DELETE:
        _rowAction(AWIN_MSG_DELETE);
        break;
    case AWIN_EXPORT:
        _manageFileDialog(AWIN_MSG_EXPORT_THE_ANNOTATIONS_AS, AWIN_FILE_EXPORT);
        break;
    case AWIN_CLOSE:
        // A refused check keeps the window open. Otherwise the application is told to close it,
        // and this case touches no member after the callback.
        if (_modified && !_saveCheck(true))
            break;
        if (_callback) {
            int ignored = 0;
            _callback(this, AWIN_MSG_CLOSE, nullptr, nullptr, 0, &ignored);
        }
        break;
    case AWIN_NEW:
        if (!_modified || _saveCheck(false))
            _newGroups();
        break;
    case AWIN_OPEN:
        if (!_modified || _saveCheck(false))
            _manageFileDialog(LWIN_MSG_OPEN_LIST, AWIN_FILE_OPEN);
        break;
    case AWIN_SAVE:
        // Without a file name yet, saving takes the same dialog as Save As, under another title.
        if (!_groupFile.empty())
            _save(_groupFile.c_str());
        else
            _manageFileDialog(AWIN_MSG_SAVE_GROUPS, AWIN_FILE_SAVE);
        break;
    case AWIN_SAVE_AS:
        _manageFileDialog(AWIN_MSG_SAVE_GROUPS_AS, AWIN_FILE_SAVE);
        break;
    case AWIN_REMOVE:
        _manageFileDialog(LWIN_MSG_REMOVE_LIST, AWIN_FILE_REMOVE);
        break;
    case AWIN_SORT_TITLE:
    case AWIN_SORT_OWNER:
    case AWIN_SORT_ACCESS:
    case AWIN_SORT_DATE:
    case AWIN_SORT_TYPE:
    case AWIN_SORT_LOCATION:
        // Translates the menu code into its key by searching SORT_ITEMS, since codes and keys are
        // numbered differently.
        for (int key = 0; key < AWIN_KEYS; key++)
            if (SORT_ITEMS[key] == code)
                _setSortOrder(key);
        break;
    case AWIN_NEW_BUTTON:
        // Starts from a default filter and an empty name, and clears _editing so that the entry
        // counts as a new group.
        _fillDialog(AwinFilter(), "");
        _locOption->setOption(0);
        _locValue = 0;
        _sortSelect(0);
        _editing = 0;
        _showDialog(AWIN_MSG_NEW_FILTER, "");
        break;
    case AWIN_EDIT_BUTTON:
        if (_groupList->getSelectedPosition() <= 0) {
            showError(AWIN_ERR_NO_GROUP);
        } else if (_groupList->getSelectedPosition() <= 2) {
            // Positions 1 and 2 hold the built-in groups, which cannot be edited; the first
            // editable one is at position 3.
            showError(AWIN_ERR_BUILT_IN_GROUP);
        } else {
            // The returned text belongs to the caller, so it is copied into a string and then
            // freed; a null result becomes an empty name.
            char* name = _groupList->getSelectedItem();
            std::string group = name ? name : "";
            free(name);
            _editing = 1;
            _listCallback(group, false);
            _sortSelect(0);
            _showDialog(AWIN_MSG_EDIT_FILTER, group);
            // Until the dialog is answered, a group stored under this name replaces it.
            if (!_waitSynchDialog())
                return;
            _editing = 0;
        }
        break;
    case AWIN_DELETE_BUTTON:
        _deleteGroup();
        break;
    case AWIN_OK_BUTTON:
        _okButton();
        break;
    // Applies the filter and, unlike Cancel, leaves the dialog on the screen.
    case AWIN_APPLY_BUTTON:
        _startWait();
        _exeFilter(false);
        _endWait();
        _editing = 0;
        _waiting = 0;
        break;
    case AWIN_CANCEL_BUTTON:
        // The groups are as they were: a cancel changes nothing about unsaved ones.
        _filterDialog->unmap();
        _editing = 0;
        // Takes the path of a click on the group that is still selected.
        _groupChosen(_groupList->getSelectedPosition());
        _waiting = 0;
        break;
    case AWIN_PUBLIC_FILTER:
    case AWIN_PRIVATE_FILTER:
        // An item being turned off also arrives here, with state 0; only the one turned on sets
        // the directory.
        if (state)
            _handleFileDir(code);
        break;
    default:
        break;
    }
}

// Receives item names that have no code in awinItems and passes them to the application.
void Awin::_defaultItem(const char* name)
{
    if (!name || !*name || !_callback)
        return;
    int ignored = 0;
    // The prefix is stripped from help requests: "help-filter" is sent as "filter". Any other name
    // goes out whole as an application message.
    if (!strncmp(name, HELP_PREFIX, sizeof HELP_PREFIX - 1))
        _callback(this, AWIN_MSG_HELP, (char*)name + sizeof HELP_PREFIX - 1, nullptr, 0, &ignored);
    else
        _callback(this, AWIN_MSG_APPLICATION, (char*)name, nullptr, 0, &ignored);
}
