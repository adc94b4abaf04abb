#include "locations/brevia/uxtBroker.h"

#include <unistd.h>

#include <X11/Intrinsic.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "locations/books/JmBookDialogs.h"
#include "locations/sources/ProcessRunner.h"

namespace {

using Clock = std::chrono::steady_clock;

// A wait for a starting viewer to own the selection.
struct ViewerWait {
    Clock::time_point deadline;
    void (*done)(void*, int);
    void* data;
};

Display* brokerDisplay = nullptr;
XtAppContext brokerApp = nullptr;
Atom requestAtom = 0;
Atom breviaAtom = 0;
bool breviaError = false;
std::string viewerRoot = "/usr/sbin";
std::vector<ViewerWait> waits;
// Requests for the viewer that is starting, in the order they were made.
std::vector<std::string> pending;
XtIntervalId pollTimer = 0;

// The seconds a started viewer has to own the selection.
const int kDefaultWait = 61;
int answerWait = kDefaultWait;
// How often a wait asks the server for the selection's owner.
const unsigned long kPollMs = 100;

const char kNoAnswer[] = "ULMO BreVia did not answer, so the book was not shown.\n"
                         "If it is still starting, open the book again once its window shows.";

void internAtoms()
{
    if (!brokerDisplay)
        return;
    if (!requestAtom)
        requestAtom = XInternAtom(brokerDisplay, "KWB_BREVIA_REQUEST", False);
    if (!breviaAtom)
        breviaAtom = XInternAtom(brokerDisplay, "KWB_BREVIA", False);
}

Window findBrevia()
{
    internAtoms();
    return brokerDisplay ? XGetSelectionOwner(brokerDisplay, breviaAtom) : None;
}

// Starts the viewer program in the background; 0 when it is missing or cannot be started.
int startBrevia()
{
    const char* root = getenv("BREVIAROOT");
    char path[512];
    int n = snprintf(path, sizeof path, "%s/%s", root ? root : viewerRoot.c_str(), "brevia");
    if (n < 0 || n >= static_cast<int>(sizeof path))
        return 0;
    if (access(path, X_OK) != 0)
        return 0;
    return ProcessRunner::startBackground({path}) < 0 ? 0 : 1;
}

int breviaErrorHandler(Display*, XErrorEvent*)
{
    breviaError = true;
    return 0;
}

const char* orEmpty(const char* text)
{
    return text ? text : "";
}

int deliver(Window viewer, const std::string& text)
{
    XErrorHandler previous = XSetErrorHandler(breviaErrorHandler);
    breviaError = false;
    XChangeProperty(brokerDisplay, viewer, requestAtom, requestAtom, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.c_str()),
                    static_cast<int>(text.size() + 1));
    XSync(brokerDisplay, False);
    XSetErrorHandler(previous);
    return breviaError ? 0 : 1;
}

void deliverPending(Window viewer)
{
    std::vector<std::string> texts;
    texts.swap(pending);
    for (const std::string& text : texts)
        deliver(viewer, text);
}

void poll(XtPointer, XtIntervalId*);

void armPoll()
{
    if (!pollTimer && !waits.empty() && brokerApp)
        pollTimer = XtAppAddTimeOut(brokerApp, kPollMs, poll, nullptr);
}

// The waits that are over are taken out before their callbacks run, so that a callback may
// wait again.
void poll(XtPointer, XtIntervalId*)
{
    pollTimer = 0;
    Window viewer = findBrevia();
    Clock::time_point now = Clock::now();
    std::vector<ViewerWait> over;
    for (auto it = waits.begin(); it != waits.end();) {
        if (viewer != None || now >= it->deadline) {
            over.push_back(*it);
            it = waits.erase(it);
        } else {
            ++it;
        }
    }
    armPoll();
    for (const ViewerWait& wait : over)
        wait.done(wait.data, viewer != None);
}

void requestsAnswered(void*, int seen)
{
    if (seen) {
        deliverPending(findBrevia());
    } else if (!pending.empty()) {
        pending.clear();
        jmPostMessage(JM_ERROR_DIALOG, JM_POST_PLAIN, kNoAnswer);
    }
}

