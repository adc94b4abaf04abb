// A list of shelf paths in one text. Paths are separated by ';' (a list written by hand may also
// use ':', blanks and tabs; a run of them counts as one, and a list that begins with one holds
// nothing); a backslash makes the character after it part of the path, so that a path holding
// any of these survives being joined and split again.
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
