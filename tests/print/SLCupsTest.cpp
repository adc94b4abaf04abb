// The spooler library against a real scheduler: the test starts a private CUPS scheduler
// (its own configuration, spool and logs in a temporary directory, listening on a local
// socket) with queues whose device is /dev/null, and drives it through the library with
// Debian's own lp, cancel, lpstat, cupsaccept, cupsreject, cupsenable and cupsdisable.

#include "SpoolFixture.h"
#include "support/CupsScheduler.h"

#include <memory>

namespace {

// Tests here act on real queues, so a result comes from the scheduler's answer and not from text
// prepared by the test. SetUp starts a scheduler of its own and builds two printers, one class and
// a default on it; the tests then go through the SL calls, and the scheduler is released before
// the base fixture is torn down. Where no scheduler can be had, the tests are skipped instead of
// failing.
class SLCupsTest : public SpoolTest {
protected:
    void SetUp() override
    {
        SpoolTest::SetUp();
        // GTEST_SKIP returns from SetUp, so the test body does not run. TearDown still does, with
        // scheduler null, which reset() accepts.
        if (const char* why = CupsScheduler::unavailable())
            GTEST_SKIP() << why;
        CupsScheduler::pointSpooler(dir.path(), dir.file("no-spool-tree"));
        scheduler.reset(new CupsScheduler(dir.path()));
        ASSERT_TRUE(scheduler->ready()) << scheduler->errorLog();
        // The order matters: beta has to exist before it can join team and before it can become
        // the default. -E makes a new queue accept and print jobs, which the state test relies on
        // when it expects 1 at its start.
        admin({"-p", "alpha", "-v", "file:/dev/null", "-D", "First queue", "-E"});
        admin({"-p", "beta", "-v", "file:/dev/null", "-E"});
        admin({"-p", "beta", "-c", "team"});
        admin({"-d", "beta"});
    }
    void TearDown() override
    {
        scheduler.reset();
        SpoolTest::TearDown();
    }

    // A failed ASSERT returns from admin only, so the caller carries on. After SetUp the framework
    // sees the fatal failure and leaves the test body out.
    void admin(const std::vector<std::string>& words)
    {
        std::string output;
        ASSERT_TRUE(scheduler->admin(words, &output)) << output;
    }
    // EXPECT is used because ASSERT needs a function returning void. A job without an identifier
    // becomes an empty string, so it still counts in the comparison.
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

    std::unique_ptr<CupsScheduler> scheduler;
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
    // One text per entry puts order, default mark, kind and description into a single comparison.
    // The class was made without a description and is expected as "team(class) beta", with the
    // name of its only member.
    for (int i = 0; i < n; i++)
        names.push_back(std::string(list[i].name) + (list[i].isDefault ? "*" : "") +
                        (list[i].isClass ? "(class)" : "") + " " + list[i].description);
    // A queue's description is the scheduler's; one made without it is described by its name.
    EXPECT_EQ(names,
              (std::vector<std::string> {"alpha First queue", "beta* beta", "team(class) beta"}));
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
    // Blanks in the file name, and quotes and a dash in the title, would break the submission if
    // the words were split or read again by a shell.
    std::string file = dir.write("report with blanks.txt", "page one\n");
    SLJob* job = SLSubmitJob(file.c_str(), "alpha", 2, 1, 0, "Q3 - 'draft'", nullptr);
    ASSERT_NE(job, nullptr) << SLErrorString(SLerrno);
    ASSERT_NE(job->id, nullptr);
    // Copied, since job is reused for the second submission and the first identifier is needed
    // until the cancel.
    std::string first = job->id;
    // The scheduler picks the number, so only the prefix is checked: rfind with position 0 gives 0
    // for a match at the start and npos otherwise.
    EXPECT_EQ(first.rfind("alpha-", 0), 0u) << first;
    job = SLSubmitJobBuf("from memory\n", 12, "alpha", 1, 0, 0, nullptr, nullptr);
    ASSERT_NE(job, nullptr) << SLErrorString(SLerrno);
    std::string second = job->id;
    EXPECT_EQ(queueIds("alpha"), (std::vector<std::string> {first, second}));

    ASSERT_EQ(SLCancelJob(first.c_str(), 0, "alpha"), 0) << SLErrorString(SLerrno);
    EXPECT_EQ(queueIds("alpha"), std::vector<std::string> {second});
    EXPECT_EQ(SLCancelJob("alpha-999", 0, "alpha"), -1);
    EXPECT_EQ(SLerrno, 9);
    EXPECT_FALSE(outputLines().empty());

    SLJob* refused = SLSubmitJob(file.c_str(), "gamma", 1, 0, 0, nullptr, nullptr);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(SLerrno, 9);
}

TEST_F(SLCupsTest, StatesFollowAcceptRejectEnableAndDisable)
{
    // -1 is neither state, so a call that succeeds without writing the result fails the next
    // check.
    int state = -1;
    ASSERT_EQ(SLGetSpoolerState("alpha", SL_QUEUEING, &state), 0) << SLErrorString(SLerrno);
    EXPECT_EQ(state, 1);
    ASSERT_EQ(SLSetSpoolerState("alpha", SL_QUEUEING, 0), 0) << SLErrorString(SLerrno);
    ASSERT_EQ(SLGetSpoolerState("alpha", SL_QUEUEING, &state), 0);
    EXPECT_EQ(state, 0);
    // The queue still exists but rejects jobs, and the submission fails with 9, as it does for the
    // unknown queue gamma.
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
