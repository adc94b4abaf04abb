// The library's lookups: books by name or engine handle, element locators, element text for
// titles, and the view target set from a book.
#include <cstdlib>
#include <cstring>

#include "locations/books/JmBook.h"
#include "locations/books/JmBookDialogs.h"
#include "locations/books/JmLibrary.h"

namespace {

// The buffers of tag and text reads; element text is read 255 characters at a time.
enum { TAG_SHORT = 30, TEXT_BUFFER = 256 };
// Collected text stops once it passes this many characters.
enum { TITLE_LIMIT = 256 };

// The step from the element a locator finds to the one it means; AXIS_NONE stays on the found one.
enum LocatorAxis { AXIS_NONE, AXIS_PARENT, AXIS_LEFT, AXIS_RIGHT };

// The axis word may stand anywhere in the locator, usually around the query part. If several
// occur, the order of the tests decides.
LocatorAxis locatorAxis(const char* locator)
{
    if (std::strstr(locator, "parent(") || std::strstr(locator, "ancestor("))
        return AXIS_PARENT;
    if (std::strstr(locator, "lsibling("))
        return AXIS_LEFT;
    if (std::strstr(locator, "rsibling("))
        return AXIS_RIGHT;
    return AXIS_NONE;
}

unsigned long applyAxis(QvmBookId book, unsigned long eid, LocatorAxis axis)
{
    switch (axis) {
    case AXIS_PARENT:
        return QVMgetParent(book, eid);
    case AXIS_LEFT:
        return QVMgetLeftSister(book, eid);
    case AXIS_RIGHT:
        return QVMgetRightSister(book, eid);
    default:
        return eid;
    }
}

// The target text with brackets, slashes and no-break spaces blanked and trailing blanks gone.
JmStr cleanTarget(const char* target)
{
    // Blanked closing parentheses fall off with the trailing blanks: the target "intro))" left by
    // "parent(query(intro))" becomes "intro". Blanks at the start or inside stay.
    JmStr text(target);
    for (unsigned int i = 0; i < text.length(); i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '(' || c == ')' || c == '/' || c == 0xA0)
            text[i] = ' ';
    }
    unsigned int end = text.skipR(text.length(), ' ');
    return text.head(end);
}

// 0 stands for no element, whether the sequence can't be started or has no hit.
unsigned long firstHit(QvmQueryId query)
{
    unsigned long start = 0;
    if (QVMqueryStartSequence(query) != 0 ||
        QVMqueryNextSequence(query, &start, nullptr, nullptr, nullptr) != 0)
        return 0;
    return start;
}

// Titles are compared only when exact is set and the query has more than one hit; otherwise the
// first hit is taken.
unsigned long queryElement(QvmBookId book, const JmStr& text, unsigned char exact)
{
    if (!text.length())
        return 0;
    QvmQueryId query = QVMnewQuery(book, text, 0);
    if (!query)
        return 0;
    unsigned long eid = exact && QVMqueryGetFreq(query, 1) > 1
                            ? JmLibrary::queryExactMatch(book, query, text)
                            : firstHit(query);
    QVMdestroyQuery(query);
    return eid;
}

// Id form: "number" or "attribute,value"; -1 when the first item is empty.
long idElement(QvmBookId book, const JmStr& text)
{
    if (!text.length())
        return 0;
    // "ID,x12" asks the engine for the element by attribute and value; "57" leaves second empty
    // and is read as element number 57.
    unsigned int pos = 0;
    JmStr first = text.token(pos, ',');
    if (!first.length())
        return -1;
    JmStr second = pos < text.length() ? text.token(pos, ',') : JmStr();
    if (second.length())
        return static_cast<long>(QVMgetElement(book, first, second));
    // atol() yields 0 for text without a leading number, and negative numbers become 0 too, so -1
    // keeps its one meaning for the caller.
    long n = std::atol(first);
    return n > 0 ? n : 0;
}

