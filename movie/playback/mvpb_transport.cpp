// The transport commands on the main playback thread: play, go to a frame, scrub to the
// nearest key frame, speed, every-frame playback, showing the current frame.

#include "movie/playback/mvpb.h"

#include "movie/mv_dispatch.h"

#include <algorithm>

namespace {

int clampToTrack(MVplayback pb, int frame)
{
    return std::max(0, std::min(frame, pb->trackLength - 1));
}

// The first key frame met going from `from` by `step` until `limit` (inclusive); -1 when none.
int firstKeyFrame(MVid track, int from, int limit, int step)
{
    for (int f = from; step > 0 ? f <= limit : f >= limit; f += step)
        if (__mvT_IsKeyFrame(track, f) > 0)
            return f;
    return -1;
}

} // namespace

int __mvPB_NearestKeyFrame(MVid track, int frame, int last)
{
    int after = firstKeyFrame(track, frame, std::min(last, frame + 30), 1);
    int before = firstKeyFrame(track, frame, std::max(0, frame - 30), -1);
    if (after < 0 && before < 0)
        return frame;
    if (after < 0)
        return before;
    if (before < 0)
        return after;
    return frame - before < after - frame ? before : after;
}

void __mvPBmain_SetFrame(const MVplayCommand& cmd)
{
    MVplayback pb = cmd.instance;
    int frame = cmd.words[0];
    pb->currentFrame = pb->isMPEG1 ? frame : clampToTrack(pb, frame);
    __mvPBmain_RequestNextFrame(pb);
}

void __mvPBmain_ScrubFrame(const MVplayCommand& cmd)
{
    MVplayback pb = cmd.instance;
    int frame = clampToTrack(pb, cmd.words[0]);
    if (__mvT_IsKeyFrame(pb->imageTrack, frame) <= 0)
        frame = __mvPB_NearestKeyFrame(pb->imageTrack, frame, pb->trackLength - 1);
    pb->currentFrame = frame;
    __mvPBmain_RequestNextFrame(pb);
}

void __mvPBmain_Play(const MVplayCommand& cmd)
{
    MVplayback pb = cmd.instance;
    if (pb->playing)
        return;
    pb->playing = 1;
    pb->stopPending = 0;
    pb->haltRequest = 0;
    pb->errorCode = 0;
    __mvPB_InitInstrument(pb);
    if (pb->playEveryFrame)
        usvsema(pb->tickSem);
    else
        __mvPB_OpenGate(pb);
}

// The resample buffer is grown by the audio thread that uses it, before its next frame.
void __mvPBmain_SetSpeed(const MVplayCommand& cmd)
{
    MVplayback pb = cmd.instance;
    pb->speed = cmd.speed;
    __mvPB_CalcDelayFromSpeed(pb);
    __mvPB_InitInstrument(pb);
}

void __mvPBmain_SetSyncTimeBase(const MVplayCommand& cmd)
{
    MVplayback pb = cmd.instance;
    int flag = cmd.words[0] != 0;
    int old = pb->playEveryFrame.exchange(flag);
    if (old == flag || !pb->playing)
        return;
    if (old)
        __mvPB_OpenGate(pb);
    else
        __mvPBapi_FreezeTimer(pb);
}

void __mvPBmain_ShowFrame(const MVplayCommand& cmd)
{
    __mvPBmain_Paint(cmd.instance);
}
