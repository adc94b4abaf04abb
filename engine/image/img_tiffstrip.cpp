/* The TIFF reader: strips (none, Group 4, LZW, PackBits) into the pixel rows, then the colour
 * table by photometric interpretation. RGB images become palette images. */
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/image/img_tiff_private.h"
#include "engine/image/img_tiffsink.h"

namespace {

enum { COMPRESS_NONE = 1, COMPRESS_G4 = 4, COMPRESS_LZW = 5, COMPRESS_PACKBITS = 32773 };

/* Where strips go: the image rows, or the RGB work rows. */
struct StripTarget {
    unsigned char* first; /* start of the first row */
    long step;
    long rowBytes;
    unsigned char* low;
    unsigned char* high;
};

int rawStrip(FILE* file, long stripBytes, TiffSink& sink)
{
    for (long i = 0; i < stripBytes; i++) {
        int c = getc(file);
        if (c == EOF || !tiffPut(sink, (unsigned char)c))
            break;
    }
    return 1;
}

/* The strip's bytes as far as the file holds them; *cut tells when the file's own count runs
 * past its end. */
long stripByteCount(_Image* image, uint32_t strip, long stripSize, long fileSize, long offset,
                    bool* cut)
{
    _TiffIfd* counts = _IMAGEgetTIFFifd(image, TAG_STRIP_BYTES);
    long bytes = counts->count ? (long)_IMAGEtiffValue(counts, strip) : stripSize;
    *cut = counts->count && bytes > fileSize - offset;
    if (bytes > fileSize - offset)
        bytes = fileSize - offset;
    return bytes;
}

/* The picture's rows in a strip: the last strip may hold fewer than rowsPerStrip. */
long rowsOfStrip(const _Image* image, uint32_t strip)
{
    long rows = (long)image->height - (long)strip * image->rowsPerStrip;
    return rows < 0 ? 0 : rows < image->rowsPerStrip ? rows : image->rowsPerStrip;
}

/* The rows of the strip its data reached (a row begun counts). */
long decodeStrip(_Image* image, FILE* file, const StripTarget& target, uint32_t strip,
                 long stripBytes)
{
    TiffSink sink {target.first + (long)strip * image->rowsPerStrip * target.step,
                   target.step,
                   target.rowBytes,
                   0,
                   image->rowsPerStrip,
                   target.low,
                   target.high};
    switch (image->compression) {
    case COMPRESS_NONE:
        rawStrip(file, stripBytes, sink);
        break;
    case COMPRESS_G4: {
        /* The fax decoder reports its own damage. */
        _TiffIfd* fill = _IMAGEgetTIFFifd(image, TAG_FILL_ORDER);
        return _IMAGEg4mdec(image, file, sink.row, image->width, image->rowsPerStrip,
                            image->rowPad, fill->value == 2, stripBytes);
    }
    case COMPRESS_LZW:
        _IMAGElzwDec(file, stripBytes, sink);
        break;
    case COMPRESS_PACKBITS:
        _IMAGEunpackbits(file, stripBytes, sink);
        break;
    default:
        return rowsOfStrip(image, strip); /* other schemes are not ours: the strip stays blank */
    }
    return image->rowsPerStrip - sink.rowsLeft + (sink.column > 0);
}

/* Every strip into the target. When strips are missing or end early, the picture keeps the rows
 * down to the last one their data reached. */
void decodeStrips(_Image* image, FILE* file, const StripTarget& target, long stripSize)
{
    long fileSize = _IMAGEfileSize(file);
    _TiffIfd* offsets = _IMAGEgetTIFFifd(image, TAG_STRIP_OFFSETS);
    bool whole = (int64_t)offsets->count * image->rowsPerStrip >= image->height;
    long reached = 0;
    for (uint32_t strip = 0; strip < offsets->count; strip++) {
        long offset = (long)_IMAGEtiffValue(offsets, strip);
        bool cut = false;
        long bytes = stripByteCount(image, strip, stripSize, fileSize, offset, &cut);
        long rows = bytes > 0 && fseek(file, offset, SEEK_SET) == 0
                        ? decodeStrip(image, file, target, strip, bytes)
                        : 0;
        whole = whole && !cut && rows >= rowsOfStrip(image, strip);
        if (rows > 0)
            reached = (long)strip * image->rowsPerStrip + rows;
    }
    if (!whole) {
        _IMAGEkeepRows(image, reached);
        _IMAGEreportDamage("TIFF");
    }
}

void readRGB(_Image* image, FILE* file)
{
    long rowBytes = (long)image->width * 3;
    long rows = (long)image->stripCount * image->rowsPerStrip;
    if (rows < image->height)
        rows = image->height;
    if (rowBytes * rows > IMAGE_MAX_BYTES * 3L)
        return;
    unsigned char* work = (unsigned char*)OScalloc((size_t)(rowBytes * rows));
    if (!work)
        return;
    /* Work rows keep the file's order; the conversion places each for the layout mode. */
    StripTarget target {work, rowBytes, rowBytes, work, work + rowBytes * rows};
    decodeStrips(image, file, target, rowBytes * image->rowsPerStrip);
    _IMAGEconvertRGBfromBits(image, work);
    OSfree(work);
}

void readRows(_Image* image, FILE* file)
{
    long stride = _IMAGEstride(image);
    long rowBytes = _IMAGErowBytes(image);
    bool bottomUp = image->rowFormat == 1;
    StripTarget target {_IMAGErowAt(image, 0), bottomUp ? -stride : stride, rowBytes, image->bits,
                        image->bits + image->bitsSize};
    decodeStrips(image, file, target, rowBytes * image->rowsPerStrip);
    /* After this, 1 is black in bilevel images and 0 white in grey ones, whatever the file's
     * photometric interpretation. Group 4 strips too: the fax code's black runs are 1 bits, and
     * BlackIsZero makes those white. Padding bytes are inverted as well; they carry no pixels. */
    if (image->photometric == 1)
        for (long y = 0; y < image->rowsFilled; y++) {
            unsigned char* row = _IMAGErowAt(image, y);
            long inside = 0; /* the row's bytes inside the pixel buffer */
            if (isImageSpaceOK(row, image, stride, 0)) {
                inside = (long)(image->bits + image->bitsSize - row);
                inside = inside < stride ? inside : stride;
            }
            for (long i = 0; i < inside; i++)
                row[i] = (unsigned char)~row[i];
        }
}

void setEntry(_Image* image, int i, int red, int green, int blue)
{
    unsigned char* entry = image->lut + i * 4;
    entry[0] = (unsigned char)red;
    entry[1] = (unsigned char)green;
    entry[2] = (unsigned char)blue;
    entry[3] = 1;
}

} // namespace

