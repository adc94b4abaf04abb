// Support for the image library's tests: reading the Netpbm output of the reference tools and
// turning a decoded image into RGB pixels; the little-endian fields of the files they write.
#ifndef VORDIX_TESTS_ENGINE_IMAGE_SUPPORT_H
#define VORDIX_TESTS_ENGINE_IMAGE_SUPPORT_H

#include <stdint.h>
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/image/img.h"
#include "support/ReadFile.h"
#include "support/Spawn.h"

struct Rgb {
    int width = 0, height = 0;
    std::vector<unsigned char> px; // 3 bytes a pixel, top row first
};

// Reads a P4, P5 or P6 file (maxval 255 for the last two) as RGB; 1 in a bitmap is black.
inline Rgb readPnm(const std::string& path)
{
    Rgb rgb;
    std::string data = readFile(path);
    size_t pos = 0;
    auto token = [&]() {
        while (pos < data.size() && (isspace((unsigned char)data[pos]) || data[pos] == '#')) {
            if (data[pos] == '#')
                while (pos < data.size() && data[pos] != '\n')
                    pos++;
            else
                pos++;
        }
        size_t start = pos;
        while (pos < data.size() && !isspace((unsigned char)data[pos]))
            pos++;
        return data.substr(start, pos - start);
    };
    std::string magic = token();
    rgb.width = atoi(token().c_str());
    rgb.height = atoi(token().c_str());
    int maxval = magic == "P4" ? 1 : atoi(token().c_str());
    pos++;
    if (maxval != 1 && maxval != 255)
        return Rgb();
    size_t n = (size_t)rgb.width * rgb.height;
    rgb.px.resize(n * 3);
    for (int y = 0; y < rgb.height; y++)
        for (int x = 0; x < rgb.width; x++) {
            unsigned char* p = &rgb.px[((size_t)y * rgb.width + x) * 3];
            if (magic == "P4") {
                size_t at = pos + (size_t)y * ((rgb.width + 7) / 8) + x / 8;
                bool ink = at < data.size() && (data[at] >> (7 - x % 8) & 1);
                p[0] = p[1] = p[2] = ink ? 0 : 255;
            } else if (magic == "P5") {
                size_t at = pos + (size_t)y * rgb.width + x;
                p[0] = p[1] = p[2] = at < data.size() ? (unsigned char)data[at] : 0;
            } else {
                size_t at = pos + ((size_t)y * rgb.width + x) * 3;
                for (int c = 0; c < 3; c++)
                    p[c] = at + c < data.size() ? (unsigned char)data[at + c] : 0;
            }
        }
    return rgb;
}

// A decoded image as RGB: pixel values above one bit index the colour table; in a bitmap 1 is
// black (inkIsOne) or white.
inline Rgb imageRgb(_Image* image, bool inkIsOne = true)
{
    Rgb rgb;
    rgb.width = IMAGEinqWidth(image);
    rgb.height = IMAGEinqHeight(image);
    int depth = IMAGEinqDepth(image);
    int stride = IMAGEinqStride(image);
    int lutSize = 0, used = 0;
    unsigned char* lut = IMAGEinqLut(image, &lutSize, &used);
    unsigned char* bits = IMAGEinqBits(image);
    bool bottomUp = IMAGEinqFormat(image) == 1;
    rgb.px.resize((size_t)rgb.width * rgb.height * 3);
    for (int y = 0; y < rgb.height; y++) {
        const unsigned char* row = bits + (long)(bottomUp ? rgb.height - 1 - y : y) * stride;
        for (int x = 0; x < rgb.width; x++) {
            unsigned value = 0;
            for (int b = 0; b < depth; b++) {
                long bit = (long)x * depth + b;
                value = value << 1 | (row[bit >> 3] >> (7 - (bit & 7)) & 1);
            }
            unsigned char* p = &rgb.px[((size_t)y * rgb.width + x) * 3];
            if (depth == 1) {
                p[0] = p[1] = p[2] = (value == 1) == inkIsOne ? 0 : 255;
            } else if ((int)value < lutSize) {
                for (int c = 0; c < 3; c++)
                    p[c] = lut[value * 4 + c];
            }
        }
    }
    return rgb;
}

// Where two pictures first differ, or "" when they are equal.
inline std::string firstDifference(const Rgb& a, const Rgb& b)
{
    if (a.width != b.width || a.height != b.height)
        return "size " + std::to_string(a.width) + "x" + std::to_string(a.height) + " against " +
               std::to_string(b.width) + "x" + std::to_string(b.height);
    for (size_t i = 0; i < a.px.size(); i += 3)
        for (int c = 0; c < 3; c++)
            if (a.px[i + c] != b.px[i + c]) {
                size_t n = i / 3;
                return "pixel (" + std::to_string(n % a.width) + "," + std::to_string(n / a.width) +
                       ") channel " + std::to_string(c) + ": " + std::to_string(a.px[i + c]) +
                       " against " + std::to_string(b.px[i + c]);
            }
    return "";
}

// Opens a file with the library.
inline _Image* openImage(const std::string& path, int rowFormat)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return nullptr;
    _Image* image = IMAGEnew(f, rowFormat);
    fclose(f);
    return image;
}

// Little-endian fields of the image files the tests write.
inline std::string le16(int v)
{
    return std::string {(char)(v & 0xff), (char)(v >> 8 & 0xff)};
}

inline std::string le32(uint32_t v)
{
    return le16(v & 0xffff) + le16(v >> 16);
}

#endif
