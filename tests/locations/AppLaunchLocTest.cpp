// Application-launch locations: text form, titles, availability and how the user's command
// line is split and started.

#include "locations/sources/AppLaunchLoc.h"
#include "locations/sources/AppLaunchLocMgr.h"
#include "locations/framework/AttrValArray.h"
#include "support/StandIn.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> Args;

TEST(AppLaunchLoc, TextFormTitlesAndEquality)
{
    // A single manager serves the whole test; it creates the locations of the table and is handed
    // to those built directly below.
    AppLaunchLocMgr mgr;
    struct Case {
        const char* in;
        const char* out;
        const char* title;
    } cases[] = {
        {"Cmd=/usr/bin/x", "a|AppLaunch|Cmd=/usr/bin/x", "/usr/bin/x"},
        {"Desc=Editor|Args=-a b|Cmd=/usr/bin/x", "a|AppLaunch|Cmd=/usr/bin/x|Args=-a b|Desc=Editor",
         "Editor"},
    };
    // The written form has a fixed order, Cmd then Args then Desc, whatever order was read: the
    // second row gives Desc first and gets it back last. An attribute not given is left out
    // instead of written empty. The title is the description if there is one, else the command.
    for (const Case& c : cases) {
        AttrValArray attrs;
        attrs.initFromRep(c.in, '|');
        std::unique_ptr<InfoLoc> loc(mgr.create("a", nullptr, attrs));
        EXPECT_STREQ(c.out, static_cast<char*>(loc->printRep()));
        EXPECT_STREQ(c.title, static_cast<char*>(loc->linkTitle()));
        EXPECT_STREQ(c.title, static_cast<char*>(loc->longDescription()));
        std::unique_ptr<InfoLoc> copy(loc->clone());
        EXPECT_STREQ(c.out, static_cast<char*>(copy->printRep()));
    }
    AppLaunchLoc a(&mgr, "a", nullptr), b(&mgr, "b", nullptr);
    a.init("/usr/bin/x", "-a", "Editor");
    b.init("/usr/bin/x", "-a", "Other");
    // Equality and contains() look at the command and its arguments only. The two locations differ
    // in name and description and are still equal; changing "-a" to "-b" is enough to part them.
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(b.contains(a));
    b.init("/usr/bin/x", "-b", "Editor");
    EXPECT_FALSE(a == b);
    testing::internal::CaptureStderr();
    AttrValArray bad;
    bad.initFromRep("Cmd=/x|Title=t", '|');
    // An attribute the class does not know fails the whole call, even though Cmd was given, and
    // names the attribute on stderr.
    EXPECT_FALSE(a.initFromRep(bad));
    EXPECT_EQ("bad AppLaunchLoc attribute: Title\n", testing::internal::GetCapturedStderr());
}

TEST(AppLaunchLoc, AvailableOnlyForAnExecutableFile)
{
    TempDir dir;
    StandIn program(dir.path(), "tool");
    dir.write("plain", "data");
    AppLaunchLocMgr mgr;
    struct Case {
        std::string cmd;
        bool available;
    } cases[] = {{program.path(), true},
                 {dir.file("plain"), false},
                 {dir.file("none"), false},
                 {"sh", false},
                 {"", false}};
    // The bare name "sh" is refused although a shell by that name would be found through PATH, so
    // the command has to be a path to the file itself. A plain data file that exists is refused
    // just like one that is missing.
    for (const Case& c : cases) {
        AppLaunchLoc loc(&mgr, "a", nullptr);
        loc.init(c.cmd.c_str(), "", "");
        JmStr why;
        EXPECT_EQ(c.available, loc.available(why)) << c.cmd;
        // The reason stays empty when the program is available, so callers can show it without a
        // further test.
        EXPECT_STREQ(c.available ? "" : "This application does not appear to exist on your system.",
                     static_cast<char*>(why));
    }
}

TEST(AppLaunchLoc, ArgumentsAreSplitAsTheShellWouldWithoutRunningAnything)
{
    TempDir dir;
    // The program's own path holds spaces, both kinds of quote, a semicolon and a command
    // substitution. Only a start that never passes the path through a shell unquoted gets to run
    // it.
    StandIn program(dir.path(), "my tool's \"dir\"/run; $(x)");
    AppLaunchLocMgr mgr;
    setenv("VORDIX_APP_TEST", "from env", 1);
    struct Case {
        const char* args;
        bool started;
        Args argv;
    } cases[] = {
        {"", true, {}},
        {"-a b", true, {"-a", "b"}},
        {"'one word' \"two $VORDIX_APP_TEST\" three\\ four",
         true,
         {"one word", "two from env", "three four"}},
        {"'$(touch pwned)' '`id`'", true, {"$(touch pwned)", "`id`"}},
        {"$(touch pwned)", false, {}},
        {"`touch pwned`", false, {}},
        {"a; touch pwned", false, {}},
        {"'unclosed", false, {}},
    };
    // Two views of the same text are compared: programArgs() says whether it can be split, and
    // launchView() must agree by starting the program or not. In the third row the variable
    // expands inside double quotes and stays one argument, "two from env".
    for (const Case& c : cases) {
        AppLaunchLoc loc(&mgr, "a", nullptr);
        loc.init(program.path().c_str(), c.args, "");
        Args argv;
        EXPECT_EQ(c.started, loc.programArgs(argv)) << c.args;
        // Clears what an earlier row recorded, so that args() and ran() speak for this launch
        // alone.
        std::remove((program.path() + ".record").c_str());
        testing::internal::CaptureStderr();
        // Also called for the rows programArgs() refused, since the launch has to refuse them by
        // itself and say so on stderr.
        loc.launchView();
        std::string err = testing::internal::GetCapturedStderr();
        if (c.started) {
            EXPECT_EQ(c.argv, program.args()) << c.args;
        } else {
            EXPECT_NE(std::string::npos, err.find("not started")) << c.args;
            EXPECT_FALSE(program.ran());
        }
    }
    // The name in the touch commands is relative, so a command that did run would leave its file
    // in whatever directory it ran in; both likely ones are looked at.
    EXPECT_FALSE(std::ifstream(dir.file("pwned")).good());
    EXPECT_FALSE(std::ifstream("pwned").good());
    unsetenv("VORDIX_APP_TEST");
}

TEST(AppLaunchLocMgr, NeverSearchesAndOnlyLaunches)
{
    AppLaunchLocMgr mgr;
    JmStr config("anything=1");
    EXPECT_TRUE(mgr.init(nullptr, config));
    EXPECT_TRUE(mgr.initialized());
    // A null query is enough here, as the answer is null whatever is asked.
    EXPECT_EQ(nullptr, mgr.search(nullptr, mgr.subsetIDs(), 0, -1));
    EXPECT_EQ(0, mgr.searchable());
    EXPECT_EQ(InfoLocMgr::VIEW_LAUNCH, mgr.viewable());
    EXPECT_STREQ("KWB application", static_cast<char*>(mgr.desc()));
    mgr.shutdown();
    EXPECT_FALSE(mgr.initialized());
}

} // namespace
