/* Public identifiers: the per-installation map file ("map.txt") turns formal public names into
   paths, which may hold $BOOK, $BOOKDB, $COLL, $DTD, $DATA, $PLATFORM, $DS and environment
   variables. */
#ifndef VORDIX_ENGINE_UTLPUBID_H
#define VORDIX_ENGINE_UTLPUBID_H
#pragma GCC visibility push(default)

/* Size of every path buffer of the identifier and derivation functions. */
enum { UTIL_PATH_MAX = 256 };

/* Generic public identifiers of a book's files, used when a book names none. */
#define UTIL_GENERIC_DTD "-//JQR/GENERIC DTD//EN"
#define UTIL_GENERIC_CTL "-//JQR//GENERIC CTL//EN"
#define UTIL_GENERIC_QRS "-//JQR//GENERIC QRS//EN"
#define UTIL_GENERIC_STYLES "-//JQR//GENERIC STYLES//EN"

/* The mapped, expanded and resolved path of the identifier in output (UTIL_PATH_MAX bytes);
   null when no map file is found or no line maps it. Null folders count as empty. */
char* UTILmapPublicID(const char* dataDir, const char* collection, const char* book,
                      const char* publicId, char* output);

#pragma GCC visibility pop
#endif
