// Named lists: lifetime, nodes and their names, lookups, adds and removals.
#include "engine/base/ili_private.h"

#include "engine/base/ili_index.h"

#include "engine/base/os.h"
#include "engine/base/str.h"

#include <limits.h>
#include <string.h>

namespace {

// Keeps a doubly linked chain of nodes with a name index beside it. An add makes the node, which
// enters its name in the index, and then links it into the chain; a removal unlinks the node,
// drops it from the index and puts it on the list's own free chain for the next add. The chain's
// ends, count, the seq cursor and the index have to agree after each change, so nodes should be
// linked and removed through the helpers here. Names live on the heap or in an optional arena, and
// that choice decides how they are released.
const char kLiveMark[8] = "ILIST**";
const char kFreedMark[8] = "ILFREED";

_IlistNode* _ILISTnewNode(_Ilist* list, const char* name, void* data)
{
    _IlistNode* node = list->freeNodes;
    if (node)
        list->freeNodes = node->next;
    else
        node = static_cast<_IlistNode*>(OSmalloc(sizeof(_IlistNode)));
    if (!node) {
        ERRraise(list->err, ILIST_ERR_NODE_MEMORY);
        return nullptr;
    }
    // A recycled node still carries its link in the free chain, and name must be null because
    // _ILISTnameNode releases whatever name it finds.
    node->next = node->prev = nullptr;
    node->name = nullptr;
    node->data = data;
    if (name)
        _ILISTnameNode(list, node, name);
    return node;
}

void _ILISTfreeNode(_Ilist* list, _IlistNode* node)
{
    // The index is given only the node, so it is told while the name is still in place.
    ilistIndexRemove(list, node);
    // Names in an arena cannot be freed singly; their bytes stay until ILISTreset or ILISTdestroy.
    if (!list->nameArena)
        OSfree(node->name);
    node->name = nullptr;
    node->prev = nullptr;
    // From here on next links the free chain, so a caller must have taken the node's neighbours
    // before this call.
    node->next = list->freeNodes;
    list->freeNodes = node;
}

void _ILISTkillFreeList(_Ilist* list)
{
    while (_IlistNode* node = list->freeNodes) {
        list->freeNodes = node->next;
        OSfree(node);
    }
}

// Links the node in before the given one, or at the end when there is none.
void ilistLinkBefore(_Ilist* list, _IlistNode* node, _IlistNode* before)
{
    node->next = before;
    // In an empty list last is null, so the node gets no neighbours and becomes both first and
    // last.
    node->prev = before ? before->prev : list->last;
    if (node->prev)
        node->prev->next = node;
    else
        list->first = node;
    if (before)
        before->prev = node;
    else
        list->last = node;
    list->count++;
}

void ilistRemove(_Ilist* list, _IlistNode* node)
{
    if (list->first == node)
        list->first = node->next;
    if (list->last == node)
        list->last = node->prev;
    // A cursor standing on the removed node moves to its successor, or to null at the end, and so
    // never points into the free chain.
    if (list->seq == node)
        list->seq = node->next;
    if (node->prev)
        node->prev->next = node->next;
    if (node->next)
        node->next->prev = node->prev;
    list->count--;
    _ILISTfreeNode(list, node);
}

int ilistRemoveFound(_Ilist* list, _IlistNode* node)
{
    if (!node)
        return 0;
    ilistRemove(list, node);
    return 1;
}

// A list whose mark is wrong is reported and left alone.
bool ilistMarkIntact(const _Ilist* list)
{
    if (memcmp(list->mark, kLiveMark, sizeof kLiveMark) == 0)
        return true;
    // The mark found may hold any bytes, so it is copied and terminated before it is printed. The
    // errors go to no particular list, as the fields of this one cannot be relied on.
    char found[sizeof list->mark + 1];
    memcpy(found, list->mark, sizeof list->mark);
    found[sizeof list->mark] = '\0';
    ERRraise(nullptr, ILIST_ERR_BAD_MARK);
    ERRraise(nullptr, ILIST_ERR_MARK_TEXT, found);
    return false;
}

// Reports the first node whose successor does not point back to it and repairs nothing.
void ilistCheckBackLinks(const _Ilist* list)
{
    for (const _IlistNode* node = list->first; node && node->next; node = node->next) {
        if (node->next->prev != node) {
            ERRraise(list->err, ILIST_ERR_BACK_LINK);
            return;
        }
    }
}

// The nodes move to the free chain rather than to the heap, so adds after an ILISTreset reuse
// them.
void ilistRemoveAll(_Ilist* list)
{
    while (list->first)
        ilistRemove(list, list->first);
}

// With duplicates refused, a named add is dropped silently when the name is present.
bool ilistDuplicate(_Ilist* list, const char* name)
{
    // Unnamed nodes are never duplicates, however many there are.
    return name && !list->duplicates && _ILISTfindByFName(list, name) != nullptr;
}

// Common part of the front, back and nth adds.
int ilistAddBefore(_Ilist* list, const char* name, void* data, _IlistNode* before)
{
    if (ilistDuplicate(list, name))
        return 0;
    _IlistNode* node = _ILISTnewNode(list, name, data);
    if (!node)
        return 0;
    ilistLinkBefore(list, node, before);
    return 1;
}

// The checks of the by-name adds; the new node, or null.
_IlistNode* ilistNewSortedNode(_Ilist* list, const char* name, void* data)
{
    if (!list) {
        ERRraise(nullptr, ILIST_ERR_NULL_LIST);
        return nullptr;
    }
    if (!list->sorted) {
        ERRraise(nullptr, ILIST_ERR_NOT_SORTED);
        return nullptr;
    }
    if (!name || ilistDuplicate(list, name))
        return nullptr;
    // The node has now been entered in the index but is not yet in the chain, so the caller must
    // go on to link it.
    return _ILISTnewNode(list, name, data);
}

// Room for a name: from the arena when the list has one (which takes int sizes).
char* ilistNameBytes(_Ilist* list, size_t size)
{
    if (!list->nameArena)
        return static_cast<char*>(OSmalloc(size));
    // The same limit as in FALLOCalloc, tested here before the size is narrowed to int.
    if (size > static_cast<size_t>(INT_MAX - 7))
        return nullptr;
    return static_cast<char*>(FALLOCalloc(list->nameArena, static_cast<int>(size), 0));
}

} // namespace

