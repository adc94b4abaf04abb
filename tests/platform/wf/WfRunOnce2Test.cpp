/*
 * Tests the rule of one running instance per user and name, which rests on an X selection, both
 * between real processes and inside the test process. For the first kind the binary starts itself
 * again with two environment variables; the copy plays its role during static initialisation,
 * prints marker lines and exits, while the parent reads those lines through a pipe and checks the
 * exit status. The tests inside the process call notifyOthers, then takeCharge, and pump events so
 * that the instance can answer requests. One test forks a holder that becomes the user nobody,
 * which needs root.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pwd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "WfTestSupport.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfRunOnce2.h"
#include "support/Eventually.h"
#include "support/RunOnceRequest.h"
#include "support/Unprivileged.h"

extern char** environ;

// The test program doubles as the two instances: started again with WF_RUNONCE_ROLE set, it
// plays that role and ends before the tests run.
namespace {

// Listener of the first instance: it prints the argument vector it was handed as one line and then
// ends the event loop, so a single handover also ends the process.
class Announcer : public WfCallbackObject {
public:
    void invoked(WfCallbackObject*, void*, void* callData)
    {
        WfRunOnceArgs* args = static_cast<WfRunOnceArgs*>(callData);
        // Brackets keep the argument boundaries visible. The vector wfrunonce, alpha, "beta gamma"
        // becomes "INVOKED [wfrunonce] [alpha] [beta gamma]", so an argument split at its space
        // would show.
        std::string line = "INVOKED";
        for (int i = 0; i < args->argc; ++i)
            line += std::string(" [") + args->argv[i] + "]";
        std::printf("%s\n", line.c_str());
        // Standard output is a pipe here and therefore fully buffered; unflushed, the line would
        // stay in the process until helperRole flushes.
        std::fflush(stdout);
        theApplication->quitYourself();
    }
};

// Ends a first instance that nobody has invoked within 20 seconds, so a failed test leaves no
// process waiting for ever.
void giveUp(XtPointer, XtIntervalId*)
{
    std::_Exit(2);
}

// The result becomes the exit status and tells the parent which path was taken: 3 for a process
// that found no instance and does not play "first", 4 when notifyOthers returned nonzero, 5 when
// takeCharge failed, otherwise what the event loop returned.
int playRole(const char* role, const char* name)
{
    static char prog[] = "wfrunonce", alpha[] = "alpha", beta[] = "beta gamma";
    char* argv[] = {prog, alpha, beta, nullptr};
    // The role "first" passes only the program name, so the alpha and beta it prints later can
    // only have come from the other process.
    int argc = std::strcmp(role, "second") == 0 ? 3 : 1;
    WfRunOnce2 once(0);
    if (once.notifyOthers(argv, argc, 1, name)) {
        std::printf("NOTIFIED\n"); // not reached: a notified process ends in notifyOthers
        return 4;
    }
    if (std::strcmp(role, "first") != 0) {
        std::printf("FIRST\n");
        return 3;
    }
    // Only a process that stays on creates the application; notifyOthers above has run without
    // one. The invocation arrives through the loop that run() enters.
    WfApp* app = new WfApp("WfRunOnceTest", &argc, argv);
    if (!once.takeCharge())
        return 5;
    Announcer announcer;
    once.addCallback(WfRunOnce2::invokedCallback, &announcer, &Announcer::invoked);
    XtAppAddTimeOut(app->appContext(), 20000, giveUp, nullptr);
    // Printed after the charge is taken and the listener added. The parent waits for this line
    // before it starts the second process, which could otherwise find no instance yet.
    std::printf("READY\n");
    std::fflush(stdout);
    int rc = app->run();
    delete app;
    return rc;
}

// Returns 0 in the ordinary test run, where the variable is unset. In a started copy it does not
// return: _Exit ends the process, and as that skips the flushing of stdio, standard output is
// flushed by hand first.
int helperRole()
{
    const char* role = std::getenv("WF_RUNONCE_ROLE");
    if (!role)
        return 0;
    int rc = playRole(role, std::getenv("WF_RUNONCE_NAME"));
    std::fflush(stdout);
    std::_Exit(rc);
}

// Initialising this constant is what runs the role, before main. The order against globals of
// other source files is unspecified, so a role should not rely on those that are initialised at
// run time.
const int helperRan = helperRole();

// A started copy as the parent sees it. A pid of -1 means that it did not start; out is the read
// end of its output pipe, closed by the test itself; buffer keeps bytes read but not yet taken as
// lines.
struct Child {
    pid_t pid = -1;
    int out = -1;
    std::string buffer;
};

Child start(const char* role, const std::string& name)
{
    Child c;
    int fds[2];
    if (pipe(fds) != 0)
        return c;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child the pipe becomes standard output, so the role can use plain printf.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string roleVar = std::string("WF_RUNONCE_ROLE=") + role;
    std::string nameVar = "WF_RUNONCE_NAME=" + name;
    std::vector<char*> env;
    // Inherited entries with this prefix (11 characters) are left out. With two entries of one
    // name it would be uncertain which of them getenv finds.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "WF_RUNONCE_", 11) != 0)
            env.push_back(*e);
    // The environment array holds pointers only, so roleVar and nameVar must live until the spawn
    // call has returned.
    env.push_back(&roleVar[0]);
    env.push_back(&nameVar[0]);
    env.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    if (posix_spawn(&c.pid, self, &actions, nullptr, argv, env.data()) != 0)
        c.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go, or read would not report the end of output
    // once the child has exited and readLine would wait out its full time.
    close(fds[1]);
    c.out = fds[0];
    return c;
}

// Reads the child's output until a line starting with prefix arrives; bounded.
std::string readLine(Child& c, const std::string& prefix, int ms = 15000)
{
    // One deadline covers the whole call, so a stream of other lines cannot prolong it.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        size_t nl;
        // Buffered lines are used up before more is read. Lines without the prefix are thrown
        // away, so a later call cannot find them; a partial line stays in the buffer until its
        // newline arrives.
        while ((nl = c.buffer.find('\n')) != std::string::npos) {
            std::string line = c.buffer.substr(0, nl);
            c.buffer.erase(0, nl + 1);
            if (line.compare(0, prefix.size(), prefix) == 0)
                return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        end - std::chrono::steady_clock::now())
                        .count();
        // Time-out, end of output and a read error all give the empty string.
        if (left <= 0)
            return "";
        struct pollfd p = {c.out, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0)
            continue;
        char buf[256];
        ssize_t n = read(c.out, buf, sizeof buf);
        if (n <= 0)
            return "";
        c.buffer.append(buf, static_cast<size_t>(n));
    }
}

// The exit status of the child, or -1 when it has not ended within ms.
int waitExit(pid_t pid, int ms = 15000)
{
    int status = 0;
    // With WNOHANG waitpid returns 0 for as long as the child still runs.
    if (!eventually([&] { return waitpid(pid, &status, WNOHANG) != 0; }, ms)) {
        // A child that outstays the limit is killed and reaped, so neither a process nor a zombie
        // is left over.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(WfRunOnce2, ASecondProcessHandsItsCommandLineToTheFirst)
{
    ASSERT_EQ(helperRan, 0);
    // The pid in the name keeps test runs that share a display from meeting each other's instance.
    std::string name = "wfRunOnceTest" + std::to_string(getpid());
    Child first = start("first", name);
    ASSERT_GT(first.pid, 0);
    ASSERT_EQ(readLine(first, "READY"), "READY");
    Child second = start("second", name);
    ASSERT_GT(second.pid, 0);
    EXPECT_EQ(waitExit(second.pid), 0) << "the second invocation ends after handing over";
    // The child has ended, so its output is complete and 1 ms is enough. FIRST would mean that it
    // had found no instance.
    EXPECT_EQ(readLine(second, "FIRST", 1), "");
    EXPECT_EQ(readLine(first, "INVOKED"), "INVOKED [wfrunonce] [alpha] [beta gamma]");
    EXPECT_EQ(waitExit(first.pid), 0);
    close(first.out);
    close(second.out);
}

TEST(WfRunOnce2, WithoutARunningInstanceTheProcessIsFirst)
{
    std::string name = "wfRunOnceAlone" + std::to_string(getpid());
    // The role "second" under a name nobody holds: notifyOthers returns, and playRole goes on to
    // FIRST and status 3.
    Child alone = start("second", name);
    ASSERT_GT(alone.pid, 0);
    EXPECT_EQ(readLine(alone, "FIRST"), "FIRST");
    EXPECT_EQ(waitExit(alone.pid), 3);
    close(alone.out);
}

TEST(WfRunOnce2, TakeChargeOwnsTheSelectionOfThisUser)
{
    static char prog[] = "wfrunonce";
    char* argv[] = {prog, nullptr};
    WfRunOnce2 once(1);
    std::string name = "wfOwner" + std::to_string(getpid());
    // Called first, as it receives the name that selectionName is checked for below; 0 means that
    // no other instance was told.
    EXPECT_EQ(once.notifyOthers(argv, 1, 0, name.c_str()), 0);
    EXPECT_NE(once.selectionName().find(name), std::string::npos);
    EXPECT_EQ(once.takeCharge(), 1);
    Display* dpy = theApplication->display();
    Atom sel = XInternAtom(dpy, once.selectionName().c_str(), False);
    // Asks the X server itself, so the check does not rest on what takeCharge says.
    EXPECT_NE(XGetSelectionOwner(dpy, sel), static_cast<Window>(None));
}

namespace {

// Notes the first argument after the program name of each invocation, or an empty string when
// there is none. Unlike Announcer it does not quit, so several can be heard in turn.
class InvocationLog : public WfCallbackObject {
public:
    void invoked(WfCallbackObject*, void*, void* callData)
    {
        WfRunOnceArgs* args = static_cast<WfRunOnceArgs*>(callData);
        heard.push_back(args->argc > 1 ? args->argv[1] : "");
    }
    std::vector<std::string> heard;
};

} // namespace

// Any client may ask and go: a request whose window is gone before the running instance reads
// its command line is dropped, and the instance lives on to serve the next.
TEST(WfRunOnce2, ARequestWhoseWindowWentIsDroppedAndTheNextIsServed)
{
    static char prog[] = "wfrunonce";
    char* argv[] = {prog, nullptr};
    WfRunOnce2 once(0);
    std::string name = "wfGone" + std::to_string(getpid());
    ASSERT_EQ(once.notifyOthers(argv, 1, 0, name.c_str()), 0);
    ASSERT_EQ(once.takeCharge(), 1);
    InvocationLog listener;
    once.addCallback(WfRunOnce2::invokedCallback, &listener, &InvocationLog::invoked);
    RunOnceRequest later(DisplayString(theApplication->display()), once.selectionName());
    ASSERT_TRUE(later.ok());

    later.send("vanished", true);
    // Lets the instance meet the vanished request before the next one is sent.
    pumpPending();
    Window next = later.send("present", false);
    bool taken = false;
    // Instance and requester live in this one process, so the answer can only come while events
    // are pumped.
    ASSERT_TRUE(pumpUntil([&] { return later.answered(next, &taken); }));
    EXPECT_TRUE(taken);
    EXPECT_TRUE(pumpUntil([&] { return !listener.heard.empty(); }));
    // One more round gives a "vanished" that was wrongly kept the chance to show up before the
    // lists are compared.
    pumpPending();
    EXPECT_EQ(listener.heard, std::vector<std::string>({"present"}));
}

// An instance whose selection another took, as one that gave up waiting for it does, takes it
// back once that one has ended: the next invocation hands over to it.
TEST(WfRunOnce2, AnInstanceTakesItsSelectionBackWhenTheOneThatTookItEnds)
{
    static char prog[] = "wfrunonce";
    char* argv[] = {prog, nullptr};
    WfRunOnce2 once(0);
    std::string name = "wfBack" + std::to_string(getpid());
    ASSERT_EQ(once.notifyOthers(argv, 1, 0, name.c_str()), 0);
    ASSERT_EQ(once.takeCharge(), 1);
    InvocationLog listener;
    once.addCallback(WfRunOnce2::invokedCallback, &listener, &InvocationLog::invoked);
    Display* dpy = theApplication->display();
    Atom selection = XInternAtom(dpy, once.selectionName().c_str(), False);

    // The taker needs a connection of its own: closing it destroys the window, and the server then
    // leaves the selection without an owner.
    Display* other = XOpenDisplay(DisplayString(dpy));
    ASSERT_NE(other, nullptr);
    Window taker = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(other, selection, taker, CurrentTime);
    XSync(other, False);
    // The loss is announced by an event, so the instance learns of it only while events are
    // pumped.
    ASSERT_TRUE(pumpUntil([&] { return !once.inCharge(); }));
    XCloseDisplay(other);
    ASSERT_TRUE(pumpUntil([&] { return once.inCharge() == 1; }));

    RunOnceRequest later(DisplayString(dpy), once.selectionName());
    ASSERT_TRUE(later.ok());
    Window next = later.send("third", false);
    bool taken = false;
    ASSERT_TRUE(pumpUntil([&] { return later.answered(next, &taken); }));
    EXPECT_TRUE(taken);
    ASSERT_TRUE(pumpUntil([&] { return !listener.heard.empty(); }));
    EXPECT_EQ(listener.heard, std::vector<std::string>({"third"}));
}

namespace {

// A client of another user holding a selection: it connects as the test (so that it may reach
// the display), becomes the user nobody, takes the selection and counts the requests it is sent
// until the pipe's other end closes; its exit status is that count.
pid_t holdAsNobody(const std::string& selection, const int ready[2], const int done[2])
{
    // Emptied buffers and the use of _exit in the child keep the parent's pending output from
    // being written twice.
    fflush(nullptr);
    pid_t child = fork();
    if (child != 0)
        return child;
    // The child's copy of done[1] must be closed above all: while it is open, the pipe does not
    // report that the parent has closed its own, and the loop below would not end.
    close(ready[0]);
    close(done[1]);
    // A fresh connection, as two processes writing to the parent's one would garble its protocol
    // stream.
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy || !dropToNobody())
        _exit(100);
    Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(dpy, XInternAtom(dpy, selection.c_str(), False), w, CurrentTime);
    // The server must have recorded the new owner before the byte on ready lets the parent go on.
    XSync(dpy, False);
    if (write(ready[1], "R", 1) != 1)
        _exit(101);
    int requests = 0;
    for (;;) {
        // Xlib may already have read events into its own queue, where poll on the socket cannot
        // see them, so the queue is emptied before each wait.
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            requests += ev.type == SelectionRequest;
        }
        struct pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {done[0], POLLIN, 0}};
        poll(fds, 2, 20000);
        // A closed write end shows as POLLHUP, which poll reports although only POLLIN was asked
        // for.
        if (fds[1].revents)
            _exit(requests);
    }
}

} // namespace

// A client of another user that holds the user's selection is named, and is not handed the
// command line: this process goes on as the instance.
TEST(WfRunOnce2, AnotherUsersClientHoldingTheSelectionIsNamedAndGetsNoCommandLine)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a client of another user is made by root";
    std::string name = "wfForeign" + std::to_string(getpid());
    // Put together by hand because the selection has to be held before notifyOthers runs. The name
    // wfForeign12 and the user root give _WF_RUNONCE_wfForeign12_root.
    std::string selection = "_WF_RUNONCE_" + name + "_" + getpwuid(getuid())->pw_name;
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t holder = holdAsNobody(selection, ready, done);
    ASSERT_GT(holder, 0);
    char mark = 0;
    ASSERT_EQ(read(ready[0], &mark, 1), 1);

    // What the process says goes to its standard error.
    char said[] = "/tmp/wfForeignXXXXXX";
    int log = mkstemp(said);
    ASSERT_GE(log, 0);
    // Descriptor 2 itself is redirected, so text is caught whichever stream writes it. It is put
    // back before the first expectation, which keeps the messages of gtest out of the file.
    int saved = dup(2);
    dup2(log, 2);
    static char prog[] = "wfrunonce", secret[] = "--secret-argument";
    char* argv[] = {prog, secret, nullptr};
    WfRunOnce2 once(0);
    int told = once.notifyOthers(argv, 2, 0, name.c_str());
    dup2(saved, 2);
    close(saved);
    close(log);
    std::ifstream in(said);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unlink(said);

    EXPECT_EQ(told, 0);
    EXPECT_NE(text.find(selection + " is held by process " + std::to_string(holder)),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("of user nobody, not by a program of this user's"), std::string::npos)
        << text;
    // This is the last open write end, so closing it ends the holder's loop. The comparison with 0
    // also catches its set-up codes 100 and 101 and the -1 of waitExit.
    close(done[1]);
    EXPECT_EQ(waitExit(holder), 0) << "the other user's client was sent the command line";
    for (int fd : {ready[0], ready[1], done[0]})
        close(fd);
}
