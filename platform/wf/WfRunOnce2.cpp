/*
 * Lets one instance of a program serve a user, with an X selection as its mark. A starting process
 * calls notifyOthers, where handOver puts the arguments in a property of a small window and asks
 * the selection's owner for a private target. In the owner, Xt calls convertSelection, received
 * reads that property, and announce runs the callbacks from a timeout. A process that found no one
 * to tell calls takeCharge to own the selection itself. An instance that loses the selection polls
 * with reclaim until it has it back.
 */
#include "platform/wf/WfRunOnce2.h"

#include <X11/Shell.h>
#include <X11/Xatom.h>
#include <Xm/Xm.h>
#include <poll.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/wf/WfApp.h"
#include "platform/wf/WfSelectionHolder.h"
#include "platform/wf/WfXErrorTrap.h"

const char* const WfRunOnce2::invokedCallback = "invokedCallback";

namespace {

// Both processes intern these names, so the asking and the answering side must use the same ones.
const char* const invokeTarget = "_WF_RUNONCE_INVOKE";
const char* const argsProperty = "_WF_RUNONCE_ARGS";
const char* const replyProperty = "_WF_RUNONCE_REPLY";
// How long a later invocation waits for the running instance to take its command line.
const int handOverWaitMs = 10000;
// How often an instance that lost its selection looks whether the one that took it is gone.
const unsigned long reclaimPollMs = 500;

// Xt passes its selection procedures only the widget, with no client data, so this map leads from
// the shell back to its object.
std::map<Widget, WfRunOnce2*>& owners()
{
    static std::map<Widget, WfRunOnce2*> m;
    return m;
}

std::string userName()
{
    // A user with no password entry is named by number, so the selection name still differs from
    // user to user.
    struct passwd* pw = getpwuid(getuid());
    if (pw && pw->pw_name)
        return pw->pw_name;
    return std::to_string(static_cast<long>(getuid()));
}

const char* displayArgument(char** argv, int argc)
{
    // For {"app", "-display", ":1"} the result is ":1"; a "-display" with nothing after it is
    // passed over. Null makes XOpenDisplay use $DISPLAY.
    for (int i = 1; argv && i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "-display"))
            return argv[i + 1];
    return nullptr;
}

// Waits for a SelectionNotify on window w, bounded.
bool waitForNotify(Display* dpy, Window w, XEvent* out, int ms)
{
    // The deadline is fixed once, so unrelated events cannot lengthen the wait.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // Events already read into Xlib's queue would not wake poll, so the queue is emptied
        // first. Events that do not match are dropped, which only suits a connection that nobody
        // else reads.
        while (XPending(dpy)) {
            XNextEvent(dpy, out);
            if (out->type == SelectionNotify && out->xselection.requestor == w)
                return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        end - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0)
            return false;
        struct pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
        // The result is not needed: after a timeout, an interruption or new data, the loop looks
        // at the queue and the clock again.
        poll(&p, 1, static_cast<int>(left));
    }
}

} // namespace

WfRunOnce2::WfRunOnce2(char perScreen)
    : _perScreen(perScreen), _inCharge(0), _owner(nullptr), _checkDisplay(nullptr),
      _announceTimer(0)
{
}

WfRunOnce2::~WfRunOnce2()
{
    // Both timers carry a pointer to this object, so they must go before it does. The map entry
    // goes before the widget, so a selection procedure called during the widget's destruction no
    // longer finds the object.
    closeCheckDisplay();
    if (_announceTimer)
        XtRemoveTimeOut(_announceTimer);
    if (_reclaimTimer)
        XtRemoveTimeOut(_reclaimTimer);
    if (_owner) {
        owners().erase(_owner);
        if (theApplication && !theApplication->isBeingDestroyed(_owner))
            XtDestroyWidget(_owner);
    }
}

// Every process of the instance must arrive at the same name. "/usr/bin/edit" run by ann gives
// "_WF_RUNONCE_edit_ann", with "_S0" added on screen 0 when there is one instance per screen.
void WfRunOnce2::chooseName(char** argv, int argc, const char* name, Display* dpy)
{
    std::string instance;
    if (name && *name) {
        instance = name;
    } else if (argv && argc > 0 && argv[0]) {
        const char* slash = std::strrchr(argv[0], '/');
        instance = slash ? slash + 1 : argv[0];
    } else {
        instance = "app";
    }
    _selectionName = "_WF_RUNONCE_" + instance + "_" + userName();
    if (_perScreen)
        _selectionName += "_S" + std::to_string(DefaultScreen(dpy));
}

