/* The raw Netpbm readers: P4 bitmaps as stored (1 is black), P5 and P6 through the colour-table
 * builders, with the samples scaled from the maximum value the header gave. */
#include <stdio.h>

#include "engine/image/img_private.h"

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
    return _IMAGEconvertGrayscale(image, file, image->maxval);
}

int _IMAGEreadP6(_Image* image, FILE* file)
{
    return _IMAGEconvertRGB(image, file, image->maxval);
}
