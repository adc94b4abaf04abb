// The merges over hit lists, given lists made by hand: proximity tests, union, subtraction,
// inside and containing ranges, parents and children, frequency rules; and what a query does
// on a virtual book, when it is aborted, and how the range walk steps.
#include "engine/index/ind_qeval.h"
#include "query_fixture.h"

namespace {

typedef std::vector<_IndexHit> Hits;

// Wraps hand-made hits in a query so that the merges can be called without an index on disk. The
// hits are copied in the order given, and the tests list them in ascending order.
_IndexQuery* list(_Index* index, const Hits& hits)
{
    IndexHitList l = _INDEXmallocHitList((long)hits.size());
    for (size_t i = 0; i < hits.size(); i++)
        INDEXhit(l, (long)i) = hits[i];
    return _INDEXqueryFromList(index, l, (long)hits.size());
}

// Copies element and offset of each hit and then destroys the query, so q must not be used
// afterwards. A null query gives an empty list. Lengths are dropped, so these tests do not compare
// them.
std::vector<Hit> taken(_IndexQuery* q)
{
    std::vector<Hit> out;
    for (long i = 0; q && i < q->count; i++)
        out.push_back({INDEXhit(q->hits, i).element, INDEXhit(q->hits, i).offset});
    _INDEXdestroyQuery(q);
    return out;
}

class Merge : public QueryTest {
protected:
    _Index index {}; // the merges read only the progress and abort fields
    int status = 0;
};

// 0 means a match. Order 0 wants p before q: 10 and 13 match at distance 3, while 10 and 14 do
// not. Order 1 wants p after q. The failures also tell the direction: 1 where p is lower than q, 2
// where it is higher, 3 where both are equal.
TEST_F(Merge, ProximityTestsCompareWordPositions)
{
    struct Row {
        uint32_t p, q;
        int distance, order, result;
    } rows[] = {
        {10, 13, 3, 0, 0}, {10, 14, 3, 0, 1}, {13, 10, 3, 0, 2}, {10, 10, 3, 0, 3},
        {10, 11, 1, 3, 0}, {10, 12, 1, 3, 1}, {10, 9, 1, 3, 2},  {13, 10, 3, 1, 0},
        {10, 13, 3, 1, 1}, {13, 10, 3, 2, 0}, {10, 20, 3, 2, 1}, {20, 10, 3, 2, 2},
    };
    for (const Row& r : rows)
        EXPECT_EQ(_INDEXqueryPossProxMatch({5, r.p, 1}, {5, r.q, 1}, r.distance, r.order), r.result)
            << r.p << " " << r.q << " order " << r.order;
}

TEST_F(Merge, UnionKeepsEqualHitsOnce)
{
    _IndexQuery* u = _INDEXqueryMergeOr(&index, list(&index, {{5, 3, 1}, {7, 1, 1}}),
                                        list(&index, {{5, 3, 1}, {6, 2, 1}}), 1, &status);
    EXPECT_EQ(taken(u), (std::vector<Hit> {{5, 3}, {6, 2}, {7, 1}}));
}

// With offsets set, element and offset must both agree, so {5, 40} removes nothing. Without it the
// element alone counts, and one right hit takes out one left hit: {5, 40} removes {5, 3} and {5,
// 9} stays.
TEST_F(Merge, SubtractionMatchesWordsByPositionAndElementsByElement)
{
    auto minus = [&](const Hits& a, const Hits& b, int offsets) {
        return taken(_INDEXqueryMergeSubtract(&index, list(&index, a), list(&index, b), offsets, 1,
                                              &status));
    };
    EXPECT_EQ(minus({{5, 3, 1}, {5, 9, 1}}, {{5, 9, 1}}, 1), (std::vector<Hit> {{5, 3}}));
    EXPECT_EQ(minus({{5, 3, 1}, {5, 9, 1}}, {{5, 40, 1}}, 1), (std::vector<Hit> {{5, 3}, {5, 9}}));
    EXPECT_EQ(minus({{5, 3, 1}, {5, 9, 1}}, {{5, 40, 1}}, 0), (std::vector<Hit> {{5, 9}}));
}

TEST_F(Merge, InsideAndContainingFollowRanges)
{
    Hits words;
    for (uint32_t e = 8; e <= 15; e++)
        words.push_back({e, 100 + e, 1});
    // In a range list the offset holds the number of elements covered. {10, 4} spans elements 10
    // to 13, so of the words in 8 to 15 just those four remain.
    _IndexQuery* in = _INDEXqueryMergeInside(&index, list(&index, words),
                                             list(&index, {{10, 4, 1}}), 0, 1, &status);
    EXPECT_EQ(taken(in), (std::vector<Hit> {{10, 110}, {11, 111}, {12, 112}, {13, 113}}));
    // A section and its subsection both hold the one hit in the subsection.
    _IndexQuery* holding =
        _INDEXqueryMergeContain(&index, list(&index, {{4, 7, 1}}),
                                list(&index, {{1, 10, 1}, {3, 2, 1}, {6, 2, 1}}), 0, 1, &status);
    // {1, 10} covers elements 1 to 10 and {3, 2} covers 3 to 4, so both hold element 4. {6, 2}
    // starts after it and is dropped.
    EXPECT_EQ(taken(holding), (std::vector<Hit> {{1, 10}, {3, 2}}));
    // Negated with the other side missing: the operand itself.
    EXPECT_EQ(
        taken(_INDEXqueryMergeInside(&index, list(&index, words), nullptr, 1, 1, &status)).size(),
        words.size());
    EXPECT_EQ(
        taken(_INDEXqueryMergeContain(&index, nullptr, list(&index, {{1, 10, 1}}), 1, 1, &status)),
        (std::vector<Hit> {{1, 10}}));
}

TEST_F(Merge, FrequencyRulesCombineCounts)
{
    // Counts of 3 and 5 give 3 under rules 0 and 3, 5 under rules 1 and 4, and the sum 8 under
    // rule 2. A count of 0 is taken as a stop word: the other count passes through and the status
    // bit is set.
    struct Row {
        uint32_t a, b;
        int rule;
        uint32_t count;
        int stop;
    } rows[] = {{3, 5, 0, 3, 0}, {0, 5, 0, 5, 1}, {3, 5, 1, 5, 0},
                {3, 5, 2, 8, 0}, {3, 5, 3, 3, 0}, {3, 5, 4, 5, 0}};
    for (const Row& r : rows) {
        status = 0;
        // Element 12 is in the second list only and must not appear in the result, whatever the
        // rule.
        _IndexQuery* f =
            _INDEXqueryMergeFrequency(&index, list(&index, {{9, r.a, 0}}),
                                      list(&index, {{9, r.b, 0}, {12, 1, 0}}), r.rule, &status);
        EXPECT_EQ(taken(f), (std::vector<Hit> {{9, r.count}})) << "rule " << r.rule;
        EXPECT_EQ(status & INDEX_STATUS_STOPWORD, r.stop) << "rule " << r.rule;
    }
}

// Children whose parents come in another order than the children themselves.
TEST_F(Merge, DirectlyFindsEveryChildOfTheParents)
{
    // The first t sits in the inner s and the second in the outer one. The outer s has the lower
    // number, so the children go up while their parents go down. The assertion on the parents
    // below makes sure the book really has this shape.
    _Et* et = book("nest", "<!DOCTYPE r [<!ELEMENT r - - (s+)><!ELEMENT s - - (t|s)*>"
                           "<!ELEMENT t - O EMPTY>]><r><s><s><t></s><t></s></r>");
    ASSERT_TRUE(et);
    BookModel m = model(et);
    buildIndex("nest", "");
    _Index* idx = openIndex("nest", et);
    ASSERT_TRUE(idx);
    std::vector<Hit> ts = elementHits(m, [](const ModelElement& e) { return e.type == "t"; });
    ASSERT_EQ(ts.size(), 2u);
    ASSERT_GT(ETgetParent(et, (EtElement)ts[0].first), ETgetParent(et, (EtElement)ts[1].first));
    EXPECT_EQ(run(idx, "<t> directly inside <s>"), ts);
    // Both t elements have an s as their parent, so the negated query has nothing left to deliver.
    EXPECT_TRUE(run(idx, "<t> not directly inside <s>").empty());
    EXPECT_EQ(run(idx, "<s> directly containing <t>"),
              elementHits(m, [](const ModelElement& e) { return e.type == "s"; }));
}

TEST_F(Merge, AnAbortEndsTheQuery)
{
    _Et* et = book("nest", "<!DOCTYPE r [<!ELEMENT r - - (p+)><!ELEMENT p - - (#PCDATA)>]>"
                           "<r><p>one two three</p><p>two three four</p></r>");
    ASSERT_TRUE(et);
    buildIndex("nest", "");
    _Index* idx = openIndex("nest", et);
    ASSERT_TRUE(idx);
    int calls = 0;
    INDEXsetProcessingCallback(
        idx,
        [](_Index* i, void* data) {
            // The lambda captures nothing, so the counter reaches it through the data pointer. It
            // asks for the abort on each call, so the first one already ends the query.
            ++*(int*)data;
            INDEXabort(i);
        },
        &calls);
    int s = 0;
    EXPECT_EQ(INDEXnewQuery(idx, "two and three", &s), nullptr);
    EXPECT_EQ(s, INDEX_STATUS_ABORTED);
    EXPECT_GE(calls, 1);
    INDEXsetProcessingCallback(idx, nullptr, nullptr);
    // The abort belongs to the query that was running. The same index answers the next one in
    // full.
    EXPECT_EQ(run(idx, "two", &s).size(), 2u);
}

TEST_F(Merge, RangeWalkVisitsEveryHitOnce)
{
    _Et* et = book("walk", "<!DOCTYPE r [<!ELEMENT r - - (p+)><!ELEMENT p - - (#PCDATA)>]>"
                           "<r><p>a b a</p><p>b</p><p>a</p></r>");
    ASSERT_TRUE(et);
    BookModel m = model(et);
    buildIndex("walk", "");
    _Index* idx = openIndex("walk", et);
    std::vector<Hit> all = run(idx, "a");
    ASSERT_EQ(all.size(), 3u);
    int s = 0;
    _IndexQuery* q = INDEXnewQuery(idx, "a", &s);
    _IndexQueryFound range {}, found {};
    ASSERT_EQ(INDEXsetRangeSeq(q, &range), 0);
    // INDEXsetRangeSeq has already delivered the first hit in range, so the list starts with it
    // and the loop adds the rest.
    std::vector<Hit> seen = {{range.startElement, range.startOffset}};
    while (INDEXnextRangeSeq(q, &range, &found) == 0)
        seen.push_back({found.startElement, found.startOffset});
    EXPECT_EQ(seen, all);
    // A further step past the end must fail again without moving the cursor, or repeated calls
    // would drift away from the last hit.
    long cursor = q->cursor;
    EXPECT_EQ(INDEXnextRangeSeq(q, &range, &found), -1);
    EXPECT_EQ(q->cursor, cursor);
    INDEXdestroyQuery(q);
}

TEST_F(Merge, VirtualBooksAnswerPartAfterPart)
{
    const char* dtd = "<!DOCTYPE r [<!ELEMENT r - - (p+)><!ELEMENT p - - (#PCDATA)>]>";
    _Et* one = book("one", std::string(dtd) + "<r><p>engine motor</p><p>fuse</p></r>");
    _Et* two = book("two", std::string(dtd) + "<r><p>the engine</p></r>");
    ASSERT_TRUE(one && two);
    BookModel m1 = model(one), m2 = model(two);
    buildIndex("one", "the\n");
    buildIndex("two", "the\n");
    ASSERT_EQ(runProgramToFiles({VORDIX_BOOKC, "virtual", dir, "both", "one", "two"},
                                dir + "/v.out", dir + "/v.err"),
              0);
    _Et* both = open("both");
    ASSERT_TRUE(both);
    // A virtual book is opened without an index path of its own; only its parts had indexes built.
    _Index* idx = INDEXnew(VORDIX_SOURCE_DIR "/data/jqr", nullptr, INDEX_VIRTUAL, both);
    ASSERT_TRUE(idx);
    indexes.push_back(idx);
    std::vector<Hit> want;
    // The hits are wanted in the order the parts were given to the virtual book. Only the element
    // is mapped; the word position stays the one within the part.
    for (auto part : {std::make_pair(one, &m1), std::make_pair(two, &m2)}) {
        for (const ModelWord& w : part.second->words) {
            if (w.word != "engine")
                continue;
            EtElement v = 0;
            // The parts' handles inside the virtual book are its own; map through their names.
            ASSERT_TRUE(ETmapToVirtualGivenName(both, &v, ETgetName(part.first, 0), w.element));
            want.push_back({v, w.position});
        }
    }
    int s = 0;
    EXPECT_EQ(run(idx, "engine", &s), want);
    EXPECT_EQ(s & INDEX_STATUS_NOHITS, 0);
    EXPECT_EQ(run(idx, "fuse", &s).size(), 1u);
    // The word is in neither part, and only then is the no-hits bit checked for. For engine the
    // bit must be clear.
    EXPECT_TRUE(run(idx, "zebra", &s).empty());
    EXPECT_EQ(s & INDEX_STATUS_NOHITS, INDEX_STATUS_NOHITS);
}

} // namespace

