#include "locations/sources/ProcessRunner.h"

#include "platform/ostrel/childenv.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What a child needs to run its program, made before the fork (see ChildEnvironment).
struct Exec {
    std::vector<char*> argv;
    ChildEnvironment environment;

    Exec(const ProcessRunner::Args& args, const ProcessRunner::Args& env) : environment(env)
    {
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
    }
};

// In the child: runs the program. On failure the errno goes to reportFd (when open) and the
// child ends without running any clean-up of the parent's.
[[noreturn]] void execChild(const Exec& exec, int reportFd)
{
    execvpe(exec.argv[0], exec.argv.data(), exec.environment.envp());
    int error = errno;
    if (reportFd >= 0)
        (void)!write(reportFd, &error, sizeof error);
    _exit(127);
}

// A collected program leads a process group of its own, so that what it starts goes with it
// when it is stopped: a shell's children would otherwise outlive it. Both sides set the group,
// whichever runs first.
void leadOwnGroup(pid_t child)
{
    setpgid(child, child);
}

void killGroup(pid_t child)
{
    kill(-child, SIGKILL);
}

void redirect(int fd, const char* path, int flags)
{
    int opened = open(path, flags);
    if (opened >= 0 && opened != fd) {
        dup2(opened, fd);
        close(opened);
    }
}

// Waits for a child, retrying on signals.
int waitFor(pid_t pid)
{
    int status;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return status;
}

bool stopped(const std::atomic<bool>* stop)
{
    return stop && *stop;
}

// The child's wait status once it has ended, or -1 when it still runs after ms milliseconds
// or is asked to stop (a program may close its output long before it ends).
int waitWithin(pid_t pid, long ms, const std::atomic<bool>* stop = nullptr)
{
    for (long waited = 0;; waited += 10) {
        int status;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return status;
        if (done < 0 && errno != EINTR)
            return -2;
        if (waited >= ms || stopped(stop))
            return -1;
        usleep(10000);
    }
}

long millisecondsSince(const timespec& start)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

} // namespace

pid_t ProcessRunner::startBackground(const Args& argv, const Args& env)
{
    if (argv.empty() || argv[0].empty()) {
        errno = EINVAL;
        return -1;
    }
    Exec exec(argv, env);
    // The grandchild reports a failed exec through a close-on-exec pipe: end of file means
    // the program runs. The middle child exits at once, so the program is adopted by init.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return -1;
    int pidPipe[2];
    if (pipe2(pidPipe, O_CLOEXEC) != 0) {
        close(report[0]);
        close(report[1]);
        return -1;
    }
    pid_t middle = fork();
    if (middle < 0) {
        for (int fd : {report[0], report[1], pidPipe[0], pidPipe[1]})
            close(fd);
        return -1;
    }
    if (middle == 0) {
        close(report[0]);
        close(pidPipe[0]);
        setsid();
        pid_t program = fork();
        if (program == 0) {
            close(pidPipe[1]);
            redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
            execChild(exec, report[1]);
        }
        (void)!write(pidPipe[1], &program, sizeof program);
        _exit(0);
    }
    close(report[1]);
    close(pidPipe[1]);
    waitFor(middle);
    pid_t program = -1;
    if (read(pidPipe[0], &program, sizeof program) != sizeof program)
        program = -1;
    close(pidPipe[0]);
    int error = 0;
    ssize_t got;
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) { }
    close(report[0]);
    if (program < 0 || got == sizeof error) {
        errno = program < 0 ? EAGAIN : error;
        return -1;
    }
    return program;
}

bool ProcessRunner::optionLike(const std::string& word)
{
    return !word.empty() && word[0] == '-';
}

int ProcessRunner::run(const Args& argv, std::string& output, int timeoutMs, const Args& env,
                       const std::atomic<bool>* stop)
{
    return runFrom(argv, -1, output, timeoutMs, env, stop);
}

std::vector<int> ProcessRunner::runAll(const std::vector<Args>& jobs,
                                       std::vector<std::string>& outputs, int timeoutMs,
                                       const Args& env, const std::atomic<bool>* stop)
{
    std::vector<int> statuses(jobs.size(), -1);
    outputs.assign(jobs.size(), std::string());
    std::vector<std::thread> running;
    for (size_t i = 1; i < jobs.size(); i++)
        running.emplace_back(
            [&, i] { statuses[i] = run(jobs[i], outputs[i], timeoutMs, env, stop); });
    if (!jobs.empty())
        statuses[0] = run(jobs[0], outputs[0], timeoutMs, env, stop);
    for (std::thread& t : running)
        t.join();
    return statuses;
}

