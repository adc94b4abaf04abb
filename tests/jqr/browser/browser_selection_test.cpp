// The selection of the view: ranges in the text forms, word selection, what other programs get
// through PRIMARY and CLIPBOARD (asked for with xclip), and the book location in "SGML_LOC"
// written and read on the root window (with xprop, including values no view wrote).
#include <strings.h>

#include <tuple>

#include "browser_fixture.h"
#include "jqr/browser/browser_private.h"
#include "jqr/pdraw/Pdraw.h"
#include "jqr/pg/Pg.h"

#include <X11/CompositeP.h>
#include <Xm/MessageB.h>

namespace {

class BrowserSelectionTest : public BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        ASSERT_TRUE(open("guide"));
        ASSERT_TRUE(showBook());
        view->selectionCallback = onSelection;
        pg->clearProperty("SGML_LOC");
    }
    void TearDown() override
    {
        if (pg)
            pg->clearProperty("SGML_LOC");
        BrowserTest::TearDown();
    }
    static void onSelection(Browser*, void* data, char text, char icon, char mark, char any,
                            char copied)
    {
        static_cast<BrowserSelectionTest*>(data)->statuses.push_back(
            {text, icon, mark, any, copied});
    }
    std::string display() const { return sharedScreen(24).server.display(); }
    // A program on the display while this process serves its side of the exchange.
    std::string run(const std::vector<std::string>& argv, int* status = nullptr)
    {
        DisplayProgram program(display(), argv);
        pump([&] { return program.finished(); });
        if (status)
            *status = program.status();
        return program.output();
    }
    std::string text(int form)
    {
        char* t = view->getSelectedText(form);
        std::string s = t ? t : "";
        OSfree(t);
        return s;
    }
    // The n-th character-data element (in book order) with at least `length` characters.
    unsigned long textElement(size_t length, int nth = 1) const
    {
        for (unsigned long e = 1; e <= ETgetElementCount(book); e++) {
            const char* t = ETgetText(book, e);
            if ((ETgetElementType(book, e) & ET_KIND_TEXT) && t && strlen(t) >= length &&
                --nth == 0)
                return e;
        }
        return 0;
    }
    std::string of(unsigned long eid) const { return ETgetText(book, eid); }
    // The error boxes the view shows.
    int cutBoxes() const
    {
        int boxes = 0;
        for (Cardinal i = 0; i < view->widget->core.num_popups; i++) {
            Widget shell = view->widget->core.popup_list[i];
            CompositeWidget composite = (CompositeWidget)shell;
            for (Cardinal c = 0; c < composite->composite.num_children; c++)
                boxes += XmIsMessageBox(composite->composite.children[c]) &&
                         XtIsManaged(composite->composite.children[c]);
        }
        return boxes;
    }

    std::vector<std::tuple<char, char, char, char, char>> statuses;
};

} // namespace

TEST_F(BrowserSelectionTest, RangesGiveTheirTextInEachForm)
{
    unsigned long e = textElement(40);
    ASSERT_TRUE(e);
    EXPECT_EQ(view->setSelectedRange(e, 10, e, 18), 1);
    EXPECT_TRUE(view->isSelected());
    EXPECT_EQ(text(0), of(e).substr(10, 9));
    EXPECT_EQ(text(7), text(0)); // an unknown form is the plain one
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), std::make_tuple(1, 0, 0, 1, 0));

    // Over three text elements (the title, and two author names the screen shows in one line
    // with " and " between): the middle one whole, a line end where the author line begins and
    // the sheet's " and " between the names.
    unsigned long a = textElement(20, 1), b = textElement(20, 2), c = textElement(20, 3);
    ASSERT_TRUE(a < b && b < c);
    view->setSelectedRange(a, 5, c, 7);
    EXPECT_EQ(text(0), of(a).substr(5) + "\n" + of(b) + " and " + of(c).substr(0, 8));

    // With tags, from the first character of a first child to the last of a text element.
    unsigned long first = 0;
    for (unsigned long x = e; x <= ETgetElementCount(book) && !first; x++)
        if ((ETgetElementType(book, x) & ET_KIND_TEXT) && ETgetChildNum(book, x, 0) == 1 &&
            !of(x).empty())
            first = x;
    ASSERT_TRUE(first);
    view->setSelectedRange(first, 0, first, (long)of(first).size() - 1);
    char tag[256];
    std::string startTag = ETgetStartTag(book, ETgetParent(book, first), tag, sizeof tag);
    std::string endTag = ETgetEndTag(book, ETgetParent(book, first), tag, sizeof tag);
    std::string tagged = text(1);
    EXPECT_EQ(tagged.find(startTag), 0u) << tagged;
    EXPECT_EQ(tagged.substr(tagged.size() - endTag.size()), endTag) << tagged;
    EXPECT_NE(tagged.find(of(first)), std::string::npos);

    unsigned long sa, sb;
    long oa, ob;
    ASSERT_EQ(view->getSelectedRange(&sa, &oa, &sb, &ob), 1);
    EXPECT_EQ(std::make_tuple(sa, oa, sb, ob),
              std::make_tuple(first, 0L, first, (long)of(first).size() - 1));
    view->setSelectedRange(0, 0, 0, 0);
    EXPECT_FALSE(view->isSelected());
    EXPECT_EQ(view->getSelectedText(0), nullptr);
    EXPECT_EQ(view->getSelectedRange(&sa, &oa, &sb, &ob), 0);
    EXPECT_EQ(statuses.back(), std::make_tuple(0, 0, 0, 0, 0));
}

