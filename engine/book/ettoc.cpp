// Table-of-contents directories: entries read through the toc pool, and the element records
// that layout 90 carries kept so that showing titles needs no read of the element directory.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include "engine/base/bio.h"
#include "engine/base/err.h"
#include "engine/base/hsh.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/book/etpriv.h"
#include "engine/book/etvd.h"

// Opens one table of contents at a time per ordinary book and answers questions about its entries
// by index: first child, right sister, first entry inside an element's subtree. The questions
// about single entries go through _ETgetTocElement, which reads the entry afresh, has checkEntry
// cut bad links and hides whether the file is stored depth-first or breadth-first. Reading layout
// 90 with the cache on also fills dir->tocRecords, which etRecord consults before the element
// directory. A table must be opened before its entries are read, and the cache is switched on
// after that. Virtual books hand the work to their subdocuments.
static int layoutSize(int layout)
{
    return layout == 6 || layout == 8 || layout == 10 || layout == 90 ? layout : 0;
}

int etTocOpenOne(_Et* et, const char* tocName)
{
    EtDir* dir = et->dir;
    if (dir->toc && strcmp(dir->tocName, tocName) == 0)
        return 1;
    char path[4096];
    PATHsprintf(path, 15, et->dbase, et->name, tocName);
    _Bio* file = BIOnew(etShared.tocPool, path, O_RDONLY);
    if (!file) {
        // A book need not have every table of contents asked for; one there but unreadable
        // (not a file, no permission) is said.
        if (errno != ENOENT)
            ERRraiseUnreadable(et->err, path);
        return 0;
    }
    unsigned char head[ET_TDIR_HEAD_SIZE];
    // Version stays 0 after a short read or a wrong magic, so the one test of the major number
    // below refuses those files too. The magic is compared over 13 bytes, which includes the zero
    // at offset 12.
    uint32_t version = 0;
    if (BIOmemRead(file, head, ET_TDIR_HEAD_SIZE, 0) == ET_TDIR_HEAD_SIZE &&
        memcmp(head, ET_MAGIC_TDIR, ET_MAGIC_SIZE + 1) == 0)
        version = etGet32(head + 16);
    if (version >> 16 != ET_TDIR_MAJOR || (version & 0xFFFF) > ET_TDIR_MINOR_MAX) {
        ERRraise(et->err, ET_ERR_NOT_A_BOOK_FILE, path);
        BIOdestroy(file);
        return 0;
    }
    int layout = (int)etGet32(head + 20);
    if (layout == 0)
        layout = 6;
    // The old table is closed only once the new one has passed its checks, so a failed open leaves
    // the earlier table in use.
    etTocCloseOne(et);
    dir->toc = file;
    dir->tocVersion = version;
    dir->tocLayout = layout;
    dir->tocFileSize = BIOsetSeek(file, 0, SEEK_END);
    int size = layoutSize(layout);
    // The division drops a partial entry at the end: 135 bytes in layout 10 give (135 - 28) / 10 =
    // 10 entries. An unknown layout opens with no entries.
    et->tocCount = size ? (int)((dir->tocFileSize - ET_TDIR_HEAD_SIZE) / size) : 0;
    snprintf(dir->tocName, sizeof dir->tocName, "%s", tocName);
    // Each newly opened table starts with the cache off, so ETenableTocCache has to be called
    // after the open.
    dir->tocCacheOn = 0;
    // The whole entries of a file cut short are read; their links past its end are cut.
    if (size && (dir->tocFileSize - ET_TDIR_HEAD_SIZE) % size != 0)
        _ETtocDamaged(et, "it is cut short in an entry");
    return 1;
}

void etTocCloseOne(_Et* et)
{
    // Records already cached stay in tocRecords after the close and still serve etRecord.
    EtDir* dir = et->dir;
    if (!dir)
        return;
    BIOdestroy(dir->toc);
    dir->toc = nullptr;
    dir->tocName[0] = 0;
    et->tocCount = 0;
}

