/*
 * Fills a bookshelf from disk, searches its selected books and lays the results out as text. The
 * book list and the folder scan both end in addBook, which drops duplicates and books whose init
 * fails. search hands the query to the books, then packs one terminated entry per hit into
 * _titles, with _titlesPtr pointing at the entries. Entries follow the order of the books and of
 * the hits within each book, and get and getEid count in that same order, so the book array must
 * stay unchanged while results are in use.
 */
#include "locations/books/JmBookShelf.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "locations/books/JmBookDialogs.h"
#include "locations/books/JmBookText.h"
#include "locations/books/JmLibrary.h"
#include "platform/wf/WfGetResource.h"

namespace {

// Attribute values are read up to this many characters.
enum { ATTRIBUTE_MAX = 255 };

// Book names this long get result entries without the shelf and book prefix.
enum { PREFIX_NAME_LIMIT = 100 };

// Room for one entry per hit up front; growth steps after that.
enum { ENTRY_ROOM = 60, ENTRY_GROWTH = 512, ENTRY_SLACK = 10 };

// The collection query's flag for exact per-book counts.
enum { LIB_QUERY_EXACT = 2 };

} // namespace

JmBookShelf::JmBookShelf() : _lib(nullptr), _bBooksDisplayed(0), _bHidden(0), _bufLen(0)
{
}

JmBookShelf::~JmBookShelf() = default;

const char* JmBookShelf::className() const
{
    return "JmBookShelf";
}

// For "/a/b/shelf" the title becomes "shelf" and the meta path "/a/b/", slash included. _lib has
// to be set before addNew, because reading attributes asks the library for its engine id and hands
// it the search scopes.
int JmBookShelf::init(const char* path, JmLibrary* lib)
{
    _path = path;
    _shlfTitle = jmLastPathPart(_path);
    _metaPath = _path.head(_path.nextR(_path.length(), '/'));
    _bBooksDisplayed = 0;
    _bHidden = 0;
    _titlesPtr.clear();
    _lib = lib;
    return addNew();
}

// A repeated call adds just the books that are new, since addBook skips known names. The result
// tells whether the count changed, so 0 on a later call means nothing new, not an empty shelf. A
// readable list wins over the folder even when it names no book.
int JmBookShelf::addNew()
{
    unsigned int before = _books.length();
    JmStr list = _path | "/booklist.txt";
    if (access(list, R_OK) == 0)
        checkBookList(list);
    else
        checkDirectory();
    return _books.length() != before;
}

// The shelf takes the book over, as reallyClose deletes it. Unlike addBook, this looks for no
// duplicate and reads no attributes.
int JmBookShelf::addNew(JmBook* book)
{
    if (!book)
        return 0;
    _books.append(book);
    return 1;
}

// A name already on the shelf keeps its book as it is, and its attributes are not read again. Null
// attributes, as from the folder scan, leave the book with what its init gave it.
void JmBookShelf::addBook(const char* name, const char* attributes)
{
    if (!*name || bkExists(name) >= 0)
        return;
    JmBook* book = new JmBook();
    if (!book->init(_path, name, this)) {
        delete book;
        return;
    }
    _books.append(book);
    if (attributes)
        setAttributes(book, attributes);
}

JmStr JmBookShelf::attribute(const char* attributes, const char* name) const
{
    // Starts out empty, so that an attribute the parser writes nothing for comes back as an empty
    // string, which the callers treat as not given.
    char value[ATTRIBUTE_MAX + 1] = "";
    QVMparseAttribute(_lib ? _lib->qvmId() : nullptr, attributes, name, value, sizeof value);
    return JmStr(value);
}

void JmBookShelf::checkBookList(const JmStr& file)
{
    JmStr text;
    std::string why;
    if (!jmReadWholeFile(file, text, &why)) {
        // An empty list lists no book; one that cannot be read is said, or the shelf would
        // look empty for no reason.
        if (!why.empty())
            jmPostMessage(JM_WARNING_DIALOG, JM_POST_MODAL,
                          jmFormatText(WfGetResource("bookListErr", className()), why.c_str()));
        return;
    }
    JmStrArray lists;
    jmParseBookList(text, lists);
    for (unsigned int i = 0; i < lists.length(); i++)
        addBook(attribute(lists[i], "name"), lists[i]);
}

// A folder that cannot be opened adds no books and is not reported. Plain files are tried like
// directories; it is JmBook::init that decides what counts as a book.
void JmBookShelf::checkDirectory()
{
    JmStr folder = _path | "/books";
    DIR* dir = opendir(folder);
    if (!dir)
        return;
    while (struct dirent* entry = readdir(dir))
        if (std::strcmp(entry->d_name, ".") && std::strcmp(entry->d_name, ".."))
            addBook(entry->d_name, nullptr);
    closedir(dir);
}

