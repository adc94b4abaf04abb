// The outline of a real book (the linuxdoc-tools guide that Debian ships, compiled into the
// sample books) shown under X: titles drawn, entries expanded and collapsed by real clicks on
// their marks, keys and the scroll bar, hit counts of a real query, choosing and selecting
// entries, and copying them to cut buffer 0 and to a file.
#include "TocTestSupport.h"

#include <X11/Xutil.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/base/path.h"
#include "engine/index/ind.h"
#include "engine/index/ind_query.h"
#include "jqr/include/mgr.h"
#include "jqr/mgr/MgrCanvas.h"
#include "support/ReadFile.h"
#include "support/SaveCases.h"

namespace {

const char kSamples[] = VORDIX_BINARY_DIR "/samples";

class TocView : public TocFixture {
protected:
    void SetUp() override
    {
        TocFixture::SetUp();
        guide = open(kSamples, "guide");
        ASSERT_TRUE(guide) << "the sample book guide was not compiled (linuxdoc-tools missing?)";
        sheet = sheetFile(std::string(kSamples) + "/books/guide/styles/toc.tv");
        ASSERT_TRUE(sheet);
        // One level, so that the user has entries to expand.
        STYLESsetSheetAttributes(sheet, "levels=\"1\"");
        ASSERT_TRUE(bind(guide, "toc", sheet));
        ASSERT_TRUE(show());
    }
    void TearDown() override
    {
        if (query)
            INDEXdestroyQuery(query);
        if (index)
            INDEXdestroy(index);
        TocFixture::TearDown();
    }

    // Pixels of the canvas that differ from its top-left corner (the background).
    int inkIn(int x, int y, int width, int height)
    {
        Window w = XtWindow(toc->drawingArea->widget);
        XImage* image = XGetImage(pg->display, w, x, y, width, height, AllPlanes, ZPixmap);
        if (!image)
            return -1;
        unsigned long background = XGetPixel(image, 0, 0);
        int ink = 0;
        for (int j = 0; j < height; j++)
            for (int i = 0; i < width; i++)
                ink += XGetPixel(image, i, j) != background;
        XDestroyImage(image);
        return ink;
    }
    // A real click (or a double click) at a point of the canvas, after the canvas's 250 ms
    // double-click interval, so that it makes no double click with an earlier click.
    bool clickAt(int x, int y, int clicks = 1)
    {
        Window child;
        int rootX = 0, rootY = 0;
        XTranslateCoordinates(pg->display, XtWindow(toc->drawingArea->widget),
                              DefaultRootWindow(pg->display), x, y, &rootX, &rootY, &child);
        DisplayProgram away(sharedScreen(24).server.display(), {"xdotool", "mousemove", "0", "0"});
        pumpPg(pg, [&] { return away.finished(); });
        DisplayProgram click(sharedScreen(24).server.display(),
                             {"xdotool", "mousemove", "--sync", std::to_string(rootX),
                              std::to_string(rootY), "sleep", "0.3", "click", "--repeat",
                              std::to_string(clicks), "--delay", "60", "1"});
        return pumpPg(pg, [&] { return click.finished(); }) && click.status() == 0;
    }
    _TocNode* preorderNext(_TocNode* n)
    {
        if (n->firstChild)
            return n->firstChild;
        for (; n && n != toc->root; n = n->parent)
            if (n->nextSibling)
                return n->nextSibling;
        return nullptr;
    }
    _TocNode* firstExpandable()
    {
        for (_TocNode* n = toc->topNode; n && n->eid <= toc->lastVisibleNode->eid;
             n = preorderNext(n))
            if ((n->flags & TOC_NODE_EXPANDABLE) && !(n->flags & TOC_NODE_EXPANDED))
                return n;
        return nullptr;
    }
    void key(int code)
    {
        _MgrEvent event = {};
        event.type = MGR_KEY;
        event.detail = code;
        toc->_handleEvent(&event);
    }
    long topLine() { return toc->_findLineByNode(toc->topNode); }

    _Et* guide = nullptr;
    _Styles* sheet = nullptr;
    _Index* index = nullptr;
    _IndexQuery* query = nullptr;
};

} // namespace

