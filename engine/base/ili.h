/* Named lists: a doubly linked chain of nodes, each with an optional name that the list copies
 * and owns and a datum that it never touches. A list is either sorted (kept in name order, filled
 * only by the by-name adds) or filled at the front, back or a position; it may refuse duplicate
 * names, compare names through a translation table and store them translated. Positions count
 * from 1 at the front; negative positions count from the back (-1 is the last node). */
#ifndef VORDIX_ENGINE_ILI_H
#define VORDIX_ENGINE_ILI_H
#pragma GCC visibility push(default)

typedef struct _Ilist _Ilist;
typedef struct _IlistNode _IlistNode;

/* Called with (compare datum, name 1, datum 1, name 2, datum 2); negative, zero or positive. */
typedef int (*IlistCompareProc)(void* compareData, const char* name1, void* data1,
                                const char* name2, void* data2);

/* Tables are 256-byte translation tables or null (plain bytes). Null when memory runs out. */
_Ilist* ILISTnew(char sorted, char duplicates, const char* compareTable, const char* storeTable);
/* Only on an empty list without one: names come from an arena of that block size. 1 or 0. */
int ILISTuseMemChunk(_Ilist* list, unsigned short blockSize);
void ILISTreset(_Ilist* list);
/* Frees the nodes kept for reuse. */
void ILISTshrink(_Ilist* list);
void ILISTdestroy(_Ilist* list);

/* Unsorted adds: 1, or 0 when nothing was added. ILISTaddN inserts before node n. */
int ILISTaddF(_Ilist* list, const char* name, void* data);
int ILISTaddL(_Ilist* list, const char* name, void* data);
int ILISTaddN(_Ilist* list, const char* name, void* data, int n);
/* Sorted adds, after the nodes of an equal name: the new node's position, or 0. */
int ILISTaddByFName(_Ilist* list, const char* name, void* data);
int ILISTaddByLName(_Ilist* list, const char* name, void* data);

/* 1 when a node was removed. A sequence that would return it next moves on. */
int ILISTdelF(_Ilist* list);
int ILISTdelL(_Ilist* list);
int ILISTdelN(_Ilist* list, int n);
int ILISTdelByFName(_Ilist* list, const char* name);
int ILISTdelByLName(_Ilist* list, const char* name);
int ILISTdelByData(_Ilist* list, void* data);

/* The stored name (the list's own copy), or null. */
char* ILISTinqNameF(_Ilist* list);
char* ILISTinqNameL(_Ilist* list);
char* ILISTinqNameN(_Ilist* list, int n);
char* ILISTinqNameByFName(_Ilist* list, const char* name);
char* ILISTinqNameByLName(_Ilist* list, const char* name);

void* ILISTinqDataF(_Ilist* list);
void* ILISTinqDataL(_Ilist* list);
void* ILISTinqDataN(_Ilist* list, int n);
void* ILISTinqDataByFName(_Ilist* list, const char* name);
void* ILISTinqDataByLName(_Ilist* list, const char* name);

/* Positive positions; 0 when there is no such node. ILISTinqPosnL is the node count. */
int ILISTinqPosnF(_Ilist* list);
int ILISTinqPosnL(_Ilist* list);
int ILISTinqPosnN(_Ilist* list, int n);
int ILISTinqPosnByFName(_Ilist* list, const char* name);
int ILISTinqPosnByLName(_Ilist* list, const char* name);

/* 1 when the node exists. */
int ILISTsetDataF(_Ilist* list, void* data);
int ILISTsetDataL(_Ilist* list, void* data);
int ILISTsetDataN(_Ilist* list, void* data, int n);
int ILISTsetDataByFName(_Ilist* list, void* data, const char* name);
int ILISTsetDataByLName(_Ilist* list, void* data, const char* name);

/* 1 when the node took the new name. F, L and N refuse a sorted list; F and L refuse a name
 * already present unless duplicates are allowed. A rename never moves the node. */
int ILISTsetNameF(_Ilist* list, const char* name);
int ILISTsetNameL(_Ilist* list, const char* name);
int ILISTsetNameN(_Ilist* list, const char* name, int n);
int ILISTsetNameByFName(_Ilist* list, const char* newName, const char* name);
int ILISTsetNameByLName(_Ilist* list, const char* newName, const char* name);

/* Puts the list's one sequence cursor on node n and returns that node, or null. */
_IlistNode* ILISTstartSequence(_Ilist* list, int n);
/* 1 with the cursor node's name and datum (either out-pointer may be null), 0 at the end. */
int ILISTnextSequence(_Ilist* list, char** name, void** data);

/* Sorts the nodes from position from to position to (from <= 0 means 1; to <= 0 or beyond the
 * end means the last); equal nodes keep no particular order. Not re-entrant. 1, or 0 for an
 * empty range. */
int ILISTsort(_Ilist* list, int from, int to, IlistCompareProc compare, void* compareData);
/* Joins the names with the separator (may be null) into the buffer, at most length - 1
 * characters; returns the buffer. */
char* ILISTcollect(_Ilist* list, char* buffer, int length, const char* separator);

#pragma GCC visibility pop
#endif
