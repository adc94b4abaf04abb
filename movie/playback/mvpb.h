#ifndef MOVIE_PLAYBACK_MVPB_H
#define MOVIE_PLAYBACK_MVPB_H

// The playback engine's own state, shared by its threads.
//
// Threads (std::thread, all in this process):
// - the main playback thread: takes commands, requests frames, draws them, sends events;
// - the file-I/O thread: reads the requested frame of an instance into its image buffer;
// - one clock thread per instance: an audio thread (writes each frame's sound to the
//   instance's audio port, whose small queue paces it) or a timer thread (advances by the
//   time passed).
// Each thread ends when it sees its stop flag, woken through its descriptor, and is joined by
// whoever stops it. No thread is ever signalled.
//
// Ownership: the instance owns its buffers, semaphores, port and clock thread; the movie and
// its tracks belong to the movie library. The playback list is changed only by the
// application thread; the main and file-I/O threads each keep their own list of the
// instances registered with them (commands 19 and 20), so they never walk the shared list.
// Fields that more than one thread writes or reads are atomics; the table of each field's
// writer: main, I/O, clock, app.

#include "movie/playback/mvplay.h"

#include "audio/al.h"
#include "platform/ostrel/ulocks.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sys/times.h>
#include <thread>

// Commands of the channel from the application thread to the main playback thread.
enum {
    MV_CMD_NONE = 0,
    MV_CMD_VIEW_OFFSET = 1,
    MV_CMD_VIEW_SIZE = 2,
    MV_CMD_VIEW_BACKGROUND = 3,
    MV_CMD_RESIZE_WINDOW = 4,
    MV_CMD_SET_FRAME = 6,
    MV_CMD_SCRUB_FRAME = 7,
    MV_CMD_ENABLE_AUDIO = 8,
    MV_CMD_LOOP_MODE = 10,
    MV_CMD_LOOP_LIMIT = 11,
    MV_CMD_LOOP_COUNT = 12,
    MV_CMD_SPEED = 14,
    MV_CMD_EVERY_FRAME = 15,
    MV_CMD_SHOW_FRAME = 16,
    MV_CMD_STOP = 17,
    MV_CMD_PLAY = 18,
    MV_CMD_NEW_PLAYBACK = 19,
    MV_CMD_REM_PLAYBACK = 20
};

struct _MVplayback;
typedef struct _MVplayback* MVplayback;

// The one command record. Pointers and the speed have fields of their own (they do not fit
// 32-bit argument words here).
struct MVplayCommand {
    int32_t command;
    MVplayback instance;
    int32_t words[4]; // words 1 to 4
    double speed; // command 14
    uint16_t rgb[3]; // command 3
    Display* display; // command 4
    Window window;
    GLXContext context;
};

// A stop flag with the descriptor that wakes the thread waiting on it.
struct MVthreadStop {
    std::atomic<int> stop {0};
    int wakeFD = -1;
};

