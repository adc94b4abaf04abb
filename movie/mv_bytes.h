#ifndef MOVIE_MV_BYTES_H
#define MOVIE_MV_BYTES_H

// Big-endian numbers of the movie files, whatever the machine's byte order.

#include <stdint.h>

inline uint32_t GetBE(const unsigned char* p, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; i++)
        v = v << 8 | p[i];
    return v;
}

inline void PutBE(unsigned char* p, int bytes, uint32_t v)
{
    for (int i = bytes - 1; i >= 0; i--, v >>= 8)
        p[i] = static_cast<unsigned char>(v);
}

#endif
