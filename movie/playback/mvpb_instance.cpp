// Playback instances: one per bound movie, in the playback list from the bind until the movie
// is closed. Opening reads the movie's properties, makes the buffers, semaphores and clock
// thread and registers the instance with the main and file-I/O threads; closing undoes that
// in the order that lets no thread touch what is being freed.

#include "movie/playback/mvpb.h"

#include "movie/mv_core.h"
#include "movie/mv_movie.h"

#include <cerrno>
#include <new>

namespace {

// IDs start at 1 and the counter only goes up, so the ID of a destroyed instance is not handed out
// again. The list's sentinel gets none, as it is not made by __mvPB_Create.
int __mvThePlaybackIDCounter = 1;

// Needs imageTrack to be set already, since the samples per frame depend on the image rate. A
// movie without an audio track is no error: hasAudio stays 0 and opening goes on.
void readAudioProperties(MVplayback pb)
{
    pb->hasAudio = 0;
    if (mvFindTrackByMedium(pb->movie, DM_AUDIO, &pb->audioTrack) != 0) {
        pb->audioTrack = 0;
        return;
    }
    double rate = mvGetAudioRate(pb->audioTrack);
    pb->audioChannels = mvGetAudioChannels(pb->audioTrack);
    pb->sampleWidth = mvGetAudioWidth(pb->audioTrack) / 8;
    pb->audioRate = static_cast<int>(rate);
    // Rounded per channel before multiplying, so a frame holds whole samples for every channel:
    // stereo at 44100 Hz and 29.97 frames a second gives 1471.47, rounded to 1471, times 2 is
    // 2942.
    pb->samplesPerFrame =
        pb->audioChannels * static_cast<int>(rate / mvGetImageRate(pb->imageTrack) + 0.5);
    pb->hasAudio = pb->audioChannels > 0 && pb->sampleWidth > 0 && pb->audioRate > 0 &&
                   pb->samplesPerFrame > 0;
}

void clockEntry(MVplayback pb, bool audio)
{
    if (audio)
        __mvPB_AudioThread(pb);
    else
        __mvPB_TimerThread(pb);
}

// The stop channel, the flags and the delay are all set before the thread exists, so the clock
// cannot start on stale values. If the thread cannot be made, the stop channel is freed again.
int startClock(MVplayback pb, bool audio)
{
    if (__mvPB_InitStop(&pb->clockStop) != 0)
        return -1;
    pb->haltRequest = 0;
    pb->playing = 0;
    __mvPB_CalcDelayFromSpeed(pb);
    try {
        pb->clock = std::thread(clockEntry, pb, audio);
    } catch (...) {
        __mvPB_FreeStop(&pb->clockStop);
        return __mvFail(EAGAIN);
    }
    return 0;
}

} // namespace

// Sets only the ID and the links; __mvPB_Init fills in the other fields and leaves these alone.
// The playback list must exist already.
int __mvPB_Create(MVplayback* out)
{
    MVplayback sentinel;
    __mvPB_GetPlaybackList(&sentinel);
    MVplayback pb = new (std::nothrow) _MVplayback;
    if (!pb)
        return __mvFail(ENOMEM);
    pb->id = __mvThePlaybackIDCounter++;
    // Starting at the sentinel makes an empty list no special case. Each instance therefore has a
    // non-null prev, which __mvPB_Destroy relies on.
    MVplayback last = sentinel;
    while (last->next)
        last = last->next;
    pb->prev = last;
    pb->next = nullptr;
    last->next = pb;
    *out = pb;
    return 0;
}