int ETopenTdir(_Et* et, const char* tocName)
{
    if (!et || !tocName)
        return 0;
    if (!et->isVirtual)
        return etTocOpenOne(et, tocName);
    // Virtual indices run through the subdocuments in order. Tables of 3, 5 and 2 entries get
    // tocStart 0, 3 and 8, and tocCount ends at 10. The result is 1 whether or not a subdocument
    // opened its table.
    et->tocCount = 0;
    for (int i = 0; i < et->vd->count; i++) {
        _Et* sub = et->vd->entries[i].sub;
        ETopenTdir(sub, tocName);
        et->vd->tocStart[i] = et->tocCount;
        et->tocCount += sub->tocCount;
    }
    return 1;
}

void ETcloseTdir(_Et* et)
{
    if (!et)
        return;
    if (!et->isVirtual)
        return etTocCloseOne(et);
    et->tocCount = 0;
    for (int i = 0; i < et->vd->count; i++)
        ETcloseTdir(et->vd->entries[i].sub);
}

int ETgetTocEntryCount(_Et* et)
{
    return et ? et->tocCount : 0;
}

static int _ETcacheEtRec(_Et* et, EtElement el, const unsigned char* record)
{
    EtDir* dir = et->dir;
    if (!el)
        return 0;
    // A cache past its limit is emptied whole, before the new record goes in.
    if (dir->tocRecordCount > ET_TOC_CACHE_MAX)
        _ETfreeTdirCache(et);
    // The copy already held is kept. Adding a second one under the same element would put
    // tocRecordCount out of step.
    if (HASHfind(dir->tocRecords, el))
        return 0;
    // The record lies in the caller's stack buffer, so the cache needs its own copy. That copy
    // belongs to the cache until _ETfreeTdirCache or _ETreleaseCachedElement frees it.
    unsigned char* copy = (unsigned char*)OSmalloc(ET_REC_SIZE);
    if (!copy) {
        ERRraise(et->err, ENGINE_ERR_CANNOT_ALLOCATE, "tdir cache");
        return 0;
    }
    memcpy(copy, record, ET_REC_SIZE);
    HASHadd(dir->tocRecords, el, copy);
    dir->tocRecordCount++;
    return 1;
}

void _ETfreeTdirCache(_Et* et)
{
    EtDir* dir = et->dir;
    long key;
    void* data;
    // The copies are freed before the reset, which would otherwise drop the only pointers to them.
    // A count of 0 then makes etRecord skip the hash.
    HASHstartSeq(dir->tocRecords);
    while (HASHnextSeq(dir->tocRecords, &key, &data))
        OSfree(data);
    HASHreset(dir->tocRecords);
    dir->tocRecordCount = 0;
}

// Returns 1 only when a copy was freed. Afterwards etRecord reads the element from its directory
// page again.
int _ETreleaseCachedElement(_Et* et, EtElement el)
{
    if (!et)
        return 0;
    if (et->isVirtual) {
        EtElement e;
        _Et* sub;
        return ETmapToReal(et, el, &sub, &e) ? _ETreleaseCachedElement(sub, e) : 0;
    }
    EtDir* dir = et->dir;
    void* copy = dir->tocRecords ? HASHfind(dir->tocRecords, el) : nullptr;
    if (!copy)
        return 0;
    OSfree(copy);
    HASHdelete(dir->tocRecords, el);
    dir->tocRecordCount--;
    return 1;
}

