// The daemon's entry with the portmapper.
#include "support/FamdRegistered.h"

#if defined(__SANITIZE_ADDRESS__)
// libtirpc's pmap_set, called here to fake a stale entry, loses a small address record.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:__rpc_uaddr2taddr_af\n";
}
#endif

namespace {

using famdtest::Daemon;
using famdtest::MONITOR_PROGRAM;
using famdtest::registeredPort;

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

} // namespace
