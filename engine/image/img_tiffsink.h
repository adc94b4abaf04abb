/* Where the TIFF strip decoders put their bytes: rows of rowBytes at a signed step, never
 * outside [low, high). */
#ifndef VORDIX_ENGINE_IMG_TIFFSINK_H
#define VORDIX_ENGINE_IMG_TIFFSINK_H

#include <stddef.h>
#include <stdio.h>
#include <string.h>

struct TiffSink {
    unsigned char* row; /* start of the row being filled */
    long step; /* from one row's start to the next row's, negative bottom-up */
    long rowBytes;
    long column;
    long rowsLeft;
    unsigned char* low;
    unsigned char* high;
};

/* Appends one byte; false once the strip's rows or the buffer are full. */
inline bool tiffPut(TiffSink& sink, unsigned char byte)
{
    if (sink.rowsLeft <= 0)
        return false;
    unsigned char* at = sink.row + sink.column;
    if (at < sink.low || at >= sink.high)
        return false;
    *at = byte;
    if (++sink.column == sink.rowBytes) {
        sink.column = 0;
        sink.rowsLeft--;
        sink.row += sink.step;
    }
    return true;
}

/* Appends n bytes, a row's share at a time; false once the strip's rows or the buffer are full
 * (the bytes that fitted are stored, as tiffPut would store them one by one). */
inline bool tiffPutBytes(TiffSink& sink, const unsigned char* bytes, long n)
{
    while (n > 0) {
        if (sink.rowsLeft <= 0)
            return false;
        unsigned char* at = sink.row + sink.column;
        long take = sink.rowBytes - sink.column;
        if (take > n)
            take = n;
        if (at < sink.low || at >= sink.high)
            return false;
        bool fits = take <= sink.high - at;
        if (!fits)
            take = sink.high - at;
        memcpy(at, bytes, (size_t)take);
        if (!fits)
            return false;
        bytes += take;
        n -= take;
        sink.column += take;
        if (sink.column == sink.rowBytes) {
            sink.column = 0;
            sink.rowsLeft--;
            sink.row += sink.step;
        }
    }
    return true;
}

/* One compressed strip of stripBytes bytes from the stream's position into the sink. */
int _IMAGElzwDec(FILE* file, long stripBytes, TiffSink& sink);
int _IMAGEunpackbits(FILE* file, long stripBytes, TiffSink& sink);

#endif