TEST_F(TocView, TitlesAreDrawnWithMarksAndClicksOnMarksExpandAndCollapse)
{
    ASSERT_GT(toc->getSize(), 2);
    _TocNode* first = toc->topNode;
    ASSERT_TRUE(first);
    EXPECT_GE(first->textBottom, first->textTop);
    EXPECT_GT(first->titleX, 0);
    EXPECT_GT(inkIn(first->titleX, first->textTop, toc->viewWidth - first->titleX - 25,
                    first->textBottom - first->textTop + 3),
              20);

    _TocNode* node = firstExpandable();
    if (!node)
        GTEST_SKIP() << "every entry on the screen is already expanded";
    long line = toc->_findLineByNode(node);
    long size = toc->getSize();
    int before = changes;
    ASSERT_TRUE(clickAt(node->titleX - 8, node->annotY - 3));
    ASSERT_TRUE(pumpPg(pg, [&] { return toc->getSize() > size; }));
    EXPECT_TRUE(node->flags & TOC_NODE_EXPANDED);
    EXPECT_EQ(toc->getLevel(line + 1), node->level + 1);
    EXPECT_GT(changes, before);
    long expanded = toc->getSize();
    // The mark now shows minus, and the children are drawn below.
    EXPECT_GT(node->firstChild->textBottom, node->textBottom);

    ASSERT_TRUE(clickAt(node->titleX - 8, node->annotY - 3));
    ASSERT_TRUE(pumpPg(pg, [&] { return toc->getSize() < expanded; }));
    EXPECT_EQ(toc->getSize(), size);
    EXPECT_FALSE(node->flags & TOC_NODE_EXPANDED);
}

// A real double click on a collapsed entry's mark expands it once and leaves it expanded.
TEST_F(TocView, ADoubleClickOnAMarkExpandsOnlyOnce)
{
    _TocNode* node = firstExpandable();
    if (!node)
        GTEST_SKIP() << "every entry on the screen is already expanded";
    long size = toc->getSize();
    ASSERT_TRUE(clickAt(node->titleX - 8, node->annotY - 3, 2));
    ASSERT_TRUE(pumpPg(pg, [&] { return toc->getSize() > size; }));
    // Both presses are handled before the entry is looked at.
    XSync(pg->display, False);
    while (XtAppPending(pg->appContext))
        XtAppProcessEvent(pg->appContext, XtIMAll);
    EXPECT_TRUE(node->flags & TOC_NODE_EXPANDED);
    EXPECT_GT(toc->getSize(), size);
}

TEST_F(TocView, ClicksOnTitlesChooseOrSelectEntries)
{
    _TocNode* node = toc->topNode;
    ASSERT_TRUE(node);
    ASSERT_TRUE(clickAt(node->titleX + 4, (node->textTop + node->textBottom) / 2));
    ASSERT_TRUE(pumpPg(pg, [&] { return !chosen.empty(); }));
    EXPECT_EQ(chosen[0], std::make_pair(node->eid, 1));

    // A double click reports 1 then 2; in select mode it does nothing, a click toggles.
    chosen.clear();
    _MgrEvent press = {};
    press.type = MGR_BUTTON;
    press.detail = 1;
    press.x = node->titleX + 4;
    press.y = node->textBottom;
    _MgrEvent twice = press;
    twice.type = MGR_DOUBLE_CLICK;
    toc->_handleEvent(&press);
    toc->_handleEvent(&twice);
    EXPECT_EQ(chosen,
              (std::vector<std::pair<unsigned long, int>> {{node->eid, 1}, {node->eid, 2}}));

    chosen.clear();
    toc->setSelectMode(1);
    toc->_handleEvent(&press);
    EXPECT_TRUE(toc->isSelected());
    EXPECT_TRUE(node->flags & TOC_NODE_SELECTED);
    for (_TocNode* child = node->firstChild; child; child = child->nextSibling)
        EXPECT_TRUE(child->flags & TOC_NODE_SELECTED);
    toc->_handleEvent(&twice);
    EXPECT_TRUE(node->flags & TOC_NODE_SELECTED);
    toc->_handleEvent(&press);
    EXPECT_FALSE(toc->isSelected());
    EXPECT_TRUE(chosen.empty());
}

