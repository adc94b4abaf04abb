// Codec records: creation by scheme name, buffer sizes, compression and decompression.

#include "movie/mv_codec.h"

#include "movie/mv_core.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

MVqtCompress __mvQTRPZACompress = nullptr;
MVqtKeyCompress __mvQTRPZAKeyCompress = nullptr;
MVqtVideoDecompress __mvQTRPZADecompress = nullptr;
MVqtAnimCompress __mvQTRLECompress = nullptr;
MVqtAnimDepth __mvQTRLEKnowsDepth = nullptr;
MVqtAnimDecompress __mvQTRLEDecompress = nullptr;

namespace {

// The library's messages go to the error detail, never to the terminal.
void DontPrintCLError(CLhandle, int, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    vsnprintf(__mvErrorDetail, sizeof __mvErrorDetail, format, ap);
    va_end(ap);
}

// Runs one compression-library call with the quiet error hook.
template <typename Call>
int quietly(Call call)
{
    CLerrorHandler old = clSetErrorHandler(DontPrintCLError);
    int rc = call();
    clSetErrorHandler(old);
    return rc;
}

bool named(const char* name, const char* what)
{
    return strcmp(name, what) == 0;
}

int findKind(MVcodec c)
{
    int scheme = quietly([&] { return clQueryScheme(CL_QUERY_VIDEO, c->name); });
    if (scheme < 0)
        scheme = quietly([&] { return clQueryScheme(CL_QUERY_AUDIO, c->name); });
    if (scheme >= 0) {
        c->kind = MV_CODEC_CL;
        c->scheme = scheme;
    } else if (named(c->name, "Apple Video") || named(c->name, "Apple Animation")) {
        bool video = named(c->name, "Apple Video");
        if (video ? !__mvQTRPZACompress || !__mvQTRPZAKeyCompress || !__mvQTRPZADecompress
                  : !__mvQTRLECompress || !__mvQTRLEDecompress || !__mvQTRLEKnowsDepth)
            return __mvFail(MV_ERR_QT_CODEC);
        // Frames at a depth the coder lacks could be neither shown nor written as stored.
        if (!video && !__mvQTRLEKnowsDepth(c->depth)) {
            __mvSetErrorDetail("MV_IMAGE_CSIZE");
            return __mvFail(MV_ERR_IMAGE_PARAM);
        }
        c->kind = video ? MV_CODEC_QT_VIDEO : MV_CODEC_QT_ANIM;
    } else if (named(c->name, "8RGB")) {
        c->kind = MV_CODEC_8RGB;
    } else {
        return __mvFail(MV_ERR_BAD_SCHEME);
    }
    return 0;
}

int __mvCD_InitCompLib(MVcodec c)
{
    int vidParamBuf[12] = {CL_IMAGE_WIDTH,
                           c->width,
                           CL_IMAGE_HEIGHT,
                           c->interlacing ? c->height / 2 : c->height,
                           CL_FORMAT,
                           c->packing == 1001   ? CL_FORMAT_RGBX
                           : c->packing == 1005 ? CL_FORMAT_GRAYSCALE
                                                : CL_FORMAT_OTHER,
                           CL_COMPONENT_BITS,
                           8,
                           CL_FRAME_RATE,
                           30,
                           CL_ORIENTATION,
                           c->orientation == 1101};
    int rc = quietly([&] {
        if (clOpenDecompressor(c->scheme, &c->decompressor) != CL_SUCCESS)
            return -1;
        if (clSetParams(c->decompressor, vidParamBuf, 12) != CL_SUCCESS)
            return -1;
        if (clOpenCompressor(c->scheme, &c->compressor) != CL_SUCCESS)
            return -1;
        return clSetParams(c->compressor, vidParamBuf, 12);
    });
    return rc == 0 ? 0 : __mvFail(MV_ERR_COMPRESSION);
}

int __mvCD_CompressBlankFrame(MVcodec c)
{
    int size = 0, key = 0;
    if (__mvCD_BufferSize(c, &size) != 0)
        return -1;
    void* blank = calloc(1, static_cast<size_t>(c->frameBytes));
    void* out = malloc(static_cast<size_t>(size));
    // Priming only: the results of the two calls do not matter.
    if (blank && out && __mvCD_Compress(c, &size, &key, blank, size, out) == 0)
        __mvCD_Decompress(c, size, out, blank);
    free(blank);
    free(out);
    return 0;
}

int frames(MVcodec c)
{
    return c->interlacing ? 2 : 1;
}

} // namespace

