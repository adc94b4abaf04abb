// Finding a location's element again in the current edition of its book: at the stored id,
// else by searching the book for the leaf title; and the title and tree operations it uses.
#include "locations/brevia/BreviaLoc.h"

#include <cctype>
#include <cstring>

#include "locations/framework/AttrValArray.h"
#include "locations/books/JmBook.h"
#include "locations/books/JmLibrary.h"
#include "locations/brevia/BreviaLocMgr.h"

namespace {

// Tags are read into a buffer of this size; a longer tag is not a title tag.
const int kTagBuffer = 30;

} // namespace

// The leaf is the last title in the path. An empty path gives an empty string, which resolve()
// answers with RESOLVE_NOTFOUND.
JmStr BreviaLoc::leafTitle()
{
    unsigned int n = _titlePath.length();
    return n > 0 ? _titlePath[n - 1] : JmStr();
}

// A book may name its own title tag; TITLE stands in when it names none, or when the library or
// the book cannot be found.
JmStr BreviaLoc::titleTag()
{
    JmLibrary* lib = _myMgr->lib();
    JmBook* book = lib ? lib->find(_bookName, nullptr) : nullptr;
    return book && book->titleTag()[0] ? JmStr(book->titleTag()) : JmStr("TITLE");
}

bool BreviaLoc::isTitleElement(QvmBookId bookId, unsigned long eid)
{
    char tag[kTagBuffer];
    return QVMgetTag(bookId, eid, tag, sizeof tag) && titleTag() == JmStr(tag);
}

// The library gathers the title in a buffer of its own, so it is reset first or the text of an
// earlier dump could be mixed in. The library pointer is not tested here: callers first need a
// book id from getBookId(), which exists only with a library.
JmStr BreviaLoc::dumpedTitle(QvmBookId bookId, unsigned long eid)
{
    JmLibrary* lib = _myMgr->lib();
    lib->resetDumpTitle();
    lib->dumpTitle(bookId, eid, 1);
    return JmStr(lib->curTitle());
}

InfoLoc::ResolveType BreviaLoc::resolve(JmUlongArray* returnEids)
{
    if (_resolveCached) {
        if (returnEids) {
            returnEids->removeAll();
            returnEids->append(_cacheAmbigEids);
        }
        return _cacheResolve;
    }
    // Set before any work, so a failure is remembered like a success: while the flag stays set,
    // later calls neither open the book nor query it again.
    _resolveCached = true;
    _cacheAmbigEids.removeAll();
    bool eidSpecified = _directStartEid != 0;
    // The answer when nothing fits depends on what was stored: a location that had an element id
    // is broken, one known only by its title is not found.
    ResolveType preset = eidSpecified ? RESOLVE_BROKEN : RESOLVE_NOTFOUND;
    _cacheResolve = preset;
    QvmBookId bookId = getBookId();
    if (!bookId)
        return _cacheResolve;
    // The root is the book's start in every edition, whatever title it has, if any.
    if (_directStartEid == 1)
        return _cacheResolve = RESOLVE_OK;
    JmStr leaf = leafTitle();
    if (leaf.length() == 0)
        return _cacheResolve = RESOLVE_NOTFOUND;
    // A stored id is trusted only if its title still matches, since another edition may give that
    // number to a different element. An id that points at the title element itself is moved up to
    // the element it heads, and a match then counts as changed.
    if (eidSpecified) {
        bool adjusted = false;
        if (isTitleElement(bookId, _directStartEid)) {
            _directStartEid = static_cast<uint32_t>(QVMgetParent(bookId, _directStartEid));
            adjusted = true;
        }
        if (compareEidTitle(_directStartEid, leaf))
            return _cacheResolve = adjusted ? RESOLVE_CHANGED : RESOLVE_OK;
    }
    return _cacheResolve = resolveByTitle(bookId, leaf, eidSpecified, preset, returnEids);
}

// The element a title hit names: the hit is text inside the title element, whose parent is
// the titled element.
unsigned long BreviaLoc::titledElement(QvmBookId bookId, unsigned long hit)
{
    return QVMgetParent(bookId, QVMgetParent(bookId, hit));
}

