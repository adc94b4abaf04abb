// The annotation list's filters, rows and filter-group files over a book's annotations of
// several owners, dates, types and access classes.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <fstream>
#include <sstream>

#include "AwinTestSupport.h"
#include "engine/annot/ann.h"
#include "jqr/awin/AwinFilter.h"
#include "jqr/awin/AwinGroups.h"
#include "jqr/awin/AwinRows.h"
#include "platform/ostrel/savedoor.h"
#include "support/SaveCases.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

namespace {

// One annotation, its fields in the order ANNOTaddItem takes them after the book. Access 0 is
// listed as Private and 1 as Public.
struct Note {
    long element;
    const char* title;
    const char* owner;
    int access;
    long time;
    const char* type;
};

// The rows are chosen to separate the criteria: two share element 10, the titles "Intro" and
// "intro again" differ in case, and "Setup" lies one day before 1 January 1988, where the default
// date range begins.
const Note NOTES[] = {
    {10, "Intro", "ann", 0, noonOf(1990, 3, 4), "note"},
    {10, "intro again", "bob", 1, noonOf(2001, 7, 8), "link"},
    {20, "Setup", "ann", 1, noonOf(1987, 12, 31), "note"},
    {30, "Zeta", "carl", 0, noonOf(2020, 1, 2), "Bookmark"},
    {40, "Alpha", "bob", 0, noonOf(2010, 5, 6), "note"},
};

class AwinCore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With local time fixed to UTC, the day limits that the filters work out do not depend on
        // the machine's own zone.
        setenv("TZ", "UTC", 1);
        tzset();
        book = ANNOTnew("notes", "guide", 1);
        // Items go in front of an element's others: add the later one first.
        for (int i = (int)(sizeof NOTES / sizeof NOTES[0]) - 1; i >= 0; i--) {
            const Note& n = NOTES[i];
            ANNOTaddItem(book, n.element, n.title, n.owner, n.access, n.time, n.type, "eid", "0");
        }
    }
    void TearDown() override { ANNOTdestroy(book); }
    // Gives the titles of a set in the default row order, which is by title. Building rows applies
    // no date limits, so "Setup" appears here although a filter run with empty dates drops it.
    std::vector<std::string> titlesOf(_Annot* set)
    {
        AwinFilter f;
        AWINdefaultFilter(&f);
        std::vector<std::string> out;
        for (const AwinRow& row : AWINbuildRows(set, f, {"Private", "Public"}))
            out.push_back(row.title);
        return out;
    }
    _Annot* book = nullptr;
    TempDir dir;
};

// Stands in for the location test: accepts elements 10 and 20 and counts its calls in the integer
// that the caller passes along.
int inSectionTwenty(void* asked, long element)
{
    ++*static_cast<int*>(asked);
    return element == 20 || element == 10;
}

TEST_F(AwinCore, EachCriterionKeepsItsRows)
{
    long now = noonOf(2024, 6, 1);
    // In the filter text, access and type count from 1 and leave 0 for no limit, so access='1'
    // keeps the annotations stored with access 0. Title patterns respect case, type names do not:
    // "BOOKMARK" finds "Bookmark". A pattern with an unclosed bracket matches nothing rather than
    // everything.
    struct Case {
        const char* text; // filter text as a group holds it
        const char* typeName;
        int location;
        std::vector<std::string> titles;
    } cases[] = {
        {"", nullptr, 0, {"Alpha", "Intro", "intro again", "Zeta"}},
        {"emonth='12' eday='31' eyear='15'", nullptr, 0, {"Alpha", "Intro", "intro again"}},
        {"title='Intro'", nullptr, 0, {"Intro"}},
        {"title='Intro*'", nullptr, 0, {"Intro"}},
        {"title='*ntro*'", nullptr, 0, {"Intro", "intro again"}},
        {"title='{Alpha,Zeta}'", nullptr, 0, {"Alpha", "Zeta"}},
        {"title='[unclosed'", nullptr, 0, {}},
        {"owner='bob'", nullptr, 0, {"Alpha", "intro again"}},
        {"owner='?nn'", nullptr, 0, {"Intro"}},
        {"access='1'", nullptr, 0, {"Alpha", "Intro", "Zeta"}},
        {"access='2'", nullptr, 0, {"intro again"}},
        {"type='2'", "BOOKMARK", 0, {"Zeta"}},
        {"type='1'", "Note", 0, {"Alpha", "Intro"}},
        {"smonth='1' sday='1' syear='01' emonth='12' eday='31' eyear='10'",
         nullptr,
         0,
         {"Alpha", "intro again"}},
        {"syear='96' eyear='21'", nullptr, 0, {"Alpha", "intro again", "Zeta"}},
        {"", nullptr, 1, {"Intro", "intro again"}},
    };
    for (const Case& c : cases) {
        AwinFilter f;
        AWINparseFilter(c.text, &f);
        long from = 0, to = 0;
        ASSERT_TRUE(AWINfilterTimes(f, now, &from, &to)) << c.text;
        int asked = 0;
        // The type name is handed over only when the filter selects a type. The result is a
        // separate set that the caller must destroy.
        _Annot* kept = AWINrunFilter(book, f, from, to, f.type ? c.typeName : nullptr, c.location,
                                     inSectionTwenty, &asked);
        EXPECT_EQ(titlesOf(kept), c.titles) << c.text;
        if (c.location == 1) {
            // Four and not five: the default dates have already dropped "Setup", so the callback
            // is never asked about element 20 even though it would accept it.
            EXPECT_EQ(asked, 4) << "asked once for each annotation the other criteria left";
        }
        ANNOTdestroy(kept);
    }
    // The book's own set is never changed.
    EXPECT_EQ(titlesOf(book).size(), 5u);
}

