// Changes of the link store: adding, removing, updating and aliasing links.

#include "locations/framework/InfoLocStore.h"

#include "locations/framework/InfoLoc.h"
#include "locations/framework/InfoObj.h"
#include "jmds/JmStr.h"

#include <cstdio>

namespace {

const char* const notAdded = "Not added to database. Please report this.";
const char* const notRemoved = "Not removed from the database. Please report this.";
const char* const notUpdated = "Not updated in database. Please report this.";
const char* const noEquivalence = "Equivalence not established. Please report this.";
const char* const defnTooLong = "Link definition string length exceeds key size:";

void printDuplicate(const JmStr& defn)
{
    puts("Duplicate link found: Not added to database");
    puts(defn);
}

} // namespace

// Keys that do not fit their index are refused before anything is written.
bool InfoLocStore::checkLink(const JmStr& cookie, const JmStr& defn, const char* refused) const
{
    // An empty key or a store that is not open is refused without a message. ready() looks at the
    // cookie and definition indexes but not at the alias index, so code that needs aliases tests
    // _equiv_tree itself.
    if (cookie.length() == 0 || defn.length() == 0 || !ready())
        return false;
    // The bound leaves one character of the key length unused: a cookie of 49 characters passes,
    // one of 50 is refused.
    if (cookie.length() >= cookieKeyLength) {
        puts("Link cookie string length exceeds key size:");
        puts(refused);
        return false;
    }
    if (defn.length() >= defnKeyLength) {
        puts(defnTooLong);
        puts(refused);
        return false;
    }
    return true;
}

// Answers the offset of the new record, or RWNIL with the space given back, so a caller has
// nothing to free after a failure. No index leads to the record until storeLink has run.
long InfoLocStore::writeRecord(const JmStr& text)
{
    RWCString record(text, text.length());
    // The space must hold the text and four bytes more: a text of 100 characters takes 104.
    // copyInto sizes its records by the same rule.
    long at = _file_mgr->allocate(record.length() + 4);
    if (at == RWNIL)
        return RWNIL;
    if (_file_mgr->SeekTo(at) && record.saveOn(*_file_mgr))
        return at;
    _file_mgr->deallocate(at);
    return RWNIL;
}

bool InfoLocStore::index(RWBTreeOnDisk* tree, const char* key, long offset, const char* label)
{
    if (tree->insertKeyAndValue(key, offset))
        return true;
    puts("Error occured while indexing database");
    printf("%s%s\n", label, key);
    return false;
}

// Removes the key only while it leads to the given record. If the key leads to 900 and offset is
// 400, the entry stays, because it belongs to another link. A missing key or a null tree is no
// error, so callers may try the same key twice.
void InfoLocStore::eraseIfAt(RWBTreeOnDisk* tree, const char* key, long offset)
{
    long found;
    if (lookup(tree, key, found) && found == offset) {
        RWCString removed;
        RWstoredValue value;
        tree->removeKeyAndValue(key, removed, value);
    }
}

// The indexes are ordered by key, so finding keys by offset means reading the whole tree. The
// result is a copy, which lets callers change the tree while they walk through it.
std::vector<std::string> InfoLocStore::keysAt(RWBTreeOnDisk* tree, long offset) const
{
    std::vector<std::string> keys;
    for (const auto& entry : entries(tree)) {
        if (entry.second == offset)
            keys.push_back(entry.first);
    }
    return keys;
}

// Indexes the record at at under both keys, or under neither.
bool InfoLocStore::storeLink(const JmStr& cookie, const JmStr& defn, long at)
{
    if (!index(_cookie_tree, cookie, at, "Cookie: "))
        return false;
    if (index(_defn_tree, defn, at, "Defn: "))
        return true;
    // The cookie entry made above is taken back, since the caller frees the record after a failure
    // and no entry may lead to freed space.
    eraseIfAt(_cookie_tree, cookie, at);
    return false;
}

bool InfoLocStore::add(InfoObj& link)
{
    JmStr cookie = link.cookie();
    JmStr defn = link.defn();
    if (!checkLink(cookie, defn, notAdded))
        return false;
    long offset;
    // The definition is tested before the cookie, so adding the same link a second time answers
    // true here and does not end as a duplicate cookie below.
    if (lookup(_defn_tree, defn, offset)) {
        printDuplicate(defn);
        return true;
    }
    // A cookie names one record only.
    if (lookup(_cookie_tree, cookie, offset)) {
        puts("Duplicate cookie found: Not added to database");
        puts(cookie);
        return false;
    }
    Change change(*this);
    long at = writeRecord(link.guts());
    bool stored = at != RWNIL && storeLink(cookie, defn, at);
    if (at != RWNIL && !stored)
        _file_mgr->deallocate(at);
    // The commit stands first so that it also runs when storing failed; the undone entries and the
    // freed space are then flushed too.
    return change.commit() && stored;
}

bool InfoLocStore::remove(InfoObj& link)
{
    JmStr cookie = link.cookie();
    JmStr defn = link.defn();
    if (!checkLink(cookie, defn, notRemoved))
        return false;
    long offset;
    // The cookie decides which record goes. The definition is tried only when the cookie is not
    // indexed, and then supplies the offset.
    if (!lookup(_cookie_tree, cookie, offset)) {
        printf("Cookie not found%s\n", static_cast<char*>(cookie));
        if (!lookup(_defn_tree, defn, offset)) {
            printf("Defn not found%s\n", static_cast<char*>(defn));
            return false;
        }
    }
    Change change(*this);
    bool removed = removeRecord(cookie, defn, offset);
    return change.commit() && removed;
}

