#ifndef TESTS_IMAGE_VSKFILES_H
#define TESTS_IMAGE_VSKFILES_H

// Helpers of the image-file tests: whole files as bytes, sample patterns, and images
// written and read back through the library.

#include "image/vsk.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void spit(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline uint32_t be32(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
           uint32_t(uint8_t(b[at + 2])) << 8 | uint8_t(b[at + 3]);
}

// Samples of channel z, row y: runs, ramps and noise mixed so that both packet kinds occur;
// 2-byte images use the whole 16-bit range.
inline std::vector<unsigned short> pattern(unsigned x, unsigned y, unsigned z, unsigned bpp)
{
    std::vector<unsigned short> row(x);
    uint32_t seed = 2654435761u * (y + 1) + 40503u * (z + 1);
    for (unsigned i = 0; i < x; i++) {
        seed = seed * 1103515245u + 12345u;
        unsigned v = (i / 7) % 3 == 0 ? (y * 31 + z * 77) : (i % 5 == 0 ? i * 3 + y : seed >> 9);
        row[i] =
            static_cast<unsigned short>(bpp == 1 ? v & 0xFF : (v * 257u + (seed >> 20)) & 0xFFFF);
    }
    return row;
}

struct Shape {
    unsigned type, x, y, z;
};

// Writes every row of the pattern; answers false when the library refused anything.
inline bool writePattern(const std::string& path, const Shape& s)
{
    _vskImage* im = vskOpen(path.c_str(), "w", s.type, 3u, s.x, s.y, s.z, 0, "pattern");
    if (!im)
        return false;
    bool ok = true;
    for (unsigned z = 0; z < s.z; z++)
        for (unsigned y = 0; y < s.y; y++)
            ok = ok && vskWriteRow(im, pattern(s.x, y, z, s.type & 0xFF).data(), y, z) == int(s.x);
    return vskClose(im) == 0 && ok;
}

#endif
