// Task-card locations: text form, equality, availability and the viewer's command line.

#include "locations/framework/AttrValArray.h"
#include "SourceTestApp.h"
#include "locations/sources/TaskCardLoc.h"
#include "locations/sources/TaskCardLocMgr.h"
#include "support/StandIn.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Compared as a whole with the reason that available() leaves behind, so each line break, quote
// and double space is part of what is checked.
const char viewerMissing[] =
    "The Task Card viewer does not appear to be installed on your system.\n"
    "Make sure you have installed the 'plenoma' inst image from the\n"
    "Helpcrate CD or the Vordix home page (available through\n"
    "the \"Update\"->\"From World Wide Web\" menu item in Vordix).";

const char cardMissing[] =
    "This Task Card does not appear to be installed on your system.\n"
    "Make sure you have installed a 'mornet_cards_XX' inst image for your OS\n"
    "(for example, mornet_cards_53).  This inst image is available from the\n"
    "Helpcrate CD or the Vordix home page (available through\n"
    "the \"Update\"->\"From World Wide Web\" menu item in Vordix).";

// Builds a location the way stored text does: pairs split at '|', then the manager's create(). The
// fixed cookie "c1" is why the expected text forms begin with "c1|". With known set, any complaint
// on stderr fails the test, and without it silence does. The caller owns the result.
std::unique_ptr<InfoLoc> fromText(TaskCardLocMgr& mgr, const char* text, bool known = true)
{
    AttrValArray attrs;
    attrs.initFromRep(text, '|');
    testing::internal::CaptureStderr();
    InfoLoc* loc = mgr.create("c1", nullptr, attrs);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(known, err.empty()) << err;
    return std::unique_ptr<InfoLoc>(loc);
}

