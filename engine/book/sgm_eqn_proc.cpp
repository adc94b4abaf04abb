// The typesetting program as a child of the loader: started from an argument vector (never
// through a shell) in a process group of its own, ended with the loader (the parent-death
// signal) and at its deadline. Its input, output and errors are anonymous memory files, so
// nothing of an equation is left on disk whatever ends the loader, and no pipe can hold
// either side.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include "engine/book/sgm_eqn.h"

extern char** environ;

namespace {

// What jqrtex is given after the loader's deadline to end TeX and clean its folder.
const int kGraceMs = 2000;

bool writeAll(int fd, const std::string& bytes)
{
    for (size_t at = 0; at < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += (size_t)n;
    }
    return true;
}

// The file's bytes from its start, at most limit + 1 of them.
std::string readBack(int fd, size_t limit)
{
    std::string bytes;
    char buffer[65536];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; bytes.size() <= limit && (n = read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        bytes.append(buffer, (size_t)n);
    }
    return bytes;
}

// Waits until the child exits or the deadline passes; true when it exited.
bool waitUntil(int pidfd, long long deadline)
{
    for (long long left; (left = deadline - _SGMLeqnClockMs()) > 0;) {
        struct pollfd p = {pidfd, POLLIN, 0};
        int n = poll(&p, 1, (int)left);
        if (n == 1)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
    return false;
}

// In the child: only system calls from here to exec.
[[noreturn]] void startChild(const char* path, char* const* argv, int in, int out, int err,
                             pid_t parent)
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(127);
    setpgid(0, 0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
        _exit(127);
    execve(path, argv, environ);
    _exit(127);
}

struct MemFiles {
    int in = memfd_create("equation", MFD_CLOEXEC), out = memfd_create("dvi", MFD_CLOEXEC),
        err = memfd_create("errors", MFD_CLOEXEC);
    bool ok() const { return in >= 0 && out >= 0 && err >= 0; }
    ~MemFiles()
    {
        for (int fd : {in, out, err})
            if (fd >= 0)
                close(fd);
    }
};

// Asks the child to end, so it can end TeX and clean its folder, and waits a while.
void askToEnd(pid_t pid, int pidfd)
{
    kill(pid, SIGTERM);
    waitUntil(pidfd, _SGMLeqnClockMs() + kGraceMs);
}

// Its first line of standard error, without the program's name.
std::string reasonOf(const std::string& errors)
{
    std::string line = errors.substr(0, errors.find('\n'));
    size_t colon = line.find(": ");
    return colon != std::string::npos && colon < 16 ? line.substr(colon + 2) : line;
}

} // namespace

long long _SGMLeqnClockMs()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

std::string _SGMLfindProgram(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* path = getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/bin:/bin";
    for (size_t at = 0; at <= dirs.size();) {
        size_t end = dirs.find(':', at);
        if (end == std::string::npos)
            end = dirs.size();
        std::string file = (end > at ? dirs.substr(at, end - at) : ".") + "/" + name;
        struct stat st;
        if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0)
            return file;
        at = end + 1;
    }
    return "";
}

SgmlEqnEnd _SGMLrunEqnProgram(const std::string& path, const std::string& source,
                              const char* dataDir, int milliseconds, size_t dviMax,
                              std::string* dvi, std::string* why)
{
    MemFiles files;
    if (!files.ok() || !writeAll(files.in, source) || lseek(files.in, 0, SEEK_SET) != 0) {
        *why = std::string("no memory file for the equation: ") + strerror(errno);
        return SGML_EQN_FAILED;
    }
    const char* argv[] = {path.c_str(), "-", "-", dataDir ? dataDir : "", nullptr};
    long long deadline = _SGMLeqnClockMs() + milliseconds;
    pid_t parent = getpid(), pid = fork();
    if (pid < 0) {
        *why = std::string("it could not be started: ") + strerror(errno);
        return SGML_EQN_FAILED;
    }
    if (pid == 0)
        startChild(path.c_str(), const_cast<char* const*>(argv), files.in, files.out, files.err,
                   parent);
    // The child may not have made its group yet: made here too, whichever comes first.
    setpgid(pid, pid);
    int pidfd = (int)syscall(SYS_pidfd_open, pid, 0);
    bool exited = pidfd >= 0 && waitUntil(pidfd, deadline);
    if (!exited)
        askToEnd(pid, pidfd);
    if (pidfd >= 0)
        close(pidfd);
    // Whatever it left running goes with it; its id stays reserved until it is reaped.
    kill(-pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    if (!exited) {
        *why = "it ran past its " + std::to_string(milliseconds / 1000) + " s";
        return SGML_EQN_TIMED_OUT;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *why = reasonOf(readBack(files.err, 4096));
        if (why->empty())
            *why = WIFEXITED(status) ? "it failed" : "it was killed";
        return SGML_EQN_FAILED;
    }
    *dvi = readBack(files.out, dviMax);
    if (dvi->size() > dviMax) {
        *why = "its DVI passes the " + std::to_string(dviMax) + " bytes an equation may keep";
        return SGML_EQN_FAILED;
    }
    if (dvi->empty()) {
        *why = "it made no DVI";
        return SGML_EQN_FAILED;
    }
    return SGML_EQN_TYPESET;
}
