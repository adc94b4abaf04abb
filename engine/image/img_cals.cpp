/* CALS raster: sixteen 128-byte header records, then a T.6 code stream.
 *   record 1  "srcdocid: ..."       (what detection tests)
 *   record 9  "rpelcnt: %6d,%6d"    pixels per line, number of lines
 * The other records do not affect decoding. */
#include <stdio.h>
#include <string.h>

#include "engine/base/err.h"
#include "engine/image/img_private.h"

namespace {

enum { CALS_RECORD = 128, CALS_RECORDS = 16, CALS_HEADER = CALS_RECORD * CALS_RECORDS };

} // namespace

int _IMAGEreadCALSheader(_Image* image, FILE* file)
{
    rewind(file);
    char record[CALS_RECORD + 1];
    int width = 0, height = 0;
    bool counted = false;
    for (int i = 1; i <= CALS_RECORDS; i++) {
        if (_IMAGEfread(record, CALS_RECORD, file) < CALS_RECORD)
            break;
        record[CALS_RECORD] = '\0';
        if (i == 9)
            counted = sscanf(record, "rpelcnt: %6d,%6d", &width, &height) == 2;
    }
    if (!counted || width <= 0 || height <= 0) {
        _IMAGEreportDamage("CALS");
        return IMAGE_FAIL;
    }
    if (_IMAGErefuseOversize("CALS", width, height))
        return IMAGE_FAIL;
    image->width = width;
    image->height = height;
    image->depth = 1;
    return 0;
}

int _IMAGEreadCALS(_Image* image, FILE* file)
{
    if (fseek(file, CALS_HEADER, SEEK_SET) != 0)
        return 0;
    _IMAGEkeepRows(image, _IMAGEg4mdec(image, file, _IMAGErowAt(image, 0), image->width,
                                        image->height, image->rowPad, 0));
    return 1;
}

int IMAGEwriteCALS(_Image*, FILE*)
{
    ERRraise(nullptr, IMAGE_ERR_NO_CALS_OUT);
    return -1;
}
