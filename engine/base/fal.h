/* Arena allocator: many small pieces with one lifetime, taken from large standard blocks and
 * released all at once by clearing or destroying the arena. */
#ifndef VORDIX_ENGINE_FAL_H
#define VORDIX_ENGINE_FAL_H

#include <stdint.h>
#pragma GCC visibility push(default)

typedef struct _Falloc _Falloc;

typedef struct _FallocStats {
    int32_t total; /* bytes of blocks obtained since the arena was made or cleared */
    int32_t standardCount; /* standard blocks held */
    int32_t oversizedCount; /* blocks made for requests larger than a standard block */
    int32_t blockSize; /* size of a standard block */
} _FallocStats;

enum { FALLOC_DEFAULT_BLOCK_SIZE = 4084 };

/* An empty arena with the default block size; null when memory runs out. */
_Falloc* FALLOCnew(void);
/* Takes effect only before the arena holds a standard block; other calls are ignored. */
void FALLOCsetBlockSize(_Falloc* arena, int size);
/* At least size bytes, rounded up to a multiple of 8 and zero-filled when the low byte of zero
 * is set; null on failure. A size of 0 returns the current free position. */
void* FALLOCalloc(_Falloc* arena, int size, int zero);
char* FALLOCstrdup(_Falloc* arena, const char* text);
/* Frees the oversized blocks and rewinds; the standard blocks are kept for reuse. */
void FALLOCclear(_Falloc* arena);
/* Frees every block; the arena is as new, with the same block size. */
void FALLOCclearAll(_Falloc* arena);
void FALLOCdestroy(_Falloc* arena);
/* Fills and returns the record; null for a null record or arena. */
_FallocStats* FALLOCgetStats(_Falloc* arena, _FallocStats* stats);

#pragma GCC visibility pop
#endif