TEST_F(TocView, KeysAndTheScrollBarMoveTheTopLine)
{
    long last = toc->getSize() - 1;
    key(MGR_KEY_DOWN);
    EXPECT_EQ(topLine(), 1);
    EXPECT_EQ(toc->getCurrentValue(MGR_VERTICAL), 1);
    key(MGR_KEY_UP);
    EXPECT_EQ(topLine(), 0);
    key(MGR_KEY_UP); // beeps at the top
    EXPECT_EQ(topLine(), 0);
    key(MGR_KEY_END);
    EXPECT_EQ(topLine(), last);
    EXPECT_EQ(toc->getCurrentValue(MGR_VERTICAL), last);
    key(MGR_KEY_NEXT); // beeps on the last line
    EXPECT_EQ(topLine(), last);
    key(MGR_KEY_HOME);
    EXPECT_EQ(topLine(), 0);
    key(MGR_KEY_NEXT); // the whole outline is in view: beeps, nothing further to show
    EXPECT_EQ(topLine(), 0);
    key(MGR_KEY_DOWN);
    key(MGR_KEY_PRIOR);
    EXPECT_EQ(topLine(), 0);
    key(MGR_KEY_RIGHT); // ignored
    EXPECT_EQ(topLine(), 0);
    EXPECT_EQ(toc->scrollTo(last + 1), -1);
    EXPECT_EQ(toc->scrollTo(2), 1);
    EXPECT_EQ(topLine(), 2);
    EXPECT_GE(toc->getBottomIdx(), 2);

    // Expanding an entry above the first line keeps the same entry on top, now further down.
    _TocNode* top = toc->topNode;
    long size = toc->getSize();
    ASSERT_EQ(toc->expand(0), 1);
    long added = toc->getSize() - size;
    ASSERT_GT(added, 0);
    EXPECT_EQ(toc->topNode, top);
    EXPECT_EQ(topLine(), 2 + added);
    EXPECT_EQ(toc->getCurrentValue(MGR_VERTICAL), 2 + added);
    ASSERT_EQ(toc->collapse(0), 1);
    EXPECT_EQ(toc->topNode, top);
    EXPECT_EQ(toc->getCurrentValue(MGR_VERTICAL), 2);
}

// A line step scrolls the window's contents and paints only the new strip: the result is what
// a full repaint from the new top draws.
TEST_F(TocView, LineStepsPaintWhatAFullRepaintPaints)
{
    auto picture = [&] {
        XSync(pg->display, False);
        Window w = XtWindow(toc->drawingArea->widget);
        XImage* image =
            XGetImage(pg->display, w, 0, 0, toc->viewWidth, toc->viewHeight, AllPlanes, ZPixmap);
        std::vector<unsigned long> pixels;
        for (int y = 0; image && y < toc->viewHeight; y++)
            for (int x = 0; x < toc->viewWidth; x++)
                pixels.push_back(XGetPixel(image, x, y));
        if (image)
            XDestroyImage(image);
        return pixels;
    };
    ASSERT_EQ(toc->expand(0), 1);
    for (int code : {MGR_KEY_DOWN, MGR_KEY_DOWN, MGR_KEY_UP}) {
        key(code);
        pumpPg(
            pg, [] { return false; }, 5);
        std::vector<unsigned long> stepped = picture();
        toc->redraw();
        pumpPg(
            pg, [] { return false; }, 5);
        EXPECT_TRUE(stepped == picture()) << code;
    }
    EXPECT_EQ(topLine(), 1);
}

TEST_F(TocView, HitCountsOfARealQueryAreShownBesideTheTitles)
{
    char path[PATH_BUFSIZE];
    index = INDEXnew(VORDIX_SOURCE_DIR "/data/jqr", PATHsprintf(path, 19, kSamples, "guide"),
                     INDEX_QUERY, guide);
    ASSERT_TRUE(index);
    int status = 0;
    query = INDEXnewQuery(index, "sgml", &status);
    ASSERT_TRUE(query);
    int before = inkIn(0, 0, toc->topNode->titleX, toc->viewHeight);
    toc->setQuery(query, 0);
    int hits = 0;
    for (long line = 0; line < toc->getSize(); line++) {
        unsigned long eid = toc->getElement(line);
        long count = INDEXgetFreq(query, eid);
        std::string want = count > 0 ? std::to_string(count) : " ";
        if (want.size() > 5)
            want = "x" + want.substr(1, 4);
        EXPECT_STREQ(_TOCgetIndexString(query, eid, 0), want.c_str()) << line;
        hits += count > 0;
    }
    ASSERT_GT(hits, 0);
    // Marks on the screen are current and drawn; the bar kind shows "|" for every hit.
    for (_TocNode* n = toc->topNode; n && n->eid <= toc->lastVisibleNode->eid; n = preorderNext(n))
        EXPECT_TRUE(n->flags & TOC_NODE_HITS_CURRENT) << n->eid;
    EXPECT_GT(inkIn(0, 0, toc->topNode->titleX, toc->viewHeight), before);
    toc->setQuery(query, 4);
    EXPECT_STREQ(toc->topNode->hitText, INDEXgetFreq(query, toc->topNode->eid) > 0 ? "|" : " ");
    toc->setQuery(nullptr, 0);
    EXPECT_STREQ(toc->topNode->hitText, " ");
}

