/*
 * Runs a printer's own option program beside the dialog and follows its window and output.
 * _PuiOptionPanelExec starts it through two forks with a pty and a pipe, while a handler on the
 * root window waits for a mapped window bearing the printer's name. Xt input on the pipe then
 * delivers its data, and end of file there counts as its death. The PuiOptionPanel record carries
 * the state between these callbacks, such as pid, window, descriptors and saved hints. Callbacks
 * go in between create and exec, since unset ones are silently skipped.
 */
#include "print/ui/PuiOptionPanel.h"

#include "print/spool.h"
#include "print/ui/PuiPanelInput.h"
#include "print/ui/PuiRootWin.h"
#include "print/ui/PuiUtil.h"
#include "platform/ostrel/childenv.h"
#include "platform/wf/WfXErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

std::string panelUser;
Atom wmStateAtom = None;
Atom wmChangeStateAtom = None;

const std::string& loginName()
{
    // Asked for once and then shared by every panel; an empty answer is not kept, so the next call
    // asks again.
    if (panelUser.empty())
        panelUser = _PuiRealUserName();
    return panelUser;
}

Widget rootWinOf(PuiOptionPanel* panel)
{
    return _PuiCreateRootWin(panel->parent, "_puiRootWin", nullptr, 0);
}

void handleMappingCB(Widget w, XtPointer data, XEvent* event, Boolean*);

// Starts or stops looking at windows mapped on the screen. Xt selects on the root window only
// the events its handlers want, which would drop what the application selected there itself:
// those selections are kept.
void watchMappings(Widget rootWin, PuiOptionPanel* panel, bool on)
{
    Display* dpy = XtDisplay(rootWin);
    Window root = XtWindow(rootWin);
    XWindowAttributes attrs;
    // Must be worked out before the handler changes, because Xt then selects its own mask on the
    // root. If PropertyChangeMask and StructureNotifyMask are selected and Xt wants only the
    // second, others is PropertyChangeMask, and the last line selects it again beside the new Xt
    // mask.
    long others = XGetWindowAttributes(dpy, root, &attrs)
                      ? attrs.your_event_mask & ~long(XtBuildEventMask(rootWin))
                      : 0;
    if (on)
        XtAddEventHandler(rootWin, SubstructureNotifyMask, False, handleMappingCB, panel);
    else
        XtRemoveEventHandler(rootWin, SubstructureNotifyMask, False, handleMappingCB, panel);
    XSelectInput(dpy, root, others | long(XtBuildEventMask(rootWin)));
}

Widget findShell(Widget w)
{
    for (Widget p = w; p; p = XtParent(p))
        if (XtIsShell(p))
            return p;
    return w;
}

// A printer name that cannot leave the panel folder once made into a path.
bool safePanelName(const char* printer)
{
    return printer && *printer && !strchr(printer, '/') && !strstr(printer, "..");
}

std::string panelDir()
{
    return std::string(SLGetPath(SL_PATH_SPOOL_ROOT)) + "/gui_interface";
}

std::string findOptionPanel(const char* printer)
{
    if (!safePanelName(printer))
        return std::string();
    // For printer "lp1" this tries gui_interface/ELF/lp1.gui, then gui_interface/lp1.gui. A file
    // counts only if it is both readable and executable; an empty string means there is no panel.
    for (const std::string& path :
         {panelDir() + "/ELF/" + printer + ".gui", panelDir() + "/" + printer + ".gui"})
        if (access(path.c_str(), R_OK | X_OK) == 0)
            return path;
    return std::string();
}

void call(PuiOptionPanel* panel, PuiOptionPanelProc proc, XtPointer data, int reason, int value,
          char* text = nullptr)
{
    if (!proc)
        return;
    // The structure lives only for the duration of the call, and so does the text in it, so a
    // callback has to copy what it wants to keep.
    PuiOptionPanelCallbackStruct cbs = {reason, value, panel->window, text};
    proc(panel, data, &cbs);
}

void callError(PuiOptionPanel* p, int value)
{
    call(p, p->errorProc, p->errorData, PuiPANEL_ERROR, value);
}
void callDeath(PuiOptionPanel* p)
{
    call(p, p->deathProc, p->deathData, PuiPANEL_DEATH, 0);
}

