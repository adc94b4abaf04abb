/* The Netpbm and Sun raster writers. */
#include <string.h>

#include "engine/base/os.h"
#include "engine/image/img_private.h"

namespace {

// An index at or past lutSize gets the static black entry, so a stray pixel value cannot read
// beyond the table. Entries are four bytes apart: index 3 starts at byte 12 of lut.
const unsigned char* entryOf(_Image* image, unsigned index)
{
    static const unsigned char black[4] = {0, 0, 0, 0};
    return index < (unsigned)image->lutSize ? image->lut + index * 4 : black;
}

/* Writes every pixel's colour-table channels (1: red only, 3: red, green, blue). */
int writeSamples(_Image* image, FILE* file, int channels)
{
    // Rows start stride bytes apart, but only width pixels of each are visited, so row padding
    // stays out of the file. Each pixel is taken as one byte, which is why the callers insist on
    // depth 8.
    long stride = _IMAGEstride(image);
    for (long y = 0; y < image->height; y++)
        for (long x = 0; x < image->width; x++)
            if (fwrite(entryOf(image, image->bits[y * stride + x]), 1, (size_t)channels, file) !=
                (size_t)channels)
                return -1;
    return fflush(file);
}

// Shifts put the most significant byte first whatever the host's byte order: 0x59a66a95 is stored
// as 59 a6 6a 95.
void putWord(unsigned char* at, uint32_t value)
{
    at[0] = (unsigned char)(value >> 24);
    at[1] = (unsigned char)(value >> 16);
    at[2] = (unsigned char)(value >> 8);
    at[3] = (unsigned char)value;
}

} // namespace

int IMAGEwriteP4(_Image* image, FILE* file)
{
    if (!image || !image->bits || image->depth != 1)
        return -1;
    fprintf(file, "P4\n%d %d\n", image->width, image->height);
    long stride = _IMAGEstride(image);
    // P4 rows end on a whole byte, so a width of 10 writes (10 + 7) / 8 = 2 bytes; the rest of the
    // stride is skipped.
    size_t rowBytes = (size_t)(image->width + 7) / 8;
    for (long y = 0; y < image->height; y++)
        if (fwrite(image->bits + y * stride, 1, rowBytes, file) != rowBytes)
            return -1;
    return fflush(file);
}

int IMAGEwriteP5(_Image* image, FILE* file)
{
    if (!image || !image->bits || image->depth != 8)
        return -1;
    fprintf(file, "P5\n%d %d\n%d\n", image->width, image->height, 255);
    // Only the red channel is written, so the result matches the picture's brightness when the
    // colour table is grey.
    return writeSamples(image, file, 1);
}

int IMAGEwriteP6(_Image* image, FILE* file)
{
    if (!image || !image->bits || image->depth != 8)
        return -1;
    fprintf(file, "P6\n%d %d\n%d\n", image->width, image->height, 255);
    return writeSamples(image, file, 3);
}

int IMAGEwriteSun(_Image* image, FILE* file)
{
    // The conversion has to come first: line, mapped and the header words are all taken from
    // image->depth as it stands afterwards.
    if (!image || !image->bits || !IMAGEconvertDepth(image, image->depth < 2 ? 1 : 8, nullptr))
        return -1;
    // Sun raster rows are padded to 16 bits. Nine pixels at depth 8 give (72 + 15) / 16 * 2 = 10
    // bytes.
    long line = ((long)image->width * image->depth + 15) / 16 * 2;
    bool mapped = image->depth != 1;
    unsigned char header[32];
    uint32_t words[8] = {0x59a66a95u,
                         (uint32_t)image->width,
                         (uint32_t)image->height,
                         (uint32_t)image->depth,
                         (uint32_t)(line * image->height),
                         1,
                         mapped ? 1u : 0u,
                         mapped ? (uint32_t)image->lutSize * 3 : 0u};
    for (int i = 0; i < 8; i++)
        putWord(header + 4 * i, words[i]);
    if (OSfwrite(file, header, sizeof header) < 0)
        return -1;
    // The colour map goes out as planes, all reds, then greens, then blues, which makes the
    // lutSize * 3 bytes announced in the header. Bilevel images announce none and skip this.
    for (int channel = 0; mapped && channel < 3; channel++)
        for (int i = 0; i < image->lutSize; i++)
            putc(image->lut[i * 4 + channel], file);
    long stride = _IMAGEstride(image);
    long rowBytes = ((long)image->width * image->depth + 7) / 8;
    for (long y = 0; y < image->height; y++) {
        fwrite(image->bits + y * stride, 1, (size_t)rowBytes, file);
        // Zeros fill the row up to line, as the announced data length counts them: 9 bytes of
        // pixels get one.
        for (long pad = rowBytes; pad < line; pad++)
            putc(0, file);
    }
    return fflush(file);
}
