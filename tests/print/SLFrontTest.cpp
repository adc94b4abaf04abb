// The front's choice of spooler, sorting and texts.

#include "SpoolFixture.h"

namespace {

using SLFrontTest = SpoolTest;

// Both spoolers are made to look alive: the lpd lock holds this process's own pid, which surely
// exists, and lpstat reports a running scheduler. System V is then current until the test chooses
// BSD, and that choice outlasts the next SLGetSpooler.
TEST_F(SLFrontTest, SystemVIsPreferredWhenBothRun)
{
    SLSetPath(SL_PATH_LPD_LOCK, dir.write("lpd.lock", std::to_string(getpid())).c_str());
    fake(SL_PATH_LPSTAT, "lpstat", "scheduler is running\n");
    int current, available;
    ASSERT_EQ(SLGetSpooler(&current, &available), 0);
    // The available spoolers are a bit mask, while the current one is a single value.
    EXPECT_EQ(available, SL_SPOOLER_BSD | SL_SPOOLER_SYSV);
    EXPECT_EQ(current, SL_SPOOLER_SYSV);
    EXPECT_EQ(args("lpstat"), std::vector<std::string> {"-r"});
    ASSERT_EQ(SLSetSpooler(SL_SPOOLER_BSD), 0);
    ASSERT_EQ(SLGetSpooler(&current, &available), 0);
    EXPECT_EQ(current, SL_SPOOLER_BSD);
}

TEST_F(SLFrontTest, OnlyRunningSpoolersCanBeChosen)
{
    // With nothing running, both the choice and the default printer lookup give 3. Once the
    // scheduler runs, choosing none gives 2 and choosing the absent BSD spooler gives 4.
    fake(SL_PATH_LPSTAT, "lpstat", "scheduler is not running\n");
    EXPECT_EQ(SLSetSpooler(SL_SPOOLER_SYSV), -1);
    EXPECT_EQ(SLerrno, 3);
    char* name;
    EXPECT_EQ(SLGetDefPrinterName(&name), -1);
    EXPECT_EQ(SLerrno, 3);
    fake(SL_PATH_LPSTAT, "lpstat", "scheduler is running\n");
    EXPECT_EQ(SLSetSpooler(SL_SPOOLER_NONE), -1);
    EXPECT_EQ(SLerrno, 2);
    EXPECT_EQ(SLSetSpooler(SL_SPOOLER_BSD), -1);
    EXPECT_EQ(SLerrno, 4);
    EXPECT_EQ(SLSetSpooler(SL_SPOOLER_SYSV), 0);
}

TEST_F(SLFrontTest, PrinterListsAreSortedByNameRegardlessOfCase)
{
    // The names are written out of order and in mixed case. A plain byte comparison would put
    // Epsilon, Lambda and Theta before beta.
    std::string printcap;
    for (const char* n : {"beta", "Alpha", "gamma", "delta", "Epsilon", "zeta", "eta", "Theta",
                          "iota", "kappa", "Lambda", "mu", "nu"})
        printcap += std::string(n) + ":lp=/dev/null:\n";
    SLSetPath(SL_PATH_PRINTCAP, dir.write("printcap", printcap).c_str());
    choose(SL_SPOOLER_BSD);
    SLPentry* list;
    int n;
    ASSERT_EQ(SLGetPrinterList(&list, &n), 0);
    std::vector<std::string> got;
    for (int i = 0; i < n; i++)
        got.push_back(list[i].name);
    EXPECT_EQ(got,
              (std::vector<std::string> {"Alpha", "beta", "delta", "Epsilon", "eta", "gamma",
                                         "iota", "kappa", "Lambda", "mu", "nu", "Theta", "zeta"}));
}

TEST_F(SLFrontTest, ErrorTexts)
{
    EXPECT_STREQ(SLErrorString(2), "SL_SPOOLER_NONE specified as default");
    // SLnerr is 27, so 27 is the first code past the table and gets the numbered text, as a
    // negative code does.
    EXPECT_STREQ(SLErrorString(27), "error code 27");
    EXPECT_STREQ(SLErrorString(-1), "error code -1");
    EXPECT_EQ(SLnerr, 27);

    // A catalogue replaces the texts; one whose format does not fit is not used.
    std::string cat = dir.file("cat");
    mkdir(cat.c_str(), 0755);
    mkdir((cat + "/C").c_str(), 0755);
    std::string lines;
    for (int i = 1; i <= 39; i++)
        lines += i == 14 ? "Keine Vorgabe\n" : i == 39 ? "Fehler %s\n" : "\n";
    dir.write("cat/C/uxkwbvesk", lines);
    setenv("VORDIX_MSGDIR", cat.c_str(), 1);
    // With these three unset the locale is C, which is why the catalogue lies in the directory C.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
    EXPECT_STREQ(SLErrorString(2), "Keine Vorgabe");
    EXPECT_STREQ(SLErrorString(3), "no spooling systems available");
    EXPECT_STREQ(SLErrorString(40), "error code 40");
    unsetenv("VORDIX_MSGDIR");
}

} // namespace
