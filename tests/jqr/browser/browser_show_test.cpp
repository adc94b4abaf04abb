// A sample book shown in the view: what the records say is what is on the screen, headings are
// larger than body text, and the view pages and moves as a reader expects.
#include <strings.h>

#include <set>

#include "browser_fixture.h"
#include "jqr/browser/browser_private.h"
#include "support/ReadFile.h"

TEST_F(BrowserTest, TextIsDrawnWhereTheRecordsSayAndHeadingsAreLarger)
{
    ASSERT_TRUE(open("guide"));
    ASSERT_TRUE(showBook());
    screenshot("top");
    ASSERT_FALSE(tops.empty());
    EXPECT_EQ(tops.front().second, 0);

    std::vector<_BrowserGeomRec> text = textRecords();
    ASSERT_GT(text.size(), 5u);
    XImage* img = grab();
    ASSERT_TRUE(img);
    unsigned long background = XGetPixel(img, 2, img->height - 2);
    int heading = 0, body = 0;
    for (const _BrowserGeomRec& r : text) {
        if (r.y2 > view->viewHeight)
            continue;
        // Every piece inside the window has ink in its box, and none lies left of the margin.
        EXPECT_GT(inked(img, r.x1, r.y1, r.x2, r.y2 + r.descent, background), 0)
            << "piece of element " << r.eid << " at " << r.x1 << "," << r.y1;
        EXPECT_GE(r.x1, 25);
        unsigned long parent = ETgetParent(book, r.eid);
        int height = r.y2 - r.y1;
        if (strcasecmp(ETgetShortType(book, parent), "HEADING") == 0 ||
            strcasecmp(ETgetShortType(book, parent), "TITLE") == 0)
            heading = std::max(heading, height);
        else if (strcasecmp(ETgetShortType(book, parent), "P") == 0)
            body = body ? std::min(body, height) : height;
    }
    // Nothing is drawn in the left margin.
    EXPECT_EQ(inked(img, 0, 0, 20, img->height, background), 0);
    XDestroyImage(img);
    ASSERT_GT(heading, 0);
    ASSERT_GT(body, 0);
    EXPECT_GT(heading, body);
}

