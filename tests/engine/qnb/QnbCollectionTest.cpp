// The collection index: per-book counts against each book's own index, element numbering
// across books, the element-name rewrite, and the collection's edge cases.
#include <string.h>
#include "engine/base/ili.h"
#include "engine/index/ind.h"
#include "qnb_fixture.h"

namespace {

const char* kDtd = "<!DOCTYPE book [<!ELEMENT book - - (sect+)>"
                   "<!ELEMENT sect - - (title, (p|note|warning|caution)*, sect*)>"
                   "<!ELEMENT (title|p|note|warning|caution) - - (#PCDATA)>"
                   "<!ATTLIST sect id ID #IMPLIED kind CDATA #IMPLIED>]>\n";

// alpha: sect a1 (holding sect a2) and sect a3; beta: two sects side by side.
std::string alpha()
{
    return std::string(kDtd) +
           "<book><sect id=a1 kind=intro><title>Disk care</title><p>Keep the disk clean.</p>"
           "<note>A disk cache</note><sect id=a2><title>Inner</title><p>disk inner</p></sect>"
           "</sect><sect id=a3><title>Other</title><warning>hot disk</warning></sect></book>\n";
}
std::string beta()
{
    return std::string(kDtd) +
           "<book><sect id=b1><title>Tape</title><caution>tape disk tape</caution></sect>"
           "<sect id=b2><title>Clean</title><p>clean tape</p></sect></book>\n";
}

class QnbCollection : public QnbTest {
protected:
    void SetUp() override
    {
        QnbTest::SetUp();
        ASSERT_NE(book("alpha", alpha()), nullptr);
        ASSERT_NE(book("beta", beta()), nullptr);
        while (!opened.empty())
            close(opened.back());
    }
};

// Every word query's count for a book is the book's own total; a book without a hit says
// so; the walk visits the books with hits, in collection order.
TEST_F(QnbCollection, WordCountsAreTheBooksOwnTotals)
{
    ASSERT_EQ(build({"alpha", "beta"}, QNB_ADD_WORDS), (std::vector<int> {1, 1}));
    _Qnb* qnb = openCollection();
    ASSERT_NE(qnb, nullptr);
    for (const char* text : {"disk", "tape", "clean", "inner", "<note>", "<sect>"}) {
        _QnbQuery* q = query(qnb, text, QNB_WORDS);
        ASSERT_NE(q, nullptr) << text;
        for (const char* b : {"alpha", "beta"}) {
            long own = ownTotal(b, text), count = -1;
            int r = QNBqueryHowManyInBook(qnb, q, 0, b, &count);
            EXPECT_EQ(r, own ? 1 : 2) << text << " in " << b;
            if (own) {
                EXPECT_EQ(count, own) << text << " in " << b;
            }
            long exact = -1;
            EXPECT_EQ(QNBqueryExactHits(q, dir.c_str(), b, &exact), 1);
            EXPECT_EQ(exact, own) << text << " in " << b;
        }
    }
    _QnbQuery* q = query(qnb, "disk", QNB_WORDS);
    char name[QNB_NAME_SIZE];
    long count;
    EXPECT_EQ(QNBnextQuerySequence(qnb, q, 0, name, &count), 0); // not started
    ASSERT_EQ(QNBstartQuerySequence(qnb, q), 1);
    std::vector<std::pair<std::string, long>> walked;
    int r;
    while ((r = QNBnextQuerySequence(qnb, q, 0, name, &count)) == 1)
        walked.emplace_back(name, count);
    EXPECT_EQ(r, 4);
    EXPECT_EQ(walked, (std::vector<std::pair<std::string, long>> {{"alpha", 5}, {"beta", 1}}));
    EXPECT_EQ(QNBprevQuerySequence(qnb, q, 0, name, &count), 1);
    EXPECT_STREQ(name, "alpha");
    EXPECT_EQ(QNBprevQuerySequence(qnb, q, 0, name, &count), 4);
    // A count for one book starts the walk again from the first hit.
    EXPECT_EQ(QNBqueryHowManyInBook(qnb, q, 0, "beta", &count), 1);
    EXPECT_EQ(QNBnextQuerySequence(qnb, q, 0, name, &count), 1);
    EXPECT_STREQ(name, "alpha");
}

// Selected elements get the numbers after their book's own, in document order; an element
// holding a selected one spans it; the next book starts after the last number of the one
// before.
TEST_F(QnbCollection, SelectedElementsAreNumberedBookAfterBook)
{
    select("sect");
    select("note", "remark");
    select("warning", "remark");
    select("caution", "remark");
    ASSERT_EQ(build({"alpha", "beta"}), (std::vector<int> {1, 1}));
    _Qnb* qnb = openCollection();
    ASSERT_NE(qnb, nullptr);
    struct {
        const char* text;
        long alpha, beta;
    } cases[] = {
        {"<sect>", 3, 2},
        {"<sect> containing inner", 2, 0}, // a1 holds a2, whose words are a2's
        {"<sect> containing disk", 3, 1},
        {"<remark>", 2, 1},
        {"<sect> containing <remark>", 2, 1},
        {"tape", 0, 4},
        {"<sect kind=intro>", 1, 0},
    };
    for (const auto& c : cases) {
        int flags = 0;
        _QnbQuery* q = query(qnb, c.text, QNB_ELEMENTS, &flags);
        ASSERT_NE(q, nullptr) << c.text << " flags " << flags;
        long counts[2] = {c.alpha, c.beta};
        const char* books[2] = {"alpha", "beta"};
        for (int i = 0; i < 2; i++) {
            long count = -1;
            EXPECT_EQ(QNBqueryHowManyInBook(qnb, q, 0, books[i], &count), 1) << c.text;
            EXPECT_EQ(count, counts[i]) << c.text << " in " << books[i];
        }
    }
    _Ilist* names = ILISTnew(0, 1, nullptr, nullptr);
    EXPECT_EQ(QNBwhichElementsMatter(qnb, names), 1);
    std::vector<std::string> listed;
    for (int i = 1; i <= ILISTinqPosnL(names); i++)
        listed.push_back(ILISTinqNameN(names, i));
    ILISTdestroy(names);
    EXPECT_EQ(listed, (std::vector<std::string> {"remark", "sect"}));
}

// A book whose names for a collection element differ from the first book's gets a record of
// its own; a third book with the first one's names uses the collection-wide record.
TEST_F(QnbCollection, ElementNamesRewriteForEachBook)
{
    ASSERT_NE(book("gamma", alpha()), nullptr);
    _Qnb* qnb = QNBnew(libidx().c_str(), QNB_BUILD);
    ASSERT_EQ(QNBstartBuilding(qnb), 1);
    _Strpool* first = STRPOOLnew(3);
    STRPOOLadd(first, "warning", (void*)"remark");
    STRPOOLadd(first, "note", (void*)"remark");
    STRPOOLadd(first, "p", QNB_NOT_SELECTED);
    _Strpool* second = STRPOOLnew(3);
    STRPOOLadd(second, "caution", (void*)"remark");
    EXPECT_EQ(QNBaddBook(qnb, QNB_ADD_BOTH, dir.c_str(), "alpha", first), 1);
    EXPECT_EQ(QNBaddBook(qnb, QNB_ADD_BOTH, dir.c_str(), "beta", second), 1);
    EXPECT_EQ(QNBaddBook(qnb, QNB_ADD_BOTH, dir.c_str(), "gamma", first), 1);
    EXPECT_EQ(QNBaddBook(qnb, QNB_ADD_BOTH, dir.c_str(), "alpha", first), 5);
    EXPECT_EQ(QNBdoneBuilding(qnb), 1);
    QNBdestroy(qnb);
    STRPOOLdestroy(first);
    STRPOOLdestroy(second);
    qnb = openCollection();
    ASSERT_NE(qnb, nullptr);
    char out[QNB_REWRITE_SIZE];
    struct {
        const char* book;
        const char* element;
        int result;
        const char* query;
    } cases[] = {
        {"alpha", "remark", 1, "disk inside (<note> or <warning>)"},
        {"BETA", "remark", 1, "disk inside (<caution>)"},
        {"gamma", "remark", 1, "disk inside (<note> or <warning>)"},
        {"alpha", "sect", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QNBwhatIsRealInsideQuery(qnb, c.book, "disk", c.element, out), c.result)
            << c.book;
        if (c.result) {
            EXPECT_STREQ(out, c.query) << c.book;
        }
    }
    // Measured before it is copied: a text longer than the buffer is refused, not written.
    std::string text(300, 'x');
    EXPECT_EQ(QNBwhatIsRealInsideQuery(qnb, "alpha", text.c_str(), "remark", out), 0);
    std::string fits(248 - strlen(" inside (<note> or <warning"), 'y');
    EXPECT_EQ(QNBwhatIsRealInsideQuery(qnb, "alpha", fits.c_str(), "remark", out), 1);
    EXPECT_EQ(QNBwhatIsRealInsideQuery(qnb, "alpha", (fits + "y").c_str(), "remark", out), 0);
}

TEST_F(QnbCollection, EdgesOfTheQuerySide)
{
    select("sect");
    ASSERT_EQ(build({"alpha", "beta"}), (std::vector<int> {1, 1}));
    _Qnb* qnb = openCollection();
    ASSERT_NE(qnb, nullptr);
    long count = -1;
    _QnbQuery* words = query(qnb, "tape", QNB_WORDS);
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(QNBqueryHowManyInBook(qnb, words, 0, "alpha", &count), 2);
    EXPECT_EQ(QNBqueryHowManyInBook(qnb, words, 0, "Beta", &count), 1); // found in lower case
    EXPECT_EQ(count, 4);
    EXPECT_EQ(QNBqueryHowManyInBook(qnb, words, 0, "delta", &count), 3);
    EXPECT_EQ(QNBqueryHowManyInBook(qnb, words, 0, nullptr, &count), 0);
    _QnbQuery* inner = query(qnb, "<sect> containing tape", QNB_ELEMENTS);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(QNBqueryHowManyInBook(qnb, inner, 0, "alpha", &count), 1);
    EXPECT_EQ(count, 0);
    int flags = 0;
    EXPECT_EQ(query(qnb, "nowhere", QNB_WORDS, &flags), nullptr);
    EXPECT_TRUE(flags & INDEX_STATUS_NOHITS);
    flags = 0;
    EXPECT_EQ(query(qnb, std::string(QNB_TEXT_MAX + 1, 'a'), QNB_WORDS, &flags), nullptr);
    EXPECT_TRUE(flags & INDEX_STATUS_SYNTAX);
    long exact = -1;
    std::string longest = "disk";
    while (longest.size() + 8 <= QNB_TEXT_MAX)
        longest += " or disk";
    longest += std::string(QNB_TEXT_MAX - longest.size(), ' ');
    ASSERT_EQ(longest.size(), (size_t)QNB_TEXT_MAX);
    _QnbQuery* kept = query(qnb, longest, QNB_WORDS);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(QNBqueryExactHits(kept, dir.c_str(), "alpha", &exact), 1); // the whole text ran
    EXPECT_EQ(exact, 5);
    EXPECT_EQ(QNBqueryExactHits(words, dir.c_str(), "delta", &exact), 0);
}

// Only the word index, or the book list under its older name: the collection still opens.
TEST_F(QnbCollection, PartialCollectionsOpen)
{
    select("sect");
    ASSERT_EQ(build({"alpha"}), (std::vector<int> {1}));
    ASSERT_EQ(OSrmdir((libidx() + "/elems").c_str(), 1), 0);
    ASSERT_EQ(rename((libidx() + "/books.lst").c_str(), (libidx() + "/books").c_str()), 0);
    _Qnb* qnb = openCollection();
    ASSERT_NE(qnb, nullptr);
    _Ilist* names = ILISTnew(0, 1, nullptr, nullptr);
    EXPECT_EQ(QNBwhichElementsMatter(qnb, names), 6);
    EXPECT_EQ(ILISTinqPosnL(names), 0);
    ILISTdestroy(names);
    long count = -1;
    EXPECT_EQ(QNBqueryHowManyInBook(qnb, query(qnb, "disk", QNB_WORDS), 0, "alpha", &count), 1);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(query(qnb, "<sect>", QNB_ELEMENTS), nullptr);
    ASSERT_EQ(OSrmdir((libidx() + "/freqs").c_str(), 1), 0);
    EXPECT_EQ(QNBnew(libidx().c_str(), QNB_OPEN), nullptr);
}

// Built without element entries (no names chosen, or names no book has), the collection has
// no element index rather than one with an empty vocabulary, and reads back without a report.
TEST_F(QnbCollection, AnElementIndexWithoutEntriesIsNotWritten)
{
    struct Case {
        const char* name;
        const char* selected;
        int what;
        bool written;
    } cases[] = {
        {"words only", nullptr, QNB_ADD_WORDS, false},
        {"a name no book has", "chapter", QNB_ADD_BOTH, false},
        {"a name the books have", "sect", QNB_ADD_BOTH, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        STRPOOLdestroy(names);
        names = nullptr;
        if (c.selected)
            select(c.selected);
        ASSERT_EQ(build({"alpha", "beta"}, c.what), (std::vector<int> {1, 1}));
        EXPECT_EQ(OSfile((libidx() + "/elems").c_str()), c.written ? 2 : 0);
        reports.clear();
        _Qnb* qnb = openCollection();
        ASSERT_NE(qnb, nullptr);
        long count = -1;
        EXPECT_EQ(QNBqueryHowManyInBook(qnb, query(qnb, "disk", QNB_WORDS), 0, "alpha", &count), 1);
        EXPECT_EQ(count, ownTotal("alpha", "disk"));
        EXPECT_EQ(reports, std::vector<int>()) << "numbered reports while reading";
    }
}

// A virtual book's words are its sub-books' summed; one of more than 100 sub-books is
// recorded without words.
TEST_F(QnbCollection, VirtualBooksSumTheirSubBooks)
{
    std::vector<std::string> two = {VORDIX_BOOKC, "virtual", dir, "both", "alpha", "beta"};
    ASSERT_EQ(runProgramToFiles(two, dir + "/v.out", dir + "/v.err"), 0)
        << readFile(dir + "/v.err");
    std::vector<std::string> many = {VORDIX_BOOKC, "virtual", dir, "many"};
    for (int i = 0; i < 101; i++)
        many.push_back("alpha");
    ASSERT_EQ(runProgramToFiles(many, dir + "/v.out", dir + "/v.err"), 0)
        << readFile(dir + "/v.err");
    ASSERT_EQ(build({"both", "many"}, QNB_ADD_WORDS), (std::vector<int> {1, 1}));
    _Qnb* qnb = openCollection();
    ASSERT_NE(qnb, nullptr);
    long count = -1;
    _QnbQuery* disk = query(qnb, "disk", QNB_WORDS);
    EXPECT_EQ(QNBqueryHowManyInBook(qnb, disk, 0, "both", &count), 1);
    EXPECT_EQ(count, ownTotal("alpha", "disk") + ownTotal("beta", "disk"));
    EXPECT_EQ(QNBqueryHowManyInBook(qnb, disk, 0, "many", &count), 2);
    long exact = -1; // the virtual book's own answer comes from its sub-books' indexes
    EXPECT_EQ(QNBqueryExactHits(disk, dir.c_str(), "both", &exact), 1);
    EXPECT_EQ(exact, ownTotal("alpha", "disk") + ownTotal("beta", "disk"));
}

// Starting a build replaces an earlier collection index, and refuses, touching nothing, a
// directory that holds anything else.
TEST_F(QnbCollection, AStartRemovesOnlyTheCollectionsOwnFiles)
{
    ASSERT_EQ(build({"alpha"}), (std::vector<int> {1}));
    ASSERT_EQ(build({"beta"}), (std::vector<int> {1}));
    _Qnb* qnb = openCollection();
    ASSERT_NE(qnb, nullptr);
    long count = -1;
    EXPECT_EQ(QNBqueryHowManyInBook(qnb, query(qnb, "tape", QNB_WORDS), 0, "alpha", &count), 3);
    for (const char* foreign : {"notes.txt", "freqs/mine.txt"}) {
        std::string path = write("libidx/" + std::string(foreign), "keep me");
        std::vector<std::string> before;
        for (const char* f : {"books.lst", "freqs/vocab.dat", "elems/vocab.dat"})
            before.push_back(readFile(libidx() + "/" + f));
        _Qnb* builder = QNBnew(libidx().c_str(), QNB_BUILD);
        EXPECT_EQ(QNBstartBuilding(builder), 0) << foreign; // the handle is gone with it
        EXPECT_EQ(readFile(path), "keep me");
        int i = 0;
        for (const char* f : {"books.lst", "freqs/vocab.dat", "elems/vocab.dat"})
            EXPECT_EQ(readFile(libidx() + "/" + f), before[i++]) << f << " after " << foreign;
        OSrm(path.c_str());
    }
}

} // namespace

namespace {

// The sample library of real documents (the linuxdoc guide and example, a DocBook manual page
// and the virtual book of the two linuxdoc ones): for a table of queries, each book's count in
// the collection is its own index's total, and the virtual book's the sum of its two books'.
TEST_F(QnbTest, SampleLibraryCountsAreTheBooksOwnSums)
{
    std::string script = VORDIX_SOURCE_DIR "/scripts/books/sample-books";
    ASSERT_EQ(
        runProgramToFiles({script, VORDIX_BOOKC, dir}, dir + "/samples.out", dir + "/samples.err"),
        0)
        << readFile(dir + "/samples.err");
    ASSERT_EQ(OSfile((dir + "/books/linuxdoc").c_str()), 2) << "the linuxdoc book was not made";
    select("sect");
    select("sect1");
    select("refsect1", "sect");
    std::vector<std::string> books = {"example", "guide", "linuxdoc", "manpage"};
    ASSERT_EQ(build(books), (std::vector<int> {1, 1, 1, 1}));
    _Qnb* qnb = openCollection();
    ASSERT_NE(qnb, nullptr);
    auto own = [&](const std::string& book, const std::string& text) {
        return book == "linuxdoc" ? ownTotal("guide", text) + ownTotal("example", text)
                                  : ownTotal(book, text);
    };
    for (const char* text : {"sgml", "linuxdoc", "the", "document", "<sect>", "<tt>", "manual"}) {
        int flags = 0;
        _QnbQuery* q = query(qnb, text, QNB_WORDS, &flags);
        ASSERT_NE(q, nullptr) << text << " flags " << flags;
        for (const std::string& b : books) {
            long expected = own(b, text), count = -1;
            EXPECT_EQ(QNBqueryHowManyInBook(qnb, q, 0, b.c_str(), &count), expected ? 1 : 2)
                << text << " in " << b;
            if (expected) {
                EXPECT_EQ(count, expected) << text << " in " << b;
            }
        }
    }
    // Element queries count the selected elements of each book's range, under their collection
    // name (the manual page's REFSECT1 is a "sect" here).
    _QnbQuery* sections = query(qnb, "<sect>", QNB_ELEMENTS);
    ASSERT_NE(sections, nullptr);
    for (const std::string& b : {std::string("guide"), std::string("manpage")}) {
        long count = -1;
        EXPECT_EQ(QNBqueryHowManyInBook(qnb, sections, 0, b.c_str(), &count), 1);
        long expected = ownTotal(b, b == "manpage" ? "<refsect1>" : "<sect>");
        EXPECT_EQ(count, expected) << b;
    }
}

} // namespace
