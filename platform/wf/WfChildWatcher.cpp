/*
 * Turns SIGCHLD, which can arrive at any moment, into work done on the event loop. The handler
 * writes one byte to a pipe; the loop sees the pipe readable and goes through drain() to
 * reapWatched(), which polls the watched children and tells the ended ones. The pipe, the saved
 * earlier handler and the list of children are shared by the whole process and set up by the first
 * watch() that finds an application.
 */
#include "platform/wf/WfChildWatcher.h"

#include <X11/Intrinsic.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/wf/WfApp.h"

namespace {

// Non-blocking at both ends: a full pipe cannot hang the handler, and drain() stops once the pipe
// is empty. A negative read end means nothing is installed yet.
int signalPipe[2] = {-1, -1};
struct sigaction previousAction;
std::vector<std::shared_ptr<WfSubProcessRep>> watched;
XtAppContext inputContext = nullptr;

void onChild(int sig, siginfo_t* info, void* context)
{
    // write() may change errno while the interrupted code is about to read it.
    int saved = errno;
    char byte = 0;
    ssize_t ignored = write(signalPipe[1], &byte, 1);
    (void)ignored;
    // Keep a handler installed by someone else working.
    if (previousAction.sa_flags & SA_SIGINFO) {
        if (previousAction.sa_sigaction)
            previousAction.sa_sigaction(sig, info, context);
    } else if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
        previousAction.sa_handler(sig);
    }
    errno = saved;
}

int installOnce()
{
    if (!theApplication)
        return 0;
    if (signalPipe[0] < 0) {
        if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return 0;
        struct sigaction action = {};
        action.sa_sigaction = onChild;
        action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
        sigemptyset(&action.sa_mask);
        sigaction(SIGCHLD, &action, &previousAction);
    }
    return 1;
}

void pipeReadable(XtPointer, int* fd, XtInputId*)
{
    WfChildWatcher::drain(*fd);
}

} // namespace

int WfChildWatcher::watch(const std::shared_ptr<WfSubProcessRep>& rep)
{
    if (!installOnce())
        return 0;
    if (inputContext != theApplication->appContext()) {
        inputContext = theApplication->appContext();
        XtAppAddInput(inputContext, signalPipe[0], reinterpret_cast<XtPointer>(XtInputReadMask),
                      pipeReadable, nullptr);
    }
    watched.push_back(rep);
    // The child may have ended before it was watched: look once now.
    char byte = 0;
    ssize_t ignored = write(signalPipe[1], &byte, 1);
    (void)ignored;
    return 1;
}

std::vector<std::shared_ptr<WfSubProcessRep>> WfChildWatcher::running()
{
    return watched;
}

void WfChildWatcher::drain(int fd)
{
    char buf[64];
    while (read(fd, buf, sizeof buf) > 0) { }
    reapWatched();
}

void WfChildWatcher::reapWatched()
{
    // Only our own children are reaped, so that other waiters in the process keep theirs.
    std::vector<std::pair<std::shared_ptr<WfSubProcessRep>, int>> ended;
    for (auto it = watched.begin(); it != watched.end();) {
        int status = 0;
        pid_t r = waitpid((*it)->pid(), &status, WNOHANG);
        // ECHILD means the child was already collected elsewhere; its status is lost, so 0 is
        // reported, which reads as a normal exit with code 0.
        if (r == (*it)->pid() || (r < 0 && errno == ECHILD)) {
            ended.emplace_back(*it, r < 0 ? 0 : status);
            it = watched.erase(it);
        } else {
            ++it;
        }
    }
    // The exit callbacks run last: they may start new children.
    for (auto& e : ended)
        e.first->reaped(e.second);
}
