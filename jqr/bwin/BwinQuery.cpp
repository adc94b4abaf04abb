// The library window's collection query: one collection-index handle and one query per
// collection, a count for each book (at once, or "    ?" to be refined later one book per idle
// call), and undo.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/stp.h"
#include "engine/qnb/qnb.h"
#include "jqr/bwin/Bwin.h"
#include "jqr/ctl/CtlCombo.h"
#include "jqr/ctl/CtlList.h"
#include "jqr/ctl/CtlTextForm.h"
#include "jqr/ctl/CtlToggleButton.h"
#include "jqr/pg/Pg.h"

namespace {

enum { PATH_LIBIDX = 2 };
// STATUS_NO_HITS starts set for each query and is cleared by the first book with a hit; the other
// two are collected from QNBnewQuery.
enum { STATUS_WARNING = 0x001, STATUS_NO_HITS = 0x004, STATUS_APPROXIMATE = 0x200 };
const int POOL_SIZE_CLASS = 2;

char _BWINrefine(void* window)
{
    return static_cast<Bwin*>(window)->_refine();
}

// The collection's index folder, or empty when it has none.
std::string indexDir(const char* collection)
{
    char path[PATH_BUFSIZE];
    if (!collection || !PATHsprintf(path, PATH_LIBIDX, collection) || OSfile(path) != 2)
        return std::string();
    return path;
}

// One pool holds handles and queries as untyped pointers, so the first letter tells them apart:
// 'd' a handle, 'q' an exact query, 'h' an approximate one. For "/books" the handle's key is
// "d/books".
std::string key(char kind, const char* collection)
{
    return std::string(1, kind) + collection;
}

} // namespace

int Bwin::_listItem(BwinList* list, const char* collection, const char* book, char* status,
                    long what)
{
    // The list was rebuilt, so the column, the pooled queries and the undo rows of the old books
    // are dropped.
    if (!collection && !book && !status) {
        list->setColumnMode(0);
        _resetQueryState();
        return 1;
    }
    switch (what) {
    case BWIN_OPEN:
        _messageOpen(list, collection, book);
        return 1;
    case BWIN_CLOSE:
        if (_callback)
            _callback(this, BWIN_MSG_CLOSE, (void*)collection, (void*)book, nullptr);
        return 1;
    case BWIN_QUERY:
        return _itemQuery(collection, book, status, false);
    default:
        return 1;
    }
}

void Bwin::_resetQueryState()
{
    _statusShown = 0;
    _refreshElements();
    _cleanQueries();
    _queryField->clear();
    _queryText[0] = _insideElement[0] = '\0';
}

void Bwin::_messageOpen(BwinList* list, const char* collection, const char* book)
{
    char query[QNB_REWRITE_SIZE];
    snprintf(query, sizeof query, "%s", _queryText);
    if (*query && collection && book) {
        std::string dir = indexDir(collection);
        // Opened afresh, since the handles of the query are gone once nothing is left to refine.
        // If the rewriting does not succeed, the text goes out as typed, without the element.
        _Qnb* qnb = dir.empty() ? nullptr : QNBnew(dir.c_str(), QNB_OPEN);
        char rewritten[QNB_REWRITE_SIZE];
        if (qnb && *_insideElement &&
            QNBwhatIsRealInsideQuery(qnb, book, _queryText, _insideElement, rewritten))
            snprintf(query, sizeof query, "%s", rewritten);
        QNBdestroy(qnb);
    }
    if (!_callback)
        return;
    // Set only for the length of the call. The query text lies in this function's buffer, so the
    // receiver must copy what it wants to keep.
    _opening = list;
    _callback(this, BWIN_MSG_OPEN, (void*)collection, (void*)book, *query ? query : nullptr);
    _opening = nullptr;
}

void Bwin::_insideChanged(char on)
{
    _elementCombo->setSensitivity(on);
}

// Offers the elements of the selected collections' indexes. One index that opens is enough to
// allow searching; the inside toggle also needs at least one element. Undo is given up, as the
// saved rows belong to the lists before the change.
void Bwin::_refreshElements()
{
    _Ilist* collections = ILISTnew(0, 1, nullptr, nullptr);
    _Ilist* names = ILISTnew(0, 0, nullptr, nullptr);
    bool indexed = false;
    if (collections && names) {
        _list->getLibraryItems(collections, 1, 2);
        for (int i = 1; i <= ILISTinqPosnL(collections); i++) {
            std::string dir = indexDir(ILISTinqNameN(collections, i));
            _Qnb* qnb = dir.empty() ? nullptr : QNBnew(dir.c_str(), QNB_OPEN);
            if (!qnb)
                continue;
            indexed = true;
            QNBwhichElementsMatter(qnb, names);
            QNBdestroy(qnb);
        }
    }
    _insideToggle->setState(0);
    _elementCombo->setSensitivity(0);
    _elementCombo->reset();
    _elementCombo->addItem(BWIN_MSG_ANY_ELEMENT, nullptr);
    int count = names ? ILISTinqPosnL(names) : 0;
    for (int i = 1; i <= count; i++)
        _elementCombo->addItem(ILISTinqNameN(names, i), nullptr);
    _insideToggle->setSensitivity(count > 0);
    _elementCombo->setOption(count > 0 ? 1 : 0);
    MenuBuilder::setSensitivity(BWIN_DO_SEARCH, indexed);
    _queryField->setSensitivity(indexed);
    MenuBuilder::setSensitivity(BWIN_UNDO, 0);
    delete _undoItems;
    _undoItems = nullptr;
    ILISTdestroy(collections);
    ILISTdestroy(names);
}