TEST_F(AwinCore, DatesReadWithTheirPivot)
{
    // Two-digit years from 88 up belong to the 1900s and lower ones to the 2000s, so 88 gives 1988
    // and 87 gives 2087. The row for 87 also shows that a start after the end still counts as
    // valid: only unreadable or out-of-range fields are refused.
    struct Case {
        const char *month, *day, *year;
        bool valid;
        int fullYear;
    } cases[] = {
        {"3", "4", "96", true, 1996}, {"3", "4", "88", true, 1988}, {"3", "4", "87", true, 2087},
        {"3", "4", "05", true, 2005}, {"3", "4", "0", true, 2000},  {"13", "4", "96", false, 0},
        {"0", "4", "96", false, 0},   {"3", "32", "96", false, 0},  {"3", "x", "96", false, 0},
    };
    for (const Case& c : cases) {
        AwinFilter f;
        AWINdefaultFilter(&f);
        f.smonth = c.month;
        f.sday = c.day;
        f.syear = c.year;
        long from = 0, to = 0;
        EXPECT_EQ(AWINfilterTimes(f, noonOf(2024, 1, 1), &from, &to), c.valid) << c.year;
        if (c.valid) {
            time_t t = from;
            struct tm local;
            localtime_r(&t, &local);
            EXPECT_EQ(local.tm_year + 1900, c.fullYear) << c.year;
        }
    }
    // Empty fields: 1 January 1988 to the end of today.
    AwinFilter f;
    AWINdefaultFilter(&f);
    long from = 0, to = 0;
    ASSERT_TRUE(AWINfilterTimes(f, noonOf(2024, 6, 1), &from, &to));
    // noonOf gives midday, so taking off twelve hours gives the first second of the day, and
    // adding twelve hours less one second gives 23:59:59.
    EXPECT_EQ(from, noonOf(1988, 1, 1) - 12 * 3600);
    EXPECT_EQ(to, noonOf(2024, 6, 1) + 12 * 3600 - 1);
}

