// Signal handlers.
#include "engine/base/os.h"

#include <signal.h>
#include <unistd.h>

// Thin wrappers that set process-wide signal handlers and the alarm timer.
int OSsignal(int sig, OSsignalHandler handler)
{
    signal(sig, handler);
    return 0;
}

int OSalarm(OSsignalHandler handler, unsigned seconds)
{
    alarm(seconds);
    signal(SIGALRM, handler);
    return 0;
}

int OSinitSignals(void)
{
    // A write to a broken pipe then fails with EPIPE instead of ending the process.
    signal(SIGPIPE, SIG_IGN);
    return 0;
}
