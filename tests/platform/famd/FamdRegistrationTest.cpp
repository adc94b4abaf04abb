// The daemon's entry with the portmapper.
#include "support/FamdRegistered.h"

namespace {

using famdtest::Daemon;
using famdtest::MONITOR_PROGRAM;
using famdtest::registeredPort;

class FamdRegistrationTest : public famdtest::RegisteredDaemonTest {};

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

}  // namespace
