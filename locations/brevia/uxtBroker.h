// The request broker of the online-book viewer: a running viewer owns the selection
// "KWB_BREVIA", and a request is one line of text written into the property
// "KWB_BREVIA_REQUEST" of the owner's window:
//   command="…" book="…" shelf="…" attribute="…" style="…" restricted="N"
// followed by its NUL. Requests are appended, so the property may hold several from different
// clients, one after another, until the viewer takes them all by deleting it.
// A viewer that is still starting is waited for in the application's event loop, never by
// blocking it: its requests are queued and delivered once it owns the selection, and the user
// is told when it does not within the wait.
#ifndef LOCATIONS_BREVIA_UXTBROKER_H
#define LOCATIONS_BREVIA_UXTBROKER_H

#include <sys/types.h>
#pragma GCC visibility push(default)

typedef struct _XDisplay Display;
typedef struct _XtAppStruct* XtAppContext;

// Records the display and interns the two atoms; must come before the first request. Without
// the application's event loop nothing is waited for: a request needs a running viewer.
int KWBBreviaInit(Display* display);
int KWBBreviaInit(Display* display, XtAppContext app);
// The folder of the viewer program "brevia" when BREVIAROOT is not set (default /usr/sbin);
// null restores the default.
void KWBBreviaSetRoot(const char* folder);
// How long a started viewer has to take its selection before its requests are dropped, in
// seconds (61 by default; 0 or less restores it).
void KWBBreviaSetWait(int seconds);
// Each request returns 1 when it was delivered to a viewer without an X error, or was queued
// for a viewer that is starting; 0 when no viewer runs and none can be started, or on an X
// error during delivery.
int KWBBreviaBookMsg(const char* book, const char* shelf, const char* attrib, const char* style,
                     int bRes);
int KWBBreviaLibraryMsg();
int KWBBreviaInitMsg();
int KWBBreviaCloseViewersMsg(int bRes);
// The text of a request (buffer sized from its strings).
char* KWBBreviaRequestText(const char* command, const char* book, const char* shelf,
                           const char* attribute, const char* style, int restricted);
// True when some client owns "KWB_BREVIA".
int KWBBreviaRunning();
// The name of the display the requests go to; empty before KWBBreviaInit.
const char* KWBBreviaDisplayName();
// Calls done(data, 1) once some client owns "KWB_BREVIA", or done(data, 0) when none has
// after the given seconds, or as soon as the viewer process given (when not -1) has ended; the
// application's events are handled meanwhile. 0, with nothing called, without the
// application's event loop.
int KWBBreviaAwaitViewer(int seconds, void (*done)(void* data, int seen), void* data,
                         pid_t viewer = -1);
// Forgets the waits whose data this is (its owner goes).
void KWBBreviaCancelWaits(void* data);
// True while a wait for a starting viewer runs.
int KWBBreviaStarting();
// The number of requests queued for a starting viewer.
int KWBBreviaPending();

#pragma GCC visibility pop
#endif
