// The registry: creation order and configuration strings, shutdown, link conversion.

#include "TestKind.h"

#include "locations/framework/InfoLocDB.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Opens registries on small kind tables and follows what they do through testKindLog, to which the
// test managers add a line when they are initialised or deleted. The log is shared between tests,
// so each test that reads it clears it first. strings() builds configuration lists and initLines()
// picks the init entries out of the log. The last tests check the order of the built-in table and
// turn link texts into location texts.
JmStrArray strings(std::initializer_list<const char*> texts)
{
    JmStrArray list;
    for (const char* text : texts)
        list.append(JmStr(text));
    return list;
}

std::vector<std::string> initLines()
{
    std::vector<std::string> lines;
    // With a start position of 0, rfind can match only at the beginning of the line, so this is a
    // prefix test. The order of the log is kept.
    for (const std::string& line : testKindLog())
        if (line.rfind("init ", 0) == 0)
            lines.push_back(line);
    return lines;
}

// The managers follow the table, not the configuration list, which begins with Gamma. The second
// Alpha string is ignored, and Nope yields no manager. Empty fields are dropped, so
// "Gamma||path=/g" passes on "path=/g", while "Beta" alone passes an empty string and leaves the
// space at the end of its log line.
TEST(Registry, CreatesKindsInTableOrderWithTheirFirstConfiguration)
{
    testKindLog().clear();
    InfoTypeMgr registry(testKinds(), numTestKinds);
    JmStrArray configs =
        strings({"Gamma||path=/g", "Nope|x=1", "Beta", "Alpha|path=/a", "Alpha|path=/second"});
    ASSERT_TRUE(registry.init("", configs));
    EXPECT_EQ(std::vector<std::string>({"init Alpha path=/a", "init Beta ", "init Gamma path=/g"}),
              initLines());
    ASSERT_EQ(3, registry.numTypes());
    EXPECT_STREQ("Alpha", static_cast<char*>(registry.type(0)->typeStr()));
    EXPECT_STREQ("Gamma", static_cast<char*>(registry.type(2)->typeStr()));
    EXPECT_STREQ("/g", static_cast<char*>(static_cast<TestLocMgr*>(registry.type(2))->path));
    EXPECT_EQ(nullptr, registry.db());
}