TEST_F(BrowserTest, PageDownThenPageUpReturnsToTheFirstLine)
{
    ASSERT_TRUE(open("guide"));
    ASSERT_TRUE(showBook());
    auto first = firstLine();
    ASSERT_NE(first.first, 0u);
    scroll(2);
    ASSERT_TRUE(settle());
    screenshot("page-down");
    auto second = firstLine();
    EXPECT_NE(second, first);
    EXPECT_EQ(tops.back().second, 1);
    scroll(2);
    ASSERT_TRUE(settle());
    screenshot("page-down-2");
    scroll(1);
    ASSERT_TRUE(settle());
    scroll(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(firstLine(), first);
}

TEST_F(BrowserTest, LineDownThenLineUpReturnsToTheFirstLine)
{
    ASSERT_TRUE(open("guide"));
    ASSERT_TRUE(showBook());
    auto first = firstLine();
    scroll(4);
    ASSERT_TRUE(settle());
    auto second = firstLine();
    EXPECT_NE(second, first);
    EXPECT_EQ(tops.back().second, 2);
    scroll(3);
    ASSERT_TRUE(settle());
    EXPECT_EQ(firstLine(), first);
}

TEST_F(BrowserTest, MoveToADeepElementShowsIt)
{
    ASSERT_TRUE(open("guide"));
    ASSERT_TRUE(showBook());
    unsigned long sect = firstOfType("SECT2", 3);
    ASSERT_NE(sect, 0u);
    unsigned long heading = ETgetFChild(book, sect);
    tops.clear();
    view->moveToElement(sect, 1, 0);
    ASSERT_TRUE(settle());
    screenshot("deep-element");
    ASSERT_EQ(tops.size(), 1u);
    EXPECT_EQ(tops[0].first, view->top.eid);
    EXPECT_TRUE(ETisDescendant(book, heading, view->top.eid) ||
                ETisDescendant(book, view->top.eid, sect));
    int x, y, w, h;
    unsigned long text = ETgetFChild(book, heading);
    ASSERT_TRUE(view->getElementGeometry(text, &x, &y, &w, &h));
    EXPECT_LT(y, view->viewHeight / 4);
    EXPECT_TRUE(view->isElementVisible(text));
    // The scroll bar follows the top element.
    EXPECT_EQ(view->getCurrentValue(MGR_VERTICAL), (long)(view->top.eid - view->rootEid));
}

// Opened from the contents (a move forward) or from a search result or a link (a move
// backward), a chapter or a section starts the view at its heading: nothing of the text before
// it shows above. A chapter begins a page (its heading begins the line), a section a line.
TEST_F(BrowserTest, ASectionOpenedEitherWayStartsAtItsHeading)
{
    ASSERT_TRUE(open("guide"));
    std::string samples = VORDIX_BINARY_DIR "/samples";
    std::string text = readFile(samples + "/books/guide/styles/fulltext.v");
    const std::string section = "<style name=\"SECT\" group=\"section\">";
    size_t at = text.find(section);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + section.size(), "<break-before>\tpage\t</>");
    TempDir dir;
    _Styles* chapters = STYLESnewFromFile(samples.c_str(), dir.write("chapters.v", text).c_str());
    ASSERT_NE(chapters, nullptr);
    sheets.push_back(chapters);
    ASSERT_TRUE(showBook());
    int moved = 0;
    for (_Styles* styles : {sheet, chapters}) {
        ASSERT_TRUE(view->reset(ETgetRoot(book), styles, 1));
        ASSERT_TRUE(settle());
        for (const char* type : {"SECT", "SECT1", "SECT2"}) {
            for (int n = 2; n <= 4; n++) {
                unsigned long sect = firstOfType(type, n);
                if (!sect)
                    continue;
                for (char forward : {1, 0}) {
                    view->moveToElement(sect, 1, forward);
                    ASSERT_TRUE(settle());
                    unsigned long shown = 0;
                    for (const _BrowserGeomRec& r : textRecords())
                        if (r.y1 >= 0) {
                            shown = r.eid;
                            break;
                        }
                    EXPECT_TRUE(shown >= sect && shown <= ETgetLast(book, sect))
                        << (styles == sheet ? "" : "as chapters: ") << type << " " << n << " ("
                        << sect << (forward ? ") forward" : ") backward")
                        << ": the view starts with " << shown;
                    moved++;
                }
            }
        }
    }
    EXPECT_GE(moved, 24);
}

TEST_F(BrowserTest, PagingThroughTheWholeBookVisitsEveryElementOnceInOrder)
{
    ASSERT_TRUE(open("guide"));
    ASSERT_TRUE(showBook(640, 400));
    std::set<unsigned long> seenSet;
    _BrowserGeomRec last {}; // the last piece seen, in element order
    int pages = 0;
    for (; pages < 2000; pages++) {
        std::vector<_BrowserGeomRec> page;
        for (const _BrowserGeomRec& r : records(true))
            if (r.kind == RENDER_TEXT && r.y1 >= 0 && r.y2 + r.descent <= view->viewHeight)
                page.push_back(r);
        ASSERT_FALSE(page.empty()) << "page " << pages;
        int firstLineTop = page.front().y1;
        for (const _BrowserGeomRec& r : page)
            firstLineTop = std::min(firstLineTop, r.y1);
        for (const _BrowserGeomRec& r : page) {
            if (pages > 0 && _BROWSERecomp(&r, &last, book) <= 0) {
                // A page repeats the last line of the one before, nothing more.
                EXPECT_EQ(r.y1, firstLineTop) << "element " << r.eid << " again on page " << pages;
                continue;
            }
            last = r;
            seenSet.insert(r.eid);
        }
        auto before = std::make_pair(view->top.eid, view->top.offset);
        scroll(2);
        settle();
        if (std::make_pair(view->top.eid, view->top.offset) == before)
            break;
    }
    EXPECT_GT(pages, 10);
    // Every element with text that the sheet shows was on some page.
    int missing = 0;
    for (unsigned long e = 1; e <= ETgetElementCount(book); e++) {
        const char* t = ETgetText(book, e);
        if (!ETisCdata(book, e) || !t || strspn(t, " \t\r\n") == strlen(t))
            continue;
        bool hidden = false;
        for (unsigned long a = e; a && !hidden; a = ETgetParent(book, a)) {
            _StyleStruct* s = STYLESqueryStyle(sheet, nullptr, book, a);
            char hide = s ? STYLESinqCharItem(s, STYLE_HIDE) : 'o';
            hidden = hide == 'a' || hide == 'c' || (a == e && hide == 't');
        }
        if (!hidden && !seenSet.count(e)) {
            ADD_FAILURE() << "element " << e << " never shown: " << std::string(t).substr(0, 40);
            if (++missing > 5)
                break;
        }
    }
}

