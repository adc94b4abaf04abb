// scripts/famd-start as root starts the portmapper when none runs, for the monitor daemon
// alone: it listens on the loopback interface only; and the daemon's log is the file it checked.
// Tried in network and mount namespaces of the test's own, where no portmapper runs and the
// machine's is left alone.
#include "support/FamdHarness.h"
#include "support/ReadFile.h"
#include "support/Spawn.h"
#include "vordix_build_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char kInNamespace[] = R"SH(set -e
trap 'for pid in $(tac "$VORDIX_FAMD_STARTED" 2>/dev/null); do kill "$pid"; done' EXIT
ip link set lo up
mount -t tmpfs tmpfs /run
"$1" >/dev/null
# The local address of every socket on port 111.
awk 'FNR > 1 { split($2, end, ":"); if (end[2] == "006F") print end[1] }' \
  /proc/net/tcp /proc/net/udp /proc/net/tcp6 /proc/net/udp6
)SH";

bool namespacesAvailable()
{
    SpawnStreams quiet;
    quiet.quietErrors = true;
    return runProgramStatus({"unshare", "-n", "-m", "true"}, quiet) == 0;
}

TEST(FamdStart, PortmapperItStartsListensOnLoopbackOnly)
{
    if (geteuid() != 0 || !namespacesAvailable())
        GTEST_SKIP() << "needs root and namespaces of its own";
    famdtest::TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    std::string out;
    SpawnStreams streams;
    streams.output = &out;
    ASSERT_EQ(0, setenv("VORDIX_FAMD", VORDIX_BINARY_DIR "/vordix-famd", 1));
    ASSERT_EQ(0, setenv("VORDIX_FAMD_STARTED", (dir / "started").c_str(), 1));
    // The daemon's log names every user's watched files.
    ASSERT_EQ(0, setenv("VORDIX_FAMD_LOG", (dir / "famd.log").c_str(), 1));
    int status =
        runProgramStatus({"unshare", "-n", "-m", "--propagation", "private", "sh", "-c",
                          kInNamespace, "famd-test", VORDIX_SOURCE_DIR "/scripts/famd-start"},
                         streams);
    unsetenv("VORDIX_FAMD");
    unsetenv("VORDIX_FAMD_STARTED");
    unsetenv("VORDIX_FAMD_LOG");
    ASSERT_EQ(0, status) << out;
    struct stat st;
    ASSERT_EQ(0, stat((dir / "famd.log").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777) << "the daemon's log is open to others";
    const std::set<std::string> loopback = {"0100007F", "00000000000000000000000001000000"};
    std::istringstream lines(out);
    int sockets = 0;
    for (std::string address; lines >> address; sockets++)
        EXPECT_TRUE(loopback.count(address)) << "the portmapper listens on " << address;
    EXPECT_GT(sockets, 0) << "no portmapper was started";
}

// famd-start with its own portmapper and daemons in namespaces of the test's, once for each
// pair of arguments after the first (the log's name, a folder put before PATH), each daemon under
// a program number of its own; the messages of each run on standard output, then its status.
const char kLogsInNamespace[] =
    R"SH(trap 'for pid in $(tac "$VORDIX_FAMD_STARTED" 2>/dev/null); do kill "$pid"; done' EXIT
ip link set lo up
mount -t tmpfs tmpfs /run
start=$1 program=391100
shift
while [ $# -ge 2 ]; do
  program=$((program + 1))
  VORDIX_FAMD_PROGRAM=$program VORDIX_FAMD_LOG=$1 PATH=$2:$PATH timeout 60 "$start" 2>&1
  echo "status $?"
  shift 2
done
)SH";

bool writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path);
    out << text;
    return bool(out.flush());
}

enum class Planted { Fifo, Link, HardLink, OthersFile, SwappedAfterTheCheck };

