// Helpers shared by the OS layer's tree walks.
#ifndef VORDIX_ENGINE_OS_WALK_H
#define VORDIX_ENGINE_OS_WALK_H

#include <limits.h>

enum { OS_WALK_PATH = PATH_MAX };

/* Writes dir/name into out (OS_WALK_PATH bytes); 0 when it would not fit. */
int _OSjoinPath(char* out, const char* dir, const char* name);

#endif