int __mvCD_Create(const char* name, int width, int height, int depth, int packing, int interlacing,
                  int orientation, MVcodec* out)
{
    long long frameBytes = 4LL * width * height;
    if (!name || width < 0 || height < 0 || frameBytes > 0x7fffffffLL)
        return __mvFail(MV_ERR_BAD_VALUE);
    MVcodec c = new (std::nothrow) _MVcodec {};
    if (!c || !(c->name = strdup(name))) {
        delete c;
        return __mvFail(MV_ERR_NO_MEM);
    }
    c->width = width;
    c->height = height;
    c->frameBytes = static_cast<int>(frameBytes);
    c->packing = packing;
    c->depth = depth;
    c->interlacing = interlacing;
    c->orientation = orientation;
    c->isMPEG1 = named(name, "MPEG1Video") || named(name, "MPEG1Audio");
    if (findKind(c) != 0 || (c->kind == MV_CODEC_CL && __mvCD_InitCompLib(c) != 0)) {
        __mvCD_Destroy(c);
        return -1;
    }
    __mvCD_CompressBlankFrame(c);
    c->keyCountdown = 0;
    *out = c;
    return 0;
}

void __mvCD_Destroy(MVcodec c)
{
    if (!c)
        return;
    if (c->compressor)
        quietly([&] { return clCloseCompressor(c->compressor); });
    if (c->decompressor)
        quietly([&] { return clCloseDecompressor(c->decompressor); });
    free(c->previousFrame);
    free(c->flipped);
    free(c->name);
    delete c;
}

int __mvCD_BufferSize(MVcodec c, int* size)
{
    switch (c->kind) {
    case MV_CODEC_CL:
        *size = quietly([&] { return clGetParam(c->compressor, CL_COMPRESSED_BUFFER_SIZE); });
        return *size >= 0 ? 0 : __mvFail(MV_ERR_COMPRESSION);
    case MV_CODEC_8RGB:
        *size = c->frameBytes / 4;
        return 0;
    default: {
        // Frame bytes + 1024 holds a key frame of a frame at least 3 pixels wide; narrower
        // ones need more per line (a skip byte, counts, 3 bytes a pixel or 4 at depth 32, an
        // end byte), and so do wider ones at depth 32.
        long long w = c->width;
        long long pixelBytes = c->kind == MV_CODEC_QT_ANIM && c->depth == 32 ? 4 : 3;
        long long perRows =
            16LL + static_cast<long long>(c->height) * (2 + pixelBytes * w + (w + 126) / 127);
        long long room = c->frameBytes + 1024LL;
        if (perRows > room)
            room = perRows;
        if (room > 0x7fffffffLL)
            return __mvFail(MV_ERR_NO_MEM);
        *size = static_cast<int>(room);
        return 0;
    }
    }
}

namespace {

// The encoders' buffers, made on first use; the frame turned top row first into c->flipped.
int flipForEncoder(MVcodec c, const void* frame)
{
    size_t bytes = static_cast<size_t>(c->frameBytes);
    if (!c->previousFrame)
        c->previousFrame = static_cast<uint32_t*>(calloc(1, bytes ? bytes : 1));
    if (!c->flipped)
        c->flipped = static_cast<uint32_t*>(malloc(bytes ? bytes : 1));
    if (!c->previousFrame || !c->flipped)
        return __mvFail(MV_ERR_NO_MEM);
    // The encoders want the top row first; the caller's frame stays as it was.
    InvertImage(static_cast<const uint32_t*>(frame), c->flipped, c->width, c->height);
    return 0;
}

// After a frame is encoded: the Video encoder's previous frame is what it was given (the
// Animation encoder keeps its own), and the countdown to the next key frame goes on.
void encoded(MVcodec c, int key)
{
    if (c->kind == MV_CODEC_QT_VIDEO)
        memcpy(c->previousFrame, c->flipped, static_cast<size_t>(c->frameBytes));
    if (key)
        c->keyCountdown = 0;
    c->keyCountdown = c->keyCountdown > 0 ? c->keyCountdown - 1 : 4;
}

// Encodes c->flipped with the track's QuickTime encoder.
int encode(MVcodec c, void* out, int outSize, int key, int* size)
{
    unsigned char* bytes = static_cast<unsigned char*>(out);
    if (c->kind == MV_CODEC_QT_VIDEO)
        return __mvQTRPZACompress(c->width, c->height, c->flipped, c->previousFrame, bytes, outSize,
                                  key, size);
    return __mvQTRLECompress(c->width, c->height, c->flipped, c->previousFrame, bytes, outSize, key,
                             c->depth, size);
}

} // namespace