// Whatever another user puts at the daemon's log name in a shared folder, before famd-start or
// while it checks the name, the daemon starts, nothing blocks, and no other file is written or
// has its mode changed: the log is the file opened and checked, or there is none.
TEST(FamdStart, TheLogIsTheFileCheckedWhateverIsPlantedAtItsName)
{
    if (geteuid() != 0 || !namespacesAvailable())
        GTEST_SKIP() << "needs root and namespaces of its own";
    const struct {
        const char* name;
        Planted planted;
        bool logs;
    } cases[] = {
        {"a named pipe", Planted::Fifo, false},
        {"a link to root's file", Planted::Link, false},
        {"a second name of root's file", Planted::HardLink, false},
        {"another user's file", Planted::OthersFile, false},
        {"a link swapped in after the check", Planted::SwappedAfterTheCheck, true},
    };
    famdtest::TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    ASSERT_EQ(0, chmod(dir.path().c_str(), 01777));
    std::vector<std::string> args = {"unshare",   "-n",
                                     "-m",        "--propagation",
                                     "private",   "sh",
                                     "-c",        kLogsInNamespace,
                                     "famd-test", VORDIX_SOURCE_DIR "/scripts/famd-start"};
    for (size_t i = 0; i < std::size(cases); i++) {
        std::string n = std::to_string(i), log = dir / ("famd" + n + ".log");
        std::string target = dir / ("roots-file" + n), bin = dir / ("bin" + n);
        ASSERT_TRUE(writeText(target, "root's own\n"));
        ASSERT_EQ(0, chmod(target.c_str(), 0644));
        ASSERT_EQ(0, mkdir(bin.c_str(), 0755));
        switch (cases[i].planted) {
        case Planted::Fifo:
            ASSERT_EQ(0, mkfifo(log.c_str(), 0666));
            break;
        case Planted::Link:
            ASSERT_EQ(0, symlink(target.c_str(), log.c_str()));
            break;
        case Planted::HardLink:
            ASSERT_EQ(0, link(target.c_str(), log.c_str()));
            break;
        case Planted::OthersFile:
            ASSERT_TRUE(writeText(log, ""));
            ASSERT_EQ(0, chown(log.c_str(), 65534, 65534));
            break;
        case Planted::SwappedAfterTheCheck:
            // Any look at the name after famd-start has made the log swaps a link in first.
            ASSERT_TRUE(writeText(bin + "/stat", "#!/bin/sh\nln -s '" + target + "' '" + log +
                                                     ".new' && mv -T '" + log + ".new' '" + log +
                                                     "'\nexec /usr/bin/stat \"$@\"\n"));
            ASSERT_EQ(0, chmod((bin + "/stat").c_str(), 0755));
            break;
        }
        args.push_back(log);
        args.push_back(bin);
    }
    std::string out;
    SpawnStreams streams;
    streams.output = &out;
    ASSERT_EQ(0, setenv("VORDIX_FAMD", VORDIX_BINARY_DIR "/vordix-famd", 1));
    ASSERT_EQ(0, setenv("VORDIX_FAMD_STARTED", (dir / "started").c_str(), 1));
    int status = runProgramStatus(args, streams);
    unsetenv("VORDIX_FAMD");
    unsetenv("VORDIX_FAMD_STARTED");
    ASSERT_EQ(0, status) << out;
    std::istringstream runs(out);
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(cases[i].name);
        std::string said, line;
        while (std::getline(runs, line) && line.rfind("status ", 0) != 0)
            said += line + "\n";
        EXPECT_EQ("status 0", line) << said;
        EXPECT_NE(said.find("monitor daemon serves port"), std::string::npos) << said;
        EXPECT_EQ(!cases[i].logs, said.find("is no file of this user's own") != std::string::npos)
            << said;
        std::string target = dir / ("roots-file" + std::to_string(i));
        struct stat st;
        ASSERT_EQ(0, stat(target.c_str(), &st));
        EXPECT_EQ(0644u, st.st_mode & 07777) << "root's file had its mode changed";
        EXPECT_EQ("root's own\n", readFile(target));
    }
}

} // namespace
