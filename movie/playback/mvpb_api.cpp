// The public playback functions. Those that change playback send a command to the main
// playback thread and wait for it; reads come straight from the movie's first instance.

#include "movie/playback/mvpb.h"

#include "movie/mv_core.h"

#include <cerrno>

namespace {

// Gives a movie id its playback instance and then works on that instance, by command or by
// touching its atomic fields directly. mvBindOpenGLWindow has to succeed first, since it creates
// and opens the instance that the other calls look up. The movie count, display flag, primary
// audio and GL semaphore belong to the whole process, not to one movie. Drawing code brackets its
// GL work with mvGrabUlmoGL and mvReleaseUlmoGL.
int __mvPB_MaxMoviesPlayback = 6;
std::atomic<int> __mvPB_FrameDisplayFlag {1};
std::atomic<MVid> __mvPB_PrimaryAudio {MV_NO_PRIMARY_AUDIO};
usema_t* __mvPB_GLSem = nullptr;

// The command starts zeroed, so fields a command does not use go out as 0.
int sendWords(MVid movie, int command, int w1 = 0)
{
    MVplayCommand cmd {};
    cmd.command = command;
    cmd.words[0] = w1;
    return __mvPB_SendToInstance(__mvPB_InstanceOf(movie), cmd);
}

// Runs get on the instance, or answers -1 when the movie has none. The range setters use it too,
// returning 0 after their store.
template <typename Get>
int readOr(MVid movie, Get get)
{
    MVplayback pb = __mvPB_InstanceOf(movie);
    return pb ? get(pb) : -1;
}

} // namespace

int mvBindOpenGLWindow(MVid movie, Display* display, Window window, GLXContext context)
{
    // The globals are set up by the first bind; later binds reuse them.
    if (!__mvPB_IsInitialized() && __mvPB_InitOpenGLPlaybackGlobals(display, window, context) != 0)
        return -1;
    MVplayback pb;
    if (__mvPB_Create(&pb) != 0)
        return -1;
    __mvPB_Init(pb, movie, display, window, context);
    if (__mvPB_Open(pb) == 0)
        return 0;
    // An instance that did not open leaves nothing behind: later calls find no instance.
    int code = mvErrno;
    __mvPB_Close(pb);
    __mvPB_Destroy(pb);
    // Closing and destroying may set mvErrno themselves, so the code of the failed open is put
    // back last.
    __mvSetErrno(code);
    return -1;
}

int mvSetNumMoviesHint(int count)
{
    __mvPB_MaxMoviesPlayback = count;
    if (usconfig(1, count + 3) != 0)
        return __mvFail(errno);
    return 0;
}

int mvGetNumMoviesHint()
{
    return __mvPB_MaxMoviesPlayback;
}

int mvPlay(MVid movie)
{
    return sendWords(movie, MV_CMD_PLAY);
}

int mvStop(MVid movie)
{
    return sendWords(movie, MV_CMD_STOP);
}

int mvSetCurrentFrame(MVid movie, int frame)
{
    return sendWords(movie, MV_CMD_SET_FRAME, frame);
}

int mvGetCurrentFrame(MVid movie)
{
    return readOr(movie, [](MVplayback pb) { return pb->currentFrame.load(); });
}

int mvScrubCurrentFrame(MVid movie, int frame)
{
    return sendWords(movie, MV_CMD_SCRUB_FRAME, frame);
}

// Stored without a command: the clock thread sees the new bound the next time __mvPB_CheckBounds
// runs.
int mvSetStartFrame(MVid movie, int frame)
{
    return readOr(movie, [frame](MVplayback pb) { return pb->startFrame = frame, 0; });
}

// The end frame itself is played: with an end of 99, frame 99 is in range and 100 counts as
// crossing.
int mvSetEndFrame(MVid movie, int frame)
{
    return readOr(movie, [frame](MVplayback pb) { return pb->endFrame = frame, 0; });
}

int mvGetStartFrame(MVid movie)
{
    return readOr(movie, [](MVplayback pb) { return pb->startFrame.load(); });
}

int mvGetEndFrame(MVid movie)
{
    return readOr(movie, [](MVplayback pb) { return pb->endFrame.load(); });
}

// Speed 0 would make every frame last forever and divide the sound by zero: refused.
int mvSetPlaySpeed(MVid movie, double speed)
{
    MVplayback pb = __mvPB_InstanceOf(movie);
    // NaN differs from zero, so it passes the first test and is caught by the second.
    if (pb && (!(speed != 0.0) || speed != speed))
        return __mvFail(MV_ERR_BAD_VALUE);
    MVplayCommand cmd {};
    cmd.command = MV_CMD_SPEED;
    cmd.speed = speed;
    return __mvPB_SendToInstance(pb, cmd);
}

