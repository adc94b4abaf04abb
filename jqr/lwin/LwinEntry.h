// The text of one query-list entry: a query function's name and the texts of its fields, as
// "name(field,field,...)". A comma or a backslash inside a field is written with a backslash
// before it, so that a field holding a comma comes back whole; an entry written before fields
// were escaped (no backslash before a comma) reads as it always did. An entry is at most
// LWIN_ENTRY_MAX characters, on writing and on reading alike.
//
// Entries also arrive from outside: query-list files and the display's shared lookup buffer,
// which any X client may write. Every reader here is bounded and refuses what is not an entry.
#ifndef VORDIX_JQR_LWIN_LWINENTRY_H
#define VORDIX_JQR_LWIN_LWINENTRY_H

#include <fcntl.h>
#include <stddef.h>
#include <stdio.h>
#pragma GCC visibility push(default)

struct _Ilist;

enum {
    LWIN_ENTRY_MAX = 255, // characters of an entry, without the terminating zero
    LWIN_NAME_MAX = 63 // characters of a function name
};

// Writes "name(f1,f2,...)" into out (size bytes, at least LWIN_ENTRY_MAX + 1 are used). Fields
// are appended while the entry stays within LWIN_ENTRY_MAX characters and out; a field that
// does not fit whole is cut (never inside an escape) and the fields after it are left out.
// The entry's length, or -1 when not even "name()" fits.
int LWINformatEntry(char* out, size_t size, const char* name, const char* const* fields, int count);

// Splits an entry into its function name (into name, nameSize bytes) and its field texts,
// appended in order to fields (may be null) as node names, unescaped; an empty field stays an
// empty node so that each text returns to its own field. 1, or 0 for text that is no entry
// (longer than LWIN_ENTRY_MAX, no "(", an empty or over-long name, no closing ")").
int LWINparseEntry(const char* entry, char* name, size_t nameSize, _Ilist* fields);

// Checks bytes read from outside (the shared buffer, a line of a file) as one entry and copies
// them into out (size bytes) with a terminating zero: 1, or 0 (out empty) when they hold a
// zero byte, a control character, more than LWIN_ENTRY_MAX characters, or no entry.
int LWINacceptEntry(const unsigned char* data, long length, char* out, size_t size);

// Appends the lines of a query-list file to entries, in order, as node names; a line longer
// than LWIN_ENTRY_MAX characters is read in pieces of at most that many, each an entry of its
// own, so that nothing of it is lost when the list is saved again. False, with entries read so
// far, for a file that is not text (a NUL byte in it).
bool LWINreadEntries(FILE* in, _Ilist* entries);

// Saves the names of entries, a line each, as the query-list file at path, through the save
// door: true, or false with why (size bytes) naming the file and the reason, the old file
// whole.
bool LWINsaveEntries(const char* path, _Ilist* entries, char* why, int size, int folder = AT_FDCWD);

#pragma GCC visibility pop
#endif
