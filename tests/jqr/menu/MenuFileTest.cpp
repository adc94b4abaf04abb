// The menu-file reader headless: what each start tag becomes, value limits, case, and the
// reports for what does not belong in a menu file.
#include <gtest/gtest.h>

#include <string>

#include "jqr/menu/MenuFile.h"
#include "support/TempDir.h"
#include "../ToolkitTestSupport.h"

namespace {

// Takes one text through the reader: the constructor writes it to a file in a temporary directory,
// reads that file and keeps the status, so a test only looks at the members. reports is a member
// declared before file, so it already exists when the constructor body calls read, and it is
// destroyed after file.
struct Read {
    explicit Read(const std::string& text)
    {
        engineDataDir();
        path = dir.write("menu.rc", text);
        status = file.read(path.c_str());
    }
    TempDir dir;
    std::string path;
    ToolkitReports reports;
    MenuFile file {nullptr};
    // Neither of the results the tests expect from read (1 and 0), so a status that was never set
    // can't pass for one.
    int status = -1;
};

} // namespace

// The text mixes upper and lower case in tag and attribute names, and double-quoted, single-quoted
// and bare values. All of these must read alike, one entry for each of the five start tags.
TEST(MenuFile, StartTagsBecomeEntriesInOrder)
{
    Read r("<MENU command=\"file\" label='File' mnemonic=F>\n"
           "<item PARENT=file Command=close label=\"Close it\" accel=w help='Shuts it'>\n"
           "<Item parent=file genre=separator>\n"
           "<OPTION name=x value=y>\n"
           "<menu command=view genre=exclusive>\n");
    // The two ASSERT lines stop the test before e[0] to e[4] are touched if fewer entries were
    // read.
    ASSERT_EQ(r.status, 1);
    ASSERT_EQ(r.file.entries.size(), 5u);
    const _MenuFileEntry* e = r.file.entries.data();
    EXPECT_EQ(e[0].element, MENU_FILE_MENU);
    EXPECT_STREQ(e[0].command, "file");
    EXPECT_STREQ(e[0].label, "File");
    EXPECT_STREQ(e[0].mnemonic, "F");
    // An attribute the tag doesn't give is an empty string, not null: EXPECT_STREQ tells the two
    // apart.
    EXPECT_STREQ(e[0].parent, "");
    EXPECT_EQ(e[1].element, MENU_FILE_ITEM);
    EXPECT_STREQ(e[1].parent, "file");
    EXPECT_STREQ(e[1].command, "close");
    EXPECT_STREQ(e[1].label, "Close it");
    EXPECT_STREQ(e[1].accel, "w");
    EXPECT_STREQ(e[1].help, "Shuts it");
    EXPECT_EQ(e[1].genre, MENU_GENRE_ITEM);
    EXPECT_EQ(e[1].line, 2);
    EXPECT_EQ(e[2].genre, MENU_GENRE_SEPARATOR);
    EXPECT_EQ(e[3].element, MENU_FILE_OPTION);
    // A menu may be exclusive; an item with the same genre is reported instead, as a later test
    // shows.
    EXPECT_EQ(e[4].genre, MENU_GENRE_EXCLUSIVE);
    EXPECT_TRUE(r.reports.reports.empty());
}

TEST(MenuFile, GenresAsCodes)
{
    // A missing, empty or unknown genre falls back to MENU_GENRE_ITEM, and the entry is kept.
    struct Case {
        const char* genre;
        int code;
    } cases[] = {{"", MENU_GENRE_ITEM},
                 {"genre=item", MENU_GENRE_ITEM},
                 {"genre=separator", MENU_GENRE_SEPARATOR},
                 {"genre=radio", MENU_GENRE_RADIO},
                 {"genre=default", MENU_GENRE_DEFAULT},
                 {"genre=whatever", MENU_GENRE_ITEM},
                 {"genre=''", MENU_GENRE_ITEM}};
    for (const Case& c : cases) {
        Read r(std::string("<ITEM command=a ") + c.genre + ">\n");
        ASSERT_EQ(r.file.entries.size(), 1u) << c.genre;
        EXPECT_EQ(r.file.entries[0].genre, c.code) << c.genre;
    }
}