// Attributes that are absent or empty leave the book's own value alone, so a list line changes
// just what it names.
void JmBookShelf::setAttributes(JmBook* book, const char* attributes)
{
    struct Setter {
        const char* name;
        void (JmBook::*set)(const char*);
    };
    static const Setter setters[] = {
        {"alias", &JmBook::setBkTitle},        {"titletag", &JmBook::setTitleTag},
        {"chaptertag", &JmBook::setChapTag},   {"indextag", &JmBook::setIndexTag},
        {"glossarytag", &JmBook::setGlossTag}, {"grantag", &JmBook::setGranTag},
        {"type", &JmBook::setBkType},          {"version", &JmBook::setVersion},
    };
    for (const Setter& s : setters) {
        JmStr value = attribute(attributes, s.name);
        if (value.length())
            (book->*s.set)(value);
    }
    JmStr hide = attribute(attributes, "hide");
    if (hide.length()) {
        // Raised first so that "true" and "True" count too. A value other than 1 or TRUE clears
        // the hidden flag.
        hide.raise();
        book->setBHidden(hide == "1" || hide == "TRUE");
    }
    JmStr result = attribute(attributes, "srchres");
    if (result.length())
        book->setBSrchRes(static_cast<unsigned char>(std::atoi(result)));
    JmStr scopes = attribute(attributes, "srchtags");
    if (!scopes.length())
        return;
    // Each item reads tag:label:granularity. "SECT1:Sections:2;P:Paragraphs" gives the tags
    // "SECT1;P;", the labels "Sections;Paragraphs;" and the grans "2;0;". An item without a tag or
    // a label is left out of all three lists, because their entries belong together by position.
    JmStr tags, labels, grans;
    unsigned int pos = 0;
    while (pos < scopes.length()) {
        JmStr item = scopes.token(pos, ';');
        unsigned int field = 0;
        JmStr tag = field < item.length() ? item.token(field, ':') : JmStr();
        JmStr label = field < item.length() ? item.token(field, ':') : JmStr();
        JmStr gran = field < item.length() ? item.token(field, ':') : JmStr();
        if (!tag.length() || !label.length())
            continue;
        tags.append(tag | ";");
        labels.append(label | ";");
        grans.append(gran.length() ? JmStr(gran | ";") : JmStr("0;"));
    }
    book->setSrchTags(tags, labels, grans);
    if (_lib)
        _lib->computeCommonTags(tags, labels, grans);
}

int JmBookShelf::bkExists(const char* name) const
{
    for (unsigned int i = 0; i < _books.length(); i++)
        if (JmStr(_books[i]->name()) == name)
            return static_cast<int>(i);
    return -1;
}

// With all at 0 the hidden books are left out. The index of books() runs over hidden ones too, so
// a loop over it needs booksLen(1) as its bound.
int JmBookShelf::booksLen(unsigned char all) const
{
    int n = 0;
    for (unsigned int i = 0; i < _books.length(); i++)
        n += all || !_books[i]->bHidden();
    return n;
}

JmBook* JmBookShelf::books(int i) const
{
    if (i < 0 || static_cast<unsigned int>(i) >= _books.length())
        return nullptr;
    return _books[static_cast<unsigned int>(i)];
}

int JmBookShelf::selected() const
{
    for (unsigned int i = 0; i < _books.length(); i++)
        if (_books[i]->selected())
            return 1;
    return 0;
}

void JmBookShelf::setAllBooksSelected(unsigned char on)
{
    for (unsigned int i = 0; i < _books.length(); i++)
        _books[i]->setSelected(on);
}

// Returns 0 both after a finished search and when no book is selected, so hits has to be asked
// whether anything was found. An error from a book skips buildEntries and leaves the entries as
// they were.
int JmBookShelf::search(const char* query, int granularity)
{
    _invalidBks = "";
    int chosen = 0;
    for (unsigned int i = 0; i < _books.length(); i++)
        chosen += _books[i]->selected();
    if (!chosen)
        return 0;
    QvmLibQueryId collection = nullptr;
    if (chosen > 1) {
        // The collection gets a copy with a leading ':' blanked, so ":cat" becomes " cat", while
        // the books still receive the query as it came.
        JmStr copy = query ? query : "";
        if (copy.length() && copy[0] == ':')
            copy[0] = ' ';
        collection = QVMnewLibQuery(_lib->qvmId(), _path, copy, 0);
    }
    int result = searchBooks(query, granularity, collection);
    QVMdestroyLibQuery(collection);
    if (result)
        return result;
    if (hits() > 0 && !_lib->cancel())
        buildEntries();
    return 0;
}

// A result of -1 puts the book's name into _invalidBks, as in "A, B", and the search goes on;
// another non-zero result ends it and is handed back. With a null collection each selected book is
// searched without the check beforehand.
int JmBookShelf::searchBooks(const char* query, int granularity, QvmLibQueryId collection)
{
    for (unsigned int i = 0; i < _books.length() && !_lib->cancel(); i++) {
        JmBook* book = _books[i];
        if (!book->selected())
            continue;
        // Exact counts: an estimate can be 0 for a book with hits (a word and not another).
        if (collection && QVMlibQuery(collection, _path, book->name(), LIB_QUERY_EXACT) <= 0)
            continue;
        int result = book->search(query, granularity);
        if (result == -1) {
            if (_invalidBks.length())
                _invalidBks.append(", ");
            _invalidBks.append(book->name());
        } else if (result) {
            return result;
        }
    }
    return 0;
}

