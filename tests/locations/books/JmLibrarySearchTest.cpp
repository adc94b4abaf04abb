// The library search on the two-shelf test library: search texts through the parser and the
// search give, book by book, the sections and counts that the query tool's hits lead to; hits
// are numbered across the library; a cancelled search leaves nothing; a damaged book is
// reported and the rest are searched.
#include "BooksTestSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "locations/books/JmBook.h"
#include "locations/books/JmBookShelf.h"
#include "locations/books/JmLibrary.h"
#include "locations/books/JmParser.h"
#include "support/Spawn.h"

namespace {

// The elements of idxquery's hits on a book, in order.
std::vector<unsigned long> toolHits(const std::string& shelf, const char* book,
                                    const std::string& query)
{
    std::string out;
    std::vector<unsigned long> hits;
    SpawnStreams streams;
    streams.output = &out;
    streams.quietErrors = true;
    EXPECT_EQ(runProgramStatus({VORDIX_BINARY_DIR "/idxquery", "-d", VORDIX_SOURCE_DIR "/data/jqr",
                                shelf, book, query},
                               streams),
              0);
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line); // the status line
    while (std::getline(lines, line)) {
        unsigned long element = 0;
        if (std::istringstream(line) >> element)
            hits.push_back(element);
    }
    return hits;
}

// The character data of an element's subtree, in document order, without separators.
std::string allText(QvmBookId book, unsigned long eid)
{
    std::string all;
    unsigned long last = QVMgetLastElement(book, eid);
    for (unsigned long at = eid; at && at <= last; at = QVMgetNext(book, at)) {
        char tag[64], text[4096];
        if (QVMgetTag(book, at, tag, sizeof tag) && std::string(tag) == "#CDATA" &&
            QVMgetAllText(book, at, text, sizeof text))
            all += text;
    }
    return all;
}

// The title elements a section search lists for these hits: for each hit, the title of the
// nearest enclosing element that has a title child (hits outside every section go to the
// book's first section), each title once, in order of first appearance.
std::vector<unsigned long> expectedTitles(JmBook* book, const std::vector<unsigned long>& hits)
{
    QvmBookId id = book->bId();
    std::vector<unsigned long> firstTitle =
        toolHits(book->path(), book->name(), std::string("<") + book->titleTag() + ">");
    std::vector<unsigned long> titles;
    for (unsigned long hit : hits) {
        if (hit <= 1)
            continue;
        unsigned long title = 0;
        for (unsigned long at = hit; at && !title; at = QVMgetParent(id, at))
            title = QVMgetNamedChild(id, at, book->titleTag());
        if (!title)
            title = firstTitle.empty() ? 1 : firstTitle[0];
        bool listed = false;
        for (unsigned long t : titles)
            listed = listed || t == title;
        if (!listed)
            titles.push_back(title);
    }
    return titles;
}

class JmLibrarySearchTest : public BooksTest {
protected:
    void TearDown() override
    {
        lib.reallyClose();
        BooksTest::TearDown();
    }
    JmLibrary lib;
};

const char* const kSearchTexts[] = {
    "sgml",    "linuxdoc and tools",   "sgml tools", "[sgml document]", "manual or page",
    "example", "(example) not (sgml)", "the",        "zzzqqq",          ":<HEADING>",
};

