// Full-text and collection queries through the interface, against the query tool's answers on
// the same compiled Debian documents.
#include "qvm_fixture.h"

#include <sstream>
#include <string>
#include <vector>

#include "jqr/qvm/qvm_private.h"
#include "support/Spawn.h"

namespace {

// Checks book queries and collection queries against independent answers. The command-line query
// tool is run on the same book and its status and hits are parsed into a record, which the first
// test compares with the hits and errors the interface gives. Later tests compare merged queries
// with the same query written as text, and a collection's count for each book with that book's own
// count. The last one feeds index statuses straight into the two error mappings, with no book
// involved.
struct ToolAnswer {
    int status = -1;
    std::vector<unsigned long> elements; // each hit's element, in order
};

// idxquery's status line and hit lines.
ToolAnswer idxquery(const char* book, const std::string& text)
{
    std::string out;
    ToolAnswer answer;
    // When the tool cannot be run the status stays -1, which the caller's check for a status of at
    // least 0 catches, so a failed run is not taken for a query without hits.
    if (!runProgram({VORDIX_BINARY_DIR "/idxquery", "-d", qvmDataDir(), qvmSamples(), book, text},
                    &out))
        return answer;
    std::istringstream lines(out);
    std::string word;
    long hits = 0;
    // The first line is read as word, hexadecimal status, word, decimal count: with 201 and 3 in
    // those places, status becomes 0x201 and hits 3.
    lines >> word >> std::hex >> answer.status >> std::dec >> word >> hits;
    std::string line;
    // Takes the rest of the status line, so that the loop starts at the first hit line.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        unsigned long element = 0;
        // Only the leading number of a line is kept, and a line without one is skipped. The count
        // check below shows up a hit line lost this way.
        if (fields >> element)
            answer.elements.push_back(element);
    }
    EXPECT_EQ((long)answer.elements.size(), hits) << text;
    return answer;
}

const char* const kQueries[] = {
    "sgml",
    "linuxdoc",
    "the",
    "s*",
    "<sect>",
    "sgml inside <sect>",
    "sgml and tools",
    "\"user guide\"",
    "zzzqqq",
    "the and zzzqqq",
};

TEST_F(QvmServerTest, HitsWalkedThroughTheInterfaceEqualTheQueryToolsOnTheSameBook)
{
    for (const char* name : {"guide", "manpage"}) {
        QvmBookId book = openSample(name);
        ASSERT_NE(book, nullptr) << name;
        for (const char* text : kQueries) {
            SCOPED_TRACE(std::string(name) + ": " + text);
            ToolAnswer tool = idxquery(name, text);
            ASSERT_GE(tool.status, 0);
            QvmQueryId query = QVMnewQuery(book, text, 0);
            if (tool.elements.empty()) {
                EXPECT_EQ(query, nullptr);
                // Bit 0 of the tool's status picks the error expected when nothing was found: 0x5
                // expects 13 and 0x4 expects 14. With hits, the same bit decides between 11 and 0.
                EXPECT_EQ(QVMgetError(), (tool.status & 1) ? 13 : 14);
                continue;
            }
            ASSERT_NE(query, nullptr);
            EXPECT_EQ(QVMgetError(), (tool.status & 1) ? 11 : 0);
            std::vector<unsigned long> walked;
            unsigned long start = 0, end = 0;
            while (QVMqueryNextSequence(query, &start, &end, nullptr, nullptr) == 0)
                walked.push_back(start);
            EXPECT_EQ(walked, tool.elements);
            EXPECT_EQ(QVMqueryGetFreq(query, 1), (long)tool.elements.size());
            // Walked again with word positions: a word hit lands on a text element inside
            // the hit's element, at a word of it.
            ASSERT_EQ(QVMqueryStartSequence(query), 0);
            size_t n = 0;
            int startWord = -1, endWord = -1;
            while (QVMqueryNextSequence(query, &start, &end, &startWord, &endWord) == 0) {
                ASSERT_LT(n, walked.size());
                unsigned long hit = walked[n++];
                // A start word of 0 marks a hit on an element as a whole, with no word position to
                // check. The counter has already moved on, so such hits still count towards the
                // total compared after the loop.
                if (startWord == 0)
                    continue;
                EXPECT_EQ(QVMgetNodeInfo(book, start), QVM_NODE_TEXT) << hit;
                EXPECT_TRUE(start >= hit && start <= QVMgetLastElement(book, hit)) << hit;
                EXPECT_GE(startWord, 1);
                EXPECT_GE(endWord, 1);
            }
            EXPECT_EQ(n, walked.size());
            QVMdestroyQuery(query);
        }
    }
}

