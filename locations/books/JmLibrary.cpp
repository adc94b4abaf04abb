/*
 * Holds the shelves of a book library, the search scopes their books have in common, and the saved
 * selection. init resets the scope lists and reads the index-tag pairs before it adds shelves,
 * because each book with search tags calls back into computeCommonTags while its shelf loads. The
 * scopes live in three lists matched by position: _commonTags, and the comma-joined
 * _commonTagsAlias and _commonTagsGran. reallyClose deletes the shelves and their books.
 */
#include "locations/books/JmLibrary.h"

#include <cstdlib>

#include "locations/books/JmBook.h"
#include "locations/books/JmBookDialogs.h"
#include "locations/books/JmBookText.h"
#include "locations/books/JmParser.h"
#include "locations/books/JmShelfList.h"

namespace {

const char* const kTagWordSeparators = ",; ";

} // namespace

JmLibrary::JmLibrary()
    : _parser(nullptr), _qvmId(nullptr), _bSrchAllowed(0), _bSrch(0), _bCancel(0), _bSearching(0),
      _currTag(0), _level(0), _left(0), _hits(0), _viewBook(nullptr), _viewEid(1),
      _viewRestricted(0)
{
}

JmLibrary::~JmLibrary()
{
    delete _parser;
}

const char* JmLibrary::className() const
{
    return "JmLibrary";
}

int JmLibrary::init(QvmContextId ctx, const char* libPath, const char* shelves,
                    unsigned char searchable)
{
    _path = libPath ? libPath : "";
    _libTitle = jmLastPathPart(_path);
    _hits = _bSearching = _currTag = _level = _left = 0;
    _qvmId = ctx;
    _bSrchAllowed = searchable;
    _commonTagsAlias = "Everything,";
    _commonTagsGran = "0,";
    _commonTags.removeAll();
    // A single blank holds position 0 for the unrestricted scope, matching the first label and
    // granularity set above.
    _commonTags.append(JmStr(" "));
    delete _parser;
    _parser = nullptr;
    if (searchable) {
        // Further labels are appended straight to this text, so a value from the resource file has
        // to end in a comma as the fallback does.
        _commonTagsAlias = jmResourceOr("allTag", className(), "Everything,");
        _parser = new JmParser();
        getIdx();
    }
    if (addNew(shelves)) {
        // Has to wait until the shelves are loaded: computeCommonTags finds duplicates by the
        // plain tag, and "SECT1" would no longer match "<SECT1>".
        if (searchable)
            fixTags();
        return 1;
    }
    jmNotBusy();
    jmPostResource(JM_ERROR_DIALOG, JM_POST_BLOCKED, "noShelfsErr", className());
    return 0;
}

// A shelf already held is scanned again, not added twice, so a later call picks up books that have
// appeared since. The result is 1 when the number of books changed, hidden ones included.
int JmLibrary::addNew(const char* shelves)
{
    int before = szLibrary(1);
    JmStrArray paths;
    jmSplitShelves(shelves, paths);
    for (unsigned int i = 0; i < paths.length(); i++) {
        const JmStr& item = paths[i];
        int known = bkShlfExists(item);
        if (known >= 0) {
            _bookShelfs[static_cast<unsigned int>(known)]->addNew();
            continue;
        }
        JmBookShelf* shelf = new JmBookShelf();
        // A result of 0 from a new shelf means it holds no books, so deleting it loses none.
        if (shelf->init(item, this))
            _bookShelfs.append(shelf);
        else
            delete shelf;
    }
    return szLibrary(1) != before;
}

int JmLibrary::bkShlfExists(const char* path) const
{
    for (unsigned int i = 0; i < _bookShelfs.length(); i++)
        if (JmStr(_bookShelfs[i]->path()) == path)
            return static_cast<int>(i);
    return -1;
}

JmBookShelf* JmLibrary::bookShelfs(int i) const
{
    if (i < 0 || i >= bookShelfsLen())
        return nullptr;
    return _bookShelfs[static_cast<unsigned int>(i)];
}

// With all set this counts books; otherwise it counts the lines of a list of shelves and their
// visible books. A shelf with three visible books counts 4 when its books are displayed and 1 when
// not, and a shelf whose books are all hidden counts 0.
int JmLibrary::szLibrary(unsigned char all) const
{
    int n = 0;
    for (unsigned int i = 0; i < _bookShelfs.length(); i++) {
        JmBookShelf* shelf = _bookShelfs[i];
        if (all) {
            n += shelf->booksLen(1);
        } else if (shelf->booksLen(0) > 0) {
            n += 1;
            if (shelf->booksDisplayed())
                n += shelf->booksLen(0);
        }
    }
    return n;
}

int JmLibrary::anySelected() const
{
    for (unsigned int i = 0; i < _bookShelfs.length(); i++)
        if (_bookShelfs[i]->selected())
            return 1;
    return 0;
}

// A hidden shelf "/a" with the selected book "b" gives "/a,0;/a:b;", the form setState reads. The
// text is kept in _curTitle, so a caller has to copy it before that member is used again.
const char* JmLibrary::save()
{
    _curTitle = "";
    for (unsigned int i = 0; i < _bookShelfs.length(); i++) {
        JmBookShelf* shelf = _bookShelfs[i];
        if (shelf->bHidden())
            _curTitle.append(JmStr(shelf->path() | JmStr(",0;")));
        for (int b = 0; b < shelf->booksLen(1); b++)
            if (shelf->books(b)->selected())
                _curTitle.append(JmStr(shelf->path() | JmStr(":") | shelf->books(b)->name() | ";"));
    }
    return _curTitle;
}

