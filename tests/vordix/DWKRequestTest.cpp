// The requests the client functions send.
#include "DWKFakeDaemon.h"
#include "vordix/watch/DWKMessage.h"

#include "support/WireText.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The end that suspend, resume and cancel requests share, made from the running process's own user
// and group as the client does.
std::string ids()
{
    return " " + std::to_string(getuid()) + " " + std::to_string(getgid()) + "\n";
}

// Gives the expected messages the same groups the client sends. getgroups fails with -1 when there
// are more than the room allows; the list is then empty and the message falls back on the
// process's own group.
std::vector<gid_t> processGroups()
{
    std::vector<gid_t> groups(DWK_MAX_GROUPS);
    int n = getgroups(DWK_MAX_GROUPS, groups.data());
    groups.resize(n < 0 ? 0 : n);
    return groups;
}

class DWKRequestTest : public ::testing::Test {
protected:
    // Takes one message per call in the order sent, and fails the test when there is none.
    std::string sent()
    {
        std::string got;
        EXPECT_TRUE(d.peer().receive(&got));
        return got;
    }

    DWKFakeDaemon d;
};

// Numbers come from a counter, so two watches in a row are one apart. Both are made before either
// is read, and the socket keeps their order.
TEST_F(DWKRequestTest, WatchesTakeNewNumbersAndSendThem)
{
    std::vector<gid_t> g = processGroups();
    DWKRequest a, b;
    ASSERT_EQ(0, DWKMonitorDirectory(&d.conn, "/lib/dir", &a, nullptr));
    ASSERT_EQ(0, DWKMonitorFile(&d.conn, "/lib/file", &b, nullptr));
    EXPECT_EQ(a.reqnum + 1, b.reqnum);
    EXPECT_EQ(DWKwatchMessage('M', a.reqnum, getuid(), g.data(), (int)g.size(), "/lib/dir"),
              sent());
    EXPECT_EQ(DWKwatchMessage('W', b.reqnum, getuid(), g.data(), (int)g.size(), "/lib/file"),
              sent());
}

// These calls take the number from the request passed in and leave it alone, so one number can
// serve two watches here.
TEST_F(DWKRequestTest, NumberedWatchesKeepTheirNumber)
{
    std::vector<gid_t> g = processGroups();
    DWKRequest r {4711};
    ASSERT_EQ(0, DWKMonitorDirectory2(&d.conn, "/d", &r));
    EXPECT_EQ(DWKwatchMessage('M', 4711, getuid(), g.data(), (int)g.size(), "/d"), sent());
    ASSERT_EQ(0, DWKMonitorFile2(&d.conn, "/f", &r));
    EXPECT_EQ(DWKwatchMessage('W', 4711, getuid(), g.data(), (int)g.size(), "/f"), sent());
    EXPECT_EQ(4711, r.reqnum);
}

// The number is taken before the path's length is checked. If the first watch has N, the path of
// 1025 gets N + 1 and is refused, the one of 1024 gets N + 2 and is sent, and the one of 2001 gets
// N + 3.
TEST_F(DWKRequestTest, TooLongPathIsRefusedAndUsesUpItsNumber)
{
    DWKRequest first, refused, next;
    ASSERT_EQ(0, DWKMonitorDirectory(&d.conn, "/a", &first, nullptr));
    // Takes the first watch off the socket, so that the message read at the end is that of the
    // path that fits.
    sent();
    struct Case {
        size_t length;
        int result;
    };
    for (const Case& c : {Case {1025, -1}, Case {1024, 0}}) {
        // The slash counts too, so the path is exactly c.length characters long.
        std::string path = "/" + std::string(c.length - 1, 'p');
        errno = 0;
        EXPECT_EQ(c.result, DWKMonitorDirectory(&d.conn, path.c_str(), &refused, nullptr));
        if (c.result < 0) {
            EXPECT_EQ(ENAMETOOLONG, errno);
            EXPECT_EQ(first.reqnum + 1, refused.reqnum);
        }
    }
    EXPECT_EQ(-1, DWKMonitorFile(&d.conn, ("/" + std::string(2000, 'q')).c_str(), &next, nullptr));
    EXPECT_EQ(first.reqnum + 3, next.reqnum);
    // Only the path that fits went out.
    EXPECT_EQ('M', sent()[0]);
    EXPECT_EQ(0, DWKPending(&d.conn));
}

TEST_F(DWKRequestTest, CollectionSendsDepthAndMask)
{
    std::vector<gid_t> g = processGroups();
    DWKRequest r;
    int data;
    ASSERT_EQ(0, DWKMonitorCollection(&d.conn, "/c", &r, &data, 3, "*.txt"));
    EXPECT_EQ(DWKcollectionMessage(r.reqnum, getuid(), g.data(), (int)g.size(), "/c", 3, "*.txt"),
              sent());
}

TEST_F(DWKRequestTest, SuspendResumeAndCancelNameTheRequest)
{
    // 31 was not registered by any watch here. These calls send the number they are given without
    // needing an entry for it.
    DWKRequest r {31};
    EXPECT_EQ(0, DWKSuspendMonitor(&d.conn, &r));
    EXPECT_EQ(0, DWKResumeMonitor(&d.conn, &r));
    EXPECT_EQ(0, DWKCancelMonitor(&d.conn, &r));
    EXPECT_EQ(z("S31" + ids()), sent());
    EXPECT_EQ(z("U31" + ids()), sent());
    EXPECT_EQ(z("C31" + ids()), sent());
}

TEST_F(DWKRequestTest, DebugLevelsSendTheirLetter)
{
    struct Case {
        int level;
        int result;
        const char* letter;
    };
    // Success is 1 here, not the 0 of the other calls. These messages are a bare letter with no
    // number, user or group, and a level outside 0 to 2 sends nothing.
    for (const Case& c : {Case {0, 1, "E"}, Case {1, 1, "D"}, Case {2, 1, "V"},
                          Case {3, -1, nullptr}, Case {-1, -1, nullptr}}) {
        EXPECT_EQ(c.result, DWKDebugLevel(&d.conn, c.level)) << c.level;
        if (c.letter) {
            EXPECT_EQ(z(std::string(c.letter) + "\n"), sent());
        }
    }
    // Nothing else went out.
    DWKRequest r {1};
    // A request known to be sent serves as a mark: had a refused level sent anything, that would
    // be read before this "S".
    DWKSuspendMonitor(&d.conn, &r);
    EXPECT_EQ('S', sent()[0]);
}

// A failed write still gives 0. A caller learns of the lost connection from DWKNextEvent, which
// returns -1.
TEST_F(DWKRequestTest, RequestsToAGoneDaemonAreNotReported)
{
    d.closePeer();
    DWKRequest r;
    EXPECT_EQ(0, DWKMonitorDirectory(&d.conn, "/x", &r, nullptr));
    EXPECT_EQ(0, DWKCancelMonitor(&d.conn, &r));
}

} // namespace