Atom stateAtom(Display* dpy)
{
    // Looked up without creating it. None is not remembered as an answer, so a window manager that
    // starts later is still noticed.
    if (wmStateAtom == None)
        wmStateAtom = XInternAtom(dpy, "WM_STATE", True);
    return wmStateAtom;
}

// -2 without the atom, -1 without the property, else the state (0 withdrawn, 1 normal,
// 3 iconic).
long getWMState(Display* dpy, Window win)
{
    Atom atom = stateAtom(dpy);
    if (atom == None)
        return -2;
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    long state = -1;
    if (XGetWindowProperty(dpy, win, atom, 0, 2, False, atom, &type, &format, &n, &after, &data) ==
        Success)
        state = _PuiWMStateValue(format, n, data);
    if (data)
        XFree(data);
    return state;
}

bool hasWMState(Display* dpy, Window win)
{
    return getWMState(dpy, win) >= 0;
}

// Finds a descendant that has a WM_STATE, testing all children of a window before descending into
// any of them. The window itself is not tested, the depth limit bounds the recursion, and 0 means
// none was found.
Window searchChildWindows(Display* dpy, Window win, int depth = 0)
{
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (depth > 32 || !XQueryTree(dpy, win, &root, &parent, &children, &n))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && !found; i++)
        if (hasWMState(dpy, children[i]))
            found = children[i];
    for (unsigned int i = 0; i < n && !found; i++)
        found = searchChildWindows(dpy, children[i], depth + 1);
    if (children)
        XFree(children);
    return found;
}

// Under a reparenting manager the window mapped on the root is a frame and the program's own
// window lies inside it. The one with WM_STATE is taken; if there is none, the given window is the
// answer.
Window findTopWindow(Display* dpy, Window win)
{
    if (stateAtom(dpy) == None || hasWMState(dpy, win))
        return win;
    Window child = searchChildWindows(dpy, win);
    return child ? child : win;
}

