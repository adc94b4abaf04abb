/*
 * Sends a value's four bytes through putc, shifting by 24 down to 0.
 */
#include "engine/image/cgm_biglong.h"

int writebiglong(FILE* stream, long value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        if (putc((int)((unsigned long)value >> shift & 0xff), stream) == EOF)
            return -1;
    return 0;
}
