// Outside programs: argument vectors arrive literally, environment settings reach only the
// child, failures to start are reported, output is collected within a time limit.

// GoogleTest and the application come before the X headers the locations bring.
#include "SourceTestApp.h"

#include "locations/sources/AppLaunchLoc.h"
#include "locations/sources/AppLaunchLocMgr.h"
#include "locations/sources/ManPageLoc.h"
#include "locations/sources/ManPageLocMgr.h"
#include "locations/sources/MarletLoc.h"
#include "locations/sources/MarletLocMgr.h"
#include "locations/sources/ProcessRunner.h"
#include "platform/wf/WfSharedDialogs.h"
#include "support/Eventually.h"
#include "support/ReadFile.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <signal.h>
#include <sys/stat.h>

namespace {

// The file a background program writes, once it is complete (bounded).
std::string waitForFile(const std::string& path)
{
    eventually([&] { return readFile(path).find("END\n") != std::string::npos; });
    return readFile(path);
}

TEST(ProcessRunner, BackgroundProgramGetsEachArgumentLiterally)
{
    TempDir dir;
    std::string record = dir.file("argv");
    std::string script = dir.write(
        "viewer", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$OUT\"\n"
                  "printf 'VAR=%s\\nEND\\n' \"$VORDIX_TEST_VAR\" >> \"$OUT\"\n");
    chmod(script.c_str(), 0755);
    ProcessRunner::Args argv = {script, "it's a \"title\"", "a; rm -rf /", "$(touch x)", "",
                                "`id`"};
    pid_t pid =
        ProcessRunner::startBackground(argv, {"OUT=" + record, "VORDIX_TEST_VAR=child only"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ("[it's a \"title\"]\n[a; rm -rf /]\n[$(touch x)]\n[]\n[`id`]\nVAR=child only\nEND\n",
              waitForFile(record));
    EXPECT_EQ(nullptr, getenv("VORDIX_TEST_VAR"));
    EXPECT_FALSE(std::ifstream(dir.file("x")).good());
}

TEST(ProcessRunner, MissingProgramsAreReported)
{
    errno = 0;
    EXPECT_EQ(-1, ProcessRunner::startBackground({"/nonexistent/viewer"}));
    EXPECT_EQ(ENOENT, errno);
    EXPECT_EQ(-1, ProcessRunner::startBackground({"vordix-no-such-program-anywhere"}));
    EXPECT_EQ(-1, ProcessRunner::startBackground({}));
    std::string out;
    EXPECT_EQ(-1, ProcessRunner::run({"/nonexistent/tool"}, out, 1000));
    EXPECT_EQ(ENOENT, errno);
}

// No such process runs: none, or one that has ended and waits to be reaped.
bool gone(pid_t pid)
{
    if (kill(pid, 0) != 0)
        return true;
    std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    return close != std::string::npos && stat.compare(close, 3, ") Z") == 0;
}

TEST(ProcessRunner, RunCollectsOutputAndStatus)
{
    std::string out;
    EXPECT_EQ(0, ProcessRunner::run({"printf", "%s|%s", "a b", "c"}, out, 5000));
    EXPECT_EQ("a b|c", out);
    EXPECT_EQ(3, ProcessRunner::run({"sh", "-c", "echo partial; exit 3"}, out, 5000));
    EXPECT_EQ("partial\n", out);
    EXPECT_EQ(0, ProcessRunner::run({"sh", "-c", "printf %s \"$V\""}, out, 5000, {"V=x y"}));
    EXPECT_EQ("x y", out);
    // A setting replaces the variable of its name; one without "=" takes it away.
    setenv("VORDIX_TEST_OLD", "old", 1);
    EXPECT_EQ(0,
              ProcessRunner::run({"sh", "-c", "printf %s/%s \"$VORDIX_TEST_OLD\" \"${HOME-none}\""},
                                 out, 5000, {"VORDIX_TEST_OLD=new", "HOME"}));
    EXPECT_EQ("new/none", out);
    unsetenv("VORDIX_TEST_OLD");
}

TEST(ProcessRunner, RunStopsAtTheTimeLimit)
{
    std::string out;
    EXPECT_EQ(-2, ProcessRunner::run({"sh", "-c", "echo started; exec sleep 30"}, out, 300));
    // What arrived before the limit is kept (on a loaded machine the shell may not have run yet).
    EXPECT_EQ(0u, std::string("started\n").find(out));
    // A program that closes its output but keeps running is stopped too.
    EXPECT_EQ(-2, ProcessRunner::run({"sh", "-c", "exec >&-; sleep 30"}, out, 300));
}

// A run stopped from another thread ends with its programs killed, well before their time
// limit: the programs note their start and would otherwise hold out for a minute.
TEST(ProcessRunner, RunsStopWhenAsked)
{
    TempDir dir;
    struct Case {
        const char* name;
        const char* script;
    } cases[] = {
        {"writing", "echo $$ > \"$1\"; while :; do echo x; sleep 0.1; done"},
        {"silent", "echo $$ > \"$1\"; exec sleep 60"},
        {"output closed", "echo $$ > \"$1\"; exec >&-; exec sleep 60"},
        // The program noted is one the shell started: it goes with the shell.
        {"with children", "sleep 60 & sleep 60 & echo $! > \"$1\"; wait"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string started = dir.file(std::string(c.name) + ".pid");
        std::atomic<bool> stop {false};
        std::vector<std::string> outputs;
        std::vector<int> statuses;
        std::thread running([&] {
            statuses = ProcessRunner::runAll({{"sh", "-c", c.script, "sh", started},
                                              {"sh", "-c", "exec sleep 60"}},
                                             outputs, 120000, {}, &stop);
        });
        eventually([&] { return !readFile(started).empty(); });
        pid_t program = std::stoi(readFile(started));
        stop = true;
        running.join();
        EXPECT_EQ(std::vector<int>({-1, -1}), statuses);
        // The kill goes to the program's whole group, but only the shell is waited for: a
        // program the shell started dies when it next runs, which on a loaded machine can
        // be after the run has returned.
        EXPECT_TRUE(eventually([&] { return gone(program); }));
    }
}

TEST(ProcessRunner, PipelineFeedsTheFirstProgramIntoTheSecond)
{
    std::string out;
    EXPECT_EQ(0, ProcessRunner::runPiped({"printf", "b\\na\\n"}, {"sort"}, out, 5000));
    EXPECT_EQ("a\nb\n", out);
    // The second program's status counts; a first program still writing is stopped.
    EXPECT_EQ(0, ProcessRunner::runPiped({"yes"}, {"head", "-n", "2"}, out, 5000));
    EXPECT_EQ("y\ny\n", out);
    EXPECT_EQ(1, ProcessRunner::runPiped({"printf", "x"}, {"grep", "z"}, out, 5000));
    EXPECT_EQ(-1, ProcessRunner::runPiped({"printf", "x"}, {"/nonexistent/tool"}, out, 5000));
    EXPECT_EQ(-1, ProcessRunner::runPiped({}, {"cat"}, out, 5000));
    // A missing first program leaves the second without input.
    EXPECT_EQ(0, ProcessRunner::runPiped({"/nonexistent/tool"}, {"cat"}, out, 5000));
    EXPECT_EQ("", out);
}

TEST(ProcessRunner, InputReachesTheProgramWhetherItReadsItOrNot)
{
    std::string out;
    std::string big(1 << 20, 'x');
    big += "end\n";
    EXPECT_EQ(0, ProcessRunner::runWithInput({"tail", "-c", "4"}, big, out, 10000));
    EXPECT_EQ("end\n", out);
    // A program that never reads its input neither blocks nor breaks the caller.
    EXPECT_EQ(4, ProcessRunner::runWithInput({"sh", "-c", "exit 4"}, big, out, 10000));
    EXPECT_EQ(0, ProcessRunner::runWithInput({"cat"}, "", out, 10000));
    EXPECT_EQ("", out);
    EXPECT_EQ(-1, ProcessRunner::runWithInput({"/nonexistent/tool"}, "text", out, 10000));
    EXPECT_EQ(ENOENT, errno);
}

// A child of a process with threads may take no lock before its program runs: another thread
// may have held it at the fork, and the child would wait for it forever (the environment's
// lock here, which a setting given to the program took, as did the allocator's).
TEST(ProcessRunner, ProgramsStartWhileAnotherThreadHoldsALock)
{
    std::atomic<bool> done {false};
    // Made here, so that the thread only replaces it: a variable added grows the environment,
    // which the programs' environments are read from meanwhile.
    setenv("VORDIX_TEST_OTHER", "two", 1);
    std::thread setting([&done] {
        for (int i = 0; !done; i++)
            setenv("VORDIX_TEST_OTHER", i % 2 ? "one" : "two", 1);
    });
    std::vector<ProcessRunner::Args> jobs(4, ProcessRunner::Args {"true"});
    std::vector<int> statuses;
    for (int round = 0; round < 10 && statuses.empty(); round++) {
        std::vector<std::string> outputs;
        for (int status : ProcessRunner::runAll(jobs, outputs, 5000, {"VORDIX_TEST_VAR=set"}))
            if (status != 0)
                statuses.push_back(status);
    }
    done = true;
    setting.join();
    unsetenv("VORDIX_TEST_OTHER");
    EXPECT_EQ(std::vector<int>(), statuses);
}

// A viewer the user clicks that cannot be started (its terminal missing, a program whose
// interpreter is missing, arguments that cannot be split) is said in the error box with the
// program and the reason.
using ViewerStartApp = SourceAppTest;

TEST_F(ViewerStartApp, AViewerThatCannotStartIsSaidWithTheProgramAndTheReason)
{
    TempDir dir;
    // No terminal on the way: xterm, the manual's last resort, is not there either.
    ScopedEnv path("PATH", dir.path().c_str());
    std::string broken = dir.write("broken", "#!/nonexistent/interpreter\n");
    chmod(broken.c_str(), 0755);
    ManPageLocMgr manuals;
    JmStr config("path=/usr/share/man");
    manuals.init(nullptr, config);
    ManPageLoc page(&manuals, InfoLoc::DYNAMIC_LOCID, nullptr);
    page.init("ls", "1", "", "");
    MarletLocMgr knowledge;
    knowledge.init(nullptr);
    MarletLoc document(&knowledge, "c", nullptr);
    document.init("/doc/1", "A document");
    AppLaunchLocMgr applications;
    AppLaunchLoc application(&applications, "a", nullptr), unsplit(&applications, "u", nullptr);
    application.init(broken.c_str(), "", "Broken");
    unsplit.init(broken.c_str(), "\"open", "Unsplit");
    struct Case {
        InfoLoc* loc;
        std::string said;
    } cases[] = {
        {&page, "Cannot start xterm: No such file or directory."},
        {&document, "Cannot start xqsh: No such file or directory."},
        {&application, "Cannot start " + broken + ": No such file or directory."},
        {&unsplit, "not started, arguments not understood: " + broken + " \"open"},
    };
    for (const Case& c : cases) {
        getTheErrorDialog()->post("nothing said yet");
        c.loc->launchView();
        EXPECT_EQ(c.said, getTheErrorDialog()->messageText());
    }
}

} // namespace