struct _MVplayback {
    int id;
    MVid movie;
    MVid audioTrack;
    MVid imageTrack;
    int hasAudio;
    int isMPEG1;
    int width, height;
    float frameRate;
    std::atomic<int> trackLength;
    std::atomic<int> loopMode;
    int audioChannels;
    int sampleWidth;
    int audioRate;
    int samplesPerFrame;
    int frameSamples; // clock
    void* imageBuffer; // I/O writes, main reads
    int imageBufferSize;
    int imagePinned;
    void* audioBuffer; // clock
    int audioBufferSize;
    int audioPinned;
    void* resampleBuffer; // clock (grown by command 14 while stopped)
    int resampleBufferSize;
    clock_t instrumentStart; // main
    int instrumentFrames; // main
    std::atomic<int> currentFrame; // clock, commands
    std::atomic<int> startFrame, endFrame;
    std::atomic<int> displayedFrame; // I/O
    int audioFrame; // clock
    std::atomic<int> errorCode; // I/O, clock; main clears
    ALport audioPort;
    // The gate the clock waits at while stopped or frozen, under gateLock: whether it is open,
    // and whether the clock is parked at it. A halt or freeze waits for the clock to be parked,
    // not for it to answer: a clock that has not come through since the play never will.
    bool gateOpen;
    bool clockParked;
    std::mutex gateLock;
    std::condition_variable gateChanged;
    usema_t* tickSem;
    int tickFD;
    usema_t* requestSem;
    int requestFD;
    usema_t* readySem;
    int readyFD;
    std::atomic<int> audioEnabled;
    std::atomic<int> loopLimit;
    std::atomic<int> loopCount;
    std::atomic<double> speed;
    std::atomic<double> actualRate;
    std::atomic<int> frameDelay;
    int resampledSamples; // clock
    std::atomic<int> playEveryFrame;
    std::atomic<int> playing;
    std::atomic<int> atEnd;
    std::atomic<int> haltRequest, freezeRequest;
    std::atomic<int> frameRequested, stopPending;
    // What the main and file-I/O threads saw ready in their current pass; any thread may
    // clear them to drop an event of that pass.
    std::atomic<int> tickSeen, readySeen, requestSeen;
    Window window;
    Display* display;
    GLXContext glContext;
    uint16_t windowHeight;
    int16_t viewX, viewY;
    uint16_t viewWidth, viewHeight;
    int16_t originX, originY;
    uint16_t zoomedWidth, zoomedHeight;
    uint16_t backgroundRed, backgroundGreen, backgroundBlue;
    double zoom;
    // The clock thread and the stop that ends it; its wake descriptor also cuts a timer
    // thread's sleep short when it is halted or frozen.
    std::thread clock;
    MVthreadStop clockStop;
    int32_t resampleLast8[4]; // per instance: the last input sample per channel
    int32_t resampleLast16[4];
    MVplayback prev, next;
};

// Globals and command channel.
extern int __mvPB_CheckInterval;
int __mvPB_InitOpenGLPlaybackGlobals(Display* display, Window window, GLXContext context);
int __mvPB_IsInitialized();
int __mvPB_CreatePlaybackList();
int __mvPB_PlaybackListInitialized();
void __mvPB_GetPlaybackList(MVplayback* sentinel);
MVplayback __mvPB_GetNewMovie();
void __mvPB_SetNewMovie(MVplayback instance);
int __mvPB_InitCmdFD();
void __mvPB_DestroyCmd();
int __mvPB_InitPlaybackThread();
void __mvPB_KillPlaybackThread();
// Fills the record and runs it on the main playback thread; its status.
int __mvPB_Command(MVplayCommand cmd);
int __mvPB_SendCommand();
void __mvPB_DestroyPlaybackGlobals();
void __mvPB_ExitHandler();
int __mvPB_CommandFD();
// The main playback thread's stop: its wake descriptor, whether it is asked, its handshake.
int __mvPB_PlaybackStopFD();
int __mvPB_PlaybackStopRequested();
void __mvPB_MarkPlaybackThreadReady();
void __mvPBmain_ProcessCommand();

// Main playback thread.
void __mvPB_MainPlaybackThread();
void __mvPBmain_ProcessTimerTick(MVplayback pb);
void __mvPBmain_ProcessIOReady(MVplayback pb);
int __mvPBmain_RequestNextFrame(MVplayback pb);
void __mvPBmain_PaintFrame(MVplayback pb);
void __mvPBmain_PaintBackground(MVplayback pb);
void __mvPBmain_Paint(MVplayback pb);
void __mvPBmain_HaltTimer(MVplayback pb);
void __mvPBapi_FreezeTimer(MVplayback pb);
void __mvPBmain_SendStop(MVplayback pb);
int __mvPBmain_InternalNewPlayback(const MVplayCommand& cmd);
int __mvPBmain_InternalRemPlayback(const MVplayCommand& cmd);
void __mvPBmain_Stop(const MVplayCommand& cmd);
void __mvPB_ClearInstrument(MVplayback pb);
void __mvPB_InitInstrument(MVplayback pb);
void __mvPB_Instrument(MVplayback pb);
// The main thread's own list of registered instances, in registration order.
void __mvPBmain_Forget(MVplayback pb);

