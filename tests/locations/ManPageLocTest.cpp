// Manual-page locations: text form, the manual program's argument vectors, the terminal
// window, the in-place view and the settings for outside programs.

#include "SourceTestApp.h"

#include "locations/framework/AttrValArray.h"
#include "locations/sources/ManPageLoc.h"
#include "locations/sources/ManPageLocMgr.h"
#include "locations/framework/QueryParser.h"
#include "platform/wf/WfSharedDialogs.h"
#include "support/StandIn.h"
#include "support/TempDir.h"

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <Xm/Form.h>
#include <Xm/Text.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

typedef std::vector<std::string> Args;

TEST(ManPageLoc, TextFormDescriptionAndEquality)
{
    ManPageLocMgr mgr;
    JmStr config("path=/m");
    mgr.init(nullptr, config);
    AttrValArray attrs;
    attrs.initFromRep("Title=list contents|Cmd=ls,dir|Section=1", '|');
    std::unique_ptr<InfoLoc> loc(mgr.create("c1", nullptr, attrs));
    EXPECT_STREQ("c1|ManPage|Cmd=ls,dir|Title=list contents|Section=1",
                 static_cast<char*>(loc->printRep()));
    EXPECT_STREQ("ls,dir (1) - list contents", static_cast<char*>(loc->description()));
    std::unique_ptr<InfoLoc> copy(loc->clone());
    EXPECT_TRUE(*copy == *loc);
    EXPECT_TRUE(copy->contains(*loc));
    EXPECT_FALSE(*copy < *loc);
    EXPECT_STREQ("c1|ManPage|Cmd=ls,dir|Title=list contents|Section=1",
                 static_cast<char*>(copy->printRep()));

    ManPageLoc other(&mgr, "c2", nullptr);
    struct Case {
        const char* cmd;
        const char* section;
        const char* path;
        bool equal;
    } cases[] = {
        {"ls,dir", "1", "", true}, {"ls,dir", "1", "/m", true}, {"ls,dir", "1", "/other", false},
        {"ls", "1", "", false},    {"ls,dir", "1m", "", false},
    };
    for (const Case& c : cases) {
        other.init(c.cmd, c.section, "any title", c.path);
        EXPECT_EQ(c.equal, *loc == other) << c.cmd << c.section << c.path;
    }
    testing::internal::CaptureStderr();
    AttrValArray bad;
    bad.initFromRep("Cmd=x|Chapter=2", '|');
    EXPECT_FALSE(other.initFromRep(bad));
    EXPECT_EQ("bad ManPageLoc attribute: Chapter\n", testing::internal::GetCapturedStderr());
}

TEST(ManPageLoc, ManualProgramArgumentVectors)
{
    struct Case {
        const char* mgrPath;
        const char* locPath;
        const char* cmd;
        const char* section;
        bool dashW;
        Args argv;
    } cases[] = {
        {"/usr/share/catman",
         "",
         "ls,dir",
         "1",
         false,
         {"/usr/bin/man", "-M", "/usr/share/catman", "--", "1", "ls"}},
        {"/usr/share/catman",
         "",
         "ls,dir",
         "1",
         true,
         {"/usr/bin/man", "-M", "/usr/share/catman", "-w", "--", "1", "ls"}},
        {"", "", "ls:dir", "1", false, {"/usr/bin/man", "--", "1", "ls"}},
        {"", "", "strtok", "3c", false, {"/usr/bin/man", "--", "3", "strtok"}},
        // A Perl module's page: "::" belongs to its name.
        {"/m",
         "",
         "Algorithm::Diff",
         "3pm",
         false,
         {"/usr/bin/man", "-M", "/m", "--", "3", "Algorithm::Diff"}},
        {"/m",
         "",
         "Dpkg::Arch,arch",
         "3perl",
         true,
         {"/usr/bin/man", "-M", "/m", "-w", "--", "3", "Dpkg::Arch"}},
        {"", "", "ls:dir::x", "1", false, {"/usr/bin/man", "--", "1", "ls"}},
        {"", "", "strtok", "", true, {"/usr/bin/man", "-w", "--", "strtok"}},
        {"/m",
         "/own path/it's",
         "-rf",
         "1",
         false,
         {"/usr/bin/man", "-M", "/own path/it's", "--", "1", "-rf"}},
    };
    for (const Case& c : cases) {
        ManPageLocMgr mgr;
        JmStr config((std::string("path=") + c.mgrPath).c_str());
        mgr.init(nullptr, config);
        ManPageLoc loc(&mgr, "c", nullptr);
        loc.init(c.cmd, c.section, "", c.locPath);
        EXPECT_EQ(c.argv, loc.makeManCmd(c.dashW)) << c.cmd << " " << c.section;
    }
}

