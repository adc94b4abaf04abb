// The manual-page source against the real manual program over a private manual tree that
// the test makes: keyword listings, phrase filtering, truncation, limits and merging.

#include "locations/sources/ManPageLoc.h"
#include "locations/sources/ManPageLocMgr.h"
#include "locations/sources/ProcessRunner.h"
#include "locations/framework/QueryNode.h"
#include "locations/framework/QueryParser.h"
#include "locations/sources/ManPageHash.h"
#include "SearchedLocations.h"
#include "StoredLocations.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace {

// Checks how a manual-page search gets from a query to its locations. The ManualTree tests write a
// few small pages, have mandb index them once for the whole suite, and let the real manual program
// answer from that tree. The other tests do without the program: they hand made-up listing lines
// and phrases straight to the matching and parsing steps, or look pages up in a stored table.
// Phrases for the single steps come from a helper, and the tests delete the nodes it returns.
struct Page {
    const char* name;
    const char* section;
    const char* description;
};

const Page pages[] = {
    {"ls", "1", "list contents of directory"},
    {"cp", "1", "copy files and directories"},
    {"w", "1", "who is on the system"},
    {"xcat", "1", "the cat files"},
    {"catman", "8", "create the cat files"},
    {"c++filt", "1", "demangle c++ and java symbols"},
    {"strtok", "3", "extract tokens from strings"},
};

// A manual tree with the pages above and its index, made once per test program.
class ManualTree : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tree = new TempDir;
        for (const Page& page : pages) {
            std::string dir = tree->file(std::string("man") + page.section);
            // Pages of one section share a directory, so the call fails for the later ones because
            // the directory exists; its result is ignored for that reason.
            mkdir(dir.c_str(), 0755);
            // The NAME line, "name \- description", is what mandb takes into its index. The stream
            // is a temporary that closes at the end of the statement, so every page is complete on
            // disk before mandb runs.
            std::ofstream(dir + "/" + page.name + "." + page.section)
                << ".TH " << page.name << " " << page.section << "\n.SH NAME\n"
                << page.name << " \\- " << page.description << "\n.SH DESCRIPTION\n"
                << "The page of " << page.name << ".\n";
        }
        std::string out;
        // The option -c builds the index anew and -q keeps mandb quiet. The outcome is only noted
        // here; SetUp turns a failure into a failed test with its own message.
        indexed = ProcessRunner::run({"mandb", "-q", "-c", tree->path()}, out, 120000) == 0;
    }
    static void TearDownTestSuite()
    {
        delete tree;
        tree = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(indexed) << "mandb could not index the private tree";
        JmStr config(("path=" + tree->path()).c_str());
        mgr.init(nullptr, config);
    }

    // "cmd (section) title" per location, joined by "; "; "null" for no array.
    std::string search(const char* text, int maxDocs = -1)
    {
        return searchDescribed<ManPageLoc>(mgr, text, maxDocs, [](ManPageLoc& loc) {
            EXPECT_EQ(1, loc.numHits());
            return std::string(static_cast<char*>(loc.description()));
        });
    }

    static TempDir* tree;
    static bool indexed;
    ManPageLocMgr mgr;
};

TempDir* ManualTree::tree = nullptr;
bool ManualTree::indexed = false;