// Queues the text for the viewer that is starting; a viewer is started unless one already is.
int queueRequest(const std::string& text)
{
    if (!brokerApp || (!KWBBreviaStarting() && !startBrevia()))
        return 0;
    if (pending.empty())
        KWBBreviaAwaitViewer(answerWait, requestsAnswered, &pending);
    pending.push_back(text);
    return 1;
}

int SendKWBBreviaMsg(const char* command, const char* book, const char* shelf,
                     const char* attribute, const char* style, int restricted)
{
    if (!brokerDisplay)
        return 0;
    char* text = KWBBreviaRequestText(command, book, shelf, attribute, style, restricted);
    if (!text)
        return 0;
    std::string request(text);
    free(text);
    Window viewer = findBrevia();
    if (viewer == None)
        return queueRequest(request);
    // Requests made while the viewer was starting go first.
    deliverPending(viewer);
    return deliver(viewer, request);
}

} // namespace

int KWBBreviaInit(Display* display)
{
    return KWBBreviaInit(display, nullptr);
}

int KWBBreviaInit(Display* display, XtAppContext app)
{
    if (display != brokerDisplay) {
        requestAtom = breviaAtom = 0;
        waits.clear();
        pending.clear();
        if (pollTimer)
            XtRemoveTimeOut(pollTimer);
        pollTimer = 0;
    }
    brokerDisplay = display;
    brokerApp = app;
    internAtoms();
    return 1;
}

void KWBBreviaSetRoot(const char* folder)
{
    viewerRoot = folder && *folder ? folder : "/usr/sbin";
}

void KWBBreviaSetWait(int seconds)
{
    answerWait = seconds > 0 ? seconds : kDefaultWait;
}

int KWBBreviaRunning()
{
    return findBrevia() != None;
}

const char* KWBBreviaDisplayName()
{
    return brokerDisplay ? DisplayString(brokerDisplay) : "";
}

int KWBBreviaAwaitViewer(int seconds, void (*done)(void*, int), void* data)
{
    if (!brokerApp || !brokerDisplay || !done)
        return 0;
    waits.push_back({Clock::now() + std::chrono::seconds(seconds), done, data});
    armPoll();
    return 1;
}

void KWBBreviaCancelWaits(void* data)
{
    for (auto it = waits.begin(); it != waits.end();)
        it = it->data == data ? waits.erase(it) : it + 1;
}

int KWBBreviaStarting()
{
    return !waits.empty();
}

int KWBBreviaPending()
{
    return static_cast<int>(pending.size());
}

char* KWBBreviaRequestText(const char* command, const char* book, const char* shelf,
                           const char* attribute, const char* style, int restricted)
{
    command = orEmpty(command);
    book = orEmpty(book);
    shelf = orEmpty(shelf);
    attribute = orEmpty(attribute);
    style = orEmpty(style);
    size_t size =
        strlen(command) + strlen(book) + strlen(shelf) + strlen(attribute) + strlen(style) + 256;
    char* text = static_cast<char*>(malloc(size));
    if (text)
        snprintf(text, size,
                 "command=\"%s\" book=\"%s\" shelf=\"%s\" attribute=\"%s\" style=\"%s\" "
                 "restricted=\"%d\"",
                 command, book, shelf, attribute, style, restricted);
    return text;
}

int KWBBreviaBookMsg(const char* book, const char* shelf, const char* attrib, const char* style,
                     int bRes)
{
    return SendKWBBreviaMsg("view", book, shelf, attrib, style, bRes);
}

int KWBBreviaLibraryMsg()
{
    return SendKWBBreviaMsg("library", "", "", "", "", 0);
}

int KWBBreviaInitMsg()
{
    return SendKWBBreviaMsg("init", "", "", "", "", 0);
}

int KWBBreviaCloseViewersMsg(int bRes)
{
    return SendKWBBreviaMsg("closeviewers", "", "", "", "", bRes);
}