TEST(TaskCardLoc, TextFormWritesNameAndOnlyTheGivenTexts)
{
    TaskCardLocMgr mgr;
    // The second case gives OS first and gets it back last, so the output order is fixed and does
    // not follow the input. The third shows that Name is written even when empty. The title column
    // is description(): the Title text when there is one, otherwise the name.
    struct Case {
        const char* in;
        const char* out;
        const char* title;
    } cases[] = {
        {"Name=addUser", "c1|TaskCard|Name=addUser", "addUser"},
        {"OS=6.2|Name=a|Title=Adding|Library=/l",
         "c1|TaskCard|Name=a|Title=Adding|Library=/l|OS=6.2", "Adding"},
        {"Title=T", "c1|TaskCard|Name=|Title=T", "T"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<InfoLoc> loc = fromText(mgr, c.in);
        EXPECT_STREQ(c.out, static_cast<char*>(loc->printRep()));
        EXPECT_STREQ(c.title, static_cast<char*>(loc->description()));
        std::unique_ptr<InfoLoc> copy(loc->clone());
        EXPECT_STREQ(c.out, static_cast<char*>(copy->printRep()));
        EXPECT_TRUE(*copy == *loc);
        EXPECT_TRUE(loc->isRoot());
        // The root of a card is the card itself and not a new object, so it must not be deleted
        // apart from loc.
        EXPECT_EQ(loc.get(), loc->getRootLoc());
    }
    testing::internal::CaptureStderr();
    AttrValArray attrs;
    // The unknown Chapter stands between two known attributes: initFromRep() reports it and
    // returns false, but reads on, so the Title after it still arrives.
    attrs.initFromRep("Name=x|Chapter=3|Title=t", '|');
    TaskCardLoc loc(&mgr, "c", nullptr);
    EXPECT_FALSE(loc.initFromRep(attrs));
    EXPECT_EQ("bad TaskCardLoc attribute: Chapter\n", testing::internal::GetCapturedStderr());
    EXPECT_STREQ("t", static_cast<char*>(loc.title()));
}

TEST(TaskCardLoc, EqualityComparesNameReleaseAndLibraryWithDefaults)
{
    TaskCardLocMgr mgr;
    TaskCardLoc a(&mgr, "a", nullptr), b(&mgr, "b", nullptr);
    // The four texts go to init() in its order: name, title, release, library. Location a has no
    // release or library, so it stands for the defaults: spelling out 5.3 and the default library
    // directory keeps the two equal, while 6.2 or /lib does not. A differing title changes
    // nothing.
    struct Case {
        const char* b[4];
        bool equal;
    } cases[] = {
        {{"n", "other title", "", ""}, true},
        {{"n", "", "5.3", "/usr/share/Helpcrate/TaskCards"}, true},
        {{"n", "", "6.2", ""}, false},
        {{"n", "", "", "/lib"}, false},
        {{"m", "", "", ""}, false},
    };
    a.init("n", "title", "", "");
    for (const Case& c : cases) {
        b.init(c.b[0], c.b[1], c.b[2], c.b[3]);
        EXPECT_EQ(c.equal, a == b) << c.b[0] << c.b[2] << c.b[3];
        // A card contains just what it equals.
        EXPECT_EQ(c.equal, a.contains(b));
        // Holds for unequal cards as well: operator< gives them no order by name, release or
        // library.
        EXPECT_FALSE(a < b);
    }
}

TEST(TaskCardLoc, MissingViewerIsReported)
{
    // With a real viewer in place the reason would be a different one, so the test has nothing to
    // check on such a machine.
    if (access("/usr/sbin/plv", X_OK) == 0)
        GTEST_SKIP() << "a task-card viewer is installed here";
    TaskCardLocMgr mgr;
    TaskCardLoc loc(&mgr, "a", nullptr);
    loc.init("addUser", "", "", "");
    JmStr why;
    EXPECT_FALSE(loc.available(why));
    EXPECT_STREQ(viewerMissing, static_cast<char*>(why));
}

// Points a manager at a temporary tree: viewers are looked for under root/ and cards under lib/.
// No viewer is there at the start; a test that wants one creates a StandIn.
class TaskCardViewer : public SourceAppTest {
protected:
    void SetUp() override
    {
        SourceAppTest::SetUp();
        // A skip raised in the base SetUp() returns from that function only, so it has to be asked
        // for here before going on.
        if (IsSkipped())
            return;
        setResource("plvToolRoot", dir.file("root"));
        mkdir(dir.file("lib").c_str(), 0755);
        // These three directories come back on the viewer's command line after -r, -l and -p.
        JmStr config(
            ("defaultLib=" + dir.file("lib") + "|breviaLib=/books|quorVelLib=/procs").c_str());
        mgr.init(nullptr, config);
    }

    // Declared before mgr and therefore destroyed after it, so the directories outlast the manager
    // that was given their paths.
    TempDir dir;
    TaskCardLocMgr mgr;
};

TEST_F(TaskCardViewer, ViewerFromTheToolRootGetsTheCardLiterally)
{
    StandIn viewer(dir.path(), "root/usr/sbin/plv", {"MANPATH"});
    // The second name holds quotes, a semicolon, a command substitution, backticks and spaces. It
    // must arrive as one unchanged argument, which it would not if a shell parsed the command
    // line. An empty manPath leaves MANPATH unset for the viewer.
    struct Case {
        const char* name;
        const char* manPath;
        const char* env;
    } cases[] = {
        {"addUser", "", "MANPATH=(unset)"},
        {"it's \"odd\"; $(touch pwned) `id` a b", "/usr/share/catman:/o'q",
         "MANPATH=/usr/share/catman:/o'q"},
    };
    for (const Case& c : cases) {
        mgr.manPath() = c.manPath;
        TaskCardLoc loc(&mgr, InfoLoc::DYNAMIC_LOCID, nullptr);
        loc.init(c.name, "", "", "");
        // Drops the record of the previous case, so that the arguments read below belong to this
        // launch.
        std::remove((viewer.path() + ".record").c_str());
        loc.launchView();
        // The location names no release, so the default 5.3 follows -o. The card name comes last,
        // after all the options.
        std::vector<std::string> expected = {"-r", dir.file("lib"), "-o",  "5.3", "-l", "/books",
                                             "-p", "/procs",        c.name};
        EXPECT_EQ(expected, viewer.args());
        EXPECT_EQ(std::vector<std::string> {c.env}, viewer.env());
    }
    // Either file would mean that the $(touch pwned) in the card name had been run, in the
    // temporary directory or in the current one.
    EXPECT_FALSE(std::ifstream(dir.file("pwned")).good());
    EXPECT_FALSE(std::ifstream("pwned").good());
}

// The viewer's command line has no "--": a card name from the library that begins with "-"
// is refused with the reason and never reaches it, while the next one does.
TEST_F(TaskCardViewer, ACardNameThatWouldBeAnOptionNeverReachesTheViewer)
{
    StandIn viewer(dir.path(), "root/usr/sbin/plv");
    // Cards lie at library/release/tcml/name. All three names get a real file, so a refusal below
    // can only come from the name and not from a missing card.
    std::string cards = dir.file("lib") + "/5.3/tcml";
    std::filesystem::create_directories(cards);
    for (const char* name : {"--help", "-r", "addUser"})
        std::ofstream(cards + "/" + name) << "card\n";
    for (const char* name : {"--help", "-r"}) {
        SCOPED_TRACE(name);
        std::remove((viewer.path() + ".record").c_str());
        TaskCardLoc refused(&mgr, InfoLoc::DYNAMIC_LOCID, nullptr);
        refused.init(name, "", "", "");
        JmStr why;
        EXPECT_FALSE(refused.available(why));
        EXPECT_NE(std::string(static_cast<char*>(why)).find("begins with \"-\""),
                  std::string::npos);
        refused.launchView();
        TaskCardLoc next(&mgr, InfoLoc::DYNAMIC_LOCID, nullptr);
        next.init("addUser", "", "", "");
        EXPECT_TRUE(next.available(why));
        next.launchView();
        std::vector<std::string> args = viewer.args();
        // back() on an empty vector is undefined, so the test stops here if nothing was recorded.
        ASSERT_FALSE(args.empty());
        EXPECT_EQ(args.back(), "addUser");
    }
}

TEST_F(TaskCardViewer, AvailabilityNeedsViewerAndCardAndIsWorkedOutOnce)
{
    // Neither viewer nor card exists yet, and the reason names the viewer: it is checked before
    // the card.
    TaskCardLoc loc(&mgr, InfoLoc::DYNAMIC_LOCID, nullptr);
    loc.init("addUser", "", "", "");
    JmStr why;
    EXPECT_FALSE(loc.available(why));
    EXPECT_STREQ(viewerMissing, static_cast<char*>(why));

    StandIn viewer(dir.path(), "root/usr/sbin/plv");
    // A new location is needed, since loc keeps its first answer.
    TaskCardLoc fresh(&mgr, InfoLoc::DYNAMIC_LOCID, nullptr);
    fresh.init("addUser", "", "", "");
    why = "";
    EXPECT_FALSE(fresh.available(why));
    EXPECT_STREQ(cardMissing, static_cast<char*>(why));

    // mkdir() makes one level at a time, so the release directory has to come before tcml. SetUp()
    // has made lib.
    mkdir(dir.file("lib/5.3").c_str(), 0755);
    mkdir(dir.file("lib/5.3/tcml").c_str(), 0755);
    dir.write("lib/5.3/tcml/addUser", "card");
    // Cloned after fresh had settled on "not available", yet the clone finds the new card: a clone
    // works out its own answer and does not take over the stored one.
    std::unique_ptr<InfoLoc> clone(fresh.clone());
    // A successful check leaves the reason text as it was.
    why = "untouched";
    EXPECT_TRUE(clone->available(why));
    EXPECT_STREQ("untouched", static_cast<char*>(why));
    // The first answers stay, whatever is installed since.
    EXPECT_FALSE(fresh.available(why));
    EXPECT_STREQ(cardMissing, static_cast<char*>(why));
    // The same holds the other way round: with the card gone, the clone still gives its stored
    // yes.
    std::remove(dir.file("lib/5.3/tcml/addUser").c_str());
    EXPECT_TRUE(clone->available(why));
}

} // namespace
