#ifndef MOVIE_MV_QT_H
#define MOVIE_MV_QT_H

// The QuickTime Video (rpza) and Animation (rle) coders, and the bounded big-endian writer
// their encoders share: the movie module's own, reached by the library's users through the
// codec table (mv_codec.h).
//
// Apple Video chunk:                       Apple Animation chunk:
//   offset size  meaning                     offset size  meaning
//   0      1     0xE1                        0      4     chunk size, big-endian
//   1      3     chunk size, big-endian      4      2     flags: 0 all lines, 8 a range
//   4      ...   opcodes, blocks in raster   6      8     (flag 8) first line, 0, lines,
//                order                                    width; 16 bits each
//                                            6/14   ...   line codes
// Colours are 15-bit: red bits 14-10, green 9-5, blue 4-0.

#include "movie/mv_codec.h"

#include <stddef.h>

// A writer over a fixed buffer: every put checks the room left and marks the writer
// overflowed instead of writing past the end.
struct QTOutput {
    unsigned char* start;
    size_t size;
    size_t pos;
    bool overflow;
};

void InitQTOutput(QTOutput* o, unsigned char* buffer, size_t size);
void PutByte(QTOutput* o, unsigned v);
void PutShort(QTOutput* o, unsigned v);
void PutMedium(QTOutput* o, unsigned v);
void PutLong(QTOutput* o, unsigned v);
void PatchMedium(QTOutput* o, size_t at, unsigned v);
void PatchLong(QTOutput* o, size_t at, unsigned v);

int QTRPZACompress(int width, int height, const uint32_t* frame, uint32_t* previous,
                   unsigned char* out, int outSize, int keyFrame, int* size);
// A key frame of blocks of one, four or sixteen colours, exact for the pictures the decoder
// makes (a four-colour block whose end colours do not show gets ends that give its pixels).
int QTRPZACompressKey(int width, int height, const uint32_t* frame, unsigned char* out, int outSize,
                      int* size);
// The four colours of a block from its two 15-bit colours widened (per channel: 0 is b,
// 1 about 3/4 b + 1/4 a, 2 about 1/4 b + 3/4 a, 3 a).
void QTRPZAFourColours(uint32_t a, uint32_t b, uint32_t out[4]);
void QTRPZADecompress(uint32_t* frame, const unsigned char* chunk, int chunkSize, int blocksAcross,
                      int blocksDown, int width);
// How Apple Animation codes pixels at one depth: units of `pixels` pixels in `bytes` bytes.
// Depths 16, 24 and 32 code a pixel as its colour (32 with an alpha byte that reads as
// opaque); 8 codes indices of colours, 34, 36 and 40 of greys from white to black, `bits` bits
// each, the leftmost pixel's highest.
struct QTRLEDepth {
    int depth;
    int bytes;
    int pixels;
    int bits; // 0 for a colour depth
    const uint32_t* palette; // 1 << bits entries
};
// False for a depth without a coder: 1 and 33, which code lines otherwise, and 2 and 4 colours.
bool QTRLEDepthOf(int depth, QTRLEDepth* out);
bool QTRLEKnowsDepth(int depth);
// The code of the unit of `count` pixels (at most d.pixels; a unit at the line's end may have
// fewer): each pixel as the nearest the depth holds, exact for pixels the decoder makes.
uint32_t QTRLECode(const QTRLEDepth& d, const uint32_t* px, int count);
// The d.pixels pixels a code shows.
void QTRLEPixels(const QTRLEDepth& d, uint32_t code, uint32_t* out);
// Encodes at the depth; previous is the frame a decoder shows before this one, and becomes
// this one as a decoder shows it.
int QTRLECompress(int width, int height, const uint32_t* frame, uint32_t* previous,
                  unsigned char* out, int outSize, int keyFrame, int depth, int* size);
void QTRLEDecompress(uint32_t* frame, const unsigned char* chunk, int chunkSize, int width,
                     int height, int depth);

// Sum of squared channel differences of two RGBX pixels.
int PixelDifference(uint32_t a, uint32_t b);

#endif
