/*
 * Keeps an index from the elements of books to the keys of the locations that start at them, so
 * that the places enclosing an element can be looked up. build makes the index from the location
 * database and writes it out, init reads it back through parse, and getContainers searches it. The
 * searches are binary: books must be sorted by name and records by start element, an order that
 * build sets and parse takes from the file as it is.
 */
#include "locations/brevia/BreviaLocDB.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "locations/framework/InfoLoc.h"
#include "locations/framework/InfoLocDB.h"
#include "locations/framework/InfoLocMgr.h"
#include "locations/brevia/BreviaLoc.h"
#include "locations/brevia/BreviaLocMgr.h"
#include "platform/ostrel/readdoor.h"

namespace {

// The index is read whole; a line per book element keeps a real one far below.
const size_t ILDB_FILE_BOUND = 256u << 20;

// The position the index's binary search ends at: where key is, or the neighbour it
// stopped beside. cmp(i) compares key with element i (-1, 0, 1).
template <class Compare>
unsigned int bisect(unsigned int count, Compare cmp)
{
    // count must be at least 1, as count - 1 wraps around for 0; empty arrays are ruled out before
    // the search.
    unsigned int bot = 0, top = count - 1, half = 0;
    while (bot < top) {
        half = (bot + top) / 2;
        int c = cmp(half);
        if (c < 0) {
            top = half;
        } else if (c == 0) {
            bot = top = half;
        } else if (bot == half) {
            // With two elements left, half rounds down to bot and would stay there, so the search
            // steps to top and ends. For 10, 20, 30 and key 25 it ends at 30, past the key.
            bot = half = top;
        } else {
            bot = half;
        }
    }
    return half;
}

int order(unsigned long a, unsigned long b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

// The record holding eid, searching back from the position the search ended at; -1 for none.
int containerAt(const BreviaLocRecArray& array, unsigned long eid)
{
    // The search may stop at a record past eid or at one whose range has already ended, hence the
    // walk back. With ranges 1 to the end, 10 to 20 and 12 to 15, eid 17 stops at 12, which fails,
    // and then finds 10.
    unsigned int half = bisect(static_cast<unsigned int>(array.size()),
                               [&](unsigned int i) { return order(eid, array[i].startEid); });
    for (int i = static_cast<int>(half); i >= 0; i--) {
        const BreviaLocRec& rec = array[static_cast<unsigned int>(i)];
        if (rec.startEid == eid)
            return i;
        if (rec.startEid <= eid && (rec.rightSibEid == 0 || eid < rec.rightSibEid))
            return i;
    }
    return -1;
}

// The next field of an index text: runs of separators are skipped first.
std::string field(const char*& at, const char* end, const char* separators)
{
    // strchr also matches the terminating zero, so a zero byte counts as a separator. The field is
    // empty only at the end of the text.
    while (at < end && strchr(" \t\n", *at))
        at++;
    const char* start = at;
    while (at < end && !strchr(separators, *at))
        at++;
    return std::string(start, static_cast<size_t>(at - start));
}

} // namespace

int BreviaLocRec::compare(const BreviaLocRec& other) const
{
    return order(startEid, other.startEid);
}

// Must give the same order as the comparison in findBookArray, which searches by it.
int RecArrayDictEntry::compare(const RecArrayDictEntry& other) const
{
    int c = strcmp(bookName, other.bookName);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

BreviaLocDB::BreviaLocDB(BreviaLocMgr* mgr) : _mgr(mgr)
{
}

BreviaLocDB::~BreviaLocDB()
{
    deleteDict();
}

unsigned char BreviaLocDB::init(JmStr dbName, std::string* why)
{
    deleteDict();
    std::string text, reason;
    if (!RDreadWhole(dbName | ".ildb", ILDB_FILE_BOUND, text, &reason)) {
        // The books' locations are then looked up without it. The caller may tell a missing
        // index from an unreadable one by errno, which the text kept here must not change.
        int failure = errno;
        if (why)
            *why = reason;
        else
            fprintf(stderr, "%s\n", reason.c_str());
        errno = failure;
        return 0;
    }
    parse(text.data(), text.size());
    return 1;
}

// A "BOOK name" line opens a book, and the records after it (start, right sibling, parent, key)
// join that book.
void BreviaLocDB::parse(const char* text, size_t size)
{
    deleteDict();
    const char* at = text;
    const char* end = text + size;
    const char* nameEnd = " \t\n";
    while (at < end) {
        std::string first = field(at, end, " ");
        if (first.empty())
            continue;
        if (first == "BOOK") {
            RecArrayDictEntry entry;
            entry.bookName = field(at, end, nameEnd).c_str();
            _dict.push_back(entry);
            continue;
        }
        BreviaLocRec rec;
        rec.startEid = strtoul(first.c_str(), nullptr, 10);
        rec.rightSibEid = strtoul(field(at, end, " ").c_str(), nullptr, 10);
        rec.parentEid = strtoul(field(at, end, " ").c_str(), nullptr, 10);
        rec.infoLocKey = field(at, end, nameEnd).c_str();
        // A record before the first book has no book to join.
        if (!_dict.empty())
            _dict.back().array.push_back(rec);
    }
}

BreviaLocRecArray* BreviaLocDB::findBookArray(const JmStr& name)
{
    if (_dict.empty())
        return nullptr;
    unsigned int half = bisect(static_cast<unsigned int>(_dict.size()), [&](unsigned int i) {
        int c = strcmp(name, _dict[i].bookName);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    });
    // The search may end beside a missing name, so the name is checked before its array is handed
    // out.
    return _dict[half].bookName == name ? &_dict[half].array : nullptr;
}

// Appends keys from the innermost container outwards by following parent ids. If record 10 holds
// eid 17 and has parent 1, the keys of 10 and then 1 are appended; element 1 ends the walk.
void BreviaLocDB::getContainersInArray(BreviaLocRecArray& array, unsigned long eid,
                                       JmStrArray& results)
{
    // Parent ids come from a file: a cycle among them ends the walk instead of looping.
    for (size_t steps = 0; steps <= array.size(); steps++) {
        if (array.empty() || eid == 0)
            return;
        int found = containerAt(array, eid);
        if (found < 0)
            return;
        const BreviaLocRec& rec = array[static_cast<unsigned int>(found)];
        results.append(rec.infoLocKey);
        if (eid == 1)
            return;
        eid = rec.parentEid;
    }
}

// results comes back empty for an unknown book or eid 0.
void BreviaLocDB::getContainers(JmStr bookName, unsigned long eid, JmStrArray& results)
{
    results.removeAll();
    BreviaLocRecArray* array = findBookArray(bookName);
    if (array && eid != 0)
        getContainersInArray(*array, eid, results);
}

void BreviaLocDB::insertLoc(BreviaLoc* loc)
{
    BreviaLocRecArray* array = findBookArray(loc->bookName());
    if (!array) {
        RecArrayDictEntry entry;
        entry.bookName = loc->bookName();
        _dict.push_back(entry);
        // The lookup below needs the order restored at once. Sorting moves entries, so the array
        // is looked up again afterwards.
        std::sort(_dict.begin(), _dict.end(),
                  [](const RecArrayDictEntry& a, const RecArrayDictEntry& b) {
                      return a.compare(b) < 0;
                  });
        array = findBookArray(loc->bookName());
    }
    BreviaLocRec rec;
    rec.startEid = loc->startEid();
    rec.rightSibEid = loc->realRightSibling(loc->startEid(), nullptr);
    rec.parentEid = loc->parentEid(nullptr);
    rec.infoLocKey = loc->uniqueID();
    // Appended out of order; build sorts the records once all are in.
    array->push_back(rec);
}

int BreviaLocDB::writeDict(FILE* out)
{
    for (const RecArrayDictEntry& entry : _dict) {
        fprintf(out, "BOOK %s\n", static_cast<char*>(entry.bookName));
        for (const BreviaLocRec& rec : entry.array)
            fprintf(out, "%lu %lu %lu %s\n", rec.startEid, rec.rightSibEid, rec.parentEid,
                    static_cast<char*>(rec.infoLocKey));
    }
    return numBooks();
}

int BreviaLocDB::build(InfoLocDB* db, FILE* out)
{
    deleteDict();
    if (FILE* file = db->dbFile())
        rewind(file);
    while (InfoLoc* loc = db->nextInfoLoc(nullptr)) {
        if (loc->mgr()->typeStr() == _mgr->typeStr()) {
            BreviaLoc* book = static_cast<BreviaLoc*>(loc);
            // Has to run before insertLoc, which takes the start element as it stands. Locations
            // that are broken or not found stay out of the index.
            int result = book->resolve(nullptr);
            if (result == InfoLoc::RESOLVE_OK || result == InfoLoc::RESOLVE_AMBIGUOUS ||
                result == InfoLoc::RESOLVE_CHANGED)
                insertLoc(book);
        }
        delete loc;
    }
    std::sort(
        _dict.begin(), _dict.end(),
        [](const RecArrayDictEntry& a, const RecArrayDictEntry& b) { return a.compare(b) < 0; });
    // The stable sort keeps locations that share a start element in the order they were read.
    for (RecArrayDictEntry& entry : _dict)
        std::stable_sort(
            entry.array.begin(), entry.array.end(),
            [](const BreviaLocRec& a, const BreviaLocRec& b) { return a.compare(b) < 0; });
    return writeDict(out);
}
