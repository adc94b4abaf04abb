#include "locations/brevia/uxtBroker.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <X11/Intrinsic.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "locations/books/JmBookDialogs.h"
#include "locations/sources/ProcessRunner.h"
#include "platform/wf/WfSelectionHolder.h"
#include "platform/wf/WfXErrorTrap.h"

namespace {

using Clock = std::chrono::steady_clock;

// A wait for a starting viewer to own the selection. The started process, adopted by init and
// so never ours to reap, is watched through a process descriptor: a viewer that ends before it
// owns the selection ends the wait.
struct ViewerWait {
    Clock::time_point deadline;
    void (*done)(void*, int);
    void* data;
    int process; // the viewer's process descriptor; kNoProcess, or kProcessGone
};

const int kNoProcess = -1;
const int kProcessGone = -2;

int watchProcess(pid_t pid)
{
    if (pid <= 0)
        return kNoProcess;
    int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    return fd >= 0 ? fd : errno == ESRCH ? kProcessGone : kNoProcess;
}

bool viewerEnded(const ViewerWait& wait)
{
    pollfd p = {wait.process, POLLIN, 0};
    return wait.process == kProcessGone || (wait.process >= 0 && ::poll(&p, 1, 0) > 0);
}

void endWatch(ViewerWait& wait)
{
    if (wait.process >= 0)
        close(wait.process);
    wait.process = kNoProcess;
}

// A watch of its own on the process a running wait watches; kNoProcess when none watches one
// that still runs.
int shareWatch(const std::vector<ViewerWait>& running)
{
    for (const ViewerWait& wait : running)
        if (wait.process >= 0 && !viewerEnded(wait))
            return fcntl(wait.process, F_DUPFD_CLOEXEC, 0);
    return kNoProcess;
}

Display* brokerDisplay = nullptr;
XtAppContext brokerApp = nullptr;
Atom requestAtom = 0;
Atom breviaAtom = 0;
std::string viewerRoot = "/usr/sbin";
std::vector<ViewerWait> waits;
// Requests not yet handed to the viewer, in the order they were made: those for a viewer that
// is starting, and those behind a request the viewer has not taken yet. Every client appends
// its request, NUL included, to the property, so nothing written by another client is lost;
// the viewer takes all it holds by deleting it. One at a time keeps a viewer that takes
// nothing from piling up this client's requests.
std::deque<std::string> pending;
XtIntervalId pollTimer = 0;
XtIntervalId handTimer = 0;
// When the request last written must have been taken.
Clock::time_point takenBy;

// The seconds a started viewer has to own the selection.
const int kDefaultWait = 61;
int answerWait = kDefaultWait;
// How often a wait asks the server for the selection's owner.
const unsigned long kPollMs = 100;

// The message resource for requests that no viewer took.
const char kNoAnswer[] = "breviaNoAnswerErr";

void internAtoms()
{
    if (!brokerDisplay)
        return;
    if (!requestAtom)
        requestAtom = XInternAtom(brokerDisplay, "KWB_BREVIA_REQUEST", False);
    if (!breviaAtom)
        breviaAtom = XInternAtom(brokerDisplay, "KWB_BREVIA", False);
}

// Any client of the display may take the selection: only a holder that is a process of the
// user's is a viewer to hand requests to. Another is passed over, so that the viewer started
// for the request takes the selection from it.
WfSelectionHolder holderOfBrevia()
{
    internAtoms();
    return brokerDisplay ? WfSelectionHolder::of(brokerDisplay, breviaAtom) : WfSelectionHolder();
}

Window findBrevia()
{
    WfSelectionHolder holder = holderOfBrevia();
    return holder.isOurs() ? holder.window : None;
}

// Says who holds the selection when it is not a viewer of the user's.
void reportStranger()
{
    WfSelectionHolder holder = holderOfBrevia();
    if (holder.window == None || holder.isOurs())
        return;
    std::string text = "The viewer's selection KWB_BREVIA is held by " + holder.describe() +
                       ", not by a viewer of yours.\nThe request is not handed to it: a viewer "
                       "of yours is started instead.";
    fprintf(stderr, "%s\n", text.c_str());
    jmPostMessage(JM_WARNING_DIALOG, JM_POST_PLAIN, text.c_str());
}

// Starts the viewer program in the background; its process id, or -1 when it is missing or
// cannot be started.
pid_t startBrevia()
{
    const char* root = getenv("BREVIAROOT");
    char path[512];
    int n = snprintf(path, sizeof path, "%s/%s", root ? root : viewerRoot.c_str(), "brevia");
    if (n < 0 || n >= static_cast<int>(sizeof path))
        return -1;
    if (access(path, X_OK) != 0)
        return -1;
    return ProcessRunner::startBackground({path});
}

const char* orEmpty(const char* text)
{
    return text ? text : "";
}

int deliver(Window viewer, const std::string& text)
{
    WfXErrorTrap trap(brokerDisplay);
    XChangeProperty(brokerDisplay, viewer, requestAtom, requestAtom, 8, PropModeAppend,
                    reinterpret_cast<const unsigned char*>(text.c_str()),
                    static_cast<int>(text.size() + 1));
    return trap.failed() ? 0 : 1;
}

// True while the viewer's window still holds a request it has not taken.
bool requestUntaken(Window viewer)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    WfXErrorTrap trap(brokerDisplay);
    XGetWindowProperty(brokerDisplay, viewer, requestAtom, 0, 0, False, AnyPropertyType, &type,
                       &format, &count, &after, &data);
    bool failed = trap.failed();
    if (data)
        XFree(data);
    return !failed && type != None;
}