// Asks the engine for the quoted leaf inside title elements. One hit is settled here, several go
// to chooseCandidate(), and the preset comes back when the query fails or nothing fits.
InfoLoc::ResolveType BreviaLoc::resolveByTitle(QvmBookId bookId, JmStr& leaf, bool eidSpecified,
                                               ResolveType preset, JmUlongArray* returnEids)
{
    JmStr text = BreviaLocMgr::quotifyQuery(leaf) | " inside <" | titleTag() | ">";
    QvmQueryId qId = QVMnewQuery(bookId, text, 0);
    if (!qId)
        return preset;
    // Element 1 is the root, so this is the number of hits in the whole book.
    long freq = QVMqueryGetFreq(qId, 1);
    JmUlongArray eids;
    if (QVMqueryStartSequence(qId) == 0) {
        unsigned long start = 0, end = 0;
        for (long n = 0; n < freq && QVMqueryNextSequence(qId, &start, &end, nullptr, nullptr) == 0;
             n++) {
            unsigned long realEid = titledElement(bookId, start);
            // The query also finds the leaf within longer titles: "Printing" hits "Printing Files"
            // too. With several hits, each element is therefore kept once and only if its whole
            // title matches; a single hit gets that check after the loop.
            if (freq == 1 || (eids.find(realEid) < 0 && checkTitlePath(realEid)))
                eids.append(realEid);
        }
    }
    QVMdestroyQuery(qId);
    if (freq == 1 && eids.length() == 1) {
        if (!compareEidTitle(eids[0], leaf))
            return preset;
        _directStartEid = static_cast<uint32_t>(eids[0]);
        if (eidSpecified)
            return RESOLVE_CHANGED;
        // A sequence number picks among equal titles. With one left it has no use, so it is
        // cleared and the location reported as changed.
        if (_seqNum > 0) {
            _seqNum = 0;
            return RESOLVE_CHANGED;
        }
        return RESOLVE_OK;
    }
    if (freq <= 1 || eids.length() == 0)
        return preset;
    return chooseCandidate(eids, eidSpecified, returnEids);
}

// The sequence number counts from 1 among the matching elements. With three candidates, 0 takes
// the first and reports it ambiguous, 2 takes eids[1], and 5 is cut to 3, takes eids[2] and
// reports a change.
InfoLoc::ResolveType BreviaLoc::chooseCandidate(JmUlongArray& eids, bool eidSpecified,
                                                JmUlongArray* returnEids)
{
    unsigned int count = eids.length();
    if (count == 1) {
        _directStartEid = static_cast<uint32_t>(eids[0]);
        if (_seqNum > 0) {
            _seqNum = 0;
            return RESOLVE_CHANGED;
        }
        return eidSpecified ? RESOLVE_CHANGED : RESOLVE_OK;
    }
    ResolveType result;
    if (_seqNum == 0) {
        _directStartEid = static_cast<uint32_t>(eids[0]);
        result = RESOLVE_AMBIGUOUS;
    } else if (static_cast<unsigned int>(_seqNum) > count) {
        _seqNum = static_cast<int32_t>(count);
        _directStartEid = static_cast<uint32_t>(eids[count - 1]);
        result = RESOLVE_CHANGED;
    } else {
        _directStartEid = static_cast<uint32_t>(eids[static_cast<unsigned int>(_seqNum) - 1]);
        result = eidSpecified ? RESOLVE_CHANGED : RESOLVE_OK;
    }
    // Kept so that a later, cached resolve() can hand out the same candidates.
    _cacheAmbigEids = eids;
    if (returnEids)
        *returnEids = eids;
    return result;
}

// Takes either a titled element or the title element itself. An element without a title compares
// as empty text.
bool BreviaLoc::compareEidTitle(unsigned long eid, JmStr& title)
{
    QvmBookId bookId = getBookId();
    if (!bookId)
        return false;
    unsigned long titleEid =
        isTitleElement(bookId, eid) ? eid : QVMgetNamedChild(bookId, eid, titleTag());
    JmStr text = titleEid ? dumpedTitle(bookId, titleEid) : JmStr();
    return lenientStringEqual(text, title);
}

// Only the leaf is compared; titles higher in the path play no part.
bool BreviaLoc::checkTitlePath(unsigned long eid)
{
    if (!getBookId())
        return false;
    JmStr leaf = leafTitle();
    return compareEidTitle(eid, leaf);
}

