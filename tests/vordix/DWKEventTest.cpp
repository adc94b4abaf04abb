// Events as DWKNextEvent reports them, and their effect on the request table.
#include "DWKFakeDaemon.h"

#include <gtest/gtest.h>

namespace {

// Feeds event texts to DWKNextEvent and checks the code, name, request and user data that come
// out. SetUp makes a real watch request first, because user data and the end of the listing are
// looked up by request number, and keeps that number as text in n for building events. Each test
// gets a new number and so starts before the end of its listing.
class DWKEventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GE(d.conn.fd, 0);
        ASSERT_EQ(0, DWKMonitorDirectory(&d.conn, "/watched", &req, &marker));
        std::string sent;
        // Takes the watch request off the socket and shows that it was sent before any event is
        // answered to it.
        ASSERT_TRUE(d.peer().receive(&sent));
        n = std::to_string(req.reqnum);
    }

    // The event with its code, request and name as reported.
    DWKEvent next(const std::string& text)
    {
        d.sendEvent(text);
        DWKEvent ev;
        memset(&ev, 0, sizeof ev);
        // No letter is expected to give -99, so a code that DWKNextEvent leaves untouched can be
        // recognised.
        ev.code = -99;
        EXPECT_EQ(1, d.nextEvent(&ev)) << text;
        return ev;
    }

    DWKFakeDaemon d;
    DWKRequest req;
    int marker = 0;
    std::string n;
};

TEST_F(DWKEventTest, LettersGiveTheirCodes)
{
    // The same letter can give another code once the listing has ended: "F" and "e" turn from 8 to
    // 5 and "D" from 8 to 1, while the others keep theirs.
    struct Case {
        const char* letter;
        int before; // before the end of the listing
        int after;
    };
    const Case cases[] = {
        {"c", 1, 1}, {"C", 1, 1}, {"A", 2, 2}, {"n", 2, 2}, {"X", 3, 3}, {"x", 3, 3},
        {"Q", 4, 4}, {"q", 4, 4}, {"F", 8, 5}, {"e", 8, 5}, {"D", 8, 1},
    };
    for (const Case& c : cases) {
        // The small "c" has one more word before the name. Without it "name" would be taken for
        // that word and the reported name would be empty.
        std::string info = std::string(c.letter) == "c" ? " info" : "";
        EXPECT_EQ(c.before, next(c.letter + n + info + " name").code) << c.letter;
    }
    // This event ends the listing of the request for good, so the round for the codes before it
    // has to come first.
    DWKEvent end = next("P" + n + " /watched");
    EXPECT_EQ(9, end.code);
    EXPECT_EQ(req.reqnum, end.fr.reqnum);
    for (const Case& c : cases) {
        std::string info = std::string(c.letter) == "c" ? " info" : "";
        DWKEvent ev = next(c.letter + n + info + " name");
        EXPECT_EQ(c.after, ev.code) << c.letter;
        EXPECT_STREQ("name", ev.filename);
        EXPECT_EQ(&marker, ev.userdata);
        EXPECT_EQ(req.reqnum, ev.fr.reqnum);
    }
}

TEST_F(DWKEventTest, UnknownLetterLeavesTheCode)
{
    // An unknown letter is still an event: next() also checks that DWKNextEvent returned 1.
    EXPECT_EQ(-99, next("Z" + n + " name").code);
}

TEST_F(DWKEventTest, ChangeEventNamesItsFile)
{
    DWKEvent ev = next("c" + n + " info /dir/file");
    EXPECT_EQ(1, ev.code);
    EXPECT_EQ(req.reqnum, ev.fr.reqnum);
    EXPECT_STREQ("/dir/file", ev.filename);
}

TEST_F(DWKEventTest, AcknowledgementFreesTheRequest)
{
    ASSERT_EQ(0, DWKCancelMonitor(&d.conn, &req));
    // Cancelling alone does not free the request. Events already on their way keep their user
    // data, and so does the acknowledgement itself; the first event after it has none.
    EXPECT_EQ(&marker, next("A" + n + " x").userdata);
    DWKEvent ack = next("G" + n + " /watched");
    EXPECT_EQ(7, ack.code);
    EXPECT_EQ(&marker, ack.userdata);
    DWKEvent later = next("c" + n + " info x");
    EXPECT_EQ(nullptr, later.userdata);
}

TEST_F(DWKEventTest, EventOfAnUnknownRequestHasNoUserData)
{
    DWKEvent ev = next("F999999 x");
    EXPECT_EQ(nullptr, ev.userdata);
    // No end of listing can be recorded for a number that is not in the table, so "F" gives its
    // code from before the end, 8 and not 5.
    EXPECT_EQ(8, ev.code);
    EXPECT_EQ(999999, ev.fr.reqnum);
}

TEST_F(DWKEventTest, OverlongEventIsTakenWithoutOverrun)
{
    std::string name(1500, 'n');
    DWKEvent ev = next("e" + n + " " + name);
    EXPECT_EQ(8, ev.code);
    size_t kept = strlen(ev.filename);
    // Staying below the array's size leaves room for the ending zero, and the name kept is the
    // start of the one sent.
    EXPECT_LT(kept, sizeof ev.filename);
    EXPECT_EQ(std::string(kept, 'n'), std::string(ev.filename));
    // The rest of the long message is gone: the next event is read whole.
    EXPECT_STREQ("short", next("e" + n + " short").filename);
}

TEST_F(DWKEventTest, PartialMessageGivesNothingYet)
{
    std::string msg = famdtest::FramedSocket::frame("F" + n + " late\n" + std::string(1, '\0'));
    // Six bytes are the length word, the letter and the first digit of the number.
    ASSERT_TRUE(d.peer().sendRaw(msg.substr(0, 6)));
    DWKEvent ev;
    ASSERT_TRUE(eventually([&] { return DWKPending(&d.conn) == 1; }));
    // DWKPending reports input, not a whole event, so a caller must expect DWKNextEvent to return
    // 0 after it.
    EXPECT_EQ(0, DWKNextEvent(&d.conn, &ev));
    ASSERT_TRUE(d.peer().sendRaw(msg.substr(6)));
    ASSERT_EQ(1, d.nextEvent(&ev));
    EXPECT_STREQ("late", ev.filename);
}

TEST_F(DWKEventTest, ClosedConnectionEndsTheEvents)
{
    d.sendEvent("F" + n + " last");
    d.closePeer();
    DWKEvent ev;
    // The event sent before the close is still delivered. The end of the connection is reported
    // after it.
    EXPECT_EQ(1, d.nextEvent(&ev));
    EXPECT_STREQ("last", ev.filename);
    EXPECT_EQ(-1, d.nextEvent(&ev));
}

TEST_F(DWKEventTest, PendingOnlyWithInput)
{
    EXPECT_EQ(0, DWKPending(&d.conn));
    d.sendEvent("F" + n + " x");
    EXPECT_TRUE(eventually([&] { return DWKPending(&d.conn) == 1; }));
}

} // namespace
