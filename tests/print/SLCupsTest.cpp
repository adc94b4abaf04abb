// The spooler library against a real scheduler: the test starts a private CUPS scheduler
// (its own configuration, spool and logs in a temporary directory, listening on a local
// socket) with queues whose device is /dev/null, and drives it through the library with
// Debian's own lp, cancel, lpstat, cupsaccept, cupsreject, cupsenable and cupsdisable.

#include "SpoolFixture.h"

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>

namespace {

const char* const cupsd = "/usr/sbin/cupsd";
const char* const lpadmin = "/usr/sbin/lpadmin";

class SLCupsTest : public SpoolTest {
protected:
    void SetUp() override
    {
        SpoolTest::SetUp();
        if (getuid() != 0)
            GTEST_SKIP() << "the private CUPS scheduler needs root (it hands jobs to user lp)";
        if (access(cupsd, X_OK) != 0 || access(lpadmin, X_OK) != 0)
            GTEST_SKIP() << "CUPS is not installed (scripts/packages/image-print.txt)";
        for (int k = 0; k < SL_PATH_COUNT; k++)
            SLSetPath(SLPathKey(k), nullptr);
        SLSetPath(SL_PATH_SPOOL_ROOT, dir.file("no-spool-tree").c_str());
        SLSetPath(SL_PATH_LIBLP, dir.file("no-liblp").c_str());
        SLSetPath(SL_PATH_LPD_LOCK, dir.file("no-lpd").c_str());
        SLSetPath(SL_PATH_HOME, dir.path().c_str());
        startScheduler();
        ASSERT_TRUE(ready()) << slurp(dir.file("log/error_log"));
        admin({"-p", "alpha", "-v", "file:/dev/null", "-D", "First queue", "-E"});
        admin({"-p", "beta", "-v", "file:/dev/null", "-E"});
        admin({"-p", "beta", "-c", "team"});
        admin({"-d", "beta"});
    }
    void TearDown() override
    {
        if (scheduler > 0) {
            kill(scheduler, SIGTERM);
            waitpid(scheduler, nullptr, 0);
        }
        unsetenv("CUPS_SERVER");
        SpoolTest::TearDown();
    }