// Keeps letters and digits alone, in lower case: "Set-up, Part 2" becomes "setuppart2". The casts
// to unsigned char matter because tolower and isalnum are undefined for negative values other than
// EOF.
void BreviaLoc::canonicalize(JmStr& s)
{
    JmStr kept;
    for (unsigned int i = 0; i < s.length(); i++) {
        unsigned char c = static_cast<unsigned char>(tolower(static_cast<unsigned char>(s[i])));
        if (isalnum(c))
            kept.append(static_cast<char>(c));
    }
    s = kept;
}

// Two titles without a letter or digit both reduce to nothing and so count as equal.
bool BreviaLoc::lenientStringEqual(JmStr s1, JmStr s2)
{
    JmStr a = s1.copy(), b = s2.copy();
    canonicalize(a);
    canonicalize(b);
    return a == b;
}

// Opens the book on first need; null means no library, no such book, or a book that would not
// open.
QvmBookId BreviaLoc::getBookId()
{
    JmLibrary* lib = _myMgr->lib();
    JmBook* book = lib ? lib->find(_bookName, nullptr) : nullptr;
    if (!book)
        return nullptr;
    if (!book->opened() && !book->open(1))
        return nullptr;
    return book->bId();
}

// The root takes the book's own title, which needs no open book; other elements have theirs read
// from the text.
JmStr BreviaLoc::getRealTitle()
{
    JmLibrary* lib = _myMgr->lib();
    JmBook* book = lib ? lib->find(_bookName, nullptr) : nullptr;
    if (!book)
        return JmStr();
    if (_directStartEid == 1)
        return JmStr(book->bkTitle());
    QvmBookId bookId = getBookId();
    return bookId ? dumpedTitle(bookId, _directStartEid) : JmStr();
}

void BreviaLoc::fixTitle()
{
    JmStr title = cleanTitle(getRealTitle());
    if (_titlePath.length() == 0)
        _titlePath.append(title);
    else
        _titlePath[0] = title;
}

// The whole string becomes the single title; a semicolon in it does not split it.
void BreviaLoc::parseTitlePath(JmStr& str)
{
    _titlePath.resize(1);
    _titlePath[0] = str;
}

JmStr BreviaLoc::makeTitlePath()
{
    JmStr text;
    for (unsigned int i = 0; i < _titlePath.length(); i++) {
        if (i > 0)
            text.append(';');
        text.append(quotifyTitle(_titlePath[i]));
    }
    return text;
}

// Finds what follows the element and everything inside it, climbing until an ancestor has a right
// sister. If 7 is the last child of 4 and 4 is followed by 9, the answer for 7 is 9; 0 means
// nothing follows.
unsigned long BreviaLoc::realRightSibling(unsigned long eid, QvmBookId bookId)
{
    if (eid == 0 || eid == 1)
        return 0;
    if (!bookId)
        bookId = getBookId();
    if (!bookId)
        return 0;
    while (eid != 0 && eid != 1) {
        if (unsigned long sister = QVMgetRightSister(bookId, eid))
            return sister;
        eid = QVMgetParent(bookId, eid);
    }
    return 0;
}

unsigned long BreviaLoc::parentEid(QvmBookId bookId)
{
    if (_directStartEid == 0 || _directStartEid == 1)
        return 0;
    if (!bookId)
        bookId = getBookId();
    return bookId ? QVMgetParent(bookId, _directStartEid) : 0;
}

// An id of 0, meaning none is stored, counts as the root too.
bool BreviaLoc::isRoot()
{
    return _directStartEid == 0 || _directStartEid == 1;
}

// Builds the new location from this one's attributes with both ids set to 1. The copied title
// still names the old element until fixTitle() puts the book's title in its place. The caller owns
// the result.
InfoLoc* BreviaLoc::getRootLoc()
{
    AttrValArray* attrs = rep();
    for (unsigned int i = 0; i < attrs->length(); i++) {
        JmStr& name = (*attrs)[i].attribute();
        if (name == JmStr("StartEid") || name == JmStr("EndEid"))
            (*attrs)[i].value() = "1";
    }
    BreviaLoc* root = new BreviaLoc(_myMgr, DYNAMIC_LOCID, nullptr);
    root->initFromRep(*attrs);
    delete attrs;
    root->fixTitle();
    return root;
}