TEST_F(BrowserSelectionTest, ALongSelectionIsCutAtTheLimit)
{
    unsigned long root = ETgetRoot(book);
    unsigned long last = ETgetLast(book, root);
    while (last > root && !(ETgetElementType(book, last) & ET_KIND_TEXT))
        last--;
    view->setSelectedRange(textElement(1), 0, last, 0);
    std::string all = text(0);
    EXPECT_EQ(all.size(), 8192u);
    pumpPending();
    // The cut is told once for the range, however often it is read, here or by other programs.
    EXPECT_EQ(cutBoxes(), 1);
    EXPECT_EQ(text(0).size(), 8192u);
    ASSERT_TRUE(view->pdraw->ownSelection(PDRAW_PRIMARY, 0, _BROWSERconvertSelection,
                                          _BROWSERloseSelection, view));
    EXPECT_EQ(run({"xclip", "-o", "-selection", "primary"}).size(), 8192u);
    EXPECT_EQ(run({"xclip", "-o", "-selection", "primary"}).size(), 8192u);
    pumpPending();
    EXPECT_EQ(cutBoxes(), 1);
    // Selected anew, the range is told anew.
    view->setSelectedRange(textElement(1), 0, last, 0);
    EXPECT_EQ(text(0).size(), 8192u);
    pumpPending();
    EXPECT_EQ(cutBoxes(), 2);
}

TEST_F(BrowserSelectionTest, ObjectsAreSelectedWhole)
{
    unsigned long e = firstOfType("SECT");
    view->setSelectedRange(e, -2, e, -2);
    EXPECT_EQ(view->inqItemSelected(), 1);
    EXPECT_EQ(statuses.back(), std::make_tuple(0, 1, 0, 1, 0));
    view->setSelectedRange(e, -3, e, -3);
    EXPECT_EQ(statuses.back(), std::make_tuple(0, 0, 1, 1, 0));
}

TEST_F(BrowserSelectionTest, DoubleClickSelectsAWordOrOneSeparator)
{
    // A piece on the screen with a word followed by a comma.
    for (const _BrowserGeomRec& r : textRecords()) {
        std::string t = of(r.eid).substr(r.offset, r.length);
        size_t comma = t.find(',');
        if (comma == std::string::npos || comma < 3 || !isalpha((unsigned char)t[comma - 1]) ||
            r.y2 > view->viewHeight)
            continue;
        size_t wordStart = t.find_last_of(" \t\n", comma - 1);
        wordStart = wordStart == std::string::npos ? 0 : wordStart + 1;
        _BrowserGeomRec rec = r;
        int y = (r.y1 + r.y2) / 2;
        auto xOf = [&](size_t i) {
            return r.x1 + (view->_getXdelta(&rec, (int)i) + view->_getXdelta(&rec, (int)i + 1)) / 2;
        };
        view->_handleDouble(xOf(comma - 1), y, nullptr, 0);
        view->_endSelection(-1, -1, 0);
        EXPECT_EQ(text(0), t.substr(wordStart, comma - wordStart));
        size_t blank = t.find(' ', comma);
        if (blank != std::string::npos) {
            view->_handleDouble(xOf(blank), y, nullptr, 0);
            view->_endSelection(-1, -1, 0);
            EXPECT_EQ(text(0), " ");
        }
        return;
    }
    GTEST_SKIP() << "no word before a comma on the first screen";
}

