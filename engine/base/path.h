/* The engine's numbered path templates: the one place that spells the names of the data
 * directory, of collections and books, of compiled book files and index files. */
#ifndef VORDIX_ENGINE_PATH_H
#define VORDIX_ENGINE_PATH_H
#pragma GCC visibility push(default)

enum {
    PATH_ROWS = 99, /* rows 0 to 98 */
    PATH_BUFSIZE = 1024 /* the buffer that PATHsprintf fills */
};

/* Fills the row's template with the arguments into a buffer of PATH_BUFSIZE bytes; rows that
 * name a locale file expand $LOCALE and other variables. The buffer, or null (and an empty
 * buffer) when the path would not fit: a path is never cut. A row outside 0 to 98 gives a
 * shared empty text and leaves the buffer untouched. */
char* PATHsprintf(char* buffer, int row, ...);
/* The same into a buffer of the given size. */
char* PATHsnprintf(char* buffer, int size, int row, ...);
/* The row's template text itself; the status, when asked for, is set to 0. */
const char* PATHget(int row, int* status = nullptr);

#pragma GCC visibility pop
#endif