TEST_F(ManualTree, SearchKeepsTheListingLinesThatHoldThePhrase)
{
    // Quoted words must stand side by side, and a star lets a word run on: "copy file" misses
    // "copy files", while "copy file*" finds cp. Unquoted words are separate phrases that a page
    // must hold together, as with "cat files". A single phrase without a match, such as "zzzq",
    // gives an empty array and not null.
    struct Case {
        const char* query;
        int maxDocs;
        const char* found;
    } cases[] = {
        {"list", -1, "ls (1) - list contents of directory"},
        {"LIST", -1, "ls (1) - list contents of directory"},
        // A one-character name gives no location.
        {"who", -1, ""},
        {"\"copy file\"", -1, ""},
        {"\"copy file*\"", -1, "cp (1) - copy files and directories"},
        // Occurrences inside other words are passed over, also at the start of a line.
        {"cat", -1, "catman (8) - create the cat files; xcat (1) - the cat files"},
        // Words are taken literally, not as expressions.
        {"c++", -1, "c++filt (1) - demangle c++ and java symbols"},
        {"direct*", -1, "cp (1) - copy files and directories; ls (1) - list contents of directory"},
        {"direct*", 1, "cp (1) - copy files and directories"},
        {"direct*", 0, ""},
        {"cat files", -1, "catman (8) - create the cat files; xcat (1) - the cat files"},
        // Phrases that share no page: no result at all.
        {"list copy", -1, "null"},
        {"zzzq", -1, ""},
        {"[", -1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, search(c.query, c.maxDocs)) << c.query << " " << c.maxDocs;
}

TEST_F(ManualTree, AvailabilityAsksTheManualProgramOnce)
{
    // "ls,dir" lists several names for one page and is found by the first. An empty section
    // accepts the page from whichever section has it, and "3c" is satisfied by the page in section
    // 3.
    struct Case {
        const char* cmd;
        const char* section;
        bool available;
    } cases[] = {
        {"ls", "1", true}, {"ls,dir", "1", true}, {"strtok", "3c", true},
        {"cp", "", true},  {"ls", "3", false},    {"nothere", "1", false},
    };
    for (const Case& c : cases) {
        ManPageLoc loc(&mgr, InfoLoc::DYNAMIC_LOCID, nullptr);
        loc.init(c.cmd, c.section, "", "");
        // The marker shows that the reason is written only when the page is missing.
        JmStr why("untouched");
        EXPECT_EQ(c.available, loc.available(why)) << c.cmd << " " << c.section;
        EXPECT_STREQ(c.available
                         ? "untouched"
                         : "This manual page was not found on your system.\n"
                           "I cannot determine what product it is from, but it is probably\n"
                           "available from an inst image called '<product>.man.<something>'.\n"
                           "For example, the Vordix man page is in an inst image\n"
                           "called 'vordix.man.vordix'.",
                     static_cast<char*>(why));
        // The manual path changes; the first answer stays.
        mgr.manPath() = "/nonexistent";
        JmStr again;
        EXPECT_EQ(c.available, loc.available(again));
        EXPECT_STREQ(c.available ? "" : static_cast<char*>(why), static_cast<char*>(again));
        // The manager serves all the cases, so the path is put back; otherwise the next page would
        // be looked for in a directory that does not exist.
        mgr.manPath() = tree->path().c_str();
    }
}

TEST_F(ManualTree, FormattedPageIsPlainText)
{
    ManPageLoc loc(&mgr, InfoLoc::DYNAMIC_LOCID, nullptr);
    loc.init("ls", "1", "", "");
    std::string page = static_cast<char*>(loc.formattedPage());
    EXPECT_NE(std::string::npos, page.find("list contents of directory"));
    EXPECT_NE(std::string::npos, page.find("The page of ls."));
    // Manual programs may print bold and underlined text by overstriking with backspaces, and none
    // of these may remain in plain text.
    EXPECT_EQ(std::string::npos, page.find('\b'));
}

// Builds one phrase node, which the caller must delete. The arrays words and trunc run in
// parallel, and a trunc of 1 lets the word at that index match the beginning of a longer one.
QueryNode* phrase(std::initializer_list<std::pair<const char*, int>> words)
{
    QueryNode* node = new QueryNode;
    for (auto [word, trunc] : words) {
        node->words.append(word);
        node->trunc.append(trunc);
    }
    return node;
}

TEST(ManPageLocMgr, PhraseMatchesWholeWordsInOrder)
{
    // A match must begin and end at word limits, but a failed spot does not end the search: in
    // "xcat (1) - the cat files" the "cat" within xcat is passed over and the later one matches.
    // Case is ignored and a tab parts words as a space does. The lines with "axb" and "cc" would
    // match if the words were taken as regular expressions.
    struct Case {
        QueryNode* node;
        const char* line;
        bool match;
    } cases[] = {
        {phrase({{"list", 0}}), "ls (1)    - list contents of directory", true},
        {phrase({{"copy", 0}, {"file", 0}}), "cp (1) - copy files", false},
        {phrase({{"copy", 0}, {"file", 1}}), "cp (1) - copy files", true},
        {phrase({{"copy", 0}, {"files", 0}}), "cp (1) - Copy\tFiles", true},
        {phrase({{"cat", 0}}), "xcat (1) - the cat files", true},
        {phrase({{"cat", 0}}), "catman (1m) - create the cat files", true},
        {phrase({{"cat", 0}}), "catman (1m) - concatenate", false},
        {phrase({{"c++", 0}}), "c++filt (1) - demangle c++ symbols", true},
        {phrase({{"c++", 0}}), "cfilt (1) - demangle cc symbols", false},
        {phrase({{"a.b", 0}}), "x (1) - axb", false},
        {phrase({{"[", 0}}), "x (1) - [ test", true},
        {phrase({{"end", 0}}), "x (1) - the end", true},
        {phrase({{"(1)", 0}}), "x (1) - y", true},
    };
    ManPageLocMgr mgr;
    for (const Case& c : cases) {
        JmStr line(c.line);
        EXPECT_EQ(c.match, mgr.matchNode(c.node, line)) << c.line << " / " << c.node->words[0];
        // Deleted only now because the failure message above still reads the node's first word.
        delete c.node;
    }
}

TEST(ManPageLocMgr, ListingLinesBecomeLocations)
{
    // A null cmd means that no location is expected, either for a one-character name or for no
    // name at all. The title is what follows the first dash, so "list -" keeps its own; without a
    // dash it is the whole line, trailing blanks included. An unclosed parenthesis leaves the
    // section empty but still ends the name.
    struct Case {
        const char* line;
        const char* cmd;
        const char* section;
        const char* title;
    } cases[] = {
        {"ls (1)    - list contents of directory", "ls", "1", "list contents of directory"},
        {"ls (1)    -\t  list", "ls", "1", "list"},
        {"open list without parens  ", "open list without parens", "",
         "open list without parens  "},
        {"name list (3c) no dash", "name list", "3c", "name list (3c) no dash"},
        {"name (1 list - unclosed", "name", "", "unclosed"},
        {"w (1) - who list", nullptr, nullptr, nullptr},
        {"(1) - list", nullptr, nullptr, nullptr},
        {"   (1) - list", nullptr, nullptr, nullptr},
        {"ls (1) - list -", "ls", "1", "list -"},
    };
    ManPageLocMgr mgr;
    // Every line in the table holds this word, so the phrase filter passes them all and only the
    // splitting of the line decides the outcome.
    QueryNode* node = phrase({{"list", 0}});
    for (const Case& c : cases) {
        InfoLocArray locs;
        JmStr line(c.line);
        mgr.filterResult(node, line, locs);
        ASSERT_EQ(c.cmd ? 1u : 0u, locs.length()) << c.line;
        if (!c.cmd)
            continue;
        // The test takes over the location, and with it the duty to delete it. The length check
        // above must come first, as there may be no element to read.
        std::unique_ptr<ManPageLoc> loc(static_cast<ManPageLoc*>(locs[0]));
        EXPECT_STREQ(c.cmd, static_cast<char*>(loc->cmd())) << c.line;
        EXPECT_STREQ(c.section, static_cast<char*>(loc->section())) << c.line;
        EXPECT_STREQ(c.title, static_cast<char*>(loc->title())) << c.line;
    }
    delete node;
}

TEST(ManPageLocMgr, ConfigurationAndAbilities)
{
    ManPageLocMgr mgr;
    JmStr config("path=/usr/share/catman:/usr/catman");
    EXPECT_TRUE(mgr.init(nullptr, config));
    EXPECT_TRUE(mgr.initialized());
    EXPECT_STREQ("/usr/share/catman:/usr/catman", static_cast<char*>(mgr.manPath()));
    EXPECT_EQ(nullptr, mgr.locHash());
    EXPECT_EQ(InfoLocMgr::SEARCH_TITLES, mgr.searchable());
    EXPECT_EQ(InfoLocMgr::VIEW_LAUNCH | InfoLocMgr::VIEW_INLINE, mgr.viewable());
    EXPECT_STREQ("Ostrel manual page", static_cast<char*>(mgr.desc()));
    JmStr none;
    // A second init without a path clears the earlier one instead of keeping it.
    mgr.init(nullptr, none);
    EXPECT_STREQ("", static_cast<char*>(mgr.manPath()));
    mgr.shutdown();
    EXPECT_FALSE(mgr.initialized());
}

TEST(ManPageLocMgr, StoredPagesAreFoundByCommandAndSection)
{
    TempDir dir;
    std::string dbPath = writeLocationDb(dir, {"t1|TaskCard|Name=addUser",
                                               "m1|ManPage|Cmd=ls,dir|Section=1|Title=stored",
                                               "m2|ManPage|Cmd=ls|Section=3"});
    JmStrArray configs;
    configs.append("ManPage|path=/m");
    InfoTypeMgr builder, registry;
    ManPageLocMgr* mgr = managerWithTable<ManPageHash, ManPageLocMgr>(
        builder, registry, dbPath, configs, "ManPage", ".manpage.hash");
    ASSERT_TRUE(mgr && mgr->locHash());
    // Without its table the manager has nothing to look stored pages up in.
    EXPECT_EQ(nullptr, registryManager<ManPageLocMgr>(builder, "ManPage")->locHash());
    // The lookup needs the whole Cmd text and the section together: "ls" in section 1 finds
    // nothing, although m1 has "ls,dir" there. The name addUser belongs to a TaskCard entry, which
    // the table of manual pages does not answer for.
    struct Case {
        const char* cmd;
        const char* section;
        const char* stored;
    } cases[] = {{"ls,dir", "1", "m1"}, {"ls", "3", "m2"}, {"ls", "1", ""}, {"addUser", "", ""}};
    for (const Case& c : cases) {
        ManPageLoc loc(mgr, InfoLoc::DYNAMIC_LOCID, nullptr);
        loc.init(c.cmd, c.section, "", "");
        EXPECT_EQ(c.stored, storedContainer(loc)) << c.cmd;
    }
}

} // namespace