// A negative result means that the given name sorts before the stored one. A node without a name
// compares as the empty string, but the given name must not be null.
int ilistCompareNames(const _Ilist* list, const char* given, const char* stored)
{
    if (!stored)
        stored = "";
    if (list->compareTable)
        return strxcmp(list->compareTable, given, stored);
    return strcmp(given, stored);
}

int _ILISTnameNode(_Ilist* list, _IlistNode* node, const char* name)
{
    // The copy is made before the old name goes, since the new name may be the old one.
    size_t size = strlen(name) + 1;
    char* copy = ilistNameBytes(list, size);
    if (copy) {
        if (list->storeTable)
            strxcpy(list->storeTable, copy, name);
        else
            memcpy(copy, name, size);
    }
    // The node leaves the index under its old name and enters it again under the new one, so name
    // must not be changed in between without both calls.
    ilistIndexRemove(list, node);
    if (!list->nameArena)
        OSfree(node->name);
    node->name = copy;
    ilistIndexAdd(list, node);
    // By now the old name is gone, so after a failure the node has no name at all.
    if (!copy) {
        ERRraise(list->err, ILIST_ERR_NAME_MEMORY);
        return 0;
    }
    return 1;
}

int ilistPosition(const _Ilist* list, const _IlistNode* node)
{
    if (!node)
        return 0;
    int pos = 1;
    // Only meeting the node ends this loop, so it must belong to this list.
    for (const _IlistNode* at = list->first; at != node; at = at->next)
        pos++;
    return pos;
}

// The index answers unless the name is there several times; then the chain, walked from the
// end asked for, decides which comes first.
static _IlistNode* ilistFindByName(_Ilist* list, const char* name, bool fromFront)
{
    if (!list) {
        ERRraise(nullptr, ILIST_ERR_NULL_LIST);
        return nullptr;
    }
    if (!name)
        return nullptr;
    bool multiple;
    _IlistNode* only = ilistIndexFind(list, name, &multiple);
    if (!multiple)
        return only;
    // The two public lookups differ only on this path; a name held once gives the same node from
    // either end.
    for (_IlistNode* node = fromFront ? list->first : list->last; node;
         node = fromFront ? node->next : node->prev)
        if (node->name && ilistCompareNames(list, name, node->name) == 0)
            return node;
    return nullptr;
}

