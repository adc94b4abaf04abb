// The navigator watching its library through our own monitor daemon, started by the tests
// with the portmapper; the tests skip when no portmapper can be had (it needs root).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <X11/Intrinsic.h>

#include "vordix/watch/DWK.h"
#include "vordix/watch/DWKRequestTable.h"
#include "DialogLog.h"
#include "locations/framework/InfoTypeMgr.h"
#include "NavigatorFixture.h"
#include "NavigatorTestSupport.h"
#include "vordix/controller/Vord.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfSharedDialogs.h"
#include "support/FamdRegistered.h"

namespace {

const int BOUND_MS = 20000;

VordPrefs record(const std::string& lib, const char* os)
{
    VordPrefs p;
    p.initialized = 1;
    p.lib = lib.c_str();
    p.os = os;
    return p;
}

void setWatch(const char* on)
{
    XrmDatabase db = XtDatabase(theApplication->display());
    XrmPutStringResource(&db, "*watchLibrary", on);
    // The navigator looks for this test's own daemon, not for the user's.
    XrmPutStringResource(&db, "*monitorProgram", std::to_string(famdtest::MONITOR_PROGRAM).c_str());
}

class LibraryWatch : public NavigatorFixture, protected famdtest::RegisteredDaemon {
protected:
    void SetUp() override
    {
        startRegisteredDaemon();
        if (IsSkipped() || HasFatalFailure())
            return;
        NavigatorFixture::SetUp();
        setWatch("True");
        // A listing larger than the client's input buffer, read in several pieces.
        makeLibrary(lib(), {"6.2"});
        for (int i = 0; i < 150; i++)
            std::ofstream(lib() + "/6.2/topic-" + std::to_string(i));
    }

    void TearDown() override
    {
        NavigatorFixture::TearDown();
        stopRegisteredDaemon();
    }

    // The daemon's listing of the current watch has been read.
    bool listed() const
    {
        return vord->dwkRequest() &&
               DWKRequestTable::process().endOfListing(vord->dwkRequest()->reqnum);
    }

    // Replaces or adds a file of the release directory in one step.
    void putFile(const std::string& name, const std::string& text)
    {
        std::string aside = home.write("aside", text);
        ASSERT_EQ(0, std::rename(aside.c_str(), (lib() + "/6.2/" + name).c_str()));
    }

    static std::string version() { return theApplication->versionString(); }

    PostingLog warnings {getTheWarningDialog()};
};

TEST_F(LibraryWatch, ListingCausesNoRestartAndAChangedFileReappliesTheSettings)
{
    vord->applySettings(true, record(lib(), "6.2"));
    ASSERT_NE(vord->dwkConnection(), nullptr);
    int firstWatch = vord->dwkRequest()->reqnum;
    ASSERT_TRUE(pumpUntil([&] { return listed(); }, BOUND_MS));
    EXPECT_EQ(warnings.count("updateDetectWarn"), 0);
    EXPECT_EQ(vord->dwkRequest()->reqnum, firstWatch);

    // A release made beside the current one is not watched; the restart finds it.
    makeLibrary(lib(), {"7.0"});
    putFile("structs", "6.2 structs, updated");
    ASSERT_TRUE(pumpUntil([&] { return version() == "Vordixon\n6.2 structs, updated"; }, BOUND_MS));
    EXPECT_EQ(warnings.count("updateDetectWarn"), 1);
    EXPECT_EQ(vord->osList().length(), 2u);
    ASSERT_NE(vord->dwkRequest(), nullptr);
    EXPECT_NE(vord->dwkRequest()->reqnum, firstWatch);
    ASSERT_TRUE(pumpUntil([&] { return listed(); }, BOUND_MS));
    EXPECT_EQ(warnings.count("updateDetectWarn"), 1);
}

TEST_F(LibraryWatch, CreatedFileReappliesTheSettings)
{
    vord->applySettings(true, record(lib(), "6.2"));
    ASSERT_TRUE(pumpUntil([&] { return listed(); }, BOUND_MS));
    int firstWatch = vord->dwkRequest()->reqnum;
    putFile("trademarks", "Marks, new");
    ASSERT_TRUE(pumpUntil(
        [&] { return vord->dwkRequest() && vord->dwkRequest()->reqnum != firstWatch; }, BOUND_MS));
    EXPECT_EQ(warnings.count("updateDetectWarn"), 1);
    EXPECT_NE(vord->infoTypeMgr(), nullptr);
}

TEST_F(LibraryWatch, DaemonGoneWarnsAndTheNextApplicationWatchesTheRestartedDaemon)
{
    vord->applySettings(true, record(lib(), "6.2"));
    ASSERT_TRUE(pumpUntil([&] { return listed(); }, BOUND_MS));
    ASSERT_EQ(0, daemon.stop());
    ASSERT_TRUE(pumpUntil([&] { return vord->dwkConnection() == nullptr; }, BOUND_MS));
    EXPECT_EQ(warnings.count("dwkWarn"), 1);
    EXPECT_NE(vord->infoTypeMgr(), nullptr);

    ASSERT_TRUE(daemon.start(true));
    vord->applySettings(false, record(lib(), "6.2"));
    ASSERT_NE(vord->dwkConnection(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return listed(); }, BOUND_MS));
    putFile("structs", "6.2 structs, after the restart");
    EXPECT_TRUE(pumpUntil([&] { return version() == "Vordixon\n6.2 structs, after the restart"; },
                          BOUND_MS));
    EXPECT_EQ(warnings.count("updateDetectWarn"), 1);
    EXPECT_EQ(warnings.count("dwkWarn"), 1);
}

