// The BSD back end over a capability file made by the test and stand-in programs.

#include "SpoolFixture.h"
#include "support/Unprivileged.h"

#include <sys/wait.h>

namespace {

// Gives each test a new capability file and selects the BSD back end. The file mixes the forms its
// reader has to cope with: several names for one printer, a continued line, a blank line, a
// remark, a repeated capability and one without a value.
class SLBsdTest : public SpoolTest {
protected:
    void SetUp() override
    {
        // The base class goes first, as the directory written to next belongs to it.
        SpoolTest::SetUp();
        SLSetPath(SL_PATH_PRINTCAP, dir.write("printcap", "# printers\n"
                                                          "lp|laser|Office laser:\\\n"
                                                          "\t:lp=/dev/plp:ty=PostScript:\n"
                                                          "remote|rq:rm=host:rp=queue:\n"
                                                          "\n"
                                                          "commented|x:lp=/dev/x: # not read\n"
                                                          "gamma:lp=/dev/g:lp=/dev/g2:ty:\n")
                                        .c_str());
        choose(SL_SPOOLER_BSD);
    }
    // The printers in the order the library lists them, each default one marked with a star, as in
    // "lp*".
    std::vector<std::string> names()
    {
        SLPentry* list;
        int n;
        EXPECT_EQ(SLGetPrinterList(&list, &n), 0);
        std::vector<std::string> out;
        for (int i = 0; i < n; i++)
            out.push_back(std::string(list[i].name) + (list[i].isDefault ? "*" : ""));
        return out;
    }
};

TEST_F(SLBsdTest, EveryNameOfAnEntryIsAPrinter)
{
    // The order ignores case, which puts Office laser between lp and remote. The default is lp,
    // and as its entry has three names, all three carry the star.
    EXPECT_EQ(names(), (std::vector<std::string> {"gamma", "laser*", "lp*", "Office laser*",
                                                  "remote", "rq"}));
    SLPentry* e;
    ASSERT_EQ(SLGetPrinterInfo("laser", &e), 0);
    // The last name of an entry serves as its description: Office laser here, and rq for the entry
    // remote|rq below.
    EXPECT_STREQ(e->description, "Office laser");
    EXPECT_STREQ(e->device, "/dev/plp");
    EXPECT_STREQ(e->type, "PostScript");
    EXPECT_TRUE(e->isDefault);
    ASSERT_EQ(SLGetPrinterInfo("rq", &e), 0);
    // The capabilities rm and rp make the entry remote and supply the host and the printer's name
    // there.
    EXPECT_TRUE(e->isRemote);
    EXPECT_STREQ(e->remoteHost, "host");
    EXPECT_STREQ(e->remotePrinter, "queue");
    EXPECT_STREQ(e->remoteType, "bsd");
    EXPECT_STREQ(e->description, "rq");
    ASSERT_EQ(SLGetPrinterInfo("gamma", &e), 0);
    EXPECT_STREQ(e->device, "/dev/g2"); // a later capability replaces an earlier one
    // The ty of this entry has no value, so the type falls back to Unknown.
    EXPECT_STREQ(e->type, "Unknown");
    // The line of this printer ends in a remark, and such a line is skipped whole, not just from
    // the # on.
    EXPECT_EQ(SLGetPrinterInfo("commented", &e), -1);
    EXPECT_EQ(SLerrno, 20);
}

TEST_F(SLBsdTest, TheDefaultComesFromPrinterOrIsLp)
{
    char* def;
    ASSERT_EQ(SLGetDefPrinterName(&def), 0);
    EXPECT_STREQ(def, "lp");
    setenv("PRINTER", "rq", 1);
    ASSERT_EQ(SLGetDefPrinterName(&def), 0);
    EXPECT_STREQ(def, "rq");
    // The star has moved to both names of the entry that PRINTER names.
    EXPECT_EQ(names(), (std::vector<std::string> {"gamma", "laser", "lp", "Office laser", "remote*",
                                                  "rq*"}));
    setenv("PRINTER", "", 1);
    // An empty PRINTER is an error for this query, yet the list still marks lp, which is at index
    // 2 in the sorted order.
    EXPECT_EQ(SLGetDefPrinterName(&def), -1);
    EXPECT_EQ(SLerrno, 8);
    EXPECT_EQ(names()[2], "lp*");
    // The environment belongs to the whole process, so a value left here would reach later tests.
    unsetenv("PRINTER");
    SLSetPath(SL_PATH_PRINTCAP, dir.file("missing").c_str());
    // Without a capability file not even lp is a default. The list is then empty but no error,
    // since names() still expects 0.
    EXPECT_EQ(SLGetDefPrinterName(&def), -1);
    EXPECT_TRUE(names().empty());
}

TEST_F(SLBsdTest, LprGetsOneArgumentPerOption)
{
    fake(SL_PATH_LPR, "lpr", "");
    std::string file = dir.write("a file", "x");
    // args is the exact vector lpr has to receive. Three copies add -#3 and a single one adds
    // nothing; copy at 0 adds -s, mail adds -m. A title follows -J as one argument with its quotes
    // intact.
    struct Case {
        int copies, copy, mail;
        const char* title;
        std::vector<std::string> args;
        const char* file = nullptr; // null: the file written above
    } cases[] = {
        {3, 0, 0, nullptr, {"-Plp", "-#3", "-s", file}},
        {1, 1, 1, "it's 'quoted'", {"-Plp", "-m", "-J", "it's 'quoted'", file}},
        // A file named like an option reaches lpr as a file.
        {1, 1, 0, nullptr, {"-Plp", "./-Pevil"}, "-Pevil"},
    };
    for (const Case& c : cases) {
        std::string named = c.file ? c.file : file;
        SLJob* job = SLSubmitJob(named.c_str(), "lp", c.copies, c.copy, c.mail, c.title, nullptr);
        ASSERT_NE(job, nullptr);
        // The job is returned without an id even though the submission succeeded.
        EXPECT_EQ(job->id, nullptr);
        EXPECT_EQ(args("lpr"), c.args);
    }
    // A buffer goes to lpr on its standard input, so no file name appears among the arguments. The
    // last parameter is passed on as an option, and the printer's name stays one argument despite
    // its space.
    ASSERT_NE(SLSubmitJobBuf("data", 4, "Office laser", 1, 1, 0, nullptr, "-h"), nullptr);
    EXPECT_EQ(args("lpr"), (std::vector<std::string> {"-POffice laser", "-h"}));
    EXPECT_EQ(input("lpr"), "data");
}

TEST_F(SLBsdTest, QueueLinesFromTheFirstJobOn)
{
    fake(SL_PATH_LPQ, "lpq",
         "lp is ready and printing\n"
         "Rank   Owner      Job  Files                                 Total Size\n"
         "active root       5    a.txt                                 1290 bytes\n"
         "1st    alice      6    b.txt                                 20 bytes\n"
         "2nd    bob        7    c d.txt                               300 bytes\n"
         "\n"
         "3rd    after      8    blank line                            1 bytes\n");
    // Only the name is filled in; the other fields are zero.
    SLPentry p = {};
    p.name = const_cast<char*>("lp");
    SLQentry* q;
    int n;
    ASSERT_EQ(SLGetQueue(&p, SL_QUEUE_BOTH, &q, &n), 0);
    EXPECT_EQ(args("lpq"), std::vector<std::string> {"-Plp"});
    // Two of the four jobs count: the active one stands before the line ranked 1st, where reading
    // begins, and the blank line ends the list before job 8.
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(q[0].user, "alice");
    EXPECT_STREQ(q[0].id, "6");
    EXPECT_EQ(q[0].size, 20);
    EXPECT_STREQ(q[1].id, "7");
    // The file name "c d.txt" has a space in it, so the size cannot be found by counting words
    // from the left.
    EXPECT_EQ(q[1].size, 300);
    EXPECT_TRUE(q[1].isLocal);

    fake(SL_PATH_LPQ, "lpq", "no entries\n");
    ASSERT_EQ(SLGetQueue(&p, SL_QUEUE_BOTH, &q, &n), 0);
    // A queue without jobs is a success with a count of 0.
    EXPECT_EQ(n, 0);
}

TEST_F(SLBsdTest, LpcReadsAndSetsStates)
{
    fake(SL_PATH_LPC, "lpc", "lp:\n\tqueuing is enabled\n\tprinting is disabled\n\tno entries\n");
    int state;
    ASSERT_EQ(SLGetSpoolerState("lp", SL_QUEUEING, &state), 0);
    // Each state comes from its own line of the output: queuing is enabled, so 1; printing is
    // disabled, so 0.
    EXPECT_EQ(state, 1);
    ASSERT_EQ(SLGetSpoolerState("lp", SL_PRINTING, &state), 0);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(args("lpc"), (std::vector<std::string> {"status", "lp"}));
    fake(SL_PATH_LPC, "lpc", "lp:\n");
    // Output that names the printer but has no state line is an error, not a state of 0.
    EXPECT_EQ(SLGetSpoolerState("lp", SL_PRINTING, &state), -1);
    EXPECT_EQ(SLerrno, 13);

    fake(SL_PATH_LPC, "lpc", "");
    // Deletes the record of the status call above, so that an empty args("lpc") below can only
    // mean that lpc did not run.
    unlink((dir.file("lpc") + ".args").c_str());
    // Function and state together choose the command word: start or stop for printing, enable or
    // disable for queueing.
    const struct {
        int function, state;
        const char* word;
    } sets[] = {{SL_PRINTING, 1, "start"},
                {SL_PRINTING, 0, "stop"},
                {SL_QUEUEING, 1, "enable"},
                {SL_QUEUEING, 0, "disable"}};
    // Only root changes a state: anyone else (the user nobody here) is refused before lpc runs.
    expectUnprivileged([&] {
        for (const auto& s : sets) {
            EXPECT_EQ(SLSetSpoolerState("lp", s.function, s.state), -1);
            EXPECT_EQ(SLerrno, SL_E_ROOT);
        }
    });
    EXPECT_EQ(args("lpc"), std::vector<std::string> {}) << "lpc ran for an unprivileged user";
    // What follows needs root; for any other user the test ends with the refusals checked above.
    if (getuid() != 0)
        return;
    for (const auto& s : sets) {
        ASSERT_EQ(SLSetSpoolerState("lp", s.function, s.state), 0);
        EXPECT_EQ(args("lpc"), (std::vector<std::string> {s.word, "lp"}));
    }
    fake(SL_PATH_LPC, "lpc", "?Ignoring unknown printer lp\n");
    // lpc's complaint about an unknown printer is turned into a failure of the call.
    EXPECT_EQ(SLSetSpoolerState("lp", SL_PRINTING, 1), -1);
    EXPECT_EQ(SLerrno, 9);
}

TEST_F(SLBsdTest, TheDaemonRunsWhenItsLockNamesALiveProcess)
{
    pid_t child = fork();
    if (child == 0)
        _exit(0);
    // Until it is reaped, the ended child would keep its pid as a zombie; afterwards the number
    // stands for no process.
    waitpid(child, nullptr, 0);
    const struct {
        std::string lock;
        int running;
    } cases[] = {{std::to_string(getpid()), 1}, {std::to_string(child), 0}, {"garbage", 0}};
    for (const auto& c : cases) {
        SLSetPath(SL_PATH_LPD_LOCK, dir.write("lock", c.lock + "\n").c_str());
        EXPECT_EQ(_SLBsdBackEnd.findSpooler(), c.running) << c.lock;
    }
    SLSetPath(SL_PATH_LPD_LOCK, dir.file("no-lock").c_str());
    // A missing lock file means that no daemon runs and is not treated as an error.
    EXPECT_EQ(_SLBsdBackEnd.findSpooler(), 0);
}

TEST_F(SLBsdTest, CancelNamesThePrinter)
{
    fake(SL_PATH_LPRM, "lprm", "");
    // With 0 for the spooler and no printer, the back end chosen in SetUp and the default printer
    // are used, hence -Plp.
    ASSERT_EQ(SLCancelJob("6", 0, nullptr), 0);
    EXPECT_EQ(args("lprm"), (std::vector<std::string> {"-Plp", "6"}));
    // The last argument makes lprm fail. The call then returns -1, while the arguments are
    // recorded all the same and show the printer that was named.
    fake(SL_PATH_LPRM, "lprm", "", 1);
    EXPECT_EQ(SLCancelJob("6", SL_SPOOLER_BSD, "rq"), -1);
    EXPECT_EQ(SLerrno, 9);
    EXPECT_EQ(args("lprm"), (std::vector<std::string> {"-Prq", "6"}));
}

} // namespace