// Instances.
int __mvPB_Create(MVplayback* out);
void __mvPB_Init(MVplayback pb, MVid movie, Display* display, Window window, GLXContext ctx);
int __mvPB_Open(MVplayback pb);
int __mvPB_Close(MVplayback pb);
int __mvPB_Destroy(MVplayback pb);
int __mvPB_FindByMovieID(MVid movie, MVplayback* out);
int __mvPB_Find(int id, MVplayback* out);
int __mvPB_ID(MVplayback pb);
// The movie's first instance, or null with 1001: the instance the public functions act on.
MVplayback __mvPB_InstanceOf(MVid movie);
// Sends the command for the instance; -1 for a null one (its 1001 already set).
int __mvPB_SendToInstance(MVplayback pb, MVplayCommand cmd);
int __mvPB_MovieHasAudio(MVplayback pb);
int __mvPB_CloseHackForPublicAPI(MVid movie);
int __mvCalcBufferSizes(MVplayback pb);
int __mvPB_InitVideoBuffers(MVplayback pb);
void __mvPB_FreeVideoBuffers(MVplayback pb);
int __mvPB_InitAudioBuffers(MVplayback pb);
void __mvPB_FreeAudioBuffers(MVplayback pb);
int __mvPB_InitAudioPort(MVplayback pb);
int __mvPB_FreeAudioPort(MVplayback pb);
int __mvPBapi_InitVideoSemaphores(MVplayback pb);
int __mvPB_StartNewTimerThread(MVplayback pb);
int __mvPB_KillTimerThread(MVplayback pb);
int __mvPB_FreeSemaphores(MVplayback pb);
int __mvPBapi_RemoveMovie(MVplayback pb);
// The standard output rate nearest to a movie's sound rate.
int __mvPB_SnapAudioRate(int rate);

// File-I/O thread.
int __mvPB_InitFileIOThread();
void __mvPB_KillFileIOThread();
int __mvPB_OnFileIOThread();
void __mvPB_ClearFileIORequests(MVplayback pb);
void __mvPB_RemoveFromFileIO(MVplayback pb);
void __mvPB_HandToFileIO(MVplayback pb);
int __mvPBio_PrepareVideo(MVplayback pb);
void __mvPBio_AckVideo(MVplayback pb);

// Clock threads.
void __mvPB_TimerThread(MVplayback pb);
void __mvPB_AudioThread(MVplayback pb);
int __mvPBaud_NextFrame(MVplayback pb, int n);
int __mvPB_CheckBounds(MVplayback pb, int* frame);
int __mvPBaud_PrepareAudio(MVplayback pb);
void __mvPBaud_PlayAudioSamples(MVplayback pb);
// Sample frames kept queued ahead of the frame on show, and silence of that length.
int __mvPBaud_CushionFrames(MVplayback pb);
void __mvPBaud_PlayCushion(MVplayback pb);
int __mvPB_CalcSamplesFromSpeed(MVplayback pb, int n);
void __mvPB_CalcDelayFromSpeed(MVplayback pb);
int __mvPB_InitResampledAudioBuffer(MVplayback pb);
// The clock's gate: play opens it; a halt, a freeze or a stop at a bound closes it.
void __mvPB_OpenGate(MVplayback pb);
void __mvPB_CloseGate(MVplayback pb);
// Passes the gate once it is open and leaves it open; 1 when the clock is to end instead.
int __mvPB_WaitAtGate(MVplayback pb);
// Closes the gate, raises the request (a halt or a freeze) and waits until the clock is parked
// at the gate; answers 1 when the clock parked without taking the request (it had not come
// through the gate since the play), which is then cleared.
int __mvPB_ParkClock(MVplayback pb, std::atomic<int>* request);
// Lets a clock asked to stop out of its gate.
void __mvPB_ReleaseClock(MVplayback pb);
double __mvPB_GetSlowThreshold();
// Wakes a clock thread out of its sleep.
void __mvPB_WakeClock(MVplayback pb);