// A null state displays and selects everything. A given state just switches things on: books it
// does not name keep their selection, and shelves or books that are not found are passed over.
void JmLibrary::setState(const char* state)
{
    if (!state) {
        for (unsigned int i = 0; i < _bookShelfs.length(); i++) {
            _bookShelfs[i]->setBooksDisplayed(1);
            _bookShelfs[i]->setAllBooksSelected(1);
        }
        return;
    }
    JmStr text(state);
    unsigned int pos = 0;
    while (pos < text.length()) {
        // In "/a,0;/a:b;" the first entry has no ':' and its flag 0 hides shelf "/a"; the second
        // selects book "b" there and has the shelf's books displayed. An empty entry ends the
        // reading.
        JmStr entry = text.token(pos, ';');
        if (!entry.length())
            break;
        unsigned int field = 0;
        JmStr shelfPart = entry.token(field, ':');
        JmStr bookName = field < entry.length() ? entry.token(field, ':') : JmStr();
        if (!shelfPart.length())
            shelfPart = entry;
        unsigned int item = 0;
        JmStr shelfPath = shelfPart.token(item, ',');
        JmStr flag = item < shelfPart.length() ? shelfPart.token(item, ',') : JmStr();
        int shelf = bkShlfExists(shelfPath);
        if (flag == "0" && shelf >= 0)
            _bookShelfs[static_cast<unsigned int>(shelf)]->setBHidden(1);
        JmBook* book = bookName.length() ? find(bookName, shelfPath) : nullptr;
        if (book) {
            book->setSelected(1);
            book->shlf()->setBooksDisplayed(1);
        }
    }
}

void JmLibrary::close()
{
    for (unsigned int i = 0; i < _bookShelfs.length(); i++)
        _bookShelfs[i]->close();
}

void JmLibrary::reallyClose()
{
    for (unsigned int i = 0; i < _bookShelfs.length(); i++) {
        _bookShelfs[i]->reallyClose();
        delete _bookShelfs[i];
    }
    _bookShelfs.removeAll();
}

// A file that cannot be read is not reported; the tag words then stay as the books give them.
void JmLibrary::getIdx()
{
    const char* file = jmResourceOr("idxFile", className(), "/usr/share/Brevia/lib/kwbidx.config");
    JmStr text;
    if (jmReadWholeFile(file, text))
        jmParseIdxConfig(text, _tags, _under);
}

// With the pair TITLE and CHAPTER, "TITLE, P" becomes "CHAPTER P": the first word is replaced, the
// run ", " shrinks to its blank, and P has no pair and stays. Separators at either end are
// dropped.
JmStr JmLibrary::mapTagWords(const JmStr& tag) const
{
    JmStr out;
    unsigned int i = tag.skip(0, kTagWordSeparators);
    while (i < tag.length()) {
        unsigned int end = tag.next(i, kTagWordSeparators);
        JmStr word = tag.extract(i, end - i);
        int k = _tags.find(word);
        out.append(k >= 0 ? _under[static_cast<unsigned int>(k)] : word);
        unsigned int next = tag.skip(end, kTagWordSeparators);
        if (next < tag.length())
            out.append(tag[next - 1]); // of a run of separators, its last character
        i = next;
    }
    return out;
}

// Tags "SECT1;P;" with labels " Sections;" add the labels "Sections," and "P,": one leading blank
// is removed, and a missing label is replaced by the tag as it was before mapping. A missing
// granularity counts as 0.
void JmLibrary::computeCommonTags(JmStr tags, JmStr aliases, JmStr grans)
{
    if (!_bSrchAllowed)
        return;
    unsigned int atTag = 0, atLabel = 0, atGran = 0;
    while (atTag < tags.length()) {
        JmStr tag = tags.token(atTag, ';');
        JmStr label = atLabel < aliases.length() ? aliases.token(atLabel, ';') : JmStr();
        JmStr gran = atGran < grans.length() ? grans.token(atGran, ';') : JmStr();
        if (!gran.length())
            gran = "0";
        if (!label.length())
            label = tag;
        else if (label[0] == ' ')
            label.remove(0, 1);
        label.append(',');
        gran.append(',');
        // Skipping is possible just here, after all three lists have moved on by one item, or the
        // later items would be matched wrongly.
        if (!tag.length())
            continue;
        if (_tags.length())
            tag = mapTagWords(tag);
        // The comparison uses the mapped tag, and the first book to bring a tag decides its label
        // and granularity.
        if (_commonTags.find(tag) >= 0)
            continue;
        _commonTags.append(tag);
        _commonTagsAlias.append(label);
        _commonTagsGran.append(gran);
    }
}

void JmLibrary::fixTags()
{
    for (unsigned int i = 0; i < _commonTags.length(); i++) {
        JmStr& scope = _commonTags[i];
        // The blank at position 0 becomes an empty scope instead of being wrapped into "< >".
        if (!scope.length() || scope == " ")
            scope = "";
        else
            scope = jmScopeQueryForm(scope);
    }
}

// With "0,2," number 1 stops at the item "2" and gives 2 + 1 = 3. A number past the end gets the
// value of the last item, as item still holds it when the loop runs out.
int JmLibrary::getCommonGran(int n) const
{
    JmStr item;
    unsigned int pos = 0;
    for (int i = 0; pos < _commonTagsGran.length(); i++) {
        item = _commonTagsGran.token(pos, ',');
        if (i == n)
            break;
    }
    return std::atoi(item) + 1;
}

// A number out of range gives the same empty text that fixTags leaves for the unrestricted scope.
const char* JmLibrary::commonTag(int n) const
{
    if (n < 0 || n >= commonTagsLen())
        return "";
    return _commonTags[static_cast<unsigned int>(n)];
}
