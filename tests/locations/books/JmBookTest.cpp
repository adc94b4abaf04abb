// Books: hits mapped to their sections through the section table, the index part, element
// searches, result entries, flags and the book-list setters, open failures.
#include "BooksTestSupport.h"

#include <string>
#include <vector>

#include "locations/books/JmBook.h"
#include "locations/books/JmBookShelf.h"
#include "locations/books/JmLibrary.h"

namespace {

// Checks books through a library opened on a freshly compiled shelf. nest() compiles the small
// book with a given book-list line, opens the library on it and returns the book, or null when
// either step fails, so callers assert on it first. Searches then run on the book or on the whole
// library, and listed() collects the element ids of the result for comparison with the ids
// documented beside the book's source. The setter tests use a bare JmBook with no engine behind
// it.
class JmBookTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        shelf = dirs.file("shelf");
    }
    void TearDown() override
    {
        // The library's books live in the context, so they are closed before the base class
        // destroys it.
        lib.reallyClose();
        BooksTest::TearDown();
    }
    JmBook* nest(const std::string& bookLine = "<BOOK name=nest>")
    {
        if (!nestShelf(shelf, bookLine) ||
            lib.init(context, dirs.path().c_str(), shelf.c_str(), 1) != 1)
            return nullptr;
        return lib.bookShelfs(0)->books(0);
    }
    std::vector<unsigned long> listed(JmBook* book)
    {
        std::vector<unsigned long> out;
        for (unsigned long i = 0; i < book->bkItemsFnd(); i++)
            out.push_back(book->hitEids(static_cast<int>(i)));
        return out;
    }

    std::string shelf;
    JmLibrary lib;
};

TEST_F(JmBookTest, HitsListTheTitlesOfTheirInnermostSectionsOnce)
{
    JmBook* book = nest();
    ASSERT_NE(book, nullptr);
    // With gran 0 a hit is replaced by the title of its section; with gran 2 it stands for itself.
    // So gamma lists titles 4 and 18 in the first row, but 14 and 21, the text inside paragraphs
    // 13 and 20, further down.
    struct Case {
        const char* query;
        int gran;
        std::vector<unsigned long> titles;
    } cases[] = {
        // gamma follows the inner section inside section one: its section is one.
        {"gamma", 0, {4, 18}},
        {"alpha", 0, {4, 9}},
        {"beta", 0, {9}},
        {"<SECT>", 1, {4, 9, 18, 23}},
        {"index", 0, {}}, // only in the index part
        {"zzzqqq", 0, {}},
        {"gamma", 2, {14, 21}},
        {":<TITLE>", 2, {4, 9, 18, 23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        book->initResult();
        EXPECT_EQ(book->search(c.query, c.gran), 0);
        EXPECT_EQ(listed(book), c.titles);
    }
    EXPECT_EQ(book->indexEid(), 30u);
    // The four sections are one, inner, two and long.
    EXPECT_EQ(book->numEids(), 4u);
    // Every element of the book goes to the innermost section that holds it.
    book->initResult();
    // The expected title is found apart from the section table, by climbing to the nearest
    // ancestor with a TITLE child: 14 goes to 13, then to section 3, whose title is 4. Element 2
    // meets no title on its way to the root and is expected under the first section. From 30 on
    // lies the index part, which is refused with -1.
    for (unsigned long e = 2; e <= 32; e++) {
        unsigned long title = 0;
        for (unsigned long at = e; at && !title; at = QVMgetParent(book->bId(), at))
            title = QVMgetNamedChild(book->bId(), at, "TITLE");
        int k = book->okToAddEid(e);
        if (e >= 30) {
            EXPECT_EQ(k, -1) << e;
            continue;
        }
        ASSERT_GE(k, 0) << e;
        EXPECT_EQ(book->eids(JmBook::ROW_TITLE, static_cast<unsigned long>(k)), title ? title : 4)
            << e;
    }
}

TEST_F(JmBookTest, HitIndexesOutsideTheListGiveTheRoot)
{
    JmBook* book = nest();
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->search("gamma", 0), 0);
    ASSERT_EQ(book->bkItemsFnd(), 2u);
    EXPECT_EQ(book->hitEids(-1), 1u);
    EXPECT_EQ(book->hitEids(2), 1u);
    // Gamma occurs in paragraphs 13, 20 and 31, which makes three hits; the one in the index part
    // has no entry in the list of two.
    EXPECT_EQ(book->hits(nullptr), 3);
    book->initResult();
    EXPECT_EQ(book->hitEids(0), 1u);
    EXPECT_EQ(book->qId(), nullptr);
    EXPECT_EQ(book->hits(nullptr), 0);
}

TEST_F(JmBookTest, ABookWithoutSectionsListsItsRoot)
{
    // No element is called NOSUCH, so there is no section to map a hit to and the root, 1, stands
    // for the whole book.
    JmBook* book = nest("<BOOK name=nest titletag=NOSUCH>");
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->search("gamma", 0), 0);
    EXPECT_EQ(listed(book), std::vector<unsigned long> {1});
}

