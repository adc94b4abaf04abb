// The line of the root-window property "SGML_LOC": a book name and five numbers (root, start
// element, start offset, end element, end offset). Any client on the display may write it, so
// it is read within its length with every field checked; nothing here needs a display.
#ifndef VORDIX_JQR_BROWSER_BROWSERLOCATION_H
#define VORDIX_JQR_BROWSER_BROWSERLOCATION_H

#include <stddef.h>
#pragma GCC visibility push(default)

enum { BROWSER_LOCATION_BYTES = 256, BROWSER_LOCATION_NUMBERS = 5 };

// 1 when `data` (length bytes, no terminating zero needed) holds a name shorter than
// `nameSize` and five whole decimal numbers in range of long, separated by blanks; 0 otherwise.
int _BROWSERparseLocation(const char* data, long length, char* name, size_t nameSize,
                          long numbers[BROWSER_LOCATION_NUMBERS]);

#pragma GCC visibility pop
#endif
