// The keyword index: canonical words, stop words, postings, merging, table building and the
// failures of each file.

#include "locations/framework/KeywordIndex.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Checks an index that maps words to the documents holding them, with a hit count per document.
// Small text files in a temporary directory are turned into a hash table by buildIndex; openIndex
// then needs that table, the index text and the stop words before search can answer as users see
// it. The files share one base path and differ by ending, so a test can remove or damage one at a
// time. The merging and canonical-form tests work without files.
const char indexText[] = "printer 3=2|1=1|7=4\n"
                         "printers 1=1\n"
                         "adding 1=3|3=1\n"
                         "user 0=1|3=5\n"
                         "network 9=1\n"
                         "c++ 6=2\n"
                         "nocount 4|5=\n";

// Keeps the order of the array, so a comparison checks the order of the hits as well as their
// counts.
std::string hitsText(KeywordHitArray& hits)
{
    std::string text;
    for (unsigned int i = 0; i < hits.length(); i++)
        text += std::string(i ? " " : "") + static_cast<char*>(hits[i].document) + ":" +
                std::to_string(hits[i].numHits);
    return text;
}

class KeywordIndexFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = dir.file("index");
        dir.write("index.stop", "the\nand\nwith\n");
        // Each line holds a word and its postings, document=count, parted by bars. A posting
        // without a count, as in "4|5=", stands for zero hits.
        dir.write("index.index", indexText);
        // The second number, 7, sizes the hash table and equals the number of words in the index
        // text.
        dir.write("index.cat", "10 7\n0 addUser Adding a user\n");
        JmStr message;
        ASSERT_TRUE(index.buildIndex(base.c_str(), message)) << static_cast<char*>(message);
    }

    TempDir dir;
    std::string base;
    KeywordIndex index;
};

// Counts are summed over the query's words, and the order follows the first word's postings. For
// "printer adding", printer has 3=2, 1=1, 7=4 and adding has 1=3, 3=1: document 7 drops out and
// 3:3 1:4 remains. A repeated word counts again, so "printer printer" doubles each count.
TEST_F(KeywordIndexFiles, SearchesFindDocumentsHoldingEverySignificantWord)
{
    struct Case {
        const char* query;
        const char* hits;
    } cases[] = {
        {"printer", "3:2 1:1 7:4"},
        {"PRINTER!", "3:2 1:1 7:4"},
        {"  the   printer  ", "3:2 1:1 7:4"},
        {"printer adding", "3:3 1:4"},
        {"printer printer", "3:4 1:2 7:8"},
        {"add-ing", "1:3 3:1"},
        {"user printer", "3:7"},
        {"printer network", ""},
        {"missing", ""},
        {"nocount", "4:0 5:0"},
    };
    JmStr message;
    ASSERT_TRUE(index.openIndex(base.c_str(), message)) << static_cast<char*>(message);
    for (const Case& c : cases) {
        KeywordHitArray hits;
        // A word that the index lacks is no failure: "missing" returns true with no hits.
        EXPECT_TRUE(index.search(c.query, hits, message)) << c.query;
        EXPECT_EQ(c.hits, hitsText(hits)) << c.query;
    }
}

TEST_F(KeywordIndexFiles, QueriesWithoutSignificantWordsFailAndKeepTheHits)
{
    JmStr message;
    ASSERT_TRUE(index.openIndex(base.c_str(), message));
    // No word survives in these: "a to" and "A-B" (canonical "ab") are too short, "the and with"
    // are stop words and "!!!" loses all its characters. "c++" shrinks to "c", so it is too short
    // although the index text has a line for it.
    for (const char* query : {"", "a to", "the and with", "!!! ?? ...", "A-B", "c++"}) {
        KeywordHitArray hits;
        KeywordHit kept;
        kept.document = "kept";
        // This hit must outlast the failed search. Its count is never set, so "kept:0" also relies
        // on new hits starting at zero.
        hits.append(kept);
        EXPECT_FALSE(index.search(query, hits, message)) << query;
        EXPECT_EQ("kept:0", hitsText(hits));
        EXPECT_STREQ("No significant words were present in the query.\n"
                     "Please include some 'non-grammar' words in your query.\n"
                     "('Grammar' words are words like 'a', 'and', 'or', 'the', etc.)",
                     static_cast<char*>(message));
    }
}