// Compares the printer's name with the resource name, then the title, then the icon name, and
// stops at the first match. buildArgList passes the same name as argv[0], from which an Xt program
// by default takes its resource name.
bool windowIsOptionPanel(PuiOptionPanel* panel, Display* dpy, Window win)
{
    XClassHint hint = {nullptr, nullptr};
    bool match = false;
    if (XGetClassHint(dpy, win, &hint)) {
        match = hint.res_name && !strcmp(hint.res_name, panel->printerName);
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    char* text = nullptr;
    if (!match && XFetchName(dpy, win, &text) && text)
        match = !strcmp(text, panel->printerName);
    if (text)
        XFree(text);
    text = nullptr;
    if (!match && XGetIconName(dpy, win, &text) && text)
        match = !strcmp(text, panel->printerName);
    if (text)
        XFree(text);
    return match;
}

// Where the window's frame (its ancestor just below the root) lies on the screen, so that a
// window put back comes back where the user saw it, also under a reparenting manager.
bool frameGeometry(Display* dpy, Window win, XSizeHints* hints)
{
    Window top = win, root, parent, *children;
    unsigned int n, width, height, border, depth;
    int x, y;
    if (!XGetGeometry(dpy, win, &root, &x, &y, &width, &height, &border, &depth))
        return false;
    // Climbs until the parent is the root, for at most 32 levels.
    for (int i = 0; i < 32; i++) {
        if (!XQueryTree(dpy, top, &root, &parent, &children, &n))
            return false;
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            break;
        top = parent;
    }
    unsigned int fw, fh;
    if (!XGetGeometry(dpy, top, &root, &x, &y, &fw, &fh, &border, &depth))
        return false;
    // The position is the frame's but the size is the window's own: a 400x300 window in a frame at
    // 100,50 gives 100,50 and 400x300. On failure the hints stay as the caller cleared them, with
    // no flags set.
    hints->x = x;
    hints->y = y;
    hints->width = int(width);
    hints->height = int(height);
    hints->flags = USPosition | USSize;
    return true;
}

void handleParentCB(Widget, XtPointer data, XEvent* event, Boolean*)
{
    PuiOptionPanel* panel = static_cast<PuiOptionPanel*>(data);
    if (!panel->window || event->xany.window != XtWindow(panel->shell))
        return;
    Display* dpy = XtDisplay(panel->shell);
    // The panel's program may destroy its windows at any moment: their errors are trapped
    // (the calls report failure) instead of ending the application.
    WfXErrorTrap trap(dpy);
    long state = getWMState(dpy, panel->window);
    // The parent went away, so the panel is withdrawn too. A panel already withdrawn is left
    // alone, which keeps the hints saved earlier.
    if (event->type == UnmapNotify && state != WithdrawnState) {
        XWMHints* hints = XGetWMHints(dpy, panel->window);
        if (hints) {
            panel->savedWMHints = *hints;
            XFree(hints);
        } else {
            panel->savedWMHints = XWMHints {};
        }
        panel->savedWMHints.flags |= StateHint;
        // A panel that was an icon comes back as an icon; any other state, including an unreadable
        // one, comes back as normal.
        panel->savedWMHints.initial_state = state == IconicState ? IconicState : NormalState;
        panel->savedSizeHints = XSizeHints {};
        frameGeometry(dpy, panel->window, &panel->savedSizeHints);
        // An iconified window is already unmapped, so unmapping alone would tell the manager
        // nothing; withdrawing also sends it the synthetic event that ends the icon.
        XWithdrawWindow(dpy, panel->window, DefaultScreen(dpy));
    } else if (event->type == MapNotify) {
        // A window manager may drop the property of a withdrawn window instead of marking it.
        XWindowAttributes attrs;
        bool unmapped =
            XGetWindowAttributes(dpy, panel->window, &attrs) && attrs.map_state == IsUnmapped;
        if (state == WithdrawnState || (state < 0 && unmapped)) {
            // Both sets of hints have to be in place before the map request, since that is when a
            // window manager reads them.
            XSetWMHints(dpy, panel->window, &panel->savedWMHints);
            XSetWMNormalHints(dpy, panel->window, &panel->savedSizeHints);
            XMapWindow(dpy, panel->window);
        }
    }
}

void handleMappingCB(Widget w, XtPointer data, XEvent* event, Boolean*)
{
    PuiOptionPanel* panel = static_cast<PuiOptionPanel*>(data);
    // Events already queued can still arrive after the search has ended. Override-redirect
    // windows, such as menus, are not managed and cannot be the panel.
    if (!panel->searching || event->type != MapNotify || event->xmap.override_redirect)
        return;
    Display* dpy = XtDisplay(w);
    bool ours;
    Window top;
    {
        WfXErrorTrap trap(dpy);
        top = findTopWindow(dpy, event->xmap.window);
        ours = windowIsOptionPanel(panel, dpy, top);
    }
    if (!ours)
        return;
    // The search ends before the callback runs, so a second window of the same name is not taken
    // for the panel. The callback comes last, and the panel is not used after it.
    panel->searching = False;
    watchMappings(w, panel, false);
    panel->window = top;
    if (panel->followParent) {
        XtAddEventHandler(panel->shell, StructureNotifyMask, False, handleParentCB, panel);
        XFlush(dpy);
    }
    call(panel, panel->mappedProc, panel->mappedData, PuiPANEL_MAPPED, 0);
}

void raisePanel(PuiOptionPanel* panel)
{
    if (!panel->window)
        return;
    Display* dpy = XtDisplay(panel->shell);
    WfXErrorTrap trap(dpy);
    // An unreadable state also counts as not normal and leads to the request.
    if (getWMState(dpy, panel->window) != NormalState) {
        if (wmChangeStateAtom == None)
            wmChangeStateAtom = XInternAtom(dpy, "WM_CHANGE_STATE", False);
        XEvent ev = {};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = panel->window;
        ev.xclient.message_type = wmChangeStateAtom;
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = NormalState;
        // A window manager listens on the root with the substructure masks, so the message goes
        // there and names the panel in its window field.
        XSendEvent(dpy, RootWindowOfScreen(XtScreen(panel->shell)), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    }
    XRaiseWindow(dpy, panel->window);
}

// Takes back what a running panel holds in Xt and resets the record for another run. It neither
// closes the pty nor calls the death callback; both are left to the caller. The input is removed
// before its descriptor is closed, so Xt never polls a closed one.
void handleDeath(PuiOptionPanel* panel)
{
    if (panel->inputId) {
        XtRemoveInput(panel->inputId);
        XFlush(XtDisplay(panel->shell));
    }
    if (panel->inputFd >= 0)
        close(panel->inputFd);
    if (panel->followParent)
        XtRemoveEventHandler(panel->shell, StructureNotifyMask, False, handleParentCB, panel);
    if (panel->searching)
        watchMappings(rootWinOf(panel), panel, false);
    panel->pid = 0;
    panel->window = 0;
    panel->searching = False;
    panel->inputId = 0;
    panel->inputFd = -1;
}

void closePty(PuiOptionPanel* panel)
{
    if (panel->ptyFd >= 0)
        close(panel->ptyFd);
    panel->ptyFd = -1;
}

void handleInputCB(XtPointer data, int*, XtInputId*)
{
    PuiOptionPanel* panel = static_cast<PuiOptionPanel*>(data);
    // Whatever writes before its window is found is no longer looked for.
    if (panel->searching)
        watchMappings(rootWinOf(panel), panel, false);
    panel->searching = False;
    char buf[10240];
    ssize_t n;
    do
        n = read(panel->inputFd, buf, sizeof buf);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        callError(panel, errno);
        return;
    }
    if (n > 0) {
        // Each read makes one data callback of at most 10240 bytes; nothing is joined across
        // reads.
        std::string line = _PuiPanelLine(buf, size_t(n));
        call(panel, panel->dataProc, panel->dataData, PuiPANEL_DATA, 0, &line[0]);
        return;
    }
    // A read of 0 means that no process holds the writing end any more. The record is reset before
    // the callback, which therefore finds window 0 and may start the panel again.
    handleDeath(panel);
    closePty(panel);
    callDeath(panel);
}

// The order is fixed: printer, user, files, then options and extras if args is given. Missing
// strings become empty words so that later ones keep their place; two extras make six words, and
// null args make three.
std::vector<std::string> buildArgList(PuiOptionPanel* panel, PuiOptionPanelArgs* args)
{
    std::vector<std::string> argv = {panel->printerName,
                                     args && args->user ? args->user : loginName(),
                                     args && args->files ? args->files : ""};
    if (args) {
        argv.push_back(args->options ? args->options : "");
        for (int i = 0; i < args->numExtra; i++)
            argv.push_back(args->extra && args->extra[i] ? args->extra[i] : "");
    }
    return argv;
}

// The setting that leads the program to its resource file in its printer's folder.
std::string xSearchPath(const char* printer)
{
    // The printer's folder goes first and so wins over an existing setting, which is appended
    // after a colon. Xt replaces %N with the application's class name.
    std::string value = std::string("XUSERFILESEARCHPATH=") + SLGetPath(SL_PATH_SPOOL_ROOT) +
                        "/app-defaults/" + printer + "/%N";
    const char* old = getenv("XUSERFILESEARCHPATH");
    if (old)
        value += std::string(":") + old;
    return value;
}

// The detached program: a session of its own with the pty as its controlling terminal and
// the pipe as its output. Never returns.
[[noreturn]] void runGrandchild(PuiOptionPanel* panel, int out, const char* slave,
                                char* const* argv, char* const* envp)
{
    // Has to come before the slave is opened: only a session leader without a terminal acquires
    // one by opening it.
    setsid();
    // An ignored signal stays ignored across exec, and then the hangup from closing the pty master
    // would not end the program.
    signal(SIGHUP, SIG_DFL);
    if (out != 1) {
        // The duplicate does not inherit close-on-exec, so standard output survives the exec.
        dup2(out, 1);
        close(out);
    }
    closefrom(3);
    int tty = open(slave, O_RDWR);
    if (tty < 0) {
        syslog(LOG_ERR, "Could not open pty for option panel %s: %m", panel->path);
        _exit(errno);
    }
    execve(panel->path, argv, envp);
    syslog(LOG_ERR, "Could not exec option panel %s: %m", panel->path);
    _exit(errno);
}

// Forks the short-lived child that forks the program; answers the program's pid, or -1 with
// the value for the error callback in *failure.
pid_t startDetached(PuiOptionPanel* panel, int pipeFd[2], const char* slave, char* const* argv,
                    int* failure)
{
    // Two forks leave the program without the application as parent, so it never becomes a zombie
    // here and its exit raises no SIGCHLD. The price is that its pid has to come back through the
    // pipe.
    ChildEnvironment environment({xSearchPath(panel->printerName)});
    pid_t child = fork();
    if (child < 0) {
        *failure = errno;
        return -1;
    }
    if (child == 0) {
        signal(SIGCHLD, SIG_DFL);
        close(pipeFd[0]);
        pid_t grand = fork();
        if (grand == 0)
            runGrandchild(panel, pipeFd[1], slave, argv, environment.envp());
        int word = grand < 0 ? -1 : int(grand);
        int err = grand < 0 ? errno : 0;
        (void)!write(pipeFd[1], &word, sizeof word);
        // The exit status carries the errno of a failed second fork, or 0.
        _exit(err);
    }
    // While this copy stayed open the pipe could never reach end of file, neither here if the
    // child dies early nor later in handleInputCB. The -1 keeps the caller from closing it again.
    close(pipeFd[1]);
    pipeFd[1] = -1;
    // Only the size of the pid is read, so program output that follows it stays in the pipe for
    // handleInputCB.
    int word = -1;
    ssize_t got;
    do
        got = read(pipeFd[0], &word, sizeof word);
    while (got < 0 && errno == EINTR);
    int status = 0;
    pid_t waited;
    do
        waited = waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited < 0) {
        *failure = errno;
        return -1;
    }
    // A child killed by signal 9 gives 137, in the manner of shells.
    int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Success needs a whole pid and a zero status. A short read with status 0 has no error number
    // of its own and is reported as EIO.
    if (got != sizeof word || word < 0 || exitStatus != 0) {
        *failure = exitStatus ? exitStatus : EIO;
        return -1;
    }
    return pid_t(word);
}

} // namespace