TEST_F(BrowserSelectionTest, PrimaryAndClipboardAreServedAndLost)
{
    std::vector<_BrowserGeomRec> pieces = textRecords();
    ASSERT_GT(pieces.size(), 4u);
    const _BrowserGeomRec& r = pieces[3];
    int y = (r.y1 + r.y2) / 2;
    // Press at the first character, release at the fifth: five characters, served as PRIMARY.
    _BrowserGeomRec rec = r;
    int x0 = r.x1 + 1, x4 = r.x1 + (view->_getXdelta(&rec, 4) + view->_getXdelta(&rec, 5)) / 2;
    view->_startSelection(x0, y, CurrentTime, nullptr);
    view->_continueSelection(x4, y, nullptr);
    view->_endSelection(-1, -1, (long)XtLastTimestampProcessed(pg->display) + 1);
    std::string expected = of(r.eid).substr(r.offset, 5);
    ASSERT_EQ(text(0), expected);
    EXPECT_EQ(run({"xclip", "-o", "-selection", "primary"}), expected);
    view->setStandardSelectionMode(1);
    EXPECT_EQ(run({"xclip", "-o", "-selection", "primary"}), text(1));

    // Losing PRIMARY to another program drops the selection itself. The taker serves one
    // request, which we make once the loss has arrived.
    DisplayProgram primary(
        display(), {"xclip", "-i", "-selection", "primary", "-l", "1", "-quiet", "/dev/null"});
    pump([&] { return !view->isSelected(); });
    EXPECT_FALSE(view->isSelected());
    EXPECT_EQ(statuses.back(), std::make_tuple(0, 0, 0, 0, 0));
    run({"xclip", "-o", "-selection", "primary"});
    pump([&] { return primary.finished(); });

    view->setSelectedRange(r.eid, r.offset, r.eid, r.offset + 4);
    view->copy(0);
    EXPECT_EQ(run({"xclip", "-o", "-selection", "clipboard"}), expected);
    // Losing CLIPBOARD drops only the clipboard.
    DisplayProgram taker(
        display(), {"xclip", "-i", "-selection", "clipboard", "-l", "1", "-quiet", "/dev/null"});
    pump([&] { return view->clipboard.state == 0; });
    EXPECT_EQ(view->clipboard.state, 0);
    EXPECT_TRUE(view->isSelected());
    run({"xclip", "-o", "-selection", "clipboard"});
    pump([&] { return taker.finished(); });
}

TEST_F(BrowserSelectionTest, LocationIsWrittenToTheRootAndHostileValuesAreRefused)
{
    unsigned long e = textElement(30);
    view->setSelectedRange(e, 3, e, 9);
    view->copy(4);
    std::string prop = run({"xprop", "-root", "SGML_LOC"});
    std::string want = std::string(ETgetName(book, 0)) + " " + std::to_string(ETgetRoot(book)) +
                       " " + std::to_string(e) + " 3 " + std::to_string(e) + " 9";
    EXPECT_NE(prop.find(want), std::string::npos) << prop;
    EXPECT_EQ(std::get<4>(statuses.back()), 1);
    unsigned long sa = 0, sb = 0;
    long oa = 0, ob = 0;
    ASSERT_EQ(view->getCopiedRange(&sa, &oa, &sb, &ob), 1);
    EXPECT_EQ(std::make_tuple(sa, oa, sb, ob), std::make_tuple(e, 3L, e, 9L));

    std::string name = ETgetName(book, 0), root = std::to_string(ETgetRoot(book));
    std::string el = std::to_string(e), past = std::to_string(ETgetElementCount(book) + 5);
    struct Case {
        const char* what;
        std::string value;
        int ok;
    };
    Case cases[] = {
        {"written by another view", name + " " + root + " " + el + " 0 " + el + " 2", 1},
        {"another book", "otherbook " + root + " " + el + " 0 " + el + " 2", 0},
        {"another root",
         name + " " + std::to_string(ETgetRoot(book) + 1) + " " + el + " 0 " + el + " 2", 0},
        {"element past the book", name + " " + root + " " + el + " 0 " + past + " 2", 0},
        {"offset past the text", name + " " + root + " " + el + " 0 " + el + " 999999", 0},
        {"end before start", name + " " + root + " " + el + " 0 " + root + " 0", 0},
        {"negative element", name + " " + root + " -5 0 " + el + " 2", 0},
        {"too few numbers", name + " " + root + " " + el + " 0", 0},
        {"not a number", name + " " + root + " " + el + " x0 " + el + " 2", 0},
        {"number too large",
         name + " " + root + " " + el + " 0 " + el + " 99999999999999999999999999", 0},
        {"name too long", std::string(400, 'a') + " 1 1 0 1 0", 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        run({"xprop", "-root", "-f", "SGML_LOC", "8s", "-set", "SGML_LOC", c.value});
        EXPECT_EQ(view->getCopiedRange(nullptr, nullptr, nullptr, nullptr), c.ok) << c.what;
    }
    // Bytes without a terminating zero, straight from the display.
    std::string raw = name + " " + root + " " + el + " 0 " + el + " 2";
    pg->setProperty("SGML_LOC", (const unsigned char*)raw.data(), (long)raw.size());
    EXPECT_EQ(view->getCopiedRange(nullptr, nullptr, nullptr, nullptr), 1);

    view->clearCopiedRange();
    EXPECT_EQ(view->getCopiedRange(nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(run({"xprop", "-root", "SGML_LOC"}).find(name), std::string::npos);
}