// An entry that names no element of the book, or links to an entry the file does not hold
// (or to one before it, which could make a walk run in circles), is cut there and reported.
static void checkEntry(_Et* et, int idx, EtTocEntry* entry)
{
    const char* damage = nullptr;
    if (entry->element == 0 || entry->element > et->count) {
        entry->element = 0;
        damage = "an entry names no element of the book";
    }
    // A subtree size counts the entry itself, so below 2 means no children. Layouts 10 and 90
    // carry a flag instead.
    bool leaf = et->dir->tocLayout < 10 ? entry->subtreeSize < 2 : entry->flags & ET_TOC_LEAF;
    if (!leaf && (entry->firstChild <= idx || entry->firstChild >= et->tocCount)) {
        entry->firstChild = -1;
        entry->subtreeSize = 0;
        entry->flags |= ET_TOC_LEAF;
        damage = "an entry's children lie outside it";
    }
    // With 10 entries, index 7 may have a size of 3 (7, 8 and 9) but not 4. Size 0 makes
    // _ETgetTocElement report no right sister.
    if (et->dir->tocLayout < 10 && (long)idx + entry->subtreeSize > et->tocCount) {
        entry->subtreeSize = 0;
        damage = "an entry's subtree runs past its end";
    }
    // In breadth-first files the right sister is the next entry, so the last entry must be marked
    // as having none.
    if (et->dir->tocLayout >= 10 && !(entry->flags & ET_TOC_LAST) && idx + 1 >= et->tocCount) {
        entry->flags |= ET_TOC_LAST;
        damage = "its last entry has sisters it does not hold";
    }
    if (damage)
        _ETtocDamaged(et, damage);
}

// One entry at idx (or, for -1, at the file's current position).
static int _ETreadTrec(_Et* et, int idx, EtTocEntry* entry, long* position)
{
    EtDir* dir = et->dir;
    memset(entry, 0, sizeof *entry);
    int size = layoutSize(dir->tocLayout);
    // An unknown layout gives a zeroed entry and success, not a failed read.
    if (!size)
        return 1;
    long at = idx == -1 ? *position : ET_TDIR_HEAD_SIZE + (long)idx * size;
    unsigned char b[90];
    if (idx < -1 || BIOmemRead(dir->toc, b, size, at) != size)
        return 0;
    *position = at + size;
    entry->element = etGet32(b);
    switch (dir->tocLayout) {
    case 6:
        entry->level = b[4];
        entry->subtreeSize = b[5];
        break;
    case 8:
        entry->level = b[4];
        // The level shares this word with the size: 0x02000005 is level 2 and size 5.
        entry->subtreeSize = etGet32(b + 4) & 0xFFFFFF;
        break;
    default:
        entry->firstChild = (int32_t)etGet32(b + 4);
        entry->level = b[8];
        entry->flags = b[9];
    }
    // The index is worked out from the offset because idx may be -1: offset 58 in layout 10 is
    // entry 3.
    int index = (int)((at - ET_TDIR_HEAD_SIZE) / size);
    // Depth-first children follow their parent directly. This has to be set before checkEntry,
    // which tests firstChild in these layouts too.
    if (dir->tocLayout < 10)
        entry->firstChild = entry->subtreeSize < 2 ? -1 : index + 1;
    checkEntry(et, index, entry);
    // Comes after the check, which has set a bad element number to 0, and _ETcacheEtRec ignores 0.
    // Bearer and further are filled only here, so they stay 0 with the cache off.
    if (dir->tocLayout == 90 && dir->tocCacheOn) {
        entry->bearer = etGet32(b + 34);
        entry->further = etGet32(b + 62);
        _ETcacheEtRec(et, entry->element, b + 10);
        _ETcacheEtRec(et, entry->bearer, b + 38);
        _ETcacheEtRec(et, entry->further, b + 66);
    }
    return 1;
}

