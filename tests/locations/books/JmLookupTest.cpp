// Element locators, exact title matches, element text and the view target, on the small book
// "nest" (its element ids are listed in BooksTestSupport.cpp).
#include "BooksTestSupport.h"

#include <string>

#include "locations/books/JmBook.h"
#include "locations/books/JmBookShelf.h"
#include "locations/books/JmLibrary.h"
#include "platform/wf/WfApp.h"

namespace {

// Turns locators and phrases into element ids, and those into title texts and a view target, all
// on one small open book. SetUp writes a one-book shelf, loads it and opens the book, since the
// engine id that the lookups take comes from opening. The later tests build on the same steps: a
// locator gives an element, and the element or the last viewed one becomes the target.
class JmLookupTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        shelf = dirs.file("shelf");
        ASSERT_TRUE(nestShelf(shelf, "<BOOK name=nest>"));
        ASSERT_EQ(lib.init(context, dirs.path().c_str(), shelf.c_str(), 1), 1);
        book = lib.bookShelfs(0)->books(0);
        ASSERT_EQ(book->open(1), 1);
        QvmBookId opened = book->bId();
        // Opening an open book again succeeds and keeps its id, so ids already handed out stay
        // good.
        ASSERT_EQ(book->open(1), 1);
        ASSERT_EQ(book->bId(), opened);
    }
    void TearDown() override
    {
        lib.reallyClose();
        BooksTest::TearDown();
    }

    std::string shelf;
    JmLibrary lib;
    JmBook* book = nullptr;
};

TEST_F(JmLookupTest, LocatorsResolveToElements)
{
    // A number in idmatch names the element itself, an attribute and value look it up, and a query
    // takes its first hit. Whatever finds nothing gives 0, and so do an unclosed query and the
    // parent of the root.
    struct Case {
        const char* locator;
        unsigned long eid;
    } cases[] = {
        {"idmatch(8)", 8},
        {"parent(idmatch(9))", 8},
        {"ancestor(idmatch(10))", 9},
        {"lsibling(idmatch(8))", 6},
        {"rsibling(idmatch(8))", 13},
        {"idmatch(ID,inner)", 8},
        {"parent(idmatch(ID,two))", 2},
        {"idmatch(,x)", 0},
        {"parent(idmatch(,x))", 0},
        {"idmatch(abc)", 0},
        {"parent(idmatch(1))", 0},
        {"query(", 0},
        {"parent(query(", 0},
        {"<TITLE>", 4},
        {"query(<TITLE>)", 4},
        {"parent(query(<TITLE>))", 3},
        {"query(gamma)", 14},
        {"query(zzzqqq)", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JmLibrary::getAttrib(book->bId(), c.locator, 0), c.eid) << c.locator;
    EXPECT_EQ(JmLibrary::getAttrib(nullptr, "idmatch(8)", 0), 0u);
    EXPECT_EQ(JmLibrary::getAttrib(book->bId(), nullptr, 0), 0u);
}

TEST_F(JmLookupTest, AnExactMatchTakesTheHitWhoseTextIsThePhrase)
{
    QvmQueryId titles = QVMnewQuery(book->bId(), "<TITLE>", 0);
    ASSERT_NE(titles, nullptr);
    // The phrase is the quoted part when there is one, and blanks around it do not count.
    EXPECT_EQ(JmLibrary::queryExactMatch(book->bId(), titles, "x inside 'Inner'"), 9u);
    EXPECT_EQ(JmLibrary::queryExactMatch(book->bId(), titles, "  Two "), 18u);
    // No title is the phrase: the last hit.
    EXPECT_EQ(JmLibrary::queryExactMatch(book->bId(), titles, "Three"), 23u);
    EXPECT_EQ(JmLibrary::queryExactMatch(book->bId(), titles, nullptr), 0u);
    QVMdestroyQuery(titles);
    // With 0 the same locator gave the first hit, 4. With 1 it gives 23, the last hit, as for a
    // phrase that no title matches.
    EXPECT_EQ(JmLibrary::getAttrib(book->bId(), "<TITLE>", 1), 23u);
}

TEST_F(JmLookupTest, TitleTextIsTheTextOfTheEnclosingTitle)
{
    // With titleOnly set, an element inside a title gives that whole title, and element 6 gives
    // its own text. Without it, element 8 gives its full content, joined with no separator after
    // the title.
    struct Case {
        unsigned long eid;
        unsigned char titleOnly;
        const char* text;
    } cases[] = {
        {10, 1, "Inner"},          {9, 1, "Inner"},  {6, 1, "alpha"},
        {8, 0, "Innerbeta alpha"}, {10, 0, "Inner"},
    };
    for (const Case& c : cases) {
        lib.resetDumpTitle();
        lib.dumpTitle(book->bId(), c.eid, c.titleOnly);
        EXPECT_STREQ(lib.curTitle(), c.text) << c.eid;
    }
}

TEST_F(JmLookupTest, TheViewTargetComesFromABookAndALocator)
{
    // Busy states are counted, so the test compares with the count at the start.
    int busy = theApplication->isBusy();
    ASSERT_EQ(lib.viewBook("nest", shelf.c_str(), "idmatch(ID,two)", 1, nullptr), 1);
    // The caller ends the busy state that a successful view leaves on.
    EXPECT_EQ(theApplication->isBusy(), busy + 1);
    theApplication->notBusy();
    EXPECT_EQ(lib.viewBook(), book);
    EXPECT_EQ(lib.viewEid(), 17u);
    EXPECT_STREQ(lib.viewStyle(), "fulltext");
    EXPECT_EQ(lib.viewRestricted(), 1);
    // The root, or no element, goes back to where the book was last viewed.
    book->setLastViewed(9);
    ASSERT_EQ(lib.viewBookElement(book, 1, 0, "brief"), 1);
    theApplication->notBusy();
    EXPECT_EQ(lib.viewEid(), 9u);
    EXPECT_STREQ(lib.viewStyle(), "brief");
    ASSERT_EQ(lib.viewBook(book, "idmatch(,x)", 0, nullptr), 1);
    theApplication->notBusy();
    EXPECT_EQ(lib.viewEid(), 9u);
    // With no last viewed element to go back to, the root becomes the target.
    book->setLastViewed(0);
    ASSERT_EQ(lib.viewBook(book, "idmatch(,x)", 0, nullptr), 1);
    theApplication->notBusy();
    EXPECT_EQ(lib.viewEid(), 1u);
    // A failed view clears the earlier target and leaves no busy state on, so no notBusy call
    // follows.
    EXPECT_EQ(lib.viewBook("nosuch", nullptr, nullptr, 0, nullptr), 0);
    EXPECT_EQ(lib.viewBook(), nullptr);
    EXPECT_EQ(lib.viewEid(), 1u);
    EXPECT_EQ(theApplication->isBusy(), busy);
}

} // namespace
