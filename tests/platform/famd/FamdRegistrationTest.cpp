// The daemon's entry with the portmapper.
#include "platform/famd/FamdPeer.h"
#include "support/FamdRegistered.h"
#include "support/ReadFile.h"
#include "support/ScopedEnv.h"
#include "support/Spawn.h"

#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
// libtirpc's pmap_set, called here to fake a stale entry, loses a small address record, and
// pmap_unset now and then another.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:__rpc_uaddr2taddr_af\nleak:pmap_unset\n";
}
#endif

namespace {

using famdtest::Daemon;
using famdtest::MONITOR_PROGRAM;
using famdtest::registeredPort;
using famdtest::Squatter;
using famdtest::TempDir;

class FamdRegistrationTest : public famdtest::RegisteredDaemonTest { };

TEST_F(FamdRegistrationTest, SecondDaemonDoesNotTakeOverTheProgram)
{
    Daemon second;
    EXPECT_FALSE(second.start(true));
    EXPECT_EQ(daemon.port(), registeredPort(MONITOR_PROGRAM));
}

TEST_F(FamdRegistrationTest, StoppedDaemonWithdrawsItsEntry)
{
    EXPECT_EQ(0, daemon.stop());
    EXPECT_EQ(0, registeredPort(MONITOR_PROGRAM));
}

TEST_F(FamdRegistrationTest, EntryLeftByAVanishedDaemonIsReplaced)
{
    unsigned short old = daemon.port();
    ASSERT_TRUE(pmap_unset(MONITOR_PROGRAM, 1));
    daemon.stop();
    // An entry whose port nobody serves any more.
    ASSERT_TRUE(pmap_set(MONITOR_PROGRAM, 1, IPPROTO_TCP, old));
    ASSERT_TRUE(daemon.start(true));
    EXPECT_EQ(daemon.port(), registeredPort(MONITOR_PROGRAM));
}

// The daemon at the registered port is root's (the tests run as root) or the test's own user's.
bool servedByADaemon(unsigned short port)
{
    famdtest::FramedSocket sock;
    return port != 0 && sock.connectTo(port) && famdPeerTrusted(sock.fd());
}

// Starts the daemon as scripts/famd-start does, and stops what it started when done.
class FamdStart {
public:
    FamdStart()
    {
        std::string prog = std::to_string(MONITOR_PROGRAM);
        for (const auto& setting : {std::make_pair("VORDIX_FAMD", std::string(VORDIX_BINARY_DIR "/vordix-famd")),
                                    std::make_pair("VORDIX_FAMD_PROGRAM", prog),
                                    std::make_pair("VORDIX_FAMD_STARTED", dir / "started")})
            _env.push_back(std::make_unique<ScopedEnv>(setting.first, setting.second.c_str()));
    }
    ~FamdStart()
    {
        std::ifstream started(dir / "started");
        for (long pid; started >> pid;)
            kill((pid_t)pid, SIGTERM);
    }

    bool run()
    {
        SpawnStreams streams;
        streams.output = &output;
        return runProgramStatus({VORDIX_SOURCE_DIR "/scripts/famd-start"}, streams) == 0;
    }

    std::string output;

private:
    TempDir dir;
    std::vector<std::unique_ptr<ScopedEnv>> _env;
};

// After the daemon has gone, nobody listens on the port its entry still names. Neither a new
// daemon nor famd-start takes that for a daemon, and nobody is sent nothing.
TEST_F(FamdRegistrationTest, EntryServedByAnotherUserIsNotUsed)
{
    struct Case {
        const char* starter;
        std::function<bool(Daemon&, std::string*)> start;
    };
    const std::vector<Case> cases = {
        {"the daemon", [](Daemon& d, std::string*) { return d.start(true); }},
        {"scripts/famd-start",
         [](Daemon&, std::string* said) {
             FamdStart start;
             bool ok = start.run();
             *said = start.output;
             return ok && servedByADaemon(registeredPort(MONITOR_PROGRAM));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starter);
        daemon.stop();
        pmap_unset(MONITOR_PROGRAM, 1);
        Squatter nobody;
        ASSERT_NE(0, nobody.port());
        ASSERT_TRUE(pmap_set(MONITOR_PROGRAM, 1, IPPROTO_TCP, nobody.port()));
        std::string said;
        EXPECT_TRUE(c.start(daemon, &said)) << said;
        EXPECT_NE(nobody.port(), registeredPort(MONITOR_PROGRAM)) << said;
        daemon.stop();
        pmap_unset(MONITOR_PROGRAM, 1);
        EXPECT_EQ(0, nobody.bytesReceived());
    }
}

} // namespace
