// Compression library handles, parameters, error reporting and the frame loops.

#include "platform/dmedia/cl_private.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Opens and closes JPEG handles, stores their settings and runs the frame loops, leaving the
// coding of each image to clJpegEncode and clJpegDecode. A handle is opened for one direction,
// given its size and format through clSetParam, then passed to clCompress or clDecompress, which
// check those settings before touching a frame. Failures go through clFail, which hands a finished
// message to the one handler shared by all handles and answers CL_FAILURE. The close call must
// match the direction the handle was opened for.
void printError(CLhandle, int, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    fputs("compression library: ", stderr);
    vfprintf(stderr, format, ap);
    fputc('\n', stderr);
    va_end(ap);
}

// One handler for the whole process, not one per handle. It is never null, because
// clSetErrorHandler puts printError in place of a null argument, so clFail calls it without a
// test.
CLerrorHandler handler = printError;

int open(int scheme, int compressor, CLhandle* out)
{
    if (scheme != CL_JPEG || !out)
        return clFail(nullptr, "unknown scheme %d", scheme);
    // Width and height start at 0, so sizeOk refuses the handle until both are set. Buffer size 0
    // means not set, and clGetParam then works one out.
    CLhandle h =
        new (std::nothrow) _CLhandle {scheme, compressor, 0, 0, CL_FORMAT_RGBX, 0, 0, 75, nullptr};
    if (!h)
        return clFail(nullptr, "no memory for a handle");
    *out = h;
    return CL_SUCCESS;
}

int close(CLhandle h, int compressor)
{
    // A handle closed through the wrong call is refused and stays open, still owned by the caller.
    if (!h || h->compressor != compressor)
        return clFail(h, "not a %s", compressor ? "compressor" : "decompressor");
    // The handle owns its decoder, so that goes first; a handle without one passes through
    // unharmed.
    clJpegRelease(h);
    delete h;
    return CL_SUCCESS;
}

// Room for the worst JPEG of a frame: well above the raw size, plus the headers.
int defaultBufferSize(const _CLhandle* h)
{
    // The 2LL makes the whole product long long, so large sides do not overflow before the clamp.
    // A 320x240 frame gives 2 * 320 * 240 * 3 + 4096 = 464896 bytes.
    long long size = 2LL * h->width * h->height * 3 + 4096;
    return size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

bool sizeOk(const _CLhandle* h)
{
    // The sides are tested before clFrameBytes casts them to size_t, where a negative one would
    // turn huge. A positive height also matters to the JPEG coder, which divides by it to get the
    // row stride.
    return h->width > 0 && h->height > 0 && h->width <= 65500 && h->height <= 65500 &&
           clFrameBytes(const_cast<CLhandle>(h)) > 0;
}

} // namespace

int clFail(CLhandle h, const char* format, ...)
{
    char text[256];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    // The text goes as an argument to "%s", not as the format, so a percent sign inside it is not
    // read as a conversion. Text beyond 255 characters was cut off above.
    handler(h, CL_FAILURE, "%s", text);
    return CL_FAILURE;
}

size_t clFrameBytes(CLhandle h)
{
    size_t pixels = static_cast<size_t>(h->width) * static_cast<size_t>(h->height);
    switch (h->format) {
    case CL_FORMAT_RGBX:
        return pixels * 4;
    case CL_FORMAT_GRAYSCALE:
        return pixels;
    default:
        return 0;
    }
}

CLerrorHandler clSetErrorHandler(CLerrorHandler h)
{
    CLerrorHandler old = handler;
    handler = h ? h : printError;
    return old;
}

int clQueryScheme(int kind, const char* name)
{
    if (kind == CL_QUERY_VIDEO && name && strcmp(name, "JPEG") == 0)
        return CL_JPEG;
    return CL_FAILURE;
}

int clOpenCompressor(int scheme, CLhandle* out)
{
    return open(scheme, 1, out);
}

int clOpenDecompressor(int scheme, CLhandle* out)
{
    return open(scheme, 0, out);
}

int clCloseCompressor(CLhandle h)
{
    return close(h, 1);
}

int clCloseDecompressor(CLhandle h)
{
    return close(h, 0);
}

