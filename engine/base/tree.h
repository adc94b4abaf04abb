/* Ordered set of caller data under a caller's compare function: a search tree that splays every
 * fifth inserted node to the root, with exact and lower-bound searches, in-order walks and
 * deletion. Nodes may come from an arena. A null tree is accepted everywhere. */
#ifndef VORDIX_ENGINE_TREE_H
#define VORDIX_ENGINE_TREE_H

#include "engine/base/fal.h"
#pragma GCC visibility push(default)

typedef struct _TreeDummy _TreeDummy;

/* compare(probe, stored element, compareData) returns exactly -1, 0 or 1. */
typedef int (*TreeCompareProc)(const void* probe, const void* stored, void* compareData);

/* The two integers are ignored. Null when memory runs out. */
_TreeDummy* TREEnew(int unused1, TreeCompareProc compare, int unused2, _Falloc* arena);
void TREEsetCompareData(_TreeDummy* tree, void* compareData);
/* The element now stored for that key: the given one when it was added, the stored one when an
 * equal element was present; null when no node can be had. */
void* TREEinsert(_TreeDummy* tree, void* element);
/* Replaces the element of the node that the last TREEinsert added or found; null when that node
 * is gone (deleted or reset) or there was none. */
void* TREEchangeDataForMostRecentlyAddedNode(_TreeDummy* tree, void* element);
void* TREEsearch(_TreeDummy* tree, const void* key);
/* The element equal to the key, else the smallest greater one; null when none. */
void* TREEsearchForNextGreaterOrEqual(_TreeDummy* tree, const void* key);
/* Removes the element equal to the key and returns it; null when absent. */
void* TREEdelete(_TreeDummy* tree, const void* key);
/* In-order walk from the smallest element (null key) or from the first element not below key. */
void TREEstartSeq(_TreeDummy* tree, const void* key);
/* 1 with the walk's next element (element may be null), 0 when the walk is over. */
int TREEnextSeq(_TreeDummy* tree, void** element);
int TREEinqNumElements(_TreeDummy* tree);
/* Removes every element; nodes from the arena are left to it. 1, or 0 for a null tree. */
int TREEreset(_TreeDummy* tree);
void TREEdestroy(_TreeDummy* tree);

#pragma GCC visibility pop
#endif
