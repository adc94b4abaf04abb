// The monitor daemon that scripts/run starts is shared by the runs of every display: it stops
// only when no run's navigator uses it any more. A stand-in plays scripts/famd-start: it
// starts a stand-in daemon unless one lives.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/Eventually.h"
#include "support/ReadFile.h"
#include "support/ScopedEnv.h"
#include "support/Spawn.h"
#include "support/TempDir.h"
#include "vordix_build_paths.h"

namespace {

// Runs scripts/famd-share with join and leave and judges it by its exit status and by whether a
// process lives. The fixture writes this script as the start command and points the environment at
// it, at a share folder and at a pid file, all in the test's temporary folder. Sleeping children
// of the test lend their pids as the runs. The script exits early while the recorded pid answers
// signal 0, so a second start leaves the pid file unchanged.
const char kStandInStart[] = R"SH(#!/bin/sh
if [ -s "$STANDIN_DAEMON" ] && kill -0 "$(cat "$STANDIN_DAEMON")" 2>/dev/null; then exit 0; fi
setsid sleep 600 </dev/null >/dev/null 2>&1 &
echo $! >"$STANDIN_DAEMON"
[ -z "${VORDIX_FAMD_STARTED:-}" ] || echo $! >>"$VORDIX_FAMD_STARTED"
)SH";

// A process standing for one run of scripts/run.
class RunStandIn {
public:
    RunStandIn()
    {
        char sleep[] = "sleep", seconds[] = "600";
        char* argv[] = {sleep, seconds, nullptr};
        // The pid's content is unspecified after a failed spawn, so it is set back to the value
        // that end() skips.
        if (posix_spawnp(&_pid, "sleep", nullptr, nullptr, argv, environ) != 0)
            _pid = -1;
    }
    ~RunStandIn() { end(); }
    void end()
    {
        // The guard matters: kill with -1 would signal every process the user may signal.
        if (_pid > 0) {
            kill(_pid, SIGKILL);
            // Until it is reaped, a killed child is a zombie that still answers signal 0.
            waitpid(_pid, nullptr, 0);
        }
        // The destructor calls end() again after an explicit call; by then the pid may belong to
        // another process.
        _pid = -1;
    }
    std::string id() const { return std::to_string(_pid); }

private:
    pid_t _pid = -1;
};

class FamdShare : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.ok());
        std::string start = dir.write("start", kStandInStart);
        chmod(start.c_str(), 0755);
        for (const auto& setting : {std::make_pair("VORDIX_FAMD_START", start),
                                    std::make_pair("VORDIX_FAMD_SHARE", dir.file("share")),
                                    std::make_pair("STANDIN_DAEMON", dir.file("daemon"))})
            env.push_back(std::make_unique<ScopedEnv>(setting.first, setting.second.c_str()));
    }
    void TearDown() override
    {
        // An empty pid file reads as 0 through atol, and kill with 0 would hit the test's own
        // process group.
        pid_t d = daemon();
        if (d > 0)
            kill(d, SIGKILL);
    }
    int share(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = {VORDIX_SOURCE_DIR "/scripts/famd-share"};
        argv.insert(argv.end(), args.begin(), args.end());
        SpawnStreams streams;
        return runProgramStatus(argv, streams);
    }
    pid_t daemon() const { return static_cast<pid_t>(atol(readFile(dir.file("daemon")).c_str())); }
    // Signal 0 delivers nothing and only checks that the process exists.
    bool daemonLives() const { return daemon() > 0 && kill(daemon(), 0) == 0; }

    TempDir dir;
    // Declared after dir, so destroyed first, before the folder the values point into.
    std::vector<std::unique_ptr<ScopedEnv>> env;
};

TEST_F(FamdShare, TheDaemonStopsWhenTheLastRunLeaves)
{
    RunStandIn first, second;
    ASSERT_EQ(share({"join", first.id(), "build"}), 0);
    ASSERT_TRUE(daemonLives());
    pid_t started = daemon();
    ASSERT_EQ(share({"join", second.id(), "build"}), 0);
    EXPECT_EQ(daemon(), started) << "a second daemon was started";

    EXPECT_EQ(share({"leave", first.id()}), 0);
    EXPECT_TRUE(daemonLives()) << "stopped while the second run uses it";
    EXPECT_EQ(share({"leave", second.id()}), 0);
    // Polled, because a signalled process can answer signal 0 until it has ended and been reaped.
    EXPECT_TRUE(eventually([&] { return !daemonLives(); })) << "not stopped after the last run";
}

// A run killed before it could leave uses the daemon no more.
TEST_F(FamdShare, ARunThatEndedWithoutLeavingHoldsNothing)
{
    RunStandIn first, killed;
    ASSERT_EQ(share({"join", first.id(), "build"}), 0);
    ASSERT_EQ(share({"join", killed.id(), "build"}), 0);
    killed.end();
    EXPECT_EQ(share({"leave", first.id()}), 0);
    EXPECT_TRUE(eventually([&] { return !daemonLives(); }));
}

} // namespace

namespace {

// A share folder another user made first is refused before anything is made in it.
TEST_F(FamdShare, AFolderAnotherUserMadeIsLeftAlone)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make the folder another user's";
    std::string folder = dir.file("share");
    ASSERT_EQ(0, mkdir(folder.c_str(), 0777));
    // The umask cuts the mode given to mkdir: with 022, 0777 becomes 0755.
    ASSERT_EQ(0, chmod(folder.c_str(), 0777));
    ASSERT_EQ(0, chown(folder.c_str(), 65534, 65534));
    RunStandIn run;
    EXPECT_NE(share({"join", run.id(), "build"}), 0);
    EXPECT_FALSE(daemonLives());
    struct stat st;
    // lstat also finds a dangling link, which stat would report as missing.
    EXPECT_NE(0, lstat((folder + "/users").c_str(), &st)) << "made users in another's folder";
    EXPECT_NE(0, lstat((folder + "/lock").c_str(), &st)) << "made lock in another's folder";
}

} // namespace
