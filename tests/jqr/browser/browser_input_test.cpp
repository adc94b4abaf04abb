// The pointer and keys as a user drives them with xdotool: a drag selects a range, a double
// click a word, a Shift-click extends; what is selected reaches xclip; keys page the view.
#include <strings.h>

#include <chrono>
#include <functional>
#include <memory>

#include "browser_fixture.h"
#include "jqr/browser/browser_private.h"

namespace {

class BrowserInputTest : public BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        ASSERT_TRUE(open("guide"));
        ASSERT_TRUE(showBook());
    }
    std::string display() const { return sharedScreen(24).server.display(); }
    std::string run(const std::vector<std::string>& argv)
    {
        DisplayProgram program(display(), argv);
        pump([&] { return program.finished(); });
        pumpPending();
        return program.output();
    }
    // xdotool on the canvas window, coordinates inside it.
    void xdo(std::vector<std::string> args)
    {
        std::vector<std::string> argv = {"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        run(argv);
    }
    // Starts a program once cond holds, looked at on a timer of the event loop, or once the
    // bound (some seconds) passes. A drag held outside the window runs the view's own loop
    // until the pointer comes back or the button comes up, and a pump of the test gets no turn
    // meanwhile: what ends the drag must come from inside that loop.
    void whenThenRun(std::function<bool()> cond, std::vector<std::string> argv)
    {
        waited = {std::move(cond), std::move(argv), 800, nullptr};
        pg->addTimeoutFunction(WAIT_STEP_MS, lookAgain, this);
    }
    // True once the program whenThenRun started has ended.
    bool waitedRunEnded() { return waited.program && waited.program->finished(); }
    std::string window() const { return std::to_string(XtWindow(view->drawArea->widget)); }
    void moveTo(int x, int y)
    {
        xdo({"mousemove", "--window", window(), std::to_string(x), std::to_string(y)});
    }
    // The x of the middle of character i of a record.
    int xAt(_BrowserGeomRec r, int i)
    {
        return r.x1 - view->hOffset + (view->_getXdelta(&r, i) + view->_getXdelta(&r, i + 1)) / 2;
    }
    std::string selected(int form = 0)
    {
        char* t = view->getSelectedText(form);
        std::string s = t ? t : "";
        OSfree(t);
        return s;
    }
    _BrowserGeomRec longPiece()
    {
        for (const _BrowserGeomRec& r : textRecords())
            if (r.length >= 30 && r.y2 < view->viewHeight && r.y1 > 0)
                return r;
        return _BrowserGeomRec {};
    }
    // The window made 300 high, laid out: the last piece of more than five characters wholly
    // in it (none when the layout does not come). The screen is as tall as the window: a
    // shorter one leaves room below it.
    _BrowserGeomRec lastPieceOfAShortWindow()
    {
        XtVaSetValues(shell, XmNwidth, 640, XmNheight, 300, nullptr);
        _BrowserGeomRec last {};
        if (!pump([&] { return view->viewHeight == 300 && (view->flags & BROWSER_LAID_OUT); }))
            return last;
        pumpPending();
        for (const _BrowserGeomRec& r : textRecords())
            if (r.length > 5 && _BROWSERrecordBottom(&r) <= view->viewHeight)
                last = r;
        return last;
    }
    // The first word of a line: its first character and the one past its end.
    static std::pair<size_t, size_t> firstWord(const std::string& line)
    {
        size_t i = 0;
        while (i < line.size() && !isalpha((unsigned char)line[i]))
            i++;
        size_t end = i;
        while (end < line.size() && isalnum((unsigned char)line[end]))
            end++;
        return {i, end};
    }

private:
    static const long WAIT_STEP_MS = 5;
    struct Waited {
        std::function<bool()> cond;
        std::vector<std::string> argv;
        int roundsLeft;
        std::unique_ptr<DisplayProgram> program;
    } waited;
    static void lookAgain(void* data)
    {
        BrowserInputTest* test = static_cast<BrowserInputTest*>(data);
        Waited& w = test->waited;
        if (w.cond() || --w.roundsLeft <= 0)
            w.program.reset(new DisplayProgram(test->display(), w.argv));
        else
            test->pg->addTimeoutFunction(WAIT_STEP_MS, lookAgain, test);
    }
};

} // namespace