// The phrase a title must equal: the text after " containing " (or " inside "), without
// surrounding blanks and then surrounding single quotes.
JmStr exactPhrase(const char* text)
{
    // " containing " wins if both occur; without either, the whole text is the phrase.
    const char* from = std::strstr(text, " containing ");
    if (from)
        from += std::strlen(" containing ");
    else if ((from = std::strstr(text, " inside ")))
        from += std::strlen(" inside ");
    else
        from = text;
    JmStr phrase(from);
    // Blanks go first because they hide the quotes: " 'Disk Setup' " becomes "'Disk Setup'" and
    // then "Disk Setup". Blanks inside the quotes are kept.
    for (char c : {' ', '\''}) {
        unsigned int end = phrase.skipR(phrase.length(), c);
        phrase = phrase.head(end);
        unsigned int start = phrase.skip(0, c);
        phrase = phrase.extract(start, phrase.length() - start);
    }
    return phrase;
}

int isTextElement(QvmBookId book, unsigned long eid)
{
    char tag[TEXT_BUFFER];
    return QVMgetTag(book, eid, tag, sizeof tag) && !std::strcmp(tag, "#CDATA");
}

} // namespace

JmBook* JmLibrary::findOnShelf(const JmBookShelf* shelf, const char* name) const
{
    int i = shelf->bkExists(name);
    return i >= 0 ? shelf->books(i) : nullptr;
}

// Searches in widening rounds: the named shelf, then shelves whose metaPath() equals the folder
// part of the shelf path, then every shelf in order. A null shelf goes straight to the last round.
// If several shelves hold the name, the first one reached wins.
JmBook* JmLibrary::find(const char* name, const char* shelf) const
{
    if (!name)
        return nullptr;
    if (shelf) {
        int named = bkShlfExists(shelf);
        JmBook* book = named >= 0 ? findOnShelf(bookShelfs(named), name) : nullptr;
        if (book)
            return book;
        JmStr path(shelf);
        JmStr folder = path.head(path.nextR(path.length(), '/'));
        for (unsigned int i = 0; i < _bookShelfs.length(); i++)
            if (folder == _bookShelfs[i]->metaPath() && (book = findOnShelf(_bookShelfs[i], name)))
                return book;
    }
    for (unsigned int i = 0; i < _bookShelfs.length(); i++)
        if (JmBook* book = findOnShelf(_bookShelfs[i], name))
            return book;
    return nullptr;
}

JmBook* JmLibrary::find(QvmBookId book) const
{
    for (unsigned int i = 0; i < _bookShelfs.length(); i++)
        for (int b = 0; b < _bookShelfs[i]->booksLen(1); b++)
            if (_bookShelfs[i]->books(b)->bId() == book)
                return _bookShelfs[i]->books(b);
    return nullptr;
}

// The axis is read from the whole locator, the target from what follows "query(" or, failing that,
// "idmatch("; with neither, the whole locator is the query text. "parent(idmatch(ID,x12))" looks
// up the element by ID and x12 and returns its parent.
unsigned long JmLibrary::getAttrib(QvmBookId book, const char* locator, unsigned char exact)
{
    if (!book || !locator)
        return 0;
    LocatorAxis axis = locatorAxis(locator);
    const char* target = locator;
    int idForm = 0;
    if (const char* q = std::strstr(locator, "query(")) {
        target = q + std::strlen("query(");
    } else if (const char* id = std::strstr(locator, "idmatch(")) {
        target = id + std::strlen("idmatch(");
        idForm = 1;
    }
    if (!*target)
        return 0;
    JmStr text = cleanTarget(target);
    unsigned long eid = 0;
    if (idForm) {
        long found = idElement(book, text);
        // An empty first item ends here, before any axis step is made.
        if (found < 0)
            return 0;
        eid = static_cast<unsigned long>(found);
    } else {
        eid = queryElement(book, text, exact);
    }
    return applyAxis(book, eid, axis);
}

