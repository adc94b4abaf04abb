/*
 * Fills two side-by-side lists, collections and books, and keeps a record behind each book line. A
 * changed selection leads to reset(), which gathers rows through _addCollection, sorts them unless
 * a book list file asks otherwise, and hands them to _show. List position n, counted from 1,
 * belongs to _rows[n - 1], so lines and records must change together. _columnMode says whether
 * lines carry a status column, and the sign of _sorter tells the comparison whether to skip it.
 * The owner works on rows through callbackItems, whose callback keeps, drops or restatuses them.
 */
#include "jqr/bwin/BwinList.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "engine/base/shlf.h"
#include "jqr/bwin/Bwin.h"
#include "jqr/ctl/CtlLabel.h"
#include "jqr/ctl/CtlList.h"

namespace {

// The collection list's share of the window's width: at its own width it would shrink to its
// shortest name and leave its heading under the books' heading.
const int COLLECTIONS_PERCENT = 40;

void _BWINLISTcollections(Ctl*, void* list, void*, void*)
{
    static_cast<BwinList*>(list)->_collectionsChanged();
}

void _BWINLISTbook(Ctl*, void* list, void*, void*)
{
    static_cast<BwinList*>(list)->_bookActivated();
}

CtlList* newList(const char* name, Pg* pg, MgrForm* form, void* userData)
{
    CtlList* list = new CtlList(name, pg, form);
    list->setMode(1);
    list->setVisibleItemCount(10);
    list->setUserData(userData);
    return list;
}

// The text for a status column of five places.
std::string statusText(const char* status)
{
    // Pads on the right to five places and cuts beyond them, so "7" gives "7" and four blanks. The
    // callers add one more blank, which puts the name at BWIN_NAME_START (6), where displayName
    // cuts.
    char text[BWIN_STATUS_SIZE];
    snprintf(text, sizeof text, "%-5.5s", status ? status : "");
    return text;
}

void copyOut(char* to, size_t size, const std::string& text)
{
    if (to)
        snprintf(to, size, "%s", text.c_str());
}

} // namespace

BwinList::BwinList(const char* name, Pg* pg, WinObj* parent, BwinListCallback callback)
    : MgrForm(name, pg, parent), _owner(nullptr), _itemCallback(callback), _collections(nullptr),
      _books(nullptr), _sorter(0), _columnMode(BWIN_NAMES)
{
    CtlLabel* left = new CtlLabel("label", pg, this, 0);
    left->setLabel(BWIN_MSG_COLLECTIONS);
    _collections = newList("tablist1", pg, this, (void*)0);
    _collections->addCallback(1, _BWINLISTcollections, this);
    CtlLabel* right = new CtlLabel("label", pg, this, 0);
    right->setLabel(BWIN_MSG_BOOKS);
    _books = newList("tablist2", pg, this, (void*)1);
    _books->addCallback(0, _BWINLISTbook, this);
    attachTopToForm(left, -1);
    attachLeftToForm(left, -1);
    attachTopToSister(_collections, left, -1);
    attachLeftToForm(_collections, -1);
    // The right half hangs on this list's right edge, so this width also decides where the books
    // and their heading begin.
    attachRightToPosition(_collections, COLLECTIONS_PERCENT);
    attachBottomToForm(_collections, -1);
    attachTopToForm(right, -1);
    attachLeftToSister(right, _collections, -1);
    attachTopToSister(_books, right, -1);
    attachLeftToSister(_books, _collections, -1);
    attachRightToForm(_books, -1);
    attachBottomToForm(_books, -1);
    left->map();
    right->map();
    _collections->map();
    _books->map();
}

BwinList::~BwinList() = default;

// Entries without a display name are not in _collectionNames and serve as their own collection
// name. When two entries share a display name, the first one wins.
std::string BwinList::_collectionName(const std::string& display) const
{
    for (const auto& pair : _collectionNames)
        if (pair.first == display)
            return pair.second;
    return display;
}

std::string BwinList::_line(const std::string& status, const std::string& name) const
{
    if (_columnMode == BWIN_NAMES)
        return name;
    return statusText(status.c_str()) + " " + name;
}

std::string BwinList::displayName(const std::string& line) const
{
    if (_columnMode == BWIN_STATUS)
        return line.size() > BWIN_NAME_START ? line.substr(BWIN_NAME_START) : std::string();
    return line;
}

