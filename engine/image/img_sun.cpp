/* The Sun raster reader, depths 1 and 8, raw or byte-encoded data.
 *
 * Header: eight big-endian 32-bit words
 *   0 magic 0x59a66a95   4 width   8 height   12 depth   16 length (0: from the other fields)
 *  20 type (0 old, 1 standard, 2 byte-encoded)   24 map type (0 none, 1 RGB, 2 raw)
 *  28 map length in bytes; then the map (all red, all green, all blue), then the data.
 * Each line of data is padded to 16 bits.
 */
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/image/img_private.h"

namespace {

enum { SUN_HEADER = 32 };

struct SunHeader {
    uint32_t magic, width, height, depth, length, type, mapType, mapLength;
};

bool readSunHeader(FILE* file, SunHeader& h)
{
    unsigned char bytes[SUN_HEADER];
    if (_IMAGEfread(bytes, sizeof bytes, file) < sizeof bytes)
        return false;
    uint32_t* fields[] = {&h.magic,  &h.width, &h.height,  &h.depth,
                          &h.length, &h.type,  &h.mapType, &h.mapLength};
    for (int i = 0; i < 8; i++)
        *fields[i] = (uint32_t)_IMAGEmemToVal(bytes + 4 * i, 4);
    return true;
}

long lineBytes(const _Image* image)
{
    return ((long)image->width * image->depth + 15) / 16 * 2;
}

/* Byte-encoded data: 0x80 0 is one 0x80; 0x80 n v is n + 1 bytes v; other bytes stand alone.
 * Returns the bytes decoded. */
long sunGetBytes(const unsigned char* in, long inLength, unsigned char* out, long outLength)
{
    long i = 0, o = 0;
    while (i < inLength && o < outLength) {
        unsigned char c = in[i++];
        if (c != 0x80) {
            out[o++] = c;
            continue;
        }
        if (i >= inLength)
            break;
        long n = in[i++];
        if (n == 0) {
            out[o++] = 0x80;
            continue;
        }
        if (i >= inLength)
            break;
        unsigned char v = in[i++];
        for (long k = 0; k <= n && o < outLength; k++)
            out[o++] = v;
    }
    return o;
}

void readColourMap(_Image* image, FILE* file, const SunHeader& h, long fileLeft)
{
    long planeLength = (long)(h.mapLength / 3);
    if (h.mapLength == 0 || (long)h.mapLength > fileLeft)
        return;
    unsigned char* planes = (unsigned char*)OSmalloc(h.mapLength);
    if (!planes)
        return;
    if (_IMAGEfread(planes, h.mapLength, file) == h.mapLength && h.mapType == 1) {
        long count = planeLength < image->lutSize ? planeLength : image->lutSize;
        for (long i = 0; i < count; i++) {
            unsigned char* entry = image->lut + i * 4;
            entry[0] = planes[i];
            entry[1] = planes[planeLength + i];
            entry[2] = planes[2 * planeLength + i];
            entry[3] = 1;
        }
        image->lutUsed = (int32_t)count;
    }
    OSfree(planes);
}

} // namespace

int _IMAGEreadSunHeader(_Image* image, FILE* file)
{
    SunHeader h;
    if (!readSunHeader(file, h) || h.magic != IMAGE_SUN_MAGIC || (h.depth != 1 && h.depth != 8) ||
        h.width > IMAGE_MAX_SIDE || h.height > IMAGE_MAX_SIDE)
        return 0;
    image->width = (int32_t)h.width;
    image->height = (int32_t)h.height;
    image->depth = (int16_t)h.depth;
    image->lutSize = 1 << h.depth;
    return 1;
}

int _IMAGEreadSun(_Image* image, FILE* file)
{
    rewind(file);
    SunHeader h;
    if (!readSunHeader(file, h)) {
        ERRraise(nullptr, IMAGE_ERR_DATA, "Sun Raster");
        return 0;
    }
    long line = lineBytes(image);
    long expected = line * image->height;
    if (h.type > 2) {
        ERRraise(nullptr, IMAGE_ERR_UNSUPPORTED, "data format", "Sun");
        return 0;
    }
    long fileLeft = _IMAGEfileSize(file) - SUN_HEADER;
    if (h.mapType == 2)
        ERRraise(nullptr, IMAGE_ERR_UNSUPPORTED, "Raw Color Table", "Sun");
    readColourMap(image, file, h, fileLeft);
    /* The stored length only bounds what is read: the data buffer always has the expected size
     * and starts zeroed, so a short length or file leaves blank rows, not stale memory. */
    long length = h.length == 0 ? expected : (long)h.length;
    long available = _IMAGEfileSize(file) - ftell(file);
    if (length > available)
        length = available > 0 ? available : 0;
    unsigned char* data = (unsigned char*)OScalloc((size_t)(length > 0 ? length : 1));
    unsigned char* lines = h.type == 2 ? (unsigned char*)OScalloc((size_t)expected) : nullptr;
    if (!data || (h.type == 2 && !lines)) {
        OSfree(data);
        OSfree(lines);
        return 0;
    }
    long got = (long)_IMAGEfread(data, (size_t)length, file);
    long decoded = h.type == 2 ? sunGetBytes(data, got, lines, expected) : got;
    if (decoded < expected)
        _IMAGEreportDamage("Sun Raster");
    const unsigned char* source = h.type == 2 ? lines : data;
    long sourceLength = h.type == 2 ? expected : got;
    for (long y = 0; y < image->height && (y + 1) * line <= sourceLength; y++) {
        unsigned char* row = _IMAGErowAt(image, y);
        if (isImageSpaceOK(row, image, 0, line))
            memcpy(row, source + y * line, (size_t)line);
    }
    OSfree(data);
    OSfree(lines);
    return 1;
}
