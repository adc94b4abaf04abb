/*
 * Keeps a place in an online book, compares it with other places, turns it into attributes and
 * back, and opens it in the viewer. init or initFromRep fills the fields and drops cached results;
 * the comparisons, available and launchView then call resolve before relying on the start element,
 * since a rebuilt book may have renumbered it. Element 1 stands for the whole book, and an empty
 * library name means the manager's library path.
 */
#include "locations/brevia/BreviaLoc.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "locations/framework/AttrValArray.h"
#include "locations/framework/InfoLocDB.h"
#include "locations/books/JmBook.h"
#include "locations/books/JmLibrary.h"
#include "locations/brevia/BreviaLocDB.h"
#include "locations/brevia/BreviaLocMgr.h"
#include "locations/brevia/uxtBroker.h"

namespace {

// The install images that hold books, for the hint of a missing book.
struct InstImage {
    const char* shelf;
    const char* book; // null: any book of the shelf
    const char* image;
};
// The first matching row wins, so a row for one book has to stand above the null row of its shelf,
// which would otherwise catch that book too.
const InstImage kInstImages[] = {
    {"Vordix", "Vordix_UG", "vordix.books.vordix"},
    {"Vordix", nullptr, "vordix.books"},
    {"SysAdmin", nullptr, "obx.books.sysadmin"},
};

const char* instImage(const JmStr& shelf, const JmStr& book)
{
    for (const InstImage& row : kInstImages)
        if (shelf == JmStr(row.shelf) && (!row.book || book == JmStr(row.book)))
            return row.image;
    return nullptr;
}

// The product that the broken-link reason names.
const char kProduct[] = "Vordix";

JmStr missingBookHint(const JmStr& shelf, const JmStr& book)
{
    if (const char* image = instImage(shelf, book))
        return JmStr("This book is located in the ") | image |
               " inst image.  You can install this image\n"
               "from the Helpcrate CD, or download it from the Vordix home page\n"
               "(available through the \"Update\"->\"From World Wide Web\" menu item\n"
               "in Vordix).";
    return JmStr("I cannot determine what product it is from.  If it is an OS-related book,\n"
                 "it may be available in the 'obx.books', 'obx1.books', or 'obx2.books'\n"
                 "inst images on your Ostrel distribution CD.  Otherwise, it is probably\n"
                 "available from the '<product>.books' inst image for the product it is "
                 "about.");
}

unsigned long number(const JmStr& text)
{
    return static_cast<unsigned long>(atol(text));
}

} // namespace

// Names no place yet: init or initFromRep has to supply the book and element.
BreviaLoc::BreviaLoc(BreviaLocMgr* mgr, JmStr uniqueID, JmStrArray* pointers)
    : InfoLoc(mgr, uniqueID, pointers), _myMgr(mgr), _directStartEid(0), _directEndEid(0),
      _seqNum(0), _usedLinkSpecs(0), _resolveCached(false), _cacheResolve(RESOLVE_NOTFOUND),
      _availCached(false), _cacheAvail(false), _viewId(nullptr), _vsb(nullptr), _scrollLength(0),
      _viewArea(0)
{
}

BreviaLoc::~BreviaLoc()
{
    // No callback of the scroll bar may reach a location that is gone.
    closeInline();
    destroyScrollbar();
}

// Swaps single characters for blanks, so the length stays the same: "A|B" becomes "A B". A null
// title gives an empty string.
JmStr BreviaLoc::cleanTitle(const char* title)
{
    JmStr clean(title ? title : "");
    for (unsigned int i = 0; i < clean.length(); i++)
        if (clean[i] == '|' || clean[i] == '\n' || clean[i] == '\r')
            clean[i] = ' ';
    return clean;
}

// The old title path is emptied first, so a second init does not add to it. The caches are dropped
// because they describe the place held before.
void BreviaLoc::init(JmStr& libraryName, JmStr& bookName, JmStr& bookShelfName,
                     unsigned long startEid, unsigned long endEid, JmStrArray titlePath,
                     int usedLinkSpecs, int seqNum)
{
    _libraryName = libraryName;
    _bookName = bookName;
    _bookShelfName = bookShelfName;
    _directStartEid = static_cast<uint32_t>(startEid);
    _directEndEid = static_cast<uint32_t>(endEid);
    _titlePath.removeAll();
    for (unsigned int i = 0; i < titlePath.length(); i++)
        _titlePath.append(cleanTitle(titlePath[i]));
    _usedLinkSpecs = usedLinkSpecs;
    _seqNum = seqNum;
    _resolveCached = _availCached = false;
}

