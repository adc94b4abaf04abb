/* The image library's handle, its shared helpers and the readers' entry points. */
#ifndef VORDIX_ENGINE_IMG_PRIVATE_H
#define VORDIX_ENGINE_IMG_PRIVATE_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "engine/image/img.h"

struct _Image {
    int32_t width;
    int32_t height;
    int16_t depth;
    int16_t rowPad;
    unsigned char* bits;
    int32_t rowFormat;
    int32_t bitsPerSample;
    int32_t samplesPerPixel;
    int32_t photometric;
    int32_t compression;
    int32_t stripCount;
    int32_t rowsPerStrip;
    unsigned char* lut; /* 4 bytes an entry: red, green, blue, 1 when filled from the file */
    int32_t lutSize;
    int32_t lutUsed;
    /* Not in the file formats: what the readers need to stay inside the buffer. */
    int32_t fileType;
    size_t bitsSize; /* bytes allocated for bits */
    int32_t rowsFilled; /* file rows the data reached; the picture is cut to them afterwards */
    int32_t maxval; /* a Netpbm greymap's or pixmap's largest sample, from its header */
    int32_t greys; /* 1: colours are stored as their luminance in a table of the 256 greys */
};

/* Detected file types. */
enum {
    IMAGE_P4 = 0,
    IMAGE_P5 = 1,
    IMAGE_P6 = 2,
    IMAGE_G4 = 3,
    IMAGE_CALS = 4,
    IMAGE_TIFF = 5,
    IMAGE_GIF = 6,
    IMAGE_SUN = 7,
    IMAGE_EPSI = 9,
    IMAGE_FAIL = 10
};

/* The first word of a Sun raster file, big-endian; detection and the reader test for it. */
const uint32_t IMAGE_SUN_MAGIC = 0x59a66a95u;

enum {
    IMAGE_LINE_MAX = 255, /* detection and header lines: at most 254 characters */
    IMAGE_MAX_BYTES = 1 << 28, /* largest pixel buffer we allocate: 256 MB */
    IMAGE_MAX_SIDE = 32767 /* rows and columns fit the 16-bit fields of the formats */
};

/* Layout */
int _IMAGEbytesPerPixel(const _Image* image);
long _IMAGErowBytes(const _Image* image);
long _IMAGEstride(const _Image* image);
/* The start of the i-th row in file order (bottom-up images count from the end). */
unsigned char* _IMAGErowAt(_Image* image, long row);
int isImageSpaceOK(const unsigned char* position, const _Image* image, long stride, long n);

/* Shared helpers */
int _IMAGEfileType(_Image* image, FILE* file, int unused);
size_t _IMAGEfread(void* buffer, size_t length, FILE* file);
unsigned char* _IMAGEfarmalloc(size_t size);
int _IMAGEfarfree(void* pointer);
unsigned long _IMAGEmemToVal(const unsigned char* bytes, int n);
long _IMAGEfileSize(FILE* file);
/* Reads lines until one does not begin with '#'; 0 at end of file. */
int _IMAGEreadDataLine(FILE* file, char* line, int size);
void _IMAGEreportDimension(void);
/* A picture whose data ends early or cannot be decoded: the rows read are kept, and the caller
 * is told with IMAGE_ERR_DATA naming the kind of file. */
void _IMAGEreportDamage(const char* kind);
/* A file that is refused: IMAGE_ERR_REFUSED with the kind of file and why. */
void _IMAGEreportRefusal(const char* kind, const char* why);
/* The refusal of a picture larger than IMAGE_MAX_SIDE a side, naming its size; true when it is
 * refused. */
bool _IMAGErefuseOversize(const char* kind, long width, long height);
/* The most rows a file of this size can fill when one byte of it gives at most `perByte` bytes
 * of pixels: a header may declare more rows than that, but they cannot be there. */
long _IMAGErowsTheFileCanHold(const _Image* image, FILE* file, long perByte);
/* The data ended after the first `rows` rows in file order (a row begun counts): the picture
 * keeps only those. */
void _IMAGEkeepRows(_Image* image, long rows);

/* Colour-table builders */
int _IMAGEconvertGrayscale(_Image* image, FILE* file, int maxval);
int _IMAGEconvertRGB(_Image* image, FILE* file, int maxval);
/* rgbRows: width x 3 bytes a row, in file order (top row first); each row goes where the
 * layout mode puts that file row. */
int _IMAGEconvertRGBfromBits(_Image* image, const unsigned char* rgbRows);

/* Colour tables for pictures of more colours than a table holds (img_cover.cpp): a count of a
 * picture's colours, entries chosen from it to cover the picture, and a full table's nearest
 * entry to a colour. */
typedef struct _ImageColours _ImageColours;
_ImageColours* _IMAGEnewColours(void);
void _IMAGEdestroyColours(_ImageColours* colours);
void _IMAGEcountColours(_ImageColours* colours, const unsigned char* rgb, long pixels);
/* Fills at most limit entries (4 bytes each, as the table's) and returns how many; the count
 * is used up. */
int _IMAGEchooseColours(_ImageColours* colours, unsigned char* lut, int limit);
typedef struct _ImageNearest _ImageNearest;
/* Over the first used entries of lut, which must stay unchanged while the index is used. */
_ImageNearest* _IMAGEnewNearest(const unsigned char* lut, int used);
void _IMAGEdestroyNearest(_ImageNearest* nearest);
/* The entry nearest to the colour (squared distance; the lowest index of equals). */
int _IMAGEnearest(const _ImageNearest* nearest, int red, int green, int blue);

/* Readers and their header steps */
int _IMAGEreadP4(_Image* image, FILE* file);
int _IMAGEreadP5(_Image* image, FILE* file);
int _IMAGEreadP6(_Image* image, FILE* file);
int _IMAGEreadG4(_Image* image, FILE* file);
int _IMAGEreadCALSheader(_Image* image, FILE* file);
int _IMAGEreadCALS(_Image* image, FILE* file);
int _IMAGEreadTIFFheader(_Image* image, FILE* file);
int _IMAGEreadTIFF(_Image* image, FILE* file);
int _IMAGEreadGIFheader(_Image* image, FILE* file);
int _IMAGEreadGIF(_Image* image, FILE* file);
int _IMAGEreadSunHeader(_Image* image, FILE* file);
int _IMAGEreadSun(_Image* image, FILE* file);
int _IMAGEfileLooksLikeEPSI(FILE* file, const char* firstLine);
int _IMAGEreadEPSIheader(_Image* image, FILE* file);
int _IMAGEreadEPSI(_Image* image, FILE* file);

/* Group 4: decodes up to lines lines into the rows from firstRow (moving up for bottom-up
 * images); the code stream is at most maxBytes bytes from the stream's position (-1: to the
 * end). Returns the lines the code reached (a line begun counts). */
int _IMAGEg4mdec(_Image* image, FILE* file, unsigned char* firstRow, int width, int lines,
                 int rowPad, int lsbFirst, long maxBytes = -1);
int _IMAGEg4menc(FILE* file, unsigned char* rows, int width, int height, int rowPad);

#endif