// A page of a section whose name is longer than a character ("1ssl") is asked for by the whole
// section when its file is there, since the section's first character finds another page of
// the same name; else by the first character, which every manual program takes.
TEST(ManPageLoc, WholeSectionWhenItsPageIsThere)
{
    TempDir dir;
    mkdir((dir.path() + "/man1").c_str(), 0755);
    mkdir((dir.path() + "/man3").c_str(), 0755);
    for (const char* page : {"man1/passwd.1.gz", "man1/passwd.1ssl.gz", "man3/rpc.3t", "man3/x.3"})
        std::ofstream(dir.path() + "/" + page) << ".TH X 1\n";
    struct Case {
        const char* cmd;
        const char* section;
        const char* asked;
    } cases[] = {
        {"passwd", "1ssl", "1ssl"}, {"passwd", "1", "1"}, {"rpc", "3t", "3t"},
        {"x", "3c", "3"},           {"passwd", "8", "8"}, {"gone", "1ssl", "1"},
    };
    ManPageLocMgr mgr;
    JmStr config(("path=" + dir.path()).c_str());
    mgr.init(nullptr, config);
    for (const Case& c : cases) {
        ManPageLoc loc(&mgr, "c", nullptr);
        loc.init(c.cmd, c.section, "", "");
        Args expected = {"/usr/bin/man", "-M", dir.path(), "--", c.asked, c.cmd};
        EXPECT_EQ(expected, loc.makeManCmd(false)) << c.cmd << " " << c.section;
    }
}

// A PATH for one test: the stand-ins' directory first, then the system's.
class TestPath {
public:
    explicit TestPath(const std::string& dir) : saved_(getenv("PATH") ? getenv("PATH") : "")
    {
        setenv("PATH", (dir + ":/usr/bin:/bin").c_str(), 1);
    }
    ~TestPath() { setenv("PATH", saved_.c_str(), 1); }

private:
    std::string saved_;
};

TEST(ManPageLoc, TerminalRunsTheManualProgramWithLiteralArguments)
{
    TempDir dir;
    TestPath path(dir.path());
    ManPageLocMgr mgr;
    JmStr config("path=/usr/share/catman");
    mgr.init(nullptr, config);
    struct Case {
        const char* terminal;
        const char* cmd;
        const char* locPath;
        Args args;
    } cases[] = {
        {"xqsh",
         "ls,dir",
         "",
         {"-hold", "-e", "/usr/bin/man", "-M", "/usr/share/catman", "--", "1", "ls"}},
        {"xqsh",
         "a'b \"c\"; $(touch pwned)",
         "/p q;`id`",
         {"-hold", "-e", "/usr/bin/man", "-M", "/p q;`id`", "--", "1",
          "a'b \"c\"; $(touch pwned)"}},
        // Without the terminal of the settings, xterm, which closes when the pager ends.
        {"xterm", "ls", "", {"-e", "/usr/bin/man", "-M", "/usr/share/catman", "--", "1", "ls"}},
    };
    for (const Case& c : cases) {
        StandIn terminal(dir.path(), c.terminal);
        ManPageLoc loc(&mgr, InfoLoc::DYNAMIC_LOCID, nullptr);
        loc.init(c.cmd, "1", "", c.locPath);
        loc.launchView();
        EXPECT_EQ(c.args, terminal.args()) << c.terminal;
        std::remove(terminal.path().c_str());
        std::remove((terminal.path() + ".record").c_str());
    }
    EXPECT_FALSE(std::ifstream(dir.file("pwned")).good());
}

class ManPageApp : public SourceAppTest {
protected:
    // The manager set up over a manual program of the test's.
    void useManProgram(const std::string& program, ManPageLocMgr& mgr)
    {
        setResource("manProgram", program);
        JmStr none;
        mgr.init(nullptr, none);
    }
};