TEST_F(QvmServerTest, MergesFakeQueriesAndBooksWithoutAnIndex)
{
    QvmBookId book = openSample("guide");
    ASSERT_NE(book, nullptr);
    QvmQueryId words = QVMnewQuery(book, "sgml", 0);
    QvmQueryId sections = QVMnewQuery(book, "<sect>", 0);
    ASSERT_TRUE(words && sections);
    // Each row pairs a merge kind with the operator that does the same in query text: 0 is inside,
    // 5 is and, 9 is or.
    struct Case {
        int kind;
        const char* same; // the query text that gives the same hits
    } cases[] = {{0, "sgml inside <sect>"}, {5, "sgml and <sect>"}, {9, "sgml or <sect>"}};
    for (const Case& c : cases) {
        QvmQueryId merged = QVMmergeQueries(words, sections, c.kind);
        QvmQueryId direct = QVMnewQuery(book, c.same, 0);
        // A query text without hits gives no query, and the merge must then give none either.
        if (!direct) {
            EXPECT_EQ(merged, nullptr) << c.kind;
            continue;
        }
        ASSERT_NE(merged, nullptr) << c.kind;
        EXPECT_EQ(QVMqueryGetFreq(merged, 1), QVMqueryGetFreq(direct, 1)) << c.kind;
        QVMdestroyQuery(merged);
        QVMdestroyQuery(direct);
    }
    // Word hits cannot be the element side of "inside".
    EXPECT_EQ(QVMmergeQueries(sections, words, 0), nullptr);
    EXPECT_EQ(QVMgetError(), 12);
    unsigned long elements[] = {42, 1006};
    QvmQueryId fake = QVMnewFakeQuery(book, 2, elements);
    ASSERT_NE(fake, nullptr);
    unsigned long start = 0;
    int word = -1;
    // The word starts at -1 and must come back as 0, since the hits of a fake query are whole
    // elements. Outputs passed as null are left out.
    ASSERT_EQ(QVMqueryNextSequence(fake, &start, nullptr, &word, nullptr), 0);
    EXPECT_EQ(start, 42u);
    EXPECT_EQ(word, 0);
    EXPECT_EQ(QVMqueryNextSequence(fake, &start, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(start, 1006u);
    EXPECT_EQ(QVMqueryNextSequence(fake, &start, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(QVMnewFakeQuery(book, 0, elements), nullptr);
    // The frequency is -1 here although the query holds two hits, because the second argument is 0
    // and not 1.
    EXPECT_EQ(QVMqueryGetFreq(fake, 0), -1);
    EXPECT_EQ(QVMqueryNextSequence(nullptr, &start, nullptr, nullptr, nullptr), 1);
    QVMdestroyQuery(fake);
    // A query still held when its book goes is emptied, not left pointing into the book.
    QVMdestroyBook(book);
    EXPECT_EQ(QVMqueryNextSequence(words, &start, nullptr, &word, nullptr), 1);
    EXPECT_EQ(QVMqueryGetFreq(words, 1), -1);
    // The emptied queries still belong to the caller, who has to destroy them after the book is
    // gone.
    QVMdestroyQuery(words);
    QVMdestroyQuery(sections);
}

TEST_F(QvmServerTest, CollectionCountsEqualTheBooksOwnCounts)
{
    const char* books[] = {"guide", "example", "manpage"};
    for (const char* text : {"sgml", "linuxdoc", "the", "document", "zzzqqq"}) {
        SCOPED_TRACE(text);
        QvmLibQueryId collection = QVMnewLibQuery(context, qvmSamples(), text, 0);
        long sumCollection = 0, sumBooks = 0;
        for (const char* name : books) {
            // Books opened for an earlier text stay open in the context, so they are looked up
            // first and opened only the first time round.
            QvmBookId book = QVMgetBook(context, qvmSamples(), name);
            if (!book)
                book = openSample(name);
            ASSERT_NE(book, nullptr);
            QvmQueryId query = QVMnewQuery(book, text, 0);
            // A null query means the book has no hits and counts as 0. The destroy call below is
            // reached with null in that case too.
            long own = query ? QVMqueryGetFreq(query, 1) : 0;
            QVMdestroyQuery(query);
            long counted = collection ? QVMlibQuery(collection, qvmSamples(), name, 0) : 0;
            EXPECT_EQ(counted, own) << name;
            if (collection) {
                EXPECT_EQ(QVMlibQuery(collection, qvmSamples(), name, 2), own) << name;
            }
            sumCollection += counted;
            sumBooks += own;
        }
        EXPECT_EQ(sumCollection, sumBooks);
        // No collection query at all is right only if none of the three books has a hit either.
        if (!collection) {
            EXPECT_EQ(sumBooks, 0);
            EXPECT_EQ(QVMgetError(), 14);
            continue;
        }
        // Names are looked up as given, then in lower case.
        EXPECT_EQ(QVMlibQuery(collection, qvmSamples(), "GUIDE", 0),
                  QVMlibQuery(collection, qvmSamples(), "guide", 0));
        EXPECT_EQ(QVMlibQuery(collection, qvmSamples(), "not-a-book", 0), -1);
        EXPECT_EQ(QVMlibQuery(collection, qvmSamples(), "../guide", 0), -1);
        QVMdestroyLibQuery(collection);
    }
    // A database without a collection index.
    EXPECT_EQ(QVMnewLibQuery(context, dirs.path().c_str(), "sgml", 0), nullptr);
    EXPECT_EQ(QVMgetError(), 12);
    EXPECT_EQ(messages.count(4255), 1);
}

TEST(QvmQueryStatus, TheIndexStatusGivesTheLastErrorInEachQueryKindsOrder)
{
    // Each row gives a status, whether a result came with it, and the error expected from the book
    // and the collection mapping. They differ in which bit wins: 0x8 alone gives 4 and 0x2 alone
    // gives 12 in both, but 0xA gives 4 for a book and 12 for a collection.
    struct Case {
        int status;
        bool result;
        int book, collection;
    } cases[] = {
        {0x0, true, 0, 0},    {0x1, true, 11, 11},  {0x201, true, 11, 11}, {0x5, false, 13, 14},
        {0x1, false, 11, 13}, {0x4, false, 14, 14}, {0x8, false, 4, 4},    {0x2, false, 12, 12},
        {0x3, false, 11, 12}, {0xA, false, 4, 12},  {0x100, false, 0, 0},  {0x0, false, 0, 0},
    };
    // Any non-null pointer stands for a result here: the mapping only asks whether there is one.
    int marker = 0;
    for (const Case& c : cases) {
        // No row expects 99, so a mapping that leaves the error untouched fails even where 0 is
        // expected.
        _QVMsetError(99);
        _QVMsetQueryError(nullptr, c.result ? reinterpret_cast<_IndexQuery*>(&marker) : nullptr,
                          c.status);
        EXPECT_EQ(QVMgetError(), c.book) << std::hex << c.status;
        _QVMsetError(99);
        _QVMsetLibQueryError(nullptr, c.result ? reinterpret_cast<_QnbQuery*>(&marker) : nullptr,
                             c.status);
        EXPECT_EQ(QVMgetError(), c.collection) << std::hex << c.status;
    }
}

} // namespace
