// Big-endian integers of the index files, whatever the machine's byte order.
#pragma once
#include <stdint.h>

inline uint32_t ibsGet32(const unsigned char* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}
inline uint16_t ibsGet16(const unsigned char* p)
{
    return (uint16_t)(p[0] << 8 | p[1]);
}
// The low n bytes (1 to 4) of a number, most significant first.
inline uint32_t ibsGetN(const unsigned char* p, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; i++)
        v = v << 8 | p[i];
    return v;
}
inline void ibsPutN(unsigned char* p, uint32_t v, int n)
{
    for (int i = n - 1; i >= 0; i--, v >>= 8)
        p[i] = (unsigned char)v;
}
inline void ibsPut32(unsigned char* p, uint32_t v)
{
    ibsPutN(p, v, 4);
}
inline void ibsPut16(unsigned char* p, uint32_t v)
{
    ibsPutN(p, v, 2);
}
