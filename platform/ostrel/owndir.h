#ifndef PLATFORM_OSTREL_OWNDIR_H
#define PLATFORM_OSTREL_OWNDIR_H

#include <sys/types.h>

#pragma GCC visibility push(default)

// A folder of the user's own in a place others may write too (the temporary folder and the
// like): made with the mode asked for, or taken only when it is a folder, no link, the user's
// and written by no one else, so that nothing in it can have been put there by another user.
// A folder taken is narrowed to the mode asked for when it allows more.
//
// A top folder that many users share (shared notes, public lists) is taken as /tmp is: when it
// is root's or the user's own, or open to all with the sticky bit; each user writes only in a
// folder of the user's own inside it, named after the user.
//
// The folder checked is handed back open: what is written in it goes relative to that
// descriptor (openat, SAVEDOORopenAt), never by its path again, so a folder renamed or swapped
// between the check and the write cannot lead the write elsewhere. The caller closes it.
//
// Failures answer with why (size bytes) holding "<path>: <reason>", for the caller to show.

#ifdef __cplusplus
extern "C" {
#endif

// The folder's descriptor, or -1 (why set). Missing folders above it are made as any folder is.
int OWNDIRmake(const char* path, mode_t mode, char* why, int size);
// The same for the entry name (one step) of the folder held open as at.
int OWNDIRmakeAt(int at, const char* name, mode_t mode, char* why, int size);
// A top folder that many users share, made with newMode when missing (01777 where every user
// puts a folder, 0700 in a folder of the user's alone): its descriptor, or -1 with why naming
// its owner and how it is shared.
int OWNDIRshared(const char* path, mode_t newMode, char* why, int size);
// The user's own folder top/<login> with mode, top taken as by OWNDIRshared: its descriptor or -1.
int OWNDIRmine(const char* top, mode_t topMode, mode_t mode, char* why, int size);
// The name of the user's folders: the login of the effective user.
const char* OWNDIRlogin(void);
// Whether shown ("<login>/<name>") is another user's file shared in top: a regular file of the
// owner of top/<login>, a folder that belongs to the user of that login.
int OWNDIRsharedBy(const char* top, const char* shown);
// Calls each with every file shared in top: the user's own shown by its name, another user's as
// "<login>/<name>", of whose folder 1,024 names at most are looked at (one user filling a folder
// must not hold up everyone's list). A file of the user's in top itself (saved there before each
// user had a folder) is offered as the user's own too, and read from there until saved again.
void OWNDIRforEachShared(const char* top, void (*each)(const char* shown, void* data), void* data);
// The path (size bytes) of a file shown so: 1, or 0 for a name that is no such file of another
// user's nor a plain name in the user's own folder (which need not exist yet).
int OWNDIRsharedPath(const char* top, const char* shown, char* path, int size);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
#endif
