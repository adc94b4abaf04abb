#ifndef TESTS_SUPPORT_FILEKIND_H
#define TESTS_SUPPORT_FILEKIND_H

// What a reader may find in place of its file, for the tables that give each reader each kind.

#include <stddef.h>

#include <functional>
#include <string>

#include "support/BoundedRun.h"

enum class FileKind { Fifo, Folder, Unreadable, Empty, PastBound, Device, Nuls };

const char* fileKindName(FileKind kind);
// The reason the reading door gives when it refuses a thing of the kind ("larger than" for one
// past a bound); null for a kind it opens (an empty file, NULs).
const char* fileKindRefusal(FileKind kind);

// Puts a thing of the kind at path, in place of what is there: a named pipe, a folder, a
// file holding text that no user but root may read, an empty file, a sparse file one byte
// longer than bound, a link to /dev/zero, or a file of bound NUL bytes.
void makeFileKind(const std::string& path, FileKind kind, const std::string& text = "",
                  size_t bound = 0);

// For each kind, in a new folder that a user who is not root may read: a thing of the kind at
// name (below the folder, its own folders made), read by read (run bounded, as that user, with
// the thing's path), its run then given to check.
void forEachFileKind(
    const std::string& name, const std::string& text, size_t bound,
    const std::function<int(const std::string& path)>& read,
    const std::function<void(FileKind, const std::string& path, const BoundedRun& run)>& check);

#endif
