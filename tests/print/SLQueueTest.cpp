// Queue listings of the System V back end: the classic lpstat lines with the remote host's
// queue through the remote shell, and the semicolon listing of the newer lpstat.

#include "SpoolFixture.h"

#include <fstream>

namespace {

// Canned lpstat and remote shell output is parsed into queue entries, which the tests compare by
// identifier and by side, local or remote. The printer is a hand-made entry passed straight to
// SLGetQueue, so no spool tree is needed. Times are checked against at(), which uses mktime under
// the same fixed time zone.
class SLQueueTest : public SpoolTest {
protected:
    void SetUp() override
    {
        SpoolTest::SetUp();
        choose(SL_SPOOLER_SYSV);
        SLSetPath(SL_PATH_REMOTE_LPSTAT, "/usr/bin/lpstat");
        // A fixed zone without summer time keeps expected times independent of the machine; tzset
        // makes the change take effect.
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    // The remote fields are filled even for a local printer, so isRemote alone decides which
    // queues are read. The strings are literals behind const_cast and must not be written to or
    // freed.
    SLPentry printerEntry(bool remote, const char* remoteType = "oldkwb")
    {
        SLPentry p = {};
        p.name = const_cast<char*>("remote");
        p.isRemote = remote;
        p.remoteHost = const_cast<char*>("host");
        p.remotePrinter = const_cast<char*>("q");
        p.remoteType = const_cast<char*>(remoteType);
        return p;
    }
    struct Job {
        std::string id;
        bool local;
        bool operator==(const Job& o) const { return id == o.id && local == o.local; }
    };
    // rc is the result expected from SLGetQueue. n starts at -1, so a failed call that leaves it
    // alone gives an empty list.
    std::vector<Job> list(const SLPentry& p, int which, int rc = 0)
    {
        SLQentry* q = nullptr;
        int n = -1;
        EXPECT_EQ(SLGetQueue(&p, which, &q, &n), rc) << SLErrorString(SLerrno);
        std::vector<Job> jobs;
        for (int i = 0; i < n; i++)
            jobs.push_back({q[i].id ? q[i].id : "(null)", bool(q[i].isLocal)});
        return jobs;
    }
    // A local time, as the parser reads one.
    static time_t at(int year, int mon, int day, int h, int m, int s)
    {
        // mon counts from 0, so January is 0. mktime also carries values beyond their range into
        // the next unit, which the last case of TimeTexts depends on.
        struct tm tm = {};
        tm.tm_year = year - 1900;
        tm.tm_mon = mon;
        tm.tm_mday = day;
        tm.tm_hour = h;
        tm.tm_min = m;
        tm.tm_sec = s;
        tm.tm_isdst = -1;
        return mktime(&tm);
    }
    // The year a time without one is given: the current year in local time.
    static int thisYear()
    {
        time_t now = time(nullptr);
        struct tm local;
        localtime_r(&now, &local);
        return local.tm_year + 1900;
    }
};

TEST_F(SLQueueTest, RemoteJobsComeFirstAndTheForwardedOneIsListedOnce)
{
    fake(SL_PATH_RSH, "rsh",
         "remote-7 alice 100 Jan 10 14:02 on q\nremote-8 bob 200 Jan 10 14:03 on q\n");
    fake(SL_PATH_LPSTAT, "lpstat",
         "remote-20 bob 200 Jan 10 14:05\nremote-21 carol 300 Jan 10 14:06\n");
    // remote-8 and remote-20 share user bob and size 200, so they count as one job although
    // identifier and minute differ. The local entry stays and the remote one goes.
    std::vector<Job> want = {{"remote-7", false}, {"remote-20", true}, {"remote-21", true}};
    EXPECT_TRUE(list(printerEntry(true), SL_QUEUE_BOTH) == want);
    // The remote command is one single word, because the remote shell reads it again. It sets LANG
    // and MSGVERB itself, as the local environment does not travel with rsh.
    EXPECT_EQ(args("rsh"),
              (std::vector<std::string> {
                  "host", "-n", "-l", "lp",
                  "sh -c \"LANG=C MSGVERB=label:text:action /usr/bin/lpstat -oq 2>&1\""}));
    EXPECT_EQ(args("lpstat"), std::vector<std::string> {"-oremote"});

    want = {{"remote-7", false}, {"remote-8", false}};
    EXPECT_TRUE(list(printerEntry(true), SL_QUEUE_REMOTE) == want);
    // A local printer lists its local queue whatever is asked.
    want = {{"remote-20", true}, {"remote-21", true}};
    EXPECT_TRUE(list(printerEntry(false), SL_QUEUE_REMOTE) == want);

    SLSetRemoteShell(SL_REMOTE_SSH);
    fake(SL_PATH_SSH, "ssh", "");
    list(printerEntry(true), SL_QUEUE_REMOTE);
    // Unlike rsh, ssh gets its options before the host. BatchMode keeps it from waiting for a
    // password.
    EXPECT_EQ(args("ssh"),
              (std::vector<std::string> {
                  "-n", "-o", "BatchMode=yes", "-l", "lp", "host",
                  "sh -c \"LANG=C MSGVERB=label:text:action /usr/bin/lpstat -oq 2>&1\""}));
}

TEST_F(SLQueueTest, ClassicLinesGiveIdentifierUserSizeAndTime)
{
    fake(SL_PATH_LPSTAT, "lpstat", "lp-14 root 1290 Jan 10 14:02 on lp\nodd\n\n");
    SLPentry p = printerEntry(false);
    SLQentry* q;
    int n;
    // Three lines give three entries, the blank one included, so a malformed line does not shift
    // those after it.
    ASSERT_EQ(SLGetQueue(&p, SL_QUEUE_LOCAL, &q, &n), 0);
    ASSERT_EQ(n, 3);
    EXPECT_STREQ(q[0].id, "lp-14");
    EXPECT_STREQ(q[0].user, "root");
    EXPECT_EQ(q[0].size, 1290);
    EXPECT_EQ(q[0].title, nullptr);
    EXPECT_EQ(q[0].time, at(thisYear(), 0, 10, 14, 2, 0));
    // Lines in other forms come through without their fields, and nothing breaks.
    EXPECT_STREQ(q[1].id, "odd");
    EXPECT_EQ(q[1].user, nullptr);
    EXPECT_EQ(q[2].id, nullptr);
}

TEST_F(SLQueueTest, TimeTexts)
{
    const int year = thisYear();
    // A time without a year gets the current one, but a date without a time falls in 1970. Text
    // that does not start with a month, or a weekday and a month, gives 0. Out-of-range values are
    // carried over: Feb 30 25:99:99 1994 becomes Mar 3 02:40:39.
    const struct {
        const char* text;
        time_t when;
    } cases[] = {
        {"Mon Jan 10 14:02:03 1994", at(1994, 0, 10, 14, 2, 3)},
        {"Dec 24 23:59 on printer", at(year, 11, 24, 23, 59, 0)},
        {"Mar 3 7", at(year, 2, 3, 7, 0, 0)},
        {"Jan 10", at(1970, 0, 10, 0, 0, 0)},
        {"Mon 14 Dec 2026 11:50:00 AM UTC", 0},
        {"Mon", 0},
        {"", 0},
        {"Feb 30 25:99:99 1994", at(1994, 1, 30, 25, 99, 99)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(_SLParseTimestamp(c.text), c.when) << c.text;
    // Only coming back from these is tested; the value is left open.
    for (const char* odd : {"Jan 99999999999999999999 ::::::: -5", "Jan 1 1:2:3:4:5 x y z w v u"})
        _SLParseTimestamp(odd);
}

TEST_F(SLQueueTest, RemoteFailuresAreReported)
{
    // The local listing works here, yet the failed remote shell makes the whole call fail with 15.
    fake(SL_PATH_RSH, "rsh", "host: Connection refused\n", 1);
    fake(SL_PATH_LPSTAT, "lpstat", "");
    list(printerEntry(true), SL_QUEUE_BOTH, -1);
    EXPECT_EQ(SLerrno, 15);

    // Here the text decides: an unknown printer reported by the remote lpstat gives 9 and not 15.
    fake(SL_PATH_RSH, "rsh", "lpstat: unknown printer q\n");
    list(printerEntry(true), SL_QUEUE_BOTH, -1);
    EXPECT_EQ(SLerrno, 9);
    char** lines;
    int n;
    EXPECT_EQ(SLGetSpoolerError(&lines, &n), 1);

    // exec replaces the shell with sleep, so no second process is left waiting. The call has to
    // give up after the one second set below.
    std::string slow = dir.write("slow-rsh", "#!/bin/sh\nexec sleep 30\n");
    chmod(slow.c_str(), 0755);
    SLSetPath(SL_PATH_RSH, slow.c_str());
    SLnet_timeout = 1;
    list(printerEntry(true), SL_QUEUE_REMOTE, -1);
    EXPECT_EQ(SLerrno, 15);

    // The slow remote shell is still in place and would give 15 if it ran; 20 shows that the host
    // name is refused first.
    SLPentry bad = printerEntry(true);
    bad.remoteHost = const_cast<char*>("host;reboot");
    list(bad, SL_QUEUE_REMOTE, -1);
    EXPECT_EQ(SLerrno, 20);

    fake(SL_PATH_LPSTAT, "lpstat", "lpstat: remote: unknown printer\n");
    list(printerEntry(false), SL_QUEUE_LOCAL, -1);
    EXPECT_EQ(SLerrno, 9);
    SLGetQueue(nullptr, 1, nullptr, nullptr);
    EXPECT_EQ(SLerrno, 14);
}

TEST_F(SLQueueTest, SemicolonListingMergesAfterTheEmptyLine)
{
    // An empty file is enough to select the semicolon listing, so its presence counts and not its
    // content.
    SLSetPath(SL_PATH_LIBLP, dir.write("liblp.so", "").c_str());
    fake(SL_PATH_LPSTAT, "lpstat",
         "remote-1014;alice;100;report;Mon Jan 10 14:02:03 1994\nremote-1015;bob;50\n\n"
         "lpd-14;alice;999;report;Jan 10 14:05\nremote-30;;;;\n");
    // For a bsd remote, remote-1014 and lpd-14 are one job despite the sizes 100 and 999, and the
    // local entry takes the remote one's place in the order.
    std::vector<Job> want = {{"lpd-14", true}, {"remote-1015", false}, {"remote-30", true}};
    EXPECT_TRUE(list(printerEntry(true, "bsd"), SL_QUEUE_BOTH) == want);
    EXPECT_EQ(args("lpstat"), std::vector<std::string> {"-bremote"});

    SLQentry* q;
    int n;
    SLPentry p = printerEntry(true);
    ASSERT_EQ(SLGetQueue(&p, SL_QUEUE_REMOTE, &q, &n), 0);
    // The letter names the side wanted: n for remote, b for both and l for local, with the
    // printer's name attached.
    EXPECT_EQ(args("lpstat"), std::vector<std::string> {"-nremote"});
    // The empty line only separates the two sides and makes no entry. Missing fields and empty
    // ones both come back as null.
    ASSERT_EQ(n, 4);
    EXPECT_STREQ(q[0].title, "report");
    EXPECT_EQ(q[0].time, at(1994, 0, 10, 14, 2, 3));
    EXPECT_EQ(q[1].title, nullptr);
    EXPECT_EQ(q[1].size, 50);
    EXPECT_EQ(q[3].user, nullptr);

    // Without the BSD renumbering rule the forwarded job differs in size: appended.
    want = {{"remote-1014", false}, {"remote-1015", false}, {"lpd-14", true}, {"remote-30", true}};
    EXPECT_TRUE(list(printerEntry(true), SL_QUEUE_BOTH) == want);
    list(printerEntry(false), SL_QUEUE_BOTH);
    EXPECT_EQ(args("lpstat"), std::vector<std::string> {"-lremote"});
}

} // namespace
