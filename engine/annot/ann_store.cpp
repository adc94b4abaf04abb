// The store's life, its header fields and its items.
#include "engine/annot/ann_private.h"

#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/base/hsh.h"
#include "engine/base/os.h"
#include "engine/base/stp.h"

#include <stdio.h>
#include <string.h>

namespace {

// Owners are login ids: longer texts are cut so every store agrees on the owner it compares.
const int OWNER_MAX = 15;

// The text is cut in a local buffer that vanishes on return, so the pooled copy is what goes back.
// snprintf keeps at most 15 bytes and the closing zero: an 18-byte id is stored as its first 15. A
// null owner becomes the empty text.
const char* poolOwner(_Annot* store, const char* owner)
{
    char cut[OWNER_MAX + 1];
    snprintf(cut, sizeof cut, "%s", owner ? owner : "");
    return _ANNOTpool(store, cut);
}

} // namespace

// Null is stored as the empty text, so absent and empty can't be told apart afterwards.
const char* _ANNOTpool(_Annot* store, const char* text)
{
    return STRPOOLadd(store->pool, text ? text : "", nullptr);
}

// Nodes given back by _ANNOTdelNode are used before the arena is asked for more. A reused node
// still holds its old fields and its link, so the link is taken first and the node then cleared.
_AnnotItem* _ANNOTnewNode(_Annot* store)
{
    _AnnotItem* item = store->freeItems;
    if (item) {
        store->freeItems = item->nextFree;
        memset(item, 0, sizeof *item);
        return item;
    }
    return (_AnnotItem*)FALLOCalloc(store->arena, (int)sizeof(_AnnotItem), 1);
}

// The memory stays in the arena until the store is destroyed; only nextFree is overwritten. The
// table must not hand the node out again once it is on this list.
void _ANNOTdelNode(_Annot* store, _AnnotItem* item)
{
    item->nextFree = store->freeItems;
    store->freeItems = item;
}

_Annot* ANNOTnew(const char* name, const char* book, int rev)
{
    _Falloc* arena = FALLOCnew();
    _Annot* store = arena ? (_Annot*)FALLOCalloc(arena, (int)sizeof(_Annot), 1) : nullptr;
    if (!store) {
        FALLOCdestroy(arena);
        return nullptr;
    }
    store->arena = arena;
    store->pool = STRPOOLnew(4);
    store->items = HASHnew(31);
    store->err = ERRnew("Annot");
    // From here on ANNOTdestroy does the clean-up, since the store already holds its arena and
    // perhaps one of the two parts.
    if (!store->pool || !store->items) {
        ANNOTdestroy(store);
        return nullptr;
    }
    store->name = _ANNOTpool(store, name);
    store->book = _ANNOTpool(store, book);
    store->owner = poolOwner(store, OSgetLoginId());
    store->rev = rev;
    return store;
}

// The store itself lies in its arena, so the arena goes last, after the other members have been
// read from it. ANNOTnew also calls this for a store whose pool or items is null.
void ANNOTdestroy(_Annot* store)
{
    if (!store)
        return;
    ERRdestroy(store->err);
    HASHdestroy(store->items);
    STRPOOLdestroy(store->pool);
    FALLOCdestroy(store->arena);
}

const char* ANNOTsetName(_Annot* store, const char* name)
{
    return store->name = _ANNOTpool(store, name);
}

const char* ANNOTsetBook(_Annot* store, const char* book)
{
    return store->book = _ANNOTpool(store, book);
}

const char* ANNOTsetOwner(_Annot* store, const char* owner)
{
    return store->owner = _ANNOTpool(store, owner);
}

const char* ANNOTinqName(_Annot* store)
{
    return store->name ? store->name : "";
}
const char* ANNOTinqBook(_Annot* store)
{
    return store->book ? store->book : "";
}
const char* ANNOTinqOwner(_Annot* store)
{
    return store->owner;
}
void ANNOTsetRev(_Annot* store, int rev)
{
    store->rev = rev;
}
int ANNOTinqRev(_Annot* store)
{
    return store->rev;
}

// An element may have several items, all under the same key. Returns 0, or 1 when no node was to
// be had or the table refused it.
int ANNOTaddItem(_Annot* store, long element, const char* title, const char* owner, int access,
                 long time, const char* linkType, const char* targetType, const char* targetValue)
{
    _AnnotItem* item = _ANNOTnewNode(store);
    if (!item)
        return 1;
    item->access = access;
    item->time = time;
    // The item keeps the pointer of the moment, so a later ANNOTsetOwner doesn't change items
    // already added. An empty owner isn't null and stays empty.
    item->owner = owner ? _ANNOTpool(store, owner) : store->owner;
    item->title = _ANNOTpool(store, title);
    item->linkType = _ANNOTpool(store, linkType);
    item->targetType = _ANNOTpool(store, targetType);
    item->targetValue = _ANNOTpool(store, targetValue);
    // On failure the node goes back to the free list; the texts already pooled stay in the pool.
    if (HASHaddMult(store->items, element, item) != 0) {
        _ANNOTdelNode(store, item);
        return 1;
    }
    return 0;
}

// Deletes the element's n-th item, counted from 1 as in ANNOTgetItem. Returns 1 when there is
// none, which includes n of 0 or less.
int ANNOTdeleteItem(_Annot* store, long element, int n)
{
    _HashEntry* entry;
    int bucket;
    // The search below moves the table's cursor, so the place of a caller's walk is kept here and
    // put back on both outcomes.
    HASHsaveSeq(store->items, &entry, &bucket);
    _AnnotItem* found = nullptr;
    HASHstartMultSeq(store->items, element);
    void* data = nullptr;
    // With n = 3 the steps are i = 0, 1, 2 and the third item is taken; with only two items the
    // walk ends at i = 2 and found stays null.
    for (int i = 0; i < n && HASHnextMultSeq(store->items, nullptr, &data); i++)
        if (i == n - 1)
            found = (_AnnotItem*)data;
    if (found)
        HASHdeleteMult(store->items, element, found);
    HASHrestoreSeq(store->items, entry, bucket);
    if (!found)
        return 1;
    // Recycled only after the table has let go of it, or the next added item could share the node
    // with this entry.
    _ANNOTdelNode(store, found);
    return 0;
}

int ANNOTdeleteAllItems(_Annot* store)
{
    HASHstartSeq(store->items);
    void* data;
    // The nodes go to the free list while the table still refers to them. That holds because
    // nothing takes a node before HASHreset below.
    while (HASHnextSeq(store->items, nullptr, &data))
        _ANNOTdelNode(store, (_AnnotItem*)data);
    HASHreset(store->items);
    return 0;
}
