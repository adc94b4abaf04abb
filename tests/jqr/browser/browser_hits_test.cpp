// Query hits in the view: hits of a real query on a sample book turned into character ranges,
// the highlight sequence drawing walks, records clipped to a range, and stepping from hit to
// hit with the view following.
#include <strings.h>

#include "browser_fixture.h"
#include "engine/index/ind_query.h"
#include "jqr/browser/browser_private.h"

namespace {

class BrowserHitsTest : public BrowserTest {
protected:
    void TearDown() override
    {
        if (view)
            view->setLookup(nullptr, 0);
        if (query)
            INDEXdestroyQuery(query);
        if (index)
            INDEXdestroy(index);
        BrowserTest::TearDown();
    }
    // The guide shown with the hits of `text` set on the view.
    void showWithQuery(const char* text)
    {
        ASSERT_TRUE(open("guide"));
        ASSERT_TRUE(showBook());
        index = INDEXnew(VORDIX_SOURCE_DIR "/data/jqr",
                         VORDIX_BINARY_DIR "/samples/books/guide/index", INDEX_QUERY, book);
        ASSERT_TRUE(index);
        int status = 0;
        query = INDEXnewQuery(index, text, &status);
        ASSERT_TRUE(query) << status;
        ASSERT_GT(INDEXgetTotalFreq(query), 3);
        view->setLookup(query, 1);
        settle();
    }
    // The characters a range covers inside one text element.
    std::string rangeText(const _BrowserSelectRec& r) const
    {
        const char* text = ETgetText(book, r.startRec.eid);
        if (!text || r.startRec.eid != r.endRec.eid || r.startRec.offset < 0)
            return "";
        return std::string(text + r.startRec.offset, r.endRec.offset - r.startRec.offset + 1);
    }

    _Index* index = nullptr;
    _IndexQuery* query = nullptr;
};

} // namespace

TEST_F(BrowserHitsTest, EveryWordHitBecomesTheRangeOfItsWord)
{
    ASSERT_NO_FATAL_FAILURE(showWithQuery("sgml"));
    _IndexQueryFound hit {};
    ASSERT_EQ(INDEXsetSeq(query, &hit), 0);
    int checked = 0;
    do {
        _BrowserSelectRec range {};
        view->_setLookupRange(&hit, &range);
        ASSERT_EQ(range.state, 0x12);
        EXPECT_EQ(range.startRec.kind, RENDER_TEXT);
        EXPECT_EQ(strcasecmp(rangeText(range).c_str(), "sgml"), 0)
            << "hit " << hit.startElement << "/" << hit.startOffset << " gave '" << rangeText(range)
            << "'";
        checked++;
    } while (INDEXnextSeq(query, &hit) == 0);
    EXPECT_EQ(checked, INDEXgetTotalFreq(query));

    // A whole-element hit covers the element's subtree; a hit without elements is no range.
    unsigned long sect = firstOfType("SECT");
    _IndexQueryFound element = {(uint32_t)sect, 0, (uint32_t)sect, 0, 0, 0};
    _BrowserSelectRec range {};
    view->_setLookupRange(&element, &range);
    EXPECT_EQ(range.startRec.offset, -1);
    EXPECT_EQ(range.endRec.offset, -1);
    _IndexQueryFound none {};
    view->_setLookupRange(&none, &range);
    EXPECT_EQ(range.state, 0);
}

TEST_F(BrowserHitsTest, HighlightSequenceGivesTheSelectionThenTheHitsOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(showWithQuery("sgml"));
    auto walk = [&](int which) {
        std::vector<std::pair<int, int>> out; // state, isQueryHit
        view->_startHighlightSequence(which);
        _BrowserSelectRec r;
        int isHit = -1;
        while (view->_nextHighlightSequence(&r, &isHit) && out.size() < 1000)
            out.push_back({r.state, isHit});
        return out;
    };
    // No selection: -1 ends at once; 0 and 1 give only hits.
    EXPECT_TRUE(walk(-1).empty());
    std::vector<std::pair<int, int>> hitsOnly = walk(1);
    ASSERT_FALSE(hitsOnly.empty());
    for (auto& h : hitsOnly)
        EXPECT_EQ(h, std::make_pair(0x12, 1));
    EXPECT_EQ(walk(0), hitsOnly);

    const _BrowserGeomRec r = textRecords().front();
    view->setSelectedRange(r.eid, r.offset, r.eid, r.offset + 2);
    std::vector<std::pair<int, int>> both = walk(0);
    ASSERT_EQ(both.size(), hitsOnly.size() + 1);
    EXPECT_TRUE(both[0].first & 0x20);
    EXPECT_EQ(both[0].second, 0);
    EXPECT_TRUE((std::vector<std::pair<int, int>>(both.begin() + 1, both.end()) == hitsOnly));
    std::vector<std::pair<int, int>> selectionOnly = walk(-1);
    ASSERT_EQ(selectionOnly.size(), 1u);
    EXPECT_TRUE(selectionOnly[0].first & 0x20);
    EXPECT_EQ(walk(1), hitsOnly);
}