TEST_F(JmLibrarySearchTest, HitsOfEachBookAreTheSectionsOfTheQueryToolsHits)
{
    ASSERT_EQ(initLibrary(lib, bothShelves()), 1);
    lib.setState(nullptr);
    JmParser parser;
    int nonEmpty = 0;
    for (const char* text : kSearchTexts) {
        SCOPED_TRACE(text);
        std::string query = text;
        if (text[0] == ':')
            query.erase(0, 1);
        else
            ASSERT_EQ(parser.parse(text), 0);
        if (text[0] != ':')
            query = parser.qry();
        forgetPosted();
        ASSERT_EQ(lib.requestSrch(text, 0), 1);
        EXPECT_EQ(postedError(), "");
        int total = 0;
        for (int s = 0; s < lib.bookShelfsLen(); s++) {
            JmBookShelf* shelf = lib.bookShelfs(s);
            int entry = 0;
            for (int b = 0; b < shelf->booksLen(1); b++) {
                JmBook* book = shelf->books(b);
                SCOPED_TRACE(book->name());
                std::vector<unsigned long> hits = toolHits(shelf->path(), book->name(), query);
                if (!book->bId()) {
                    // Skipped through the collection index: the book has no hits.
                    EXPECT_TRUE(hits.empty());
                    continue;
                }
                std::vector<unsigned long> titles = expectedTitles(book, hits);
                ASSERT_EQ(book->bkItemsFnd(), titles.size());
                for (size_t i = 0; i < titles.size(); i++, entry++) {
                    EXPECT_EQ(book->hitEids(static_cast<int>(i)), titles[i]);
                    std::string title = std::string(shelf->shlfTitle()) + " - " + book->name() +
                                        ": " + allText(book->bId(), titles[i]);
                    EXPECT_EQ(shelf->titlesPtr()[entry], title);
                }
                total += static_cast<int>(titles.size());
            }
            EXPECT_EQ(shelf->hits(), entry);
        }
        EXPECT_EQ(lib.hits(), total);
        nonEmpty += total > 0;
        // Hit n of the library: shelves, then books, then each book's titles in order.
        int n = 0;
        for (int s = 0; s < lib.bookShelfsLen(); s++)
            for (int b = 0; b < lib.bookShelfs(s)->booksLen(1); b++) {
                JmBook* book = lib.bookShelfs(s)->books(b);
                for (unsigned long i = 0; i < book->bkItemsFnd(); i++) {
                    ASSERT_EQ(lib.getSrchEntry(++n, 1), 1);
                    EXPECT_EQ(lib.viewBook(), book);
                    EXPECT_EQ(lib.viewEid(), book->hitEids(static_cast<int>(i)));
                    EXPECT_STREQ(lib.viewStyle(), "fulltext");
                }
            }
        EXPECT_EQ(lib.getSrchEntry(n + 1, 1), 0);
        EXPECT_EQ(lib.viewBook(), nullptr);
        EXPECT_EQ(lib.viewEid(), 1u);
    }
    EXPECT_GE(nonEmpty, 8);
}

TEST_F(JmLibrarySearchTest, AScopeRestrictsTheSearchToItsElements)
{
    ASSERT_EQ(initLibrary(lib, bothShelves()), 1);
    lib.setState(nullptr);
    ASSERT_EQ(lib.requestSrch("example", 2), 1); // "Manual sections": REFSECT1
    JmBook* manpage = lib.find("manpage", manualsShelf().c_str());
    std::vector<unsigned long> hits =
        toolHits(manualsShelf(), "manpage", "EXAMPLE inside <REFSECT1>");
    EXPECT_EQ(manpage->bkItemsFnd(), expectedTitles(manpage, hits).size());
    // The guides have no such elements.
    EXPECT_EQ(lib.bookShelfs(0)->hits(), 0);
    // A raw query takes no scope.
    ASSERT_EQ(lib.requestSrch(":EXAMPLE", 2), 1);
    EXPECT_GT(lib.bookShelfs(0)->hits(), 0);
}

TEST_F(JmLibrarySearchTest, RequestsThatCannotRunSayWhy)
{
    ASSERT_EQ(initLibrary(lib, bothShelves()), 1);
    EXPECT_EQ(lib.requestSrch("sgml", 0), 0);
    EXPECT_EQ(postedWarning(), "select books");
    lib.setState(nullptr);
    struct Case {
        const char* text;
        const char* warning;
    } cases[] = {{"", "no terms"},
                 {nullptr, "no terms"},
                 {"?", "general failure"},
                 {"cat and", "invalid search"},
                 {"with", "invalid search"}};
    for (const Case& c : cases) {
        forgetPosted();
        EXPECT_EQ(lib.requestSrch(c.text, 0), 0) << (c.text ? c.text : "null");
        EXPECT_EQ(postedWarning(), c.warning) << (c.text ? c.text : "null");
    }
    // A query the engine cannot run stops the search with the book's message.
    forgetPosted();
    ASSERT_EQ(lib.requestSrch(":<NOSUCH", 0), 1);
    EXPECT_EQ(postedError(), "query failed in guide");
    EXPECT_EQ(lib.hits(), 0);
}

// The engine reports a book that will not open through the error callback; the callback
// cancels, as a user's press would during a search.
int cancelOnMessage(QvmContextId, void* lib, void*, void*, void*, void*)
{
    JmLibrary::cancelCB(nullptr, lib, nullptr);
    return 0;
}

// A copy of the guides shelf whose first book's element directory is cut short.
std::string damagedShelf(const TempDir& dirs)
{
    std::string shelf = dirs.file("damaged");
    EXPECT_TRUE(copyTree(guidesShelf(), shelf));
    EXPECT_EQ(truncate((shelf + "/books/guide/jqr/guide.edr").c_str(), 100), 0);
    return shelf;
}