// No index is opened here, so there are no stop words and length alone decides: two characters are
// ignored, three are kept.
TEST(KeywordIndex, CanonicalFormsAndSignificance)
{
    KeywordIndex index;
    EXPECT_STREQ("addinguser", static_cast<char*>(index.canonicalize("Adding_User")));
    EXPECT_STREQ("c", static_cast<char*>(index.canonicalize("c++")));
    EXPECT_STREQ("5x",
                 static_cast<char*>(index.canonicalize("`~!@#$%^&*()_-+={}[]|;:'\"<>,./?5X")));
    EXPECT_TRUE(index.ignoreWord("ab"));
    EXPECT_FALSE(index.ignoreWord("abc"));
}

// Document 1 becomes 1 + 20 = 21 and 3 becomes 3 + 10 = 13, while 2 has no partner and is dropped.
// The second posting for 1, with 99, adds nothing.
TEST(KeywordIndex, MergeKeepsCommonDocumentsInOrderWithSummedCounts)
{
    KeywordIndex index;
    KeywordHitArray into, other;
    for (auto [doc, n] : {std::pair<const char*, int> {"1", 1}, {"2", 2}, {"3", 3}}) {
        KeywordHit hit;
        hit.document = doc;
        hit.numHits = n;
        into.append(hit);
    }
    for (auto [doc, n] : {std::pair<const char*, int> {"3", 10}, {"1", 20}, {"1", 99}}) {
        KeywordHit hit;
        hit.document = doc;
        hit.numHits = n;
        other.append(hit);
    }
    index.mergeResults(into, other);
    EXPECT_EQ("1:21 3:13", hitsText(into));
}

// Counts near the int range stop at its ends instead of wrapping to the other sign.
TEST(KeywordIndex, MergedCountsSaturate)
{
    KeywordIndex index;
    KeywordHitArray into, other;
    // The first pair passes the upper end by one, the second by far, and the third passes the
    // lower end by one. Opposite ends do not overflow: they give -1.
    const std::pair<int, int> counts[] = {
        {INT_MAX, 1}, {INT_MAX - 5, INT_MAX - 5}, {INT_MIN, -1}, {INT_MAX, INT_MIN}, {40, 2}};
    for (size_t i = 0; i < sizeof counts / sizeof counts[0]; i++) {
        KeywordHit a, b;
        a.document = b.document = std::to_string(i).c_str();
        a.numHits = counts[i].first;
        b.numHits = counts[i].second;
        into.append(a);
        other.append(b);
    }
    index.mergeResults(into, other);
    EXPECT_EQ("0:" + std::to_string(INT_MAX) + " 1:" + std::to_string(INT_MAX) +
                  " 2:" + std::to_string(INT_MIN) + " 3:-1 4:42",
              hitsText(into));
}

TEST_F(KeywordIndexFiles, OpeningReportsEachMissingFile)
{
    struct Case {
        const char* removed;
        const char* message;
    } cases[] = {
        {"index.stop", "KeywordIndex::useStopwords(): couldn't open stopword file "},
        {"index.index", "KeywordIndex::readIndex(): couldn't open index file "},
        {"index.hash", "KeywordIndex::readIndex(): couldn't open hashtable file "},
    };
    for (const Case& c : cases) {
        std::string saved = dir.file("saved");
        // Moved aside, not deleted, so that the file comes back unchanged and the next case lacks
        // only its own.
        std::rename(dir.file(c.removed).c_str(), saved.c_str());
        JmStr message;
        EXPECT_FALSE(index.openIndex(base.c_str(), message));
        EXPECT_EQ(std::string(c.message) + dir.file(c.removed) + ": No such file or directory\n",
                  static_cast<char*>(message));
        std::rename(saved.c_str(), dir.file(c.removed).c_str());
        // A failed opening leaves the index closed: nothing is found.
        KeywordHitArray* hits = index.searchOne("printer");
        EXPECT_EQ(0u, hits->length());
        delete hits;
    }
}

