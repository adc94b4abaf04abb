#include "platform/wf/WfQuitOnSignals.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Written by the handler, read by the event loop.
int quitPipe[2] = {-1, -1};
// Written by the handler, read by the watch below; written by the event loop once it took the
// quit, read by the watch.
int watchPipe[2] = {-1, -1};
int takenPipe[2] = {-1, -1};
void (*quitCall)(void*) = nullptr;
void* quitData = nullptr;
bool quitSignalled = false;

// How long the event loop may take to come round to a quit before the program ends without it.
const int kGraceMs = 3000;

void noteQuitSignal(int signal)
{
    int saved = errno;
    char byte = (char)signal;
    // A full pipe means a quit is noted already.
    if (write(quitPipe[1], &byte, 1) < 0 || write(watchPipe[1], &byte, 1) < 0) { }
    errno = saved;
}

void onQuitSignal(XtPointer, int*, XtInputId*)
{
    char bytes[64];
    while (read(quitPipe[0], bytes, sizeof bytes) > 0) { }
    quitSignalled = true;
    char byte = 0;
    if (write(takenPipe[1], &byte, 1) < 0) { }
    quitCall(quitData);
}

// A program busy in one long piece of work (a huge file read through) does not come back to
// its event loop: a quit asked for then would wait for as long. The watch ends it after the
// grace, saying on standard error that it did not leave as on its Quit.
void watchQuits()
{
    char signal = 0;
    while (read(watchPipe[0], &signal, 1) < 0 && errno == EINTR) { }
    struct pollfd taken = {takenPipe[0], POLLIN, 0};
    int ready;
    while ((ready = poll(&taken, 1, kGraceMs)) < 0 && errno == EINTR) { }
    if (ready > 0)
        return;
    char line[512];
    int length =
        snprintf(line, sizeof line,
                 "%s: busy when asked to end (signal %d): ending without saving or closing\n",
                 program_invocation_short_name, signal);
    // Said only where it cannot wait: not through the stream, whose lock the busy thread may
    // hold, and not into a pipe too full to take the line at once (a line this short goes in
    // whole or not at all).
    struct pollfd error = {STDERR_FILENO, POLLOUT, 0};
    if (length > 0 && poll(&error, 1, 0) > 0 && (error.revents & POLLOUT) &&
        write(STDERR_FILENO, line, (size_t)std::min(length, (int)sizeof line - 1)) < 0) { }
    _exit(128 + signal);
}

// The handler never waits on a full pipe: its end does not block.
bool makePipe(int ends[2])
{
    return pipe2(ends, O_CLOEXEC) == 0 &&
           fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK) == 0;
}

} // namespace

bool WfQuitOnSignals(XtAppContext app, void (*quit)(void* data), void* data)
{
    if (quitPipe[0] >= 0 || !quit || !makePipe(quitPipe) || !makePipe(watchPipe) ||
        !makePipe(takenPipe))
        return false;
    fcntl(quitPipe[0], F_SETFL, O_NONBLOCK);
    quitCall = quit;
    quitData = data;
    XtAppAddInput(app, quitPipe[0], reinterpret_cast<XtPointer>(XtInputReadMask), onQuitSignal,
                  nullptr);
    std::thread(watchQuits).detach();
    struct sigaction action = {};
    action.sa_handler = noteQuitSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    return true;
}

bool WfQuittingOnSignal()
{
    return quitSignalled;
}