// Also used for the sentinel, with movie 0 and no display.
void __mvPB_Init(MVplayback pb, MVid movie, Display* display, Window window, GLXContext ctx)
{
    pb->movie = movie;
    pb->audioTrack = pb->imageTrack = 0;
    pb->hasAudio = pb->isMPEG1 = 0;
    pb->width = pb->height = 0;
    pb->frameRate = 0;
    pb->trackLength = 0;
    pb->loopMode = 0;
    pb->audioChannels = pb->sampleWidth = pb->audioRate = pb->samplesPerFrame = 0;
    pb->frameSamples = 0;
    pb->imageBuffer = pb->audioBuffer = pb->resampleBuffer = nullptr;
    pb->imageBufferSize = pb->audioBufferSize = pb->resampleBufferSize = 0;
    pb->imagePinned = pb->audioPinned = 0;
    pb->instrumentStart = 0;
    pb->instrumentFrames = 0;
    pb->actualRate = -1.0;
    pb->currentFrame = pb->startFrame = pb->endFrame = 0;
    // -1 stands for no frame yet. With 0 here, __mvPBio_PrepareVideo would take frame 0 as already
    // displayed and return without reading it.
    pb->displayedFrame = -1;
    pb->audioFrame = -1;
    pb->errorCode = 0;
    pb->audioPort = nullptr;
    pb->tickSem = pb->requestSem = pb->readySem = nullptr;
    pb->tickFD = pb->requestFD = pb->readyFD = 0;
    pb->gateOpen = pb->clockParked = false;
    pb->audioEnabled = 1;
    pb->loopLimit = pb->loopCount = 0;
    pb->speed = 1.0;
    pb->frameDelay = 0;
    pb->resampledSamples = 0;
    pb->playEveryFrame = pb->playing = pb->atEnd = 0;
    pb->haltRequest = pb->freezeRequest = pb->frameRequested = pb->stopPending = 0;
    pb->tickSeen = pb->readySeen = pb->requestSeen = 0;
    pb->display = display;
    pb->window = window;
    pb->glContext = ctx;
    pb->windowHeight = 0;
    XWindowAttributes attrs;
    // Without a display, or if the query fails, the height stays 0.
    if (display && XGetWindowAttributes(display, window, &attrs))
        pb->windowHeight = static_cast<uint16_t>(attrs.height);
    pb->viewX = pb->viewY = pb->originX = pb->originY = 0;
    pb->viewWidth = pb->viewHeight = pb->zoomedWidth = pb->zoomedHeight = 0;
    pb->backgroundRed = pb->backgroundGreen = pb->backgroundBlue = 170;
    pb->zoom = 1.0;
    for (int c = 0; c < 4; c++)
        pb->resampleLast8[c] = 0, pb->resampleLast16[c] = 0;
}

// The image track is found first because the properties below are read from it; unlike a missing
// audio track, a missing image track fails the open.
int __mvPB_Open(MVplayback pb)
{
    if (mvFindTrackByMedium(pb->movie, DM_IMAGE, &pb->imageTrack) != 0)
        return -1;
    pb->loopMode = mvGetLoopMode(pb->movie);
    pb->width = mvGetImageWidth(pb->imageTrack);
    pb->height = mvGetImageHeight(pb->imageTrack);
    pb->frameRate = static_cast<float>(mvGetImageRate(pb->imageTrack));
    pb->trackLength = mvGetTrackLength(pb->imageTrack);
    // A rate of 0 would make every frame delay endless; sizes must fit the view's 16 bits.
    if (!(pb->frameRate > 0) || pb->width <= 0 || pb->height <= 0 || pb->width > 32767 ||
        pb->height > 32767)
        return __mvFail(MV_ERR_BAD_VALUE);
    readAudioProperties(pb);
    MVmovie record;
    // The record is examined only if the lookup succeeded; otherwise the movie counts as not
    // MPEG-1.
    pb->isMPEG1 = __mvMV_Find(pb->movie, &record) == 0 && __mvMV_IsMPEG1(record);
    // Frames count from 0: a track of 100 frames ends at 99. __mvPBio_PrepareVideo shifts this end
    // if the track length changes while reading.
    pb->endFrame = pb->trackLength - 1;
    pb->viewWidth = pb->zoomedWidth = static_cast<uint16_t>(pb->width);
    pb->viewHeight = pb->zoomedHeight = static_cast<uint16_t>(pb->height);
    // Buffers and request semaphores must be there before the last step, which registers the
    // instance: from then on the file-I/O thread may poll requestFD.
    if (__mvPB_InitVideoBuffers(pb) != 0 || __mvPBapi_InitVideoSemaphores(pb) != 0)
        return -1;
    return __mvPB_StartNewTimerThread(pb);
}

int __mvPBapi_InitVideoSemaphores(MVplayback pb)
{
    if (__mvPB_NewPollSema(&pb->requestSem, &pb->requestFD) != 0)
        return -1;
    return __mvPB_NewPollSema(&pb->readySem, &pb->readyFD);
}

// Registration comes last, when the tick semaphore, any port and buffers, and the clock exist. The
// result is the status the main thread replies with.
int __mvPB_StartNewTimerThread(MVplayback pb)
{
    if (__mvPB_NewPollSema(&pb->tickSem, &pb->tickFD) != 0)
        return -1;
    // A movie whose sound cannot reach a port plays silently under a timer.
    bool audio = pb->hasAudio && __mvPB_InitAudioPort(pb) == 0;
    if (audio && __mvPB_InitAudioBuffers(pb) != 0) {
        __mvPB_FreeAudioPort(pb);
        return -1;
    }
    if (startClock(pb, audio) != 0) {
        __mvPB_FreeAudioBuffers(pb);
        return -1;
    }
    MVplayCommand cmd {};
    cmd.command = MV_CMD_NEW_PLAYBACK;
    cmd.instance = pb;
    return __mvPB_Command(cmd);
}