TEST_F(JmLibrarySearchTest, ADamagedBookIsReportedAndTheRestAreSearched)
{
    std::string shelf = damagedShelf(dirs);
    std::string shelves = shelf + ":" + manualsShelf();
    ASSERT_EQ(initLibrary(lib, shelves), 1);
    lib.setState(nullptr);
    ASSERT_EQ(lib.requestSrch("example", 0), 1);
    EXPECT_EQ(postedError(), "");
    EXPECT_STREQ(lib.bookShelfs(0)->invalidBks(), "guide");
    JmBook* example = lib.bookShelfs(0)->books(1);
    EXPECT_EQ(example->bkItemsFnd(),
              expectedTitles(example, toolHits(shelf, "example", "EXAMPLE")).size());
    EXPECT_GT(example->bkItemsFnd(), 0u);
    EXPECT_GT(lib.bookShelfs(1)->hits(), 0);
    EXPECT_EQ(lib.hits(), lib.bookShelfs(0)->hits() + lib.bookShelfs(1)->hits());

    lib.checkInvalidBks();
    std::string report = postedError();
    EXPECT_NE(report.find("could not\nbe opened"), std::string::npos) << report;
    EXPECT_NE(report.find("damaged:\n\n     guide\n\n"), std::string::npos) << report;
    // The report says they are unselected, and so they are; a second report shows nothing.
    EXPECT_FALSE(lib.bookShelfs(0)->books(0)->selected());
    EXPECT_STREQ(lib.bookShelfs(0)->invalidBks(), "");
    forgetPosted();
    lib.checkInvalidBks();
    EXPECT_EQ(postedError(), "");
    ASSERT_EQ(lib.requestSrch("example", 0), 1);
    EXPECT_STREQ(lib.bookShelfs(0)->invalidBks(), "");
}

TEST_F(JmLibrarySearchTest, ACancelledSearchLeavesNoResults)
{
    std::string shelf = damagedShelf(dirs);
    ASSERT_EQ(initLibrary(lib, shelf + ":" + manualsShelf()), 1);
    lib.setState(nullptr);
    ASSERT_EQ(lib.requestSrch("example", 0), 1);
    ASSERT_GT(lib.hits(), 0);
    QVMsetErrCallback(context, cancelOnMessage, &lib);
    lib.bookShelfs(0)->books(0)->close();
    ASSERT_EQ(lib.requestSrch("example", 0), 1);
    EXPECT_EQ(lib.hits(), 0);
    EXPECT_EQ(lib.bookShelfs(0)->hits(), 0);
    EXPECT_EQ(lib.bookShelfs(1)->hits(), 0);
    EXPECT_EQ(lib.bookShelfs(0)->titlesPtr(), nullptr);
    EXPECT_EQ(lib.cancel(), 0); // cleared with the results
    EXPECT_EQ(lib.getSrchEntry(1, 0), 0);
    // The next search runs whole again.
    QVMsetErrCallback(context, EngineMessages::record, &messages);
    ASSERT_EQ(lib.requestSrch("example", 0), 1);
    EXPECT_GT(lib.hits(), 0);
}

// The online-book source's road: books selected by shelf, a search with granularity 1, and
// for each listed title its section (the title's parent), which holds hits of the book's query.
TEST_F(JmLibrarySearchTest, ShelvesChosenBySelectionAreSearchedForSections)
{
    ASSERT_EQ(initLibrary(lib, bothShelves()), 1);
    lib.bookShelfs(0)->setAllBooksSelected(0);
    lib.bookShelfs(1)->setAllBooksSelected(1);
    lib.setCancel(1); // a cancel left from before does not stop the next search
    lib.search("EXAMPLE", 1);
    EXPECT_EQ(lib.bookShelfs(0)->hits(), 0);
    ASSERT_GT(lib.bookShelfs(1)->hits(), 0);
    for (int b = 0; b < lib.bookShelfs(1)->booksLen(1); b++) {
        JmBook* book = lib.bookShelfs(1)->books(b);
        for (unsigned long i = 0; i < book->bkItemsFnd(); i++) {
            unsigned long section = QVMgetParent(book->bId(), book->hitEids(static_cast<int>(i)));
            EXPECT_GT(QVMqueryGetFreq(book->qId(), section), 0) << book->name() << " " << section;
        }
    }
}

} // namespace
