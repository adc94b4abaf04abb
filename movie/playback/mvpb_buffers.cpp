// An instance's buffers: one frame of 32-bit pixels, one frame of sound, and the sound after
// resampling for the speed. The first two are pinned in memory when the system allows it.

#include "movie/playback/mvpb.h"

#include "movie/mv_core.h"
#include "movie/mv_dispatch.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

int imageFrameSize(MVid track)
{
    DMparams* params = nullptr;
    if (dmParamsCreate(&params) != 0)
        return __mvFail(MV_ERR_NO_MEM);
    int size = -1;
    DMparams* format = __mvT_GetVirtualFormat(track);
    if (format && dmParamsCopyAllElems(format, params) == 0 &&
        dmParamsSetEnum(params, "DM_IMAGE_PACKING", DM_PACKING_RGBX) == 0)
        size = dmImageFrameSize(params);
    dmParamsDestroy(params);
    return size > 0 ? size : __mvFail(MV_ERR_IMAGE_PARAM);
}

// A pinned buffer of `size` zero bytes.
int allocPinned(int size, void** buf, int* pinned)
{
    *buf = calloc(1, static_cast<size_t>(size));
    if (!*buf)
        return __mvFail(ENOMEM);
    *pinned = __mvPB_Pin(*buf, size);
    return 0;
}

void freePinned(void** buf, int* size, int* pinned)
{
    if (*buf) {
        __mvPB_Unpin(*buf, *size, *pinned);
        free(*buf);
    }
    *buf = nullptr;
    *size = 0;
    *pinned = 0;
}

} // namespace

int __mvCalcBufferSizes(MVplayback pb)
{
    int size = imageFrameSize(pb->imageTrack);
    if (size < 0)
        return -1;
    pb->imageBufferSize = size;
    if (pb->hasAudio && pb->audioBufferSize == 0) {
        DMparams* format = __mvT_GetVirtualFormat(pb->audioTrack);
        int frame = format ? dmAudioFrameSize(format) : 0;
        if (frame <= 0)
            return __mvFail(MV_ERR_AUDIO_FORMAT);
        pb->audioBufferSize = frame * (pb->samplesPerFrame + 1);
    }
    return 0;
}

int __mvPB_InitVideoBuffers(MVplayback pb)
{
    __mvPB_FreeVideoBuffers(pb);
    if (__mvCalcBufferSizes(pb) != 0)
        return -1;
    return allocPinned(pb->imageBufferSize, &pb->imageBuffer, &pb->imagePinned);
}

void __mvPB_FreeVideoBuffers(MVplayback pb)
{
    freePinned(&pb->imageBuffer, &pb->imageBufferSize, &pb->imagePinned);
}

int __mvPB_InitAudioBuffers(MVplayback pb)
{
    __mvPB_FreeAudioBuffers(pb);
    if (__mvCalcBufferSizes(pb) != 0 ||
        allocPinned(pb->audioBufferSize, &pb->audioBuffer, &pb->audioPinned) != 0)
        return -1;
    return __mvPB_InitResampledAudioBuffer(pb);
}

void __mvPB_FreeAudioBuffers(MVplayback pb)
{
    freePinned(&pb->audioBuffer, &pb->audioBufferSize, &pb->audioPinned);
    free(pb->resampleBuffer);
    pb->resampleBuffer = nullptr;
    pb->resampleBufferSize = 0;
}

// Holds resampledSamples frames of every channel, whatever the channel count: the output of a
// frame is at most (samplesPerFrame + 2) / |speed| samples, each sampleWidth bytes.
int __mvPB_InitResampledAudioBuffer(MVplayback pb)
{
    double speed = std::fabs(pb->speed.load());
    if (!(speed > 0))
        return __mvFail(MV_ERR_BAD_VALUE);
    double needed =
        std::ceil((pb->samplesPerFrame + 2 + pb->audioChannels) / speed) * pb->sampleWidth;
    if (needed > 64.0 * 1024 * 1024)
        return __mvFail(MV_ERR_NO_MEM);
    int size = static_cast<int>(needed);
    if (pb->resampleBufferSize >= size)
        return 0;
    void* grown = realloc(pb->resampleBuffer, static_cast<size_t>(size));
    if (!grown)
        return __mvFail(MV_ERR_NO_MEM);
    pb->resampleBuffer = grown;
    pb->resampleBufferSize = size;
    return 0;
}
