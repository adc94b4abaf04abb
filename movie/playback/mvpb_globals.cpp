// The engine's process-wide part: initialisation on the first bind, the playback list, the
// command channel to the main playback thread, and the handler that ends it all at exit.
//
// The channel carries one command at a time from the one application thread: the caller fills
// the record under CmdLock, posts CmdSem (whose descriptor the main thread watches) and waits
// on CmdWaitSem; the main thread runs the command with CmdLock held and posts the reply after
// releasing it.

#include "movie/playback/mvpb.h"

#include "movie/mv_core.h"
#include "movie/mv_movie.h"

#include <cerrno>
#include <cstdlib>
#include <new>

namespace {

int __mvPB_Initialized = 0;
MVplayback __mvPB_PlaybackList = nullptr;
MVplayback __mvPB_NewMovie = nullptr;
MVplayCommand __mvPB_NextCmd {};
int __mvPB_CmdStatus = 0;
usema_t* __mvPB_CmdSem = nullptr;
int __mvPB_CmdFD = 0;
usema_t* __mvPB_CmdWaitSem = nullptr;
usema_t* __mvPB_CmdLock = nullptr;
std::thread __mvPB_PlaybackThread;
MVthreadStop __mvPB_PlaybackStop;
std::atomic<int> __mvPB_PlaybackInitialized {0};
bool exitHandlerRegistered = false;

void mainThreadEntry()
{
    __mvPB_MainPlaybackThread();
}

} // namespace

int __mvPB_IsInitialized()
{
    return __mvPB_Initialized;
}

int __mvPB_CreatePlaybackList()
{
    MVplayback sentinel = new (std::nothrow) _MVplayback;
    if (!sentinel) {
        __mvSetErrno(ENOMEM);
        return -1;
    }
    __mvPB_Init(sentinel, 0, nullptr, 0, nullptr);
    sentinel->next = sentinel->prev = nullptr;
    __mvPB_PlaybackList = sentinel;
    return 0;
}

int __mvPB_PlaybackListInitialized()
{
    return __mvPB_PlaybackList != nullptr;
}

void __mvPB_GetPlaybackList(MVplayback* sentinel)
{
    *sentinel = __mvPB_PlaybackList;
}

MVplayback __mvPB_GetNewMovie()
{
    return __atomic_load_n(&__mvPB_NewMovie, __ATOMIC_ACQUIRE);
}

void __mvPB_SetNewMovie(MVplayback instance)
{
    __atomic_store_n(&__mvPB_NewMovie, instance, __ATOMIC_RELEASE);
}

int __mvPB_InitCmdFD()
{
    usptr_t* arena = __mvPB_Arena();
    if (!arena || __mvPB_NewPollSema(&__mvPB_CmdSem, &__mvPB_CmdFD) != 0)
        return -1;
    __mvPB_CmdWaitSem = usnewsema(arena, 0);
    if (!__mvPB_CmdWaitSem)
        return __mvFail(errno);
    __mvPB_CmdLock = usnewsema(arena, 1);
    if (!__mvPB_CmdLock)
        return __mvFail(errno);
    return 0;
}

void __mvPB_DestroyCmd()
{
    usptr_t* arena = __mvPB_Arena();
    __mvPB_FreePollSema(&__mvPB_CmdSem, &__mvPB_CmdFD);
    if (__mvPB_CmdWaitSem) {
        usfreesema(__mvPB_CmdWaitSem, arena);
        __mvPB_CmdWaitSem = nullptr;
    }
    if (__mvPB_CmdLock) {
        usfreesema(__mvPB_CmdLock, arena);
        __mvPB_CmdLock = nullptr;
    }
}

int __mvPB_CommandFD()
{
    return __mvPB_CmdFD;
}

int __mvPB_PlaybackStopFD()
{
    return __mvPB_PlaybackStop.wakeFD;
}

int __mvPB_PlaybackStopRequested()
{
    return __mvPB_PlaybackStop.stop.load();
}

void __mvPB_MarkPlaybackThreadReady()
{
    __mvPB_PlaybackInitialized = 1;
}

int __mvPB_InitPlaybackThread()
{
    if (__mvPB_InitStop(&__mvPB_PlaybackStop) != 0)
        return -1;
    __mvPB_PlaybackInitialized = 0;
    try {
        __mvPB_PlaybackThread = std::thread(mainThreadEntry);
    } catch (...) {
        __mvPB_FreeStop(&__mvPB_PlaybackStop);
        return __mvFail(EAGAIN);
    }
    while (!__mvPB_PlaybackInitialized)
        __mvPB_Nap();
    return 0;
}

void __mvPB_KillPlaybackThread()
{
    if (!__mvPB_PlaybackThread.joinable())
        return;
    __mvPB_RequestStop(&__mvPB_PlaybackStop);
    __mvPB_PlaybackThread.join();
    __mvPB_FreeStop(&__mvPB_PlaybackStop);
}

