/* The colour-table builders: every distinct grey or RGB value gets the next table index, in
 * order of first appearance; the pixels store the indices. */
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/hsh.h"
#include "engine/base/os.h"
#include "engine/image/img_private.h"

namespace {

enum { LUT_BUCKETS = 64 };

/* What a builder does when the table is full. */
enum Overflow { OVERFLOW_STOP, OVERFLOW_ZERO };

struct LutBuilder {
    _Image* image;
    _Hash* known; /* value -> index + 1 */
    int limit;
    bool overflowed = false;
};

/* The index of the value, added to the table when new; -1 when the table is full. */
int indexOf(LutBuilder& builder, long key, int red, int green, int blue)
{
    long found = (long)HASHfind(builder.known, key);
    if (found)
        return (int)found - 1;
    _Image* image = builder.image;
    if (image->lutUsed >= builder.limit)
        return -1;
    int index = image->lutUsed++;
    unsigned char* entry = image->lut + index * 4;
    entry[0] = (unsigned char)red;
    entry[1] = (unsigned char)green;
    entry[2] = (unsigned char)blue;
    entry[3] = 1;
    HASHadd(builder.known, key, (void*)(long)(index + 1));
    return index;
}

/* A sample scaled from 0..maxval to 0..255. */
int scaled(int sample, int maxval)
{
    if (maxval == 255)
        return sample;
    if (sample > maxval)
        sample = maxval;
    return (sample * 255 + maxval / 2) / maxval;
}

/* Reads one row of width x samples values (two bytes each above maxval 255) as 8-bit values. */
int readSamples(FILE* file, unsigned char* row, long count, int maxval)
{
    int width = maxval > 255 ? 2 : 1;
    for (long i = 0; i < count; i++) {
        int value = 0;
        for (int b = 0; b < width; b++) {
            int c = getc(file);
            if (c == EOF)
                return 0;
            value = value << 8 | c;
        }
        row[i] = (unsigned char)scaled(value, maxval);
    }
    return 1;
}

/* Stores the indices of one row of samples (1 grey or 3 RGB bytes a pixel). */
int storeRow(LutBuilder& builder, const unsigned char* samples, int channels, unsigned char* out,
             Overflow overflow)
{
    _Image* image = builder.image;
    if (!isImageSpaceOK(out, image, 0, image->width))
        return 0;
    for (int x = 0; x < image->width; x++) {
        const unsigned char* s = samples + (long)x * channels;
        int index = channels == 1 ? indexOf(builder, s[0], s[0], s[0], s[0])
                                  : indexOf(builder, (long)s[0] << 16 | s[1] << 8 | s[2], s[0], s[1], s[2]);
        if (index < 0) {
            /* Stopping reports at once; going on with index 0 reports the first such colour,
             * so that the caller knows the picture is not what the file holds. */
            if (overflow == OVERFLOW_STOP || !builder.overflowed)
                ERRraise(nullptr, IMAGE_ERR_LUT_FULL);
            if (overflow == OVERFLOW_STOP)
                return 0;
            builder.overflowed = true;
            index = 0;
        }
        out[x] = (unsigned char)index;
    }
    return 1;
}

bool startBuilder(LutBuilder& builder, _Image* image)
{
    builder.image = image;
    builder.known = HASHnew(LUT_BUCKETS);
    int capacity = image->depth >= 8 ? 256 : 1 << image->depth;
    builder.limit = capacity < image->lutSize ? capacity : image->lutSize;
    return builder.known != nullptr && image->lut != nullptr;
}

int convertStream(_Image* image, FILE* file, int maxval, int channels)
{
    LutBuilder builder;
    if (!startBuilder(builder, image)) {
        HASHdestroy(builder.known);
        return 0;
    }
    long count = (long)image->width * channels;
    unsigned char* samples = (unsigned char*)OSmalloc((size_t)count);
    int ok = samples != nullptr;
    for (long y = 0; ok && y < image->height; y++)
        ok = readSamples(file, samples, count, maxval) &&
             storeRow(builder, samples, channels, _IMAGErowAt(image, y), OVERFLOW_STOP);
    OSfree(samples);
    HASHdestroy(builder.known);
    return ok;
}

} // namespace

int _IMAGEconvertGrayscale(_Image* image, FILE* file, int maxval)
{
    return convertStream(image, file, maxval, 1);
}

int _IMAGEconvertRGB(_Image* image, FILE* file, int maxval)
{
    return convertStream(image, file, maxval, 3);
}

int _IMAGEconvertRGBfromBits(_Image* image, const unsigned char* rgbRows)
{
    LutBuilder builder;
    if (!startBuilder(builder, image)) {
        HASHdestroy(builder.known);
        return 0;
    }
    long rowBytes = (long)image->width * 3;
    long stride = _IMAGEstride(image);
    unsigned char* out = image->rowFormat == 1 ? _IMAGErowAt(image, image->height - 1) : image->bits;
    for (long y = 0; y < image->height; y++)
        storeRow(builder, rgbRows + y * rowBytes, 3, out + y * stride, OVERFLOW_ZERO);
    HASHdestroy(builder.known);
    return 1;
}
