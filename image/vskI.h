#ifndef IMAGE_VSKI_H
#define IMAGE_VSKI_H

// Private to the image-file library.
//
// Header: the first 172 bytes of the 512-byte block at the image's base offset. Numbers are
// big-endian; a file whose magic reads 474 only byte-exchanged is little-endian throughout.
//
// | offset | size | field                                                   |
// |--------|------|---------------------------------------------------------|
// |      0 |    2 | magic, 474                                              |
// |      2 |    2 | type: high byte storage (0 verbatim, 1 RLE),            |
// |        |      |       low byte bytes per sample (1 or 2)                |
// |      4 |    2 | dimension 1-3                                           |
// |      6 |    2 | X, samples per row                                      |
// |      8 |    2 | Y, rows per channel                                     |
// |     10 |    2 | Z, channels                                             |
// |     12 |    4 | smallest sample written (signed)                        |
// |     16 |    4 | largest sample written (signed)                         |
// |     20 |    4 | discarded bytes of superseded compressed rows           |
// |     24 |   80 | name, NUL-terminated                                    |
// |    104 |    4 | colour-map code 0-3                                     |
// |    108 |   64 | unused (written as zeros, never read)                   |
// |    172 |  340 | never read or written                                   |
//
// Row index of (row, channel) is row + channel * Y. Verbatim rows follow the block in row
// index order. Run-length images have two tables of Y*Z unsigned 32-bit entries at 512
// (row starts relative to the base, then row lengths in bytes; an unwritten row has start 0
// and length 0xFFFFFFFF), then the compressed rows in the order written.
//
// Compressed row: a run of units (bytes for 1-byte images, 16-bit words for 2-byte ones).
// A unit's low 7 bits are a count n; n == 0 ends the row; bit 0x80 set: n literal units
// follow; clear: the next unit repeats n times.

#include "image/vsk.h"

#include <stdint.h>
#include <sys/types.h>

#include "platform/ostrel/savedoor.h"

enum {
    VSK_HEADER_SIZE = 172,
    VSK_BLOCK_SIZE = 512,
    VSK_NAME_SIZE = 80,
};

constexpr uint32_t VSK_ROW_UNWRITTEN = 0xFFFFFFFFu;
constexpr uint64_t VSK_NOPOS = UINT64_MAX;
// The largest table or data area the library allocates, whatever a header claims.
constexpr uint64_t VSK_MAX_ALLOC = uint64_t(1) << 32;

enum { VSK_OPEN_READ = 1, VSK_OPEN_WRITE = 2 };
enum { VSK_ACCESS_BUFFER = -1 };

struct _vskImage {
    // Header fields, in file order.
    uint16_t magic;
    uint16_t type;
    uint16_t dim;
    uint16_t xsize;
    uint16_t ysize;
    uint16_t zsize;
    int32_t min;
    int32_t max;
    uint32_t discarded;
    char name[VSK_NAME_SIZE];
    int32_t colormap;

    int fd; // -1 for a memory image
    _SaveDoor* save; // an image created by name: its save, whose file takes the name at the close
    uint16_t flags; // VSK_OPEN_READ, VSK_OPEN_WRITE
    uint16_t swapped; // the file is little-endian
    uint8_t* rowbuf; // compressed rows and 1-byte conversions
    size_t rowbufSize;
    uint64_t position; // where the descriptor stands; VSK_NOPOS when unknown
    uint64_t nextFree; // next compressed row's start, relative to the base
    uint32_t* rowStart; // run-length images only
    uint32_t* rowLength;
    uint64_t base;
    int access; // VSK_ACCESS_* or VSK_ACCESS_BUFFER
    const uint8_t* area; // data area of the non-stream modes
    uint64_t areaLength;
    uint64_t areaOffset; // file offset of area[0]
    void* mapping; // VSK_ACCESS_MAP: what to unmap
    size_t mappingLength;
    uint8_t* ownedArea; // VSK_ACCESS_READ: what to free
};

inline unsigned vskStorage(const _vskImage* im)
{
    return im->type >> 8;
}
inline unsigned vskBpp(const _vskImage* im)
{
    return im->type & 0xFF;
}
inline uint32_t vskRows(const _vskImage* im)
{
    return uint32_t(im->ysize) * im->zsize;
}

// The row buffer holds the longest encoding of a row: X units plus one control unit per
// 126 literals, two repeat packets at the end and the terminator, in 2-byte units.
inline size_t vskRowBufSize(unsigned xsize)
{
    return 4 * (size_t(xsize) + xsize / 64 + 8);
}

int _vskSeekRow(_vskImage* image, unsigned row, unsigned channel);
int _vskSeekOffset(_vskImage* image, uint64_t offset);
ssize_t _vskRead(_vskImage* image, void* mem, size_t length);
ssize_t _vskWrite(_vskImage* image, const void* mem, size_t length);
void _vskSwapHeader(uint8_t* record);
void _vskSwapShorts(void* mem, size_t bytes);
void _vskSwapLongs(void* mem, size_t bytes);

// Header record to and from the handle's fields (big-endian record).
void vskDecodeHeader(_vskImage* image, const uint8_t* record);
void vskEncodeHeader(const _vskImage* image, uint8_t* record);

// Clamps row and channel to the image's dimension.
void vskClampRow(const _vskImage* image, unsigned* row, unsigned* channel);
// The row index of (row, channel), or -1 with VSKerrno set.
int64_t vskRowIndex(_vskImage* image, unsigned row, unsigned channel);

void vskFreeImage(_vskImage* image);

#endif