void Bwin::_cleanQueries()
{
    // Stopped first: an idle call works with the handles and queries freed below.
    _stopBackground();
    if (_queries) {
        char* name = nullptr;
        void* data = nullptr;
        STRPOOLstartSeq(_queries);
        while (STRPOOLnextSeq(_queries, &name, &data))
            if (name && data) {
                if (name[0] == 'd')
                    QNBdestroy(static_cast<_Qnb*>(data));
                else
                    QNBdestroyQuery(static_cast<_QnbQuery*>(data));
            }
        STRPOOLdestroy(_queries);
        _queries = nullptr;
    }
    _insideQuery = 0;
    // Row 0 means nothing to refine, and _startBackground will not start from it.
    _nextRow = _lastRow = 0;
}

void Bwin::_performQuery()
{
    char* text = _queryField->getText();
    const char* element = _insideToggle->getState() ? _elementCombo->getCurrentString() : nullptr;
    // The texts have room for 255 and 63 characters: a longer one is refused and said, not cut
    // into another query.
    size_t length = text ? strlen(text) : 0;
    if (length >= sizeof _queryText) {
        free(text);
        _queryField->showError(QVM_ERR_QUERY_TOO_LONG, static_cast<int>(length),
                               static_cast<int>(sizeof _queryText - 1));
        return;
    }
    if (element && strlen(element) >= sizeof _insideElement) {
        free(text);
        WinBase::pg->beep(50, 1);
        return;
    }
    // Done only after the text is accepted, so a refused query leaves the earlier undo rows. There
    // is one level: each query replaces them.
    delete _undoItems;
    _undoItems = new BwinRows(_list->saveRows());
    _undoStatusShown = _statusShown;
    MenuBuilder::setSensitivity(BWIN_UNDO, 1);
    _cleanQueries();
    _queries = STRPOOLnew(POOL_SIZE_CLASS);
    _queryStatus = STATUS_NO_HITS;
    _needsRefine = 0;
    snprintf(_queryText, sizeof _queryText, "%s", text ? text : "");
    free(text);
    snprintf(_insideElement, sizeof _insideElement, "%s", element ? element : "");
    _insideQuery = element ? 1 : 0;
    // Must come before the walk: from plain names it makes the walk add a column, while with a
    // column already shown the counts are replaced.
    _list->setColumnMode(1);
    _statusShown = 1;
    int selected = _list->_books->getSelectedPosition();
    _walkBooks(BWIN_QUERY, selected > 0, 1);
    _report();
    if (!_needsRefine) {
        _queryField->selectAll();
        _cleanQueries();
        return;
    }
    // Counted after the walk, which drops books without hits. _nextRow at 1 lets _startBackground
    // begin, now or later.
    _lastRow = _list->getNumRows();
    _nextRow = 1;
    if (_refineInBackground)
        _startBackground();
}

void Bwin::_report()
{
    if (_queryStatus & STATUS_WARNING)
        _queryField->showError(QVM_ERR_STOP_WORDS_LEFT_OUT);
    else if (_queryStatus & STATUS_NO_HITS)
        _queryField->showError(QVM_ERR_NOTHING_FOUND);
}

void* Bwin::_collectionHandle(const char* collection)
{
    std::string handleKey = key('d', collection);
    void* handle = STRPOOLfind(_queries, handleKey.c_str());
    if (handle)
        return handle;
    std::string dir = indexDir(collection);
    handle = dir.empty() ? nullptr : QNBnew(dir.c_str(), QNB_OPEN);
    // The pool owns the handle until _cleanQueries. A failed opening is not stored, so the next
    // book of the collection tries again.
    if (handle)
        STRPOOLadd(_queries, handleKey.c_str(), handle);
    return handle;
}

void* Bwin::_collectionQuery(void* handle, const char* collection, bool* approximate)
{
    // The key's letter keeps the approximate flag, so a later book gets it back without a new
    // query.
    std::string exact = key('q', collection), rough = key('h', collection);
    if (void* query = STRPOOLfind(_queries, exact.c_str())) {
        *approximate = false;
        return query;
    }
    if (void* query = STRPOOLfind(_queries, rough.c_str())) {
        *approximate = true;
        return query;
    }
    _Qnb* qnb = static_cast<_Qnb*>(handle);
    QNBsetAccentOptions(qnb, _noAccent, _accent);
    char inside[sizeof _queryText + sizeof _insideElement + 16];
    const char* text = _queryText;
    if (*_insideElement) {
        // The fixed part adds 12 characters, so the longest text and element need 255 + 63 + 12
        // and a terminator, 331 of the 336 bytes.
        snprintf(inside, sizeof inside, "(%s) inside <%s>", _queryText, _insideElement);
        text = inside;
    }
    // The receiver is given the address of text and may put another query in its place; null then
    // counts as an empty query.
    if (_callback)
        _callback(this, BWIN_MSG_QUERY, _clientData, (void*)text, (void*)&text);
    int status = 0;
    _QnbQuery* query = QNBnewQuery(qnb, text ? text : "", _insideQuery, &status);
    // Other bits are masked off, so nothing returned here can set STATUS_NO_HITS again after a hit
    // in another collection.
    _queryStatus |= status & (STATUS_WARNING | STATUS_APPROXIMATE);
    if (!query)
        return nullptr;
    *approximate = (status & STATUS_APPROXIMATE) != 0;
    STRPOOLadd(_queries, (*approximate ? rough : exact).c_str(), query);
    return query;
}

