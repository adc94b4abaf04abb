/*
 * Converts 32- and 64-bit unsigned values to and from 4 or 8 bytes by shifting, so p needs no
 * alignment but must have that many bytes behind it.
 */
#ifndef RWLITTLEENDIAN_H
#define RWLITTLEENDIAN_H

#include <cstdint>
#pragma GCC visibility push(default)

// Fixed-width integers in the files of this library are little-endian whatever the machine.

inline void rwPutU32(char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

inline uint32_t rwGetU32(const char* p)
{
    uint32_t v = 0;
    // Without the unsigned char step, a byte such as 0x80 would be sign-extended where char is
    // signed and set all the higher bits of v.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}

inline void rwPutU64(char* p, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

inline uint64_t rwGetU64(const char* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}

#pragma GCC visibility pop
#endif