TEST_F(BrowserInputTest, DragClickAndShiftClickSelectTextServedToXclip)
{
    _BrowserGeomRec r = longPiece();
    ASSERT_GT(r.length, 0);
    int y = (r.y1 + r.y2) / 2;
    std::string line = std::string(ETgetText(book, r.eid)).substr(r.offset, r.length);

    moveTo(xAt(r, 2), y);
    xdo({"mousedown", "1"});
    moveTo(xAt(r, 8), y);
    moveTo(xAt(r, 12), y);
    xdo({"mouseup", "1"});
    pump([&] { return view->isSelected(); });
    EXPECT_EQ(selected(), line.substr(2, 11));
    EXPECT_EQ(run({"xclip", "-o", "-selection", "primary"}), line.substr(2, 11));

    // Shift-click further right extends the range to the clicked character.
    moveTo(xAt(r, 20), y);
    xdo({"keydown", "shift", "click", "1", "keyup", "shift"});
    pump([&] { return selected().size() == 19; });
    EXPECT_EQ(selected(), line.substr(2, 19));

    // A plain click selects the one character under the pointer (after the canvas's 250 ms
    // double-click interval, so that it is no double click with the Shift-click).
    moveTo(xAt(r, 5), y);
    xdo({"sleep", "0.3", "click", "1"});
    pump([&] { return selected().size() == 1; });
    EXPECT_EQ(selected(), line.substr(5, 1));
    screenshot("input-click");

    // A click on nothing (the left margin) drops it.
    moveTo(3, y);
    xdo({"click", "1"});
    pump([&] { return !view->isSelected(); });
    EXPECT_FALSE(view->isSelected());
}

TEST_F(BrowserInputTest, DoubleClickSelectsAWord)
{
    _BrowserGeomRec r = longPiece();
    ASSERT_GT(r.length, 0);
    std::string line = std::string(ETgetText(book, r.eid)).substr(r.offset, r.length);
    auto [i, end] = firstWord(line);
    ASSERT_GT(end, i);
    moveTo(xAt(r, (int)i), (r.y1 + r.y2) / 2);
    xdo({"click", "--repeat", "2", "--delay", "60", "1"});
    pump([&] { return view->isSelected() && selected().size() > 1; });
    EXPECT_EQ(selected(), line.substr(i, end - i));
    EXPECT_EQ(run({"xclip", "-o", "-selection", "primary"}), line.substr(i, end - i));
}

TEST_F(BrowserInputTest, HitModeReportsInsteadOfSelecting)
{
    _BrowserGeomRec r = longPiece();
    ASSERT_GT(r.length, 0);
    moveTo(xAt(r, 3), (r.y1 + r.y2) / 2);

    struct Hit {
        unsigned long eid;
        int kind;
    };
    static std::vector<Hit> hits;
    hits.clear();
    view->inputHitCallback = [](Browser*, void*, unsigned long eid, int kind, int, int) {
        hits.push_back({eid, kind});
    };
    view->setSelectionMode(1);
    xdo({"click", "1"});
    pump([&] { return !hits.empty(); });
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].eid, r.eid);
    EXPECT_EQ(hits[0].kind, 1);
    EXPECT_FALSE(view->isSelected());
}

TEST_F(BrowserInputTest, KeysPageAndReturnHome)
{
    auto topNow = [&] { return firstLine(); };
    std::pair<unsigned long, long> start = topNow();
    xdo({"mousemove", "--window", window(), "100", "100"});
    xdo({"key", "--window", window(), "Next"});
    pump([&] { return topNow() != start; });
    EXPECT_GT(topNow(), start);
    xdo({"key", "--window", window(), "Home"});
    pump([&] { return topNow() == start; });
    EXPECT_EQ(topNow(), start);
}

