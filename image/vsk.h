#ifndef IMAGE_VSK_H
#define IMAGE_VSK_H

// Raster image files: a 512-byte header, then rows of 1- or 2-byte samples, each row stored
// verbatim or run-length encoded. An image holds Z channels of Y rows of X samples.
//
// Every function that hands out an image answers null on failure, every other one -1, and
// sets VSKerrno: a system error number (below 136) or one of the VSK_E codes. Create mode
// (a mode starting with 'w') takes seven more arguments: type, dimension, X, Y, Z (unsigned
// int), colour-map code (int) and name (const char*, may be null). Files are written
// big-endian; files of either byte order are read.

#include <stddef.h>
#include <stdint.h>
#pragma GCC visibility push(default)

struct _vskImage;

enum {
    VSK_MAGIC = 474,
    VSK_VERBATIM = 0x0000,
    VSK_RLE = 0x0100,
    VSK_BPP1 = 1,
    VSK_BPP2 = 2,
};

enum {
    VSK_E_MODE = 500, // read/write mode not supported
    VSK_E_NOMEM = 501, // could not allocate memory
    VSK_E_MAGIC = 502, // not an image file
    VSK_E_ENCODING = 503, // storage neither verbatim nor run-length
    VSK_E_TYPE = 504, // colour-map code or storage out of range
    VSK_E_RANGE = 505, // row or channel out of range
    VSK_E_DIMENSION = 506, // dimension not 1 to 3
    VSK_E_NOTREAD = 507, // row read on a created image
    VSK_E_BPP = 508, // bytes per sample not supported
    VSK_E_NOTWRITE = 509, // row write on an image opened for reading
    VSK_E_ROWDATA = 510, // a compressed row that does not decode to one row
    VSK_E_SHORTREAD = 511, // less data read than expected
    VSK_E_SHORTWRITE = 512, // unable to write all data
    VSK_E_BADFD = 513, // descriptor cannot be queried
    VSK_E_NOSEEK = 514, // descriptor cannot seek
    VSK_E_BUFWRITE = 515, // create mode on a memory buffer
};

// Access modes of the Ext variants: stream through the descriptor, read the whole data area
// into memory, or map it.
enum { VSK_ACCESS_STREAM = 0, VSK_ACCESS_READ = 1, VSK_ACCESS_MAP = 2 };

// Length of a memory image that the caller vouches is complete.
#define VSK_BUF_UNBOUNDED ((size_t)-1)

extern int VSKerrno;

_vskImage* vskOpen(const char* fname, const char* mode, ...);
_vskImage* vskOpenFd(int fd, const char* mode, ...);
_vskImage* vskOpenExt(const char* fname, const char* mode, long base, int access, ...);
_vskImage* vskOpenFdExt(int fd, const char* mode, long base, int access, ...);
// A memory image; with a length, nothing past buf + length is read.
_vskImage* vskOpenBuf(const void* buf, const char* mode, size_t length = VSK_BUF_UNBOUNDED);
_vskImage* vskOpenBufExt(const void* buf, const char* mode, long base,
                         size_t length = VSK_BUF_UNBOUNDED);

int vskReadRow(_vskImage* image, unsigned short* buffer, unsigned row, unsigned channel);
int vskReadRowB(_vskImage* image, unsigned char* buffer, unsigned row, unsigned channel);
int vskWriteRow(_vskImage* image, const unsigned short* buffer, unsigned row, unsigned channel);
int vskWriteRowB(_vskImage* image, const unsigned char* buffer, unsigned row, unsigned channel);

int vskClose(_vskImage* image);
int vskCloseFd(_vskImage* image, int* fdp);

// Header fields of an open image.
unsigned vskXsize(const _vskImage* image);
unsigned vskYsize(const _vskImage* image);
unsigned vskZsize(const _vskImage* image);
unsigned vskDimension(const _vskImage* image);
unsigned vskType(const _vskImage* image);
int32_t vskMinValue(const _vskImage* image);
int32_t vskMaxValue(const _vskImage* image);
int32_t vskColormap(const _vskImage* image);
const char* vskName(const _vskImage* image);

const char* vskErrorString(int err);
void vskPerror(const char* prefix);

#pragma GCC visibility pop
#endif
