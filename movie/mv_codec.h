#ifndef MOVIE_MV_CODEC_H
#define MOVIE_MV_CODEC_H

// The codec layer: one record per compressed track, hiding four kinds of codec behind one
// set of operations. Frames are width × height RGBX words (red in bits 0-7).
//
// Kinds: 6 a compression-library scheme, 7 QuickTime Video (rpza) and 8 QuickTime
// Animation (rle) through hooks that mvInitQuickTime fills, 9 the library's own 8-bit
// colour "8RGB". Every encoder and decoder is told the size of the buffer it writes or
// reads and keeps within it.

#include "platform/dmedia/cl.h"

#include <stdint.h>
#pragma GCC visibility push(default)

enum { MV_CODEC_CL = 6, MV_CODEC_QT_VIDEO = 7, MV_CODEC_QT_ANIM = 8, MV_CODEC_8RGB = 9 };

struct _MVcodec {
    int width;
    int height;
    int frameBytes; // width × height × 4
    int packing;
    int kind;
    char* name;
    int scheme; // kind 6
    int depth; // the Animation coder's bits a pixel
    int interlacing;
    int orientation;
    uint32_t* previousFrame; // kinds 7 and 8, made on first use
    uint32_t* flipped; // kinds 7 and 8: the frame turned upside down, for the encoder
    int keyCountdown;
    int isMPEG1;
    CLhandle compressor;
    CLhandle decompressor;
};
typedef struct _MVcodec* MVcodec;

// Encoders answer the chunk size, or -1 when the output would not fit outSize bytes.
typedef int (*MVqtCompress)(int width, int height, const uint32_t* frame, uint32_t* previous,
                            unsigned char* out, int outSize, int keyFrame, int* size);
// A key frame that decodes to exactly the frame given when the frame is one the decoder made.
typedef int (*MVqtKeyCompress)(int width, int height, const uint32_t* frame, unsigned char* out,
                               int outSize, int* size);
// The Animation encoder codes pixels at the track's depth.
typedef int (*MVqtAnimCompress)(int width, int height, const uint32_t* frame, uint32_t* previous,
                                unsigned char* out, int outSize, int keyFrame, int depth,
                                int* size);
typedef bool (*MVqtAnimDepth)(int depth);
typedef void (*MVqtVideoDecompress)(uint32_t* frame, const unsigned char* chunk, int chunkSize,
                                    int blocksAcross, int blocksDown, int width);
typedef void (*MVqtAnimDecompress)(uint32_t* frame, const unsigned char* chunk, int chunkSize,
                                   int width, int height, int depth);

extern MVqtCompress __mvQTRPZACompress;
extern MVqtKeyCompress __mvQTRPZAKeyCompress;
extern MVqtVideoDecompress __mvQTRPZADecompress;
extern MVqtAnimCompress __mvQTRLECompress;
extern MVqtAnimDepth __mvQTRLEKnowsDepth;
extern MVqtAnimDecompress __mvQTRLEDecompress;

int __mvCD_Create(const char* name, int width, int height, int depth, int packing, int interlacing,
                  int orientation, MVcodec* out);
void __mvCD_Destroy(MVcodec codec);
int __mvCD_BufferSize(MVcodec codec, int* size);
int __mvCD_Compress(MVcodec codec, int* size, int* keyFrame, const void* frame, int outSize,
                    void* out);
// Compresses a frame as a key frame that decodes to the frame itself when a decoder of this
// scheme made it: delta frames stored after it then build on the picture they were made on.
int __mvCD_CompressKey(MVcodec codec, int* size, const void* frame, int outSize, void* out);
// Decodes size bytes of data into one frame of frameBytes bytes.
int __mvCD_Decompress(MVcodec codec, int size, const void* data, void* frame);

void __mv8RGBCompress(const uint32_t* frame, unsigned char* out, int width, int height);
void __mv8RGBDecompress(const unsigned char* in, uint32_t* frame, int width, int height);
// Copies a frame with its rows in reverse order.
void InvertImage(const uint32_t* frame, uint32_t* out, int width, int height);

#pragma GCC visibility pop
#endif
