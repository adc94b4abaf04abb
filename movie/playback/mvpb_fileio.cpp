// The file-I/O thread: reads the frame that the main thread requests for an instance into the
// instance's image buffer and reports it ready. Instances are handed to it and taken from it
// through its own poll semaphores, each answered before the main thread goes on, so its list
// changes only on itself.

#include "movie/playback/mvpb.h"

#include "movie/mv_core.h"
#include "movie/mv_dispatch.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <poll.h>

namespace {

std::thread __mvPB_FileIOThreadID;
MVthreadStop fileIOStop;
usema_t* __mvPB_FileIOCmdSem = nullptr;
int __mvPB_FileIOCmdFD = 0;
usema_t* __mvPB_FileIORemoveSem = nullptr;
int __mvPB_FileIORemoveFD = 0;
usema_t* __mvPB_FileIODoneSem = nullptr;
MVplayback __mvPB_FileIORemoveMovie = nullptr;
// Instances served, in the order they were handed over; changed only on the thread.
std::vector<MVplayback> served;

void takeNewMovie()
{
    served.push_back(__mvPB_GetNewMovie());
    uspsema(__mvPB_FileIOCmdSem);
    usvsema(__mvPB_FileIODoneSem);
}

void dropMovie()
{
    MVplayback pb = __atomic_load_n(&__mvPB_FileIORemoveMovie, __ATOMIC_ACQUIRE);
    served.erase(std::remove(served.begin(), served.end(), pb), served.end());
    pb->requestSeen = 0;
    uspsema(__mvPB_FileIORemoveSem);
    usvsema(__mvPB_FileIODoneSem);
}

// Waits for work; false when the thread is to end.
bool waitForRequests()
{
    std::vector<pollfd> fds = {{__mvPB_FileIOCmdFD, POLLIN, 0},
                               {__mvPB_FileIORemoveFD, POLLIN, 0},
                               {fileIOStop.wakeFD, POLLIN, 0}};
    for (MVplayback pb : served)
        fds.push_back(pollfd {pb->requestFD, POLLIN, 0});
    while (poll(fds.data(), fds.size(), -1) < 0) { }
    if (fileIOStop.stop)
        return false;
    for (size_t i = 0; i < served.size(); i++)
        served[i]->requestSeen = (fds[3 + i].revents & POLLIN) != 0;
    if (fds[0].revents & POLLIN)
        takeNewMovie();
    if (fds[1].revents & POLLIN)
        dropMovie();
    return true;
}

void fileIOThread()
{
    while (waitForRequests())
        for (MVplayback pb : served)
            if (pb->requestSeen.exchange(0)) {
                if (__mvPBio_PrepareVideo(pb) != 0)
                    pb->errorCode = mvErrno ? mvErrno : MV_ERR_BAD_FRAME;
                __mvPBio_AckVideo(pb);
            }
}

} // namespace

int __mvPB_InitFileIOThread()
{
    if (__mvPB_FileIOThreadID.joinable())
        return 0;
    usptr_t* arena = __mvPB_Arena();
    if (!arena || __mvPB_NewPollSema(&__mvPB_FileIOCmdSem, &__mvPB_FileIOCmdFD) != 0 ||
        __mvPB_NewPollSema(&__mvPB_FileIORemoveSem, &__mvPB_FileIORemoveFD) != 0)
        return -1;
    __mvPB_FileIODoneSem = usnewsema(arena, 0);
    if (!__mvPB_FileIODoneSem || __mvPB_InitStop(&fileIOStop) != 0)
        return __mvFail(errno);
    try {
        __mvPB_FileIOThreadID = std::thread(fileIOThread);
    } catch (...) {
        return __mvFail(EAGAIN);
    }
    return 0;
}

void __mvPB_KillFileIOThread()
{
    if (__mvPB_FileIOThreadID.joinable()) {
        __mvPB_RequestStop(&fileIOStop);
        __mvPB_FileIOThreadID.join();
    }
    __mvPB_FreeStop(&fileIOStop);
    served.clear();
    __mvPB_FreePollSema(&__mvPB_FileIOCmdSem, &__mvPB_FileIOCmdFD);
    __mvPB_FreePollSema(&__mvPB_FileIORemoveSem, &__mvPB_FileIORemoveFD);
    if (__mvPB_FileIODoneSem) {
        usfreesema(__mvPB_FileIODoneSem, __mvPB_Arena());
        __mvPB_FileIODoneSem = nullptr;
    }
}

int __mvPB_OnFileIOThread()
{
    return __mvPB_FileIOThreadID.joinable() &&
           std::this_thread::get_id() == __mvPB_FileIOThreadID.get_id();
}

// Synchronous, like dropping: a second instance handed over at once must not replace the
// first before the thread has taken it.
void __mvPB_HandToFileIO(MVplayback pb)
{
    __mvPB_SetNewMovie(pb);
    usvsema(__mvPB_FileIOCmdSem);
    uspsema(__mvPB_FileIODoneSem);
}

void __mvPB_RemoveFromFileIO(MVplayback pb)
{
    __atomic_store_n(&__mvPB_FileIORemoveMovie, pb, __ATOMIC_RELEASE);
    usvsema(__mvPB_FileIORemoveSem);
    uspsema(__mvPB_FileIODoneSem);
}

// A request the thread has not come to in its current pass waits for its next pass.
void __mvPB_ClearFileIORequests(MVplayback pb)
{
    pb->requestSeen = 0;
}

void __mvPBio_AckVideo(MVplayback pb)
{
    uspsema(pb->requestSem);
    usvsema(pb->readySem);
}

namespace {

int readFrame(MVplayback pb, int target, int* ended)
{
    *ended = 0;
    if (pb->playing)
        return __mvT_ReadRGBXImagePlay(pb->imageTrack, target, 0, pb->playEveryFrame,
                                       pb->imageBufferSize, pb->imageBuffer, ended);
    return __mvT_ReadRGBXImage(pb->imageTrack, target, pb->imageBufferSize, pb->imageBuffer);
}

} // namespace

int __mvPBio_PrepareVideo(MVplayback pb)
{
    int target = pb->currentFrame;
    if (target == pb->displayedFrame)
        return 0;
    int ended;
    if (readFrame(pb, target, &ended) != 0)
        return -1;
    int length = mvGetTrackLength(pb->imageTrack);
    pb->endFrame += length - pb->trackLength;
    pb->trackLength = length;
    if (ended) {
        int stop = __mvPB_CheckBounds(pb, &target);
        if (stop != 0 && pb->playing)
            __mvPBmain_HaltTimer(pb);
        pb->currentFrame = target;
        if (target != pb->displayedFrame && readFrame(pb, target, &ended) != 0)
            return -1;
    }
    pb->displayedFrame = target;
    return 0;
}
