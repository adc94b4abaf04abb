#ifndef TESTS_SUPPORT_FILEKIND_H
#define TESTS_SUPPORT_FILEKIND_H

// What a reader may find in place of its file, for the tables that give each reader each kind.

#include <stddef.h>

#include <string>

enum class FileKind { Fifo, Folder, Unreadable, Empty, PastBound };

const char* fileKindName(FileKind kind);

// Puts a thing of the kind at path, in place of what is there: a named pipe, a folder, a
// file holding text that no user but root may read, an empty file, or a sparse file one byte
// longer than bound.
void makeFileKind(const std::string& path, FileKind kind, const std::string& text = "",
                  size_t bound = 0);

#endif
