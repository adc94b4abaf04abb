/*
 * Forks a child to run the given function with a pipe on its standard error, and reads that pipe
 * in the parent until end of file or the deadline. End of file doubles as the sign that the child
 * is done, so the parent reaps it only after the pipe has ended or the whole process group has
 * been killed.
 */
#include "support/BoundedRun.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "support/Unprivileged.h"

namespace {

// Reads the pipe until its end or the deadline; true at its end.
bool collect(int fd, std::string& into, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        struct pollfd p = {fd, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the top, where the time left is worked out
        // anew.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buf[4096];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            return true;
        into.append(buf, static_cast<size_t>(n));
    }
}

} // namespace

BoundedRun runBounded(const std::function<int()>& fn, int boundMs)
{
    BoundedRun run;
    int fds[2];
    if (pipe(fds) != 0)
        return run;
    // Buffered output would otherwise be copied into the child and could be written twice.
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        // A group of its own, so that at the bound the grandchild goes too.
        setpgid(0, 0);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        _exit(runUnprivileged(fn) & 0xff);
    }
    // Set on both sides of the fork because either process may run first, and kill(-child) needs
    // the group.
    if (child > 0)
        setpgid(child, child);
    // The pipe has no end while the parent itself holds a write end.
    close(fds[1]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    run.ended = child > 0 && collect(fds[0], run.errors, deadline);
    close(fds[0]);
    if (child <= 0)
        return run;
    if (!run.ended)
        kill(-child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // An exit status of 255 is what -1 becomes under & 0xff, so it leaves status at -1.
    if (run.ended && WIFEXITED(status) && WEXITSTATUS(status) != 255)
        run.status = WEXITSTATUS(status);
    return run;
}
