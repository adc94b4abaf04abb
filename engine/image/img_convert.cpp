/* Conversions of a decoded picture: the fixed-threshold reduction to one bit and the repacking
 * to another depth. */
#include <string.h>

#include "engine/base/os.h"
#include "engine/image/img_private.h"

namespace {

// Rounds a row up to whole bytes, then to the rowPad unit: 10 pixels at depth 1 take 2 bytes, or 4
// with rowPad 32. A rowPad below 8 counts as one byte, which also avoids a division by zero.
long strideFor(const _Image* image, int depth)
{
    long unit = image->rowPad / 8 > 0 ? image->rowPad / 8 : 1;
    long bytes = ((long)image->width * depth + 7) / 8;
    return (bytes + unit - 1) / unit * unit;
}

// Bit 0 is the top bit of the first byte, and a value may run across bytes.
unsigned getBits(const unsigned char* row, long bitPos, int depth)
{
    unsigned value = 0;
    for (int i = 0; i < depth; i++, bitPos++)
        value = value << 1 | ((row[bitPos >> 3] >> (7 - (bitPos & 7))) & 1);
    return value;
}

// Only sets bits, so the target must start zeroed. Bits of the value above depth are dropped: 18
// at depth 4 is stored as 2.
void putBits(unsigned char* row, long bitPos, int depth, unsigned value)
{
    for (int i = depth - 1; i >= 0; i--, bitPos++)
        if (value >> i & 1)
            row[bitPos >> 3] |= (unsigned char)(0x80 >> (bitPos & 7));
}

} // namespace

int IMAGEconvertDepth(_Image* image, int newDepth, unsigned char* source)
{
    if (!image || (!image->bits && !source) || newDepth < 1 || newDepth > 8)
        return 0;
    if (newDepth == image->depth)
        return 1;
    // From here the image holds source, even when a later step returns 0, and _IMAGEfarfree
    // releases it. Its rows must already have the image's current depth and stride, since they are
    // read that way below.
    if (source) {
        _IMAGEfarfree(image->bits);
        image->bits = source;
    }
    long oldStride = _IMAGEstride(image);
    long newStride = strideFor(image, newDepth);
    /* A deeper repacking can grow a picture that passed the decoders' cap past it. */
    if ((double)newStride * image->height > IMAGE_MAX_BYTES)
        return 0;
    size_t size = (size_t)newStride * image->height;
    // Zeroed because putBits() never clears a bit; asking for at least 1 byte keeps an empty
    // picture from looking like a failed allocation.
    unsigned char* bits = (unsigned char*)OScalloc(size ? size : 1);
    if (!bits)
        return 0;
    int depth = image->depth;
    for (long y = 0; y < image->height; y++)
        for (long x = 0; x < image->width; x++)
            putBits(bits + y * newStride, x * newDepth, newDepth,
                    getBits(image->bits + y * oldStride, x * depth, depth));
    // The old rows are freed only once the new ones are complete, since the loop above reads them.
    _IMAGEfarfree(image->bits);
    image->bits = bits;
    image->bitsSize = size;
    image->depth = (int16_t)newDepth;
    /* Repacked rows follow the plain layout whatever the file type was. */
    image->fileType = IMAGE_P5;
    return 1;
}

int IMAGEdither(_Image* image)
{
    if (!image || !image->bits)
        return 0;
    if (image->depth == 1)
        return 1;
    // Shallower pixels are unpacked to 8 bits first, so that the loop below can read whole bytes.
    if (image->depth < 8 && !IMAGEconvertDepth(image, 8, nullptr))
        return 0;
    // Measured after the conversion, which replaces the rows and their layout.
    long oldStride = _IMAGEstride(image);
    int bytes = _IMAGEbytesPerPixel(image);
    long newStride = strideFor(image, 1);
    size_t size = (size_t)newStride * image->height;
    unsigned char* bits = (unsigned char*)OScalloc(size ? size : 1);
    unsigned char* lut =
        (unsigned char*)OScalloc((size_t)(image->lutSize > 2 ? image->lutSize : 2) * 4);
    if (!bits || !lut) {
        OSfree(bits);
        OSfree(lut);
        return 0;
    }
    for (long y = 0; y < image->height; y++) {
        const unsigned char* row = image->bits + y * oldStride;
        for (long x = 0; x < image->width; x++) {
            unsigned index = (unsigned)_IMAGEmemToVal(row + x * bytes, bytes) & 0xff;
            // An index past the table has no entry, and its bit stays clear.
            const unsigned char* e =
                index < (unsigned)image->lutSize ? image->lut + index * 4 : nullptr;
            // A bit is set when the channels sum to less than 500 of 765: grey 166 gives 498 and
            // sets it, grey 167 gives 501 and does not.
            if (e && e[0] + e[1] + e[2] < 500)
                bits[y * newStride + (x >> 3)] |= (unsigned char)(0x80 >> (x & 7));
        }
    }
    memset(lut + 4, 255, 3);
    _IMAGEfarfree(image->bits);
    OSfree(image->lut);
    image->bits = bits;
    image->bitsSize = size;
    image->lut = lut;
    image->lutSize = 2;
    image->lutUsed = 0;
    image->depth = 1;
    image->fileType = IMAGE_P4;
    return 1;
}