int _IMAGEreadGrayResponse(_Image* image, FILE*)
{
    int levels = image->bitsPerSample >= 8 ? 256 : 1 << image->bitsPerSample;
    if (levels > image->lutSize)
        levels = image->lutSize;
    for (int i = 0; i < levels; i++) {
        int grey = 255 - i * 255 / (levels - 1);
        setEntry(image, i, grey, grey, grey);
    }
    image->lutUsed = levels;
    return 0;
}

int _IMAGEreadColorTable(_Image* image, FILE*, int)
{
    _TiffIfd* map = _IMAGEgetTIFFifd(image, TAG_COLOR_MAP);
    long entries = 1L << (image->bitsPerSample > 8 ? 8 : image->bitsPerSample);
    if (!map || map->count == 0 || !map->array || map->count < (uint32_t)(3 * entries))
        return -1;
    long count = entries < image->lutSize ? entries : image->lutSize;
    for (long i = 0; i < count; i++)
        setEntry(image, (int)i, map->array[i] >> 8, map->array[entries + i] >> 8,
                 map->array[2 * entries + i] >> 8);
    image->lutUsed = (int32_t)count;
    return 0;
}

int _IMAGEbilevelTIFF(_Image* image, FILE* file)
{
    if (image->photometric == 2)
        readRGB(image, file);
    else
        readRows(image, file);
    return 1;
}

int _IMAGEreadTIFF(_Image* image, FILE* file)
{
    _IMAGEbilevelTIFF(image, file);
    if (image->bitsPerSample != 1 || image->samplesPerPixel != 1) {
        if (image->photometric == 0 || image->photometric == 1)
            _IMAGEreadGrayResponse(image, file);
        else if (image->photometric == 3 &&
                 _IMAGEreadColorTable(image, file, _IMAGEtiffBigEndian()) < 0)
            ERRerr(nullptr, 2000, "color table not read");
    }
    _IMAGEdestroyIfd();
    return 1;
}
