// The clock threads of an instance. A timer thread advances the current frame by the time that
// has passed (a late wake-up skips frames rather than slowing the movie); an audio thread
// advances one frame per frame of sound played, the port pacing it. Both wait
// at the instance's gate while stopped, apply the play range and loop mode, and post a tick
// to the main thread on every advance.

#include "movie/playback/mvpb.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include <poll.h>

namespace {

long long nowMicros()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// Sleeps for the given microseconds, or less when woken (halt, freeze, stop). Delays of a
// second and more are slept whole.
void sleepMicros(MVplayback pb, long long us)
{
    if (us < 0)
        us = 0;
    timespec t = {static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
    pollfd wake = {pb->clockStop.wakeFD, POLLIN, 0};
    if (ppoll(&wake, 1, &t, nullptr) > 0)
        __mvPB_DrainWake(&pb->clockStop);
}

bool stopAsked(MVplayback pb)
{
    return pb->clockStop.stop != 0;
}

// The turns shared by both clocks: a halt parks the clock stopped, a freeze parks it playing.
// Answers 1 when the turn parked (the caller starts afresh), -1 when the thread is to end.
int parkIfAsked(MVplayback pb)
{
    if (stopAsked(pb))
        return -1;
    if (pb->haltRequest) {
        pb->haltRequest = 0;
        pb->playing = 0;
        return __mvPB_WaitAtGate(pb) ? -1 : 1;
    }
    if (pb->freezeRequest) {
        usvsema(pb->tickSem);
        pb->freezeRequest = 0;
        return __mvPB_WaitAtGate(pb) ? -1 : 1;
    }
    return 0;
}

// Waits until the port holds no more than the cushion, sleeping for the sound still ahead of
// it; answers early when the clock is asked to stop, halt or freeze.
void waitUntilPlayed(MVplayback pb)
{
    long long keep = static_cast<long long>(__mvPBaud_CushionFrames(pb)) * pb->audioChannels;
    for (;;) {
        if (stopAsked(pb) || pb->haltRequest || pb->freezeRequest)
            return;
        long long filled = ALgetfilled(pb->audioPort);
        if (filled <= keep)
            return;
        long long us = (filled - keep) / pb->audioChannels * 1000000 / pb->audioRate;
        sleepMicros(pb, std::max(us, 500LL));
    }
}

// The port paces the sound, the movie's rate the pictures: a device that takes sound faster
// than it plays it (a capture file, ALSA's null or file plugins) leaves the port empty at once,
// and would otherwise hurry the frames. due is when the next frame may come; a port that is
// late (a slow device) moves it on rather than letting frames catch up in a burst.
void waitForFrameTime(MVplayback pb, long long& due)
{
    long long delay = pb->frameDelay > 0 ? pb->frameDelay.load() : 1;
    long long now = nowMicros();
    due = std::max(due + delay, now);
    while (now < due && !stopAsked(pb) && !pb->haltRequest && !pb->freezeRequest) {
        sleepMicros(pb, due - now);
        now = nowMicros();
    }
}

void stopAtBound(MVplayback pb)
{
    __mvPB_CloseGate(pb);
    pb->haltRequest = 1;
}

} // namespace

void __mvPB_OpenGate(MVplayback pb)
{
    std::lock_guard<std::mutex> hold(pb->gateLock);
    pb->gateOpen = true;
    pb->gateChanged.notify_all();
}

void __mvPB_CloseGate(MVplayback pb)
{
    std::lock_guard<std::mutex> hold(pb->gateLock);
    pb->gateOpen = false;
}

int __mvPB_WaitAtGate(MVplayback pb)
{
    std::unique_lock<std::mutex> hold(pb->gateLock);
    pb->clockParked = true;
    pb->gateChanged.notify_all();
    pb->gateChanged.wait(hold, [pb] { return pb->gateOpen || stopAsked(pb); });
    pb->clockParked = false;
    return stopAsked(pb);
}

int __mvPB_ParkClock(MVplayback pb, std::atomic<int>* request)
{
    {
        std::lock_guard<std::mutex> hold(pb->gateLock);
        pb->gateOpen = false;
        *request = 1;
    }
    __mvPB_WakeClock(pb);
    std::unique_lock<std::mutex> hold(pb->gateLock);
    pb->gateChanged.wait(hold, [pb] { return pb->clockParked; });
    return request->exchange(0);
}

void __mvPB_ReleaseClock(MVplayback pb)
{
    std::lock_guard<std::mutex> hold(pb->gateLock);
    pb->gateChanged.notify_all();
}

void __mvPB_WakeClock(MVplayback pb)
{
    __mvPB_Wake(&pb->clockStop);
}

// A clock starts stopped: its instance's flags are cleared before it runs (startClock), since a
// play may come before the thread does.
void __mvPB_TimerThread(MVplayback pb)
{
    if (__mvPB_WaitAtGate(pb))
        return;
    long long noted = nowMicros(), owed = 0;
    for (;;) {
        int parked = parkIfAsked(pb);
        if (parked < 0)
            return;
        if (parked) {
            noted = nowMicros();
            owed = 0;
            continue;
        }
        long long delay = pb->frameDelay > 0 ? pb->frameDelay.load() : 1;
        sleepMicros(pb, delay - owed);
        if (stopAsked(pb) || pb->haltRequest || pb->freezeRequest)
            continue;
        long long now = nowMicros();
        owed += now - noted;
        noted = now;
        long long n = owed / delay;
        if (n == 0 && owed + 10000 >= delay)
            n = 1;
        owed -= n * delay;
        if (n > 0 && __mvPBaud_NextFrame(pb, static_cast<int>(n)) != 0)
            stopAtBound(pb);
    }
}

// A frame's sound is written when the frame comes up, and the next frame comes when that sound
// has played (when the port holds no more than the cushion queued ahead of it) and its time has
// come.
void __mvPB_AudioThread(MVplayback pb)
{
    if (__mvPB_WaitAtGate(pb))
        return;
    bool starting = true;
    long long due = 0;
    for (;;) {
        int parked = parkIfAsked(pb);
        if (parked < 0)
            return;
        if (parked) {
            starting = true;
            continue;
        }
        if (starting) {
            __mvPBaud_PlayCushion(pb);
            due = nowMicros();
        }
        starting = false;
        if (pb->currentFrame != pb->audioFrame && __mvPBaud_PrepareAudio(pb) != 0)
            pb->errorCode = mvErrno ? mvErrno : MV_ERR_AUDIO_FORMAT;
        if (!pb->haltRequest)
            __mvPBaud_PlayAudioSamples(pb);
        waitUntilPlayed(pb);
        waitForFrameTime(pb, due);
        if (stopAsked(pb) || pb->haltRequest || pb->freezeRequest)
            continue;
        if (__mvPBaud_NextFrame(pb, 1) != 0)
            stopAtBound(pb);
    }
}

int __mvPBaud_NextFrame(MVplayback pb, int n)
{
    int frame = pb->currentFrame;
    frame = pb->speed < 0 ? frame - n : frame + n;
    int result = 0;
    if (!pb->isMPEG1) {
        result = __mvPB_CheckBounds(pb, &frame);
        if (result != 0)
            pb->atEnd = 1;
    }
    pb->currentFrame = frame;
    usvsema(pb->tickSem);
    return result;
}

int __mvPB_CheckBounds(MVplayback pb, int* frame)
{
    int f = *frame, start = pb->startFrame, end = pb->endFrame, mode = pb->loopMode;
    bool crossed = f > end || f < start, stop = false;
    if (crossed && mode == MV_LOOP_NONE) {
        f = f > end ? end : start;
        stop = true;
    } else if (crossed && mode == MV_LOOP_CONTINUOUSLY) {
        f = f > end ? start : end;
    } else if (crossed && mode == MV_LOOP_SWINGING) {
        f = f > end ? end : start;
        pb->speed = -pb->speed.load();
    }
    if (crossed && pb->loopLimit != 0 && ++pb->loopCount >= pb->loopLimit) {
        pb->loopCount = 0;
        stop = true;
    }
    *frame = f;
    return stop ? -1 : 0;
}

int __mvPB_CalcSamplesFromSpeed(MVplayback pb, int n)
{
    double speed = std::fabs(pb->speed.load());
    return speed > 0 ? static_cast<int>(n / speed) : n;
}

void __mvPB_CalcDelayFromSpeed(MVplayback pb)
{
    double speed = std::fabs(pb->speed.load());
    if (!(speed > 0) || !(pb->frameRate > 0))
        return;
    pb->frameDelay = static_cast<int>(1.0 / pb->frameRate * 1000000 / speed + 0.5);
}
