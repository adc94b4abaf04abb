/* Priority queue of caller data under a caller's compare function: a binary heap held as a
 * linked complete tree whose nodes may come from an arena. */
#ifndef VORDIX_ENGINE_PQU_H
#define VORDIX_ENGINE_PQU_H

#include "engine/base/fal.h"
#pragma GCC visibility push(default)

typedef struct _Pqueue _Pqueue;

/* Returns exactly 1 when a ranks above b, -1 when it ranks below, 0 when they rank equal. */
typedef int (*PqueueCompareProc)(const void* a, const void* b, void* compareData);

/* An empty queue; nodes come from the arena when one is given. Null when memory runs out. */
_Pqueue* PQUEUEnew(PqueueCompareProc compare, _Falloc* arena);
void PQUEUEsetCompareData(_Pqueue* queue, void* compareData);
/* 1, or -1 for a null queue, null data or no memory. Among equals the newest rises to the top. */
int PQUEUEadd(_Pqueue* queue, void* data);
void* PQUEUEinqTopData(_Pqueue* queue);
/* Removes the top element and returns its data; null when empty. */
void* PQUEUEremove(_Pqueue* queue);
/* Puts non-null data in place of the top element and returns the old top; null (no change)
 * when empty or when the data are null. */
void* PQUEUEreplace(_Pqueue* queue, void* data);
/* Without an arena the data still queued are freed with OSfree; with one they are left alone. */
void PQUEUEdestroy(_Pqueue* queue);

#pragma GCC visibility pop
#endif
