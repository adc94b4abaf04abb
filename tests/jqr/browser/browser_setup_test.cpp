// Binding the view, its scroll range, the orders of its records, icon names and the
// horizontal offset.
#include "browser_fixture.h"

#include <Xm/ScrollBar.h>
#include "jqr/browser/browser_private.h"

TEST_F(BrowserTest, InitRefusesMissingPiecesAndASecondBinding)
{
    ASSERT_TRUE(open("example"));
    ToolkitReports reports;
    view = new Browser(pg, fonts, colors, (char*)"view", top, 0);
    struct Case {
        _Et* et;
        unsigned long root;
        _Styles* styles;
        const char* said;
    } cases[] = {
        {book, 1, nullptr, "style database"},
        {nullptr, 1, sheet, "element tree"},
        {book, 0, sheet, "root"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view->init(c.et, c.root, c.styles, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr),
                  0);
        EXPECT_EQ(reports.count(6160), (int)(&c - cases) + 1);
        EXPECT_EQ(view->et, nullptr);
    }
    EXPECT_EQ(view->init(book, 1, sheet, this, onTop, nullptr, nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(tops.size(), 1u);
    EXPECT_EQ(view->init(book, 2, sheet, this, onTop, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(reports.count(6161), 1);
    EXPECT_EQ(view->rootEid, 1u);
    EXPECT_EQ(view->reset(0, sheet, 0), 0);
    EXPECT_EQ(reports.count(6163), 1);
}

TEST_F(BrowserTest, ScrollRangeCountsElementsFromTheRoot)
{
    ASSERT_TRUE(open("guide"));
    view = new Browser(pg, fonts, colors, (char*)"view", top, 0);
    ASSERT_EQ(view->init(book, 1, sheet, this, onTop, nullptr, nullptr, nullptr, nullptr), 1);
    int total = (int)ETgetLast(book, 1);
    EXPECT_EQ(view->elementCount, total);
    int maximum = 0, slider = 0;
    XtVaGetValues(view->vScrollBar, XmNmaximum, &maximum, XmNsliderSize, &slider, nullptr);
    int page = std::max(1, total / 20);
    EXPECT_EQ(slider, page);
    EXPECT_EQ(maximum, total - 1 + page);
    // A root without descendants: one element, page 1.
    unsigned long leaf = 0;
    for (unsigned long e = 1; e <= ETgetElementCount(book) && !leaf; e++)
        if (ETgetLast(book, e) == e)
            leaf = e;
    tops.clear();
    ASSERT_EQ(view->reset(leaf, sheet, 0), 1);
    EXPECT_TRUE(tops.empty());
    XtVaGetValues(view->vScrollBar, XmNmaximum, &maximum, XmNsliderSize, &slider, nullptr);
    EXPECT_EQ(view->elementCount, 1);
    EXPECT_EQ(maximum, 1);
    EXPECT_EQ(slider, 1);
}

TEST(BrowserOrder, PositionAndElementOrders)
{
    auto rec = [](RenderDrawObject kind, unsigned long eid, long offset, int x1, int y1, int x2) {
        _BrowserGeomRec r {};
        r.kind = kind, r.eid = eid, r.offset = offset, r.x1 = x1, r.y1 = y1, r.x2 = x2;
        return r;
    };
    struct Case {
        _BrowserGeomRec a, b;
        int position;
    } cases[] = {
        {rec(RENDER_TEXT, 5, 0, 30, 10, 50), rec(RENDER_TEXT, 4, 0, 30, 20, 50), -1},
        {rec(RENDER_TEXT, 5, 0, 60, 10, 90), rec(RENDER_TEXT, 4, 0, 30, 10, 50), 1},
        {rec(RENDER_ICON, 5, 0, 30, 10, 40), rec(RENDER_TEXT, 9, 0, 60, 10, 90), 0},
        {rec(RENDER_TEXT, 5, 0, 30, 10, 90), rec(RENDER_TEXT, 5, 4, 30, 10, 50), -1},
        {rec(RENDER_TEXT, 4, 0, 30, 10, 50), rec(RENDER_TEXT, 5, 0, 30, 10, 50), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(_BROWSERgcomp(&c.a, &c.b, nullptr), c.position)
            << c.a.kind << "/" << c.a.eid << " vs " << c.b.kind << "/" << c.b.eid;
    // Without a book, closing parts still come after the element's own parts.
    _BrowserGeomRec text = rec(RENDER_TEXT, 5, 3, 0, 0, 0);
    _BrowserGeomRec later = rec(RENDER_TEXT, 5, 9, 0, 0, 0);
    _BrowserGeomRec after = rec(RENDER_TEXT_AFTER, 5, 0, 0, 0, 0);
    EXPECT_EQ(_BROWSERecomp(&text, &later, nullptr), -1);
    EXPECT_EQ(_BROWSERecomp(&after, &text, nullptr), 1);
    EXPECT_EQ(_BROWSERecomp(&text, &text, nullptr), 0);
}

TEST(BrowserIcons, NamesThatCouldLeaveTheIconsFolderAreRefused)
{
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {{"annot", true},    {"note-1", true}, {"../secret", false}, {"a/b", false},
                 {".hidden", false}, {"", false},      {nullptr, false}};
    for (const Case& c : cases)
        EXPECT_EQ(_BROWSERiconNameIsSafe(c.name), c.safe) << (c.name ? c.name : "(null)");
}

namespace {
std::vector<long> toldOffsets;
void onHscroll(Browser*, void*, long offset, long)
{
    toldOffsets.push_back(offset);
}
} // namespace

TEST_F(BrowserTest, HorizontalStepsStayInsideTheContentAndReportWhereTheyWent)
{
    ASSERT_TRUE(open("guide"));
    ASSERT_TRUE(showBook(300, 300, BROWSER_HSCROLL));
    view->setHScrollCallback(onHscroll);
    toldOffsets.clear();
    view->contentWidth = view->layoutWidth + 100;
    EXPECT_EQ(view->hscroll(10), 10);
    view->_handleScroll(MGR_HORIZONTAL, 3, 0); // a line left from 10
    EXPECT_EQ(view->hOffset, 0);
    ASSERT_EQ(toldOffsets.size(), 1u);
    EXPECT_EQ(toldOffsets[0], 0); // the clamped offset, not -14
    view->_handleScroll(MGR_HORIZONTAL, 2, 0); // a page right runs into the end
    EXPECT_EQ(view->hOffset, 100);
    EXPECT_EQ(toldOffsets.back(), 100);
    // Content narrower than the window never scrolls.
    view->contentWidth = view->layoutWidth - 10;
    EXPECT_EQ(view->hscroll(50), 0);
}

// The element a line can start with: never character data; backwards from a text it is the
// nearest block start before it, forwards the next block at or after it.
TEST_F(BrowserTest, BreakingElementsAreBlocksAroundAndAfterText)
{
    ASSERT_TRUE(open("guide"));
    view = new Browser(pg, fonts, colors, (char*)"view", top, 0);
    ASSERT_EQ(view->init(book, 1, sheet, this, onTop, nullptr, nullptr, nullptr, nullptr), 1);
    int checked = 0;
    for (unsigned long e = 2; e <= ETgetElementCount(book) && checked < 50; e++) {
        if (!ETisCdata(book, e) || strcasecmp(ETgetShortType(book, ETgetParent(book, e)), "P"))
            continue;
        checked++;
        EXPECT_EQ(view->_isBreakingElement(e, nullptr, 0), 0);
        unsigned long back = view->_getBreakingEid(e, -1);
        EXPECT_LT(back, e);
        // Either the block holds the text, or it is a block before it (verbatim text inside a
        // paragraph) and nothing between its end and the text starts a line.
        if (!ETisDescendant(book, e, back)) {
            for (unsigned long between = ETgetLast(book, back) + 1; between < e; between++)
                EXPECT_FALSE(view->_isBreakingElement(between, nullptr, 0)) << between;
        }
        EXPECT_TRUE(view->_isBreakingElement(back, nullptr, 0));
        unsigned long forward = view->_getBreakingEid(e, 1);
        if (forward > e) {
            EXPECT_TRUE(view->_isBreakingElement(forward, nullptr, 0));
            for (unsigned long between = e + 1; between < forward; between++)
                EXPECT_FALSE(view->_isBreakingElement(between, nullptr, 0) &&
                             !view->_elementIsHidden(between))
                    << between << " breaks before " << forward;
        }
    }
    EXPECT_EQ(checked, 50);
    // The first element shown is the first block of the book, and the owner heard of it.
    ASSERT_FALSE(tops.empty());
    EXPECT_EQ(tops.back().first, view->_getBreakingEid(1, 1));
}