TEST_F(BrowserHitsTest, RecordsAreCutToARangeAndToWhatLiesOutsideIt)
{
    ASSERT_TRUE(open("guide"));
    ASSERT_TRUE(showBook());
    _BrowserGeomRec rec {};
    for (const _BrowserGeomRec& r : textRecords())
        if (r.length >= 30 && r.offset == 0) {
            rec = r;
            break;
        }
    ASSERT_GT(rec.length, 0);
    auto range = [&](unsigned long sEid, long s, unsigned long eEid, long e) {
        _BrowserSelectRec out {};
        out.startRec = rec;
        out.startRec.eid = sEid;
        out.startRec.offset = s;
        out.endRec = rec;
        out.endRec.eid = eEid;
        out.endRec.offset = e;
        out.state = 0x12;
        return out;
    };
    const int w10 = view->_getXdelta(&rec, 10), w19 = view->_getXdelta(&rec, 19);
    ASSERT_GT(w10, 0);
    ASSERT_GT(w19, w10);

    // A range inside the record: the cut keeps offsets 10..18; outside it, 0..9 and from 19.
    _BrowserSelectRec inner = range(rec.eid, 10, rec.eid, 18);
    _BrowserGeomRec cut = rec, before = rec, after {};
    ASSERT_EQ(view->_recAndSelect(&cut, &inner), 1);
    EXPECT_EQ(cut.offset, 10);
    EXPECT_EQ(cut.length, 9);
    EXPECT_EQ(cut.x1, rec.x1 + w10);
    EXPECT_EQ(cut.x2, rec.x1 + w19);
    ASSERT_EQ(view->_recNotSelect(&before, &inner, &after), 1);
    EXPECT_EQ(before.offset, 0);
    EXPECT_EQ(before.length, 10);
    EXPECT_EQ(before.x2, rec.x1 + w10);
    EXPECT_EQ(after.offset, 19);
    EXPECT_EQ(after.length, rec.length - 19);
    EXPECT_EQ(after.x1, rec.x1 + w19);

    struct Case {
        const char* what;
        _BrowserSelectRec range;
        int inside, outside;
        long cutOffset;
        int cutLength;
    };
    Case cases[] = {
        {"range holds the record", range(rec.eid - 1, 0, rec.eid + 1, 0), 1, 0, 0, rec.length},
        {"range ends inside", range(rec.eid - 1, 0, rec.eid, 4), 1, 1, 0, 5},
        {"range starts inside", range(rec.eid, 25, rec.eid + 1, 0), 1, 1, 25, rec.length - 25},
        {"range before", range(rec.eid - 2, 0, rec.eid - 1, 0), 0, 1, 0, rec.length},
        {"range after", range(rec.eid + 1, 0, rec.eid + 2, 0), 0, 1, 0, rec.length},
        {"whole element", range(ETgetParent(book, rec.eid), -1, ETgetParent(book, rec.eid), -1), 1,
         1, 0, rec.length},
    };
    for (Case& c : cases) {
        _BrowserGeomRec in = rec, out = rec;
        EXPECT_EQ(view->_recAndSelect(&in, &c.range), c.inside) << c.what;
        if (c.inside) {
            EXPECT_EQ(in.offset, c.cutOffset) << c.what;
            EXPECT_EQ(in.length, c.cutLength) << c.what;
        }
        EXPECT_EQ(view->_recNotSelect(&out, &c.range, nullptr), c.outside) << c.what;
    }
}

