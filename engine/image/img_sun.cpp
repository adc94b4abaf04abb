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

enum { SUN_HEADER = 32, SUN_MOST_PER_BYTE = 86 };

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

/* The data after the header and map: at most `left` bytes of the stream, byte-encoded or raw.
 * Byte-encoded: 0x80 0 is one 0x80; 0x80 n v is n + 1 bytes v; other bytes stand alone. A run
 * may cross lines, so its remainder is kept between them. */
struct SunData {
    FILE* file;
    long left;
    bool encoded;
    long runLeft;
    unsigned char runValue;
};

int nextByte(SunData& d)
{
    if (d.left <= 0)
        return EOF;
    int c = getc(d.file);
    d.left = c == EOF ? 0 : d.left - 1;
    return c;
}

/* Fills one line; the bytes given, fewer when the data ends. */
long decodeLine(SunData& d, unsigned char* out, long length)
{
    long o = 0;
    while (o < length) {
        if (d.runLeft > 0) {
            out[o++] = d.runValue;
            d.runLeft--;
            continue;
        }
        int c = nextByte(d);
        if (c == EOF)
            break;
        if (c != 0x80) {
            out[o++] = (unsigned char)c;
            continue;
        }
        int n = nextByte(d);
        int v = n > 0 ? nextByte(d) : n;
        if (v == EOF)
            break;
        d.runValue = (unsigned char)(n == 0 ? 0x80 : v);
        d.runLeft = n + 1;
    }
    return o;
}

long readLine(SunData& d, unsigned char* out, long length)
{
    if (d.encoded)
        return decodeLine(d, out, length);
    long n = length < d.left ? length : d.left;
    long got = n > 0 ? (long)_IMAGEfread(out, (size_t)n, d.file) : 0;
    d.left = got < n ? 0 : d.left - got;
    return got;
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
    if (!readSunHeader(file, h) || h.magic != IMAGE_SUN_MAGIC) {
        _IMAGEreportDamage("Sun Raster");
        return 0;
    }
    if (h.depth != 1 && h.depth != 8) {
        char why[80];
        snprintf(why, sizeof why, "pictures of %u bits a pixel are not read", (unsigned)h.depth);
        _IMAGEreportRefusal("Sun Raster", why);
        return 0;
    }
    if (_IMAGErefuseOversize("Sun Raster", (long)h.width, (long)h.height))
        return 0;
    image->width = (int32_t)h.width;
    image->height = (int32_t)h.height;
    image->depth = (int16_t)h.depth;
    image->lutSize = 1 << h.depth;
    /* A byte-encoded run gives at most 256 bytes for 3: rows past that cannot be in the file. */
    image->height = (int32_t)_IMAGErowsTheFileCanHold(image, file, SUN_MOST_PER_BYTE);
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
    /* The stored length only bounds what is read. Lines go straight into the rows, and the
     * reading stops where the data does: a short file costs what it holds, whatever its header
     * declares, and the picture keeps the rows it reached. */
    long length = h.length == 0 ? expected : (long)h.length;
    long available = _IMAGEfileSize(file) - ftell(file);
    SunData data {file, length < available ? length : available, h.type == 2, 0, 0};
    for (long y = 0; y < image->height; y++) {
        unsigned char* row = _IMAGErowAt(image, y);
        long got = isImageSpaceOK(row, image, 0, line) ? readLine(data, row, line) : 0;
        if (got < line) {
            _IMAGEkeepRows(image, y + (got > 0));
            _IMAGEreportDamage("Sun Raster");
            return 1;
        }
    }
    if (h.height > (uint32_t)image->height)
        _IMAGEreportDamage("Sun Raster");
    return 1;
}
