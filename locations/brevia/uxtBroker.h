// The request broker of the online-book viewer: a running viewer owns the selection
// "KWB_BREVIA", and a request is one line of text written into the property
// "KWB_BREVIA_REQUEST" of the owner's window:
//   command="…" book="…" shelf="…" attribute="…" style="…" restricted="N"
// Each request returns 1 when it reached a viewer without an X error, else 0.
#ifndef LOCATIONS_BREVIA_UXTBROKER_H
#define LOCATIONS_BREVIA_UXTBROKER_H

typedef struct _XDisplay Display;

// Records the display and interns the two atoms; must come before the first request.
int KWBBreviaInit(Display* display);
// The folder of the viewer program "brevia" when BREVIAROOT is not set (default /usr/sbin);
// null restores the default.
void KWBBreviaSetRoot(const char* folder);
int KWBBreviaBookMsg(const char* book, const char* shelf, const char* attrib, const char* style,
                     int bRes);
int KWBBreviaLibraryMsg();
int KWBBreviaInitMsg();
int KWBBreviaCloseViewersMsg(int bRes);
// The text of a request (buffer sized from its strings).
char* KWBBreviaRequestText(const char* command, const char* book, const char* shelf,
                           const char* attribute, const char* style, int restricted);
// One second of waiting for a viewer to come up (no events are handled meanwhile).
void KWBBreviaWaitSecond();
// True when some client owns "KWB_BREVIA".
int KWBBreviaRunning();
// The name of the display the requests go to; empty before KWBBreviaInit.
const char* KWBBreviaDisplayName();

#endif