// Children of a composite that are not on their way out.
int liveChildren(Widget composite)
{
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(composite, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    int live = 0;
    for (Cardinal i = 0; i < count; i++)
        live += children[i]->core.being_destroyed ? 0 : 1;
    return live;
}

TEST_F(ManPageApp, InPlaceViewShowsTheFormattedPage)
{
    TempDir dir;
    TestPath path(dir.path());
    setResource("manProgram", dir.file("man"));
    std::ofstream(dir.file("man"))
        << "#!/bin/sh\nprintf 'N\\bNA\\bAM\\bME\\bE\\n  page of %s %s\\n' \"$2\" \"$3\"\n";
    chmod(dir.file("man").c_str(), 0755);
    ManPageLocMgr mgr;
    JmStr none;
    mgr.init(nullptr, none);
    Widget shell = XtVaAppCreateShell("manView", "Vordix", applicationShellWidgetClass,
                                      app->display(), nullptr);
    Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell, nullptr);
    XtRealizeWidget(shell);
    ManPageLoc loc(&mgr, InfoLoc::DYNAMIC_LOCID, nullptr);
    loc.init("ls", "1", "", "");
    loc.openInline(form);
    ASSERT_TRUE(loc.inlineOpen());
    Widget first = loc.textScroll();
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("manScroll", XtName(first));
    char* text = XmTextGetString(first);
    EXPECT_STREQ("NAME\n  page of 1 ls\n", text);
    XtFree(text);
    EXPECT_FALSE(XmTextGetEditable(first));
    loc.openInline(form);
    EXPECT_TRUE(loc.inlineOpen());
    EXPECT_NE(nullptr, loc.textScroll());
    // Opening again replaced the view; closing leaves the form empty.
    EXPECT_EQ(1, liveChildren(form));
    loc.closeInline();
    EXPECT_FALSE(loc.inlineOpen());
    EXPECT_EQ(nullptr, loc.textScroll());
    EXPECT_EQ(0, liveChildren(form));
    XtDestroyWidget(shell);
}

// The keyword listing cuts its lines to the terminal width and marks a clipped name with
// "...", as man-db does; a found page must carry its whole name, by which it is checked and
// opened.
TEST_F(ManPageApp, FoundPagesKeepNamesLongerThanALine)
{
    TempDir dir;
    const std::string name =
        "gcloud_alpha_compute_interconnects_application-awareness_configure-shaper";
    setResource("manProgram", dir.file("man"));
    std::ofstream(dir.file("man"))
        << "#!/bin/sh\n"
           "name="
        << name
        << "\n"
           "if [ \"${MANWIDTH:-80}\" -lt 200 ]; then name=$(printf %.37s \"$name\")...; fi\n"
           "printf '%s (1) - shaper settings\\n' \"$name\"\n";
    chmod(dir.file("man").c_str(), 0755);
    ManPageLocMgr mgr;
    JmStr none;
    mgr.init(nullptr, none);
    JmStr error;
    QueryParser parser;
    QueryNode* query = parser.parse("shaper", error);
    JmStrArray subsets;
    std::unique_ptr<InfoLocArray> found(mgr.search(query, subsets, 0, -1));
    QueryParser::freeQueryNodes(query);
    ASSERT_NE(nullptr, found);
    ASSERT_EQ(1u, found->length());
    std::unique_ptr<ManPageLoc> loc(static_cast<ManPageLoc*>((*found)[0]));
    EXPECT_EQ(name, static_cast<char*>(loc->cmd()));
}

