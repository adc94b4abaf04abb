// The System V back end over a spool tree made by the test and stand-in programs.

#include "SpoolFixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/SaveCases.h"

namespace {

class SLSysVTest : public SpoolTest {
protected:
    void SetUp() override
    {
        SpoolTest::SetUp();
        root = dir.file("spool");
        // Parents come before their children, and the empty entry makes the root itself. Only
        // laser gets a settings directory, which the printer options test needs.
        for (const char* d :
             {"", "/member", "/interface", "/class", "/settings", "/settings/laser"})
            mkdir((root + d).c_str(), 0755);
        SLSetPath(SL_PATH_SPOOL_ROOT, root.c_str());
        printer("laser", "/dev/lp0", "TYPE=PostScript\nNAME=\"Laser in room 2\"  \n");
        // The NAME inside the comment line must not be taken as a description, so this printer is
        // expected as "Unknown". Its HOSTNAME is what makes it remote.
        printer("remote", "/dev/null", "# a comment: NAME=no\nHOSTNAME=host\nHOSTPRINTER=q\n");
        printer("Beta", "/dev/lp1", "");
        // Neither of these two members may be listed: one is hidden, the other has no interface
        // script. That leaves the class orphans without a usable member, so it drops out as well.
        dir.write("spool/member/.hidden", "/dev/lp9\n");
        dir.write("spool/member/nointerface", "/dev/lp9\n");
        dir.write("spool/class/lasers", "laser\n");
        dir.write("spool/class/orphans", "nointerface\n");
        dir.write("spool/default", "Beta\n");
        choose(SL_SPOOLER_SYSV);
    }
    // A printer needs both files: the member file gives the device, and the interface script
    // carries type, name and remote host as assignments.
    void printer(const std::string& name, const std::string& device, const std::string& iface)
    {
        dir.write("spool/member/" + name, device + "\n");
        dir.write("spool/interface/" + name, "#!/bin/sh\n" + iface);
    }
    std::string root;
};

TEST_F(SLSysVTest, PrintersAndClassesComeFromTheSpoolTree)
{
    SLPentry* list;
    int n;
    ASSERT_EQ(SLGetPrinterList(&list, &n), 0);
    std::vector<std::string> names;
    for (int i = 0; i < n; i++)
        names.push_back(list[i].name);
    EXPECT_EQ(names, (std::vector<std::string> {"Beta", "laser", "lasers", "remote"}));

    const SLPentry& beta = list[0];
    EXPECT_TRUE(beta.isDefault);
    EXPECT_STREQ(beta.type, "Unknown");
    EXPECT_STREQ(beta.description, "Unknown");

    const SLPentry& laser = list[1];
    EXPECT_STREQ(laser.description, "Laser in room 2");
    EXPECT_STREQ(laser.type, "PostScript");
    EXPECT_STREQ(laser.device, "/dev/lp0");
    EXPECT_FALSE(laser.isRemote);

    const SLPentry& cls = list[2];
    EXPECT_TRUE(cls.isClass);
    // A class has no text of its own and shows that of its member laser.
    EXPECT_STREQ(cls.description, "Laser in room 2");
    EXPECT_EQ(cls.remoteType, nullptr);

    const SLPentry& remote = list[3];
    EXPECT_TRUE(remote.isRemote);
    // The member file does name /dev/null, but a remote printer's device is reported as null.
    EXPECT_EQ(remote.device, nullptr);
    EXPECT_STREQ(remote.remoteHost, "host");
    EXPECT_STREQ(remote.remotePrinter, "q");
    EXPECT_STREQ(remote.remoteType, "oldkwb");
    EXPECT_STREQ(remote.description, "Unknown");
}

TEST_F(SLSysVTest, EntriesByNameAndTheDefault)
{
    SLPentry* e;
    // LPDEST goes before the default file and may name a class. Once it is unset, Beta from the
    // file applies again.
    setenv("LPDEST", "lasers", 1);
    ASSERT_EQ(SLGetPrinterInfo("lasers", &e), 0);
    EXPECT_TRUE(e->isClass);
    EXPECT_TRUE(e->isDefault);
    char* def;
    ASSERT_EQ(SLGetDefPrinterName(&def), 0);
    EXPECT_STREQ(def, "lasers");
    unsetenv("LPDEST");
    ASSERT_EQ(SLGetDefPrinterName(&def), 0);
    EXPECT_STREQ(def, "Beta");

    // A class that exists but has no usable member gives 21, apart from the 20 for names that are
    // not found.
    EXPECT_EQ(SLGetPrinterInfo("orphans", &e), -1);
    EXPECT_EQ(SLerrno, 21);
    // "../member/laser" would reach an existing file if it were simply joined to the tree's path,
    // and "-dx" would look like an option.
    for (const char* bad : {"nothing", "  ", "../member/laser", "-dx"}) {
        EXPECT_EQ(SLGetPrinterInfo(bad, &e), -1) << bad;
        EXPECT_EQ(SLerrno, 20) << bad;
    }
    // Set but empty is not the same as unset: the lookup fails with 8 and does not fall back to
    // Beta.
    setenv("LPDEST", "", 1);
    EXPECT_EQ(SLGetDefPrinterName(&def), -1);
    EXPECT_EQ(SLerrno, 8);
    unsetenv("LPDEST");
}

TEST_F(SLSysVTest, SubmittingRunsLpWithOneArgumentPerWord)
{
    fake(SL_PATH_LP, "lp", "request id is laser-14 (1 file)\n");
    std::string file = dir.write("my file.ps", "%!PS\n");
    // The numbers are copies, copy and mail. They become -n3, -c and -m, and the option string is
    // split at blanks outside quotes, so "two words" stays one argument.
    SLJob* job = SLSubmitJob(file.c_str(), "laser", 3, 1, 1, "it's a-title", "-o \"two words\" -q");
    ASSERT_NE(job, nullptr) << SLErrorString(SLerrno);
    EXPECT_STREQ(job->id, "laser-14");
    EXPECT_STREQ(job->printer, "laser");
    EXPECT_STREQ(job->file, file.c_str());
    EXPECT_EQ(job->spooler, SL_SPOOLER_SYSV);
    // The job's time is cut to the full minute.
    EXPECT_EQ(job->time % 60, 0);
    EXPECT_EQ(args("lp"), (std::vector<std::string> {"-dlaser", "-n3", "-c", "-m", "-tit's a-title",
                                                     "-o", "two words", "-q", file}));
    // A file named like an option reaches lp as a file.
    ASSERT_NE(SLSubmitJob("-dother", "laser", 1, 0, 0, nullptr, nullptr), nullptr);
    // One copy, no title and no flags leave only the printer and the file; the leading ./ keeps lp
    // from reading the name as an option.
    EXPECT_EQ(args("lp"), (std::vector<std::string> {"-dlaser", "./-dother"}));

    // Buffer jobs arrive on lp's input; the default printer serves a null name.
    job = SLSubmitJobBuf("page\n", 5, nullptr, 1, 0, 0, nullptr, nullptr);
    ASSERT_NE(job, nullptr);
    EXPECT_STREQ(job->file, "Standard Input");
    EXPECT_EQ(job->id, nullptr); // lp named another printer
    // No file argument is passed, so lp takes the job from its input.
    EXPECT_EQ(args("lp"), std::vector<std::string> {"-dBeta"});
    EXPECT_EQ(input("lp"), "page\n");
}

TEST_F(SLSysVTest, RefusedSubmissionsKeepOrEmptyTheLastJob)
{
    fake(SL_PATH_LP, "lp", "request id is laser-1 (1 file)\n");
    std::string file = dir.write("f", "x");
    // This success leaves a last job behind, so the null results below cannot come from there
    // never having been one.
    ASSERT_NE(SLSubmitJob(file.c_str(), "laser", 1, 0, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(SLSubmitJob(file.c_str(), "laser", 0, 0, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(SLerrno, 6);
    // lp's message is turned into 9, and its lines stay readable through SLGetSpoolerError until a
    // later call clears them.
    fake(SL_PATH_LP, "lp", "lp: The printer or class does not exist.\n", 1);
    SLJob* last = SLSubmitJob(file.c_str(), "laser", 1, 0, 0, nullptr, nullptr);
    EXPECT_EQ(last, nullptr);
    EXPECT_EQ(SLerrno, 9);
    EXPECT_EQ(outputLines(), std::vector<std::string> {"lp: The printer or class does not exist."});
    char** lines;
    int n;
    EXPECT_EQ(SLGetSpoolerError(&lines, &n), 1);

    // copy and mail take only 0 or 1, and copies must be at least 1. Each row breaks one of these
    // rules and has its own code.
    struct Case {
        int copies, copy, mail, code;
    } cases[] = {{1, 2, 0, 7}, {1, 0, 2, 17}, {-1, 0, 0, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(SLSubmitJob(file.c_str(), "laser", c.copies, c.copy, c.mail, nullptr, nullptr),
                  nullptr);
        EXPECT_EQ(SLerrno, c.code);
    }
    EXPECT_EQ(SLSubmitJob("  ", "laser", 1, 0, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(SLerrno, 5);
    EXPECT_EQ(SLSubmitJobFd(-1, "laser", 1, 0, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(SLerrno, 18);
    EXPECT_EQ(SLSubmitJobBuf("x", 0, "laser", 1, 0, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(SLerrno, 19);
    // The refusals above happened without lp running, and the lines of the earlier failure are
    // gone, so an old message is not taken for a new one.
    EXPECT_EQ(SLGetSpoolerError(&lines, &n), 0);
    EXPECT_EQ(n, 0);
}

TEST_F(SLSysVTest, StatesAreReadFromLpstatAndSetWithTheFourPrograms)
{
    // "not accepting requests" contains "accepting requests", so the negative form has to be told
    // apart. For unknown text the call fails and state keeps its -1.
    struct Read {
        int function;
        const char* output;
        int rc, state;
    } reads[] = {
        {SL_QUEUEING, "laser accepting requests since Jan 1\n", 0, 1},
        {SL_QUEUEING, "laser not accepting requests since Jan 1 -\n", 0, 0},
        {SL_PRINTING, "printer laser is idle.  enabled since Jan 1\n", 0, 1},
        {SL_PRINTING, "printer laser disabled since Jan 1 -\n", 0, 0},
        {SL_PRINTING, "something else\n", -1, -1},
    };
    for (const Read& r : reads) {
        fake(SL_PATH_LPSTAT, "lpstat", r.output);
        int state = -1;
        EXPECT_EQ(SLGetSpoolerState("laser", r.function, &state), r.rc) << r.output;
        EXPECT_EQ(state, r.state) << r.output;
        EXPECT_EQ(args("lpstat")[0], r.function == SL_QUEUEING ? "-alaser" : "-plaser");
    }
    // No output at all gives 13. The next two calls show that a bad function gives 11 and a bad
    // state 12.
    fake(SL_PATH_LPSTAT, "lpstat", "");
    int state;
    EXPECT_EQ(SLGetSpoolerState("laser", SL_PRINTING, &state), -1);
    EXPECT_EQ(SLerrno, 13);
    EXPECT_EQ(SLGetSpoolerState("laser", 2, &state), -1);
    EXPECT_EQ(SLerrno, 11);
    EXPECT_EQ(SLSetSpoolerState("laser", SL_PRINTING, 2), -1);
    EXPECT_EQ(SLerrno, 12);

    const std::pair<SLPathKey, const char*> setters[] = {{SL_PATH_ACCEPT, "accept"},
                                                         {SL_PATH_REJECT, "reject"},
                                                         {SL_PATH_ENABLE, "enable"},
                                                         {SL_PATH_DISABLE, "disable"}};
    for (const auto& s : setters)
        fake(s.first, s.second, "");
    EXPECT_EQ(SLSetSpoolerState("laser", SL_QUEUEING, 1), 0);
    EXPECT_EQ(args("accept"), std::vector<std::string> {"laser"});
    EXPECT_EQ(SLSetSpoolerState("laser", SL_QUEUEING, 0), 0);
    EXPECT_EQ(args("reject"), std::vector<std::string> {"laser"});
    EXPECT_EQ(SLSetSpoolerState("laser", SL_PRINTING, 1), 0);
    EXPECT_EQ(args("enable"), std::vector<std::string> {"laser"});
    fake(SL_PATH_DISABLE, "disable", "disable: unknown printer\n");
    EXPECT_EQ(SLSetSpoolerState("laser", SL_PRINTING, 0), -1);
    EXPECT_EQ(SLerrno, 9);
}

TEST_F(SLSysVTest, CancelPassesTheIdentifierAlone)
{
    fake(SL_PATH_CANCEL, "cancel", "");
    EXPECT_EQ(SLCancelJob("laser-14", 0, "laser"), 0);
    EXPECT_EQ(args("cancel"), std::vector<std::string> {"laser-14"});
    // "-a" would be an option to cancel and could reach more than one job, so it is refused like
    // an empty identifier.
    for (const char* bad : {"", "  ", "-a"}) {
        EXPECT_EQ(SLCancelJob(bad, 0, nullptr), -1);
        EXPECT_EQ(SLerrno, 10);
    }
    // The identifier was accepted above with 0 as second argument; this value brings 4, the code
    // SLSetSpooler gives when BSD is not running.
    EXPECT_EQ(SLCancelJob("laser-14", SL_SPOOLER_BSD | 4, nullptr), -1);
    EXPECT_EQ(SLerrno, 4);
}

// An option file that is a pipe, or far larger than options are, is not read: the options are
// the defaults at once, and standard error says which file and why.
TEST_F(SLSysVTest, AnOptionFileThatIsNoneIsRefusedAtOnceWithTheReason)
{
    std::string file = dir.file(".vqprc");
    // make is a plain function pointer, which works because the lambdas capture nothing.
    struct Case {
        const char* what;
        bool (*make)(const std::string& file);
        const char* reason;
    } cases[] = {
        {"a pipe", [](const std::string& f) { return mkfifo(f.c_str(), 0600) == 0; },
         "is a named pipe, not a file"},
        {"64 GB",
         [](const std::string& f) {
             // The file is sparse, so 64 GB take no such space on disk. off_t is applied before
             // the shift because 64 << 30 does not fit an int.
             int fd = open(f.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
             bool made = fd >= 0 && ftruncate(fd, off_t(64) << 30) == 0;
             close(fd);
             return made;
         },
         "larger than 65536 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pipe of the first case must go: opening it for writing would wait for a reader.
        unlink(file.c_str());
        ASSERT_TRUE(c.make(file));
        // In a child, so that an open that waits fails the case instead of the run.
        std::string said = dir.file("said");
        pid_t child = fork();
        if (child == 0) {
            // If the child hangs, SIGALRM ends it after 20 seconds. WIFEXITED is then false and
            // the case fails.
            alarm(20);
            if (!freopen(said.c_str(), "w", stderr))
                _exit(2);
            SLSpoolerOptions* o;
            bool defaults = SLSysVGetSpoolerOptions(&o) == 0 && o->title == nullptr && o->copy == 0;
            // _exit does not flush stdio, so the message is flushed by hand. _exit also keeps the
            // child from running the test program's own exit handlers. Status 2 means that stderr
            // could not be redirected, 1 that the options were not the defaults.
            fflush(stderr);
            _exit(defaults ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        // The whole text is compared, so a second message or a different file name would fail too.
        EXPECT_EQ(slurp(said), file + ": " + c.reason + "\n");
    }
    unlink(file.c_str());
}

TEST_F(SLSysVTest, SpoolerOptionsRoundTripWithDashesInTheTitle)
{
    SLSpoolerOptions* o;
    ASSERT_EQ(SLSysVGetSpoolerOptions(&o), 0);
    EXPECT_EQ(o->copy + o->mail + o->write + o->silent, 0);
    EXPECT_EQ(o->title, nullptr);

    dir.write(".vqprc", "-c -t\"Report\" \n");
    ASSERT_EQ(SLSysVGetSpoolerOptions(&o), 0);
    EXPECT_EQ(o->copy, 1);
    EXPECT_STREQ(o->title, "Report");

    // The fields are copy, mail, write, silent and title. Only set flags are written, the title
    // comes last in quotes, and a blank precedes the line end.
    SLSpoolerOptions save = {1, 1, 0, 0, const_cast<char*>("T")};
    ASSERT_EQ(SLSysVSaveSpoolerOptions(&save), 0);
    EXPECT_EQ(slurp(dir.file(".vqprc")), "-c -m -t\"T\" \n");

    // The title contains " -m". Since mail is 0 when read back, the reader must take the quoted
    // text as a whole.
    SLSpoolerOptions dashed = {0, 0, 1, 1, const_cast<char*>("Q3 - draft -m")};
    ASSERT_EQ(SLSysVSaveSpoolerOptions(&dashed), 0);
    ASSERT_EQ(SLSysVGetSpoolerOptions(&o), 0);
    EXPECT_STREQ(o->title, "Q3 - draft -m");
    EXPECT_EQ(o->mail, 0);
    EXPECT_EQ(o->write, 1);
    EXPECT_EQ(o->silent, 1);
    struct stat st;
    ASSERT_EQ(stat(dir.file(".vqprc").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    // The home directory does not exist, so the file cannot be made and the save reports 26.
    SLSetPath(SL_PATH_HOME, dir.file("no/such/dir").c_str());
    EXPECT_EQ(SLSysVSaveSpoolerOptions(&save), -1);
    EXPECT_EQ(SLerrno, 26);
}

// The spooler settings file is saved as every user file is.
TEST_F(SLSysVTest, SpoolerOptionsAreSavedThroughTheSaveDoor)
{
    SLSpoolerOptions save = {1, 1, 0, 0, const_cast<char*>("T")};
    SaveTarget settings;
    settings.leaf = ".vqprc";
    expectSaveCases(
        [&](const std::string& name) {
            // The helper passes a full file name, but the library adds .vqprc to its home path
            // itself, so only the directory part is set. "/a/b/.vqprc" becomes "/a/b". The home
            // path is put back before the result is returned.
            SLSetPath(SL_PATH_HOME, name.substr(0, name.rfind('/')).c_str());
            int saved = SLSysVSaveSpoolerOptions(&save);
            SLSetPath(SL_PATH_HOME, dir.path().c_str());
            return saved == 0;
        },
        settings);
}

TEST_F(SLSysVTest, PrinterOptionsJoinTheSettings)
{
    dir.write(".vqprc", "-c -w -s -t\"Weekly\"\n");
    dir.write("spool/settings/laser/defaultSettings", "duplex\nignored\n");
    SLSettings* s;
    ASSERT_EQ(SLGetPrinterSettings("laser", &s), 0);
    EXPECT_EQ(s->copy, 1);
    EXPECT_STREQ(s->title, "Weekly");
    // Copy and title have fields of their own and are left out here; the other flags stay as
    // words. Only the first line of the settings file is used, wrapped as one -o option.
    EXPECT_STREQ(s->options, "-w -s -o\"duplex\"");

    // With 1 the printer's shared settings file is written, with 0 the user's own. The null
    // options of the second save read back as an empty string, which still hides the shared
    // "landscape".
    ASSERT_EQ(SLSysVSavePrinterOptions("laser", "landscape", 1), 0);
    ASSERT_EQ(SLSysVSavePrinterOptions("laser", nullptr, 0), 0);
    char* opts;
    ASSERT_EQ(SLSysVGetPrinterOptions("laser", &opts), 0);
    EXPECT_STREQ(opts, ""); // the user's own file comes first
    EXPECT_EQ(slurp(root + "/settings/laser/defaultSettings"), "landscape\n");
    // No settings directory for the printer: nothing is created.
    EXPECT_EQ(SLSysVSavePrinterOptions("Beta", "x", 0), -1);
    // The failure comes from the missing directory settings/Beta, with the same code as a failed
    // save of the spooler options.
    EXPECT_EQ(SLerrno, 26);
}

TEST_F(SLSysVTest, OptionFunctionsNeedTheSystemVSpooler)
{
    // The tree and its files are still there, so 25 comes from the chosen spooler alone.
    choose(SL_SPOOLER_BSD);
    SLSpoolerOptions* o;
    EXPECT_EQ(SLSysVGetSpoolerOptions(&o), -1);
    EXPECT_EQ(SLerrno, 25);
}

} // namespace
