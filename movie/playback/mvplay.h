#ifndef MOVIE_PLAYBACK_MVPLAY_H
#define MOVIE_PLAYBACK_MVPLAY_H

// Playing movies into GL windows.
//
// A movie bound to a window (mvBindOpenGLWindow) gets a playback instance; threads of the
// engine read its frames, draw them into the window and send its sound to an audio port. The
// functions are called from one application thread (the X event loop's); those that change
// playback hand a command to the engine's main thread and wait for it. Playback events
// (frames shown, stops, errors, slow playback) are queued for the application, whose event
// loop watches the descriptor of mvGetEventFD.
//
// The display must have been opened after XInitThreads: the engine draws from its own thread.
// An application that draws into a window or GL context that a movie uses brackets its own
// drawing with mvGrabUlmoGL and mvReleaseUlmoGL and leaves no context current afterwards.
//
// A function given a movie without a playback instance answers -1 with mvErrno 1001 (the
// getters answer -1 likewise).

#include "movie/mv.h"

#include <X11/Xlib.h>
#include <GL/glx.h>

#include <stdint.h>
#pragma GCC visibility push(default)

#ifdef __cplusplus
extern "C" {
#endif

// Event types, and the bits that select them (mvSetSelectEvents).
enum { MV_EVENT_FRAME = 1, MV_EVENT_STOP = 2, MV_EVENT_ERROR = 3, MV_EVENT_SLOW = 4 };
enum {
    MV_EVENT_MASK_FRAME = 2,
    MV_EVENT_MASK_STOP = 4,
    MV_EVENT_MASK_ERROR = 8,
    MV_EVENT_MASK_SLOW = 16
};

// Loop modes.
enum { MV_LOOP_NONE = 0, MV_LOOP_CONTINUOUSLY = 1, MV_LOOP_SWINGING = 2 };

// The primary-audio word when no movie is chosen.
enum { MV_NO_PRIMARY_AUDIO = 7 };

typedef struct {
    int32_t type;
    uint32_t time; // milliseconds of the process's clock
    MVid movie;
    int32_t frame; // the frame shown when the event was made
    int32_t value; // error events: the error number; slow events: 0
} MVevent;

int mvBindOpenGLWindow(MVid movie, Display* display, Window window, GLXContext context);
int mvSetNumMoviesHint(int count);
int mvGetNumMoviesHint(void);

int mvPlay(MVid movie);
int mvStop(MVid movie);
int mvSetCurrentFrame(MVid movie, int frame);
int mvGetCurrentFrame(MVid movie);
int mvScrubCurrentFrame(MVid movie, int frame);
int mvSetStartFrame(MVid movie, int frame);
int mvSetEndFrame(MVid movie, int frame);
int mvGetStartFrame(MVid movie);
int mvGetEndFrame(MVid movie);
// Speed 1.0 is normal, negative plays backwards; 0 is refused (-1, 1008).
int mvSetPlaySpeed(MVid movie, double speed);
double mvGetPlaySpeed(MVid movie);
int mvGetActualFrameRate(MVid movie, double* rate);
int mvSetPlayEveryFrame(MVid movie, int flag);
int mvGetPlayEveryFrame(MVid movie);
int mvSetPlayLoopMode(MVid movie, int mode);
int mvSetPlayLoopLimit(MVid movie, int limit);
int mvSetPlayLoopCount(MVid movie, int count);
int mvGetPlayLoopMode(MVid movie);
int mvGetPlayLoopLimit(MVid movie);
int mvGetPlayLoopCount(MVid movie);
int mvSetEnableAudio(MVid movie, int flag);
int mvGetEnableAudio(MVid movie);
int mvSetPrimaryAudio(MVid movie);
MVid mvGetPrimaryAudio(void);

// View geometry: window pixels, origin at the bottom left unless bottomLeft is 0.
int mvSetViewOffset(MVid movie, int x, int y, int bottomLeft);
int mvGetViewOffset(MVid movie, int* x, int* y, int bottomLeft);
int mvQueryViewOffset(MVid movie, int x, int y, int* imageX, int* imageY, int bottomLeft);
int mvSetViewSize(MVid movie, int width, int height);
int mvGetViewSize(MVid movie, int* width, int* height);
int mvQueryViewSize(MVid movie, int width, int height, int* imageWidth, int* imageHeight);
int mvSetViewBackground(MVid movie, int red, int green, int blue);
int mvGetViewBackground(MVid movie, int* red, int* green, int* blue);
int mvResizeOpenGLWindow(Display* display, Window window, GLXContext context);
int mvShowCurrentFrame(MVid movie);
void mvSetFrameDisplay(int flag);
int mvGetFrameDisplay(void);

void mvGrabUlmoGL(void);
void mvReleaseUlmoGL(void);
// Runs release(display, data), which destroys GL contexts that drew into window (None once the
// window is gone), under the GL lock; the window may be destroyed afterwards. Contexts current
// on the calling thread are unbound first, and none is current afterwards: GL code binds its
// context before it draws.
void mvReleaseOpenGLWindow(Display* display, Window window, void (*release)(Display*, void*),
                           void* data);
// Destroys a context that drew into window as mvReleaseOpenGLWindow does; the movies bound
// with it are closed before.
void mvDestroyOpenGLContext(Display* display, Window window, GLXContext context);

int mvGetEventFD(int* fd);
void mvSetSelectEvents(int mask);
int mvGetSelectEvents(void);
int mvPendingEvents(void);
// Both answer -1 and leave the record alone when no event is pending.
int mvNextEvent(MVevent* event);
int mvPeekEvent(MVevent* event);

void mvSetSlowThreshold(double threshold);
double mvGetSlowThreshold(void);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
#endif
