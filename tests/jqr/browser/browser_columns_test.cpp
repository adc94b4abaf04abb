// Scrolling through content laid out in columns: a book of the test's own whose tables have
// rows of three cells side by side. Every line and page move shows what a layout of the whole
// book shows at the same place, piece for piece and pixel for pixel, and paging shows every
// piece of the book.
#include "browser_fixture.h"

#include <X11/Shell.h>

#include <map>
#include <memory>


namespace {

// Rows of growing height: the first cell holds the most text, the middle one a line.
std::string columnsSource()
{
    std::string text = "<!DOCTYPE book [\n"
                       "<!ELEMENT book - - (title, (p|table)+)>\n"
                       "<!ELEMENT table - - (row+)>\n"
                       "<!ELEMENT row - - (a, b, c)>\n"
                       "<!ELEMENT (title|p|a|b|c) - - (#PCDATA)>\n"
                       "]>\n<book><title>Columns</title>";
    for (int t = 1; t <= 3; t++) {
        text += "<p>Paragraph " + std::to_string(t) +
                " before a table, with words enough to fill a line or two of the window "
                "before the rows of the table begin.</p><table>";
        for (int r = 1; r <= 3 + t; r++) {
            std::string many, half;
            for (int w = 0; w < r * 6; w++) {
                std::string word =
                    "cell" + std::to_string(t) + std::to_string(r) + "n" + std::to_string(w) + " ";
                many += word;
                if (w < r * 3)
                    half += word;
            }
            text += "<row><a>" + many + "</a><b>row " + std::to_string(r) + "</b><c>" + half +
                    "</c></row>";
        }
        text += "</table>";
    }
    return text + "<p>The last paragraph of the book.</p></book>\n";
}

// Cells are columns: each one starts at the row's top, beside the one before.
const char kColumnsSheet[] =
    "<sheet>\n"
    "<style name=\"#DEFAULT\"><font-family>times</><font-size>12</><line-spacing>15</></style>\n"
    "<style name=\"TITLE\"><font-size>18</><line-spacing>22</><break-before>line</>"
    "<break-after>line</></style>\n"
    "<style name=\"P\"><space-before>6</><break-before>line</><break-after>line</></style>\n"
    "<style name=\"TABLE\"><space-before>8</><space-after>8</><break-before>line</>"
    "<break-after>line</></style>\n"
    "<style name=\"ROW\"><break-before>line</><break-after>line</><space-after>4</></style>\n"
    "<style name=\"A\"><column>yes</><width>170</></style>\n"
    "<style name=\"B\"><column>yes</><left-indent>190</><width>100</></style>\n"
    "<style name=\"C\"><column>yes</><left-indent>310</><width>200</></style>\n"
    "</sheet>\n";

} // namespace

class BrowserColumnsTest : public BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        ASSERT_TRUE(openOwn(dir, "columns", columnsSource(), kColumnsSheet));
        ASSERT_TRUE(showBook(kWidth, kHeight));
        ASSERT_TRUE(showReference());
    }
    void TearDown() override
    {
        delete reference;
        reference = nullptr;
        if (referenceShell)
            XtDestroyWidget(referenceShell);
        BrowserTest::TearDown();
    }

    // A second view of the same size below the first, which lays out the whole book once to
    // learn where every piece lies.
    bool showReference()
    {
        referenceShell =
            XtVaAppCreateShell("reference", "Jqr", topLevelShellWidgetClass, pg->display, XmNx, 0,
                               XmNy, kHeight + 8, XmNwidth, kWidth, XmNheight, kHeight, nullptr);
        WinObj* holder = new WinObj(pg, referenceShell); // goes with the shell
        reference = new Browser(pg, fonts, colors, (char*)"reference", holder, 0);
        XtManageChild(reference->widget);
        if (!reference->init(book, ETgetRoot(book), sheet, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr))
            return false;
        XtRealizeWidget(referenceShell);
        XtMapWidget(referenceShell);
        // The reference is laid out by the test alone; its size is all that is waited for.
        Widget canvas = reference->drawArea->widget;
        pump([&] {
            XWindowAttributes attrs;
            return reference->viewHeight == view->viewHeight && XtIsRealized(canvas) &&
                   XGetWindowAttributes(pg->display, XtWindow(canvas), &attrs) &&
                   attrs.map_state == IsViewable;
        });
        pumpPending();
        if (reference->viewHeight != view->viewHeight)
            return false;
        layOutReference(0, 1 << 20);
        for (const _BrowserGeomRec& r : all(reference))
            bookTop[key(r)] = r.y1;
        return true;
    }
    void layOutReference(int y, int bottom, int topEdge = 0)
    {
        reference->_clear();
        reference->pdraw->clearWindow();
        reference->_redraw(0, y, y, topEdge, bottom, reference->rootEid, -1, 0, RENDER_ELEMENT);
        reference->flags |= BROWSER_LAID_OUT;
    }
    static std::vector<_BrowserGeomRec> all(Browser* b)
    {
        std::vector<_BrowserGeomRec> out;
        TREEstartSeq(b->geomTree, nullptr);
        void* item;
        while (TREEnextSeq(b->geomTree, &item))
            out.push_back(*(_BrowserGeomRec*)item);
        return out;
    }
    static std::string key(const _BrowserGeomRec& r)
    {
        return std::to_string(r.kind) + ":" + std::to_string(r.eid) + "@" +
               std::to_string(r.offset) + "+" + std::to_string(r.length);
    }
    std::vector<_BrowserGeomRec> shownText()
    {
        std::vector<_BrowserGeomRec> out;
        for (const _BrowserGeomRec& r : all(view))
            if (_BROWSERisText(r.kind) && r.y1 >= 0 && _BROWSERrecordBottom(&r) <= view->viewHeight)
                out.push_back(r);
        return out;
    }

    // The view shows what the whole book laid out shows at the same place: the reference lays
    // the book out from its root, shifted so that the view's first piece lands where it is.
    void expectLikeTheBook(const std::string& step)
    {
        std::vector<_BrowserGeomRec> shown = shownText();
        ASSERT_FALSE(shown.empty()) << step;
        auto found = bookTop.find(key(shown.front()));
        ASSERT_NE(found, bookTop.end())
            << step << ": " << key(shown.front()) << " is no piece of the book";
        int shift = found->second - shown.front().y1;
        Image scrolled(grab());
        ASSERT_TRUE(scrolled);
        // A line whose baseline lies at the window's top edge is above it: a layout from the
        // view's top shows nothing of its descent (the renderer tests a line's lowest point).
        layOutReference(-shift, reference->viewHeight, 1 + shown.front().descent);
        pumpPending();
        EXPECT_EQ(visiblePieces(view), visiblePieces(reference)) << step;
        Image fresh(grab(reference));
        ASSERT_TRUE(fresh);
        int differing = differingPixels(scrolled.get(), fresh.get());
        EXPECT_EQ(differing, 0) << step;
        if (differing && !saved) {
            screenshot("columns-" + step);
            saved = true;
        }
    }
    struct ImageFree {
        void operator()(XImage* image) const { XDestroyImage(image); }
    };
    using Image = std::unique_ptr<XImage, ImageFree>;

    // Two windows one above the other fill the test screen.
    static const int kWidth = 640, kHeight = 232;
    TempDir dir;
    Widget referenceShell = nullptr;
    Browser* reference = nullptr;
    std::map<std::string, int> bookTop; // piece → its top in the whole book laid out
    bool saved = false;
};

