/* The image handle: opening a file into one picture, the row layout and the inquiries. */
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/image/img_private.h"

namespace {

typedef int (*ImageReader)(_Image*, FILE*);

ImageReader readerOf(int type)
{
    switch (type) {
    case IMAGE_P4:
        return _IMAGEreadP4;
    case IMAGE_P5:
        return _IMAGEreadP5;
    case IMAGE_P6:
        return _IMAGEreadP6;
    case IMAGE_G4:
        return _IMAGEreadG4;
    case IMAGE_CALS:
        return _IMAGEreadCALS;
    case IMAGE_TIFF:
        return _IMAGEreadTIFF;
    case IMAGE_GIF:
        return _IMAGEreadGIF;
    case IMAGE_SUN:
        return _IMAGEreadSun;
    case IMAGE_EPSI:
        return _IMAGEreadEPSI;
    default:
        return nullptr;
    }
}

int padOf(int rowFormat)
{
    if (rowFormat == 1)
        return 32;
    return rowFormat == 3 ? 16 : 8;
}

/* The pixel buffer's size in 64 bits; 0 when it is empty or past the cap, so that a wrapped
 * product can never turn into a small buffer. */
size_t bufferSize(const _Image* image)
{
    int64_t rows = image->height;
    if (image->fileType == IMAGE_TIFF && image->stripCount > 0 && image->rowsPerStrip > 0) {
        int64_t stripRows = (int64_t)image->stripCount * image->rowsPerStrip;
        if (stripRows > rows)
            rows = stripRows;
    }
    int64_t size = (int64_t)_IMAGEstride(image) * rows;
    if (image->fileType == IMAGE_SUN)
        size += 1;
    if (image->width <= 0 || image->height <= 0 || size <= 0 || size > IMAGE_MAX_BYTES)
        return 0;
    return (size_t)size;
}

/* A picture whose data ended early is the rows it holds, so that what its views allocate follows
 * the data, not the header. One row at least stays, so a picture is never empty. The kept rows
 * go into a buffer of their own: the rows never reached were never touched. */
void keepFilledRows(_Image* image)
{
    long rows = image->rowsFilled > 0 ? image->rowsFilled : 1;
    if (rows >= image->height)
        return;
    size_t size = (size_t)_IMAGEstride(image) * (size_t)rows;
    unsigned char* kept = _IMAGEfarmalloc(size);
    if (!kept)
        return;
    /* Bottom-up, the first file rows are the last of the buffer. */
    memcpy(kept, image->rowFormat == 1 ? _IMAGErowAt(image, rows - 1) : image->bits, size);
    _IMAGEfarfree(image->bits);
    image->bits = kept;
    image->bitsSize = size;
    image->height = (int32_t)rows;
}

} // namespace

int _IMAGEbytesPerPixel(const _Image* image)
{
    return image->depth / 8 + (image->depth % 8 ? 1 : 0);
}

long _IMAGErowBytes(const _Image* image)
{
    int64_t width = image->width;
    if (image->depth == 1 && image->fileType != IMAGE_GIF)
        return (long)((width + 7) / 8);
    if (image->fileType == IMAGE_TIFF)
        return (long)((width * image->depth + 7) / 8);
    return (long)(width * _IMAGEbytesPerPixel(image));
}

long _IMAGEstride(const _Image* image)
{
    long unit = image->rowPad / 8;
    if (unit <= 0)
        unit = 1;
    return (_IMAGErowBytes(image) + unit - 1) / unit * unit;
}

unsigned char* _IMAGErowAt(_Image* image, long row)
{
    long stride = _IMAGEstride(image);
    if (image->rowFormat == 1)
        return image->bits + (long)(image->height - 1 - row) * stride;
    return image->bits + row * stride;
}

int isImageSpaceOK(const unsigned char* position, const _Image* image, long stride, long n)
{
    (void)stride;
    if (!image->bits || n < 0 || position < image->bits)
        return 0;
    return (size_t)(position - image->bits) + (size_t)n <= image->bitsSize;
}

_Image* IMAGEnew(FILE* file, int rowFormat)
{
    _Image* image = (_Image*)OScalloc(sizeof(_Image));
    if (!image)
        return nullptr;
    image->depth = 1;
    image->lutSize = 2;
    int type = _IMAGEfileType(image, file, 0);
    if (type == IMAGE_FAIL) {
        IMAGEdestroy(image);
        return nullptr;
    }
    image->fileType = type;
    image->rowFormat = rowFormat;
    image->rowPad = (int16_t)padOf(rowFormat);
    if (image->lutSize > 0) {
        image->lut = (unsigned char*)OScalloc((size_t)image->lutSize * 4);
        if (!image->lut) {
            IMAGEdestroy(image);
            return nullptr;
        }
    }
    if (image->depth == 1 && image->lutSize >= 2) {
        memset(image->lut + 4, 255, 3);
        image->lutUsed = 0;
    }
    if (image->width < 0 || image->height < 0) {
        _IMAGEreportRefusal("bitmap", "its width or height is out of range");
        IMAGEdestroy(image);
        return nullptr;
    }
    size_t size = bufferSize(image);
    if (size == 0) {
        ERRraise(nullptr, IMAGE_ERR_SIZE, "bad bytesToAllocate", (long)image->height);
        IMAGEdestroy(image);
        return nullptr;
    }
    image->bits = _IMAGEfarmalloc(size);
    if (!image->bits) {
        ERRraise(nullptr, ENGINE_ERR_CANNOT_ALLOCATE, "image buffer");
        IMAGEdestroy(image);
        return nullptr;
    }
    image->bitsSize = size;
    image->rowsFilled = image->height;
    readerOf(type)(image, file);
    keepFilledRows(image);
    if (type == IMAGE_GIF)
        image->depth = (int16_t)(8 * _IMAGEbytesPerPixel(image));
    return image;
}

void IMAGEdestroy(_Image* image)
{
    if (!image)
        return;
    _IMAGEfarfree(image->bits);
    OSfree(image->lut);
    OSfree(image);
}

int IMAGEinqWidth(_Image* image)
{
    return image ? image->width : -1;
}
int IMAGEinqHeight(_Image* image)
{
    return image ? image->height : -1;
}
int IMAGEinqDepth(_Image* image)
{
    return image ? image->depth : -1;
}
int IMAGEinqFormat(_Image* image)
{
    return image->rowFormat;
}
unsigned char* IMAGEinqBits(_Image* image)
{
    return image ? image->bits : nullptr;
}
int IMAGEinqStride(_Image* image)
{
    return image ? (int)_IMAGEstride(image) : -1;
}

unsigned char* IMAGEinqLut(_Image* image, int* size, int* used)
{
    if (size)
        *size = (int16_t)image->lutSize;
    if (used)
        *used = (int16_t)image->lutUsed;
    return image->lut;
}
