// The audio port of a playing movie: a queue of one frame of sound and the cushion ahead of
// it, so that a frame's sound is written whole while the previous frame's last samples play.

#include "movie/playback/mvpb.h"

#include "movie/mv_core.h"

#include <cerrno>
#include <cstdio>
#include <mutex>

namespace {

// The audio library's error handler is process-wide, and several audio threads silence it
// around their writes at once: the first to silence it keeps the handler, the last gives it
// back, so overlapping quiet spells never lose it.
std::mutex quietLock;
int quietCount = 0;
ALerrorHandler savedHandler = nullptr;

struct RateStep {
    int below;
    int rate;
};
const RateStep rateSteps[] = {{9392, 8000},   {13283, 11025}, {18784, 16000},
                              {26564, 22050}, {37567, 32000}, {46010, 44100}};

int openPort(MVplayback pb)
{
    ALportConfig* config = ALnewconfig();
    if (!config)
        return __mvFail(errno);
    int q = pb->samplesPerFrame + 2 * __mvPBaud_CushionFrames(pb) * pb->audioChannels + 2;
    if (q < pb->audioChannels * 510)
        q = pb->audioChannels * 510;
    if (q > pb->audioChannels * 131000)
        q = pb->audioChannels * 131000;
    if (ALsetwidth(config, pb->sampleWidth) != 0 || ALsetchannels(config, pb->audioChannels) != 0 ||
        ALsetqueuesize(config, q) != 0) {
        int code = errno;
        ALfreeconfig(config);
        return __mvFail(code);
    }
    char name[32];
    snprintf(name, sizeof name, "movi%d:%d", 0, pb->id);
    pb->audioPort = ALopenport(name, "w", config);
    int code = errno;
    ALfreeconfig(config);
    return pb->audioPort ? 0 : __mvFail(code);
}

} // namespace

void __mvPB_QuietAudioErrors()
{
    std::lock_guard<std::mutex> hold(quietLock);
    if (quietCount++ == 0)
        savedHandler = ALseterrorhandler(nullptr);
}

void __mvPB_RestoreAudioErrors()
{
    std::lock_guard<std::mutex> hold(quietLock);
    if (--quietCount == 0)
        ALseterrorhandler(savedHandler);
}

int __mvPB_SnapAudioRate(int rate)
{
    for (const RateStep& s : rateSteps)
        if (rate < s.below)
            return s.rate;
    return 48000;
}

void __mvPB_SetDeviceRate(int rate)
{
    int32_t pair[2] = {AL_PARAM_OUTPUT_RATE, rate};
    ALsetparams(AL_DEVICE, pair, 2);
}

// The device's rate is set before the port opens: our device takes the rate a port plays at
// when the port starts.
int __mvPB_InitAudioPort(MVplayback pb)
{
    __mvPB_QuietAudioErrors();
    MVid primary = __mvPB_GetPrimaryAudio();
    if (primary == MV_NO_PRIMARY_AUDIO || primary == pb->movie)
        __mvPB_SetDeviceRate(__mvPB_SnapAudioRate(pb->audioRate));
    int result = openPort(pb);
    if (result == 0)
        ALsetfillpoint(pb->audioPort, 0);
    __mvPB_RestoreAudioErrors();
    return result;
}

int __mvPB_FreeAudioPort(MVplayback pb)
{
    if (!pb->audioPort)
        return 0;
    __mvPB_QuietAudioErrors();
    ALcloseport(pb->audioPort);
    __mvPB_RestoreAudioErrors();
    pb->audioPort = nullptr;
    return 0;
}