TEST_F(BrowserHitsTest, SteppingVisitsTheHitsInOrderAndStopsAtTheEnds)
{
    ASSERT_NO_FATAL_FAILURE(showWithQuery("sgml"));
    EXPECT_EQ(view->previous(), 0); // nothing before the first hit from the book's start
    ASSERT_EQ(view->first(), 1);
    settle();
    _IndexQueryFound firstHit {};
    ASSERT_EQ(INDEXsetSeq(query, &firstHit), 0);
    EXPECT_EQ((uint32_t)view->currentHit[0], firstHit.startElement);
    EXPECT_EQ((uint32_t)view->currentHit[1], firstHit.startOffset);

    // The hit is framed on the screen: the frame's top edge is one solid line of ink, below
    // the lowest pixel of the line above, and the frame's band is one line spacing high.
    _BrowserSelectRec shown {};
    view->_setLookupRange(&firstHit, &shown);
    int framed = 0;
    XImage* img = grab();
    ASSERT_TRUE(img);
    unsigned long background = XGetPixel(img, 2, img->height - 2);
    std::vector<_BrowserGeomRec> texts = textRecords();
    for (const _BrowserGeomRec& r : texts) {
        _BrowserGeomRec part = r;
        if (r.eid != shown.startRec.eid || !view->_recAndSelect(&part, &shown))
            continue;
        int x1 = part.x1 - view->hOffset, x2 = part.x2 - view->hOffset;
        int top = _BROWSERrecordTop(&part);
        EXPECT_EQ(inked(img, x1, top, x2, top + 1, background), x2 - x1);
        EXPECT_EQ(_BROWSERrecordBottom(&part) - top + 1, part.y2 - part.y1);
        for (const _BrowserGeomRec& above : texts) {
            if (above.y2 < part.y2) {
                EXPECT_LT(_BROWSERrecordBottom(&above), top) << above.eid << "@" << above.offset;
            }
        }
        framed++;
    }
    XDestroyImage(img);
    EXPECT_EQ(framed, 1);
    screenshot("first-hit");

    std::vector<std::pair<long, long>> visited = {{view->currentHit[0], view->currentHit[1]}};
    int steps = 0;
    while (steps++ < 200 && view->next() == 1) {
        settle();
        std::pair<long, long> hit = {view->currentHit[0], view->currentHit[1]};
        EXPECT_GT(hit, visited.back());
        visited.push_back(hit);
        // The view moved so that the hit's element is on the screen.
        unsigned long eid;
        long offset;
        _IndexQueryFound h = {(uint32_t)hit.first,
                              (uint32_t)hit.second,
                              (uint32_t)hit.first,
                              (uint32_t)hit.second,
                              0,
                              0};
        _BrowserSelectRec r {};
        view->_setLookupRange(&h, &r);
        eid = r.startRec.eid;
        offset = r.startRec.offset;
        EXPECT_TRUE(view->isElementVisible(eid)) << eid << " at " << offset;
    }
    EXPECT_LT(steps, 200);
    EXPECT_GT(visited.size(), 3u);
    EXPECT_EQ(view->next(), 0); // never wraps
    screenshot("last-hit");

    // Back again: each step goes to an earlier hit, and the first hit ends it.
    std::pair<long, long> at = {view->currentHit[0], view->currentHit[1]};
    int back = 0;
    while (back++ < 300 && view->previous() == 1) {
        settle();
        std::pair<long, long> hit = {view->currentHit[0], view->currentHit[1]};
        EXPECT_LT(hit, at);
        at = hit;
    }
    // Stepping back goes by the window's top: it ends when the first hit is on the screen.
    EXPECT_LE(at, visited[std::min<size_t>(visited.size() - 1, 10)]);
    _BrowserSelectRec firstRange {};
    view->_setLookupRange(&firstHit, &firstRange);
    EXPECT_TRUE(view->isElementVisible(firstRange.startRec.eid));
    EXPECT_EQ(view->previous(), 0);
    // first() with nothing after the top wraps to the book's first hit.
    view->moveToElement(ETgetLast(book, ETgetRoot(book)), 1, 0);
    settle();
    ASSERT_EQ(view->first(), 1);
    EXPECT_EQ((uint32_t)view->currentHit[0], firstHit.startElement);
    view->setLookup(nullptr, 0);
    EXPECT_EQ(view->first(), 0);
    EXPECT_EQ(view->next(), 0);
}