// The first four bytes give 0x7fffffff buckets in a file of eight bytes. The length is passed
// explicitly because the text holds zero bytes, and a plain C string would end at the first of
// them.
TEST_F(KeywordIndexFiles, DamagedTableIsRefused)
{
    // A bucket count far beyond what the file could hold.
    dir.write("index.hash", std::string("\x7f\xff\xff\xff\0\0\0\0", 8));
    JmStr message;
    EXPECT_FALSE(index.openIndex(base.c_str(), message));
    EXPECT_EQ("KeywordIndex::readIndex(): couldn't read hashtable file " + dir.file("index.hash") +
                  "\n",
              static_cast<char*>(message));
}

// The table has n + n/10 expected keys for the catalogue's n, however short the index text;
// a count past any real index is cut, not allocated.
TEST(KeywordIndex, TableSizeComesFromTheCatalogue)
{
    // For 200 the sum is 200 + 20 = 220, which comes out as 223 buckets, with 200 index lines or
    // with one. Counts of 0 and -5 still leave one bucket.
    const struct {
        const char* catalogue;
        int lines;
        uint32_t buckets;
    } cases[] = {
        {"40 200\n", 200, 223}, {"40 200\n", 1, 223},           {"1 0\n", 1, 1},
        {"1 -5\n", 1, 1},       {"1 2000000000\n", 1, 4613743},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.catalogue) + std::to_string(c.lines));
        TempDir dir;
        std::string lines;
        for (int i = 0; i < c.lines; i++)
            lines += "word" + std::to_string(i) + " 1=1\n";
        dir.write("ix.index", lines);
        dir.write("ix.cat", c.catalogue);
        KeywordIndex index;
        JmStr message;
        ASSERT_TRUE(index.buildIndex(dir.file("ix").c_str(), message));
        std::ifstream table(dir.file("ix.hash"), std::ios::binary);
        unsigned char word[4] = {};
        table.read(reinterpret_cast<char*>(word), 4);
        // The table starts with its bucket count, highest byte first. That byte is widened to
        // unsigned before the shift, since in an int a value of 128 or more would reach the sign
        // bit.
        EXPECT_EQ(c.buckets, uint32_t(word[0]) << 24 | word[1] << 16 | word[2] << 8 | word[3]);
        // The built index answers at once (without stop words until it is opened).
        KeywordHitArray hits;
        EXPECT_TRUE(index.search("word0", hits, message));
        EXPECT_EQ("1:1", hitsText(hits));
    }
}

TEST(KeywordIndex, BuildingReportsMissingFiles)
{
    TempDir dir;
    KeywordIndex index;
    JmStr message;
    EXPECT_FALSE(index.buildIndex(dir.file("ix").c_str(), message));
    EXPECT_EQ("KeywordIndex::buildIndex(): couldn't open index file " + dir.file("ix.index") +
                  ": No such file or directory\n",
              static_cast<char*>(message));
    // With both files missing the index text was reported, so it is opened first; only once it
    // exists does the catalogue's message appear.
    dir.write("ix.index", "alpha 1=1\n");
    EXPECT_FALSE(index.buildIndex(dir.file("ix").c_str(), message));
    EXPECT_EQ("KeywordIndex::buildIndex(): couldn't open catalog file " + dir.file("ix.cat") +
                  ": No such file or directory\n",
              static_cast<char*>(message));
}

} // namespace