TEST_F(AwinCore, RowsSortByEachColumn)
{
    AwinFilter f;
    AWINdefaultFilter(&f);
    // Ties fall to the keys that follow in the order. With type in front, title moves back to
    // type's old place and owner and date decide next: of the three notes, ann's come before
    // bob's, and her "Setup" of 1987 before "Intro" of 1990. Titles compare without regard to
    // case, or "intro again" would come after "Zeta".
    struct Case {
        int key;
        std::vector<std::string> titles;
    } cases[] = {
        {AWIN_TITLE, {"Alpha", "Intro", "intro again", "Setup", "Zeta"}},
        {AWIN_OWNER, {"Intro", "Setup", "Alpha", "intro again", "Zeta"}},
        {AWIN_DATE, {"Setup", "Intro", "intro again", "Alpha", "Zeta"}},
        {AWIN_TYPE, {"Zeta", "intro again", "Setup", "Intro", "Alpha"}},
        {AWIN_ACCESS, {"Intro", "Alpha", "Zeta", "Setup", "intro again"}},
        {AWIN_LOCATION, {"Intro", "intro again", "Setup", "Zeta", "Alpha"}},
    };
    for (const Case& c : cases) {
        // The key moves to the front; the one that stood there takes its place.
        AWINdefaultFilter(&f);
        // This finds the wanted key only because the default order holds each key at its own
        // index, so the filter is reset before every case.
        std::swap(f.sortOrder[0], f.sortOrder[c.key]);
        std::vector<std::string> titles;
        for (const AwinRow& row : AWINbuildRows(book, f, {"Private", "Public"}))
            titles.push_back(row.title);
        EXPECT_EQ(titles, c.titles) << "key " << c.key;
    }
    // Texts in their columns: a title of 19 characters whole, of 20 cut; hidden columns go.
    _Annot* set = ANNOTnew("s", "b", 1);
    // The title column is 20 characters wide with a blank at its end. Nineteen characters fit; a
    // longer title keeps 17 and gets two dots. The owner column works the same way at width 10, so
    // "an-owner-long" becomes "an-owne..".
    ANNOTaddItem(set, 1, "nineteen characters", "an-owner-long", 0, noonOf(2000, 1, 1), "t", "",
                 "");
    ANNOTaddItem(set, 2, "twenty characters!!!", "o", 1, noonOf(2000, 1, 1), "t", "", "");
    AWINdefaultFilter(&f);
    f.hidden[0] = AWIN_DATE;
    f.hidden[1] = AWIN_TYPE;
    // hiddenLast is the index of the last used slot in hidden, not a count: 1 means that two
    // columns are hidden.
    f.hiddenLast = 1;
    std::vector<AwinRow> rows = AWINbuildRows(set, f, {"Private", "Public"});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "nineteen characters an-owne.. Private   1         ");
    EXPECT_EQ(rows[1].text, "twenty characters.. o         Public    2         ");
    std::string headings[] = {"Title", "Owner", "Date", "Type", "Access", "Location"};
    EXPECT_EQ(AWINheading(f, headings), "Title               Owner     Access    Location  ");
    ANNOTdestroy(set);
}

// Two rows that read the same: the row chosen is the annotation deleted.
TEST_F(AwinCore, DeletingOneOfTwoSameRowsDeletesTheChosenOne)
{
    // The later addition stands in front, so the annotation of type "first" is number 1 of element
    // 5 and "second" is number 2. Hiding the type column makes their rows read the same.
    _Annot* set = ANNOTnew("s", "b", 1);
    ANNOTaddItem(set, 5, "Same", "ann", 0, noonOf(2000, 1, 1), "second", "", "");
    ANNOTaddItem(set, 5, "Same", "ann", 0, noonOf(2000, 1, 1), "first", "", "");
    AwinFilter f;
    AWINdefaultFilter(&f);
    f.hidden[0] = AWIN_TYPE;
    std::vector<AwinRow> rows = AWINbuildRows(set, f, {"Private", "Public"});
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].text, rows[1].text);
    for (int chosen = 0; chosen < 2; chosen++) {
        // Each round deletes from a fresh copy, so the second round again starts with both
        // annotations.
        _Annot* copy = AWINcopyAnnots(set);
        std::vector<AwinRow> shown = AWINbuildRows(copy, f, {"Private", "Public"});
        std::string gone = shown[chosen].type;
        // Element and nth together identify the annotation, since the text of the row cannot. nth
        // is its place among the annotations of that element.
        ASSERT_EQ(ANNOTdeleteItem(copy, shown[chosen].element, shown[chosen].nth), 0);
        const char* left = nullptr;
        ASSERT_EQ(
            ANNOTgetItem(copy, 5, 1, nullptr, nullptr, nullptr, nullptr, &left, nullptr, nullptr),
            1);
        // The remaining annotation has moved up to number 1, and its type shows which one was
        // deleted. Asking for number 2 must then find nothing.
        EXPECT_NE(std::string(left), gone) << "row " << chosen;
        EXPECT_EQ(
            ANNOTgetItem(copy, 5, 2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            0);
        ANNOTdestroy(copy);
    }
    ANNOTdestroy(set);
}

