/* The image handle: opening a file into one picture, the row layout and the inquiries. */
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/image/img_private.h"

namespace {

typedef int (*ImageReader)(_Image*, FILE*);

/* Each detected type's reader and the name its reports give the file. */
struct ImageType {
    ImageReader reader;
    const char* kind;
};

ImageType typeOf(int type)
{
    switch (type) {
    case IMAGE_P4:
        return {_IMAGEreadP4, "bitmap"};
    case IMAGE_P5:
        return {_IMAGEreadP5, "greymap"};
    case IMAGE_P6:
        return {_IMAGEreadP6, "pixmap"};
    case IMAGE_G4:
        return {_IMAGEreadG4, "Group 4"};
    case IMAGE_CALS:
        return {_IMAGEreadCALS, "CALS"};
    case IMAGE_TIFF:
        return {_IMAGEreadTIFF, "TIFF"};
    case IMAGE_GIF:
        return {_IMAGEreadGIF, "Gif"};
    case IMAGE_SUN:
        return {_IMAGEreadSun, "Sun Raster"};
    case IMAGE_EPSI:
        return {_IMAGEreadEPSI, "EPSI"};
    default:
        return {nullptr, "bitmap"};
    }
}

int padOf(int rowFormat)
{
    if (rowFormat == 1)
        return 32;
    return rowFormat == 3 ? 16 : 8;
}

/* The pixel buffer's size in 64 bits, computed so that a wrapped product can never turn into a
 * small buffer; 0 when the picture is empty. */
int64_t bufferSize(const _Image* image)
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
    if (image->width <= 0 || image->height <= 0 || size <= 0)
        return 0;
    return size;
}

/* The refusal of a picture without pixels or of more pixel bytes than the cap, naming its size;
 * true when it is refused. */
bool refuseBufferSize(const _Image* image, int64_t size)
{
    const char* kind = typeOf(image->fileType).kind;
    if (image->width <= 0 || image->height <= 0) {
        _IMAGEreportRefusal(kind, "its width or height is out of range");
        return true;
    }
    if (size <= IMAGE_MAX_BYTES)
        return false;
    char why[120];
    snprintf(why, sizeof why,
             "%ld by %ld pixels take %lld MB, more than the %d MB a picture may take",
             (long)image->width, (long)image->height, (long long)((size + (1 << 20) - 1) >> 20),
             IMAGE_MAX_BYTES >> 20);
    _IMAGEreportRefusal(kind, why);
    return true;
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
    image->bitsSize = (size_t)size;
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

namespace {

_Image* openImage(FILE* file, int rowFormat, int greys)
{
    _Image* image = (_Image*)OScalloc(sizeof(_Image));
    if (!image)
        return nullptr;
    image->greys = greys;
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
    int64_t size = bufferSize(image);
    if (refuseBufferSize(image, size)) {
        IMAGEdestroy(image);
        return nullptr;
    }
    image->bits = _IMAGEfarmalloc((size_t)size);
    if (!image->bits) {
        ERRraise(nullptr, ENGINE_ERR_CANNOT_ALLOCATE, "image buffer");
        IMAGEdestroy(image);
        return nullptr;
    }
    image->bitsSize = (size_t)size;
    image->rowsFilled = image->height;
    typeOf(type).reader(image, file);
    keepFilledRows(image);
    if (type == IMAGE_GIF)
        image->depth = (int16_t)(8 * _IMAGEbytesPerPixel(image));
    return image;
}

} // namespace

_Image* IMAGEnew(FILE* file, int rowFormat)
{
    return openImage(file, rowFormat, 0);
}

_Image* IMAGEnewGreys(FILE* file, int rowFormat)
{
    return openImage(file, rowFormat, 1);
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