TEST_F(JmBookTest, AHiddenBookIsOpenedButNotSearched)
{
    JmBook* book = nest("<BOOK name=nest hide=1>");
    ASSERT_NE(book, nullptr);
    // Success here means only that nothing failed: the book is open, but no query was made.
    EXPECT_EQ(book->search("gamma", 0), 0);
    EXPECT_NE(book->bId(), nullptr);
    EXPECT_EQ(book->qId(), nullptr);
    EXPECT_EQ(book->bkItemsFnd(), 0u);
}

// An entry longer than the buffer's free room and one growth step is stored whole: a shelf
// title of 200 characters and a title of 500.
TEST_F(JmBookTest, LongResultEntriesAreStoredWhole)
{
    // The directory's name serves as the shelf title, so it must be set before nest() builds the
    // shelf.
    shelf = dirs.file(std::string(200, 's'));
    JmBook* book = nest();
    ASSERT_NE(book, nullptr);
    lib.setState(nullptr);
    lib.search("zeta", 0);
    ASSERT_EQ(lib.hits(), 1);
    std::string title;
    for (int i = 0; i < 50; i++)
        title += "word ";
    for (int i = 0; i < 50; i++)
        title += "more ";
    // The title has 503 characters, but the final "ccc" is missing: after the first 250 the limit
    // of 256 is not reached, so the next 250 are added whole, and then it stops.
    std::string entry = std::string(200, 's') + " - nest: " + title;
    EXPECT_EQ(std::string(lib.bookShelfs(0)->titlesPtr()[0]), entry);
    lib.resetDumpTitle();
    lib.dumpTitle(book->bId(), 23, 1);
    EXPECT_EQ(std::string(lib.curTitle()), title); // past 256 characters nothing more
}

TEST_F(JmBookTest, SelectionFlags)
{
    JmBook book;
    book.init("/shelf", "b", nullptr);
    book.setSelected(1);
    EXPECT_TRUE(book.selected());
    book.setBHidden(1);
    EXPECT_FALSE(book.selected());
    book.setSelected(1);
    EXPECT_FALSE(book.selected());
    // A hidden book can be neither selected nor opened. Once shown and opened it counts as
    // selected, and setSelected(0) does not change that.
    book.setOpened(1);
    EXPECT_FALSE(book.opened());
    book.setBHidden(0);
    book.setOpened(1);
    EXPECT_TRUE(book.selected());
    book.setSelected(0);
    EXPECT_TRUE(book.selected());
}

