#ifndef PLATFORM_DMEDIA_CL_PRIVATE_H
#define PLATFORM_DMEDIA_CL_PRIVATE_H

// Inside the compression library: the handle record and the JPEG coder.

#include "platform/dmedia/cl.h"

#include <stddef.h>

struct ClJpegDecoder;

struct _CLhandle {
    int scheme;
    int compressor; // 1 compressor, 0 decompressor
    int width;
    int height;
    int format;
    int orientation;
    int bufferSize;
    int quality;
    ClJpegDecoder* decoder; // a decompressor's, made at its first frame; null until then
};

// Reports a failure through the installed handler and answers CL_FAILURE.
int clFail(CLhandle handle, const char* format, ...);

// Bytes of one frame in the handle's format; 0 for a format the scheme cannot take.
size_t clFrameBytes(CLhandle handle);

// One JPEG image from one frame; *size gets its length (at most room).
int clJpegEncode(CLhandle h, const unsigned char* frame, unsigned char* out, size_t room,
                 size_t* size);
// One frame from the JPEG image at the start of in; *used gets the bytes it took.
int clJpegDecode(CLhandle h, const unsigned char* in, size_t size, unsigned char* frame,
                 size_t* used);
// Frees the handle's decoder, if it has one.
void clJpegRelease(CLhandle h);

#endif
