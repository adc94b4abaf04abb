// The client against our own daemon, found through the portmapper.
#include "vordix/watch/DWK.h"
#include "support/FamdRegistered.h"

#include <fcntl.h>
#include <gtest/gtest.h>

namespace {

using famdtest::TempDir;

// One event as the tests compare it. The name is copied into a string because the DWKEvent it
// comes from is local to next().
struct Seen {
    int code;
    std::string name;
    void* userdata;
};

// Runs the client functions against a real daemon process. Each test opens conn, starts a watch
// whose user data is the address of marker, changes files under dir and then takes the events one
// by one with expect(). An event is used up when taken, so the expect() calls must name each one
// in the order it arrives.
class DWKDaemonTest : public famdtest::RegisteredDaemonTest {
protected:
    void SetUp() override
    {
        // The client looks for this test's own daemon, not for the user's.
        DWKSetProgram(famdtest::MONITOR_PROGRAM);
        RegisteredDaemonTest::SetUp();
    }
    void TearDown() override
    {
        // A test may leave conn unopened, and then there is no client to close. Closing comes
        // before the base class's teardown.
        if (conn.client)
            DWKClose(&conn);
        RegisteredDaemonTest::TearDown();
    }

    // The next event, waited for with a bound; code -1 when the connection ended.
    Seen next()
    {
        DWKEvent ev;
        memset(&ev, 0, sizeof ev);
        int r = 0;
        // DWKNextEvent is called only when input is pending. A result of 0 means no whole event
        // yet and the wait goes on, while a negative one ends the wait just as an event does.
        bool got =
            eventually([&] { return DWKPending(&conn) && (r = DWKNextEvent(&conn, &ev)) != 0; });
        // Running out of time gives code 0, which differs from the -1 of an ended connection.
        if (!got)
            return Seen {0, "<nothing>", nullptr};
        if (r < 0)
            return Seen {-1, "", nullptr};
        return Seen {ev.code, ev.filename, ev.userdata};
    }

    void expect(int code, const std::string& name)
    {
        Seen s = next();
        EXPECT_EQ(code, s.code) << name;
        EXPECT_EQ(name, s.name);
        EXPECT_EQ(&marker, s.userdata) << name;
    }

    void watchDir()
    {
        ASSERT_EQ(0, DWKOpen(&conn));
        ASSERT_EQ(0, DWKMonitorDirectory(&conn, dir.path().c_str(), &req, &marker));
    }

    TempDir dir;
    DWKConnection conn {-1, nullptr};
    DWKRequest req {0};
    int marker = 0;
};

TEST_F(DWKDaemonTest, FileCreatedChangedAndDeletedArriveAsEvents)
{
    // This file is there before the watch begins, so it belongs to the listing between the folder
    // itself and DWK_END_EXIST.
    close(open((dir / "present").c_str(), O_CREAT | O_WRONLY, 0644));
    watchDir();
    expect(DWK_EXISTS, dir.path());
    expect(DWK_EXISTS, "present");
    expect(DWK_END_EXIST, dir.path());

    std::string file = dir / "fresh";
    int fd = open(file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // Waiting for the creation before writing means the daemon has seen the file while still
    // empty, and the write is a change of its own.
    expect(DWK_CREATED, "fresh");
    ASSERT_EQ(4, write(fd, "text", 4));
    close(fd);
    expect(DWK_CHANGED, "fresh");
    ASSERT_EQ(0, unlink(file.c_str()));
    expect(DWK_DELETED, "fresh");

    ASSERT_EQ(0, DWKCancelMonitor(&conn, &req));
    // The acknowledgement still carries the user data, so the request has to stay in the table
    // until it arrives.
    expect(DWK_ACKNOWLEDGE, dir.path());
}

TEST_F(DWKDaemonTest, NamedConnectionWatchesToo)
{
    ASSERT_EQ(0, DWKOpen2(&conn, "vordix"));
    ASSERT_EQ(0, DWKMonitorFile(&conn, (dir / "f").c_str(), &req, &marker));
    // The watched file does not exist yet, so its listing opens with DWK_DELETED in place of
    // DWK_EXISTS. A file watch reports the full path, a folder watch the bare name of an entry.
    expect(DWK_DELETED, dir / "f");
    expect(DWK_END_EXIST, dir / "f");
    close(open((dir / "f").c_str(), O_CREAT | O_WRONLY, 0644));
    expect(DWK_CREATED, dir / "f");
}

TEST_F(DWKDaemonTest, ClientSurvivesTheDaemonsRestart)
{
    watchDir();
    expect(DWK_EXISTS, dir.path());
    expect(DWK_END_EXIST, dir.path());

    ASSERT_EQ(0, daemon.stop());
    EXPECT_EQ(-1, next().code);
    // Requests to the gone daemon neither fail loudly nor end the process.
    EXPECT_EQ(0, DWKCancelMonitor(&conn, &req));
    EXPECT_EQ(-1, next().code);
    EXPECT_EQ(-1, DWKOpen(&conn));
    // The old connection is let go here, before watchDir opens conn again.
    DWKClose(&conn);

    ASSERT_TRUE(daemon.start(true));
    watchDir();
    expect(DWK_EXISTS, dir.path());
    expect(DWK_END_EXIST, dir.path());
    close(open((dir / "after-restart").c_str(), O_CREAT | O_WRONLY, 0644));
    expect(DWK_CREATED, "after-restart");
}

TEST_F(DWKDaemonTest, OpenFailsWhenNoDaemonIsRegistered)
{
    daemon.stop();
    // A connection of its own leaves the fixture's conn unopened, so TearDown has nothing to
    // close.
    DWKConnection c {-1, nullptr};
    EXPECT_EQ(-1, DWKOpen(&c));
    EXPECT_EQ(nullptr, c.client);
}

} // namespace