// Line moves keep what stays and lay out only the strip that comes into view; the result is what a
// fresh layout from the new top gives, piece for piece and pixel for pixel.
TEST_F(BrowserTest, LineMovesKeepRecordsThatMatchAFreshLayout)
{
    ASSERT_TRUE(open("guide"));
    ASSERT_TRUE(showBook(640, 300));
    for (int step = 0; step < 12; step++) {
        scroll(4);
        ASSERT_TRUE(settle());
    }
    for (int step = 0; step < 5; step++) {
        scroll(3);
        ASSERT_TRUE(settle());
    }
    std::vector<std::string> kept = visiblePieces(view);
    XImage* before = grab();
    ASSERT_TRUE(before);
    screenshot("line-moves");
    // The same top laid out from nothing.
    view->_clear();
    view->redraw();
    pumpPending();
    screenshot("line-moves-fresh");
    EXPECT_EQ(kept, visiblePieces(view));
    XImage* after = grab();
    ASSERT_TRUE(after);
    EXPECT_EQ(differingPixels(before, after), 0);
    XDestroyImage(before);
    XDestroyImage(after);
}

// An expose of a laid-out window repaints from the records, without layout, the very pixels the
// layout drew (line ends in the book's text included, which the layout shows as blanks).
TEST_F(BrowserTest, ExposeRepaintsFromTheRecordsWhatTheLayoutDrew)
{
    ASSERT_TRUE(open("guide"));
    ASSERT_TRUE(showBook(640, 300));
    XImage* drawn = grab();
    ASSERT_TRUE(drawn);
    size_t count = records().size();
    _BrowserGeomRec first = records().front();
    view->pdraw->refreshWindow(true);
    pumpPending();
    ASSERT_TRUE(settle());
    EXPECT_EQ(records().size(), count);
    EXPECT_EQ(records().front().eid, first.eid);
    XImage* repainted = grab();
    ASSERT_TRUE(repainted);
    EXPECT_EQ(differingPixels(drawn, repainted), 0);
    XDestroyImage(drawn);
    XDestroyImage(repainted);
}

// A held selection that begins inside a piece splits it: the characters before it are drawn as
// they were, the rest inverted, and the records follow the split.
TEST_F(BrowserTest, SelectionSplitsAPieceAndItsRecords)
{
    ASSERT_TRUE(open("guide"));
    ASSERT_TRUE(showBook(640, 300));
    _BrowserGeomRec piece {};
    for (const _BrowserGeomRec& r : textRecords())
        if (r.length > 20 && r.y1 > 40) {
            piece = r;
            break;
        }
    ASSERT_GT(piece.length, 20);
    XImage* plain = grab();
    ASSERT_TRUE(plain);
    unsigned long background = XGetPixel(plain, 2, plain->height - 2);
    view->selection.startRec = piece;
    view->selection.startRec.offset = piece.offset + 5;
    view->selection.endRec = piece;
    view->selection.endRec.offset = piece.offset + 9;
    view->selection.state = 2;
    view->_clear();
    view->redraw();
    pumpPending();
    std::vector<_BrowserGeomRec> parts;
    for (const _BrowserGeomRec& r : textRecords())
        if (r.eid == piece.eid && r.y1 == piece.y1)
            parts.push_back(r);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].offset, piece.offset);
    EXPECT_EQ(parts[0].length, 5);
    EXPECT_EQ(parts[1].offset, piece.offset + 5);
    EXPECT_EQ(parts[1].length, 5);
    EXPECT_EQ(parts[2].offset, piece.offset + 10);
    EXPECT_EQ(parts[2].x2, piece.x2);
    XImage* marked = grab();
    ASSERT_TRUE(marked);
    auto share = [&](XImage* img, const _BrowserGeomRec& r) {
        int area = (r.x2 - r.x1) * (r.y2 - r.y1);
        return area > 0 ? (double)inked(img, r.x1, r.y1, r.x2, r.y2, background) / area : 0;
    };
    // The selected characters sit on the inverted background; the others do not.
    EXPECT_GT(share(marked, parts[1]), 0.5);
    EXPECT_LT(share(marked, parts[0]), 0.5);
    EXPECT_LT(share(marked, parts[2]), 0.5);
    XDestroyImage(plain);
    XDestroyImage(marked);
}

