// Opening names that OSopenedName handed on, or that lie below a folder it handed on.
#ifndef VORDIX_ENGINE_OS_OPENED_H
#define VORDIX_ENGINE_OS_OPENED_H

/* 0 when the name is neither a checked name nor below a checked folder of the request this
 * thread serves (see OSchecksUse), nor, when asked, a name handed on by any request: the caller
 * opens it as it always did. Otherwise 1, with *fd the descriptor open(2) gives for flags and
 * mode, or -1
 * (errno EACCES) when what was opened is not what was checked: a checked name that now leads
 * to another file; below a checked folder, a folder on the way swapped since, or a link inside
 * it that leads out of it. A write below a checked folder makes or cuts nothing outside it. */
int _OSopenUnderChecked(const char* name, int flags, int mode, int* fd, int asked);
/* The open(2) flags of an fopen mode; -1 for a mode fopen itself is left to refuse. */
int _OSstreamFlags(const char* mode);

#endif
