/* The CGM library's writer of 32-bit file values, kept here until that library's utilities
 * land beside it. */
#ifndef VORDIX_ENGINE_CGM_BIGLONG_H
#define VORDIX_ENGINE_CGM_BIGLONG_H

#include <stdio.h>

/* Writes the value's low 32 bits, most significant byte first; 0, or -1 when a byte cannot be
 * written. */
int writebiglong(FILE* stream, long value);

#endif
