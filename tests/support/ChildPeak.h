// What showing something costs, measured in a child process: the growth of its peak resident
// size from a mark, so that what the test process held before cannot hide it.
#ifndef VORDIX_TESTS_SUPPORT_CHILD_PEAK_H
#define VORDIX_TESTS_SUPPORT_CHILD_PEAK_H

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// The process's peak resident size so far, in kilobytes.
inline long peakResidentKb()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs `body` in a child process and gives back what it returned: a growth in kilobytes
// measured from its own mark, or a negative number when it failed (-100 when the child itself
// died). The body builds what it needs (an X server of its own, for one) before its mark.
inline long inChildProcess(const std::function<long()>& body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -100;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        long result = body();
        ssize_t written = write(fds[1], &result, sizeof result);
        _exit(written == (ssize_t)sizeof result ? 0 : 1);
    }
    close(fds[1]);
    long result = -100;
    if (pid < 0 || read(fds[0], &result, sizeof result) != (ssize_t)sizeof result)
        result = -100;
    close(fds[0]);
    int status = 0;
    if (pid > 0)
        waitpid(pid, &status, 0);
    return result;
}

#endif