// Line moves down through the rows keep what stays and paint the rest of the rows from their
// records; every step shows what the whole book shows there. Line moves up from inside a row
// go back to the row's start.
TEST_F(BrowserColumnsTest, LineMovesThroughColumnsShowWhatTheBookShows)
{
    screenshot("columns-top");
    int inColumns = 0;
    for (int step = 0; step < 200; step++) {
        auto before = view->top;
        scroll(4);
        ASSERT_TRUE(settle());
        if (view->top.eid == before.eid && view->top.offset == before.offset &&
            view->top.kind == before.kind)
            break;
        inColumns += view->top.kind == RENDER_TEXT && view->_isColumn(view->_style(view->top.eid));
        expectLikeTheBook("down-" + std::to_string(step));
        if (HasFailure())
            return;
    }
    EXPECT_GT(inColumns, 10);
    for (int step = 0; step < 30; step++) {
        scroll(3);
        ASSERT_TRUE(settle());
        expectLikeTheBook("up-" + std::to_string(step));
        if (HasFailure())
            return;
    }
}

// A page down whose last whole line lies in a column starts the next page with it: the rest of
// the rows comes from their records, and layout resumes after the rows' end. Paging back up
// measures forward from the line starts before the top and ends at the book's start.
TEST_F(BrowserColumnsTest, PageMovesThroughColumnsShowWhatTheBookShows)
{
    _BrowserGeomRec first = view->top;
    for (int step = 0; step < 60; step++) {
        auto before = view->top;
        scroll(2);
        ASSERT_TRUE(settle());
        if (view->top.eid == before.eid && view->top.offset == before.offset &&
            view->top.kind == before.kind)
            break;
        expectLikeTheBook("page-" + std::to_string(step));
        if (HasFailure())
            return;
    }
    // Paging back up ends where the book begins.
    for (int step = 0; step < 60; step++) {
        auto before = view->top;
        scroll(1);
        ASSERT_TRUE(settle());
        if (view->top.eid == before.eid && view->top.offset == before.offset &&
            view->top.kind == before.kind)
            break;
        expectLikeTheBook("page-up-" + std::to_string(step));
        if (HasFailure())
            return;
    }
    EXPECT_EQ(view->top.eid, first.eid);
    EXPECT_EQ(view->top.kind, first.kind);
}

// Paging from the top to the end shows every piece of the book wholly on some page, and a
// piece shown on two pages only as the first line of the later one.
TEST_F(BrowserColumnsTest, PagingShowsEveryPieceOnce)
{
    std::map<std::string, int> pageOf;
    int pages = 0;
    for (; pages < 200; pages++) {
        std::vector<_BrowserGeomRec> shown = shownText();
        ASSERT_FALSE(shown.empty()) << "page " << pages;
        int firstTop = shown.front().y1;
        for (const _BrowserGeomRec& r : shown)
            firstTop = std::min(firstTop, r.y1);
        for (const _BrowserGeomRec& r : shown) {
            auto seen = pageOf.find(key(r));
            if (seen != pageOf.end()) {
                EXPECT_EQ(seen->second, pages - 1) << key(r) << " again on page " << pages;
                EXPECT_EQ(r.y1, firstTop) << key(r) << " again on page " << pages;
            }
            pageOf[key(r)] = pages;
        }
        auto before = view->top;
        scroll(2);
        settle();
        if (view->top.eid == before.eid && view->top.offset == before.offset &&
            view->top.kind == before.kind)
            break;
    }
    EXPECT_GT(pages, 5);
    int text = 0;
    for (const auto& piece : bookTop) {
        if (piece.first.rfind("5:", 0) != 0)
            continue;
        text++;
        EXPECT_TRUE(pageOf.count(piece.first)) << piece.first << " never shown whole";
    }
    EXPECT_GT(text, 100);
}