// The clock goes first: it may still be writing to the port or reading the buffers.
int __mvPB_Close(MVplayback pb)
{
    if (pb->playing)
        __mvPBmain_HaltTimer(pb);
    // The command waits for the main thread's reply, so nothing is freed before the removal has
    // run. If it fails, the clock and buffers are left as they are.
    if (__mvPBapi_RemoveMovie(pb) != 0)
        return -1;
    if (__mvPB_GetPrimaryAudio() == pb->movie)
        __mvPB_SetPrimaryAudio(MV_NO_PRIMARY_AUDIO);
    if (__mvPB_KillTimerThread(pb) != 0 || __mvPB_FreeAudioPort(pb) != 0)
        return -1;
    __mvPB_FreeAudioBuffers(pb);
    __mvPB_FreeVideoBuffers(pb);
    return __mvPB_FreeSemaphores(pb);
}

// Before initialisation is complete there may be no main thread to answer, and the caller would
// wait forever. __mvPB_ExitHandler closes instances while the thread still runs.
int __mvPBapi_RemoveMovie(MVplayback pb)
{
    if (!__mvPB_IsInitialized())
        return 0;
    MVplayCommand cmd {};
    cmd.command = MV_CMD_REM_PLAYBACK;
    cmd.instance = pb;
    return __mvPB_Command(cmd);
}

// Joins exactly this instance's clock thread: woken from its sleep and from its gate.
int __mvPB_KillTimerThread(MVplayback pb)
{
    if (!pb->clock.joinable())
        return 0;
    // Stop is requested before the gate opens, so a clock let through finds the request already
    // made.
    __mvPB_RequestStop(&pb->clockStop);
    __mvPB_ReleaseClock(pb);
    pb->clock.join();
    __mvPB_FreeStop(&pb->clockStop);
    return 0;
}

int __mvPB_FreeSemaphores(MVplayback pb)
{
    __mvPB_FreePollSema(&pb->tickSem, &pb->tickFD);
    __mvPB_FreePollSema(&pb->requestSem, &pb->requestFD);
    __mvPB_FreePollSema(&pb->readySem, &pb->readyFD);
    return 0;
}

// Unlinks and deletes an instance found in the list. Its clock must be joined before this, because
// destroying a joinable std::thread ends the process.
int __mvPB_Destroy(MVplayback pb)
{
    MVplayback at;
    __mvPB_GetPlaybackList(&at);
    while (at && at != pb)
        at = at->next;
    if (!at)
        return -1;
    pb->prev->next = pb->next;
    if (pb->next)
        pb->next->prev = pb->prev;
    delete pb;
    return 0;
}

namespace {

// Skips the sentinel. Instances are appended, so of several matches the one bound earliest is
// found; without a match *out is null.
template <typename Match>
int findInstance(Match match, MVplayback* out)
{
    MVplayback pb;
    __mvPB_GetPlaybackList(&pb);
    for (pb = pb ? pb->next : nullptr; pb; pb = pb->next)
        if (match(pb)) {
            *out = pb;
            return 0;
        }
    *out = nullptr;
    return -1;
}

} // namespace

int __mvPB_FindByMovieID(MVid movie, MVplayback* out)
{
    return findInstance([movie](MVplayback pb) { return pb->movie == movie; }, out);
}

int __mvPB_Find(int id, MVplayback* out)
{
    return findInstance([id](MVplayback pb) { return pb->id == id; }, out);
}

// Null, with the error set, for an unbound movie; __mvPB_SendToInstance turns that null into -1,
// so the two can be chained.
MVplayback __mvPB_InstanceOf(MVid movie)
{
    MVplayback pb = nullptr;
    if (__mvPB_FindByMovieID(movie, &pb) != 0)
        __mvSetErrno(MV_ERR_BAD_ID);
    return pb;
}

int __mvPB_SendToInstance(MVplayback pb, MVplayCommand cmd)
{
    if (!pb)
        return -1;
    cmd.instance = pb;
    return __mvPB_Command(cmd);
}

int __mvPB_ID(MVplayback pb)
{
    return pb->id;
}

int __mvPB_MovieHasAudio(MVplayback pb)
{
    return pb->hasAudio;
}

// Every instance of the movie goes, not only the first: a movie bound twice would otherwise
// leave one reading the freed movie.
int __mvPB_CloseHackForPublicAPI(MVid movie)
{
    if (!__mvPB_PlaybackListInitialized())
        return 0;
    MVplayback pb;
    // The search starts afresh each round, since the instance just found has been deleted.
    while (__mvPB_FindByMovieID(movie, &pb) == 0) {
        if (__mvPB_Close(pb) != 0)
            return -1;
        if (__mvPB_Destroy(pb) != 0)
            return -1;
    }
    return 0;
}