int __mvPB_SendCommand()
{
    __mvSetErrno(0);
    usvsema(__mvPB_CmdSem);
    uspsema(__mvPB_CmdWaitSem);
    return __mvPB_CmdStatus;
}

int __mvPB_Command(MVplayCommand cmd)
{
    uspsema(__mvPB_CmdLock);
    __mvPB_NextCmd = cmd;
    usvsema(__mvPB_CmdLock);
    return __mvPB_SendCommand();
}

void __mvPBmain_ProcessCommand()
{
    uspsema(__mvPB_CmdLock);
    __mvPB_CmdStatus = 0;
    const MVplayCommand cmd = __mvPB_NextCmd;
    switch (cmd.command) {
    case MV_CMD_VIEW_OFFSET:
        __mvPBmain_SetViewOffset(cmd);
        break;
    case MV_CMD_VIEW_SIZE:
        __mvPBmain_SetViewSize(cmd);
        break;
    case MV_CMD_VIEW_BACKGROUND:
        __mvPBmain_SetViewBackground(cmd);
        break;
    case MV_CMD_RESIZE_WINDOW:
        __mvPBmain_ResizeWindow(cmd);
        break;
    case MV_CMD_SET_FRAME:
        __mvPBmain_SetFrame(cmd);
        break;
    case MV_CMD_SCRUB_FRAME:
        __mvPBmain_ScrubFrame(cmd);
        break;
    case MV_CMD_ENABLE_AUDIO:
        cmd.instance->audioEnabled = cmd.words[0];
        break;
    case MV_CMD_LOOP_MODE:
        cmd.instance->loopMode = cmd.words[0];
        break;
    case MV_CMD_LOOP_LIMIT:
        cmd.instance->loopLimit = cmd.words[0];
        break;
    case MV_CMD_LOOP_COUNT:
        cmd.instance->loopCount = cmd.words[0];
        break;
    case MV_CMD_SPEED:
        __mvPBmain_SetSpeed(cmd);
        break;
    case MV_CMD_EVERY_FRAME:
        __mvPBmain_SetSyncTimeBase(cmd);
        break;
    case MV_CMD_SHOW_FRAME:
        __mvPBmain_ShowFrame(cmd);
        break;
    case MV_CMD_STOP:
        __mvPBmain_Stop(cmd);
        break;
    case MV_CMD_PLAY:
        __mvPBmain_Play(cmd);
        break;
    case MV_CMD_NEW_PLAYBACK:
        __mvPB_CmdStatus = __mvPBmain_InternalNewPlayback(cmd);
        break;
    case MV_CMD_REM_PLAYBACK:
        __mvPB_CmdStatus = __mvPBmain_InternalRemPlayback(cmd);
        break;
    default:
        break;
    }
    __mvPB_NextCmd.command = MV_CMD_NONE;
    uspsema(__mvPB_CmdSem);
    usvsema(__mvPB_CmdLock);
    usvsema(__mvPB_CmdWaitSem);
}

// A failed step undoes the ones before it, so that a later bind starts afresh.
int __mvPB_InitOpenGLPlaybackGlobals(Display*, Window, GLXContext)
{
    if (!__mvPB_PlaybackList && __mvPB_CreatePlaybackList() != 0)
        return -1;
    if (!exitHandlerRegistered) {
        atexit(__mvPB_ExitHandler);
        exitHandlerRegistered = true;
    }
    if (__mvPB_InitCmdFD() != 0 || __mvPB_InitGLLock() != 0 || __mvPB_InitPlaybackThread() != 0 ||
        __mvPB_InitFileIOThread() != 0) {
        int code = mvErrno;
        __mvPB_ExitHandler();
        __mvSetErrno(code);
        return -1;
    }
    __mvSetPlaybackCloseHook(__mvPB_CloseHackForPublicAPI);
    __mvPB_Initialized = 1;
    return 0;
}

void __mvPB_DestroyPlaybackGlobals()
{
    __mvPB_KillPlaybackThread();
    __mvPB_KillFileIOThread();
    __mvEV_DestroyEventQueue();
    __mvEV_DestroyAllEvents();
    __mvPB_DestroyCmd();
    __mvPB_DestroyGLLock();
}

// Also callable before exit (the engine then starts again on the next bind); a second call
// finds nothing left to do.
void __mvPB_ExitHandler()
{
    // The process may end on an engine thread (an X error on the display it draws on): that
    // thread cannot wait for itself, and the others end with the process.
    if (std::this_thread::get_id() == __mvPB_PlaybackThread.get_id() || __mvPB_OnFileIOThread())
        return;
    if (__mvPB_PlaybackList) {
        MVplayback pb = __mvPB_PlaybackList->next;
        while (pb) {
            MVplayback next = pb->next;
            __mvPB_Close(pb);
            __mvPB_Destroy(pb);
            pb = next;
        }
        delete __mvPB_PlaybackList;
        __mvPB_PlaybackList = nullptr;
    }
    __mvPB_DestroyPlaybackGlobals();
    __mvSetPlaybackCloseHook(nullptr);
    __mvPB_Initialized = 0;
}