Boolean _PuiOptionPanelExists(const char* printer)
{
    return !findOptionPanel(printer).empty();
}

Boolean _PuiOptionPanelAlive(PuiOptionPanel* panel)
{
    // Signal 0 only tests whether the process exists. The test for 0 comes first because kill with
    // pid 0 addresses the caller's own process group and would succeed.
    return panel->pid != 0 && kill(panel->pid, 0) == 0;
}

PuiOptionPanel* _PuiOptionPanelCreate(Widget parent, const char* printerName, Boolean followParent)
{
    std::string path = findOptionPanel(printerName);
    if (path.empty())
        return nullptr;
    PuiOptionPanel* panel = reinterpret_cast<PuiOptionPanel*>(XtCalloc(1, sizeof(PuiOptionPanel)));
    panel->printerName = XtNewString(printerName);
    panel->path = XtNewString(path.c_str());
    panel->parent = parent;
    // The cleared record would hold 0, which is a valid descriptor, so -1 marks both as not open.
    panel->inputFd = -1;
    panel->ptyFd = -1;
    panel->shell = findShell(parent);
    panel->followParent = followParent;
    loginName();
    return panel;
}

void _PuiOptionPanelDestroy(PuiOptionPanel* panel)
{
    if (!panel)
        return;
    // Destroying a live panel does not call its death callback. The search needs separate care,
    // since the kill does nothing when the program is already gone.
    _PuiOptionPanelKill(panel, False);
    if (panel->searching)
        handleDeath(panel);
    closePty(panel);
    XtFree(panel->printerName);
    XtFree(panel->path);
    XtFree(reinterpret_cast<char*>(panel));
}