int BwinList::setDatabaseList(const char* text, char selectFirst)
{
    _collectionNames.clear();
    _Ilist* entries = ILISTnew(0, 1, nullptr, nullptr);
    // A named collection is listed by its name.
    struct Filling {
        _Ilist* entries;
        std::vector<std::pair<std::string, std::string>>& names;
    } filling = {entries, _collectionNames};
    auto add = [](const char* path, const char* name, void* data) {
        auto* into = static_cast<Filling*>(data);
        // For "a=Guides" the list shows "Guides" and the pair leads back to "a"; a bare "a" is
        // shown as it is and needs no pair.
        if (name)
            into->names.emplace_back(name, path);
        if (*(name ? name : path))
            ILISTaddL(into->entries, name ? name : path, nullptr);
        return 0;
    };
    if (entries)
        SHLFsplit(text, 1, add, &filling);
    _collections->clear();
    if (entries)
        _collections->setItems(entries);
    ILISTdestroy(entries);
    _collections->unselectAll();
    // Has to come before reset(), which reads only the selected collections; with none selected
    // the book list ends up empty.
    if (selectFirst && _collections->getNumItems() > 0)
        _collections->selectItem(1);
    return reset();
}

int BwinList::reset()
{
    startWait();
    BwinRows rows;
    // Shared by the selected collections: one file that asks to stay unsorted leaves the whole
    // book list in the order read.
    bool sorted = true;
    int* positions = nullptr;
    int count = 0;
    _collections->getSelectedPositions(&positions, &count);
    for (int i = 0; i < count; i++) {
        const char* shown = _collections->getItem(positions[i]);
        std::string collection = _collectionName(shown ? shown : "");
        _addCollection(collection, &rows, &sorted);
    }
    free(positions);
    if (sorted)
        _sort(&rows);
    _show(rows);
    _books->unselectAll();
    if (_columnMode == BWIN_STATUS_NEW)
        _columnMode = BWIN_STATUS;
    // Comes last, with the new rows in place: the all-null call tells the owner to drop statuses
    // and queries that belonged to the old ones.
    if (_itemCallback)
        _itemCallback(this, nullptr, nullptr, nullptr, nullptr);
    endWait();
    return 0;
}

void BwinList::_sort(BwinRows* rows) const
{
    int sorter = _sorter;
    std::stable_sort(rows->begin(), rows->end(), [sorter](const BwinRow& a, const BwinRow& b) {
        return _BWINlistBefore(a.line, b.line, sorter);
    });
}

void BwinList::_show(const BwinRows& rows)
{
    _rows = rows;
    _Ilist* lines = ILISTnew(0, 1, nullptr, nullptr);
    for (const BwinRow& row : rows)
        if (lines)
            ILISTaddL(lines, row.line.c_str(), nullptr);
    _books->clear();
    if (lines && !rows.empty())
        _books->setItems(lines);
    ILISTdestroy(lines);
}

void BwinList::restoreRows(const BwinRows& rows)
{
    _show(rows);
}

// Record and line go together; otherwise each later line would stand for its neighbour's book.
void BwinList::deleteItem(int row)
{
    if (row < 1 || row > (int)_rows.size())
        return;
    _rows.erase(_rows.begin() + (row - 1));
    _books->deleteItem(row);
}

std::vector<int> BwinList::_walked(char selectedOnly) const
{
    std::vector<int> rows;
    if (selectedOnly) {
        int* positions = nullptr;
        int count = 0;
        _books->getSelectedPositions(&positions, &count);
        for (int i = 0; i < count; i++)
            rows.push_back(positions[i]);
        free(positions);
    } else {
        for (int i = 1; i <= (int)_rows.size(); i++)
            rows.push_back(i);
    }
    return rows;
}

// Collects the kept rows in fresh, which replaces the list only when something changed. As fresh
// holds walked rows alone, a rebuild after a selectedOnly walk also removes the unselected books.
// A callback that keeps each row and leaves its status alone, with resort off, leaves the list as
// it is.
void BwinList::callbackItems(void* data, char selectedOnly, char resort)
{
    std::vector<int> walked = _walked(selectedOnly);
    // The callback may reach the window, which may change the rows: walk a copy.
    BwinRows old = _rows, fresh;
    bool changed = selectedOnly && resort;
    for (size_t i = 0; i < walked.size(); i++) {
        if (walked[i] < 1 || walked[i] > (int)old.size())
            continue;
        const BwinRow& row = old[walked[i] - 1];
        char status[BWIN_STATUS_SIZE] = "";
        if (_columnMode == BWIN_STATUS)
            snprintf(status, sizeof status, "%.6s", row.line.c_str());
        std::string before = status;
        int result = _itemCallback ? _itemCallback(this, row.book.collection.c_str(),
                                                   row.book.name.c_str(), status, data)
                                   : 1;
        if (result == 0) {
            changed = true;
            continue;
        }
        if (result < 0) {
            for (size_t j = i + 1; j < walked.size(); j++)
                if (walked[j] >= 1 && walked[j] <= (int)old.size())
                    fresh.push_back(old[walked[j] - 1]);
            break;
        }
        BwinRow kept = row;
        // On the first walk "Guide" with status "   12" becomes "   12 Guide"; on later walks the
        // old column is cut off first, so columns do not pile up.
        if (_columnMode == BWIN_STATUS_NEW)
            kept.line = statusText(status) + " " + row.line;
        else if (_columnMode == BWIN_STATUS)
            kept.line = statusText(status) + " " + displayName(row.line);
        if (before != status)
            changed = true;
        fresh.push_back(kept);
    }
    if (changed) {
        _sort(&fresh);
        _show(fresh);
    }
    // Waits until here because the loop reads the mode to learn that its old lines had no column
    // yet.
    if (_columnMode == BWIN_STATUS_NEW)
        _columnMode = BWIN_STATUS;
}

