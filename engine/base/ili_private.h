/* The named list's record and the helpers its files share. */
#ifndef VORDIX_ENGINE_ILI_PRIVATE_H
#define VORDIX_ENGINE_ILI_PRIVATE_H

#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/base/ili.h"

#include <stdint.h>

struct _IlistNode {
    _IlistNode* next; // on the free list: the following free node
    _IlistNode* prev;
    char* name; // the list's own copy, or null
    void* data;
    _IlistNode* sameHash; // the next named node in its index bucket
    uint64_t hash; // of the name as compared
};

struct _Ilist {
    _Err* err;
    _Falloc* nameArena; // null: each name is its own allocation
    _IlistNode* first;
    _IlistNode* last;
    _IlistNode* freeNodes;
    int32_t count;
    char sorted;
    char duplicates;
    const char* compareTable;
    const char* storeTable;
    struct IlistIndex* index; // the named nodes by name, beside the chain
    _IlistNode* seq; // the node that the next sequence step returns
    char mark[8];
};

/* The three lookups; each reports a null list. */
_IlistNode* _ILISTfindByFName(_Ilist* list, const char* name);
_IlistNode* _ILISTfindByLName(_Ilist* list, const char* name);
_IlistNode* _ILISTfindN(_Ilist* list, int n);
/* Stores a copy of the name in the node; 0 (after 6412, the node left nameless) on failure. */
int _ILISTnameNode(_Ilist* list, _IlistNode* node, const char* name);
/* A caller's name against a stored one, through the compare table when there is one. */
int ilistCompareNames(const _Ilist* list, const char* given, const char* stored);
/* The node's position from 1, counted along the chain; 0 for no node. */
int ilistPosition(const _Ilist* list, const _IlistNode* node);

#endif
