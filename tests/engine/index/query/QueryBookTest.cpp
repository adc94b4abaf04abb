// Queries over a compiled book, each checked against the hits computed from the book's own
// text and element tree (not from the index): words, truncation, phrases, proximity, and/or/
// not, inside/containing/directly, attribute conditions; and the status bits of bad queries.
#include "query_fixture.h"

namespace {

// The rows below rely on details of this text. Prices 5 and 12 lie on either side of 10 and the
// third para has none. The chapters differ in lang, fuse occurs only in the first, and the one
// emph holds a word that is also queried. Editing the text can empty a row's expected hits, which
// fails that row.
const char* kManual = R"(<!DOCTYPE manual [
<!ELEMENT manual - - (chapter+)>
<!ELEMENT chapter - - (title, (para|note|section)*)>
<!ATTLIST chapter lang CDATA #IMPLIED>
<!ELEMENT section - - (title, (para|note)*)>
<!ATTLIST section level NUMBER #IMPLIED>
<!ELEMENT title - - (#PCDATA)>
<!ELEMENT para - - (#PCDATA|emph)*>
<!ATTLIST para price CDATA #IMPLIED>
<!ELEMENT note - - (#PCDATA|emph)*>
<!ELEMENT emph - - (#PCDATA)>
]>
<manual>
<chapter lang="en"><title>Engine basics</title>
<para price="5">The engine drives the motor through a power supply.</para>
<note>Check the fuse before the engine starts.</note>
<section level="2"><title>Power supply</title>
<para price="12">A power supply unit feeds the <emph>engine</emph> and the motor.</para>
</section>
</chapter>
<chapter lang="fr"><title>Motor care</title>
<para>Clean the motor; the power unit stays dry, far from any engine room.</para>
<note>The supply of power is cut first.</note>
</chapter>
</manual>
)";

// Holds one compiled book in three forms: the element tree, the word and element model read from
// it, and the opened index. Tests compute the wanted hits from the first two and compare them with
// what the index delivers.
class QueryBook : public QueryTest {
public: // read by the expectation table's functions
    // The order matters: the model is read from the tree, and the index is opened on that same
    // tree after its files have been built. The fatal assertions stop the set-up before a null
    // tree or index can be used.
    void SetUp() override
    {
        QueryTest::SetUp();
        et = book("manual", kManual);
        ASSERT_TRUE(et);
        m = model(et);
        // "the" is the only stop word. Queries for it are expected to end in a status bit instead
        // of hits.
        buildIndex("manual", "the\n");
        index = openIndex("manual", et);
        ASSERT_TRUE(index);
    }

    // Compares exactly, so the word must be given in the model's spelling. That is why the ENGINE
    // row also asks for "engine".
    bool is(size_t i, const char* word) const { return m.words[i].word == word; }
    // A word of the model at most `distance` positions from an occurrence of another word.
    bool near(size_t i, const char* other, int distance) const
    {
        // Positions are cast to a signed type before subtracting. With positions 10 and 13 the
        // difference is then -3 and the distance 3, where unsigned arithmetic would wrap round.
        // The other word may stand on either side.
        for (const ModelWord& w : m.words)
            if (w.word == other &&
                std::abs((long)w.position - (long)m.words[i].position) <= distance)
                return true;
        return false;
    }
    // Needs the next word of the model to match and its position to be exactly one higher. Being
    // neighbours in the list is not enough, because a gap in the positions would mean the words
    // are not adjacent in the book.
    bool followedBy(size_t i, const char* next) const
    {
        return i + 1 < m.words.size() && m.words[i + 1].word == next &&
               m.words[i + 1].position == m.words[i].position + 1;
    }
    // True when at least one element of the given type encloses el, at whatever depth. The
    // directly rows therefore can't use it and look at the parent instead.
    bool inType(EtElement el, const std::string& type) const
    {
        for (EtElement top : m.ofType(type))
            if (m.inside(el, top))
                return true;
        return false;
    }
    // The reverse of inType: looks for an occurrence of the word whose element lies within e, at
    // whatever depth, so a para also holds the words of its emph.
    bool holdsWord(const ModelElement& e, const char* word) const
    {
        for (const ModelWord& w : m.words)
            if (w.word == word && m.inside(w.element, e.element))
                return true;
        return false;
    }

    _Et* et = nullptr;
    BookModel m;
    _Index* index = nullptr;
};

// Pairs a query with a function that computes its hits. The function takes the fixture as an
// argument because the table's lambdas capture nothing, and it runs only when the row is checked.
struct Expectation {
    const char* query;
    std::function<std::vector<Hit>(QueryBook&)> expected;
};

// Runs each row's query and compares the complete hit list, order included, with the list computed
// from the model. A missing, extra or misplaced hit therefore fails the row.
TEST_F(QueryBook, QueriesFindWhatTheBookHolds)
{
    const Expectation table[] = {
        {"engine",
         [](QueryBook& t) { return wordHits(t.m, [&](size_t i) { return t.is(i, "engine"); }); }},
        {"ENGINE",
         [](QueryBook& t) { return wordHits(t.m, [&](size_t i) { return t.is(i, "engine"); }); }},
        {"mot*",
         [](QueryBook& t) {
             // rfind with start 0 can match only at the beginning of the word, so this tests for
             // the prefix "mot" without searching the rest.
             return wordHits(t.m, [&](size_t i) { return t.m.words[i].word.rfind("mot", 0) == 0; });
         }},
        {"'power supply'",
         [](QueryBook& t) {
             return wordHits(
                 t.m, [&](size_t i) { return t.is(i, "power") && t.followedBy(i, "supply"); });
         }},
        // The index holds no punctuation, so punctuation in a query is no condition.
        {"power-supply",
         [](QueryBook& t) {
             return wordHits(
                 t.m, [&](size_t i) { return t.is(i, "power") && t.followedBy(i, "supply"); });
         }},
        {"power * unit",
         [](QueryBook& t) {
             // The star between two words stands for exactly one word. "power supply unit"
             // matches, as unit is two positions after power, but "power unit stays dry" does not,
             // as unit follows at once.
             return wordHits(t.m, [&](size_t i) {
                 return t.is(i, "power") && i + 2 < t.m.words.size() &&
                        t.m.words[i + 2].word == "unit" &&
                        t.m.words[i + 2].position == t.m.words[i].position + 2;
             });
         }},
        {"engine within 3 words of motor",
         [](QueryBook& t) {
             // Only the engine hits are wanted; motor is a condition and gives no hits of its own.
             // In "engine drives the motor" the words are three positions apart when "the" is
             // counted, just inside the limit.
             return wordHits(t.m,
                             [&](size_t i) { return t.is(i, "engine") && t.near(i, "motor", 3); });
         }},
        {"engine within 3 words before motor",
         [](QueryBook& t) {
             // Unlike the row above, motor has to come later than engine, so near, which looks
             // both ways, can't be used.
             return wordHits(t.m, [&](size_t i) {
                 if (!t.is(i, "engine"))
                     return false;
                 // The order is tested before the subtraction, so the difference of the two
                 // positions can't drop below zero and wrap.
                 for (const ModelWord& w : t.m.words)
                     if (w.word == "motor" && w.position > t.m.words[i].position &&
                         w.position - t.m.words[i].position <= 3)
                         return true;
                 return false;
             });
         }},
        {"engine or fuse",
         [](QueryBook& t) {
             return wordHits(t.m, [&](size_t i) { return t.is(i, "engine") || t.is(i, "fuse"); });
         }},
        {"engine and fuse",
         [](QueryBook& t) {
             // A plain "and" of words is a proximity test, here with 20 positions, the distance
             // the index starts with (see SettingsAreBounded). Unlike "within", it delivers the
             // hits of both words, so each side is tested against the other.
             return wordHits(t.m, [&](size_t i) {
                 return (t.is(i, "engine") && t.near(i, "fuse", 20)) ||
                        (t.is(i, "fuse") && t.near(i, "engine", 20));
             });
         }},
        {"engine and not fuse",
         [](QueryBook& t) {
             // With "and not" only the left word can give hits. An engine is dropped when a fuse
             // stands within 20 positions on either side, so the engines further away remain.
             return wordHits(t.m,
                             [&](size_t i) { return t.is(i, "engine") && !t.near(i, "fuse", 20); });
         }},
        {"engine inside <note>",
         [](QueryBook& t) {
             return wordHits(t.m, [&](size_t i) {
                 return t.is(i, "engine") && t.inType(t.m.words[i].element, "note");
             });
         }},
        {"engine not inside <para>",
         [](QueryBook& t) {
             return wordHits(t.m, [&](size_t i) {
                 return t.is(i, "engine") && !t.inType(t.m.words[i].element, "para");
             });
         }},
        {"<para> containing engine",
         [](QueryBook& t) {
             // The hits are the para elements themselves, one for each para that holds the word,
             // however often it occurs there.
             return elementHits(t.m, [&](const ModelElement& e) {
                 return e.type == "para" && t.holdsWord(e, "engine");
             });
         }},
        {"<chapter> not containing fuse",
         [](QueryBook& t) {
             return elementHits(t.m, [&](const ModelElement& e) {
                 return e.type == "chapter" && !t.holdsWord(e, "fuse");
             });
         }},
        {"<emph> directly inside <para>",
         [](QueryBook& t) {
             // The type is tested first, so the parent is looked up only for emph elements. The
             // lookup uses at(), which throws when the key is absent.
             return elementHits(t.m, [&](const ModelElement& e) {
                 return e.type == "emph" &&
                        t.m.elements.at(ETgetParent(t.et, e.element)).type == "para";
             });
         }},
        {"<section> directly containing <title>",
         [](QueryBook& t) {
             // No look at the children is needed: the DTD makes title a required child of section,
             // so each section qualifies.
             return elementHits(t.m, [&](const ModelElement& e) { return e.type == "section"; });
         }},
        {"<chapter lang=fr>",
         [](QueryBook& t) {
             return elementHits(t.m, [&](const ModelElement& e) {
                 return e.type == "chapter" && e.attrs.count("lang") && e.attrs.at("lang") == "fr";
             });
         }},
        {"<chapter lang not = en>",
         [](QueryBook& t) {
             // A negated comparison still needs the attribute to be present. Elements without lang
             // are found with "null", not with "not =".
             return elementHits(t.m, [&](const ModelElement& e) {
                 return e.type == "chapter" && e.attrs.count("lang") && e.attrs.at("lang") != "en";
             });
         }},
        {"<para price<10>",
         [](QueryBook& t) {
             // The comparison is numeric. Prices 5 and 12 against 10 give only the first para;
             // compared as text, neither "5" nor "12" would sort before "10" and the row would be
             // empty.
             return elementHits(t.m, [&](const ModelElement& e) {
                 return e.type == "para" && e.attrs.count("price") &&
                        atoi(e.attrs.at("price").c_str()) < 10;
             });
         }},
        {"<para price not < 10>",
         [](QueryBook& t) {
             // Gives the para with price 12 only. The para without a price is in neither this row
             // nor the one above, so the two together do not cover all paras.
             return elementHits(t.m, [&](const ModelElement& e) {
                 return e.type == "para" && e.attrs.count("price") &&
                        atoi(e.attrs.at("price").c_str()) >= 10;
             });
         }},
        {"<para price null>",
         [](QueryBook& t) {
             return elementHits(t.m, [&](const ModelElement& e) {
                 return e.type == "para" && !e.attrs.count("price");
             });
         }},
        {"<*>",
         [](QueryBook& t) { return elementHits(t.m, [&](const ModelElement&) { return true; }); }},
        {"<* lang null>",
         [](QueryBook& t) {
             // With a star as the type, the condition alone decides. Every element that has no
             // lang is wanted, including types for which the DTD declares no such attribute.
             return elementHits(t.m, [&](const ModelElement& e) { return !e.attrs.count("lang"); });
         }},
        {"<lang=en>",
         [](QueryBook& t) {
             // When the type is left out, elements of all types are candidates, as with a star.
             return elementHits(t.m, [&](const ModelElement& e) {
                 return e.attrs.count("lang") && e.attrs.at("lang") == "en";
             });
         }},
        {"(<title> or <note>) inside <chapter lang=fr>",
         [](QueryBook& t) {
             return elementHits(t.m, [&](const ModelElement& e) {
                 if (e.type != "title" && e.type != "note")
                     return false;
                 // lang is read with at() and no count() first. That works because both chapters
                 // of the book carry the attribute; a chapter added without it would make at()
                 // throw.
                 for (EtElement c : t.m.ofType("chapter"))
                     if (t.m.elements.at(c).attrs.at("lang") == "fr" && t.m.inside(e.element, c))
                         return true;
                 return false;
             });
         }},
        {"<para> containing (power and unit)",
         [](QueryBook& t) {
             // Under containing, "and" asks only that the para holds both words. The distance of
             // 20 positions does not apply, because the parser turns it into two nested containing
             // tests.
             return elementHits(t.m, [&](const ModelElement& e) {
                 return e.type == "para" && t.holdsWord(e, "power") && t.holdsWord(e, "unit");
             });
         }},
    };
    for (const Expectation& row : table) {
        int status = 0;
        std::vector<Hit> got = run(index, row.query, &status);
        // The status goes into the failure message so that a refused query can be told from one
        // that ran and found the wrong hits.
        std::vector<Hit> want = row.expected(*this);
        EXPECT_EQ(got, want) << row.query << " status " << status;
        EXPECT_FALSE(want.empty()) << row.query << ": a row that expects nothing shows nothing";
    }
}

// Each row must deliver nothing and set exactly the listed bits. A stray extra bit fails the test
// too: "the", for example, must report a stop word without also reporting that there were no hits.
TEST_F(QueryBook, StatusBitsTellWhatWentWrong)
{
    struct Row {
        const char* query;
        int status;
    } rows[] = {
        {"the", INDEX_STATUS_STOPWORD},
        {"zebra", INDEX_STATUS_NOHITS},
        {"engine and", INDEX_STATUS_SYNTAX},
        {"<para> in warning", INDEX_STATUS_SYNTAX | INDEX_STATUS_NOT_ELEMENT_RIGHT},
        {"warning containing <para>", INDEX_STATUS_SYNTAX | INDEX_STATUS_NOT_ELEMENT_LEFT},
        {"not engine", INDEX_STATUS_SYNTAX},
        {"engine or not motor", INDEX_STATUS_SYNTAX},
        {"''", INDEX_STATUS_SYNTAX},
        {"engine ''", INDEX_STATUS_SYNTAX},
    };
    for (const Row& r : rows) {
        int status = 0;
        EXPECT_TRUE(run(index, r.query, &status).empty()) << r.query;
        EXPECT_EQ(status, r.status) << r.query;
    }
    // A stop word within a larger query does not empty it: the other word still gives hits. Its
    // bit is still set, and the mask lets other bits be set beside it.
    int status = 0;
    EXPECT_FALSE(run(index, "the and engine", &status).empty());
    EXPECT_EQ(status & INDEX_STATUS_STOPWORD, INDEX_STATUS_STOPWORD);
}

// An element hit has offset 0, and its length is the number of elements from its start to its last
// descendant. Element 4 with last descendant 9 has length 9 - 4 + 1 = 6.
TEST_F(QueryBook, ElementResultsAreDelivered)
{
    int status = 0;
    _IndexQuery* q = INDEXnewQuery(index, "<chapter>", &status);
    ASSERT_TRUE(q);
    for (long i = 0; i < INDEXgetTotalFreq(q); i++) {
        uint32_t element, offset;
        uint16_t length;
        INDEXgetHit(q, i, &element, &offset, &length);
        EXPECT_EQ(offset, 0u);
        EXPECT_EQ(length, ETgetLast(et, element) - element + 1);
    }
    INDEXdestroyQuery(q);
}

TEST_F(QueryBook, WalksAndCountsFollowTheHits)
{
    std::vector<Hit> engines = run(index, "engine");
    // At least three hits are needed for the walk to have a first, a middle and a last one, and
    // for the step back at the end to land on a middle hit.
    ASSERT_GE(engines.size(), 3u);
    int status = 0;
    _IndexQuery* q = INDEXnewQuery(index, "engine", &status);
    _IndexQueryFound found {};
    found.startElement = engines.back().first + 1;
    EXPECT_EQ(INDEXsetSeq(q, &found), 0); // after the last hit: lands on it
    EXPECT_EQ(found.startElement, engines.back().first);
    // At the end the step returns -1 and leaves found as it was, so the caller still holds the
    // last hit.
    EXPECT_EQ(INDEXnextSeq(q, &found), -1);
    EXPECT_EQ(found.startElement, engines.back().first);
    // A zeroed start position lies before the hits, so INDEXsetSeq lands on the first one. The
    // loop therefore compares from index 1.
    found = {};
    ASSERT_EQ(INDEXsetSeq(q, &found), 0);
    for (size_t i = 1; i < engines.size(); i++) {
        ASSERT_EQ(INDEXnextSeq(q, &found), 0);
        EXPECT_EQ(found.startElement, engines[i].first);
        EXPECT_EQ(found.startOffset, engines[i].second);
    }
    // The loop has left the walk on the last hit, so one step back must give the last but one.
    EXPECT_EQ(INDEXprevSeq(q, &found), 0);
    EXPECT_EQ(found.startElement, engines[engines.size() - 2].first);
    // Counts per subtree: each chapter holds its own engines; after the last hit, -1.
    for (EtElement c : m.ofType("chapter")) {
        // Counts by hand the hits whose element lies in the chapter's subtree; inside gives true
        // or false, which adds 1 or 0.
        long n = 0;
        for (const Hit& h : engines)
            n += m.inside(h.first, c);
        EXPECT_EQ(INDEXgetFreq(q, c), n);
        EXPECT_EQ(INDEXgetBooleanFreq(q, c), n > 0);
    }
    EXPECT_EQ(INDEXgetFreq(q, engines.back().first + 1), -1);
    INDEXdestroyQuery(q);
}

// Merges two finished queries without parsing a new text. The merge makes a separate query, so
// operands and results are each read afterwards and each destroyed by the caller.
TEST_F(QueryBook, FinishedQueriesCombine)
{
    int status = 0;
    _IndexQuery* words = INDEXnewQuery(index, "motor", &status);
    _IndexQuery* chapters = INDEXnewQuery(index, "<chapter lang=fr>", &status);
    ASSERT_TRUE(words && chapters);
    status = 0;
    _IndexQuery* in = INDEXmergeQuery(index, words, chapters, INDEX_MERGE_INSIDE, &status, 0);
    // Only the second chapter has lang=fr. It is also the last chapter, and element numbers rise
    // in document order, so a word within a chapter and past that chapter's number belongs to it.
    std::vector<Hit> want = wordHits(m, [&](size_t i) {
        return m.words[i].word == "motor" && inType(m.words[i].element, "chapter") &&
               m.words[i].element > m.ofType("chapter")[1];
    });
    ASSERT_TRUE(in);
    EXPECT_EQ(INDEXgetTotalFreq(in), (long)want.size());
    status = 0;
    // A list of words can't be joined by "or" with a list of elements. The merge returns null and
    // reports a syntax error, as the parser does for such a text.
    EXPECT_EQ(INDEXmergeQuery(index, words, chapters, INDEX_MERGE_OR, &status, 0), nullptr);
    EXPECT_EQ(status & INDEX_STATUS_SYNTAX, INDEX_STATUS_SYNTAX);
    status = 0;
    // 9 is not a merge kind, so it is refused in the same way and not taken for some default.
    EXPECT_EQ(INDEXmergeQuery(index, words, chapters, 9, &status, 0), nullptr);
    EXPECT_EQ(status & INDEX_STATUS_SYNTAX, INDEX_STATUS_SYNTAX);
    // The caller's queries are unchanged: the element list is still in delivered form.
    uint32_t element, offset;
    uint16_t length;
    INDEXgetHit(chapters, 0, &element, &offset, &length);
    EXPECT_EQ(offset, 0u);
    status = 0;
    _IndexQuery* containing =
        INDEXmergeQuery(index, chapters, words, INDEX_MERGE_CONTAINING, &status, 0);
    ASSERT_TRUE(containing);
    INDEXgetHit(containing, 0, &element, &offset, &length);
    EXPECT_EQ(offset, 0u); // elements leave as element hits
    EXPECT_EQ(length, ETgetLast(et, element) - element + 1);
    for (_IndexQuery* q : {in, containing, words, chapters})
        INDEXdestroyQuery(q);
    // Only element numbers are passed in. The length of hit 1, the section, must therefore come
    // from the tree.
    unsigned long two[] = {2, m.ofType("section")[0]};
    _IndexQuery* built = INDEXbuildNewQuery(index, 2, two, nullptr, nullptr);
    ASSERT_TRUE(built);
    INDEXgetHit(built, 1, &element, &offset, &length);
    EXPECT_EQ(length, ETgetLast(et, two[1]) - two[1] + 1);
    INDEXdestroyQuery(built);
}

// Distances of 0 and 201 are ignored and the old value of 20 stays; they are not cut to the
// nearest bound. 200 is the largest value shown to be accepted.
TEST_F(QueryBook, SettingsAreBounded)
{
    INDEXsetDistanceForAndSearch(index, 0);
    EXPECT_EQ(index->andDistance, 20);
    INDEXsetDistanceForAndSearch(index, 201);
    EXPECT_EQ(index->andDistance, 20);
    INDEXsetDistanceForAndSearch(index, 200);
    EXPECT_EQ(index->andDistance, 200);
    EXPECT_GT(INDEXtime(index), 0);
}

} // namespace

namespace {

// Whatever the text, the call must return either a query or a non-zero status, so a caller can
// tell refusal from success.
TEST_F(QueryBook, HostileTextsEndAsStatusBits)
{
    // Starts at 1 because a zero byte would end the C string and hide the rest of the text.
    std::string binary;
    for (int c = 1; c < 256; c++)
        binary += (char)c;
    std::string chain;
    for (int i = 0; i < 3000; i++)
        chain += "engine in ";
    const std::string texts[] = {
        std::string(10000, '(') + "engine" + std::string(10000, ')'),
        std::string(10000, '(') + "engine",
        chain + "<para>",
        std::string(20000, 'e'),
        binary,
        "'unclosed engine",
        "engine ))",
        "<para lang=>",
        "<para x.y.z < 3 >",
        "engine within 99999999999999999999 words of motor",
    };
    for (const std::string& text : texts) {
        int status = 0;
        _IndexQuery* q = INDEXnewQuery(index, text.c_str(), &status);
        EXPECT_TRUE(q || status != 0) << text.substr(0, 40);
        // Also reached for refused texts, so the destroy call has to accept null.
        INDEXdestroyQuery(q);
    }
    // Redundant parentheses, even ten thousand deep, must not change the hits.
    int status = 0;
    EXPECT_EQ(run(index, std::string(10000, '(') + "engine" + std::string(10000, ')'), &status),
              run(index, "engine"));
}

} // namespace

namespace {

// The query tool prints the status, the count and each hit with the text around it.
TEST_F(QueryBook, TheToolShowsHitsInTheirText)
{
    std::string out = dir + "/idxquery.out";
    ASSERT_EQ(
        runProgramToFiles({VORDIX_BINARY_DIR "/idxquery", "-t", dir, "manual", "'power supply'"},
                          out, dir + "/idxquery.err"),
        0)
        << readFile(dir + "/idxquery.err");
    std::string printed = readFile(out);
    // The same phrase is asked in this process, so the tool's count and first hit are checked
    // against the index and not against fixed numbers.
    std::vector<Hit> hits = run(index, "'power supply'");
    EXPECT_NE(printed.find("tree \"power supply\"\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("status 0x0 hits " + std::to_string(hits.size()) + "\n"),
              std::string::npos)
        << printed;
    // The brackets mark the hit in its text. The phrase covers both words and leaves the full stop
    // outside.
    EXPECT_NE(printed.find("through a [power supply]."), std::string::npos) << printed;
    // A hit is printed as element, offset and length. The length is 2 because the phrase has two
    // words.
    EXPECT_NE(
        printed.find(std::to_string(hits[0].first) + " " + std::to_string(hits[0].second) + " 2 "),
        std::string::npos)
        << printed;
}

} // namespace

namespace {

// The linuxdoc-tools guide that Debian ships, as the build compiles it into the sample books.
TEST_F(QueryTest, ADebianDocumentAnswersLikeItsText)
{
    const char* samples = VORDIX_BINARY_DIR "/samples";
    _Et* guide = ETnew(samples, "guide");
    ASSERT_TRUE(guide) << "the sample book guide was not compiled (linuxdoc-tools missing?)";
    BookModel m = model(guide);
    char path[PATH_BUFSIZE];
    _Index* index = INDEXnew(VORDIX_SOURCE_DIR "/data/jqr", PATHsprintf(path, 19, samples, "guide"),
                             INDEX_QUERY, guide);
    ASSERT_TRUE(index);
    indexes.push_back(index);
    // This test uses the base fixture, so QueryBook's helpers are not available and the
    // enclosing-type test is written again here.
    auto in = [&](EtElement el, const char* type) {
        for (EtElement top : m.ofType(type))
            if (m.inside(el, top))
                return true;
        return false;
    };
    EXPECT_EQ(run(index, "sgml"), wordHits(m, [&](size_t i) { return m.words[i].word == "sgml"; }));
    EXPECT_EQ(run(index, "'linuxdoc tools'"), wordHits(m, [&](size_t i) {
                  return m.words[i].word == "linuxdoc" && i + 1 < m.words.size() &&
                         m.words[i + 1].word == "tools" &&
                         m.words[i + 1].position == m.words[i].position + 1;
              }));
    EXPECT_EQ(run(index, "latex inside <sect1>"), wordHits(m, [&](size_t i) {
                  return m.words[i].word == "latex" && in(m.words[i].element, "sect1");
              }));
    EXPECT_EQ(run(index, "<sect> containing html"), elementHits(m, [&](const ModelElement& e) {
                  if (e.type != "sect")
                      return false;
                  for (const ModelWord& w : m.words)
                      if (w.word == "html" && m.inside(w.element, e.element))
                          return true;
                  return false;
              }));
    // The list is emptied first so that the fixture keeps no pointer to an index destroyed here.
    // The index was opened on the tree, so it goes before the tree.
    indexes.clear();
    INDEXdestroy(index);
    ETdestroy(guide);
}

} // namespace