// Gives a reference to the stored string, so writing through it changes this location's library
// or, when that is empty, the manager's path.
JmStr& BreviaLoc::libraryName()
{
    return _libraryName.length() > 0 ? _libraryName : _myMgr->libPath();
}

// The assignment leaves out the note, so it is copied separately. Caches, view and scroll bar stay
// as the constructor set them: the copy resolves for itself, and its destructor cannot take down
// the original's scroll bar.
InfoLoc* BreviaLoc::clone()
{
    BreviaLoc* copy = new BreviaLoc(_myMgr, _uniqueID.copy(), clonePointers());
    *copy = *this;
    copy->_note = _note;
    return copy;
}

// Copies only the fields that say where the place is; the base class's unique id, pointers and
// note stay those of the target.
BreviaLoc& BreviaLoc::operator=(BreviaLoc& rhs)
{
    _libraryName = rhs._libraryName;
    _bookName = rhs._bookName;
    _bookShelfName = rhs._bookShelfName;
    _directStartEid = rhs._directStartEid;
    _directEndEid = rhs._directEndEid;
    _titlePath.resize(rhs._titlePath.length());
    for (unsigned int i = 0; i < rhs._titlePath.length(); i++)
        _titlePath[i] = rhs._titlePath[i];
    _seqNum = rhs._seqNum;
    return *this;
}

// The type is checked first because the cast holds only for a location of this kind. The library
// takes no part in the comparison.
bool BreviaLoc::sameBook(InfoLoc& other)
{
    if (other.mgr()->typeStr() != _mgr->typeStr())
        return false;
    BreviaLoc& loc = static_cast<BreviaLoc&>(other);
    return _bookShelfName == loc._bookShelfName && _bookName == loc._bookName;
}

// Both sides are resolved before their ids are compared, so that neither is a stale number. A
// place that cannot be found equals nothing, itself included.
bool BreviaLoc::operator==(InfoLoc& other)
{
    if (!sameBook(other))
        return false;
    BreviaLoc& loc = static_cast<BreviaLoc&>(other);
    if (resolve(nullptr) == RESOLVE_NOTFOUND || loc.resolve(nullptr) == RESOLVE_NOTFOUND)
        return false;
    if (_directStartEid != loc._directStartEid || _directEndEid != loc._directEndEid ||
        _titlePath.length() != loc._titlePath.length() || _seqNum != loc._seqNum)
        return false;
    for (unsigned int i = 0; i < _titlePath.length(); i++)
        if (_titlePath[i] != loc._titlePath[i])
            return false;
    return true;
}

// Orders places within one book only; of two places in different books, neither is less than the
// other.
bool BreviaLoc::operator<(InfoLoc& other)
{
    if (!sameBook(other) || resolve(nullptr) == RESOLVE_NOTFOUND)
        return false;
    return _directStartEid < static_cast<BreviaLoc&>(other)._directStartEid;
}

// Covers the elements from the start up to, but not including, the right sibling: with start 10
// and sibling 20 it contains 10 and 19 but not 20. Sibling 0 sets no upper limit.
bool BreviaLoc::contains(InfoLoc& other)
{
    if (!sameBook(other) || resolve(nullptr) == RESOLVE_NOTFOUND)
        return false;
    unsigned long start = static_cast<BreviaLoc&>(other)._directStartEid;
    unsigned long sib = realRightSibling(_directStartEid, nullptr);
    if (sib == 0)
        return start >= _directStartEid;
    return _directStartEid <= start && start < sib;
}

// An empty library is left out so that the place, when read back, still follows the manager's path
// instead of a fixed one. The new array is not kept here and passes to the caller.
AttrValArray* BreviaLoc::rep()
{
    AttrValArray* attrs = new AttrValArray();
    if (_libraryName.length() > 0)
        attrs->append(AttrVal("Library", _libraryName));
    if (_bookShelfName.length() > 0)
        attrs->append(AttrVal("Shelf", _bookShelfName));
    attrs->append(AttrVal("Book", _bookName));
    attrs->append(AttrVal("StartEid", JmStr(static_cast<int>(_directStartEid), "%d")));
    if (_seqNum > 0)
        attrs->append(AttrVal("Seq", JmStr(_seqNum, "%d")));
    if (_titlePath.length() > 0)
        attrs->append(AttrVal("TitlePath", makeTitlePath()));
    return attrs;
}

