// Reading image frames: stored bytes, decoded frames (delta frames through the track's
// reference picture), RGBX.

#include "movie/mv_qtraw.h"
#include "movie/mv_rgbx.h"

#include <cstdlib>
#include <cstring>

namespace {

int grow(unsigned char** buf, int* size, int needed)
{
    if (*size >= needed)
        return 0;
    unsigned char* b = static_cast<unsigned char*>(realloc(*buf, static_cast<size_t>(needed)));
    if (!b)
        return __mvFail(MV_ERR_NO_MEM);
    *buf = b;
    *size = needed;
    return 0;
}

// The stored bytes of a frame into buf, which holds room bytes.
int readStored(MVimageTrack t, int frame, unsigned char* buf, int room, int* size)
{
    int frames = 0, offset = 0;
    if (__mvDL_Seek(t->dirList, frame, nullptr, &frames, &offset, size) != 0)
        return -1;
    if (frames == 0)
        return __mvFail(MV_ERR_BAD_FRAME);
    if (*size > room)
        return __mvFail(MV_ERR_BAD_VALUE);
    return __mvS_SeeknRead(t->storage, offset, buf, *size);
}

// Decodes one frame into out (frameSize bytes), or reads it raw.
int decodeFrame(MVimageTrack t, int frame, unsigned char* out)
{
    int size = 0;
    int stored = __mvIT_CompressedFrameSize(t, frame);
    if (stored < 0)
        return -1;
    if (__mvQR_Converts(t)) {
        if (stored != t->compBufSize)
            return __mvFail(MV_ERR_NOT_MOVIE);
        if (readStored(t, frame, t->compBuf, t->compBufSize, &size) != 0)
            return -1;
        __mvQR_FromFile(t, t->compBuf, out);
        return 0;
    }
    if (!t->codec) {
        // A raw frame must be exactly one frame: a longer one would overrun the buffer.
        if (stored != t->frameSize)
            return __mvFail(MV_ERR_NOT_MOVIE);
        return readStored(t, frame, out, t->frameSize, &size);
    }
    if (grow(&t->compBuf, &t->compBufSize, stored) != 0 ||
        readStored(t, frame, t->compBuf, t->compBufSize, &size) != 0)
        return -1;
    return __mvCD_Decompress(t->codec, size, t->compBuf, out);
}

// Where decoding frame f begins: right after the frame the reference shows, at the nearest
// key frame before f, or at the first frame.
int decodeStart(MVimageTrack t, int f)
{
    int start = f;
    while (start > 0 && start != t->lastFrameRead + 1 && !__mvIT_IsKeyFrame(t, start))
        start--;
    return start;
}

// Brings the track's own reference picture to frame f. A delta frame builds on the picture
// before it, which the track keeps: a caller's buffer holds whatever that caller read last.
int decodeReference(MVimageTrack t, int f)
{
    if (f == t->lastFrameRead)
        return 0;
    if (__mvIT_CompressedFrameSize(t, f) < 0 ||
        grow(&t->reference, &t->referenceSize, t->frameSize) != 0)
        return -1;
    int start = decodeStart(t, f);
    // Decoding afresh starts from black, so that a frame reads the same whatever came before.
    if (t->lastFrameRead < 0 || start != t->lastFrameRead + 1)
        memset(t->reference, 0, static_cast<size_t>(t->frameSize));
    t->lastFrameRead = -1; // until the decoding is through
    for (int k = start; k <= f; k++)
        if (decodeFrame(t, k, t->reference) != 0)
            return -1;
    t->lastFrameRead = f;
    return 0;
}

} // namespace

int __mvIT_CompressedFrameSize(MVimageTrack t, int frame)
{
    int frames = 0, size = 0;
    if (__mvDL_Seek(t->dirList, frame, nullptr, &frames, nullptr, &size) != 0)
        return -1;
    return frames == 0 ? __mvFail(MV_ERR_BAD_FRAME) : size;
}

int __mvIT_ReadCompressedFrame(MVimageTrack t, int frame, int bufSize, void* buf)
{
    int size = 0;
    return readStored(t, frame, static_cast<unsigned char*>(buf), bufSize, &size);
}

int __mvIT_ReadFrames(MVimageTrack t, int first, int count, int bufSize, void* buf)
{
    unsigned char* out = static_cast<unsigned char*>(buf);
    if (count < 0 || static_cast<long long>(count) * t->frameSize > bufSize)
        return __mvFail(MV_ERR_BAD_VALUE);
    if (count == 0)
        return 0;
    for (int i = 0; i < count; i++) {
        unsigned char* slot = out + static_cast<size_t>(i) * static_cast<size_t>(t->frameSize);
        if (!__mvIT_HasDeltaFrames(t)) {
            if (decodeFrame(t, first + i, slot) != 0)
                return -1;
        } else if (decodeReference(t, first + i) != 0) {
            return -1;
        } else {
            memcpy(slot, t->reference, static_cast<size_t>(t->frameSize));
        }
    }
    return 0;
}

int __mvIT_ReadRGBXImage(MVimageTrack t, int frame, int bufSize, void* buf)
{
    int w = dmParamsGetInt(t->params, "DM_IMAGE_WIDTH");
    int h = dmParamsGetInt(t->params, "DM_IMAGE_HEIGHT");
    int rgbxSize = 4 * w * h; // bounded by the parameter checks
    if (bufSize < rgbxSize)
        return __mvFail(MV_ERR_BAD_VALUE);
    uint32_t* target = static_cast<uint32_t*>(buf);
    if (t->packing == 1001) {
        if (t->interlacing == 0 && t->orientation == DM_BOTTOM_TO_TOP)
            return __mvIT_ReadFrames(t, frame, 1, bufSize, buf);
        if (grow(&t->rgbxBuf, &t->rgbxBufSize, t->frameSize) != 0 ||
            __mvIT_ReadFrames(t, frame, 1, t->rgbxBufSize, t->rgbxBuf) != 0)
            return -1;
        DMImageToRGBX(t, t->rgbxBuf, static_cast<unsigned char*>(buf));
        return 0;
    }
    if (t->packing != 1005 && t->packing != 1090 && t->packing != 1091)
        return __mvFail(MV_ERR_NO_RGBX);
    if (grow(&t->convBuf, &t->convBufSize, t->frameSize) != 0 ||
        __mvIT_ReadFrames(t, frame, 1, t->convBufSize, t->convBuf) != 0)
        return -1;
    if (t->packing == 1005) {
        GrayscaleToRGBX(w, h, t->convBuf, target);
        return 0;
    }
    if (t->packing == 1090)
        Apple32ToRGBX(w, h, t->convBuf, target);
    else
        Apple16ToRGBX(w, h, t->convBuf, target);
    // Apple pixels come top row first; frames are drawn bottom row first.
    FlipRGBXRows(w, h, target);
    return 0;
}

int __mvIT_ReadRGBXImagePlay(MVimageTrack t, int frame, int, int, int bufSize, void* buf, int* end)
{
    *end = 0;
    return __mvIT_ReadRGBXImage(t, frame, bufSize, buf);
}
