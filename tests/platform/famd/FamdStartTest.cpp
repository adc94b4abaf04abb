// scripts/famd-start as root starts the portmapper when none runs, for the monitor daemon
// alone: it listens on the loopback interface only; and it logs only into a file of root's
// alone. Tried in network and mount namespaces of the test's own, where no portmapper runs and
// the machine's is left alone.
#include "support/FamdHarness.h"
#include "support/Spawn.h"
#include "vordix_build_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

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
    int status = runProgramStatus({"unshare", "-n", "-m", "--propagation", "private", "sh", "-c",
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

// The log is refused when its name is no file of root's alone: a second name (a hard link, which
// another user can plant in a shared folder where the kernel does not forbid it) would lead
// root's log into the file behind it, a symbolic link likewise.
TEST(FamdStart, ALogThatLeadsToAnotherFileIsNotWritten)
{
    if (geteuid() != 0 || !namespacesAvailable())
        GTEST_SKIP() << "needs root and namespaces of its own";
    famdtest::TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    std::string shared = dir / "shared";
    ASSERT_EQ(0, mkdir(shared.c_str(), 0755));
    ASSERT_EQ(0, chmod(shared.c_str(), 01777));
    const std::string text = "root's own\n";
    struct Case {
        const char* name;
        int (*plant)(const char* victim, const char* log);
    } cases[] = {{"hard link", link}, {"symbolic link", symlink}};
    ASSERT_EQ(0, setenv("VORDIX_FAMD", VORDIX_BINARY_DIR "/vordix-famd", 1));
    ASSERT_EQ(0, setenv("VORDIX_FAMD_STARTED", (dir / "started").c_str(), 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string victim = dir / c.name, log = shared + "/famd.log";
        {
            std::ofstream(victim) << text;
        }
        ASSERT_EQ(0, chmod(victim.c_str(), 0644));
        ASSERT_EQ(0, c.plant(victim.c_str(), log.c_str()));
        ASSERT_EQ(0, setenv("VORDIX_FAMD_LOG", log.c_str(), 1));
        std::string out;
        SpawnStreams streams;
        streams.output = &out;
        streams.errorFile = dir / "said";
        runProgramStatus({"unshare", "-n", "-m", "--propagation", "private", "sh", "-c",
                          kInNamespace, "famd-test", VORDIX_SOURCE_DIR "/scripts/famd-start"},
                         streams);
        std::ifstream said(streams.errorFile);
        std::string errors {std::istreambuf_iterator<char>(said), {}};
        EXPECT_NE(std::string::npos, errors.find("is no file of this user's own")) << errors;
        struct stat st;
        ASSERT_EQ(0, stat(victim.c_str(), &st));
        EXPECT_EQ(0644u, st.st_mode & 07777) << "the file behind the log was made private";
        std::ifstream in(victim);
        EXPECT_EQ(text, std::string(std::istreambuf_iterator<char>(in), {}));
        unlink(log.c_str());
    }
    unsetenv("VORDIX_FAMD");
    unsetenv("VORDIX_FAMD_STARTED");
    unsetenv("VORDIX_FAMD_LOG");
}

} // namespace