_IlistNode* _ILISTfindByFName(_Ilist* list, const char* name)
{
    return ilistFindByName(list, name, true);
}

_IlistNode* _ILISTfindByLName(_Ilist* list, const char* name)
{
    return ilistFindByName(list, name, false);
}

_IlistNode* _ILISTfindN(_Ilist* list, int n)
{
    if (!list) {
        ERRraise(nullptr, ILIST_ERR_NULL_LIST);
        return nullptr;
    }
    // Positions count from 1 at the front and from -1 at the back: in a list of five, -2 is the
    // fourth node. Zero is no position.
    if (n == 0 || n > list->count || n < -list->count)
        return nullptr;
    _IlistNode* node;
    if (n > 0) {
        node = list->first;
        for (int i = 1; i < n && node; i++)
            node = node->next;
    } else {
        node = list->last;
        for (int i = 1; i < -n && node; i++)
            node = node->prev;
    }
    // The range was checked against count, so running off the chain means that count and the links
    // disagree.
    if (!node) {
        ERRraise(list->err, ILIST_ERR_OFF_CHAIN);
        return nullptr;
    }
    return node;
}

_Ilist* ILISTnew(char sorted, char duplicates, const char* compareTable, const char* storeTable)
{
    _Ilist* list = static_cast<_Ilist*>(OScalloc(sizeof(_Ilist)));
    if (!list)
        return nullptr;
    list->err = ERRnew("Ilist");
    list->index = ilistIndexNew();
    if (!list->err || !list->index) {
        ERRdestroy(list->err);
        ilistIndexDestroy(list->index);
        OSfree(list);
        return nullptr;
    }
    list->sorted = sorted ? 1 : 0;
    list->duplicates = duplicates;
    // Both tables are kept by pointer and not copied, so they must outlive the list.
    list->compareTable = compareTable;
    list->storeTable = storeTable;
    memcpy(list->mark, kLiveMark, sizeof kLiveMark);
    return list;
}

int ILISTuseMemChunk(_Ilist* list, unsigned short blockSize)
{
    // The arena can only be chosen while the list is empty: a name already on the heap would later
    // be taken for an arena name and not be freed.
    if (!list || list->count || list->nameArena)
        return 0;
    list->nameArena = FALLOCnew();
    if (!list->nameArena) {
        ERRraise(nullptr, ENGINE_ERR_CANNOT_ALLOCATE, "chunk");
        return 0;
    }
    // FALLOCsetBlockSize ignores a size of 0, which leaves the default block size.
    FALLOCsetBlockSize(list->nameArena, blockSize);
    return 1;
}

void ILISTreset(_Ilist* list)
{
    if (!list || !ilistMarkIntact(list))
        return;
    ilistRemoveAll(list);
    // Comes after the removals, which still need the nodes' names; clearing lets the arena hand
    // the same bytes out again.
    if (list->nameArena)
        FALLOCclear(list->nameArena);
}

void ILISTshrink(_Ilist* list)
{
    if (list)
        _ILISTkillFreeList(list);
}

void ILISTdestroy(_Ilist* list)
{
    if (!list || !ilistMarkIntact(list))
        return;
    ilistCheckBackLinks(list);
    ilistRemoveAll(list);
    // Each removal takes one off count, so anything left shows that it had drifted from the chain.
    if (list->count != 0)
        ERRraise(list->err, ILIST_ERR_COUNT_LEFT, static_cast<int>(list->count));
    FALLOCdestroy(list->nameArena);
    // All nodes of the chain are on the free chain by now, so this releases every one of them.
    _ILISTkillFreeList(list);
    // Replaces the live mark, so that ilistMarkIntact no longer accepts this memory as a list.
    memcpy(list->mark, kFreedMark, sizeof kFreedMark);
    ilistIndexDestroy(list->index);
    ERRdestroy(list->err);
    OSfree(list);
}

