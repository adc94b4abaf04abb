// Questions about one element's items and the walks over the store.
#include "engine/annot/ann_private.h"

#include "engine/base/hsh.h"

namespace {

// Each output may be null when the caller doesn't want it. The texts are the store's own pointers,
// good until ANNOTdestroy and not for the caller to free.
void giveItem(const _AnnotItem* item, const char** title, const char** owner, int* access,
              long* time, const char** linkType, const char** targetType, const char** targetValue)
{
    if (title)
        *title = item->title;
    if (owner)
        *owner = item->owner;
    if (access)
        *access = item->access;
    if (time)
        *time = item->time;
    if (linkType)
        *linkType = item->linkType;
    if (targetType)
        *targetType = item->targetType;
    if (targetValue)
        *targetValue = item->targetValue;
}

// The element's n-th item (n from 1, newest first), or null; moves the shared cursor.
_AnnotItem* nthItem(_Annot* store, long element, int n)
{
    // Nothing saves the cursor here, unlike in ANNOTdeleteItem, so a walk the caller has under way
    // loses its place. An n below 1 matches no step and gives null after passing all the items.
    HASHstartMultSeq(store->items, element);
    void* data;
    for (int i = 1; HASHnextMultSeq(store->items, nullptr, &data); i++)
        if (i == n)
            return (_AnnotItem*)data;
    return nullptr;
}

} // namespace

int ANNOTcheckElement(_Annot* store, long element)
{
    return HASHfind(store->items, element) ? 1 : 0;
}

// Describes the newest item and counts all items of the element. With no item it returns 0 and
// leaves the outputs as they were.
int ANNOTcheckFirst(_Annot* store, long element, const char** linkType, int* count, int* access)
{
    _AnnotItem* first = nthItem(store, element, 1);
    if (!first)
        return 0;
    int n = 1;
    // nthItem stopped just after the first item, so this goes on from the second: three items give
    // n = 1, then 2, then 3. A call that moves the cursor must not come between.
    while (HASHnextMultSeq(store->items, nullptr, nullptr))
        n++;
    if (linkType)
        *linkType = first->linkType;
    if (count)
        *count = n;
    if (access)
        *access = first->access;
    return 1;
}

// Copies out the n-th item and returns 1, or returns 0 with the outputs untouched. Each call
// searches from the element's first item, so reading a long series is cheaper with ANNOTstartSeq
// and ANNOTnextSeq.
int ANNOTgetItem(_Annot* store, long element, int n, const char** title, const char** owner,
                 int* access, long* time, const char** linkType, const char** targetType,
                 const char** targetValue)
{
    // The cursor is left behind the item found: after a call with n = 2, ANNOTnextSeq would give
    // the third item.
    _AnnotItem* item = nthItem(store, element, n);
    if (!item)
        return 0;
    giveItem(item, title, owner, access, time, linkType, targetType, targetValue);
    return 1;
}

// Sets the table's cursor before the element's first item. The store has one such cursor, so a
// second walk, ANNOTgetItem or ANNOTcheckFirst in between disturbs this one.
void ANNOTstartSeq(_Annot* store, long element)
{
    HASHstartMultSeq(store->items, element);
}

// Needs ANNOTstartSeq first. Returns 0 at the end, with the outputs unchanged.
int ANNOTnextSeq(_Annot* store, const char** title, const char** owner, int* access, long* time,
                 const char** linkType, const char** targetType, const char** targetValue)
{
    void* data;
    if (!HASHnextMultSeq(store->items, nullptr, &data))
        return 0;
    giveItem((_AnnotItem*)data, title, owner, access, time, linkType, targetType, targetValue);
    return 1;
}

// Begins a walk over the items of every element, to be continued with ANNOTnextFullSeq and not
// with ANNOTnextSeq.
void ANNOTstartFullSeq(_Annot* store)
{
    HASHstartSeq(store->items);
}

// The element comes from the table's key, since giveItem hands out only what the item itself
// records. The order of elements is the one the table's walk gives.
int ANNOTnextFullSeq(_Annot* store, long* element, const char** title, const char** owner,
                     int* access, long* time, const char** linkType, const char** targetType,
                     const char** targetValue)
{
    void* data;
    long key;
    if (!HASHnextSeq(store->items, &key, &data))
        return 0;
    if (element)
        *element = key;
    giveItem((_AnnotItem*)data, title, owner, access, time, linkType, targetType, targetValue);
    return 1;
}
