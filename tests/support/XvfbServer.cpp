#include "XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#if defined(__SANITIZE_ADDRESS__)
// Motif keeps per-display font lists it no longer points to, Xt and Motif keep the grab list
// and widget extension records of a destroyed application context's shell and the drop
// targets table of a closed display, and the environment keeps each string handed to putenv
// after it is replaced. Motif's list keeps a stale copy of its selected items when a selected
// item is replaced and then selected again (the caller frees all it made). Weak, so that a
// program that also links the application tests' helpers takes theirs.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions()
{
    return "leak:XmFontListAppendEntry\nleak:OSputenv\nleak:XtOpenDisplay\nleak:XtAllocateGC\n"
           "leak:XtOwnSelection\nleak:XtDisownSelection\nleak:XtAddGrab\n"
           "leak:_XmPushWidgetExtData\nleak:_XmInitTargetsTable\nleak:XmListSelectPos\n";
}
#endif

namespace {

// How long a starting server may take to name its display.
const int START_TIMEOUT_MS = 60000;
// How long a child asked to end may take before it is killed.
const int END_TIMEOUT_MS = 5000;

std::vector<char*> cArgs(std::vector<std::string>& args)
{
    std::vector<char*> out;
    for (std::string& a : args)
        out.push_back(&a[0]);
    out.push_back(nullptr);
    return out;
}

// In the child before exec: closes every descriptor from 3 up but kept, so that a server that
// outlives the test holds no pipe the test runner waits on for the test's output.
void keepOnly(int kept)
{
    if (kept > 3)
        close_range(3, (unsigned)kept - 1, 0);
    close_range((unsigned)kept + 1, ~0U, 0);
}

// Asks the child to end, then makes it; its wait status.
int endChild(pid_t pid)
{
    int status = 0;
    kill(pid, SIGTERM);
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; waited += 10) {
        if (waited == END_TIMEOUT_MS)
            kill(pid, SIGKILL);
        poll(nullptr, 0, 10);
    }
    return status;
}

} // namespace

XvfbServer::XvfbServer(int depth, const std::string& fontPath, int width, int height,
                       bool resets)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                     std::to_string(width) + "x" + std::to_string(height) + "x" +
                                         std::to_string(depth),
                                     "-nolisten", "tcp"};
    // A reset when the last client leaves drops any client connecting at that moment.
    if (!resets)
        args.push_back("-noreset");
    if (!fontPath.empty()) {
        args.push_back("-fp");
        args.push_back(fontPath);
    }
    std::vector<char*> argv = cArgs(args);
    pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // The server goes with the test process, however that ends. Not on SIGTERM: one that
        // comes just before the server waits for its clients is noted and left until the next
        // client speaks, which may be never. The lock file SIGKILL leaves is taken over by the
        // next server.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        keepOnly(fds[1]);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return;
    }
    std::string number;
    struct pollfd p = {fds[0], POLLIN, 0};
    while (poll(&p, 1, START_TIMEOUT_MS) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (!number.empty())
        display_ = ":" + number;
}

XvfbServer::~XvfbServer()
{
    if (pid_ > 0)
        endChild(pid_);
}

DisplayProgram::DisplayProgram(const std::string& display, const std::vector<std::string>& argv)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    std::vector<std::string> env = {"DISPLAY=" + display};
    for (char** e = environ; *e; e++)
        if (strncmp(*e, "DISPLAY=", 8))
            env.push_back(*e);
    std::vector<std::string> args = argv;
    std::vector<char*> cargs = cArgs(args), cenv = cArgs(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    // Nothing else of the test's: a program that outlives it (twm, kept to the end) must not
    // hold the pipe the test runner reads the test's output from.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (posix_spawnp(&pid_, cargs[0], &actions, nullptr, cargs.data(), cenv.data()) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    fd_ = fds[0];
    fcntl(fd_, F_SETFL, O_NONBLOCK);
}

DisplayProgram::~DisplayProgram()
{
    if (pid_ > 0 && status_ < 0)
        status_ = endChild(pid_);
    if (fd_ >= 0)
        close(fd_);
}

bool DisplayProgram::finished()
{
    char buffer[4096];
    ssize_t n;
    while (fd_ >= 0 && (n = read(fd_, buffer, sizeof buffer)) > 0)
        output_.append(buffer, n);
    if (pid_ <= 0)
        return true;
    if (status_ < 0 && waitpid(pid_, &status_, WNOHANG) == 0)
        status_ = -1;
    if (status_ < 0)
        return false;
    while (fd_ >= 0 && (n = read(fd_, buffer, sizeof buffer)) > 0)
        output_.append(buffer, n);
    return true;
}

std::string runOnDisplay(const std::string& display, const std::vector<std::string>& argv,
                         int* status)
{
    DisplayProgram program(display, argv);
    while (!program.finished())
        poll(nullptr, 0, 5);
    if (status)
        *status = program.status();
    return program.output();
}
