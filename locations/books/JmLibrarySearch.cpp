// The library search: parsing a user's text, restricting it to a scope, running it over the
// selected books of every shelf, numbering the hits across the library, reporting the books
// that could not be opened, and cancelling.
#include <cstring>

#include "locations/books/JmBook.h"
#include "locations/books/JmBookDialogs.h"
#include "locations/books/JmBookText.h"
#include "locations/books/JmLibrary.h"
#include "locations/books/JmParser.h"
#include "platform/wf/WfGetResource.h"

namespace {

// Fallback for when there is no "srchOpenErr" resource; %s takes the list built by
// checkInvalidBks().
const char* const kOpenErrText =
    "During the search process, the following books could not\n"
    "be opened for searching from their corresponding bookshelf:\n\n%s\n"
    "They have been 'unselected' for future search operations.\n"
    "The books may be outdated in which case they should be\nremoved.";

// Whether name is one of the items of a list separated by ", ".
int listNames(const char* list, const char* name)
{
    // Whole items are compared, lengths first: "Guide" is not found in "Guide II, Tips", since the
    // first item has 8 characters. A null or empty list names nothing.
    size_t n = std::strlen(name);
    for (const char* item = list; item && *item;) {
        const char* end = std::strstr(item, ", ");
        size_t length = end ? static_cast<size_t>(end - item) : std::strlen(item);
        if (length == n && !std::strncmp(item, name, n))
            return 1;
        item = end ? end + 2 : nullptr;
    }
    return 0;
}

} // namespace

// _bSearching turns away a second request while one is running, so every way out after it is set
// must clear it. A return of 1 says that the search was run, not that it found anything.
int JmLibrary::requestSrch(const char* text, int scope)
{
    if (_bSearching || !_bSrchAllowed)
        return 0;
    _bSearching = 1;
    JmStr query;
    if (!parseRequest(text, query)) {
        _bSearching = 0;
        return 0;
    }
    jmBusy();
    int gran = 0;
    _currTag = scope;
    // Other scopes, and queries starting with ':', run unrestricted. The typed text "disk" with a
    // scope tag TITLE becomes "DISK inside TITLE".
    if (scope > 0 && scope < commonTagsLen() && query[0] != ':') {
        gran = getCommonGran(scope);
        query = query | " inside " | commonTag(scope);
    }
    search(query, gran);
    _bSearching = 0;
    jmNotBusy();
    return 1;
}

// Every refusal posts its own message before returning 0, so the caller adds none.
int JmLibrary::parseRequest(const char* text, JmStr& query)
{
    if (!anySelected()) {
        jmPostResource(JM_WARNING_DIALOG, JM_POST_MODAL, "srchSelectMsg", className());
        return 0;
    }
    if (!text || !*text) {
        jmPostResource(JM_WARNING_DIALOG, JM_POST_MODAL, "srchNoTermsMsg", className());
        return 0;
    }
    // Text with a leading ':' skips the parser and goes on unchanged, colon included.
    if (text[0] == ':') {
        query = text;
        return 1;
    }
    int result = _parser->parse(text);
    if (result == JmParser::PARSE_GENERAL) {
        jmPostResource(JM_WARNING_DIALOG, JM_POST_MODAL, "srchGeneralMsg", className());
        return 0;
    }
    query = _parser->qry();
    if (result || !query.length()) {
        jmPostResource(JM_WARNING_DIALOG, JM_POST_MODAL, "srchInvalidMsg", className());
        return 0;
    }
    return 1;
}

// Stops at the first shelf that returns nonzero, or once _bCancel is seen between shelves; either
// way the hits gathered so far are dropped. clearSrch() also resets _bCancel, so a cancel set
// before the start has no effect, and one that worked can't be read afterwards.
void JmLibrary::search(const char* query, int gran)
{
    clearSrch();
    int result = 0;
    for (unsigned int i = 0; i < _bookShelfs.length() && !_bCancel && !result; i++)
        if (_bookShelfs[i]->selected())
            result = _bookShelfs[i]->search(query, gran);
    if (!result && !_bCancel)
        prepareResult();
    if (result || _bCancel)
        clearSrch();
}

void JmLibrary::initResult()
{
    _hits = 0;
    for (unsigned int i = 0; i < _bookShelfs.length(); i++)
        _bookShelfs[i]->initResult();
    _bCancel = 0;
    _bSrch = 0;
}

// Adds to _hits, so initResult() must have zeroed it first, as search() sees to.
void JmLibrary::prepareResult()
{
    for (unsigned int i = 0; i < _bookShelfs.length(); i++)
        _hits += _bookShelfs[i]->hits();
}

void JmLibrary::initView()
{
    _viewBook = nullptr;
    _viewStyle = "";
    _viewEid = 1;
    _viewRestricted = 0;
}

// n counts from 1 across the whole library. With shelves of 3, 0 and 5 hits, n = 4 passes the
// first (sum 3), skips the second and is hit 1 of the third. A number past the total returns 0
// with the view cleared.
int JmLibrary::getSrchEntry(int n, unsigned char flag)
{
    initView();
    _bSrch = flag;
    int sum = 0;
    for (unsigned int i = 0; i < _bookShelfs.length(); i++) {
        JmBookShelf* shelf = _bookShelfs[i];
        int h = shelf->hits();
        if (!h)
            continue;
        if (h + sum >= n) {
            int k = n - sum;
            JmBook* book = shelf->books(shelf->get(k));
            if (!book)
                return 0;
            _viewBook = book;
            _viewEid = book->hitEids(shelf->getEid(k));
            _viewStyle = book->style();
            _viewRestricted = 0;
            return 1;
        }
        sum += h;
    }
    return 0;
}

int JmLibrary::requestSrchDoc(int n)
{
    initView();
    return getSrchEntry(n, 1);
}

void JmLibrary::unselectInvalid(JmBookShelf* shelf)
{
    for (int b = 0; b < shelf->booksLen(1); b++)
        if (listNames(shelf->invalidBks(), shelf->books(b)->name()))
            shelf->books(b)->setSelected(0);
}

void JmLibrary::checkInvalidBks()
{
    JmStr message;
    for (unsigned int i = 0; i < _bookShelfs.length(); i++) {
        JmBookShelf* shelf = _bookShelfs[i];
        if (!*shelf->invalidBks())
            continue;
        if (message.length())
            message.append("\n\n");
        message.append(shelf->shlfTitle());
        message.append(":\n\n     ");
        message.append(shelf->invalidBks());
        // The message says so: they take no part in later searches.
        unselectInvalid(shelf);
        // Must come after unselectInvalid(), which reads this same list.
        shelf->clearInvalidBks();
    }
    if (!message.length())
        return;
    message.append("\n\n");
    const char* format = WfGetResource("srchOpenErr", className());
    JmStr text = jmFormatText(format ? format : kOpenErrText, message);
    jmPostMessage(JM_ERROR_DIALOG, JM_POST_MODAL, text);
}

// Only raises the flag; search() notices it before going on to the next shelf.
void JmLibrary::cancelCB(Widget, void* clientData, void*)
{
    if (clientData)
        static_cast<JmLibrary*>(clientData)->setCancel(1);
}
