/* The TIFF reader's directory (module state between the header step and the reader).
 *
 * File header: 0 byte order "MM" (big-endian) or "II"; 2 version; 4 offset of the first IFD.
 * IFD: 16-bit entry count, then 12-byte entries: tag 2, type 2, count 4, value or offset 4.
 */
#ifndef VORDIX_ENGINE_IMG_TIFF_PRIVATE_H
#define VORDIX_ENGINE_IMG_TIFF_PRIVATE_H

#include <stdint.h>
#include <stdio.h>

#include "engine/image/img_private.h"

struct _TiffIfd {
    uint16_t tag;
    uint16_t type;
    uint32_t count; /* 0: not in the file, value holds the default */
    int32_t value;
    uint32_t* array; /* the values when the entry has several */
    const char* name;
};

enum {
    TIFF_SHORT = 3,
    TIFF_LONG = 4,
    TAG_WIDTH = 256,
    TAG_LENGTH = 257,
    TAG_BITS = 258,
    TAG_COMPRESSION = 259,
    TAG_PHOTOMETRIC = 262,
    TAG_FILL_ORDER = 266,
    TAG_STRIP_OFFSETS = 273,
    TAG_SAMPLES = 277,
    TAG_ROWS_PER_STRIP = 278,
    TAG_STRIP_BYTES = 279,
    TAG_PLANAR = 284,
    TAG_PREDICTOR = 317,
    TAG_COLOR_MAP = 320
};

_TiffIfd* _IMAGEgetTIFFifd(_Image* image, int tag);
/* The tag's i-th value (its single value for i = 0 without an array). */
uint32_t _IMAGEtiffValue(const _TiffIfd* node, uint32_t i);
int _IMAGEtiffBigEndian(void);
void _IMAGEdestroyIfd(void);

int _IMAGEbilevelTIFF(_Image* image, FILE* file);
int _IMAGEreadGrayResponse(_Image* image, FILE* file);
int _IMAGEreadColorTable(_Image* image, FILE* file, int order);

#endif