TEST_F(TocView, SelectedEntriesAreCopiedToCutBufferZeroAndToAFile)
{
    toc->selectIdx(0, 1);
    toc->selectIdx(1, 1);
    unsigned long first = toc->getElement(0), second = toc->getElement(1);
    std::string titles;
    for (unsigned long eid : {first, second}) {
        char* text = ETdupAllText(guide, (EtElement)toc->getTitleElement(eid), Toc::COPY_LIMIT);
        ASSERT_TRUE(text);
        titles += std::string(text) + "\n";
        free(text);
    }
    EXPECT_EQ(toc->copyTitles(nullptr), 1);
    std::string shown = sharedScreen(24).run({"xprop", "-root", "CUT_BUFFER0"});
    EXPECT_NE(shown.find("CUT_BUFFER0(STRING)"), std::string::npos) << shown;
    std::string firstTitle = titles.substr(0, 8);
    EXPECT_NE(shown.find(firstTitle), std::string::npos) << shown;

    std::string file = dir.file("titles.txt");
    EXPECT_EQ(toc->copyTitles(file.c_str()), 1);
    EXPECT_EQ(readFile(file), titles);
    EXPECT_EQ(toc->copyTitles(dir.file("no/such/dir").c_str()), 0);
    EXPECT_EQ(toc->copySgmlTitles(file.c_str()), 1);
    EXPECT_NE(readFile(file).find('<'), std::string::npos);
}

// An export of the selected titles is saved as every user file is, and a refusal names the file.
TEST_F(TocView, AnExportIsSavedThroughTheSaveDoor)
{
    toc->selectIdx(0, 1);
    expectSaveCases([&](const std::string& name) {
        int copied = toc->copyTitles(name.c_str());
        if (!copied) {
            EXPECT_EQ(std::string(toc->copyError()).rfind(name + ": ", 0), 0u) << toc->copyError();
        }
        return copied == 1;
    });
}

// Marks are drawn left of the titles: a sheet that leaves them room shows the boxes, and a
// box changes when its entry is expanded.
TEST_F(TocFixture, MarksShowPlusAndMinusBoxesLeftOfTheTitles)
{
    _Et* book = outlineBook();
    ASSERT_TRUE(book);
    std::string text = kOutlineSheet;
    text.replace(text.find("<font-size>"), 0, "<left-indent>60</>");
    _Styles* sheet = sheetFile(dir.write("wide.v", text));
    ASSERT_TRUE(sheet && bind(book, "t6", sheet));
    ASSERT_TRUE(show());
    _TocNode* section = toc->root->firstChild->firstChild;
    ASSERT_TRUE(pumpPg(pg, [&] { return section->flags & TOC_NODE_DRAWN; }));
    EXPECT_EQ(section->titleX, 85);
    Window w = XtWindow(toc->drawingArea->widget);
    auto markPixels = [&](_TocNode* node) {
        XImage* image =
            XGetImage(pg->display, w, 0, node->annotY - 10, node->titleX, 12, AllPlanes, ZPixmap);
        std::vector<unsigned long> out;
        for (int y = 0; image && y < 12; y++)
            for (int x = 0; x < node->titleX; x++)
                out.push_back(XGetPixel(image, x, y));
        if (image)
            XDestroyImage(image);
        return out;
    };
    auto ink = [](const std::vector<unsigned long>& pixels) {
        return std::count_if(pixels.begin(), pixels.end(),
                             [&](unsigned long p) { return p != pixels[0]; });
    };
    std::vector<unsigned long> plus = markPixels(section);
    EXPECT_GT(ink(plus), 20);
    ASSERT_EQ(toc->expand(1), 1);
    pumpPg(
        pg, [] { return false; }, 5);
    std::vector<unsigned long> minus = markPixels(section);
    EXPECT_GT(ink(minus), 20);
    EXPECT_LT(ink(minus), ink(plus)); // the vertical stroke is gone
    // A leaf has no box: only the blank hit field.
    EXPECT_EQ(ink(markPixels(section->firstChild)), 0);
}