// A drag that leaves the window just below its bottom scrolls the view line by line while the
// selection grows with it, until the pointer comes back inside.
TEST_F(BrowserInputTest, DragBelowTheWindowScrollsAndExtendsTheSelection)
{
    _BrowserGeomRec last = lastPieceOfAShortWindow();
    ASSERT_GT(last.length, 5);
    auto before = firstLine();
    std::string w = window();
    std::string x = std::to_string(xAt(last, 2));
    // The press comes after the canvas's double-click interval, so that it is no double click
    // with a click of an earlier test.
    xdo({"mousemove", "--window", w, x, std::to_string((last.y1 + last.y2) / 2), "sleep", "0.3",
         "mousedown", "1"});
    // The pointer comes back inside and lets go once the view has scrolled.
    whenThenRun([this, before] { return firstLine() > before; },
                {"xdotool", "mousemove", "--window", w, x, std::to_string(view->viewHeight - 20),
                 "mouseup", "1"});
    xdo({"mousemove", "--window", w, x, std::to_string(view->viewHeight + 6)});
    ASSERT_TRUE(pump([&] { return !view->dragging && view->isSelected() && waitedRunEnded(); }));
    EXPECT_GT(firstLine(), before);
    unsigned long startEid, endEid;
    long startOffset, endOffset;
    ASSERT_TRUE(view->getSelectedRange(&startEid, &startOffset, &endEid, &endOffset));
    EXPECT_EQ(startEid, last.eid);
    EXPECT_EQ(startOffset, last.offset + 2);
    // The range reaches past what the window showed when the drag began.
    _BrowserGeomRec end {RENDER_TEXT, endEid, endOffset, 0, 0, 0, 0, 0, 0, 0, 0};
    _BrowserGeomRec lastEnd = last;
    lastEnd.offset = last.offset + last.length - 1;
    EXPECT_GT(_BROWSERecomp(&end, &lastEnd, book), 0);
    screenshot("drag-scroll");
}

// Held just below the view, a drag scrolls a line at a time at a pace the eye follows (a line
// each 50 ms at the most, however fast the machine), not as fast as the loop can go.
TEST_F(BrowserInputTest, DragBelowTheWindowScrollsAtAPace)
{
    _BrowserGeomRec last = lastPieceOfAShortWindow();
    ASSERT_GT(last.length, 5);
    auto before = firstLine();
    std::string w = window(), x = std::to_string(xAt(last, 2));
    auto start = std::chrono::steady_clock::now();
    xdo({"mousemove", "--window", w, x, std::to_string((last.y1 + last.y2) / 2), "sleep", "0.3",
         "mousedown", "1", "mousemove", "--window", w, x, std::to_string(view->viewHeight + 7),
         "sleep", "1", "mouseup", "1"});
    ASSERT_TRUE(pump([&] { return !view->dragging && view->isSelected(); }));
    long held = (long)std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - start)
                    .count();
    ASSERT_NE(firstLine(), before);
    // The lines it went down, counted by going back up a line at a time.
    long most = held / 50 + 2, lines = 0;
    while (firstLine() != before && lines <= most) {
        view->_incrUp(nullptr, nullptr);
        lines++;
    }
    EXPECT_LE(lines, most) << "in " << held << " ms";
}

namespace {

// A point of a drag: character `at` of the text piece `piece` of a wrapped paragraph.
struct DragPoint {
    int piece;
    int at;
};

struct Drag {
    const char* name;
    DragPoint press;
    std::vector<DragPoint> steps; // the pointer's motions with the button held
    DragPoint release; // where the button goes up (after one more motion there)
    const char* pause; // xdotool's pause between steps ("" for none)
};

} // namespace