void dropPending()
{
    if (handTimer)
        XtRemoveTimeOut(handTimer);
    handTimer = 0;
    if (pending.empty())
        return;
    pending.clear();
    jmPostMessage(JM_ERROR_DIALOG, JM_POST_PLAIN, kNoAnswer);
}

void handOverLater(XtPointer, XtIntervalId*);

// Writes the first pending request once the viewer took the one before, and comes back for
// the rest. Without the application's event loop nothing can be waited for: all are appended
// at once.
int handOver()
{
    Window viewer = findBrevia();
    if (pending.empty())
        return 1;
    if (viewer == None) {
        dropPending();
        return 0;
    }
    if (!brokerApp) {
        int ok = 1;
        for (; !pending.empty(); pending.pop_front())
            ok = deliver(viewer, pending.front()) && ok;
        return ok;
    }
    int ok = 1;
    if (!requestUntaken(viewer)) {
        ok = deliver(viewer, pending.front());
        pending.pop_front();
        takenBy = Clock::now() + std::chrono::seconds(answerWait);
    } else if (Clock::now() >= takenBy) {
        dropPending();
        return 0;
    }
    if (!pending.empty() && !handTimer)
        handTimer = XtAppAddTimeOut(brokerApp, kPollMs, handOverLater, nullptr);
    return ok;
}

void handOverLater(XtPointer, XtIntervalId*)
{
    handTimer = 0;
    handOver();
}

// The first request in line gets the whole wait, even behind one another client left untaken.
int startHandOver()
{
    takenBy = Clock::now() + std::chrono::seconds(answerWait);
    return handOver();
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
        if (viewer != None || now >= it->deadline || viewerEnded(*it)) {
            endWatch(*it);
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
    if (seen)
        startHandOver();
    else
        dropPending();
}

void awaitProcess(int seconds, void (*done)(void*, int), void* data, int process)
{
    waits.push_back({Clock::now() + std::chrono::seconds(seconds), done, data, process});
    armPoll();
}

// Queues the text for the viewer that is starting. The requests' wait watches that viewer's
// process, whoever started it, so that its end drops them at once; without one that still
// runs, a viewer is started here.
int queueRequest(const std::string& text)
{
    if (!brokerApp)
        return 0;
    if (pending.empty()) {
        int process = shareWatch(waits);
        if (process < 0) {
            pid_t started = startBrevia();
            if (started < 0)
                return 0;
            process = watchProcess(started);
        }
        awaitProcess(answerWait, requestsAnswered, &pending, process);
    }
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
    if (findBrevia() == None) {
        reportStranger();
        return queueRequest(request);
    }
    // Requests made before, still waiting for the viewer, go first: while any waits, a hand-over
    // or a wait for the viewer is on its way.
    bool queued = !pending.empty();
    pending.push_back(request);
    return queued ? 1 : startHandOver();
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
        for (ViewerWait& wait : waits)
            endWatch(wait);
        waits.clear();
        pending.clear();
        if (pollTimer)
            XtRemoveTimeOut(pollTimer);
        if (handTimer)
            XtRemoveTimeOut(handTimer);
        pollTimer = handTimer = 0;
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

int KWBBreviaAwaitViewer(int seconds, void (*done)(void*, int), void* data, pid_t viewer)
{
    if (!brokerApp || !brokerDisplay || !done)
        return 0;
    awaitProcess(seconds, done, data, watchProcess(viewer));
    return 1;
}

void KWBBreviaCancelWaits(void* data)
{
    for (auto it = waits.begin(); it != waits.end();) {
        if (it->data != data) {
            ++it;
            continue;
        }
        endWatch(*it);
        it = waits.erase(it);
    }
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