TEST(Registry, LeavesOutFailedManagersAndReportsAbsentKinds)
{
    testKindLog().clear();
    InfoTypeMgr registry(testKinds(), numTestKinds);
    // A manager whose init fails is deleted without a message, and the registry still opens. Gamma
    // then moves up to position 1, so type() counts open managers and not table rows. Only the
    // kind that is not in the table is reported.
    JmStrArray configs = strings({"Beta|fail=1", "Absent|x=1"});
    testing::internal::CaptureStderr();
    ASSERT_TRUE(registry.init("", configs));
    EXPECT_EQ("source kind Absent is not available in this build\n",
              testing::internal::GetCapturedStderr());
    ASSERT_EQ(2, registry.numTypes());
    EXPECT_STREQ("Gamma", static_cast<char*>(registry.type(1)->typeStr()));
    EXPECT_NE(std::find(testKindLog().begin(), testKindLog().end(), "delete Beta"),
              testKindLog().end());
    // Opening the registry again (as every preferences OK does) names the kind no more.
    registry.shutdown();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(registry.init("", configs));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

TEST(Registry, ShutdownDeletesManagersInOrderAndIsRepeatable)
{
    testKindLog().clear();
    InfoTypeMgr registry(testKinds(), numTestKinds);
    JmStrArray configs;
    ASSERT_TRUE(registry.init("", configs));
    // Drops the init lines, so that the comparison below sees deletions only.
    testKindLog().clear();
    registry.shutdown();
    EXPECT_EQ(std::vector<std::string>({"delete Alpha", "delete Beta", "delete Gamma"}),
              testKindLog());
    EXPECT_EQ(0, registry.numTypes());
    // A second shutdown must delete nothing: the log still holds three lines.
    registry.shutdown();
    EXPECT_EQ(3u, testKindLog().size());
}

TEST(Registry, MissingDatabaseFailsWithNothingOpen)
{
    testKindLog().clear();
    InfoTypeMgr registry(testKinds(), numTestKinds);
    JmStrArray configs;
    testing::internal::CaptureStderr();
    // The database is opened before any manager is created, which is why the log is still empty
    // after the failure.
    EXPECT_FALSE(registry.init("/nonexistent/structs.refs", configs));
    EXPECT_EQ("/nonexistent/structs.refs: No such file or directory\n",
              testing::internal::GetCapturedStderr());
    EXPECT_EQ(0, registry.numTypes());
    EXPECT_EQ(nullptr, registry.db());
    EXPECT_TRUE(testKindLog().empty());
}

// Managers are created in table order, so moving a row here would change the positions that type()
// returns.
TEST(Registry, BuiltinTableHasTheTenKindsInOrder)
{
    std::vector<std::string> types;
    for (int i = 0; i < InfoTypeMgr::numBuiltinKinds; i++)
        types.push_back(InfoTypeMgr::builtinKinds[i].typeStr);
    EXPECT_EQ(std::vector<std::string>({"Brevia", "Gloss", "Glim", "TaskCard", "KWBHelp", "ManPage",
                                        "URL", "RelNotes", "Quorvel", "AppLaunch"}),
              types);
}


// A test manager that can take any type name, so that convert() can be tried with the names of
// real kinds.
struct NamedMgr : TestLocMgr {
    explicit NamedMgr(const char* type) : TestLocMgr(type) { }
};
// The table holds plain function pointers, which cannot carry a name with them. The name is
// therefore a template argument, and each name gets a function of its own.
template <const char* Name>
InfoLocMgr* createNamed()
{
    return new NamedMgr(Name);
}
template <const char* Name>
bool initNamed(InfoLocMgr* mgr, InfoLocDB* db, JmStr& params)
{
    // The cast is valid because createNamed in the same table row made the manager.
    return static_cast<NamedMgr*>(mgr)->init(db, params);
}
// Named arrays are needed because a string literal cannot be a template argument.
constexpr char kGloss[] = "Gloss", kManPage[] = "ManPage", kTaskCard[] = "TaskCard",
               kQuorvel[] = "Quorvel", kAppLaunch[] = "AppLaunch", kGlim[] = "Glim", kURL[] = "URL",
               kRelNotes[] = "RelNotes";
// One argument supplies the type string and both functions, so the three cannot disagree within a
// row.
#define NAMED(n)                                                                                   \
    {                                                                                              \
        n, createNamed<n>, initNamed<n>                                                            \
    }
const InfoTypeKind linkKinds[] = {NAMED(kGloss),   NAMED(kManPage),   NAMED(kTaskCard),
                                  NAMED(kQuorvel), NAMED(kAppLaunch), NAMED(kGlim),
                                  NAMED(kURL),     NAMED(kRelNotes)};
#undef NAMED

TEST(Registry, ConvertsLinks)
{
    struct Case {
        const char* link;
        bool ok;
        const char* rep;
        const char* err;
    } cases[] = {
        {"URL:p://h/a/b", true, "|URL|Protocol=p|Host=h|Path=/a/b", ""},
        {"URL:p:///h/a", true, "|URL|Protocol=p|Host=h|Path=/a", ""},
        {"URL:p://h", true, "|URL|Protocol=p|Host=h|Path=/", ""},
        {"URL:p://", false, "|URL|Protocol=p|Host=", "Bad Host/Server: "},
        {"URL:", false, "|URL", "Bad protocol: "},
        {"Glim:", true, "|Glim|Path=/", ""},
        {"Glim:/x/y", true, "|Glim|Path=/x/y", ""},
        {"ManPage:ls/1", true, "|ManPage|Cmd=ls|Section=1", ""},
        {"ManPage:ls", true, "|ManPage|Cmd=ls", ""},
        {"ManPage:/ls", false, "|ManPage", "Unrecognized Man Command: "},
        {"TaskCard:Copy files", true, "|TaskCard|Name=Copy files", ""},
        {"TaskCard:", false, "|TaskCard", "Unrecognized TaskCard Name: "},
        {"Quorvel:Intro", true, "|Quorvel|Title=Intro", ""},
        {"Quorvel:", false, "|Quorvel", "Need title of Quorvel: "},
        {"AppLaunch:xclock -digital -update 1", true,
         "|AppLaunch|Cmd=xclock|Args=-digital -update 1", ""},
        {"AppLaunch:xcalc", true, "|AppLaunch|Cmd=xcalc", ""},
        {"AppLaunch: x", false, "|AppLaunch", "Bad AppLaunch command: "},
        {"Gloss:term", true, "|Gloss|Term=term", ""},
        {"Gloss:book|term", true, "|Gloss|Book=book|Term=term", ""},
        {"Gloss:|term", false, "|Gloss", "Bad glossary definition: "},
        {"RelNotes:anything", true, "|RelNotes", ""},
        {"::x", false, "|", "Improper format. "},
        {"Nope:x", false, "|Nope", "Bad type. "},
        {"RelNotes", true, "|RelNotes", ""},
        {"Nope", false, "|Nope", "Bad type. "},
    };
    InfoTypeMgr registry(linkKinds, sizeof linkKinds / sizeof linkKinds[0]);
    JmStrArray configs;
    ASSERT_TRUE(registry.init("", configs));
    for (const Case& c : cases) {
        // New strings for each case, so that output from the case before cannot satisfy a check.
        // err must stay empty on success.
        JmStr rep, err;
        EXPECT_EQ(c.ok, registry.convert(c.link, rep, err, 0, 0)) << c.link;
        EXPECT_STREQ(c.rep, static_cast<char*>(rep)) << c.link;
        EXPECT_STREQ(c.err, static_cast<char*>(err)) << c.link;
    }
}

} // namespace