void _PuiOptionPanelSetCallback(PuiOptionPanel* panel, int which, PuiOptionPanelProc proc,
                                XtPointer clientData)
{
    switch (which) {
    case PuiPANEL_ERROR_CALLBACK:
        panel->errorProc = proc;
        panel->errorData = clientData;
        break;
    case PuiPANEL_MAPPED_CALLBACK:
        panel->mappedProc = proc;
        panel->mappedData = clientData;
        break;
    case PuiPANEL_DEATH_CALLBACK:
        panel->deathProc = proc;
        panel->deathData = clientData;
        break;
    case PuiPANEL_DATA_CALLBACK:
        panel->dataProc = proc;
        panel->dataData = clientData;
        break;
    default:
        break;
    }
}

void _PuiOptionPanelExec(PuiOptionPanel* panel, PuiOptionPanelArgs* args)
{
    Widget rootWin = rootWinOf(panel);
    // A second request does not start a second program; it raises the running one and reports it
    // as mapped.
    if (_PuiOptionPanelAlive(panel)) {
        raisePanel(panel);
        call(panel, panel->mappedProc, panel->mappedData, PuiPANEL_MAPPED, 0);
        return;
    }
    std::vector<std::string> words = buildArgList(panel, args);
    std::vector<char*> argv;
    // The pointers lead into words, which must stay unchanged until the program has been started.
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);

    // Watching starts before the fork and is flushed to the server, so that a window mapped very
    // early is not missed.
    watchMappings(rootWin, panel, true);
    XFlush(XtDisplay(rootWin));
    int pipeFd[2] = {-1, -1};
    int failure = 0;
    pid_t pid = -1;
    struct sigaction dfl = {}, saved;
    dfl.sa_handler = SIG_DFL;
    // A SIGCHLD handler of the application could reap the child, or an ignored signal discard its
    // status, before startDetached waits for it. The former action is restored on every path
    // below.
    sigaction(SIGCHLD, &dfl, &saved);
    if (pipe2(pipeFd, O_CLOEXEC) < 0) {
        failure = errno;
        callError(panel, failure);
    } else {
        // O_NOCTTY keeps the pty from becoming the application's own terminal. The master stays
        // open while the panel runs, because closing it hangs up the program's terminal.
        panel->ptyFd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        const char* slave = nullptr;
        if (panel->ptyFd < 0 || grantpt(panel->ptyFd) < 0 || unlockpt(panel->ptyFd) < 0 ||
            !(slave = ptsname(panel->ptyFd)) || chmod(slave, 0600) < 0) {
            failure = errno ? errno : EIO;
            callError(panel, failure);
        } else {
            // Copied because ptsname may answer with a static buffer that a later call overwrites.
            std::string slaveName = slave;
            panel->searching = True;
            pid = startDetached(panel, pipeFd, slaveName.c_str(), argv.data(), &failure);
            if (pid < 0)
                callError(panel, failure);
        }
    }
    sigaction(SIGCHLD, &saved, nullptr);
    if (pid > 0) {
        panel->pid = pid;
        // The reading end now belongs to the panel and is closed by handleDeath; startDetached has
        // already closed the writing end.
        panel->inputFd = pipeFd[0];
        panel->inputId =
            XtAppAddInput(XtWidgetToApplicationContext(panel->shell), pipeFd[0],
                          reinterpret_cast<XtPointer>(XtInputReadMask), handleInputCB, panel);
        return;
    }
    // A failed start leaves here. The error callback has already run and the panel is still used,
    // so that callback must not destroy it. The death callback follows as the last step.
    for (int fd : pipeFd)
        if (fd >= 0)
            close(fd);
    closePty(panel);
    panel->searching = False;
    watchMappings(rootWin, panel, false);
    callDeath(panel);
}

void _PuiOptionPanelKill(PuiOptionPanel* panel, Boolean callDeathToo)
{
    if (!_PuiOptionPanelAlive(panel))
        return;
    // Kept aside because handleDeath clears it. Removing the input before the signal also means
    // that the end of file cannot reach handleInputCB and report the death a second time.
    pid_t pid = panel->pid;
    handleDeath(panel);
    kill(pid, SIGTERM);
    closePty(panel);
    if (callDeathToo)
        callDeath(panel);
}