// Absent attributes leave their fields as they were. An unknown name makes the result false but
// does not stop the loop, so the remaining attributes are still taken in.
bool BreviaLoc::initFromRep(AttrValArray& attrs)
{
    _resolveCached = _availCached = false;
    bool ok = true;
    for (unsigned int i = 0; i < attrs.length(); i++) {
        JmStr& name = attrs[i].attribute();
        JmStr& value = attrs[i].value();
        if (name == JmStr("Library"))
            _libraryName = value;
        else if (name == JmStr("Shelf"))
            _bookShelfName = value;
        else if (name == JmStr("Book"))
            _bookName = value;
        else if (name == JmStr("StartEid"))
            _directStartEid = static_cast<uint32_t>(number(value));
        else if (name == JmStr("EndEid"))
            _directEndEid = static_cast<uint32_t>(number(value));
        else if (name == JmStr("Seq"))
            _seqNum = atoi(value);
        else if (name == JmStr("TitlePath"))
            parseTitlePath(value);
        else if (name != JmStr("UseDirectLink") && name != JmStr("UseTitlePath")) {
            fprintf(stderr, "bad BreviaLoc attribute: %s\n", static_cast<char*>(name));
            ok = false;
        }
    }
    return ok;
}

JmStr BreviaLoc::description()
{
    if (_directStartEid == 1) {
        JmStr title = getRealTitle();
        return title.length() > 0 ? title : JmStr("Unavailable book: ") | _bookName;
    }
    return leafTitle();
}

// A whole book gets no prefix; a section "Setup" in book "guide" becomes "guide: Setup".
JmStr BreviaLoc::longDescription()
{
    if (_directStartEid == 1)
        return description();
    return _bookName | ": " | description();
}

// Checks shelf, then book, then element, so the reason names the first thing that fails. The
// outcome is cached, so a book installed later goes unnoticed until init or initFromRep drops it.
bool BreviaLoc::available(JmStr& reason)
{
    if (_availCached) {
        reason = _cacheAvailReason;
        return _cacheAvail;
    }
    _availCached = true;
    _cacheAvail = false;
    // Library /lib, shelf S and book B give /lib/KWB_bookshelves/S/books/B.
    JmStr shelfPath = libraryName() | "/KWB_bookshelves/" | _bookShelfName;
    JmStr bookPath = shelfPath | "/books/" | _bookName;
    if (access(shelfPath, R_OK) != 0) {
        _cacheAvailReason =
            JmStr("Couldn't find BreVia bookshelf ") | _bookShelfName |
            " in library path.\nPlease check the setting of your BreVia library locations\n"
            "from the \"Preferences\"->\"File Paths\" menu item.";
    } else if (access(bookPath, R_OK) != 0) {
        _cacheAvailReason = JmStr("Couldn't find book ") | _bookName | " in shelf " |
                            _bookShelfName | ".\n" | missingBookHint(_bookShelfName, _bookName);
    } else if (resolve(nullptr) == RESOLVE_NOTFOUND || resolve(nullptr) == RESOLVE_BROKEN) {
        _cacheAvailReason =
            JmStr("This link seems to be broken.  Your books may be out of date,\n"
                  "or we may have made a mistake in creating the link.  Please\n"
                  "try installing the latest version of the ") |
            kProduct |
            " data from the\nVordix home page (available through the \"Update\"->\"From "
            "World Wide Web\"\nmenu item in Vordix).";
    } else {
        _cacheAvailReason = "";
        _cacheAvail = true;
        return true;
    }
    reason = _cacheAvailReason;
    return false;
}

void BreviaLoc::launchView()
{
    _myMgr->maybeStartBrevia();
    ResolveType result = resolve(nullptr);
    if (result == RESOLVE_NOTFOUND || result == RESOLVE_BROKEN)
        return;
    // Built only after resolve, as it takes the start element as it then stands: element 42 gives
    // idmatch(42).
    JmStr attrib = JmStr("idmatch(") | JmStr(static_cast<int>(_directStartEid), "%d") | ")";
    KWBBreviaBookMsg(_bookName, _bookShelfName, attrib, "", 0);
}

// The index yields the keys of the enclosing places, innermost first, and the location database
// turns them into locations; keys it does not find are skipped. Without either database, result is
// left untouched rather than emptied.
void BreviaLoc::getContainers(InfoLocArray& result)
{
    BreviaLocDB* ildb = _myMgr->ildb();
    InfoLocDB* db = _myMgr->locDB();
    if (!ildb || !db)
        return;
    result.removeAll();
    JmStrArray cookies;
    ildb->getContainers(_bookName, _directStartEid, cookies);
    for (unsigned int i = 0; i < cookies.length(); i++)
        if (InfoLoc* loc = db->find(cookies[i]))
            result.append(loc);
}