TEST_F(JmBookTest, BookListSetters)
{
    JmBook book;
    book.init("/shelf", "b", nullptr);
    EXPECT_STREQ(book.style(), "fulltext");
    EXPECT_STREQ(book.chapTag(), "INTRODUCTION,CHAPTER,APPENDIX");
    EXPECT_EQ(book.bType(), JmBook::GENERIC);
    book.setBkTitle("Guide");
    book.setVersion("2.0");
    EXPECT_STREQ(book.version(), "Guide\n2.0");
    book.setBkType("kwb_admin");
    EXPECT_EQ(book.bType(), JmBook::KWB_ADMIN);
    book.setBkType("other");
    EXPECT_EQ(book.bType(), JmBook::KWB_ADMIN);
    EXPECT_EQ(book.getGran(0), 1);
    EXPECT_TRUE(book.bIsValidTag("Everything"));
    EXPECT_FALSE(book.bIsValidTag("Sections"));
    // Three parallel lists, split at semicolons. Within a tag entry a space becomes "or" and a
    // comma "inside", and the empty entry between two semicolons is dropped, so TITLE is the
    // second tag.
    book.setSrchTags("SECT1 SECT2,CHAPTER;;TITLE;", "Sections;Titles;", "3;5;");
    EXPECT_STREQ(book.srchTags(), "<SECT1> or <SECT2> inside <CHAPTER>;<TITLE>;");
    EXPECT_TRUE(book.bIsValidTag("Sections"));
    // Entries count from 1. The second number, 5, comes back as 6, and index 9, past the end,
    // gives the same.
    EXPECT_EQ(book.getGran(2), 6);
    EXPECT_EQ(book.getGran(9), 6);
    EXPECT_STREQ(book.getTag(0), "");
    EXPECT_STREQ(book.getTag(2), "<TITLE>");
    EXPECT_STREQ(book.getTag(1), "<SECT1> or <SECT2> inside <CHAPTER>");
    book.setLastSearch(nullptr, 3);
    EXPECT_STREQ(book.lastSrchQ(), "");
    EXPECT_EQ(book.lastSrchI(), 3);
    JmBook copy;
    copy.clone(&book);
    EXPECT_STREQ(copy.name(), "b");
    EXPECT_STREQ(copy.srchTags(), book.srchTags());
    EXPECT_EQ(copy.bId(), nullptr);
}

TEST_F(JmBookTest, AnOpenFailureIsPostedUnlessQuiet)
{
    ASSERT_NE(nest(), nullptr);
    JmBook* missing = new JmBook();
    missing->init(shelf.c_str(), "missing", lib.bookShelfs(0));
    lib.bookShelfs(0)->addNew(missing);
    EXPECT_EQ(missing->open(1), 0);
    EXPECT_EQ(postedError(), "");
    // Read before view() makes engine calls of its own; the code decides which of the two messages
    // is expected.
    int error = QVMgetError();
    EXPECT_EQ(missing->view(), 0);
    EXPECT_EQ(postedError(), error == 6 ? "outdated missing" : "cannot open missing");
    forgetPosted();
    EXPECT_EQ(missing->search("gamma", 0), -1);
    EXPECT_EQ(postedError(), "");
}

} // namespace

namespace {

// A granularity tag makes the sections its elements, titled by their title child; a granule
// without one lists no element, which the shelf shows as a blank entry.
TEST_F(JmBookTest, GranulesAreTitledByTheirTitleChild)
{
    // Gamma lies in two paragraphs, neither with a TITLE child, yet the second row lists a single
    // 0: equal entries are kept once.
    struct Case {
        const char* bookLine;
        std::vector<unsigned long> titles;
        const char* firstEntry;
    } cases[] = {
        {"<BOOK name=nest grantag=SECT>", {4, 18}, "shelf - nest: One"},
        {"<BOOK name=nest grantag=P>", {0}, " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bookLine);
        // The library is closed before the shelf path changes, and again at the end of the round,
        // before fresh removes the directory that holds the open book.
        lib.reallyClose();
        TempDir fresh;
        shelf = fresh.file("shelf");
        JmBook* book = nest(c.bookLine);
        ASSERT_NE(book, nullptr);
        lib.setState(nullptr);
        lib.search("gamma", 0);
        EXPECT_EQ(listed(book), c.titles);
        ASSERT_NE(lib.bookShelfs(0)->titlesPtr(), nullptr);
        EXPECT_STREQ(lib.bookShelfs(0)->titlesPtr()[0], c.firstEntry);
        lib.reallyClose();
    }
}

} // namespace
