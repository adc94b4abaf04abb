// Settings in ~/.Xjqr, their saving (merge, backup, atomic replace, failures reported) and
// the numbered strings.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "jqr/pg/Pg.h"
#include "jqr/ToolkitTestSupport.h"
#include "support/ReadFile.h"
#include "support/SaveCases.h"

namespace {

// Calls setResource until the process-wide count reaches a multiple of five, so that the
// next four calls do not save and the fifth does.
void alignSaveCount(Pg* pg)
{
    TempDir scratch;
    std::string home = getenv("HOME");
    setenv("HOME", scratch.path().c_str(), 1);
    for (int i = 0; i < 5; i++) {
        pg->setResource("align", i);
        if (access(scratch.file(".Xjqr").c_str(), F_OK) == 0)
            break;
    }
    setenv("HOME", home.c_str(), 1);
}

TEST(PgSettings, NumbersTextsAndTheInstancePrefix)
{
    LexoContext screen;
    ASSERT_TRUE(screen.ok());
    screen.home.write(".Xjqr", "lexo.splashTime: 3\nlexo.yes: TrUe\nlexo.no: false\n"
                               "lexo.mixed: 12abc\nlexo.word: abc\nother.splashTime: 9\n"
                               "lexo.long: 0123456789\n");
    Pg* pg = screen.pg;
    struct {
        const char* name;
        int expected;
    } numbers[] = {{"splashTime", 3}, {"yes", 1},  {"no", 0},
                   {"mixed", 12},     {"word", 0}, {"absent", 0}};
    for (const auto& n : numbers) {
        int stored = -1;
        EXPECT_EQ(pg->getResource(n.name, &stored), n.expected) << n.name;
        EXPECT_EQ(stored, n.expected) << n.name;
    }
    char small[5];
    EXPECT_STREQ(pg->getResource("long", small, sizeof small), "0123");
    EXPECT_EQ(pg->getResource("absent", small, sizeof small), nullptr);
    EXPECT_EQ(pg->getResource((const char*)nullptr, small, sizeof small), nullptr);
}

TEST(PgSettings, FallsBackToTheXResources)
{
    LexoContext screen;
    ASSERT_TRUE(screen.ok());
    Pg* pg = screen.pg;
    XrmDatabase db = XtDatabase(pg->display);
    XrmPutLineResource(&db, "lexo.selectColor: navy");
    char value[32];
    EXPECT_STREQ(pg->getResource("selectColor", value, sizeof value), "navy");
}

TEST(PgSettings, EveryFifthSetSavesMergedWithABackup)
{
    LexoContext screen;
    ASSERT_TRUE(screen.ok());
    Pg* pg = screen.pg;
    alignSaveCount(pg);
    std::string file = screen.home.file(".Xjqr"), backup = screen.home.file(".Xjqr.old");
    screen.home.write(".Xjqr", "lexo.kept: fromfile\nlexo.first: old\n");
    std::string before = readFile(file);
    for (int i = 1; i <= 4; i++)
        pg->setResource("first", i);
    EXPECT_EQ(readFile(file), before);
    // Another engine writes a key meanwhile: the merge keeps it.
    screen.home.write(".Xjqr", "lexo.kept: fromfile\nlexo.first: old\nlexo.other: theirs\n");
    std::string previous = readFile(file);
    pg->setResource("second", "two words\\ and a backslash");
    std::string saved = readFile(file);
    EXPECT_NE(saved.find("lexo.first:\t4"), std::string::npos) << saved;
    EXPECT_NE(saved.find("lexo.other:\ttheirs"), std::string::npos) << saved;
    EXPECT_NE(saved.find("lexo.kept:\tfromfile"), std::string::npos) << saved;
    EXPECT_EQ(readFile(backup), previous);
    // What was written reads back the same through the resource manager.
    char value[64];
    XrmDatabase db = XrmGetFileDatabase(file.c_str());
    char* type;
    XrmValue found;
    ASSERT_TRUE(XrmGetResource(db, "lexo.second", "lexo.second", &type, &found));
    EXPECT_STREQ(found.addr, "two words\\ and a backslash");
    XrmDestroyDatabase(db);
    EXPECT_STREQ(pg->getResource("other", value, sizeof value), "theirs");
}

TEST(PgSettings, DestroyingTheContextSaves)
{
    LexoContext screen;
    ASSERT_TRUE(screen.ok());
    alignSaveCount(screen.pg);
    screen.pg->setResource("lastWords", "bye");
    delete screen.pg;
    screen.pg = nullptr;
    EXPECT_NE(readFile(screen.home.file(".Xjqr")).find("lexo.lastWords:\tbye"), std::string::npos);
    // A new settings file is its owner's alone.
    struct stat st;
    ASSERT_EQ(stat(screen.home.file(".Xjqr").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A settings file that is a link to one kept elsewhere stays a link: the save goes into its
// target, whose mode stays.
TEST(PgSettings, ALinkedSettingsFileIsSavedIntoItsTarget)
{
    LexoContext screen;
    ASSERT_TRUE(screen.ok());
    alignSaveCount(screen.pg);
    std::string target = screen.home.write("kept-settings", "lexo.kept: fromfile\n");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    std::string file = screen.home.file(".Xjqr");
    ASSERT_EQ(symlink("kept-settings", file.c_str()), 0);
    screen.pg->setResource("lastWords", "bye");
    delete screen.pg;
    screen.pg = nullptr;
    struct stat st;
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_NE(readFile(target).find("lexo.lastWords:\tbye"), std::string::npos);
    EXPECT_NE(readFile(target).find("lexo.kept:\tfromfile"), std::string::npos);
}

TEST(PgSettings, AFailedSaveLeavesTheOldFileAndSaysSo)
{
    LexoContext screen;
    ASSERT_TRUE(screen.ok());
    Pg* pg = screen.pg;
    std::string file = screen.home.file(".Xjqr");
    alignSaveCount(pg);
    screen.home.write(".Xjqr", "lexo.kept: yes\n");
    pg->setResource("big", std::string(4000, 'v').c_str());
    ToolkitReports reports;
    // Writes past 100 bytes fail (even for root): the new file cannot be completed.
    struct rlimit old, small = {100, 100};
    getrlimit(RLIMIT_FSIZE, &old);
    small.rlim_max = old.rlim_max;
    signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    int saved = pg->_saveResources();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(readFile(file), "lexo.kept: yes\n");
    EXPECT_EQ(reports.count(2103), 1);
    // No temporary file is left beside it.
    std::string listing = screen.run({"ls", "-A", screen.home.path()});
    EXPECT_EQ(listing, ".Xjqr\n.Xjqr.old\n");
    // The next save tries again and succeeds.
    EXPECT_EQ(pg->_saveResources(), 1);
    EXPECT_NE(readFile(file).find("lexo.big:"), std::string::npos);
}

// The settings file and its backup are saved as every user file is, whatever the home folder
// holds in its place; a new one is its owner's alone.
TEST(PgSettings, AreSavedThroughTheSaveDoor)
{
    LexoContext screen;
    ASSERT_TRUE(screen.ok());
    Pg* pg = screen.pg;
    XrmPutStringResource(&pg->resourceDb, "lexo.saved", "new settings");
    std::string home = getenv("HOME");
    SaveTarget settings;
    settings.leaf = ".Xjqr";
    settings.privateFile = true;
    settings.companion = ".Xjqr.old";
    expectSaveCases(
        [&](const std::string& name) {
            setenv("HOME", name.substr(0, name.rfind('/')).c_str(), 1);
            int saved = pg->_saveResources();
            setenv("HOME", home.c_str(), 1);
            return saved == 1;
        },
        settings);
}

TEST(PgSettings, NumberedStringsAreCachedOnRequest)
{
    LexoContext screen;
    ASSERT_TRUE(screen.ok());
    Pg* pg = screen.pg;
    const char* kept = pg->lookupString(1, 1);
    EXPECT_STREQ(kept, "OK");
    EXPECT_EQ(pg->lookupString(1, 1), kept);
    EXPECT_EQ(pg->lookupString(1, 0), kept);
    EXPECT_STREQ(pg->lookupString(99999, 0), "Message 99999");
}

} // namespace