// Answers as the item callback does: 0 drops the book, 1 keeps it, -1 ends the walk. For an
// approximate query the first pass only marks the book as still to refine; the background pass
// asks for the exact hits and writes the count.
int Bwin::_itemQuery(const char* collection, const char* book, char* status, bool background)
{
    if (!_queries || !collection || !book)
        return 0;
    void* handle = _collectionHandle(collection);
    // A collection without an index has nothing to find; one whose index cannot be read keeps
    // its books listed, as the query could not look into them.
    if (!handle)
        return indexDir(collection).empty() ? 0 : 1;
    bool approximate = false;
    void* query = _collectionQuery(handle, collection, &approximate);
    if (!query)
        return 0;
    if (background && status[4] != '?') {
        _queryStatus &= ~STATUS_NO_HITS;
        return 1;
    }
    long n = 0;
    int result = background && approximate
                     ? QNBqueryExactHits(static_cast<_QnbQuery*>(query), collection, book, &n)
                     : QNBqueryHowManyInBook(static_cast<_Qnb*>(handle),
                                             static_cast<_QnbQuery*>(query), 0, book, &n);
    if (result == 0 || result == 2 || result == 3)
        return 0;
    if (result != 1)
        return -1;
    if (!background && approximate) {
        // Gives four blanks and '?', which puts the mark at status[4], where _refine looks for it.
        snprintf(status, BWIN_STATUS_SIZE, "%5c", '?');
        _needsRefine = 1;
    } else {
        // With _feedback 1 the column only says 1 or 0; with 2 it is the natural logarithm plus
        // one, cut to a whole number: 1 hit gives 1, 100 hits give 5 (4.6 + 1). The test for n < 1
        // keeps log away from zero.
        long shown = n;
        if (_feedback == 1)
            shown = n > 0 ? 1 : 0;
        else if (_feedback == 2)
            shown = n < 1 ? 0 : (long)(log((double)n) + 1);
        snprintf(status, BWIN_STATUS_SIZE, "%5ld", shown);
    }
    if (n < 1)
        return 0;
    _queryStatus &= ~STATUS_NO_HITS;
    return 1;
}

void Bwin::_startBackground()
{
    if (!_backgroundId && _queries && _nextRow > 0)
        _backgroundId = WinBase::pg->addBackgroundFunction(_BWINrefine, this);
}

void Bwin::_stopBackground()
{
    if (_backgroundId)
        WinBase::pg->deleteBackgroundFunction(_backgroundId);
    _backgroundId = 0;
}

char Bwin::_refine()
{
    if (_nextRow > _lastRow) {
        _backgroundId = 0;
        // Exact counts were written in place during the pass, so sorting waits until no row is
        // left to step through.
        _list->resort();
        return 1;
    }
    char collection[BWIN_PATH_SIZE], book[BWIN_NAME_SIZE], status[BWIN_STATUS_SIZE];
    if (!_list->getItemX(_nextRow, collection, book, status)) {
        _backgroundId = 0;
        _nextRow++;
        return 1;
    }
    // The status column is five places and a blank: its fifth place says "still to refine".
    if (status[4] != '?') {
        _nextRow++;
        return 0;
    }
    int result = _itemQuery(collection, book, status, true);
    if (result < 0) {
        _backgroundId = 0;
        return 1;
    }
    if (result == 0) {
        // The next row moves up into this place, so _nextRow stays: dropping row 3 of 10 leaves 9,
        // and the old row 4 is now row 3.
        _list->deleteItem(_nextRow);
        _lastRow--;
    } else {
        _list->setItemData(_nextRow, status);
        _nextRow++;
    }
    return 0;
}

void Bwin::_undo()
{
    MenuBuilder::setSensitivity(BWIN_UNDO, 0);
    if (!_undoItems)
        return;
    // The saved lines have no rows left to refine.
    _cleanQueries();
    // The mode must match the saved lines, which carry a column only if one was shown when they
    // were saved. restoreRows does not change the mode itself.
    _list->setColumnMode(_undoStatusShown);
    _statusShown = _undoStatusShown;
    _list->restoreRows(*_undoItems);
    _queryField->clear();
    delete _undoItems;
    _undoItems = nullptr;
    _queryText[0] = _insideElement[0] = '\0';
}