// The 100 L's are cut to 63 and the 300 h's to 255. The short label after them shows that the
// reader takes up the next attribute properly once it has cut a long value.
TEST(MenuFile, ValuesKeepTheirFirst63CharactersHelp255)
{
    std::string long100(100, 'L'), help300(300, 'h');
    Read r("<ITEM command=\"" + long100 + "\" help=\"" + help300 + "\" label=x>\n");
    ASSERT_EQ(r.file.entries.size(), 1u);
    // Building a std::string stops at the terminating null, so the comparison also checks that a
    // cut value is still terminated.
    EXPECT_EQ(std::string(r.file.entries[0].command), long100.substr(0, 63));
    EXPECT_EQ(std::string(r.file.entries[0].help), help300.substr(0, 255));
    EXPECT_STREQ(r.file.entries[0].label, "x");
}

// Five start tags leave two entries, a and d. The unknown element and the two items with a toggle
// genre cost one report each, hence the count of 3, while the status stays 1.
TEST(MenuFile, UnknownElementsAndUndefinedGenresAreReportedAndReadingGoesOn)
{
    Read r("<MENU command=a>\n<BOGUS>\n<ITEM command=b genre=exclusive>\n"
           "<ITEM command=c genre=nonexclusive>\n<ITEM command=d>\n");
    ASSERT_EQ(r.status, 1);
    ASSERT_EQ(r.file.entries.size(), 2u);
    EXPECT_STREQ(r.file.entries[1].command, "d");
    EXPECT_EQ(r.reports.count(4170), 3);
    EXPECT_TRUE(r.reports.said(r.path + ", line 2"));
    EXPECT_TRUE(r.reports.said(r.path + ", line 3"));
}

// The stray </BOGUS> passes without a report, although a <BOGUS> start tag would give one.
TEST(MenuFile, EndTagsTextAndCommentsAreIgnored)
{
    Read r("<!-- a comment -->\n<MENU command=a>some text</MENU>\n<?pi?>\n<ITEM command=b>\n"
           "</ITEM></BOGUS>\n");
    ASSERT_EQ(r.file.entries.size(), 2u);
    EXPECT_STREQ(r.file.entries[1].command, "b");
    EXPECT_TRUE(r.reports.reports.empty()) << r.reports.reports.size();
}

// Text without markup, or nothing: the file was read, holding an error.
TEST(MenuFile, AFileWithoutMarkupIsReadAndReported)
{
    for (const char* text : {"just words\n", ""}) {
        Read r(text);
        EXPECT_EQ(r.status, 1) << text;
        EXPECT_TRUE(r.file.entries.empty());
        EXPECT_EQ(r.reports.count(4170), 1) << text;
        EXPECT_TRUE(r.reports.said(r.path + ", line 1")) << text;
    }
}

// A status of 0 means that no file was read, for a missing path as for a null one; a file that was
// read but holds errors gives 1.
TEST(MenuFile, AFileThatCannotBeOpenedGivesNothing)
{
    engineDataDir();
    MenuFile file(nullptr);
    EXPECT_EQ(file.read("/nonexistent/menu.rc"), 0);
    EXPECT_EQ(file.read(nullptr), 0);
    EXPECT_TRUE(file.entries.empty());
}

TEST(MenuFile, TheShippedMenuFilesReadCleanly)
{
    for (const char* name : {"edit", "rwin"}) {
        // Made anew for each name, so a report from the first file isn't counted against the
        // second.
        ToolkitReports reports;
        MenuFile file(nullptr);
        std::string path = std::string(engineDataDir()) + "/config/C/vordix/" + name + ".rc";
        EXPECT_EQ(file.read(path.c_str()), 1) << name;
        EXPECT_GT(file.entries.size(), 5u) << name;
        EXPECT_TRUE(reports.reports.empty()) << name << ": " << reports.reports.size();
    }
}

TEST(MenuFile, TokenizerErrorsNameTheFileAndLine)
{
    Read r("<ITEM command=a>\n<!BOGUS>\n<ITEM command=b>\n");
    ASSERT_EQ(r.status, 1);
    EXPECT_EQ(r.file.entries.size(), 2u);
    EXPECT_TRUE(r.reports.said("SGML error in entity " + r.path + ", line 2"))
        << r.reports.reports.size();
}
