/* The raw Netpbm readers: P4 bitmaps as stored (1 is black), P5 and P6 through the colour-table
 * builders, with the samples scaled from the file's maximum value. */
#include <stdio.h>

#include "engine/image/img_private.h"

namespace {

enum { PNM_MAXVAL_MAX = 65535 };

/* The maximum-value line; 0 when it cannot be read or is out of range, and then no row of the
 * data can be read: the picture keeps none of the rows its header declares. */
int readMaxval(_Image* image, FILE* file)
{
    char line[IMAGE_LINE_MAX];
    int maxval = 0;
    if (!_IMAGEreadDataLine(file, line, sizeof line) || sscanf(line, "%d", &maxval) != 1 ||
        maxval < 1 || maxval > PNM_MAXVAL_MAX) {
        _IMAGEkeepRows(image, 0);
        _IMAGEreportDimension();
        return 0;
    }
    return maxval;
}

} // namespace

int _IMAGEreadP4(_Image* image, FILE* file)
{
    long rowBytes = _IMAGErowBytes(image);
    long stride = _IMAGEstride(image);
    for (long y = 0; y < image->height; y++) {
        unsigned char* row = _IMAGErowAt(image, y);
        if (!isImageSpaceOK(row, image, stride, rowBytes))
            break;
        size_t got = _IMAGEfread(row, (size_t)rowBytes, file);
        if (got < (size_t)rowBytes) {
            _IMAGEkeepRows(image, y + (got > 0));
            _IMAGEreportDamage("bitmap");
            return 0;
        }
    }
    return 1;
}

int _IMAGEreadP5(_Image* image, FILE* file)
{
    int maxval = readMaxval(image, file);
    return maxval ? _IMAGEconvertGrayscale(image, file, maxval) : 0;
}

int _IMAGEreadP6(_Image* image, FILE* file)
{
    int maxval = readMaxval(image, file);
    return maxval ? _IMAGEconvertRGB(image, file, maxval) : 0;
}
