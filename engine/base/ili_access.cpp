// Named lists: inquiring and changing the node at an address (first, last, nth, by name).
#include "engine/base/ili_private.h"

#include "engine/base/err.h"

namespace {

// Reads and changes one node of a list: its name, its datum or its position. Each public call
// first picks the node, straight from the chain's ends or through the shared lookups by number and
// by name, then hands it to a small helper that accepts null, so a failed lookup turns into null
// or 0 without a test in each caller. Renames pass through further checks on the list before the
// shared naming routine stores the copy.
char* ilistName(const _IlistNode* node)
{
    return node ? node->name : nullptr;
}

void* ilistData(const _IlistNode* node)
{
    return node ? node->data : nullptr;
}


// Overwrites the datum pointer without releasing the old one, which stays the caller's concern.
int ilistSetData(_IlistNode* node, void* data)
{
    if (!node)
        return 0;
    node->data = data;
    return 1;
}

// A null list quietly gives no node here, while the lookups by number and name report it.
_IlistNode* ilistFirst(_Ilist* list)
{
    return list ? list->first : nullptr;
}

_IlistNode* ilistLast(_Ilist* list)
{
    return list ? list->last : nullptr;
}

// The conditions of the positional renames: a name, a node to rename, an unsorted list.
bool ilistPositionalRenameAllowed(const _Ilist* list, const char* name)
{
    return list && name && list->count > 0 && !list->sorted;
}

// The front and back renames also refuse a name that the list already holds.
bool ilistEndRenameAllowed(_Ilist* list, const char* name)
{
    return ilistPositionalRenameAllowed(list, name) &&
           (list->duplicates || !_ILISTfindByFName(list, name));
}

// The node may be the unchecked result of a lookup: null gives 0 and nothing is stored.
int ilistRename(_Ilist* list, _IlistNode* node, const char* name)
{
    return node && name ? _ILISTnameNode(list, node, name) : 0;
}

} // namespace

// Null has two meanings in the name inquiries: there is no such node, or the node has no name.
char* ILISTinqNameF(_Ilist* list)
{
    return ilistName(ilistFirst(list));
}
char* ILISTinqNameL(_Ilist* list)
{
    return ilistName(ilistLast(list));
}
char* ILISTinqNameN(_Ilist* list, int n)
{
    return ilistName(_ILISTfindN(list, n));
}
char* ILISTinqNameByFName(_Ilist* list, const char* name)
{
    return ilistName(_ILISTfindByFName(list, name));
}
char* ILISTinqNameByLName(_Ilist* list, const char* name)
{
    return ilistName(_ILISTfindByLName(list, name));
}

void* ILISTinqDataF(_Ilist* list)
{
    return ilistData(ilistFirst(list));
}
void* ILISTinqDataL(_Ilist* list)
{
    return ilistData(ilistLast(list));
}
void* ILISTinqDataN(_Ilist* list, int n)
{
    return ilistData(_ILISTfindN(list, n));
}
void* ILISTinqDataByFName(_Ilist* list, const char* name)
{
    return ilistData(_ILISTfindByFName(list, name));
}
void* ILISTinqDataByLName(_Ilist* list, const char* name)
{
    return ilistData(_ILISTfindByLName(list, name));
}

int ILISTinqPosnF(_Ilist* list)
{
    return list && list->count > 0 ? 1 : 0;
}
int ILISTinqPosnL(_Ilist* list)
{
    return list ? list->count : 0;
}
// Turns a position from the back into one from the front: in a list of five nodes, -2 gives 4. The
// node is found first and then counted along the chain.
int ILISTinqPosnN(_Ilist* list, int n)
{
    return ilistPosition(list, _ILISTfindN(list, n));
}
int ILISTinqPosnByFName(_Ilist* list, const char* name)
{
    return ilistPosition(list, _ILISTfindByFName(list, name));
}
int ILISTinqPosnByLName(_Ilist* list, const char* name)
{
    return ilistPosition(list, _ILISTfindByLName(list, name));
}

int ILISTsetDataF(_Ilist* list, void* data)
{
    return ilistSetData(ilistFirst(list), data);
}
int ILISTsetDataL(_Ilist* list, void* data)
{
    return ilistSetData(ilistLast(list), data);
}
int ILISTsetDataN(_Ilist* list, void* data, int n)
{
    return ilistSetData(_ILISTfindN(list, n), data);
}
int ILISTsetDataByFName(_Ilist* list, void* data, const char* name)
{
    return ilistSetData(_ILISTfindByFName(list, name), data);
}
int ILISTsetDataByLName(_Ilist* list, void* data, const char* name)
{
    return ilistSetData(_ILISTfindByLName(list, name), data);
}

// Without duplicates, even the first node's own present name is refused, because the check finds
// that node itself.
int ILISTsetNameF(_Ilist* list, const char* name)
{
    if (!ilistEndRenameAllowed(list, name))
        return 0;
    if (ilistRename(list, list->first, name))
        return 1;
    ERRraise(nullptr, ILIST_ERR_NAME_MEMORY);
    return 0;
}

int ILISTsetNameL(_Ilist* list, const char* name)
{
    // The check must come first: it rules out a null list before list->last is read.
    return ilistEndRenameAllowed(list, name) ? ilistRename(list, list->last, name) : 0;
}

int ILISTsetNameN(_Ilist* list, const char* name, int n)
{
    if (!ilistPositionalRenameAllowed(list, name))
        return 0;
    return ilistRename(list, _ILISTfindN(list, n), name);
}

// Neither sortedness nor duplicates are checked here. Since the node keeps its place, a caller
// renaming in a sorted list must choose a name that fits between the neighbours.
int ILISTsetNameByFName(_Ilist* list, const char* newName, const char* name)
{
    return newName ? ilistRename(list, _ILISTfindByFName(list, name), newName) : 0;
}

int ILISTsetNameByLName(_Ilist* list, const char* newName, const char* name)
{
    return newName ? ilistRename(list, _ILISTfindByLName(list, name), newName) : 0;
}