// Without an instance the answer is -1.0, which is also the speed of a movie playing backwards at
// normal rate.
double mvGetPlaySpeed(MVid movie)
{
    MVplayback pb = __mvPB_InstanceOf(movie);
    return pb ? pb->speed.load() : -1.0;
}

// An actualRate of -1.0 or less means there is no rate to report; *rate is then left untouched.
int mvGetActualFrameRate(MVid movie, double* rate)
{
    MVplayback pb = __mvPB_InstanceOf(movie);
    if (!pb || pb->actualRate <= -1.0)
        return -1;
    *rate = pb->actualRate;
    return 0;
}

int mvSetPlayEveryFrame(MVid movie, int flag)
{
    return sendWords(movie, MV_CMD_EVERY_FRAME, flag);
}

int mvGetPlayEveryFrame(MVid movie)
{
    return readOr(movie, [](MVplayback pb) { return pb->playEveryFrame.load(); });
}

int mvSetPlayLoopMode(MVid movie, int mode)
{
    return sendWords(movie, MV_CMD_LOOP_MODE, mode);
}

// Limit 0 means no limit. With limit 3 and a count of 0, the third crossing of a bound stops the
// play and sets the count back to 0.
int mvSetPlayLoopLimit(MVid movie, int limit)
{
    return sendWords(movie, MV_CMD_LOOP_LIMIT, limit);
}

int mvSetPlayLoopCount(MVid movie, int count)
{
    return sendWords(movie, MV_CMD_LOOP_COUNT, count);
}

int mvGetPlayLoopMode(MVid movie)
{
    return readOr(movie, [](MVplayback pb) { return pb->loopMode.load(); });
}

int mvGetPlayLoopLimit(MVid movie)
{
    return readOr(movie, [](MVplayback pb) { return pb->loopLimit.load(); });
}

int mvGetPlayLoopCount(MVid movie)
{
    return readOr(movie, [](MVplayback pb) { return pb->loopCount.load(); });
}

int mvSetEnableAudio(MVid movie, int flag)
{
    return sendWords(movie, MV_CMD_ENABLE_AUDIO, flag);
}

int mvGetEnableAudio(MVid movie)
{
    return readOr(movie, [](MVplayback pb) { return pb->audioEnabled.load(); });
}

int mvSetPrimaryAudio(MVid movie)
{
    MVplayback pb = __mvPB_InstanceOf(movie);
    if (!pb)
        return -1;
    // A silent movie succeeds without becoming primary, so the previous choice stands.
    if (!pb->hasAudio)
        return 0;
    // From here on, __mvPB_InitAudioPort leaves the device rate alone for other movies.
    __mvPB_PrimaryAudio = movie;
    __mvPB_QuietAudioErrors();
    __mvPB_SetDeviceRate(pb->audioRate);
    __mvPB_RestoreAudioErrors();
    return 0;
}

MVid mvGetPrimaryAudio()
{
    return __mvPB_PrimaryAudio;
}

MVid __mvPB_GetPrimaryAudio()
{
    return __mvPB_PrimaryAudio;
}

// Records the choice alone; unlike mvSetPrimaryAudio it does not touch the device rate.
void __mvPB_SetPrimaryAudio(MVid movie)
{
    __mvPB_PrimaryAudio = movie;
}

int mvShowCurrentFrame(MVid movie)
{
    return sendWords(movie, MV_CMD_SHOW_FRAME);
}

void mvSetFrameDisplay(int flag)
{
    __mvPB_FrameDisplayFlag = flag;
}

int mvGetFrameDisplay()
{
    return __mvPB_FrameDisplayFlag;
}

int __mvPB_InitGLLock()
{
    if (__mvPB_GLSem)
        return 0;
    usptr_t* arena = __mvPB_Arena();
    if (!arena)
        return -1;
    // A count of 1 makes the semaphore a lock: one holder at a time, the rest wait.
    __mvPB_GLSem = usnewsema(arena, 1);
    return __mvPB_GLSem ? 0 : __mvFail(errno);
}

void __mvPB_DestroyGLLock()
{
    if (__mvPB_GLSem)
        usfreesema(__mvPB_GLSem, __mvPB_Arena());
    // Cleared so that the next grab creates a new semaphore.
    __mvPB_GLSem = nullptr;
}

// The lock does not nest: a thread that grabs it twice waits for itself. mvReleaseOpenGLWindow
// holds it while its release callback runs, so that callback must not grab it.
void mvGrabUlmoGL()
{
    if (__mvPB_InitGLLock() == 0)
        uspsema(__mvPB_GLSem);
}

void mvReleaseUlmoGL()
{
    usvsema(__mvPB_GLSem);
}