// Content copies: the cut buffer holds at most 25600 characters; a file gets every entry.
TEST_F(TocFixture, ContentCopiesAreCutAtTheLimitOnlyInTheCutBuffer)
{
    _Et* book = showLongOutlineAllSelected();
    ASSERT_TRUE(book);
    // Expanded chapters give their titles, sections their whole text: 12 of about 3000.
    std::vector<std::string> entries;
    for (long line = 0; line < toc->getSize(); line++) {
        unsigned long eid = toc->getElement(line);
        unsigned long element = line % 4 == 0 ? toc->getTitleElement(eid) : eid;
        char* text = ETdupAllText(book, (EtElement)element, Toc::COPY_LIMIT);
        entries.push_back(text ? text : "");
        free(text);
    }
    // The entries that fit whole come first, in order; the last one is cut to what is left.
    std::string whole;
    for (const std::string& e : entries) {
        if (whole.size() + e.size() + 1 > Toc::COPY_LIMIT)
            break;
        whole += e + "\n";
    }
    ASSERT_GT(whole.size(), 20000u);
    EXPECT_EQ(toc->copyContent(nullptr), 1);
    int length = 0;
    char* buffer = XFetchBuffer(pg->display, &length, 0);
    std::string copied = buffer ? std::string(buffer, length) : std::string();
    XFree(buffer);
    EXPECT_LE(copied.size(), (size_t)Toc::COPY_LIMIT);
    EXPECT_GT(copied.size(), whole.size());
    EXPECT_EQ(copied.compare(0, whole.size(), whole), 0);
    EXPECT_EQ(copied.back(), '\n');

    std::string file = dir.file("content.txt");
    EXPECT_EQ(toc->copyContent(file.c_str()), 1);
    std::string all;
    for (const std::string& e : entries)
        all += e + "\n";
    EXPECT_EQ(readFile(file), all);
}

// A copy the disk cannot hold (a file size limit stands in for a full disk) fails and leaves the
// file it was to replace as it was.
TEST_F(TocFixture, AFailedCopyToAFileKeepsTheOldFile)
{
    ASSERT_TRUE(showLongOutlineAllSelected());
    std::string file = dir.write("out/kept.txt", "");
    ASSERT_EQ(toc->copyTitles(file.c_str()), 1);
    std::string before = readFile(file);
    ASSERT_FALSE(before.empty());

    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = {4096, old.rlim_max};
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    int copied = toc->copyContent(file.c_str());
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(copied, 0);
    EXPECT_EQ(readFile(file), before);
    auto files = std::filesystem::directory_iterator(dir.file("out"));
    EXPECT_EQ(std::distance(begin(files), end(files)), 1) << "no temporary file is left behind";
}