// The pointers are set in a second pass because writeEntry may resize _titles while entries are
// still being added, which could leave earlier pointers stale. The first room is 60 characters a
// hit, so 20 hits start with 1200.
void JmBookShelf::buildEntries()
{
    unsigned int total = static_cast<unsigned int>(hits());
    _bufLen = 0;
    _titles = JmStr(ENTRY_ROOM * total);
    for (unsigned int i = 0; i < _books.length() && !_lib->cancel(); i++)
        if (_books[i]->bkItemsFnd())
            prepareResult(_books[i], static_cast<int>(_books[i]->bkItemsFnd()), _books[i]->name());
    _titlesPtr.assign(total, nullptr);
    char* entry = _titles;
    for (unsigned int i = 0; i < total; i++) {
        _titlesPtr[i] = entry;
        entry += std::strlen(entry) + 1;
    }
}

// length steers the room check, while strlen decides what is copied. With 612 characters in
// _titles, 100 of them used, and a length of 600, the 512 left are fewer than 610; one step would
// give 612, below the 710 needed, so the buffer is resized to 710.
void JmBookShelf::writeEntry(const char* text, unsigned int length)
{
    unsigned int used = static_cast<unsigned int>(_bufLen);
    if (_titles.length() - used < length + ENTRY_SLACK) {
        // One growth step, or more when the entry alone needs it.
        unsigned int grown = used + ENTRY_GROWTH;
        if (grown < used + length + ENTRY_SLACK)
            grown = used + length + ENTRY_SLACK;
        _titles.resize(grown);
    }
    size_t n = std::strlen(text);
    // Worked out after the resize, since that may move the characters.
    char* at = static_cast<char*>(_titles) + used;
    std::memcpy(at, text, n);
    at[n] = '\0';
    _bufLen += static_cast<int>(n + 1);
}

void JmBookShelf::prepareResult(JmBook* book, int count, const char* name)
{
    JmStr prefix;
    if (std::strlen(name) < PREFIX_NAME_LIMIT)
        prefix = _shlfTitle | " - " | name | ": ";
    for (int i = 0; i < count && !_lib->cancel(); i++) {
        unsigned long eid = book->hitEids(i);
        // A hit whose eid is 0 still takes an entry, a single blank, or the later entries would
        // shift against their hits. A length of 0 is enough here, as the slack covers the blank
        // and its terminator.
        if (!eid) {
            writeEntry(" ", 0);
            continue;
        }
        _lib->resetDumpTitle();
        _lib->dumpTitle(book->bId(), eid, 1);
        JmStr entry = prefix | _lib->curTitle();
        writeEntry(entry, entry.length());
    }
}

int JmBookShelf::hits() const
{
    int n = 0;
    for (unsigned int i = 0; i < _books.length(); i++)
        n += static_cast<int>(_books[i]->bkItemsFnd());
    return n;
}

// Finds the book of hit n, counted from 1 over the whole shelf. With counts 3, 0 and 2, hit 4 lies
// past the first three, the book without hits is passed over, and 3 + 2 >= 4 gives index 2. A
// number past the last hit gives -1.
int JmBookShelf::get(int n) const
{
    int sum = 0;
    for (unsigned int i = 0; i < _books.length(); i++) {
        int count = static_cast<int>(_books[i]->bkItemsFnd());
        if (!count)
            continue;
        if (sum + count >= n)
            return static_cast<int>(i);
        sum += count;
    }
    return -1;
}

// Turns the shelf-wide number into a position within its book, counted from 0 as hitEids takes it.
// With counts 3, 0 and 2, hit 4 gives 4 - 3 - 1 = 0. The result is this position, not an eid.
int JmBookShelf::getEid(int n) const
{
    int book = get(n);
    if (book < 0)
        return -1;
    int before = 0;
    for (int i = 0; i < book; i++)
        before += static_cast<int>(_books[static_cast<unsigned int>(i)]->bkItemsFnd());
    return n - before - 1;
}

void JmBookShelf::initResult()
{
    _titles = "";
    _bufLen = 0;
    // The pointers have to go together with _titles, as they point into its characters.
    _titlesPtr.clear();
    for (unsigned int i = 0; i < _books.length(); i++)
        _books[i]->initResult();
}

void JmBookShelf::close()
{
    for (unsigned int i = 0; i < _books.length(); i++)
        _books[i]->close();
}

// Pointers obtained from books() are invalid afterwards, whereas close alone keeps the books on
// the shelf.
void JmBookShelf::reallyClose()
{
    close();
    for (unsigned int i = 0; i < _books.length(); i++)
        delete _books[i];
    _books.removeAll();
}
