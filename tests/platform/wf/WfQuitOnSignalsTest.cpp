// A quitting signal ends the program whatever it is doing: through the event loop, as its own
// Quit, when the loop comes round to it; at once, saying so, when it is busy and never does.
// GoogleTest before the X headers, whose macros (None, Status) it would trip over.
#include <gtest/gtest.h>

#include "platform/wf/WfQuitOnSignals.h"

#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/Eventually.h"

namespace {

void quitNow(void*)
{
    _exit(7);
}

// Fills the pipe at fd until a write would wait, as a reader that stopped reading leaves it.
void fill(int fd)
{
    int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    char block[4096] = {};
    while (write(fd, block, sizeof block) > 0) { }
    fcntl(fd, F_SETFL, flags);
}

// Starts a child that takes quitting signals and then, busy or not, never ends by itself; the
// child's standard error goes to the pipe given, full when asked.
pid_t startChild(bool busy, bool fullError, int errorPipe)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    pid_t child = fork();
    if (child == 0) {
        dup2(errorPipe, 2);
        if (fullError)
            fill(2);
        XtToolkitInitialize();
        XtAppContext app = XtCreateApplicationContext();
        if (!WfQuitOnSignals(app, quitNow, nullptr))
            _exit(2);
        if (write(ready[1], "r", 1) != 1)
            _exit(3);
        if (busy)
            for (volatile unsigned long spin = 0;; spin = spin + 1) { }
        XtAppMainLoop(app);
        _exit(4);
    }
    char byte;
    bool started = child > 0 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    close(ready[1]);
    return started ? child : -1;
}

TEST(WfQuitOnSignals, AQuitEndsTheProgramBusyOrNot)
{
    const struct {
        const char* name;
        bool busy;
        bool fullError; // standard error a pipe no one reads, full
        int status; // of the child's exit
        const char* said; // on standard error
    } cases[] = {
        {"waiting in its event loop", false, false, 7, ""},
        {"busy, never back in its event loop", true, false, 128 + SIGTERM,
         "busy when asked to end"},
        {"busy, its standard error full", true, true, 128 + SIGTERM, ""},
    };
    for (const auto& c : cases) {
        int error[2];
        ASSERT_EQ(pipe2(error, O_CLOEXEC), 0);
        pid_t child = startChild(c.busy, c.fullError, error[1]);
        close(error[1]);
        ASSERT_GT(child, 0) << c.name;
        kill(child, SIGTERM);
        int status = 0;
        bool ended = eventually([&] { return waitpid(child, &status, WNOHANG) == child; });
        if (!ended) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        EXPECT_TRUE(ended) << c.name;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << c.name;
        std::string said;
        char buffer[256];
        for (ssize_t n; (n = read(error[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, (size_t)n);
        close(error[0]);
        EXPECT_NE(said.find(c.said), std::string::npos) << c.name << ": " << said;
    }
}

} // namespace
