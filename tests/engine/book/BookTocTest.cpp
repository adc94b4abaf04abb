// Tables of contents in each layout the compiler writes, read back entry by entry, with the
// record cache that layout 90 feeds.
#include <fstream>
#include "engine/base/os.h"
#include "engine/book/et.h"
#include "engine/book/etpriv.h"
#include "book_fixture.h"
#include "book_sample.h"

namespace {

// Entries of the sample's chapters and sections: chapter 5 (section 8), chapter 15
// (sections 18 and 23).
struct Expected {
    int layout;
    std::vector<EtElement> elements;
    std::vector<int> levels, firstChild, rightSibling;
};

class BookToc : public BookTest {
protected:
    void SetUp() override
    {
        BookTest::SetUp();
        et = book("sample", sampleBook(),
                  {"-t", "t6=chapter,sect:6", "-t", "t8=chapter,sect:8", "-t",
                   "t10=chapter,sect:10", "-t", "t90=chapter,sect:90"});
        ASSERT_NE(et, nullptr);
    }
    _Et* et = nullptr;
};

TEST_F(BookToc, EveryLayoutGivesTheSameTreeInItsOwnOrder)
{
    const Expected depthFirst = {
        0, {5, 8, 15, 18, 23}, {1, 2, 1, 2, 2}, {1, -1, 3, -1, -1}, {2, -1, -1, 4, -1}};
    const Expected breadthFirst = {
        0, {5, 15, 8, 18, 23}, {1, 1, 2, 2, 2}, {2, 3, -1, -1, -1}, {1, -1, -1, 4, -1}};
    for (int layout : {6, 8, 10, 90}) {
        SCOPED_TRACE(layout);
        const Expected& want = layout < 10 ? depthFirst : breadthFirst;
        ASSERT_EQ(ETopenTdir(et, ("t" + std::to_string(layout)).c_str()), 1);
        ASSERT_EQ(ETgetTocEntryCount(et), 5);
        EXPECT_EQ(EToptimalTocTraversalOrder(et), layout < 10 ? 1 : 0);
        EXPECT_EQ(ETtocTitleBearersAreCached(et), layout == 90 ? 1 : 0);
        std::vector<EtElement> elements;
        std::vector<int> levels, first, right;
        for (int i = 0; i < 5; i++) {
            EtElement el = 0;
            int level = 0;
            EXPECT_EQ(ETgetTocElement(et, i, &el, &level), 1);
            elements.push_back(el);
            levels.push_back(level);
            first.push_back(ETgetTocFirstChild(et, i));
            right.push_back(ETgetTocRightSibling(et, i));
        }
        EXPECT_EQ(elements, want.elements);
        EXPECT_EQ(levels, want.levels);
        EXPECT_EQ(first, want.firstChild);
        EXPECT_EQ(right, want.rightSibling);
        EXPECT_EQ(ETgetTocFirstChild(et, -2), 0);
        EXPECT_EQ(ETgetTocRightSibling(et, -2), -1);
        EXPECT_EQ(ETgetTocElement(et, 5, nullptr, nullptr), 0);
        EXPECT_EQ(ETgetTocRootIdx(et, 1), 0);
        EXPECT_EQ(ETgetTocRootIdx(et, 15), layout < 10 ? 2 : 1);
        EXPECT_EQ(ETgetTocRootIdx(et, 18), 3);
        EXPECT_EQ(ETgetTocRootIdx(et, 12), -1);
    }
}

TEST_F(BookToc, LayoutNinetyCarriesTitlesAndTheirRecords)
{
    ASSERT_EQ(ETopenTdir(et, "t90"), 1);
    EXPECT_EQ(ETgetTitleBearer(et, 0), 0u);
    ETenableTocCache(et, 1);
    EXPECT_EQ(ETgetTitleBearer(et, 0), 6u);
    EXPECT_EQ(ETgetTitleBearer(et, 1), 16u);
    // The cached records answer as the directory does.
    EXPECT_STREQ(ETgetText(et, 7), "One");
    EXPECT_EQ(ETgetParent(et, 6), 5u);
    EXPECT_EQ(ETreleaseTocContainer(et, 5), 1);
    EXPECT_EQ(ETreleaseTocContainer(et, 5), 0);
    EXPECT_EQ(ETreleaseTocTitleBearer(et, 6), 1);
    EXPECT_EQ(ETreleaseTocContainer(et, 12), 0);
    // Opening another name closes this one and turns the cache off.
    ASSERT_EQ(ETopenTdir(et, "t6"), 1);
    EXPECT_EQ(ETgetTitleBearer(et, 0), 0u);
}

// The dump names every entry by its title, whether the directory carries title bearers
// (layout 90) or not.
TEST_F(BookToc, TheDumpShowsEachEntrysTitle)
{
    for (const char* name : {"t6", "t90"}) {
        SCOPED_TRACE(name);
        std::string out;
        ASSERT_TRUE(runProgram({VORDIX_BOOKC, "dump", "-t", name, dir, "sample"}, &out));
        for (const char* entry : {"element 5 CHAPTER \"One\"", "element 8 SECT \"First\"",
                                  "element 15 CHAPTER \"Two\"", "element 23 SECT \"Third\""})
            EXPECT_NE(out.find(entry), std::string::npos) << entry << "\n" << out;
    }
}

// A title's SDATA references stand in the dump as they were written, between its texts.
TEST_F(BookToc, TheDumpKeepsTheReferencesOfATitle)
{
    const std::string doc =
        "<!DOCTYPE b [<!ELEMENT b - - (sect+)><!ELEMENT sect - - (title)>"
        "<!ELEMENT title - - (#PCDATA|em)*><!ELEMENT em - - (#PCDATA)>"
        "<!ENTITY amp SDATA \"[amp   ]\"><!ENTITY eacute SDATA \"[eacute]\">]>\n<b>"
        "<sect><title>Questions &amp; answers</title></sect>\n"
        "<sect><title>Caf&eacute;</title></sect>\n"
        "<sect><title>How to <em>frob</em>&amp;go\n</title></sect></b>\n";
    for (const char* layout : {"6", "90"}) {
        SCOPED_TRACE(layout);
        std::string name = std::string("titles") + layout;
        ASSERT_EQ(compileFile(name, write(name + ".src", doc),
                              {"-n", "-t", std::string("t=sect:") + layout}),
                  0)
            << readFile(lastErrors);
        std::string out;
        ASSERT_TRUE(runProgram({VORDIX_BOOKC, "dump", "-t", "t", dir, name}, &out));
        for (const char* title :
             {"SECT \"Questions &amp; answers\"", "SECT \"Caf&eacute;\"", "SECT \"How to frob&amp;go\""})
            EXPECT_NE(out.find(title), std::string::npos) << title << "\n" << out;
    }
}

TEST_F(BookToc, ARefusedDirectoryLeavesTheOpenOneInUse)
{
    ASSERT_EQ(ETopenTdir(et, "t8"), 1);
    std::string bytes = readFile(dir + "/books/sample/jqr/t10.tdr");
    bytes[19] = 5; // version 1.5
    write("books/sample/jqr/bad.tdr", bytes);
    EXPECT_EQ(ETopenTdir(et, "bad"), 0);
    EXPECT_TRUE(reported(6190));
    EXPECT_EQ(ETgetTocEntryCount(et), 5);
    EXPECT_EQ(ETgetTocFirstChild(et, 0), 1);
    EXPECT_EQ(ETopenTdir(et, "missing"), 0);
    ETcloseTdir(et);
    reports.clear();
    EXPECT_EQ(ETgetTocElement(et, 0, nullptr, nullptr), 0);
    EXPECT_TRUE(reported(6195));
}

// A document of `count` sections, each with a title, under one chapter.
std::string sections(int count)
{
    std::string s = "<!DOCTYPE b [<!ELEMENT b - - (chapter)><!ELEMENT chapter - - (sect*)>"
                    "<!ELEMENT sect - - (title)><!ELEMENT title - - (#PCDATA)>]>\n<b><chapter>";
    for (int i = 0; i < count; i++)
        s += "<sect><title>S" + std::to_string(i) + "</title></sect>\n";
    return s + "</chapter></b>\n";
}

// Layout 6 keeps an entry's subtree size in one byte: a chapter of 254 sections (255 entries)
// fits, one more section cannot be written and the compile fails saying so, writing nothing.
TEST_F(BookToc, LayoutSixRefusesASubtreeTooLargeForItsByte)
{
    struct {
        int sections;
        bool fits;
    } cases[] = {{254, true}, {255, false}};
    for (const auto& c : cases) {
        std::string name = "s" + std::to_string(c.sections);
        int status = compileFile(name, write(name + ".src", sections(c.sections)),
                                 {"-t", "t6=chapter,sect:6"});
        if (!c.fits) {
            EXPECT_NE(status, 0);
            EXPECT_NE(readFile(lastErrors).find("too large for layout 6"), std::string::npos)
                << readFile(lastErrors);
            EXPECT_EQ(OSfile((dir + "/books/" + name + "/jqr/t6.tdr").c_str()), 0);
            EXPECT_EQ(OSfile(bookFile(name, "edr").c_str()), 0);
            continue;
        }
        ASSERT_EQ(status, 0) << readFile(lastErrors);
        _Et* book = open(name);
        ASSERT_NE(book, nullptr);
        ASSERT_EQ(ETopenTdir(book, "t6"), 1);
        EXPECT_EQ(ETgetTocEntryCount(book), c.sections + 1);
        EXPECT_EQ(ETgetTocFirstChild(book, 0), 1);
        int children = 0;
        for (int i = ETgetTocFirstChild(book, 0); i > 0 && children <= c.sections;
             i = ETgetTocRightSibling(book, i))
            children++;
        EXPECT_EQ(children, c.sections);
    }
}

// The toc record cache holds at most 8193 records: the 8194th distinct record (the first of
// the 2732nd entry, each entry bringing its section, title and title text) empties it first.
TEST_F(BookToc, TheRecordCacheIsEmptiedBeforeItsRecord8194)
{
    const int entries = 2732;
    ASSERT_EQ(compileFile("many", write("many.src", sections(entries)), {"-t", "t=sect:90"}), 0)
        << readFile(lastErrors);
    _Et* book = open("many");
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(ETopenTdir(book, "t"), 1);
    ETenableTocCache(book, 1);
    EtElement first = 0, el = 0;
    for (int i = 0; i < entries - 1; i++) {
        ASSERT_EQ(ETgetTocElement(book, i, &el, nullptr), 1);
        if (i == 0)
            first = el;
    }
    EXPECT_EQ(book->dir->tocRecordCount, 8193);
    ASSERT_EQ(ETgetTocElement(book, entries - 1, &el, nullptr), 1);
    EXPECT_EQ(book->dir->tocRecordCount, 3);
    EXPECT_EQ(ETreleaseTocContainer(book, first), 0);
    EXPECT_EQ(ETreleaseTocContainer(book, el), 1);
    // The records read afresh say what the cached ones said.
    EXPECT_STREQ(ETgetText(book, el + 2), ("S" + std::to_string(entries - 1)).c_str());
    EXPECT_EQ(ETgetParent(book, first), 3u);
}

} // namespace
