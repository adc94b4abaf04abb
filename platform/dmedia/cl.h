#ifndef PLATFORM_DMEDIA_CL_H
#define PLATFORM_DMEDIA_CL_H
#pragma GCC visibility push(default)

// The compression library: compressors and decompressors of still frames, found by scheme
// name. Schemes here: "JPEG" (baseline JPEG through libjpeg). Names of schemes this
// library does not have (the old hardware and MPEG schemes among them) are unknown.
//
// A handle is configured by (parameter, value) pairs before use. Frames are width × height
// pixels: 32-bit RGBX words (red in bits 0-7, green 8-15, blue 16-23) for format
// CL_FORMAT_RGBX, one byte of grey for CL_FORMAT_GRAYSCALE. Compressing n frames writes n
// complete JPEG images back to back (two frames: the two fields of an interlaced picture).
//
// Failures answer CL_FAILURE and report a message through the error handler, whose default
// prints it on standard error.

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _CLhandle* CLhandle;

enum { CL_SUCCESS = 0, CL_FAILURE = -1 };

// Scheme numbers; CL_QUERY_* are the query kinds of clQueryScheme.
enum { CL_JPEG = 1 };
enum { CL_QUERY_AUDIO = 0, CL_QUERY_VIDEO = 1 };

// Parameters.
enum {
    CL_IMAGE_WIDTH = 0,
    CL_IMAGE_HEIGHT = 1, // of one frame (a field when interlaced)
    CL_FORMAT = 2, // CL_FORMAT_*
    CL_COMPONENT_BITS = 5, // accepted; 8 bits is all JPEG here stores
    CL_FRAME_RATE = 6, // accepted, no effect on still frames
    CL_COMPRESSED_BUFFER_SIZE = 10, // compressor: room for one compressed result
    CL_QUALITY = 11, // JPEG quality 1..100, default 75
    CL_ORIENTATION = 16 // 1: frames come bottom row first
};
enum { CL_FORMAT_OTHER = 0, CL_FORMAT_RGBX = 1, CL_FORMAT_GRAYSCALE = 4 };

typedef void (*CLerrorHandler)(CLhandle handle, int code, const char* format, ...);

// The previous handler; a null handler restores the default.
CLerrorHandler clSetErrorHandler(CLerrorHandler handler);

// The scheme number of a name, or CL_FAILURE for a name this library does not know.
int clQueryScheme(int kind, const char* name);

int clOpenCompressor(int scheme, CLhandle* out);
int clOpenDecompressor(int scheme, CLhandle* out);
int clCloseCompressor(CLhandle handle);
int clCloseDecompressor(CLhandle handle);

// pairs: count words, (parameter, value) alternating.
int clSetParams(CLhandle handle, const int* pairs, int count);
int clSetParam(CLhandle handle, int param, int value);
int clGetParam(CLhandle handle, int param);

// out must hold CL_COMPRESSED_BUFFER_SIZE bytes; *size gets the bytes written.
int clCompress(CLhandle handle, int frames, const void* in, int* size, void* out);
// Decodes frames images from size bytes of in into frames × width × height pixels.
int clDecompress(CLhandle handle, int frames, int size, const void* in, void* out);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
#endif
