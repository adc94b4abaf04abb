// The main playback thread: the one thread that runs commands and draws frames. It waits on
// the command descriptor, its stop descriptor and two descriptors per registered instance
// (tick from the clock, ready from the file-I/O thread), and answers by requesting, painting
// and announcing frames.

#include "movie/playback/mvpb.h"

#include "movie/mv_core.h"

#include <algorithm>
#include <vector>

#include <poll.h>

namespace {

// Registered instances in registration order; changed only on this thread.
std::vector<MVplayback> mainInstances;

void addPoll(std::vector<pollfd>& fds, int fd)
{
    fds.push_back(pollfd {fd, POLLIN, 0});
}

bool readable(const pollfd& p)
{
    return (p.revents & (POLLIN | POLLERR | POLLHUP)) != 0;
}

// Marks what this pass found ready; handlers clear the marks to drop an event of the pass.
// Answers whether a command is waiting; -1 when the thread is to end.
int waitForWork()
{
    std::vector<pollfd> fds;
    addPoll(fds, __mvPB_CommandFD());
    addPoll(fds, __mvPB_PlaybackStopFD());
    for (MVplayback pb : mainInstances) {
        addPoll(fds, pb->tickFD);
        addPoll(fds, pb->readyFD);
    }
    while (poll(fds.data(), fds.size(), -1) < 0) { }
    if (__mvPB_PlaybackStopRequested())
        return -1;
    for (size_t i = 0; i < mainInstances.size(); i++) {
        mainInstances[i]->tickSeen = readable(fds[2 + 2 * i]);
        mainInstances[i]->readySeen = readable(fds[3 + 2 * i]);
    }
    return readable(fds[0]) ? 1 : 0;
}

} // namespace

void __mvPB_MainPlaybackThread()
{
    // The command descriptor is armed from its making on: nothing to attach or arm.
    __mvPB_MarkPlaybackThreadReady();
    for (;;) {
        int command = waitForWork();
        if (command < 0)
            return;
        if (command)
            __mvPBmain_ProcessCommand();
        for (MVplayback pb : mainInstances) {
            if (pb->tickSeen.exchange(0))
                __mvPBmain_ProcessTimerTick(pb);
            if (pb->readySeen.exchange(0))
                __mvPBmain_ProcessIOReady(pb);
            if (pb->errorCode) {
                __mvEV_SendEvent(pb, MV_EVENT_MASK_ERROR);
                pb->errorCode = 0;
            }
        }
    }
}

void __mvPBmain_ProcessTimerTick(MVplayback pb)
{
    bool atEnd = pb->atEnd.exchange(0);
    // At a bound the clock may have parked already, playing off: the frame it stopped on is
    // still fetched before the stop is told.
    if (pb->playing || atEnd)
        __mvPBmain_RequestNextFrame(pb);
    if (atEnd) {
        if (pb->frameRequested)
            pb->stopPending = 1;
        else
            __mvPBmain_SendStop(pb);
    }
    __mvPB_Drain(pb->tickSem);
    if (pb->playing && pb->playEveryFrame && !pb->frameRequested) {
        pb->frameRequested = 1;
        usvsema(pb->requestSem);
    }
}

void __mvPBmain_ProcessIOReady(MVplayback pb)
{
    pb->frameRequested = 0;
    __mvPBmain_PaintFrame(pb);
    __mvEV_SendEvent(pb, MV_EVENT_MASK_FRAME);
    __mvPB_Instrument(pb);
    uspsema(pb->readySem);
    // The frame just painted may be one the file-I/O thread took before the clock moved on to
    // where it stopped (a movie's last frame): that frame is fetched before the stop is told.
    if (__mvPBmain_RequestNextFrame(pb) == 0 && pb->stopPending)
        __mvPBmain_SendStop(pb);
    if (pb->playing && pb->playEveryFrame && __mvPBaud_NextFrame(pb, 1) != 0)
        __mvPBmain_HaltTimer(pb);
}

// Only one request per instance is outstanding, and the file-I/O thread reads whatever frame
// is current when it comes to it: frames the clock passed meanwhile are dropped.
int __mvPBmain_RequestNextFrame(MVplayback pb)
{
    if (pb->frameRequested || pb->currentFrame == pb->displayedFrame)
        return 0;
    pb->frameRequested = 1;
    usvsema(pb->requestSem);
    return -1;
}

void __mvPBmain_SendStop(MVplayback pb)
{
    pb->stopPending = 0;
    pb->currentFrame = pb->displayedFrame.load();
    __mvEV_SendEvent(pb, MV_EVENT_MASK_STOP);
    __mvPB_ClearInstrument(pb);
}

// Runs on this thread, the file-I/O thread or the application thread. The stop it decides
// stands for any stop the clock announced at a bound (atEnd), so one stop event is sent.
void __mvPBmain_HaltTimer(MVplayback pb)
{
    if (!pb->playEveryFrame)
        __mvPB_ParkClock(pb, &pb->haltRequest);
    pb->playing = 0;
    pb->atEnd = 0;
    __mvPB_ClearFileIORequests(pb);
    pb->tickSeen = 0;
    if (pb->frameRequested)
        pb->stopPending = 1;
    else
        __mvPBmain_SendStop(pb);
}

void __mvPBapi_FreezeTimer(MVplayback pb)
{
    if (!pb->playEveryFrame)
        return;
    // A clock parked before it took the freeze owes the main thread the tick it would post.
    if (__mvPB_ParkClock(pb, &pb->freezeRequest))
        usvsema(pb->tickSem);
}

void __mvPBmain_Stop(const MVplayCommand& cmd)
{
    if (cmd.instance->playing)
        __mvPBmain_HaltTimer(cmd.instance);
}

int __mvPBmain_InternalNewPlayback(const MVplayCommand& cmd)
{
    MVplayback pb = cmd.instance;
    mainInstances.push_back(pb);
    __mvPB_Drain(pb->tickSem);
    if (__mvPBio_PrepareVideo(pb) != 0)
        return -1;
    __mvPB_Drain(pb->readySem);
    __mvPB_HandToFileIO(pb);
    return 0;
}

int __mvPBmain_InternalRemPlayback(const MVplayCommand& cmd)
{
    MVplayback pb = cmd.instance;
    if (!pb)
        return 0;
    __mvPBmain_Forget(pb);
    __mvPB_RemoveFromFileIO(pb);
    return 0;
}

void __mvPBmain_Forget(MVplayback pb)
{
    mainInstances.erase(std::remove(mainInstances.begin(), mainInstances.end(), pb),
                        mainInstances.end());
    pb->tickSeen = 0;
    pb->readySeen = 0;
}