TEST_F(BrowserInputTest, MultiStepDragsEndWhereTheButtonIsReleased)
{
    // Two lines of one wrapped paragraph, both wholly in the window.
    std::vector<_BrowserGeomRec> lines;
    std::vector<_BrowserGeomRec> texts = textRecords();
    for (size_t i = 0; i + 1 < texts.size() && lines.empty(); i++)
        if (texts[i].eid == texts[i + 1].eid && texts[i + 1].y1 >= texts[i].y2 &&
            texts[i].length >= 30 && texts[i + 1].length >= 30 && texts[i].y1 > 0 &&
            texts[i + 1].y2 < view->viewHeight)
            lines = {texts[i], texts[i + 1]};
    ASSERT_EQ(lines.size(), 2u);
    std::string text = ETgetText(book, lines[0].eid);

    const std::vector<Drag> drags = {
        {"right, fast", {0, 2}, {{0, 6}, {0, 11}, {0, 17}}, {0, 24}, ""},
        {"right, slow", {0, 3}, {{0, 9}, {0, 15}}, {0, 22}, "0.04"},
        {"left, fast", {0, 25}, {{0, 20}, {0, 12}}, {0, 4}, ""},
        {"down a line, fast", {0, 5}, {{0, 15}, {1, 2}, {1, 8}}, {1, 14}, ""},
        {"down a line, slow", {0, 8}, {{0, 20}, {1, 6}}, {1, 20}, "0.04"},
        {"up a line, fast", {1, 18}, {{1, 4}, {0, 22}}, {0, 10}, ""},
        {"there and back", {0, 6}, {{1, 10}, {1, 25}, {0, 28}}, {0, 16}, ""},
    };
    const int rounds = 8;
    std::string w = window();
    for (const Drag& drag : drags) {
        auto point = [&](DragPoint p) {
            const _BrowserGeomRec& r = lines[p.piece];
            return std::vector<std::string> {"mousemove", "--window", w,
                                             std::to_string(xAt(r, p.at)),
                                             std::to_string((r.y1 + r.y2) / 2)};
        };
        std::vector<std::string> script = point(drag.press);
        // After the canvas's double-click interval, so that the press is no double click.
        for (const char* s : {"sleep", "0.3", "mousedown", "1"})
            script.push_back(s);
        std::vector<DragPoint> path = drag.steps;
        path.push_back(drag.release);
        for (DragPoint p : path) {
            if (*drag.pause) {
                script.push_back("sleep");
                script.push_back(drag.pause);
            }
            std::vector<std::string> move = point(p);
            script.insert(script.end(), move.begin(), move.end());
        }
        script.push_back("mouseup");
        script.push_back("1");

        long a = lines[drag.press.piece].offset + drag.press.at;
        long b = lines[drag.release.piece].offset + drag.release.at;
        long first = std::min(a, b), last = std::max(a, b);
        std::string expected = text.substr(first, last - first + 1);
        for (char& c : expected)
            if (c == '\n' || c == '\t')
                c = ' ';
        for (int round = 0; round < rounds; round++) {
            xdo(script);
            unsigned long startEid = 0, endEid = 0;
            long startOffset = -1, endOffset = -1;
            view->getSelectedRange(&startEid, &startOffset, &endEid, &endOffset);
            bool ok = startEid == lines[0].eid && endEid == lines[0].eid && startOffset == first &&
                      endOffset == last && selected() == expected;
            EXPECT_TRUE(ok) << drag.name << ", round " << round << ": selected " << startOffset
                            << ".." << endOffset << " \"" << selected() << "\", wanted " << first
                            << ".." << last << " \"" << expected << "\"";
        }
    }
    EXPECT_EQ(run({"xclip", "-o", "-selection", "primary"}), selected());

    // The last drag's range is shown inverted once the button is up, and what follows it not:
    // mostly ink just above the baseline against mostly background.
    const Drag& lastDrag = drags.back();
    const _BrowserGeomRec& r = lines[0];
    int from = std::min(lastDrag.press.at, lastDrag.release.at);
    int to = std::max(lastDrag.press.at, lastDrag.release.at);
    int x1 = xAt(r, from), x2 = xAt(r, to), y1 = r.y2 - 8, y2 = r.y2;
    int area = (x2 - x1) * (y2 - y1);
    XImage* img = grab();
    ASSERT_TRUE(img);
    unsigned long background = XGetPixel(img, 2, img->height - 2);
    EXPECT_GT(inked(img, x1, y1, x2, y2, background), area * 6 / 10);
    int after = xAt(r, to + 2);
    EXPECT_LT(inked(img, after, y1, after + (x2 - x1), y2, background), area * 4 / 10);
    XDestroyImage(img);
    screenshot("drag-steps");
}

