/* Saving a user's file without risking the old one: the new text goes to a temporary file in
 * the same directory, which replaces the old file only when every write and the close
 * succeeded. */
#ifndef VORDIX_ENGINE_SAVEFILE_H
#define VORDIX_ENGINE_SAVEFILE_H

#include <stdio.h>

typedef struct _SaveFile _SaveFile;

/* A temporary file beside the file path leads to (through a symbolic link, so that the link
 * stays), open for writing; null when it cannot be made. */
_SaveFile* SAVEFILEopen(const char* path);
FILE* SAVEFILEstream(_SaveFile* save);
/* Flushes, syncs and closes the temporary file and renames it over the path; 0 success, else 1
 * with the temporary file removed and the old file untouched. Frees the handle either way. */
int SAVEFILEcommit(_SaveFile* save);

/* Closes and removes the temporary file, leaving the old file as it was; frees the handle. */
void SAVEFILEabandon(_SaveFile* save);

#endif