namespace {

// A book whose chapters have a title element or none: a chapter without one is entered by its
// first text, a whole paragraph.
const char kFirstTextSource[] =
    "<!DOCTYPE book [\n"
    "<!ELEMENT book - - (chapter+)>\n"
    "<!ELEMENT chapter - - (#PCDATA|title)*>\n"
    "<!ELEMENT title - - (#PCDATA)>\n"
    "]>\n<book>"
    "<chapter><title>A title of many words that wraps over the lines of the pane</title>"
    "Its text.</chapter>"
    "<chapter>A first paragraph of many words that would wrap over the lines of the pane, and "
    "that is cut to its first line.</chapter>"
    "<chapter>Another first paragraph of many words that would wrap over the lines of the pane."
    "</chapter>"
    "</book>\n";

TEST_F(TocFixture, AnEntryEnteredByItsFirstTextIsCutToOneLine)
{
    std::string source = dir.write("first.sgml", kFirstTextSource);
    ASSERT_EQ(runProgramToFiles({VORDIX_BOOKC, "compile", "-t", "t6=chapter:6", dir.path(), "first",
                                 source},
                                dir.file("bookc.out"), dir.file("bookc.err")),
              0);
    _Et* book = open(dir.path(), "first");
    _Styles* sheet = sheetFile(VORDIX_SOURCE_DIR "/data/jqr/config/C/styles/default.tv");
    ASSERT_TRUE(book && sheet && bind(book, "t6", sheet));
    XtVaSetValues(shell, XmNwidth, 260, nullptr);
    ASSERT_TRUE(show());
    ASSERT_EQ(toc->getSize(), 3);
    ASSERT_TRUE(pumpPg(pg, [&] {
        for (_TocNode* n = toc->root->firstChild; n; n = n->nextSibling)
            if (!(n->flags & TOC_NODE_DRAWN))
                return false;
        return true;
    }));
    _TocNode* titled = toc->root->firstChild;
    _TocNode* first = titled->nextSibling;
    _TocNode* second = first->nextSibling;
    // The title element wraps; the first texts take one line each, one under the other.
    EXPECT_GT(titled->textBottom - titled->textTop, 24);
    for (_TocNode* n : {first, second}) {
        EXPECT_TRUE(ETisCdata(book, (EtElement)toc->getTitleElement(n->eid)));
        EXPECT_LT(n->textBottom - n->textTop, 20);
    }
    EXPECT_GE(first->textBottom - titled->textBottom, 14);
    EXPECT_GE(second->textBottom - first->textBottom, 14);
    // Measured as drawn: the thumb counts all three in view.
    int slider = 0, maximum = 0;
    XtVaGetValues(toc->vScrollBar, XmNsliderSize, &slider, XmNmaximum, &maximum, nullptr);
    EXPECT_EQ(slider, 3);
    EXPECT_EQ(maximum, 3);
}

// The thumb spans the share of the entries wholly in view; paging down stops once the last
// entry is in view, and bringing the last entry into view keeps the pane full.
TEST_F(TocFixture, TheThumbShowsTheEntriesInViewAndPagingStopsAtTheLast)
{
    _Et* book = outlineBook();
    ASSERT_TRUE(book && bind(book, "t6", outlineSheet()));
    ASSERT_TRUE(show());
    Dimension canvas = 0;
    XtVaGetValues(toc->drawingArea->widget, XmNwidth, &canvas, nullptr);
    EXPECT_EQ(toc->viewWidth, (int)canvas);
    auto following = [&](_TocNode* n) {
        if (n->firstChild)
            return n->firstChild;
        for (; n && n != toc->root; n = n->parent)
            if (n->nextSibling)
                return n->nextSibling;
        return (_TocNode*)nullptr;
    };
    auto wholly = [&] {
        long count = 0;
        for (_TocNode* n = toc->topNode; n && n->bottom <= toc->viewHeight &&
                                         (n->flags & TOC_NODE_DRAWN);
             n = following(n))
            count++;
        return count;
    };
    auto thumb = [&] {
        int slider = 0, maximum = 0;
        XtVaGetValues(toc->vScrollBar, XmNsliderSize, &slider, XmNmaximum, &maximum, nullptr);
        return std::make_pair(slider, maximum);
    };
    auto settle = [&] { pumpPg(pg, [] { return false; }, 5); };
    // Every section expanded: an outline longer than the pane.
    for (long line = toc->getSize() - 1; line >= 0; line--)
        if (toc->getLevel(line) == 2)
            toc->expand(line);
    long lines = toc->getSize();
    ASSERT_GT(lines, 30);
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole);
        if (whole) // only the four chapters
            for (long line = lines - 1; line >= 0; line--)
                if (toc->getLevel(line) == 1 && toc->collapse(line) == 1)
                    lines = toc->getSize();
        toc->scrollTo(0);
        settle();
        long shown = wholly();
        EXPECT_EQ(thumb(), std::make_pair((int)std::max(shown, 1L), (int)lines));
        EXPECT_EQ(shown == lines, whole);
        // Page after page until the last entry is in view, then no further.
        _MgrEvent next = {};
        next.type = MGR_KEY;
        next.detail = MGR_KEY_NEXT;
        for (int page = 0; page < lines; page++) {
            _TocNode* top = toc->topNode;
            bool lastInView = toc->_findLineByNode(top) + wholly() >= lines;
            toc->_handleEvent(&next);
            settle();
            if (lastInView) {
                EXPECT_EQ(toc->topNode, top);
                break;
            }
            EXPECT_NE(toc->topNode, top);
            EXPECT_EQ(thumb().first, (int)std::max(wholly(), 1L));
        }
        EXPECT_GE(toc->_findLineByNode(toc->topNode) + wholly(), lines);
        // Bringing the last entry into view fills the pane, rather than putting the entry on
        // top of an empty pane.
        toc->scrollTo(0);
        settle();
        EXPECT_EQ(toc->scrollToElement(toc->getElement(lines - 1)), 1);
        settle();
        EXPECT_EQ(toc->_findLineByNode(toc->topNode) + wholly(), lines);
        EXPECT_GE(wholly(), shown - 1);
    }
}

} // namespace