int ILISTaddF(_Ilist* list, const char* name, void* data)
{
    if (!list) {
        ERRraise(nullptr, ILIST_ERR_NULL_LIST);
        return 0;
    }
    // A place chosen by the caller could break the name order that the by-name adds rely on.
    if (list->sorted) {
        ERRraise(nullptr, ILIST_ERR_SORTED);
        return 0;
    }
    return ilistAddBefore(list, name, data, list->first);
}

int ILISTaddL(_Ilist* list, const char* name, void* data)
{
    if (!list) {
        ERRraise(nullptr, ILIST_ERR_NULL_LIST);
        return 0;
    }
    if (list->sorted) {
        ERRraise(list->err, ILIST_ERR_SORTED);
        return 0;
    }
    return ilistAddBefore(list, name, data, nullptr);
}

int ILISTaddN(_Ilist* list, const char* name, void* data, int n)
{
    if (!list) {
        ERRraise(nullptr, ILIST_ERR_NULL_LIST);
        return 0;
    }
    if (list->sorted) {
        ERRraise(list->err, ILIST_ERR_SORTED);
        return 0;
    }
    if (n == 0)
        return 0;
    if (n > list->count || n < -list->count) {
        ERRraise(list->err, ILIST_ERR_OFF_CHAIN);
        return 0;
    }
    // The new node goes in front of the one now at n. In a list of five, n = 2 makes it the
    // second, while n = -1 puts it before the last, as the fifth of six; it can therefore never
    // become the last.
    _IlistNode* before = _ILISTfindN(list, n);
    return before ? ilistAddBefore(list, name, data, before) : 0;
}

int ILISTaddByFName(_Ilist* list, const char* name, void* data)
{
    _IlistNode* node = ilistNewSortedNode(list, name, data);
    if (!node)
        return 0;
    // Besides making appends quick, this guarantees that the scan below stops: past this test the
    // last name is greater than the given one. The count returned already includes the new node.
    if (!list->last || ilistCompareNames(list, name, list->last->name) >= 0) {
        ilistLinkBefore(list, node, nullptr);
        return list->count;
    }
    int pos = 1;
    _IlistNode* before = list->first;
    // Equal names are passed over, so a new one goes behind them: adding c to a, c, c, e stops at
    // e and returns 4.
    while (ilistCompareNames(list, name, before->name) >= 0) {
        before = before->next;
        pos++;
    }
    ilistLinkBefore(list, node, before);
    return pos;
}

int ILISTaddByLName(_Ilist* list, const char* name, void* data)
{
    _IlistNode* node = ilistNewSortedNode(list, name, data);
    if (!node)
        return 0;
    int pos = list->count;
    _IlistNode* after = list->last;
    // Finds the same place as ILISTaddByFName but from the back: adding c to a, c, c, e steps over
    // e only, leaves pos at 3 and returns 4.
    while (after && ilistCompareNames(list, name, after->name) < 0) {
        after = after->prev;
        pos--;
    }
    // With no smaller or equal name the node goes to the front; in an empty list first is null and
    // it is simply appended.
    ilistLinkBefore(list, node, after ? after->next : list->first);
    return pos + 1;
}

int ILISTdelF(_Ilist* list)
{
    return list ? ilistRemoveFound(list, list->first) : 0;
}

int ILISTdelL(_Ilist* list)
{
    return list ? ilistRemoveFound(list, list->last) : 0;
}

int ILISTdelN(_Ilist* list, int n)
{
    // For a null list _ILISTfindN raises the error and gives null, so ilistRemoveFound returns 0
    // without touching the list.
    return ilistRemoveFound(list, _ILISTfindN(list, n));
}

int ILISTdelByFName(_Ilist* list, const char* name)
{
    return ilistRemoveFound(list, _ILISTfindByFName(list, name));
}

int ILISTdelByLName(_Ilist* list, const char* name)
{
    return ilistRemoveFound(list, _ILISTfindByLName(list, name));
}

int ILISTdelByData(_Ilist* list, void* data)
{
    if (!list)
        return 0;
    _IlistNode* node = list->first;
    // Compares the pointers, not what they point to, and takes the first match from the front; a
    // null data matches a node stored with null.
    while (node && node->data != data)
        node = node->next;
    return ilistRemoveFound(list, node);
}
