#include "platform/wf/WfQuitOnSignals.h"

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Written by the handler, read by the event loop.
int quitPipe[2] = {-1, -1};
void (*quitCall)(void*) = nullptr;
void* quitData = nullptr;
bool quitSignalled = false;

void noteQuitSignal(int)
{
    int saved = errno;
    char byte = 0;
    if (write(quitPipe[1], &byte, 1) < 0) {
        // The pipe is full: a quit is noted already.
    }
    errno = saved;
}

void onQuitSignal(XtPointer, int*, XtInputId*)
{
    char bytes[64];
    while (read(quitPipe[0], bytes, sizeof bytes) > 0) { }
    quitSignalled = true;
    quitCall(quitData);
}

} // namespace

bool WfQuitOnSignals(XtAppContext app, void (*quit)(void* data), void* data)
{
    if (quitPipe[0] >= 0 || !quit || pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    quitCall = quit;
    quitData = data;
    XtAppAddInput(app, quitPipe[0], reinterpret_cast<XtPointer>(XtInputReadMask), onQuitSignal,
                  nullptr);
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