int clSetParam(CLhandle h, int param, int value)
{
    if (!h)
        return clFail(h, "no handle");
    switch (param) {
    case CL_IMAGE_WIDTH:
        // Sides are stored as given; sizeOk judges them when a frame is coded.
        h->width = value;
        break;
    case CL_IMAGE_HEIGHT:
        h->height = value;
        break;
    case CL_FORMAT:
        if (value != CL_FORMAT_RGBX && value != CL_FORMAT_GRAYSCALE)
            return clFail(h, "JPEG takes RGBX or grey frames, not format %d", value);
        h->format = value;
        break;
    case CL_COMPONENT_BITS:
    case CL_FRAME_RATE:
        break;
    case CL_COMPRESSED_BUFFER_SIZE:
        if (value <= 0)
            return clFail(h, "buffer size %d", value);
        h->bufferSize = value;
        break;
    case CL_QUALITY:
        if (value < 1 || value > 100)
            return clFail(h, "quality %d", value);
        h->quality = value;
        break;
    case CL_ORIENTATION:
        // Any nonzero value is stored as 1, so clGetParam answers 0 or 1.
        h->orientation = value != 0;
        break;
    default:
        return clFail(h, "unknown parameter %d", param);
    }
    return CL_SUCCESS;
}

int clSetParams(CLhandle h, const int* pairs, int count)
{
    // Pairs are applied in order and the first refusal stops the loop, with earlier pairs left in
    // force. An odd last word is ignored: with count 5, i takes 0 and 2 only.
    for (int i = 0; i + 1 < count; i += 2)
        if (clSetParam(h, pairs[i], pairs[i + 1]) != CL_SUCCESS)
            return CL_FAILURE;
    return CL_SUCCESS;
}

int clGetParam(CLhandle h, int param)
{
    if (!h)
        return clFail(h, "no handle");
    switch (param) {
    case CL_IMAGE_WIDTH:
        return h->width;
    case CL_IMAGE_HEIGHT:
        return h->height;
    case CL_FORMAT:
        return h->format;
    case CL_COMPRESSED_BUFFER_SIZE:
        // The default is computed at each call from the current sides, so it follows later changes
        // of width or height until a size is set.
        return h->bufferSize > 0 ? h->bufferSize : defaultBufferSize(h);
    case CL_QUALITY:
        return h->quality;
    case CL_ORIENTATION:
        return h->orientation;
    default:
        return clFail(h, "unknown parameter %d", param);
    }
}

int clCompress(CLhandle h, int frames, const void* in, int* size, void* out)
{
    if (!h || !h->compressor || !sizeOk(h) || frames < 1 || frames > 2 || !in || !out)
        return clFail(h, "compressor not set up for %d frames", frames);
    size_t room = static_cast<size_t>(clGetParam(h, CL_COMPRESSED_BUFFER_SIZE)), done = 0;
    const unsigned char* src = static_cast<const unsigned char*>(in);
    unsigned char* dst = static_cast<unsigned char*>(out);
    for (int f = 0; f < frames; f++) {
        size_t n = 0;
        // Raw frames lie a fixed clFrameBytes apart, while the images are packed end to end. Both
        // share one buffer size, so the second gets only what the first left.
        if (clJpegEncode(h, src + f * clFrameBytes(h), dst + done, room - done, &n) != CL_SUCCESS)
            return CL_FAILURE;
        // The encoder succeeds only when n fits the room it was given, so done stays within room
        // and the cast to int below keeps its value.
        done += n;
    }
    *size = static_cast<int>(done);
    return CL_SUCCESS;
}

int clDecompress(CLhandle h, int frames, int size, const void* in, void* out)
{
    if (!h || h->compressor || !sizeOk(h) || frames < 1 || frames > 2 || size < 0 || !in || !out)
        return clFail(h, "decompressor not set up for %d frames", frames);
    const unsigned char* src = static_cast<const unsigned char*>(in);
    unsigned char* dst = static_cast<unsigned char*>(out);
    size_t at = 0;
    for (int f = 0; f < frames; f++) {
        size_t used = 0;
        if (clJpegDecode(h, src + at, static_cast<size_t>(size) - at, dst + f * clFrameBytes(h),
                         &used) != CL_SUCCESS)
            return CL_FAILURE;
        // The next image starts where the decoder stopped reading this one, so no table of image
        // lengths is needed.
        at += used;
    }
    return CL_SUCCESS;
}