// No daemon answers: with the portmapper held by this test and the monitor program free, or
// without any portmapper at all.
class NoMonitorDaemon : public NavigatorFixture {
protected:
    void SetUp() override
    {
        rpcbind = std::make_unique<famdtest::RpcbindUse>();
        if (rpcbind->ok()) {
            lock = std::make_unique<famdtest::ProgramLock>();
            ASSERT_TRUE(lock->ok());
            // Nothing is registered under this process's own program number.
            ASSERT_EQ(famdtest::registeredPort(famdtest::MONITOR_PROGRAM), 0);
        }
        NavigatorFixture::SetUp();
        makeLibrary(lib(), {"6.2"});
    }

    std::unique_ptr<famdtest::RpcbindUse> rpcbind;
    std::unique_ptr<famdtest::ProgramLock> lock;
    PostingLog warnings {getTheWarningDialog()};
};

TEST_F(NoMonitorDaemon, EveryApplicationWarnsAndTheNavigatorWorks)
{
    setWatch("True");
    vord->applySettings(true, record(lib(), "6.2"));
    EXPECT_EQ(vord->dwkConnection(), nullptr);
    EXPECT_EQ(vord->dwkRequest(), nullptr);
    EXPECT_EQ(warnings.count("dwkWarn"), 1);
    EXPECT_NE(vord->infoTypeMgr(), nullptr);
    EXPECT_STREQ(theApplication->versionString(), "Vordixon\n6.2 structs");

    vord->applySettings(false, record(lib(), "6.2"));
    EXPECT_EQ(warnings.count("dwkWarn"), 2);
    EXPECT_NE(vord->infoTypeMgr(), nullptr);
}

// The release changes with a warning that is answered before the monitor's own replaces it.
TEST_F(NoMonitorDaemon, OneReleaseWarningIsReadBeforeTheMonitorsWarning)
{
    setWatch("True");
    DialogScript answers {getTheWarningDialog(), {{true, {}}}};
    vord->applySettings(true, record(lib(), "5.3"));
    ASSERT_EQ(answers.messages.size(), 2u);
    EXPECT_NE(answers.messages[0].find("version 6.2 is available"), std::string::npos)
        << answers.messages[0];
    EXPECT_EQ(answers.messages[1], resolved({"dwkWarn"})[0]);
    EXPECT_EQ(answers.overwritten, 0);
    EXPECT_STREQ(vord->prefs().os, "6.2");
}

// The entry of a daemon that has gone names a port where the user nobody now listens: the
// navigator sends nothing there, and warns as when no daemon answers.
TEST_F(NoMonitorDaemon, PortServedByAnotherUserIsNotUsed)
{
    if (!rpcbind->ok())
        GTEST_SKIP() << "no portmapper, and none can be started (needs root and rpcbind)";
    famdtest::Squatter nobody;
    ASSERT_NE(nobody.port(), 0);
    ASSERT_TRUE(pmap_set(famdtest::MONITOR_PROGRAM, 1, IPPROTO_TCP, nobody.port()));
    setWatch("True");
    vord->applySettings(true, record(lib(), "6.2"));
    pmap_unset(famdtest::MONITOR_PROGRAM, 1);
    EXPECT_EQ(vord->dwkConnection(), nullptr);
    EXPECT_EQ(warnings.count("dwkWarn"), 1);
    EXPECT_NE(vord->infoTypeMgr(), nullptr);
    EXPECT_EQ(nobody.bytesReceived(), 0) << "the watched path was sent to nobody";
}

TEST_F(NoMonitorDaemon, WatchTurnedOffWarnsNot)
{
    setWatch("False");
    vord->applySettings(true, record(lib(), "6.2"));
    EXPECT_EQ(vord->dwkConnection(), nullptr);
    EXPECT_EQ(warnings.count("dwkWarn"), 0);
    EXPECT_NE(vord->infoTypeMgr(), nullptr);
}

} // namespace
