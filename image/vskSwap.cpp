/*
 * Converts the image header between its record and the fields of _vskImage, and reverses byte
 * order in blocks of memory. Numbers in the record are big-endian and handled byte by byte, so the
 * host's own order plays no part. A record in the opposite order has to pass through
 * _vskSwapHeader before vskDecodeHeader reads it.
 */
#include "image/vskI.h"

#include <cstring>

namespace {

uint16_t get16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}
uint32_t get32(const uint8_t* p)
{
    // The casts come before the shifts, since a byte of 0x80 or more shifted by 24 would overflow
    // int.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
void put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
void put32(uint8_t* p, uint32_t v)
{
    put16(p, uint16_t(v >> 16));
    put16(p + 2, uint16_t(v));
}

} // namespace

void _vskSwapShorts(void* mem, size_t bytes)
{
    uint8_t* p = static_cast<uint8_t*>(mem);
    // An odd last byte is left alone.
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        uint8_t t = p[i];
        p[i] = p[i + 1];
        p[i + 1] = t;
    }
}

void _vskSwapLongs(void* mem, size_t bytes)
{
    uint8_t* p = static_cast<uint8_t*>(mem);
    // 01 02 03 04 becomes 04 03 02 01; one to three bytes left over stay unchanged.
    for (size_t i = 0; i + 3 < bytes; i += 4) {
        uint8_t t0 = p[i], t1 = p[i + 1];
        p[i] = p[i + 3];
        p[i + 1] = p[i + 2];
        p[i + 2] = t1;
        p[i + 3] = t0;
    }
}

// The six 16-bit fields, the three 32-bit ones after them and the colour-map code; the name
// is text and stays as it is.
void _vskSwapHeader(uint8_t* record)
{
    _vskSwapShorts(record, 12);
    _vskSwapLongs(record + 12, 12);
    _vskSwapLongs(record + 104, 4);
}

void vskDecodeHeader(_vskImage* image, const uint8_t* record)
{
    image->magic = get16(record);
    image->type = get16(record + 2);
    image->dim = get16(record + 4);
    image->xsize = get16(record + 6);
    image->ysize = get16(record + 8);
    image->zsize = get16(record + 10);
    image->min = int32_t(get32(record + 12));
    image->max = int32_t(get32(record + 16));
    image->discarded = get32(record + 20);
    memcpy(image->name, record + 24, VSK_NAME_SIZE);
    // The record's text may fill the whole field, so the last byte is given up for the terminator.
    image->name[VSK_NAME_SIZE - 1] = '\0';
    image->colormap = int32_t(get32(record + 104));
}

void vskEncodeHeader(const _vskImage* image, uint8_t* record)
{
    // Bytes that no field below covers go out as zero.
    memset(record, 0, VSK_HEADER_SIZE);
    put16(record, image->magic);
    put16(record + 2, image->type);
    put16(record + 4, image->dim);
    put16(record + 6, image->xsize);
    put16(record + 8, image->ysize);
    put16(record + 10, image->zsize);
    put32(record + 12, uint32_t(image->min));
    put32(record + 16, uint32_t(image->max));
    put32(record + 20, image->discarded);
    memcpy(record + 24, image->name, VSK_NAME_SIZE);
    put32(record + 104, uint32_t(image->colormap));
}
