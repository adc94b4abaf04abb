/* External sort of the lines of a text file under a caller's comparison, in bounded memory:
 * sorted runs are written to files named from a prefix and merged in one pass. */
#ifndef VORDIX_ENGINE_UTLSORT_H
#define VORDIX_ENGINE_UTLSORT_H

#include "engine/base/pqu.h"
#pragma GCC visibility push(default)

enum {
    UTIL_SORT_DEFAULT_MEMORY = 2097152, /* a memory limit of 0 means this */
    UTIL_SORT_MIN_MEMORY = 1048576 /* a smaller limit is refused */
};

/* Writes the input's lines, each with a newline, to the output so that a line x comes before a
 * line y when compare(x, y, compareData) returns 1. Lines hold at most 254 characters before
 * their newline; a longer line is cut into pieces that are sorted as lines of their own.
 * Run files are named runPrefix followed by 0, 1, 2 ... and removed afterwards. 0 when the
 * output is complete, else -1: a limit below the minimum touches no file, and after any later
 * failure no run file is left. */
int UTILsortFile(const char* input, const char* output, const char* runPrefix,
                 PqueueCompareProc compare, void* compareData, long memoryLimit);

#pragma GCC visibility pop
#endif
