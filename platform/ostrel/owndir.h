#ifndef PLATFORM_OSTREL_OWNDIR_H
#define PLATFORM_OSTREL_OWNDIR_H

#include <sys/types.h>

#pragma GCC visibility push(default)

// A folder of the user's own in a place others may write too (the temporary folder and the
// like): made with the mode asked for, or taken only when it is a folder, no link, the user's
// and written by no one else, so that nothing in it can have been put there by another user.
// A folder taken is narrowed to the mode asked for when it allows more.
//
// Failures answer with why (size bytes) holding "<path>: <reason>", for the caller to show.

#ifdef __cplusplus
extern "C" {
#endif

// 0, or -1 (why set). Missing folders above it are made as any folder is.
int OWNDIRmake(const char* path, mode_t mode, char* why, int size);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
#endif