namespace {

// A frequency index (as the collection index keeps one): each posting is {document, count}.
TEST_F(Merge, FrequencyQueriesCombineCountsPerDocument)
{
    std::string path = dir + "/freqs";
    std::filesystem::create_directories(path);
    _Index* build = INDEXnew(nullptr, path.c_str(), INDEX_BUILD, nullptr);
    ASSERT_TRUE(build);
    long element = 0, offset = 0;
    ASSERT_EQ(INDEXstart(build, 1, &element, &offset), 0);
    struct Posting {
        const char* word;
        long document, count;
    } postings[] = {{"alpha", 1, 3}, {"alpha", 2, 5}, {"beta", 2, 2}, {"beta", 3, 4}};
    for (const Posting& p : postings) {
        // INDEXaddWord takes a writable char pointer, so each word is copied out of its literal
        // first.
        std::string word = p.word;
        ASSERT_EQ(INDEXaddWord(build, &word[0], INDEX_KIND_TEXT_COUNT, p.document, p.count), 0);
    }
    // The build is ended and its index destroyed before the same directory is opened for querying.
    ASSERT_EQ(INDEXend(build), 0);
    INDEXdestroy(build);
    _Index* idx = INDEXnew(VORDIX_SOURCE_DIR "/data/jqr", path.c_str(), INDEX_QUERY, nullptr);
    ASSERT_TRUE(idx);
    indexes.push_back(idx);
    INDEXsetQueryingType(idx, INDEX_QUERY_FREQUENCIES);
    int s = 0;
    // Only document 2 has both words, with counts 5 and 2. "and" keeps the smaller, 2, while "or"
    // adds them to 7 and passes the counts of documents 1 and 3 through. Two words side by side
    // act like "and" here, as a frequency index has no positions to test a phrase with.
    EXPECT_EQ(run(idx, "alpha and beta", &s), (std::vector<Hit> {{2, 2}}));
    EXPECT_EQ(s & INDEX_STATUS_FREQUENCY, INDEX_STATUS_FREQUENCY);
    EXPECT_EQ(run(idx, "alpha or beta", &s), (std::vector<Hit> {{1, 3}, {2, 7}, {3, 4}}));
    EXPECT_EQ(run(idx, "alpha beta", &s), (std::vector<Hit> {{2, 2}}));
    EXPECT_EQ(run(idx, "alpha", &s), (std::vector<Hit> {{1, 3}, {2, 5}}));
}

} // namespace