int WfRunOnce2::notifyOthers(char** argv, int argc, char exitWhenNotified, const char* name)
{
    Display* dpy = XOpenDisplay(displayArgument(argv, argc));
    if (!dpy)
        return 0; // the application reports the missing display itself
    closeCheckDisplay();
    _checkDisplay = dpy;
    // The name stays in _selectionName, so takeCharge later owns the same selection that was
    // looked up here.
    chooseName(argv, argc, name, dpy);
    int told = handOver(dpy, argv, argc);
    if (told)
        closeCheckDisplay();
    if (told && exitWhenNotified)
        std::exit(0);
    return told;
}

void WfRunOnce2::closeCheckDisplay()
{
    if (_checkDisplay)
        XCloseDisplay(_checkDisplay);
    _checkDisplay = nullptr;
}

int WfRunOnce2::handOver(Display* dpy, char** argv, int argc)
{
    Atom selection = XInternAtom(dpy, _selectionName.c_str(), False);
    WfSelectionHolder holder = WfSelectionHolder::of(dpy, selection);
    if (holder.window == None)
        return 0;
    // Any client of the display may take the selection: the command line goes only to a
    // process of the user's, and this process becomes the instance otherwise.
    if (!holder.isOurs()) {
        std::fprintf(stderr,
                     "%s: %s is held by %s, not by a program of this user's: the command line "
                     "is not handed to it\n",
                     argc > 0 && argv && argv[0] ? argv[0] : "program", _selectionName.c_str(),
                     holder.describe().c_str());
        return 0;
    }
    // The window is never mapped; it carries the arguments and is the address for the reply.
    Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    std::string packed;
    // Each argument ends in a zero byte: "edit" and "a.txt" pack into 5 + 6 = 11 bytes, and an
    // empty argument survives as a lone zero.
    for (int i = 0; i < argc && argv && argv[i]; ++i) {
        packed += argv[i];
        packed += '\0';
    }
    Atom args = XInternAtom(dpy, argsProperty, False);
    // This must precede XConvertSelection: the server handles a connection's requests in order, so
    // the property is there when the owner is asked.
    XChangeProperty(dpy, w, args, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(packed.data()),
                    static_cast<int>(packed.size()));
    Atom reply = XInternAtom(dpy, replyProperty, False);
    XConvertSelection(dpy, selection, XInternAtom(dpy, invokeTarget, False), reply, w, CurrentTime);
    XFlush(dpy);
    XEvent ev;
    // A reply with property None is the owner's refusal and counts as no answer. The window must
    // outlive the wait, since the owner reads the arguments from it.
    bool answered = waitForNotify(dpy, w, &ev, handOverWaitMs) && ev.xselection.property != None;
    XDestroyWindow(dpy, w);
    // An owner that does not answer is gone or stuck: this process becomes the instance.
    return answered ? 1 : 0;
}

int WfRunOnce2::takeCharge()
{
    if (!theApplication || _inCharge)
        return _inCharge;
    Display* dpy = theApplication->display();
    // The application's connection is open: the check's may go without the server resetting.
    if (dpy)
        closeCheckDisplay();
    if (_selectionName.empty())
        chooseName(theApplication->argv(), theApplication->argc(), nullptr, dpy);
    if (!_owner) {
        // Owning a selection takes a realized widget with a window; this shell stays unmapped, so
        // the user never sees it.
        _owner =
            XtVaAppCreateShell("runOnce", "RunOnce", applicationShellWidgetClass, dpy,
                               XmNmappedWhenManaged, False, XmNwidth, 1, XmNheight, 1, nullptr);
        XtRealizeWidget(_owner);
        owners()[_owner] = this;
    }
    ownSelection(XtLastTimestampProcessed(dpy));
    return _inCharge;
}

void WfRunOnce2::ownSelection(Time time)
{
    Atom selection = XInternAtom(XtDisplay(_owner), _selectionName.c_str(), False);
    // No done procedure is given, so Xt itself frees the value that convertSelection allocates.
    _inCharge =
        XtOwnSelection(_owner, selection, time, convertSelection, loseSelection, nullptr) ? 1 : 0;
}

void WfRunOnce2::watchOwner()
{
    // At most one poll is pending, however often the selection is lost.
    if (!_reclaimTimer)
        _reclaimTimer =
            XtAppAddTimeOut(XtWidgetToApplicationContext(_owner), reclaimPollMs, reclaim, this);
}

