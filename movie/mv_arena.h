#ifndef MOVIE_MV_ARENA_H
#define MOVIE_MV_ARENA_H

// The one arena that holds the semaphores of the movie streams and the playback engine,
// made on first demand. Threads started later attach to it by its name (usinit).

#include "platform/ostrel/ulocks.h"

int __mvPB_GetSharedArena(usptr_t** arena);
int __mvPB_GetSharedArenaFname(const char** name);

#endif