namespace {
std::vector<std::pair<int, int>> resized;
void onResize(Browser*, void*, int width, int height)
{
    resized.push_back({width, height});
}
} // namespace

// A resize lays the window out again from the top element's start and tells the owner the
// width between the margins; the last element shown is measured as the drawing found it.
TEST_F(BrowserTest, ResizeLaysOutAgainAndTheBottomElementIsMeasuredOnce)
{
    ASSERT_TRUE(open("guide"));
    ASSERT_TRUE(showBook(640, 300));
    unsigned long drawnBottom = view->bottom.eid;
    ASSERT_NE(drawnBottom, 0u);
    EXPECT_EQ(view->inqBottomElement(), drawnBottom);
    view->bottom.eid = 0;
    EXPECT_EQ(view->inqBottomElement(), drawnBottom);

    view->resizeCallback = onResize;
    resized.clear();
    int before = (int)textRecords().size();
    XtVaSetValues(shell, XmNwidth, 420, XmNheight, 300, nullptr);
    ASSERT_TRUE(pump([&] { return !resized.empty() && (view->flags & BROWSER_LAID_OUT); }));
    pumpPending();
    EXPECT_EQ(resized.back().first, view->layoutWidth - 50);
    // Narrower lines: more pieces for the same height, none past the right margin.
    EXPECT_NE((int)textRecords().size(), before);
    for (const _BrowserGeomRec& r : textRecords())
        EXPECT_LE(r.x2, view->layoutWidth - 25 + 2) << "element " << r.eid;
    screenshot("narrow");
}

// A move to a character puts the line that holds it at the top of the window; an offset past
// the text's end counts as its first character.
TEST_F(BrowserTest, MoveToAnOffsetStartsWithTheLineThatHoldsIt)
{
    ASSERT_TRUE(open("guide"));
    ASSERT_TRUE(showBook(640, 300));
    unsigned long text = 0;
    for (unsigned long e = 100; e <= ETgetElementCount(book) && !text; e++)
        if (ETisCdata(book, e) && ETgetDataLength(book, e) > 300 &&
            strcasecmp(ETgetShortType(book, ETgetParent(book, e)), "P") == 0)
            text = e;
    ASSERT_NE(text, 0u);
    struct Case {
        int offset;
        int expectedChar;
    } cases[] = {{220, 220}, {0, 0}, {ETgetDataLength(book, text) + 50, 0}};
    for (const Case& c : cases) {
        view->moveToElement(text, c.offset, 1, 0);
        pumpPending();
        ASSERT_TRUE(settle());
        std::vector<_BrowserGeomRec> shown = textRecords();
        ASSERT_FALSE(shown.empty());
        const _BrowserGeomRec& first = shown.front();
        if (first.eid == text) {
            // A line may hold the text in several pieces, a run of blanks between them.
            long lineEnd = first.offset;
            for (const _BrowserGeomRec& r : shown)
                if (r.eid == text && r.y1 == first.y1)
                    lineEnd = std::max(lineEnd, r.offset + r.length);
            EXPECT_LE(first.offset, c.expectedChar) << "offset " << c.offset;
            EXPECT_GT(lineEnd, c.expectedChar) << "offset " << c.offset;
        } else {
            // The line starts with an earlier element; the text follows on that line.
            bool onFirstLine = false;
            for (const _BrowserGeomRec& r : shown)
                onFirstLine |= r.eid == text && r.y1 == first.y1 && r.offset <= c.expectedChar;
            EXPECT_TRUE(onFirstLine) << "offset " << c.offset;
        }
    }
}