// A manual tree of the test's, and a manual program that prints the tree as its search path
// (man -w), knows no page itself and records each run: a page is found by its file without
// a run; only the others (no file of their own, a dangling link, a language's page only, a
// name that would leave the tree) are asked about.
TEST_F(ManPageApp, PagesWithTheirOwnFileAreFoundWithoutTheProgram)
{
    TempDir dir;
    for (const char* sub : {"man/man1", "man/man3", "man/man8", "man/de/man1"})
        ASSERT_EQ(0, system(("mkdir -p " + dir.file(sub)).c_str()));
    for (const char* page : {"man/man1/ls.1.gz", "man/man3/SSL_read.3ssl.gz", "man/de/man1/nur.1"})
        std::ofstream(dir.file(page)) << ".TH X 1\n";
    ASSERT_EQ(0,
              symlink(dir.file("man/man1/nothere.1").c_str(), dir.file("man/man1/gone.1").c_str()));
    std::ofstream(dir.file("prog")) << "#!/bin/sh\necho \"$*\" >> '" << dir.file("runs") << "'\n"
                                    << "[ \"$*\" = -w ] && { echo '/nonexistent:" << dir.file("man")
                                    << "'; exit 0; }\nexit 16\n";
    chmod(dir.file("prog").c_str(), 0755);
    struct Case {
        const char* cmd;
        const char* section;
        bool available;
    } cases[] = {
        {"ls", "1", true},   {"ls,dir", "", true},       {"SSL_read", "3ssl", true},
        {"ls", "8", false},  {"l", "1", false},          {"gone", "1", false},
        {"nur", "1", false}, {"../man1/ls", "1", false},
    };
    auto runs = [&] {
        std::ifstream in(dir.file("runs"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    };
    // One page at a time, and many at once (the rows of a result list).
    for (bool together : {false, true}) {
        std::remove(dir.file("runs").c_str());
        ManPageLocMgr mgr;
        useManProgram(dir.file("prog"), mgr);
        std::vector<std::unique_ptr<ManPageLoc>> locs;
        InfoLocArray rows;
        for (const Case& c : cases) {
            locs.emplace_back(new ManPageLoc(&mgr, InfoLoc::DYNAMIC_LOCID, nullptr));
            locs.back()->init(c.cmd, c.section, "", "");
            rows.append(locs.back().get());
        }
        if (together)
            mgr.checkAvailability(rows);
        for (size_t i = 0; i < locs.size(); i++) {
            JmStr why;
            EXPECT_EQ(cases[i].available, locs[i]->available(why)) << cases[i].cmd << together;
        }
        std::vector<std::string> asked = runs();
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ("-w", asked[0]) << "the search path is asked first, once";
        for (const Case& c : cases) {
            // How the page shows in a run: "-- name" or "section name" among the pairs.
            std::string name = std::string(c.cmd).substr(0, std::string(c.cmd).find(','));
            std::string shown = *c.section ? std::string(" ") + c.section[0] + " " + name + " "
                                           : "-- " + name + " ";
            bool ran = std::any_of(asked.begin() + 1, asked.end(), [&](const std::string& run) {
                return (run + " ").find(shown) != std::string::npos;
            });
            EXPECT_EQ(!c.available, ran) << c.cmd << " " << c.section << together;
        }
    }
}

TEST_F(ManPageApp, MissingManualProgramIsReported)
{
    setResource("manProgram", "/nonexistent/man");
    ManPageLocMgr mgr;
    JmStr none;
    mgr.init(nullptr, none);
    ManPageLoc loc(&mgr, InfoLoc::DYNAMIC_LOCID, nullptr);
    loc.init("ls", "1", "", "");
    JmStr why;
    EXPECT_FALSE(loc.available(why));
    EXPECT_STREQ("The man page reader (/usr/bin/man) is not installed on your system.\n"
                 "You can install it from 'obx1.sw.unix' (under Ostrel 5.3) or\n"
                 "'obx.sw.unix' (under Ostrel 6.2) from your Ostrel distribution CD.",
                 static_cast<char*>(why));

    JmStr error;
    QueryParser parser;
    QueryNode* query = parser.parse("list", error);
    JmStrArray subsets;
    std::unique_ptr<InfoLocArray> found(mgr.search(query, subsets, 0, -1));
    QueryParser::freeQueryNodes(query);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(0u, found->length());
    EXPECT_STREQ("Couldn't execute man page search.", getTheErrorDialog()->messageText());
}

} // namespace

// A manual program that records each run and knows every page but those named "missing...",
// in any search path: asked about several pages at once it prints a path for each it finds and
// fails when one is missing, as man-db does.
class CountingMan {
public:
    CountingMan() : record_(dir_.file("runs"))
    {
        std::ofstream(dir_.file("man"))
            << "#!/bin/sh\n"
               "echo \"$*\" >> '"
            << record_
            << "'\n"
               "if [ \"$1\" = -M ]; then shift 2; fi\n"
               "if [ \"$1\" = -k ]; then printf 'cp (1) - copy %s\\n' \"$3\"; exit 0; fi\n"
               "shift 2; rc=0\n"
               "while [ $# -ge 2 ]; do\n"
               "  case $2 in missing*) echo \"No manual entry for $2\" >&2; rc=16;;\n"
               "  *) echo \"/man/man$1/$2.$1.gz\";; esac; shift 2\n"
               "done\n"
               "exit $rc\n";
        chmod(dir_.file("man").c_str(), 0755);
    }
    std::string program() const { return dir_.file("man"); }
    std::vector<std::string> runs() const
    {
        std::vector<std::string> out;
        std::ifstream in(record_);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }

private:
    TempDir dir_;
    std::string record_;
};

// The pages of a result list are checked in one run of the manual program; only when one is
// missing is each asked about alone. What was learnt answers later checks without a run.
TEST_F(ManPageApp, ResultPagesAreCheckedTogether)
{
    struct Case {
        std::vector<const char*> pages;
        std::vector<std::string> runs;
        std::vector<bool> available;
    } cases[] = {
        // First the program's search path (where pages with files of their own are found at
        // once; this program names none).
        {{"cp", "install", "cp"}, {"-w", "-w -- 1 cp 1 install"}, {true, true, true}},
        {{"mv", "missing-one", "ln"},
         {"-w", "-w -- 1 mv 1 missing-one 1 ln", "-w -- 1 mv", "-w -- 1 missing-one", "-w -- 1 ln"},
         {true, false, true}},
    };
    for (const Case& c : cases) {
        CountingMan man;
        ManPageLocMgr mgr;
        useManProgram(man.program(), mgr);
        std::vector<std::unique_ptr<ManPageLoc>> locs;
        InfoLocArray asked;
        for (const char* page : c.pages) {
            locs.push_back(std::make_unique<ManPageLoc>(&mgr, InfoLoc::DYNAMIC_LOCID, nullptr));
            locs.back()->init(page, "1", "", "");
            asked.append(locs.back().get());
        }
        mgr.checkAvailability(asked);
        std::vector<std::string> runs = man.runs();
        ASSERT_GE(runs.size(), 2u);
        std::sort(runs.begin() + 2, runs.end()); // the single checks run side by side
        std::vector<std::string> expected = c.runs;
        std::sort(expected.begin() + 2, expected.end());
        EXPECT_EQ(expected, runs) << c.pages[0];
        for (size_t i = 0; i < locs.size(); i++) {
            JmStr why;
            EXPECT_EQ(c.available[i], locs[i]->available(why)) << c.pages[i];
        }
        EXPECT_EQ(c.runs.size(), man.runs().size()) << "a check ran the program again";
    }
}

// A later search with words an earlier one listed runs no keyword listing.
TEST_F(ManPageApp, KeywordListingsAreReusedBySearches)
{
    CountingMan man;
    ManPageLocMgr mgr;
    useManProgram(man.program(), mgr);
    struct Case {
        const char* words;
        size_t runsAfter;
    } cases[] = {{"copy files", 2}, {"copy", 2}, {"files copy", 2}, {"copy move", 3}};
    for (const Case& c : cases) {
        JmStr error;
        QueryParser parser;
        QueryNode* query = parser.parse(c.words, error);
        JmStrArray subsets;
        std::unique_ptr<InfoLocArray> found(mgr.search(query, subsets, 0, -1));
        QueryParser::freeQueryNodes(query);
        ASSERT_NE(nullptr, found) << c.words;
        for (unsigned int i = 0; i < found->length(); i++)
            delete (*found)[i];
        EXPECT_EQ(c.runsAfter, man.runs().size()) << c.words;
    }
}

// A search started ahead asks for the program's search path beside its keyword listings, so
// that the check of its result list waits for no further run; with a search path of the
// source's own, the program is not asked for one.
TEST_F(ManPageApp, SearchPathIsAskedBesideTheListings)
{
    struct Case {
        const char* config;
        long pathRuns;
    } cases[] = {{"", 1}, {"path=/usr/share/man", 0}};
    for (const Case& c : cases) {
        CountingMan man;
        setResource("manProgram", man.program());
        ManPageLocMgr mgr;
        JmStr config(c.config);
        mgr.init(nullptr, config);
        auto pathRuns = [&] {
            std::vector<std::string> runs = man.runs();
            return std::count(runs.begin(), runs.end(), "-w");
        };
        for (const char* words : {"copy files", "copy", "move"}) {
            JmStr error;
            QueryParser parser;
            QueryNode* query = parser.parse(words, error);
            JmStrArray subsets;
            mgr.prepareSearch(query);
            std::unique_ptr<InfoLocArray> found(mgr.search(query, subsets, 0, -1));
            QueryParser::freeQueryNodes(query);
            ASSERT_NE(nullptr, found) << words;
            EXPECT_EQ(c.pathRuns, pathRuns()) << c.config << " " << words;
            mgr.checkAvailability(*found);
            EXPECT_EQ(c.pathRuns, pathRuns()) << c.config << " " << words;
            for (unsigned int i = 0; i < found->length(); i++)
                delete (*found)[i];
        }
    }
}
