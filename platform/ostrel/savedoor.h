#ifndef PLATFORM_OSTREL_SAVEDOOR_H
#define PLATFORM_OSTREL_SAVEDOOR_H

#include <stdio.h>
#include <sys/types.h>

#pragma GCC visibility push(default)

// The one way a file of the user's is written. The new text goes to a temporary file in the
// folder of the file it replaces, is flushed to the disk and then renamed over that file, so
// that after any failure the old file is there whole. The name is walked one step at a time:
// a symbolic link is followed (and kept: its target gets the text, in the target's folder)
// only when the user or the folder's owner owns it, or its folder is not a shared one
// (world-writable and sticky), as the kernel follows links for an open, and a file in a shared
// folder is replaced on the same terms, root's saves too; a link whose text ends in "/" leads
// to a folder, gone through when steps follow it. A link whose target does not exist yet gets
// that target made when its folder exists. A replaced file keeps its mode (and a file the
// saver may not write is not replaced); a new file gets newMode as the umask allows. Any name
// a folder may hold can be saved: the temporary file's name is kept as short.
//
// Failures answer with why (size bytes) holding "<name>: <reason>", the name as the caller
// gave it, for the caller to show the user.

#ifdef __cplusplus
extern "C" {
#endif

// Room for a why: a path and a reason.
enum { SAVEDOOR_WHY_MAX = 4096 + 256 };
// The modes of new files: a document others may read; a private file, such as settings, its
// owner's alone.
enum { SAVEDOOR_DOCUMENT = 0644, SAVEDOOR_PRIVATE = 0600 };

typedef struct _SaveDoor _SaveDoor;

// The temporary file for a save of name, open for writing; null (why set) when it cannot be
// made or the name may not be written.
_SaveDoor* SAVEDOORopen(const char* name, mode_t newMode, char* why, int size);
// The same with a relative name walked from the folder held open as folder (AT_FDCWD for the
// working folder), so that the file lands in the folder that was checked whatever its path
// names by then.
_SaveDoor* SAVEDOORopenAt(int folder, const char* name, mode_t newMode, char* why, int size);
FILE* SAVEDOORstream(_SaveDoor* save);
// The temporary file's descriptor, for a writer that goes back over what it wrote (seeks and
// writes there itself, not through the stream): not to be closed, the commit syncs and closes
// it.
int SAVEDOORdescriptor(_SaveDoor* save);
// Flushes, syncs and closes the temporary file and renames it over the file it replaces:
// 0, or -1 (why set) with the temporary file removed and the old file as it was. Frees the
// handle either way.
int SAVEDOORcommit(_SaveDoor* save, char* why, int size);
// Closes and removes the temporary file, leaving the old file as it was; frees the handle.
void SAVEDOORabandon(_SaveDoor* save);

// For a writer that may send its text to a device or a named pipe as it is (nothing made or
// replaced): the one name reaches, by the walk a save takes (no link another user planted in a
// shared folder followed), opened for writing. 1 with *out set; 0 when name reaches no device or
// pipe (a file, or nothing yet: the writer saves it); -1 (why set) when it cannot be opened.
int SAVEDOORopenDevice(const char* name, FILE** out, char* why, int size);

// For a writer that writes a file of its own in place (a log appended to, an index rebuilt):
// the name reached by the walk a save takes, its last step opened in the folder held, never
// through a link, with flags (the system's O_ flags; a new file gets mode as the umask allows).
// A device or pipe is opened without waiting for a reader; a file another user planted in a
// shared folder (or linked there by a second name) is refused, whatever its kind; O_TRUNC cuts
// a regular file only once it is known to be the one walked to. A descriptor (close-on-exec),
// or -1 with errno and why set.
int SAVEDOORopenInPlace(const char* name, int flags, mode_t mode, char* why, int size);

// Whether files may be made in the folder named, found by making one that has no name (or,
// where the file system cannot, by the kernel's check of the saver's rights): nothing is made
// by a name another user could guess and plant first. 1, or 0 with why set.
int SAVEDOORcheckFolder(const char* folder, char* why, int size);

// The reason alone in a why for name, for messages that name the file themselves.
const char* SAVEDOORreason(const char* why, const char* name);

// A whole save of length bytes of text, as SAVEDOORopen and SAVEDOORcommit: 0 or -1 (why set).
int SAVEDOORwrite(const char* name, const void* text, size_t length, mode_t newMode, char* why,
                  int size);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
#endif