// A text after an inline element whose first word went to the next line starts that line
// without the blank before the word. A move to that blank starts the window with the word's
// line, and a selection from the element's last character to the word copies the blank, or a
// line end in the form as laid out.
TEST_F(BrowserTest, ALineStartsWithoutTheBlankAfterAnInlineElement)
{
    ASSERT_TRUE(open("guide"));
    ASSERT_TRUE(showBook(640, 300));
    // Texts after an inline element, opening with a blank: one whose word starts a line.
    unsigned long text = 0;
    long word = 0;
    for (unsigned long e = 2; e <= ETgetElementCount(book) && !text; e++) {
        const char* t = ETgetText(book, e);
        unsigned long before = ETgetLSister(book, e);
        if (!ETisCdata(book, e) || !t || t[0] != ' ' || !before || ETisCdata(book, before) ||
            !ETisCdata(book, ETgetLChild(book, before)))
            continue;
        long first = (long)strspn(t, " ");
        view->moveToElement(e, (int)first, 1, 0);
        pumpPending();
        ASSERT_TRUE(settle());
        if (firstLine() == std::make_pair(e, first))
            text = e, word = first;
    }
    ASSERT_NE(text, 0u) << "no line of the guide starts after an inline element";
    std::string source = ETgetText(book, text);

    view->moveToElement(text, 0, 1, 0);
    pumpPending();
    ASSERT_TRUE(settle());
    EXPECT_EQ(firstLine(), std::make_pair(text, word));

    // Both lines in the window, for the form as laid out.
    unsigned long code = ETgetLChild(book, ETgetLSister(book, text));
    std::string codeText = ETgetText(book, code);
    view->moveToElement(code, (int)codeText.size() - 1, 1, 0);
    pumpPending();
    ASSERT_TRUE(settle());
    size_t wordEnd = std::min(source.find(' ', word), source.size());
    std::string wordText = source.substr(word, wordEnd - word);
    view->setSelectedRange(code, (long)codeText.size() - 1, text, (long)wordEnd - 1);
    struct {
        int form;
        std::string between;
    } forms[] = {{0, source.substr(0, word)}, {2, source.substr(0, word - 1) + "\n"}};
    for (const auto& f : forms) {
        char* copied = view->getSelectedText(f.form);
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(copied, codeText.substr(codeText.size() - 1) + f.between + wordText)
            << "form " << f.form;
        OSfree(copied);
    }
}

// Repainting the characters of a new selection shows exactly what a layout with that
// selection draws, without touching the records.
TEST_F(BrowserTest, RepaintingARangeShowsTheNewSelection)
{
    ASSERT_TRUE(open("guide"));
    ASSERT_TRUE(showBook(640, 300));
    std::vector<_BrowserGeomRec> text = textRecords();
    ASSERT_GT(text.size(), 8u);
    _BrowserGeomRec from = text[2], to = text[6];
    from.offset += from.length / 2;
    to.offset += to.length / 3;
    size_t count = records().size();
    view->selection.startRec = from;
    view->selection.endRec = to;
    view->selection.state = 2;
    view->_redrawRegion(&from, &to);
    pumpPending();
    EXPECT_EQ(records().size(), count);
    XImage* region = grab();
    ASSERT_TRUE(region);
    view->_clear();
    view->redraw();
    pumpPending();
    XImage* laidOut = grab();
    ASSERT_TRUE(laidOut);
    EXPECT_EQ(differingPixels(region, laidOut), 0);
    screenshot("selection");
    XDestroyImage(region);
    XDestroyImage(laidOut);
}

// The scrolling keys scroll as the scroll bar's arrows and troughs do.
TEST_F(BrowserTest, KeysPageAndStepLikeTheScrollBar)
{
    ASSERT_TRUE(open("guide"));
    ASSERT_TRUE(showBook(640, 300));
    auto first = firstLine();
    Widget canvas = view->drawArea->widget;
    struct Case {
        KeySym key;
        int how;
    } cases[] = {{XK_Next, 1}, {XK_Down, 2}, {XK_Up, 2}, {XK_Prior, 1}};
    for (const Case& c : cases) {
        size_t told = tops.size();
        sendKey(canvas, c.key);
        ASSERT_TRUE(pump([&] { return tops.size() > told; })) << XKeysymToString(c.key);
        EXPECT_EQ(tops.back().second, c.how) << XKeysymToString(c.key);
        ASSERT_TRUE(settle());
    }
    EXPECT_EQ(firstLine(), first);
}