// Resamplers (linear), over interleaved samples.
void __mvInterpolate16Poly1(const int16_t* in, int16_t* out, int inFrames, int outFrames,
                            int channels, int32_t* last, float step);
void __mvDecimate16Poly1(const int16_t* in, int16_t* out, int inFrames, int outFrames, int channels,
                         int32_t* last, float step);
void __mvInterpolate8Poly1(const int8_t* in, int8_t* out, int inFrames, int outFrames, int channels,
                           int32_t* last, float step);
void __mvDecimate8Poly1(const int8_t* in, int8_t* out, int inFrames, int outFrames, int channels,
                        int32_t* last, float step);

// Events, GL lock, primary audio.
int __mvEV_SendEvent(MVplayback pb, int bit);
int __mvEV_CreateQueue();
void __mvEV_DestroyEventQueue();
void __mvEV_DestroyAllEvents();
int __mvPB_InitGLLock();
void __mvPB_DestroyGLLock();
MVid __mvPB_GetPrimaryAudio();
void __mvPB_SetPrimaryAudio(MVid movie);
double __mvPBapi_CalcZoom(MVplayback pb, int w, int h);
void __mvPBapi_CalcActualOrigin(MVplayback pb, int x, int y, int* ox, int* oy);
int __mvPB_NearestKeyFrame(MVid track, int frame, int last);

// Command handlers of the interface (main thread).
void __mvPBmain_SetViewOffset(const MVplayCommand& cmd);
void __mvPBmain_SetViewSize(const MVplayCommand& cmd);
void __mvPBmain_SetViewBackground(const MVplayCommand& cmd);
void __mvPBmain_ResizeWindow(const MVplayCommand& cmd);
void __mvPBmain_SetFrame(const MVplayCommand& cmd);
void __mvPBmain_ScrubFrame(const MVplayCommand& cmd);
void __mvPBmain_SetSpeed(const MVplayCommand& cmd);
void __mvPBmain_SetSyncTimeBase(const MVplayCommand& cmd);
void __mvPBmain_ShowFrame(const MVplayCommand& cmd);
void __mvPBmain_Play(const MVplayCommand& cmd);

// The arena, and poll semaphores made in it (only when not yet made) with their descriptors.
usptr_t* __mvPB_Arena();
int __mvPB_NewPollSema(usema_t** sema, int* fd);
void __mvPB_FreePollSema(usema_t** sema, int* fd);
// The audio library's error handler, silenced around port calls by any number of threads.
void __mvPB_QuietAudioErrors();
void __mvPB_RestoreAudioErrors();
void __mvPB_SetDeviceRate(int rate);

// Thread helpers: stop flags with wake descriptors, pinning, sleeping one tick.
int __mvPB_InitStop(MVthreadStop* stop);
void __mvPB_FreeStop(MVthreadStop* stop);
void __mvPB_RequestStop(MVthreadStop* stop);
void __mvPB_Wake(MVthreadStop* stop);
void __mvPB_DrainWake(MVthreadStop* stop);
void __mvPB_Nap();
// Takes a poll semaphore as long as it has units.
void __mvPB_Drain(usema_t* sema);
// Pins a buffer; a failure (small locked-memory limits) is only a warning: 1 pinned, 0 not.
int __mvPB_Pin(void* buf, int size);
void __mvPB_Unpin(void* buf, int size, int pinned);
// Process clock ticks and their rate (times, sysconf).
clock_t __mvPB_Ticks();
long __mvPB_TicksPerSecond();

#endif
