/* The image library: one raster file (raw Netpbm, raw Group 4 fax, CALS, TIFF, GIF87a, Sun
 * raster, EPSI preview) read into one in-memory picture with a colour table; plus writers. */
#ifndef VORDIX_ENGINE_IMG_H
#define VORDIX_ENGINE_IMG_H

#include <stdio.h>
#pragma GCC visibility push(default)

typedef struct _Image _Image;

/* rowFormat: 1 bottom-up rows padded to 32 bits; 3 top-down padded to 16; else top-down, 8. */
_Image* IMAGEnew(FILE* file, int rowFormat);
/* The same picture for paper: a picture of colours stores each pixel's own luminance in a table
 * of the 256 greys, so that none of its greys is lost to a table of 256 colours. */
_Image* IMAGEnewGreys(FILE* file, int rowFormat);
void IMAGEdestroy(_Image* image);

int IMAGEinqWidth(_Image* image);
int IMAGEinqHeight(_Image* image);
int IMAGEinqDepth(_Image* image);
int IMAGEinqFormat(_Image* image);
unsigned char* IMAGEinqLut(_Image* image, int* size, int* used);
unsigned char* IMAGEinqBits(_Image* image);
/* Bytes from one row's start to the next one's. */
int IMAGEinqStride(_Image* image);

int IMAGEdither(_Image* image);
int IMAGEconvertDepth(_Image* image, int newDepth, unsigned char* source);

/* The writers write the rows in buffer order, top row of the buffer first: a picture opened
 * bottom-up (rowFormat 1) comes out upside down. Kept so: what they write has always been the
 * buffer as it lies. */
int IMAGEwriteP4(_Image* image, FILE* file);
int IMAGEwriteP5(_Image* image, FILE* file);
int IMAGEwriteP6(_Image* image, FILE* file);
int IMAGEwriteSun(_Image* image, FILE* file);
int IMAGEwriteG4(_Image* image, FILE* file);
int IMAGEwriteCALS(_Image* image, FILE* file);
int IMAGEwriteTIFF(_Image* image, FILE* file);

#pragma GCC visibility pop
#endif