// PRIMARY and CLIPBOARD owned by the one view at once: each served its own text in its own form,
// each lost as itself. A copy outlives a selection taken by another program and a click in the
// book.
TEST_F(BrowserInputTest, CopiedTextOutlivesTheSelection)
{
    _BrowserGeomRec r = longPiece();
    ASSERT_GT(r.length, 0);
    int y = (r.y1 + r.y2) / 2;
    std::string line = std::string(ETgetText(book, r.eid)).substr(r.offset, r.length);
    auto [i, end] = firstWord(line);
    ASSERT_GT(end, i);
    std::string word = line.substr(i, end - i);
    moveTo(xAt(r, (int)i), y);
    xdo({"click", "--repeat", "2", "--delay", "60", "1"});
    pump([&] { return view->isSelected() && selected() == word; });
    ASSERT_EQ(selected(), word);
    // Copied with its tags: the clipboard's form, not PRIMARY's.
    std::string tagged = selected(1);
    ASSERT_NE(tagged, word);
    view->copy(1);
    EXPECT_EQ(run({"xclip", "-o", "-selection", "primary"}), word);
    EXPECT_EQ(run({"xclip", "-o", "-selection", "clipboard"}), tagged);

    // Another program takes PRIMARY: the selection goes, the copy stays. The taker serves one
    // request, made once the loss has arrived.
    TempDir dir;
    DisplayProgram primary(display(), {"xclip", "-i", "-selection", "primary", "-l", "1", "-quiet",
                                       dir.write("theirs", "other")});
    pump([&] { return !view->isSelected(); });
    EXPECT_FALSE(view->isSelected());
    EXPECT_EQ(run({"xclip", "-o", "-selection", "primary"}), "other");
    pump([&] { return primary.finished(); });
    EXPECT_EQ(run({"xclip", "-o", "-selection", "clipboard"}), tagged);

    // A click in the book (past the double-click interval) selects one character of its own.
    size_t at = end + 2 < line.size() ? end + 2 : 0;
    moveTo(xAt(r, (int)at), y);
    xdo({"sleep", "0.3", "click", "1"});
    pump([&] { return selected() == line.substr(at, 1); });
    EXPECT_EQ(run({"xclip", "-o", "-selection", "primary"}), line.substr(at, 1));
    EXPECT_EQ(run({"xclip", "-o", "-selection", "clipboard"}), tagged);

    // Losing CLIPBOARD clears only the clipboard.
    DisplayProgram clipboard(display(), {"xclip", "-i", "-selection", "clipboard", "-l", "1",
                                         "-quiet", dir.write("copied", "copied elsewhere")});
    pump([&] { return view->clipboard.state == 0; });
    EXPECT_EQ(view->clipboard.state, 0);
    EXPECT_TRUE(view->isSelected());
    EXPECT_EQ(run({"xclip", "-o", "-selection", "clipboard"}), "copied elsewhere");
    pump([&] { return clipboard.finished(); });
    EXPECT_EQ(run({"xclip", "-o", "-selection", "primary"}), line.substr(at, 1));
}
