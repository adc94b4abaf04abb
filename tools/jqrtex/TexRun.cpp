/*
 * Runs one program in a forked child under time, size and fence limits, and tells the caller how
 * it ended. texHoldStopSignals() is meant to come first: it blocks the stop signals, so that they
 * are delivered only inside the ppoll of waitExit(). The child prepares itself in startTex() and
 * reports a failed step by exit code 125, 126 or 127. The parent waits, kills the child's group,
 * reaps it and turns the status into a TexEnd and a reason.
 */
#include "tools/jqrtex/TexRun.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "tools/jqrtex/TexFence.h"

namespace {

const int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
volatile sig_atomic_t stopAsked = 0;

void noteStop(int)
{
    stopAsked = 1;
}

sigset_t stopSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : kStopSignals)
        sigaddset(&set, s);
    return set;
}

// The pointers borrow the strings' own buffers, so the vector passed in must outlive them and stay
// unchanged. The closing null is the end mark execve needs.
std::vector<char*> pointers(const std::vector<std::string>& strings)
{
    std::vector<char*> out;
    for (const std::string& s : strings)
        out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

// In the child: only system calls from here to exec.
[[noreturn]] void startTex(const char* program, char* const* argv, char* const* envp,
                           const char* dir, int errors, const TexFence* fence,
                           const TexBounds& bounds, pid_t parent)
{
    // Makes the child leader of a group whose id is its pid, which the kill(-pid) in texRun()
    // relies on.
    setsid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent that died before the prctl sends no death signal; a changed parent id reveals that
    // case.
    if (getppid() != parent)
        _exit(125);
    // A signal mask survives exec, so TeX would otherwise start with the stop signals blocked.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct rlimit cpu = {(rlim_t)bounds.cpuSeconds, (rlim_t)bounds.cpuSeconds},
                  size = {(rlim_t)bounds.fileBytes, (rlim_t)bounds.fileBytes}, core = {0, 0};
    int null = open("/dev/null", O_RDWR);
    if (null < 0 || setrlimit(RLIMIT_CPU, &cpu) != 0 || setrlimit(RLIMIT_FSIZE, &size) != 0 ||
        setrlimit(RLIMIT_CORE, &core) != 0 || chdir(dir) != 0)
        _exit(127);
    dup2(null, 0);
    dup2(null, 1);
    // The copy made by dup2 is not close-on-exec, so it stays open in TeX even if errors itself
    // is.
    dup2(errors >= 0 ? errors : null, 2);
    // Entered after /dev/null is open and the folder is set, as the fence could refuse those
    // steps.
    if (fence && !fence->enter())
        _exit(126);
    execve(program, argv, envp);
    _exit(127);
}

long long nowMs()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// Waits for the process until the deadline or a stop signal; true when it exited.
bool waitExit(pid_t pid, long long deadline)
{
    // A pidfd turns readable when the process ends, without reaping it, so the pid stays valid for
    // the caller.
    int pidfd = (int)syscall(SYS_pidfd_open, pid, 0);
    if (pidfd < 0)
        return false;
    sigset_t open;
    // ppoll swaps in this mask atomically: a stop signal arriving after the stopAsked test stays
    // pending and interrupts the wait instead of being missed.
    sigprocmask(SIG_SETMASK, nullptr, &open);
    for (int s : kStopSignals)
        sigdelset(&open, s);
    bool exited = false;
    for (long long left; !exited && !stopAsked && (left = deadline - nowMs()) > 0;) {
        struct pollfd p = {pidfd, POLLIN, 0};
        // The time left is worked out anew each round, so interruptions do not extend it; 2500 ms
        // becomes 2 s and 500000000 ns.
        struct timespec wait = {(time_t)(left / 1000), (long)(left % 1000) * 1000000};
        exited = ppoll(&p, 1, &wait, &open) == 1;
    }
    close(pidfd);
    return exited;
}

// The signal that ended TeX, also when a fence that runs it as its child passes it on as the
// shell does (128 + the signal); 0 when none did.
int endSignal(int status)
{
    if (WIFSIGNALED(status))
        return WTERMSIG(status);
    // Exit code 137 gives 9, SIGKILL; 128 itself names no signal and gives 0.
    return WIFEXITED(status) && WEXITSTATUS(status) > 128 ? WEXITSTATUS(status) - 128 : 0;
}

std::string why(int status, const TexBounds& bounds)
{
    // Stays empty when no case fits, such as TeX exiting with 1, and texRun() then reports
    // kFinished.
    char text[160] = "";
    if (endSignal(status) == SIGXCPU)
        snprintf(text, sizeof text, "TeX used up its %d s of processor time", bounds.cpuSeconds);
    else if (endSignal(status) == SIGXFSZ)
        snprintf(text, sizeof text, "TeX wrote more than the %ld bytes a file may hold",
                 bounds.fileBytes);
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 126)
        snprintf(text, sizeof text, "the kernel refused the Landlock fence");
    else if (endSignal(status) == 0 && WIFEXITED(status) && WEXITSTATUS(status) >= 125)
        snprintf(text, sizeof text, "TeX could not be started");
    return text;
}

} // namespace

void texHoldStopSignals()
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = noteStop;
    for (int s : kStopSignals)
        sigaction(s, &action, nullptr);
    sigset_t set = stopSet();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

bool texStopAsked()
{
    // A blocked signal has not run noteStop() yet, so it shows only as pending; one already taken
    // shows only in stopAsked.
    sigset_t pending, set = stopSet();
    sigpending(&pending);
    for (int s : kStopSignals)
        if (sigismember(&set, s) && sigismember(&pending, s))
            return true;
    return stopAsked != 0;
}

TexEnd texRun(const std::string& program, const std::vector<std::string>& argv,
              const std::vector<std::string>& env, const std::string& dir, int errors,
              const TexFence* fence, const TexBounds& bounds, std::string* reason)
{
    // Built before the fork, so the child need not allocate memory.
    std::vector<char*> args = pointers(argv), envp = pointers(env);
    long long deadline = nowMs() + bounds.wallSeconds * 1000LL;
    // The parent's id is taken before the fork, so the child has a value to compare with
    // getppid().
    pid_t parent = getpid(), pid = fork();
    if (pid < 0) {
        *reason = std::string("TeX could not be started: ") + strerror(errno);
        return TexEnd::kNotRun;
    }
    if (pid == 0)
        startTex(program.c_str(), args.data(), envp.data(), dir.c_str(), errors, fence, bounds,
                 parent);
    bool exited = waitExit(pid, deadline);
    // TeX leads its own group; its id stays reserved until it is reaped.
    kill(-pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    // The exit is judged first: a run that ended by itself keeps its result even if a stop came
    // meanwhile.
    if (!exited && texStopAsked()) {
        *reason = "jqrtex was stopped";
        return TexEnd::kStopped;
    }
    if (!exited) {
        char text[80];
        snprintf(text, sizeof text, "TeX ran past its %d s of time", bounds.wallSeconds);
        *reason = text;
        return TexEnd::kBound;
    }
    *reason = why(status, bounds);
    // Codes above 128 count as signals, so this leaves 125 to 128.
    if (endSignal(status) == 0 && WIFEXITED(status) && WEXITSTATUS(status) >= 125)
        return TexEnd::kNotRun;
    return reason->empty() ? TexEnd::kFinished : TexEnd::kBound;
}