int __mvCD_Compress(MVcodec c, int* size, int* keyFrame, const void* frame, int outSize, void* out)
{
    if (c->kind == MV_CODEC_CL) {
        *keyFrame = 0;
        int rc = quietly([&] {
            if (clSetParam(c->compressor, CL_COMPRESSED_BUFFER_SIZE, outSize) != CL_SUCCESS)
                return -1;
            return clCompress(c->compressor, frames(c), frame, size, out);
        });
        return rc == 0 ? 0 : __mvFail(MV_ERR_COMPRESSION);
    }
    if (c->kind == MV_CODEC_8RGB) {
        if (outSize < c->frameBytes / 4)
            return __mvFail(MV_ERR_COMPRESSION);
        __mv8RGBCompress(static_cast<const uint32_t*>(frame), static_cast<unsigned char*>(out),
                         c->width, c->height);
        *size = c->frameBytes / 4;
        *keyFrame = 0;
        return 0;
    }
    if (flipForEncoder(c, frame) != 0)
        return -1;
    int key = c->keyCountdown <= 0;
    int rc = encode(c, out, outSize, key, size);
    // A delta frame can take more room than a key frame (short literals between skips);
    // the buffer holds any key frame, so such a frame becomes one.
    if (rc < 0 && !key) {
        key = 1;
        rc = encode(c, out, outSize, key, size);
    }
    if (rc < 0)
        return __mvFail(MV_ERR_COMPRESSION);
    *keyFrame = key;
    encoded(c, key);
    return 0;
}

int __mvCD_CompressKey(MVcodec c, int* size, const void* frame, int outSize, void* out)
{
    int key = 0;
    if (c->kind != MV_CODEC_QT_VIDEO && c->kind != MV_CODEC_QT_ANIM)
        return __mvCD_Compress(c, size, &key, frame, outSize, out);
    if (flipForEncoder(c, frame) != 0)
        return -1;
    unsigned char* bytes = static_cast<unsigned char*>(out);
    // The Animation encoder's key frame is exact already: it codes every pixel the decoder
    // made as it was.
    int rc = c->kind == MV_CODEC_QT_VIDEO
                 ? __mvQTRPZAKeyCompress(c->width, c->height, c->flipped, bytes, outSize, size)
                 : encode(c, out, outSize, 1, size);
    if (rc < 0)
        return __mvFail(MV_ERR_COMPRESSION);
    encoded(c, 1);
    return 0;
}

int __mvCD_Decompress(MVcodec c, int size, const void* data, void* frame)
{
    const unsigned char* in = static_cast<const unsigned char*>(data);
    uint32_t* pixels = static_cast<uint32_t*>(frame);
    switch (c->kind) {
    case MV_CODEC_CL: {
        int rc =
            quietly([&] { return clDecompress(c->decompressor, frames(c), size, data, frame); });
        return rc == 0 ? 0 : __mvFail(MV_ERR_COMPRESSION);
    }
    case MV_CODEC_QT_VIDEO:
        __mvQTRPZADecompress(pixels, in, size, c->width / 4, c->height / 4, c->width);
        return 0;
    case MV_CODEC_QT_ANIM:
        __mvQTRLEDecompress(pixels, in, size, c->width, c->height, c->depth);
        return 0;
    default:
        if (size < c->frameBytes / 4)
            return __mvFail(MV_ERR_COMPRESSION);
        __mv8RGBDecompress(in, pixels, c->width, c->height);
        return 0;
    }
}