    void startScheduler()
    {
        chmod(dir.path().c_str(), 0755);
        for (const char* d : {"etc", "spool", "cache", "state", "tmp", "log"})
            mkdir(dir.file(d).c_str(), 0755);
        chmod(dir.file("tmp").c_str(), 01777);
        std::string d = dir.path();
        dir.write("cups-files.conf", "ServerRoot " + d + "/etc\nRequestRoot " + d + "/spool\nCacheDir " + d +
                                         "/cache\nStateDir " + d + "/state\nTempDir " + d +
                                         "/tmp\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                                         "AccessLog " + d + "/log/access_log\nErrorLog " + d +
                                         "/log/error_log\nPageLog " + d + "/log/page_log\n"
                                         "FileDevice Yes\nPrintcap " + d + "/printcap\n");
        dir.write("cupsd.conf", "Listen " + d + "/cups.sock\nLogLevel info\nBrowsing No\n"
                                "WebInterface No\nDefaultAuthType None\n"
                                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
        setenv("CUPS_SERVER", (d + "/cups.sock").c_str(), 1);
        scheduler = fork();
        if (scheduler == 0) {
            int log = open((d + "/log/cupsd.out").c_str(), O_WRONLY | O_CREAT, 0644);
            dup2(log, 1);
            dup2(log, 2);
            execl(cupsd, cupsd, "-f", "-c", (d + "/cupsd.conf").c_str(), "-s", (d + "/cups-files.conf").c_str(),
                  (char*)nullptr);
            _exit(127);
        }
    }
    // Polls, for a bounded time, until the scheduler answers.
    bool ready()
    {
        for (int i = 0; i < 200; i++) {
            if (_SLExec(nullptr, {"/usr/bin/lpstat", "-r"}, 0, nullptr) == 0 &&
                std::string(_SLFirstLine()) == "scheduler is running")
                return true;
            usleep(50000);
        }
        return false;
    }
    void admin(const std::vector<std::string>& words)
    {
        SLCommand cmd = {lpadmin};
        cmd.insert(cmd.end(), words.begin(), words.end());
        ASSERT_EQ(_SLExec(nullptr, cmd, 0, nullptr), 0) << _SLFirstLine();
    }
    std::vector<std::string> queueIds(const char* printer)
    {
        SLPentry* p;
        EXPECT_EQ(SLGetPrinterInfo(printer, &p), 0);
        SLQentry* q;
        int n = 0;
        EXPECT_EQ(SLGetQueue(p, SL_QUEUE_BOTH, &q, &n), 0) << SLErrorString(SLerrno);
        std::vector<std::string> ids;
        for (int i = 0; i < n; i++)
            ids.push_back(q[i].id ? q[i].id : "");
        return ids;
    }

    pid_t scheduler = -1;
};

TEST_F(SLCupsTest, PrintersClassesAndTheDefault)
{
    int current, available;
    ASSERT_EQ(SLGetSpooler(&current, &available), 0);
    EXPECT_EQ(current, SL_SPOOLER_SYSV);
    SLPentry* list;
    int n;
    ASSERT_EQ(SLGetPrinterList(&list, &n), 0);
    std::vector<std::string> names;
    for (int i = 0; i < n; i++)
        names.push_back(std::string(list[i].name) + (list[i].isDefault ? "*" : "") +
                        (list[i].isClass ? "(class)" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "beta*", "team(class)"}));
    char* def;
    ASSERT_EQ(SLGetDefPrinterName(&def), 0);
    EXPECT_STREQ(def, "beta");
    SLPentry* e;
    EXPECT_EQ(SLGetPrinterInfo("gamma", &e), -1);
    EXPECT_EQ(SLerrno, 20);
}

TEST_F(SLCupsTest, JobsAreSubmittedListedAndCancelled)
{
    // A stopped printer keeps its jobs queued.
    ASSERT_EQ(SLSetSpoolerState("alpha", SL_PRINTING, 0), 0) << SLErrorString(SLerrno);
    std::string file = dir.write("report with blanks.txt", "page one\n");
    SLJob* job = SLSubmitJob(file.c_str(), "alpha", 2, 1, 0, "Q3 - 'draft'", nullptr);
    ASSERT_NE(job, nullptr) << SLErrorString(SLerrno);
    ASSERT_NE(job->id, nullptr);
    std::string first = job->id;
    EXPECT_EQ(first.rfind("alpha-", 0), 0u) << first;
    job = SLSubmitJobBuf("from memory\n", 12, "alpha", 1, 0, 0, nullptr, nullptr);
    ASSERT_NE(job, nullptr) << SLErrorString(SLerrno);
    std::string second = job->id;
    EXPECT_EQ(queueIds("alpha"), (std::vector<std::string>{first, second}));

    ASSERT_EQ(SLCancelJob(first.c_str(), 0, "alpha"), 0) << SLErrorString(SLerrno);
    EXPECT_EQ(queueIds("alpha"), std::vector<std::string>{second});
    EXPECT_EQ(SLCancelJob("alpha-999", 0, "alpha"), -1);
    EXPECT_EQ(SLerrno, 9);
    EXPECT_FALSE(outputLines().empty());

    SLJob* refused = SLSubmitJob(file.c_str(), "gamma", 1, 0, 0, nullptr, nullptr);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(SLerrno, 9);
}

TEST_F(SLCupsTest, StatesFollowAcceptRejectEnableAndDisable)
{
    int state = -1;
    ASSERT_EQ(SLGetSpoolerState("alpha", SL_QUEUEING, &state), 0) << SLErrorString(SLerrno);
    EXPECT_EQ(state, 1);
    ASSERT_EQ(SLSetSpoolerState("alpha", SL_QUEUEING, 0), 0) << SLErrorString(SLerrno);
    ASSERT_EQ(SLGetSpoolerState("alpha", SL_QUEUEING, &state), 0);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(SLSubmitJobBuf("x\n", 2, "alpha", 1, 0, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(SLerrno, 9);
    ASSERT_EQ(SLSetSpoolerState("alpha", SL_QUEUEING, 1), 0);
    ASSERT_EQ(SLGetSpoolerState("alpha", SL_QUEUEING, &state), 0);
    EXPECT_EQ(state, 1);

    ASSERT_EQ(SLSetSpoolerState("alpha", SL_PRINTING, 0), 0);
    ASSERT_EQ(SLGetSpoolerState("alpha", SL_PRINTING, &state), 0);
    EXPECT_EQ(state, 0);
    ASSERT_EQ(SLSetSpoolerState("alpha", SL_PRINTING, 1), 0);
    ASSERT_EQ(SLGetSpoolerState("alpha", SL_PRINTING, &state), 0);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(SLGetSpoolerState("gamma", SL_PRINTING, &state), -1);
    EXPECT_EQ(SLerrno, 9);
}

} // namespace
