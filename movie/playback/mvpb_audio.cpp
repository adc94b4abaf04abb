// A frame's sound on the audio thread: read from the audio track at the frame's position,
// silenced when muted, resampled for the speed, written to the port.

#include "movie/playback/mvpb.h"

#include "movie/mv_core.h"
#include "movie/mv_dispatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

int frameBytes(MVplayback pb)
{
    return pb->audioChannels * pb->sampleWidth;
}

// Sample frames of the frame's sound, bounded by the buffer and by the track's end.
int readableSamples(MVplayback pb, int start, int wanted)
{
    int fit = pb->audioBufferSize / frameBytes(pb);
    int left = mvGetTrackLength(pb->audioTrack) - start;
    return std::max(0, std::min({wanted, fit, left}));
}

void nominalSamples(MVplayback pb)
{
    pb->frameSamples = pb->samplesPerFrame / pb->audioChannels;
    pb->resampledSamples = __mvPB_CalcSamplesFromSpeed(pb, pb->frameSamples);
}

template <typename T>
void resample(MVplayback pb, int32_t* last)
{
    const T* in = static_cast<const T*>(pb->audioBuffer);
    T* out = static_cast<T*>(pb->resampleBuffer);
    float step = static_cast<float>(std::fabs(pb->speed.load()));
    bool slower = pb->frameSamples < pb->resampledSamples;
    if constexpr (sizeof(T) == 1) {
        (slower ? __mvInterpolate8Poly1 : __mvDecimate8Poly1)(
            in, out, pb->frameSamples, pb->resampledSamples, pb->audioChannels, last, step);
    } else {
        (slower ? __mvInterpolate16Poly1 : __mvDecimate16Poly1)(
            in, out, pb->frameSamples, pb->resampledSamples, pb->audioChannels, last, step);
    }
}

// Resampled sound of widths the resamplers know, in the buffer the audio thread grows
// itself; other widths are written at their own length.
void* resampled(MVplayback pb, int* frames)
{
    bool known = (pb->sampleWidth == 1 || pb->sampleWidth == 2) && pb->audioChannels <= 4;
    if (!known || pb->frameSamples <= 0 || __mvPB_InitResampledAudioBuffer(pb) != 0) {
        *frames = pb->frameSamples;
        return pb->audioBuffer;
    }
    pb->resampledSamples = std::min(pb->resampledSamples, pb->resampleBufferSize / frameBytes(pb));
    if (pb->sampleWidth == 1)
        resample<int8_t>(pb, pb->resampleLast8);
    else
        resample<int16_t>(pb, pb->resampleLast16);
    *frames = pb->resampledSamples;
    return pb->resampleBuffer;
}

} // namespace

int __mvPBaud_PrepareAudio(MVplayback pb)
{
    int frame = pb->currentFrame;
    int start = 0, next = 0;
    bool mapped = mvMapBetweenTracks(pb->imageTrack, pb->audioTrack, frame, &start) == 0 &&
                  mvMapBetweenTracks(pb->imageTrack, pb->audioTrack, frame + 1, &next) == 0;
    int ended = 0;
    if (mapped) {
        pb->frameSamples = readableSamples(pb, start, next - start);
        pb->resampledSamples = __mvPB_CalcSamplesFromSpeed(pb, pb->frameSamples);
    }
    if ((mapped || pb->isMPEG1) && pb->frameSamples > 0) {
        if (__mvT_Read2scompAudioPlay(pb->audioTrack, start, pb->frameSamples, pb->audioBufferSize,
                                      pb->audioBuffer, &ended) != 0)
            return -1;
    }
    if (!pb->audioEnabled || (pb->isMPEG1 && pb->speed != 1.0))
        memset(pb->audioBuffer, 0, static_cast<size_t>(pb->audioBufferSize));
    if ((!mapped && !pb->isMPEG1) || ended)
        nominalSamples(pb);
    pb->audioFrame = frame;
    return 0;
}

void __mvPBaud_PlayAudioSamples(MVplayback pb)
{
    int frames = pb->frameSamples;
    void* samples = pb->audioBuffer;
    if (pb->resampledSamples != pb->frameSamples)
        samples = resampled(pb, &frames);
    if (frames <= 0)
        return;
    __mvPB_QuietAudioErrors();
    ALwritesamps(pb->audioPort, samples, frames * pb->audioChannels);
    __mvPB_RestoreAudioErrors();
}

// Twenty milliseconds: enough to carry the port over the moment the next frame's sound is
// written on a busy machine, short enough that the picture leads its sound by no visible
// amount.
int __mvPBaud_CushionFrames(MVplayback pb)
{
    return std::max(1, pb->audioRate / 50);
}

// A play starts with the cushion as silence, so that the first frame's sound is due in full
// when the second frame is.
void __mvPBaud_PlayCushion(MVplayback pb)
{
    std::vector<unsigned char> silence(static_cast<size_t>(__mvPBaud_CushionFrames(pb)) *
                                       static_cast<size_t>(frameBytes(pb)));
    __mvPB_QuietAudioErrors();
    ALwritesamps(pb->audioPort, silence.data(), __mvPBaud_CushionFrames(pb) * pb->audioChannels);
    __mvPB_RestoreAudioErrors();
}