// Started anywhere in the book, a page up after a page down steps back no more than a window:
// the line the page down started with is the last whole line shown, and a page down from
// there starts with it again. In the short window paragraphs are taller than a page, and the
// page up finds its line inside the text.
// Measuring from a line start inside a list finds each later line where the layout put it:
// the ends of the elements the measure climbs out of (the list's space after) count.
TEST_F(BrowserTest, MeasuredLinesLieWhereTheLayoutPutsThem)
{
    ASSERT_TRUE(open("guide"));
    ASSERT_TRUE(showBook(640, 600));
    int compared = 0;
    for (int n = 1; n <= 6; n++) {
        unsigned long item = firstOfType("ITEM", n);
        ASSERT_NE(item, 0u);
        view->moveToElement(item, 1, 0);
        ASSERT_TRUE(settle());
        unsigned long breaking = view->_getBreakingEid(view->top.eid, -2);
        std::vector<_BrowserGeomRec> shown;
        for (const _BrowserGeomRec& r : textRecords())
            if (r.kind == RENDER_TEXT && r.y1 >= 0 && r.eid > item &&
                _BROWSERrecordBottom(&r) <= view->viewHeight)
                shown.push_back(r);
        // The measure counts from the line start; the window from its own top.
        int delta = 0;
        for (size_t k = 0; k < shown.size(); k++) {
            const _BrowserGeomRec& r = shown[k];
            ASSERT_TRUE(view->_measureToLine(breaking, r.eid, (int)r.offset)) << r.eid;
            if (k == 0)
                delta = r.y2 - view->target.hitY;
            EXPECT_EQ(view->target.hitY + delta, r.y2)
                << "item " << item << ", text " << r.eid << "@" << r.offset;
            compared++;
        }
        ASSERT_TRUE(settle());
    }
    EXPECT_GT(compared, 50);
}

TEST_F(BrowserTest, PageUpFromMidBookKeepsThePreviousTopLineInView)
{
    ASSERT_TRUE(open("guide"));
    ASSERT_TRUE(showBook(640, 300));
    for (int height : {300, 60}) {
        XtVaSetValues(shell, XmNheight, height, nullptr);
        ASSERT_TRUE(pump([&] { return view->viewHeight == height; }));
        ASSERT_TRUE(settle());
        int checked = 0, landedInText = 0;
        for (int n = 7; n <= 90; n += 7) {
            unsigned long start = firstOfType("P", n);
            if (!start)
                break;
            view->moveToElement(start, 1, 0);
            ASSERT_TRUE(settle());
            scroll(2);
            ASSERT_TRUE(settle());
            scroll(2);
            ASSERT_TRUE(settle());
            _BrowserGeomRec paged = view->top;
            auto pagedLine = firstLine();
            scroll(1);
            ASSERT_TRUE(settle());
            EXPECT_LT(firstLine(), pagedLine) << "P " << n << ", height " << height;
            landedInText += view->top.kind == RENDER_TEXT;
            // The piece the page down started with (a text before, at times).
            bool shown = false;
            for (const _BrowserGeomRec& r : records())
                shown |= r.kind == paged.kind && r.eid == paged.eid &&
                         (r.offset == paged.offset || paged.kind == RENDER_ELEMENT) &&
                         _BROWSERrecordBottom(&r) <= view->viewHeight;
            if (paged.kind == RENDER_ELEMENT)
                for (const _BrowserGeomRec& r : textRecords())
                    shown |= r.eid == pagedLine.first && r.offset == pagedLine.second &&
                             _BROWSERrecordBottom(&r) <= view->viewHeight;
            EXPECT_TRUE(shown) << "P " << n << ", height " << height << ": " << paged.kind << ":"
                               << paged.eid << "@" << paged.offset << " skipped";
            checked++;
        }
        EXPECT_GT(checked, 8);
        // Paragraphs taller than the short window: page up finds lines inside their text.
        if (height == 60) {
            EXPECT_GT(landedInText, 1);
        }
    }
}