// The selection was last set by the instance that took it, at a time of the server's that no
// event here may have shown yet: it is taken back as of now.
void WfRunOnce2::reclaim(XtPointer clientData, XtIntervalId*)
{
    WfRunOnce2* self = static_cast<WfRunOnce2*>(clientData);
    // An Xt timeout fires once. Its id is cleared first so that watchOwner can set the next one.
    self->_reclaimTimer = 0;
    Display* dpy = XtDisplay(self->_owner);
    if (XGetSelectionOwner(dpy, XInternAtom(dpy, self->_selectionName.c_str(), False)) == None)
        self->ownSelection(CurrentTime);
    if (!self->_inCharge)
        self->watchOwner();
}

// Runs in the owning instance for each request. False makes Xt refuse the request, and the asking
// process then sees property None and carries on as an instance of its own.
Boolean WfRunOnce2::convertSelection(Widget w, Atom* selection, Atom* target, Atom* type,
                                     XtPointer* value, unsigned long* length, int* format)
{
    auto it = owners().find(w);
    Display* dpy = XtDisplay(w);
    if (it == owners().end() || *target != XInternAtom(dpy, invokeTarget, False))
        return False;
    // The request event is needed for the window of the asking process, which holds the arguments.
    XSelectionRequestEvent* req = XtGetSelectionRequest(w, *selection, nullptr);
    if (!req)
        return False;
    if (!it->second->received(dpy, req->requestor, XInternAtom(dpy, argsProperty, False)))
        return False;
    // Format 32 data is passed to Xlib as longs, even where a long has 64 bits. handOver does not
    // read the value; it only needs a reply that is no refusal.
    long* ok = reinterpret_cast<long*>(XtMalloc(sizeof(long)));
    *ok = 1;
    *type = XA_INTEGER;
    *value = reinterpret_cast<XtPointer>(ok);
    *length = 1;
    *format = 32;
    return True;
}

bool WfRunOnce2::received(Display* dpy, Window requestor, Atom property)
{
    Atom actual = None;
    int actualFormat = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool gone;
    {
        // Any client may ask and go before its window is read.
        WfXErrorTrap trap(dpy);
        // The length counts 32-bit units, so up to 4 MiB are read.
        XGetWindowProperty(dpy, requestor, property, 0, 1L << 20, False, XA_STRING, &actual,
                           &actualFormat, &count, &after, &data);
        gone = trap.failed();
    }
    if (gone) {
        if (data)
            XFree(data);
        return false;
    }
    _lastArgs.clear();
    if (data && actualFormat == 8) {
        const char* p = reinterpret_cast<const char*>(data);
        const char* end = p + count;
        // With the 11 bytes of "edit" and "a.txt", p moves on by 5 and then by 6 and meets the
        // end. strnlen keeps the last string inside the data even when it has no closing zero.
        while (p < end) {
            size_t n = strnlen(p, static_cast<size_t>(end - p));
            _lastArgs.emplace_back(p, n);
            p += n + 1;
        }
    }
    if (data)
        XFree(data);
    // The callback runs after the reply has gone, so that the waiting process ends first.
    if (!_announceTimer)
        _announceTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(_owner), 0, announce, this);
    return true;
}

void WfRunOnce2::announce(XtPointer clientData, XtIntervalId*)
{
    WfRunOnce2* self = static_cast<WfRunOnce2*>(clientData);
    // Cleared before the callbacks run, so that a request arriving meanwhile can set a new
    // timeout.
    self->_announceTimer = 0;
    self->_lastArgv.clear();
    // The pointers lead into the strings of _lastArgs and hold only until received next clears
    // them. The closing null is not counted: two arguments give argc 2 and three entries.
    for (std::string& a : self->_lastArgs)
        self->_lastArgv.push_back(&a[0]);
    self->_lastArgv.push_back(nullptr);
    WfRunOnceArgs args = {static_cast<int>(self->_lastArgs.size()), self->_lastArgv.data()};
    self->callCallbacks(invokedCallback, &args);
}

void WfRunOnce2::loseSelection(Widget w, Atom*)
{
    auto it = owners().find(w);
    if (it == owners().end())
        return;
    // Xt calls this when another client has taken the selection; from here on inCharge gives 0
    // until reclaim succeeds.
    it->second->_inCharge = 0;
    it->second->watchOwner();
}