TEST_F(AwinCore, GroupsSavedReadBackAndExported)
{
    std::vector<AwinGroup> groups(4);
    // This name and the 300-character title and owner below would together pass the length limit
    // of a line, so they exercise the shortening.
    std::string longName(200, 'n');
    const char* names[] = {"Mine", "it's \"quoted\"", longName.c_str(), "dates"};
    for (int i = 0; i < 4; i++) {
        AWINdefaultFilter(&groups[i].filter);
        groups[i].name = names[i];
    }
    groups[0].filter.owner = "ann";
    // Keys 0 and 2 trade places so that the order still holds each key once; an order with a
    // repeated key would be replaced by the default when read.
    groups[0].filter.sortOrder[0] = 2;
    groups[0].filter.sortOrder[2] = 0;
    groups[0].filter.hidden[0] = 3;
    groups[1].filter.title = "a 'b' c";
    groups[1].filter.access = 2;
    groups[2].filter.title = std::string(300, 't');
    groups[2].filter.owner = std::string(300, 'o');
    groups[3].filter.smonth = "1";
    groups[3].filter.syear = "96";
    groups[3].filter.type = 3;
    std::string path = dir.path() + "/groups";
    char why[SAVEDOOR_WHY_MAX];
    ASSERT_TRUE(AWINwriteGroups(path.c_str(), groups, why, sizeof why));
    std::vector<AwinGroup> read;
    ASSERT_TRUE(AWINreadGroups(path.c_str(), &read));
    ASSERT_EQ(read.size(), groups.size());
    for (size_t i = 0; i < groups.size(); i++) {
        EXPECT_LE(AWINgroupLine(groups[i]).size(), (size_t)AWIN_LINE_MAX);
        // What was written reads back as written.
        EXPECT_EQ(AWINgroupLine(read[i]), AWINgroupLine(groups[i])) << i;
    }
    // Double quotes are dropped from a value, while single quotes inside it survive.
    EXPECT_EQ(read[1].name, "it's quoted");
    EXPECT_EQ(read[1].filter.title, "a 'b' c");
    EXPECT_EQ(read[0].filter.sortOrder[0], 2);
    EXPECT_TRUE(AWINisHidden(read[0].filter, 3));
    // The year stays as the two digits typed; the century is worked out only when the filter's
    // times are computed.
    EXPECT_EQ(read[3].filter.syear, "96");

    // The export: the filtered working copy as an annotation list, read by the store and by
    // onsgmls.
    AwinFilter f;
    AWINparseFilter("owner='bob'", &f);
    long from = 0, to = 0;
    ASSERT_TRUE(AWINfilterTimes(f, noonOf(2024, 6, 1), &from, &to));
    _Annot* kept = AWINrunFilter(book, f, from, to, nullptr, 0, nullptr, nullptr);
    std::string exported = dir.path() + "/export.annots";
    ASSERT_EQ(ANNOTsave(kept, exported.c_str(), ANNOT_MASK_ALL), 0);
    _Annot* back = ANNOTnew("x", "Awin", -1);
    ASSERT_EQ(ANNOTload(back, exported.c_str()), 0);
    EXPECT_EQ(titlesOf(back), (std::vector<std::string> {"Alpha", "intro again"}));
    ANNOTdestroy(back);
    ANNOTdestroy(kept);
    // The exported list brings no document type of its own, so this prolog declares one. onsgmls
    // reads the two files in the order given as a single document, which is why the prolog must
    // come first.
    std::string prolog = dir.path() + "/prolog.sgml";
    std::ofstream(prolog) << "<!DOCTYPE ANNOTLIST [\n"
                             "<!ELEMENT ANNOTLIST - - (LINK*)>\n"
                             "<!ATTLIST ANNOTLIST name CDATA #IMPLIED owner CDATA #IMPLIED "
                             "book CDATA #IMPLIED rev CDATA #IMPLIED>\n"
                             "<!ELEMENT LINK - - (SOURCE, TARGET)>\n"
                             "<!ATTLIST LINK type CDATA #IMPLIED access CDATA #IMPLIED "
                             "time CDATA #IMPLIED title CDATA #IMPLIED comment CDATA #IMPLIED>\n"
                             "<!ELEMENT (SOURCE|TARGET) - O EMPTY>\n"
                             "<!ATTLIST (SOURCE|TARGET) value CDATA #IMPLIED type CDATA #IMPLIED "
                             "handler CDATA #IMPLIED>\n]>\n";
    std::string out = dir.path() + "/esis", err = dir.path() + "/esis.err";
    ASSERT_EQ(runProgramToFiles({"onsgmls", prolog, exported}, out, err), 0);
    std::ifstream esis(out);
    std::stringstream text;
    text << esis.rdbuf();
    // In the output of onsgmls an attribute line is the letter A followed by the name, so ATITLE
    // is the TITLE attribute, its name folded to upper case.
    EXPECT_NE(text.str().find("ATITLE CDATA intro again"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("ATITLE CDATA Alpha"), std::string::npos);
    // onsgmls writes a line holding only C when the document conforms; the line breaks on both
    // sides keep other text with a C from matching.
    EXPECT_NE(text.str().find("\nC\n"), std::string::npos) << "a conforming document";
}

// Orders, hidden keys and counts from a file are checked before they are used.
// A filter-group file whose lines name no group is damaged: refused rather than read as
// nameless groups. Blank lines between groups are passed over.
TEST(AwinGroupFile, ADamagedFileIsRefused)
{
    TempDir dir;
    // One bad line is enough to refuse the whole file, even after a good group. The binary text is
    // given with its length because it contains zero bytes.
    const struct {
        std::string text;
        bool read;
        size_t groups;
    } cases[] = {
        {"filtername=a title=x\n\nfiltername=b\n", true, 2},
        {"filtername=a\ngarbage line\n", false, 0},
        {std::string("\x7f" "ELF\1\1\0\0 binary\n", 15), false, 0},
    };
    for (const auto& c : cases) {
        std::string path = dir.write("groups", c.text);
        std::vector<AwinGroup> read;
        EXPECT_EQ(AWINreadGroups(path.c_str(), &read), c.read) << c.text;
        if (c.read) {
            EXPECT_EQ(read.size(), c.groups) << c.text;
        }
    }
}

TEST(AwinFilterText, ValuesFromFilesAreValidated)
{
    // A sort order must hold each of the six keys 0 to 5 exactly once, or the default order is
    // used. In the hidden list 9 marks an unused slot; a repeated key, an unknown key or a gap
    // before a used slot, as in 909999, resets the whole list.
    struct Case {
        const char* text;
        const char* order;
        const char* hidden;
        // The stored maxval is not taken at its word: 99 with six hidden keys becomes 5, and 4
        // with one hidden key becomes 0. Since 0 also goes with an empty list, the first slot has
        // to be looked at to tell the two apart.
        int last;
    } cases[] = {
        {"sortorder='543210' hidden='019999' maxval='1'", "543210", "019999", 1},
        {"sortorder='553210'", "012345", "999999", 0},
        {"sortorder='0123'", "012345", "999999", 0},
        {"sortorder='01234x'", "012345", "999999", 0},
        {"hidden='7' maxval='5'", "012345", "999999", 0},
        {"hidden='909999' maxval='1'", "012345", "999999", 0},
        {"hidden='001999'", "012345", "999999", 0},
        {"hidden='012345' maxval='99'", "012345", "012345", 5},
        {"hidden='299999' maxval='4'", "012345", "299999", 0},
    };
    for (const Case& c : cases) {
        AwinFilter f;
        AWINparseFilter(c.text, &f);
        std::string order, hidden;
        for (int i = 0; i < AWIN_KEYS; i++) {
            // Every valid key and the unused mark 9 are single digits, so each slot turns into one
            // character and the arrays can be compared as text.
            order += (char)('0' + f.sortOrder[i]);
            hidden += (char)('0' + f.hidden[i]);
        }
        EXPECT_EQ(order, c.order) << c.text;
        EXPECT_EQ(hidden, c.hidden) << c.text;
        EXPECT_EQ(f.hiddenLast, c.last) << c.text;
    }
}

} // namespace

TEST(AwinGroups, AreSavedThroughTheSaveDoor)
{
    std::vector<AwinGroup> groups(1);
    groups[0].name = "mine";
    // The shared save cases choose the file names and call this function for them. It reports only
    // whether the write succeeded; the reason left in the buffer is not looked at.
    expectSaveCases(
        [&](const std::string& name) {
            char why[SAVEDOOR_WHY_MAX];
            return AWINwriteGroups(name.c_str(), groups, why, sizeof why);
        });
}
