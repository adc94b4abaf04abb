// A list of shelf paths in one text, as engine/base/shlf.h writes and reads it.
#ifndef LOCATIONS_BOOKS_JMSHELFLIST_H
#define LOCATIONS_BOOKS_JMSHELFLIST_H

#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"
#pragma GCC visibility push(default)

JmStr jmJoinShelves(const JmStrArray& paths);
// The list's paths, empty ones left out, appended to paths.
void jmSplitShelves(const char* list, JmStrArray& paths);

#pragma GCC visibility pop
#endif
