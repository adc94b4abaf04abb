/* Derivation of a book's files from system and public identifiers: the identifier itself,
   then the home folder, the book's folder, the collection's and the data directory's entity
   folders, and the path that the map file gives. Folder arguments come in the order data
   directory, collection folder, book name; null counts as empty. Every output buffer holds
   UTIL_PATH_MAX bytes. */
#ifndef VORDIX_ENGINE_UTLDERIVE_H
#define VORDIX_ENGINE_UTLDERIVE_H

#include "engine/base/utlpubid.h"
#pragma GCC visibility push(default)

/* Kinds of file a search accepts (the values of OSfile). */
enum { UTIL_KIND_FILE = 1, UTIL_KIND_FOLDER = 2 };

/* How UTILderiveStyleDir found the style folder. */
enum { UTIL_STYLES_NONE = 0, UTIL_STYLES_BOOK = 1, UTIL_STYLES_SEARCHED = 4 };

/* Resolves variables and a leading '~' into output, a buffer of size bytes; 0 (output empty)
   when the result would not fit. */
int _UTILresolvePath(const char* source, char* output, int size);

/* The first candidate of the kind, or null with an empty output; with report set every
   rejected candidate is error 6511. */
char* _UTILderiveEntityFile(const char* dataDir, const char* collection, const char* book,
                            const char* systemId, const char* publicId, char* output, int kind,
                            int report);
char* UTILderiveEntityFile(const char* dataDir, const char* collection, const char* book,
                           const char* systemId, const char* publicId, char* output, int report);
char* UTILderiveMapFile(const char* dataDir, const char* collection, const char* book,
                        const char* unused, char* output);
/* The book's folder with localName first, then the search for a file. */
char* _UTILderiveBookFile(const char* dataDir, const char* collection, const char* book,
                          const char* systemId, const char* publicId, const char* localName,
                          char* output);
char* UTILderiveDtdFile(const char* dataDir, const char* collection, const char* book,
                        const char* systemId, const char* publicId, const char* unused,
                        char* output);
char* UTILderiveCtlFile(const char* dataDir, const char* collection, const char* book,
                        const char* unused, char* output);
char* UTILderiveQrsFile(const char* dataDir, const char* collection, const char* book,
                        const char* unused, char* output);
/* The book's style folder, or the folder its style entity file names; how (may be null)
   receives a UTIL_STYLES_ value. */
char* UTILderiveStyleDir(const char* dataDir, const char* collection, const char* book,
                         const char* unused, char* path, int* how);

#pragma GCC visibility pop
#endif