// The input waits in an anonymous memory file, so the program may read it at its own pace
// (or not at all) without the caller writing into a pipe that nobody drains.
int ProcessRunner::runWithInput(const Args& argv, const std::string& input, std::string& output,
                                int timeoutMs)
{
    int fd = memfd_create("input", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    size_t written = 0;
    while (written < input.size()) {
        ssize_t n = write(fd, input.data() + written, input.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            int error = errno;
            close(fd);
            errno = error;
            return -1;
        }
        written += static_cast<size_t>(n);
    }
    lseek(fd, 0, SEEK_SET);
    int status = runFrom(argv, fd, output, timeoutMs, Args());
    int error = errno;
    close(fd);
    errno = error;
    return status;
}

int ProcessRunner::runPiped(const Args& first, const Args& second, std::string& output,
                            int timeoutMs)
{
    output.clear();
    if (first.empty() || first[0].empty()) {
        errno = EINVAL;
        return -1;
    }
    Exec exec(first, Args());
    int link[2];
    if (pipe2(link, O_CLOEXEC) != 0)
        return -1;
    pid_t writer = fork();
    if (writer == 0) {
        leadOwnGroup(0);
        dup2(link[1], STDOUT_FILENO);
        redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
        redirect(STDERR_FILENO, "/dev/null", O_WRONLY);
        execChild(exec, -1);
    }
    close(link[1]);
    if (writer < 0) {
        close(link[0]);
        return -1;
    }
    leadOwnGroup(writer);
    int status = runFrom(second, link[0], output, timeoutMs, Args());
    int error = errno;
    close(link[0]);
    // The reader has ended: a writer still running gets no more readers and is stopped.
    if (waitWithin(writer, 0) == -1) {
        killGroup(writer);
        waitFor(writer);
    }
    errno = error;
    return status;
}

int ProcessRunner::runFrom(const Args& argv, int inputFd, std::string& output, int timeoutMs,
                           const Args& env, const std::atomic<bool>* stop)
{
    output.clear();
    if (argv.empty() || argv[0].empty()) {
        errno = EINVAL;
        return -1;
    }
    Exec exec(argv, env);
    int out[2], report[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return -1;
    if (pipe2(report, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return -1;
    }
    pid_t child = fork();
    if (child == 0) {
        leadOwnGroup(0);
        dup2(out[1], STDOUT_FILENO);
        if (inputFd >= 0)
            dup2(inputFd, STDIN_FILENO);
        else
            redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
        redirect(STDERR_FILENO, "/dev/null", O_WRONLY);
        execChild(exec, report[1]);
    }
    close(out[1]);
    close(report[1]);
    if (child < 0) {
        close(out[0]);
        close(report[0]);
        return -1;
    }
    leadOwnGroup(child);
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    bool timedOut = false;
    char buffer[4096];
    // A run that may be stopped looks at its flag a few times a second.
    const long stopLookMs = 50;
    for (;;) {
        long left = timeoutMs - millisecondsSince(start);
        if (left <= 0) {
            timedOut = true;
            break;
        }
        if (stopped(stop))
            break;
        pollfd p = {out[0], POLLIN, 0};
        int ready = poll(&p, 1, static_cast<int>(stop ? std::min(left, stopLookMs) : left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        output.append(buffer, static_cast<size_t>(got));
    }
    close(out[0]);
    bool cancelled = false;
    int status = timedOut || stopped(stop)
                     ? -1
                     : waitWithin(child, timeoutMs - millisecondsSince(start), stop);
    if (status == -1) {
        cancelled = stopped(stop);
        timedOut = !cancelled;
        killGroup(child);
        status = waitFor(child);
    }
    int error = 0;
    bool execFailed = read(report[0], &error, sizeof error) == sizeof error;
    close(report[0]);
    if (execFailed) {
        errno = error;
        return -1;
    }
    if (cancelled)
        return -1;
    if (timedOut)
        return -2;
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
