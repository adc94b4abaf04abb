#ifndef RWDEFS_H
#define RWDEFS_H
#pragma GCC visibility push(default)

// Basic types shared by the file, file-space manager and disk tree.

// A place in a file, in bytes from its beginning.
typedef long RWoffset;
// The value kept with each key of a disk tree.
typedef long RWstoredValue;

// "No place": an unallocated offset or a tree that has no base location yet.
constexpr RWoffset RWNIL = -1;

#pragma GCC visibility pop
#endif