// Starts the sequence anew and stops at the first hit whose first child is text equal to the
// phrase. When no hit matches, the last one is returned, so a nonzero result does not prove an
// exact match.
unsigned long JmLibrary::queryExactMatch(QvmBookId book, QvmQueryId query, const char* text)
{
    if (!text)
        return 0;
    JmStr phrase = exactPhrase(text);
    unsigned long last = 0, start = 0;
    if (QVMqueryStartSequence(query) != 0)
        return 0;
    while (QVMqueryNextSequence(query, &start, nullptr, nullptr, nullptr) == 0) {
        last = start;
        unsigned long child = QVMgetFirstChild(book, start);
        char chars[TEXT_BUFFER];
        if (isTextElement(book, child) && QVMgetAllText(book, child, chars, sizeof chars) &&
            phrase == static_cast<const char*>(chars))
            break;
    }
    return last;
}

// Has to come before a new title is collected, since dumpText() appends to whatever _curTitle
// holds.
void JmLibrary::resetDumpTitle()
{
    _curTitle = "";
    _level = 0;
    _left = 0;
}

// With titleOnly, the text comes from eid if it is a TITLE itself, else from its TITLE ancestor;
// if there is none, eid is used after all.
void JmLibrary::dumpTitle(QvmBookId book, unsigned long eid, unsigned char titleOnly)
{
    unsigned long chosen = eid;
    if (titleOnly) {
        char tag[TAG_SHORT];
        if (!QVMgetTag(book, eid, tag, sizeof tag) || std::strcmp(tag, "TITLE")) {
            unsigned long title = QVMgetNamedAncestor(book, eid, "TITLE");
            if (title)
                chosen = title;
        }
    }
    dumpText(book, chosen);
}

// Walks the subtree depth first, so the pieces join in document order. The limit is tested before
// a piece is added and never cuts one: 256 characters collected and a piece of 255 give 511.
void JmLibrary::dumpText(QvmBookId book, unsigned long eid)
{
    if (isTextElement(book, eid)) {
        char chars[TEXT_BUFFER];
        if (QVMgetAllText(book, eid, chars, sizeof chars)) {
            if (_curTitle.length() > TITLE_LIMIT)
                return;
            _curTitle.append(chars);
        }
    }
    unsigned long child = QVMgetFirstChild(book, eid);
    if (!child)
        return;
    _left = 0;
    _level++;
    // Past the limit no further text is taken, so the walk can stop.
    for (int first = 1; child && _curTitle.length() <= TITLE_LIMIT;
         child = QVMgetRightSister(book, child), first = 0) {
        if (!first)
            _left++;
        dumpText(book, child);
    }
    _level--;
}

// On failure the view stays cleared and jmBusy() is undone here; after a return of 1 it is still
// in force.
int JmLibrary::viewBookElement(JmBook* book, unsigned long eid, unsigned char restricted,
                               const char* style)
{
    initView();
    jmBusy();
    if (!book || !book->view()) {
        jmNotBusy();
        return 0;
    }
    _viewBook = book;
    _viewRestricted = restricted;
    // For eid 0 or 1 the last viewed element takes over: with lastViewed() 57, eid 0 becomes 57;
    // with none, it becomes 1. An eid of 42 is kept.
    unsigned long element = (eid == 0 || eid == 1) && book->lastViewed() ? book->lastViewed() : eid;
    _viewEid = element ? element : 1;
    _viewStyle = style ? style : book->style();
    return 1;
}

// A locator that yields 0 does not fail the call: viewBookElement() then picks the last viewed
// element or 1.
int JmLibrary::viewBook(JmBook* book, const char* locator, unsigned char restricted,
                        const char* style)
{
    initView();
    if (!book || !book->view())
        return 0;
    unsigned long eid = locator ? getAttrib(book->bId(), locator, 0) : 0;
    return viewBookElement(book, eid, restricted, style);
}

// The view is cleared before the lookup, so an unknown name leaves no earlier target behind.
int JmLibrary::viewBook(const char* name, const char* shelf, const char* locator,
                        unsigned char restricted, const char* style)
{
    initView();
    JmBook* book = find(name, shelf);
    return book ? viewBook(book, locator, restricted, style) : 0;
}

int JmLibrary::viewBookElement(const char* name, const char* shelf, unsigned long eid,
                               unsigned char restricted, const char* style)
{
    initView();
    JmBook* book = find(name, shelf);
    return book ? viewBookElement(book, eid, restricted, style) : 0;
}