int _ETgetTocElement(_Et* et, int idx, EtElement* el, EtElement* bearer, int* level,
                     int* firstChild, int* rightSibling, int* storedFirstChild)
{
    if (!et)
        return 0;
    if (et->isVirtual)
        return _ETvdGetTocElement(et, idx, el, bearer, level, firstChild, rightSibling,
                                  storedFirstChild);
    // Index -2 stands for a root above the whole table: its first child is entry 0 and it has no
    // sister. No table need be open for it.
    if (idx == -2) {
        if (el)
            *el = 0;
        if (bearer)
            *bearer = 0;
        if (level)
            *level = 0;
        if (firstChild)
            *firstChild = 0;
        if (storedFirstChild)
            *storedFirstChild = 0;
        if (rightSibling)
            *rightSibling = -1;
        return 1;
    }
    EtDir* dir = et->dir;
    if (!dir || !dir->toc) {
        ERRraise(et->err, ET_ERR_NO_TOC_OPEN);
        return 0;
    }
    // The defaults are set before the read, so a failed read still leaves defined results. The
    // error return above leaves them untouched.
    if (el)
        *el = 0;
    if (bearer)
        *bearer = 0;
    if (level)
        *level = 0;
    if (firstChild)
        *firstChild = -1;
    if (storedFirstChild)
        *storedFirstChild = -1;
    if (rightSibling)
        *rightSibling = -1;
    EtTocEntry entry;
    long position = ET_TDIR_HEAD_SIZE;
    if (!_ETreadTrec(et, idx, &entry, &position))
        return 0;
    if (el)
        *el = entry.element;
    if (bearer)
        *bearer = entry.bearer;
    if (level)
        *level = entry.level;
    if (firstChild)
        *firstChild = (entry.flags & ET_TOC_LEAF) ? -1 : entry.firstChild;
    // Passed on even for a leaf, because _ETgetTocNumChildren needs the stored index of the
    // following entry whether or not that one has children.
    if (storedFirstChild)
        *storedFirstChild = entry.firstChild;
    if (!rightSibling)
        return 1;
    if (dir->tocLayout >= 10) {
        *rightSibling = (entry.flags & ET_TOC_LAST) ? -1 : idx + 1;
    } else if (entry.subtreeSize) {
        EtTocEntry next;
        // The entry after the subtree is a sister only if its level is equal. For index 4 with
        // size 3 that is entry 7; a lower level there belongs to an ancestor's sister. At the end
        // of the file the read fails and the result stays -1.
        long at = ET_TDIR_HEAD_SIZE + ((long)idx + entry.subtreeSize) * layoutSize(dir->tocLayout);
        if (_ETreadTrec(et, -1, &next, &at) && next.level == entry.level)
            *rightSibling = idx + (int)entry.subtreeSize;
    }
    return 1;
}

int ETgetTocElement(_Et* et, int idx, EtElement* el, int* level)
{
    return _ETgetTocElement(et, idx, el, nullptr, level, nullptr, nullptr, nullptr);
}

int ETgetTocFirstChild(_Et* et, int idx)
{
    int first = -1;
    return _ETgetTocElement(et, idx, nullptr, nullptr, nullptr, &first, nullptr, nullptr) ? first
                                                                                          : -1;
}

int ETgetTocRightSibling(_Et* et, int idx)
{
    int right = -1;
    return _ETgetTocElement(et, idx, nullptr, nullptr, nullptr, nullptr, &right, nullptr) ? right
                                                                                          : -1;
}

EtElement ETgetTitleBearer(_Et* et, int idx)
{
    EtElement bearer = 0;
    return _ETgetTocElement(et, idx, nullptr, &bearer, nullptr, nullptr, nullptr, nullptr) ? bearer
                                                                                           : 0;
}

// Works on breadth-first tables, where one entry's children end where the next entry's begin:
// stored first children 4 and 7 give 3 children. For -2 the end is entry 0's stored first child. A
// result of -1 means the count cannot be told, as for the last entry.
static int _ETgetTocNumChildren(_Et* et, int idx)
{
    int f, g;
    if (!_ETgetTocElement(et, idx, nullptr, nullptr, nullptr, &f, nullptr, nullptr))
        return -1;
    if (f == -1)
        return 0;
    if (!_ETgetTocElement(et, idx == -2 ? 0 : idx + 1, nullptr, nullptr, nullptr, nullptr, nullptr,
                          &g) ||
        g == -1)
        return -1;
    return g - f;
}

static EtElement entryElement(_Et* et, int idx)
{
    EtElement el = 0;
    ETgetTocElement(et, idx, &el, nullptr);
    return el;
}

