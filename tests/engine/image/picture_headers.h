// Pictures of the image library's formats written byte by byte: headers that declare what a
// test needs (a size past the caps, a cut file) without the tools that could not make them.
#ifndef VORDIX_TESTS_ENGINE_IMAGE_PICTURE_HEADERS_H
#define VORDIX_TESTS_ENGINE_IMAGE_PICTURE_HEADERS_H

#include <stdint.h>

#include <array>
#include <string>
#include <vector>

#include "engine/image/image_support.h"

// A little-endian TIFF with one directory; entries are (tag, type, count, value).
inline std::string tiffFile(const std::vector<std::array<uint32_t, 4>>& entries,
                            const std::string& data)
{
    std::string out = "II" + le16(42) + le32(8) + le16((int)entries.size());
    for (const auto& e : entries) {
        out += le16((int)e[0]) + le16((int)e[1]) + le32(e[2]);
        out += e[1] == 3 && e[2] == 1 ? le16((int)e[3]) + le16(0) : le32(e[3]);
    }
    return out + data;
}

// A CALS header of sixteen 128-byte records counting `counts` ("width,height") in the ninth.
inline std::string calsHeader(const std::string& counts)
{
    std::string out;
    for (int i = 1; i <= 16; i++) {
        std::string record = i == 1 ? "srcdocid: NONE" : i == 9 ? "rpelcnt: " + counts : "";
        out += record + std::string(128 - record.size(), ' ');
    }
    return out;
}

// The start of a grey TIFF declaring width x height in one raw strip, cut after a few bytes.
inline std::string cutGreyTiff(uint32_t width, uint32_t height)
{
    return tiffFile({{256, 4, 1, width},
                     {257, 4, 1, height},
                     {258, 3, 1, 8},
                     {262, 3, 1, 1},
                     {273, 4, 1, 8 + 2 + 12 * 6},
                     {279, 4, 1, width * height}},
                    std::string(16, '\x11'));
}

// The start of an interlaced GIF87a declaring width x height, cut after its first codes.
inline std::string cutInterlacedGif(int width, int height)
{
    return "GIF87a" + le16(width) + le16(height) + std::string("\0\0\0", 3) + "," + le16(0) +
           le16(0) + le16(width) + le16(height) + "\x40\x07\x04\x80\x01\x02\x03";
}

#endif