// Takes out every index entry that leads to the record, those of its stored text as well as
// those of the link given, and frees it; entries that lead elsewhere stay.
bool InfoLocStore::removeRecord(const JmStr& cookie, const JmStr& defn, long offset)
{
    // The stored text may carry other keys than the link given, so it is read back before the
    // record is freed. If it cannot be rebuilt, the keys of the link still serve.
    if (InfoLoc* stored = rebuild(offset)) {
        InfoObj old(*stored);
        eraseIfAt(_cookie_tree, old.cookie(), offset);
        eraseIfAt(_defn_tree, old.defn(), offset);
    }
    eraseIfAt(_cookie_tree, cookie, offset);
    eraseIfAt(_defn_tree, defn, offset);
    // Aliases hold the record's offset, so they must go before the space is freed; operator[]
    // would otherwise follow them there.
    for (const std::string& alias : keysAt(_equiv_tree, offset))
        eraseIfAt(_equiv_tree, alias.c_str(), offset);
    return _file_mgr->deallocate(offset);
}

bool InfoLocStore::update(InfoObj& link)
{
    JmStr cookie = link.cookie();
    JmStr defn = link.defn();
    if (!checkLink(cookie, defn, notUpdated))
        return false;
    long old;
    if (!lookup(_cookie_tree, cookie, old))
        return false;
    // Another record with the new definition: change nothing.
    long other;
    // An unchanged definition leads to the link's own record, which is no duplicate.
    if (lookup(_defn_tree, defn, other) && other != old) {
        printDuplicate(defn);
        return false;
    }
    Change change(*this);
    bool replaced = replaceRecord(link, old);
    return change.commit() && replaced;
}

// The new record is written before the old one goes, and the whole replacement is one
// commit, so a crash leaves either version. Every alias of the old record follows it.
bool InfoLocStore::replaceRecord(InfoObj& link, long oldOffset)
{
    JmStr cookie = link.cookie();
    JmStr defn = link.defn();
    long at = writeRecord(link.guts());
    if (at == RWNIL)
        return false;
    // The link carries just the new definition; the old one can be learnt only from the old
    // record, so this comes before that record is freed.
    if (InfoLoc* stored = rebuild(oldOffset)) {
        InfoObj previous(*stored);
        JmStr oldDefn = previous.defn();
        if (oldDefn.length() >= defnKeyLength)
            puts(defnTooLong);
        else
            eraseIfAt(_defn_tree, oldDefn, oldOffset);
    }
    eraseIfAt(_defn_tree, defn, oldOffset);
    // Both keys must be out of the indexes before storeLink inserts them again with the new
    // offset.
    eraseIfAt(_cookie_tree, cookie, oldOffset);
    if (!storeLink(cookie, defn, at)) {
        _file_mgr->deallocate(at);
        return false;
    }
    // The alias keys stay and only their offsets change: an alias that led to 400 leads to 900
    // once the record has moved there.
    for (const std::string& alias : keysAt(_equiv_tree, oldOffset)) {
        RWstoredValue previous;
        _equiv_tree->replaceValue(alias.c_str(), at, previous);
    }
    return _file_mgr->deallocate(oldOffset);
}

// A cookie with its own entry takes the whole link with it through remove. One known just as an
// alias loses that alias, while the record and its other keys stay.
bool InfoLocStore::unmigrate(InfoObj& link)
{
    JmStr cookie = link.cookie();
    if (!checkLink(cookie, link.defn(), notRemoved))
        return false;
    long offset;
    if (lookup(_cookie_tree, cookie, offset))
        return remove(link);
    if (!lookup(_equiv_tree, cookie, offset))
        return false;
    Change change(*this);
    RWCString removed;
    RWstoredValue value;
    bool done = _equiv_tree->removeKeyAndValue(cookie, removed, value);
    return change.commit() && done;
}

bool InfoLocStore::equate(const RWCString& cookie, const RWCString& alias)
{
    if (cookie.isNull() || alias.isNull() || !ready() || !_equiv_tree)
        return false;
    if (cookie.length() >= cookieKeyLength || alias.length() >= cookieKeyLength) {
        puts(defnTooLong);
        puts(noEquivalence);
        return false;
    }
    long offset;
    // The alias will store the record's offset, not the cookie, so the cookie must be in the
    // cookie index; an alias given in its place is not followed.
    if (!lookup(_cookie_tree, cookie, offset))
        return false;
    long existing;
    if (lookup(_equiv_tree, alias, existing))
        return true;
    Change change(*this);
    bool made = _equiv_tree->insertKeyAndValue(alias, offset);
    if (!made) {
        puts("Error occured while creating equivalent links");
        printf("Cookie: %s\n", alias.data());
    }
    return change.commit() && made;
}

void InfoLocStore::transfer(InfoObj& link, InfoLocStoreQueue* queue)
{
    JmStr cookie = link.cookie();
    if (!_file_mgr || !_cookie_tree || !_equiv_tree || !queue || cookie.length() == 0)
        return;
    if (cookie.length() >= cookieKeyLength) {
        puts(defnTooLong);
        puts(noEquivalence);
        return;
    }
    long offset;
    if (!lookup(_cookie_tree, cookie, offset))
        return;
    EquivalenceData data {offset, queue};
    // The visitor is a plain function and cannot capture, so the wanted offset and the queue reach
    // it through the void pointer. The whole alias index is visited, and entries of other records
    // are passed over.
    _equiv_tree->applyToKeyAndValue(
        [](const char* key, RWstoredValue value, void* x) {
            EquivalenceData* d = static_cast<EquivalenceData*>(x);
            if (value != d->_equiv_offset)
                return;
            printf("Found equivalence cookie: %s\n", key);
            d->_equiv_queue->insert(RWCString(key));
        },
        &data);
}
