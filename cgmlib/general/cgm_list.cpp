/*
 * Keeps doubly linked chains of items, each pointing at a caller's element, and offers two levels
 * of access. The item level links a node the caller already has, by position or by key; the
 * element level makes and frees the node itself and finds it by comparing data pointers. Nodes
 * made at the element level take their key from one counter shared by every list, so a later
 * addition has a higher key than an earlier one. Elements are neither copied nor freed here, and a
 * list must be emptied before its header is freed, or its items are lost.
 */
#include "cgmlib/general/cgm_list.h"

#include <cstdlib>

namespace cgm {

// Next sequence key, shared by all lists; it moves on only when an item was really made.
int32_t glevel = 0;

namespace {

// p must be in the list. The item's own links are set first because they are read from p->next,
// which the last line overwrites.
void link_after(cl_item* item, cl_list* list, cl_item* p)
{
    item->prev = p;
    item->next = p->next;
    if (p->next)
        p->next->prev = item;
    else
        list->last = item;
    p->next = item;
}

void link_before(cl_item* item, cl_list* list, cl_item* p)
{
    item->next = p;
    item->prev = p->prev;
    if (p->prev)
        p->prev->next = item;
    else
        list->first = item;
    p->prev = item;
}

// Handles the one case where no neighbour exists and both ends must be set. False means the list
// had items and nothing was changed, so the caller still has to link.
bool link_into_empty(cl_item* item, cl_list* list)
{
    if (list->first)
        return false;
    item->next = item->prev = nullptr;
    list->first = list->last = item;
    return true;
}

// A new item with the next sequence key, or null.
cl_item* sequenced_item(void* elm)
{
    if (!elm)
        return nullptr;
    cl_item* item = make_item(elm, glevel, 0);
    if (item)
        glevel++;
    return item;
}

} // namespace

// The item comes back unlinked. Null means the allocation failed; a null data pointer is accepted
// here and refused only by sequenced_item.
cl_item* make_item(void* data, int key, int key2)
{
    auto* item = static_cast<cl_item*>(std::malloc(sizeof(cl_item)));
    if (!item)
        return nullptr;
    *item = {1, key, key2, nullptr, nullptr, data};
    return item;
}

void free_item(cl_item* item)
{
    std::free(item);
}

void store_item_first(cl_item* item, cl_list* list)
{
    if (!link_into_empty(item, list))
        link_before(item, list, list->first);
}

// Without a reference item the new one goes behind the last, resp. in front of the first.
void store_item_after(cl_item* item, cl_list* list, cl_item* ref)
{
    if (link_into_empty(item, list))
        return;
    link_after(item, list, ref ? ref : list->last);
}

void store_item_before(cl_item* item, cl_list* list, cl_item* ref)
{
    if (link_into_empty(item, list))
        return;
    link_before(item, list, ref ? ref : list->first);
}

// Walks back over strictly greater keys, so an item with an equal key lands behind those already
// there. Keys 1, 3, 3, 5 with a new 3 give 1, 3, 3, new, 5. key2 plays no part.
void store_item_from_last(cl_item* item, cl_list* list)
{
    if (link_into_empty(item, list))
        return;
    cl_item* p = list->last;
    while (p && p->key > item->key)
        p = p->prev;
    // No p means every key was greater, so the item becomes the new first.
    if (p)
        link_after(item, list, p);
    else
        link_before(item, list, list->first);
}

// Orders by key, then key2, and passes full ties, so equal items stay in order of arrival. With
// (1,0), (2,1), (2,5), a new (2,3) stops at (2,5) and goes in front of it.
void store_item_from_first(cl_item* item, cl_list* list)
{
    if (link_into_empty(item, list))
        return;
    cl_item* p = list->first;
    while (p && (p->key < item->key || (p->key == item->key && p->key2 <= item->key2)))
        p = p->next;
    if (p)
        link_before(item, list, p);
    else
        link_after(item, list, list->last);
}

// Unlinks without freeing. The item's links are cleared, so a loop that deletes as it goes must
// fetch the next item beforehand.
void delete_item(cl_item* item, cl_list* list)
{
    if (item->prev)
        item->prev->next = item->next;
    else
        list->first = item->next;
    if (item->next)
        item->next->prev = item->prev;
    else
        list->last = item->prev;
    item->next = item->prev = nullptr;
}

cl_list* make_list()
{
    auto* list = static_cast<cl_list*>(std::malloc(sizeof(cl_list)));
    if (list)
        *list = {12, nullptr, nullptr, nullptr};
    return list;
}

// Releases the list header alone; call remove_elms_from_list first to release the items.
void free_list(cl_list* list)
{
    std::free(list);
}

// The fresh key normally exceeds the last item's, so the backward scan ends at once and the
// element is appended. Returns 0 for a null element or a failed allocation.
int add_elm(void* elm, cl_list* list)
{
    cl_item* item = sequenced_item(elm);
    if (!item)
        return 0;
    store_item_from_last(item, list);
    return 1;
}

// elm must begin with cl_elm_hdr, since its first bytes are overwritten with the item pointer. The
// header has room for one item, so adding the element to a second list makes it refer to that one.
int add_elm2(void* elm, cl_list* list)
{
    cl_item* item = sequenced_item(elm);
    if (!item)
        return 0;
    store_item_from_last(item, list);
    static_cast<cl_elm_hdr*>(elm)->item = item;
    return 1;
}

int add_elm_first(void* elm, cl_list* list)
{
    cl_item* item = sequenced_item(elm);
    if (!item)
        return 0;
    store_item_first(item, list);
    return 1;
}

int add_elm_after(void* elm, cl_list* list, void* ref_elm)
{
    cl_item* item = sequenced_item(elm);
    if (!item)
        return 0;
    // A null or unknown ref_elm yields a null item, which store_item_after takes as "behind the
    // last".
    store_item_after(item, list, get_elm_item(ref_elm, list));
    return 1;
}

int add_elm_before(void* elm, cl_list* list, void* ref_elm)
{
    cl_item* item = sequenced_item(elm);
    if (!item)
        return 0;
    // Here a null or unknown ref_elm puts the element in front of the first.
    store_item_before(item, list, get_elm_item(ref_elm, list));
    return 1;
}

// Linear search from the front; if an element was added twice, its first item is the one found.
cl_item* get_elm_item(void* elm, cl_list* list)
{
    if (!elm || !list)
        return nullptr;
    for (cl_item* p = list->first; p; p = p->next) {
        if (p->data == elm)
            return p;
    }
    return nullptr;
}

int remove_elm(void* elm, cl_list* list)
{
    cl_item* item = get_elm_item(elm, list);
    if (!item)
        return 0;
    delete_item(item, list);
    free_item(item);
    return 1;
}

// Swaps the data pointer in place, so position and keys stay those of the old element.
int replace_elm(void* new_elm, void* old_elm, cl_list* list)
{
    cl_item* item = get_elm_item(old_elm, list);
    if (!item)
        return 0;
    item->data = new_elm;
    return 1;
}

void* elm_next(cl_list* list, void* elm)
{
    // Null starts a walk at the first element. Each further step searches from the front, so a
    // full walk takes quadratic time.
    if (!elm)
        return list->first ? list->first->data : nullptr;
    cl_item* item = get_elm_item(elm, list);
    return item && item->next ? item->next->data : nullptr;
}

void* elm_prev(cl_list* list, void* elm)
{
    if (!elm)
        return list->last ? list->last->data : nullptr;
    // Searches from the end, so for an element present twice this steps from its last item, where
    // elm_next steps from its first.
    for (cl_item* p = list->last; p; p = p->prev) {
        if (p->data == elm)
            return p->prev ? p->prev->data : nullptr;
    }
    return nullptr;
}

void* elm_next2(cl_list* list, void* elm)
{
    cl_item* item = elm ? static_cast<cl_elm_hdr*>(elm)->item : list->first;
    return item && item->next ? item->next->data : nullptr;
}

void* elm_prev2(cl_list* list, void* elm)
{
    cl_item* item = elm ? static_cast<cl_elm_hdr*>(elm)->item : list->last;
    return item && item->prev ? item->prev->data : nullptr;
}

int elm_in_list(void* elm, cl_list* list)
{
    return get_elm_item(elm, list) != nullptr;
}

int empty_list(const cl_list* list)
{
    return !list->first && !list->last;
}

void remove_elms_from_list(cl_list* list)
{
    cl_item* p = list->first;
    while (p) {
        // The link must be read before the item holding it is freed.
        cl_item* next = p->next;
        free_item(p);
        p = next;
    }
    list->first = list->last = nullptr;
}

// Takes one item out of list_b for each entry of list_a; elements missing from list_b are passed
// over. The lists must differ, because p is read again after the removal.
void remove_elm_list_from_list(cl_list* list_a, cl_list* list_b)
{
    for (cl_item* p = list_a->first; p; p = p->next)
        remove_elm(p->data, list_b);
}

// Stops at the source's last item as it was, so copying a list onto itself ends.
void copy_list(cl_list* dst, cl_list* src)
{
    cl_item* end = src->last;
    for (cl_item* p = src->first; p; p = p->next) {
        // The copies get new keys in source order, not the keys of the source items.
        add_elm(p->data, dst);
        if (p == end)
            break;
    }
}

// record must have room for three pointers.
void set_data(void** record, void* value)
{
    record[0] = value;
    record[1] = nullptr;
    record[2] = nullptr;
}

} // namespace cgm