// The bounds may come from a damaged file: the search stays inside the entries the toc file
// holds, and the midpoint is taken without overflow.
static int _ETgetTocClosestIdxToElement(_Et* et, EtElement el, long lo, long hi)
{
    if (lo < 0)
        lo = 0;
    if (hi > (long)et->tocCount - 1)
        hi = (long)et->tocCount - 1;
    // Holds the lowest index seen whose element lies past el, which is the answer when el itself
    // has no entry. Elements must ascend between lo and hi. For entries 3, 9 and 15, el 10 gives
    // index 2 and el 20 gives -1.
    int found = -1;
    while (lo <= hi) {
        int mid = (int)(lo + (hi - lo) / 2);
        EtElement e = entryElement(et, mid);
        if (e == el)
            return mid;
        if (e > el) {
            found = mid;
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    return found;
}

int ETgetTocRootIdx(_Et* et, EtElement el)
{
    EtElement e0;
    if (!et || !ETgetTocElement(et, 0, &e0, nullptr))
        return -1;
    if (e0 >= el)
        return 0;
    EtElement last = ETgetLast(et, el);
    // Depth-first entries ascend through the whole file, so one search does. An entry found past
    // last lies outside el's subtree.
    if (EToptimalTocTraversalOrder(et)) {
        int i = _ETgetTocClosestIdxToElement(et, el, 0, et->tocCount - 1);
        return i == -1 || entryElement(et, i) > last ? -1 : i;
    }
    // Breadth-first entries ascend only among sisters, so the search goes down one level at a
    // time. The guard bounds the passes even if the links are damaged.
    int parent = -2, first = 0;
    for (int guard = 0; guard <= et->tocCount; guard++) {
        long hi = (long)first + _ETgetTocNumChildren(et, parent) - 1;
        int i = _ETgetTocClosestIdxToElement(et, el, first, hi);
        if (i != -1 && entryElement(et, i) <= last)
            return i;
        if (i == first)
            return -1;
        if (i == -1 && (hi < 0 || hi >= et->tocCount))
            return -1;
        // The subtree sought can only lie below the sister before the one found, or below the last
        // when all come before el. For sisters 5, 40 and 90 and a subtree of 50 to 60, the search
        // goes on under 40.
        parent = i == -1 ? (int)hi : i - 1;
        first = ETgetTocFirstChild(et, parent);
        if (first < 0)
            return -1;
    }
    return -1;
}

// A virtual book is judged by its first subdocument alone, so its layout is taken to hold for the
// rest.
static _Et* firstSub(_Et* et)
{
    while (et && et->isVirtual)
        et = et->vd->count ? et->vd->entries[0].sub : nullptr;
    return et;
}

// Returns 1 for depth-first tables and also when no ordinary book is found. ETgetTocRootIdx picks
// its way of searching by this.
int EToptimalTocTraversalOrder(_Et* et)
{
    _Et* b = firstSub(et);
    return b && b->dir && (b->dir->tocLayout == 10 || b->dir->tocLayout == 90) ? 0 : 1;
}

// Tells only that the open table has layout 90. It does not ask whether tocCacheOn is set, without
// which no bearer is filled in.
int ETtocTitleBearersAreCached(_Et* et)
{
    _Et* b = firstSub(et);
    return b && b->dir && b->dir->toc && b->dir->tocLayout == 90 ? 1 : 0;
}

void ETenableTocCache(_Et* et, char on)
{
    if (!et)
        return;
    if (!et->isVirtual) {
        // Affects later reads only; turning it off frees nothing already cached.
        et->dir->tocCacheOn = on;
        return;
    }
    for (int i = 0; i < et->vd->count; i++)
        ETenableTocCache(et->vd->entries[i].sub, on);
}

int ETreleaseTocContainer(_Et* et, EtElement el)
{
    return _ETreleaseCachedElement(et, el);
}

int ETreleaseTocTitleBearer(_Et* et, EtElement el)
{
    // The record of el + 1 is released as well, and the result speaks for that one alone.
    _ETreleaseCachedElement(et, el);
    return _ETreleaseCachedElement(et, el + 1);
}
