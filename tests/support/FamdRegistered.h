// A fixture with the portmapper running and the monitor program free for this test's own
// daemon, which it starts registered. The same, as a part, for fixtures with another base.
#ifndef VORDIX_TESTS_FAMD_REGISTERED_H
#define VORDIX_TESTS_FAMD_REGISTERED_H

#include "support/FamdHarness.h"

#include <gtest/gtest.h>
#include <memory>

namespace famdtest {

class RegisteredDaemon {
protected:
    // Skips the test when no portmapper can be had; callers check IsSkipped() and
    // HasFatalFailure() afterwards. The daemon registers under this process's own program
    // number, which a daemon the user runs never holds.
    void startRegisteredDaemon()
    {
        rpcbind = std::make_unique<RpcbindUse>();
        if (!rpcbind->ok())
            GTEST_SKIP() << "no portmapper, and none can be started (needs root and rpcbind)";
        lock = std::make_unique<ProgramLock>();
        ASSERT_TRUE(lock->ok());
        ASSERT_TRUE(daemon.start(true));
        ASSERT_EQ(daemon.port(), registeredPort(MONITOR_PROGRAM));
    }

    // A daemon still running ends cleanly (a sanitizer build reports its faults in the status).
    void stopRegisteredDaemon()
    {
        int status = daemon.stop();
        EXPECT_TRUE(status == 0 || status == -1) << "daemon status " << status;
    }

    // Declared first so that they are released last.
    std::unique_ptr<RpcbindUse> rpcbind;
    std::unique_ptr<ProgramLock> lock;
    Daemon daemon;
};

class RegisteredDaemonTest : public ::testing::Test, protected RegisteredDaemon {
protected:
    void SetUp() override { startRegisteredDaemon(); }
    void TearDown() override { stopRegisteredDaemon(); }
};

} // namespace famdtest

#endif