// The sign says where the name starts: +1 compares "   12 Guide" from "Guide" on, -1 compares the
// whole line. With -2 there is no status to order by, so _BWINlistBefore falls back to whole lines
// too.
void BwinList::setSorter(int kind)
{
    _sorter = _columnMode == BWIN_STATUS ? kind : -kind;
}

// Switching on from names gives BWIN_STATUS_NEW, so the next walk puts a column in front instead
// of replacing one. Lines are not touched here.
int BwinList::setColumnMode(char on)
{
    if (!on)
        _columnMode = BWIN_NAMES;
    else
        _columnMode = _columnMode == BWIN_NAMES ? BWIN_STATUS_NEW : BWIN_STATUS;
    int kind = abs(_sorter);
    _sorter = _columnMode == BWIN_NAMES ? -kind : kind;
    return _sorter;
}

void BwinList::resort()
{
    BwinRows rows = _rows;
    _sort(&rows);
    _show(rows);
}

// The line keeps its place, so a caller stepping through the rows can go on counting; resort()
// orders them afterwards.
void BwinList::setItemData(int row, const char* status)
{
    if (_columnMode != BWIN_STATUS || row < 1 || row > (int)_rows.size())
        return;
    BwinRow& r = _rows[row - 1];
    r.line = statusText(status) + " " + displayName(r.line);
    _books->setItem(row, r.line.c_str());
}

int BwinList::getItemSel(char* book)
{
    int position = _books->getSelectedPosition();
    if (position < 1 || position > (int)_rows.size())
        return 0;
    copyOut(book, BWIN_NAME_SIZE, _rows[position - 1].book.name);
    return 1;
}

int BwinList::getItemX(int row, char* collection, char* book, char* status)
{
    if (row < 1 || row > (int)_rows.size())
        return 0;
    const BwinRow& r = _rows[row - 1];
    copyOut(status, BWIN_STATUS_SIZE, _columnMode == BWIN_STATUS ? r.line.substr(0, 6) : "");
    copyOut(book, BWIN_NAME_SIZE, r.book.name);
    copyOut(collection, BWIN_PATH_SIZE, r.book.collection);
    return 1;
}

void BwinList::getLibraryItems(_Ilist* out, char selectedOnly, int form)
{
    if (!out)
        return;
    std::vector<int> positions;
    if (selectedOnly) {
        int* selected = nullptr;
        int count = 0;
        _collections->getSelectedPositions(&selected, &count);
        positions.assign(selected, selected + count);
        free(selected);
    } else {
        for (int i = 1; i <= _collections->getNumItems(); i++)
            positions.push_back(i);
    }
    for (int position : positions) {
        const char* shown = _collections->getItem(position);
        std::string display = shown ? shown : "", name = _collectionName(display);
        bool own = name != display;
        std::string entry;
        if (form == 1)
            SHLFappend(entry, name.c_str(), own ? display.c_str() : nullptr);
        else
            entry = form == 0 ? display : name;
        ILISTaddL(out, entry.c_str(), nullptr);
    }
}

// The result lies in one static string that the next match overwrites, or is the argument itself
// when no row matches. The first row with the name decides, whatever its collection.
const char* BwinList::getBookAlias(const char* book)
{
    for (const BwinRow& row : _rows)
        if (book && row.book.name == book) {
            static std::string shown;
            shown = displayName(row.line);
            return shown.c_str();
        }
    return book;
}

// A match points into _collectionNames and ends when setDatabaseList clears it.
const char* BwinList::getDbAlias(const char* collection)
{
    for (const auto& pair : _collectionNames)
        if (collection && pair.second == collection)
            return pair.first.c_str();
    return collection;
}

void BwinList::_collectionsChanged()
{
    // Set first so that _addBook, through _line, makes bare names without an empty status column.
    _columnMode = BWIN_NAMES;
    reset();
}

void BwinList::_bookActivated()
{
    Bwin* owner = _owner;
    callbackItems((void*)BWIN_OPEN, 1, 0);
    // The owner may delete this list (the open-book dialog's): nothing of it is touched after.
    if (owner)
        owner->removeOpenDialog();
}
