// The element visit over a small book of the test's own with a sheet that uses every part:
// columns with separators and rules, hidden elements, icons, inline objects, right and
// centred texts sharing a line, page breaks, tags, texts that cannot fit, and abort.
#include "render_fixture.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace {

const char* kBook = "<!DOCTYPE doc [\n"
                    "<!ELEMENT doc - - (title|p|rp|row|fig|pic|note|gone|part)*>\n"
                    "<!ELEMENT (title|p|rp|note) - - (#PCDATA|em|eq)*>\n"
                    "<!ELEMENT (em|eq|gone) - - (#PCDATA)>\n"
                    "<!ELEMENT row - - (c1,c2)>\n"
                    "<!ELEMENT (c1|c2) - - (#PCDATA)>\n"
                    "<!ELEMENT (fig|pic|part) - O EMPTY>\n"
                    "<!ATTLIST rp kind CDATA #IMPLIED>\n"
                    "]>\n"
                    "<doc><title>Short title<eq>x+y</eq></title>"
                    "<p>one two three four five six seven eight nine ten eleven twelve</p>"
                    "<row><c1>left column words that wrap over lines</c1><c2>right side</c2></row>"
                    "<rp kind=r>flush right</rp>"
                    "<fig><pic><note>secret<em>shown</em></note><gone>never</gone><part>"
                    "<p>Unbreakablewordthatiswiderthanthebox</p>"
                    "</doc>\n";

const char* kSheet =
    "<sheet>\n"
    "<style name=\"#DEFAULT\"><font-size>12</><line-spacing>15</>"
    "<left-indent>10</><right-indent>10</></style>\n"
    "<style name=\"TITLE\"><justification>center</><break-before>line</><break-after>line</>"
    "</style>\n"
    "<style name=\"EQ\"><text-before>=</></style>\n"
    "<style name=\"P\"><space-before>4</><break-before>line</><break-after>line</></style>\n"
    "<style name=\"RP\"><justification>right</><space-before>4</><break-before>line</>"
    "<break-after>line</></style>\n"
    "<style name=\"ROW\"><hrule>children</><vrule>children</><break-before>line</>"
    "<break-after>line</></style>\n"
    "<style name=\"C1\"><column>yes</><width>100</><left-indent>0</><right-indent>0</>"
    "<break-before>line</></style>\n"
    "<style name=\"C2\"><column>yes</><width>100</><left-indent>110</><right-indent>0</>"
    "<break-before>line</></style>\n"
    "<style name=\"FIG\"><icon-position>inline</><icon-type>figure</><break-before>line</>"
    "</style>\n"
    "<style name=\"PIC\"><inline>picture a.png 3</><break-before>line</></style>\n"
    "<style name=\"NOTE\"><hide>text</><text-before><<</><text-after>>></>"
    "<break-before>line</></style>\n"
    "<style name=\"EM\"><hide>off</></style>\n"
    "<style name=\"GONE\"><hide>all</></style>\n"
    "<style name=\"PART\"><break-before>page</></style>\n"
    "</sheet>\n";

class RenderElementsTest : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        openOwn(kBook, kSheet);
    }
    std::string textOf(unsigned long eid)
    {
        std::string out;
        for (const Piece& p : pieces)
            if (p.eid == eid)
                out += p.text;
        return out;
    }
    unsigned long textChild(const char* type, int nth = 1)
    {
        return ETgetFChild(bk, first(type, nth));
    }
};

// A centred text followed by an inline sister is centred on their combined width; a right
// justified text ends at the box's right.
TEST_F(RenderElementsTest, JustificationSharesTheLine)
{
    layout(ETgetRoot(bk), 300);
    std::vector<Piece> title = piecesOf(textChild("TITLE"));
    ASSERT_EQ(title.size(), 1u);
    int combined = 6 * (int)std::string("Short title=x+y").size();
    EXPECT_EQ(title[0].x, 10 + (280 - combined) / 2);
    std::vector<Piece> eq = piecesOf(first("EQ"));
    ASSERT_EQ(eq.size(), 1u);
    EXPECT_EQ(eq[0].text, "=");
    EXPECT_EQ(eq[0].x, title[0].x + title[0].width);
    std::vector<Piece> flush = piecesOf(textChild("RP"));
    ASSERT_EQ(flush.size(), 1u);
    EXPECT_EQ(flush[0].x + flush[0].width, 290);
}

// Two column sisters under a plain parent start at the same y side by side; what follows with
// a line break continues below the lowest of them; separators, side rules and the rules above,
// between and below are drawn where the columns are.
TEST_F(RenderElementsTest, ColumnsSideBySide)
{
    layout(ETgetRoot(bk), 300);
    std::vector<Piece> left = piecesOf(textChild("C1")), right = piecesOf(textChild("C2"));
    ASSERT_GT(left.size(), 1u);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(left[0].baseline, right[0].baseline);
    EXPECT_EQ(left[0].x, 0);
    EXPECT_EQ(right[0].x, 110);
    for (const Piece& p : left)
        EXPECT_LE(p.x + p.width, 100) << p.text;
    int lowest = left.back().baseline;
    std::vector<Piece> after = piecesOf(textChild("RP"));
    ASSERT_FALSE(after.empty());
    EXPECT_GT(after[0].baseline, lowest + 3);
    unsigned long row = first("ROW");
    std::map<int, std::vector<Rule>> byPart;
    for (const Rule& r : rules)
        byPart[r.part].push_back(r);
    ASSERT_EQ(byPart[RENDER_CHILDREN].size(), 1u);
    EXPECT_EQ(byPart[RENDER_CHILDREN][0].x1, 105);
    EXPECT_EQ(byPart[RENDER_CHILDREN][0].eid, row);
    ASSERT_EQ(byPart[RENDER_RULE_LEFT].size(), 1u);
    ASSERT_EQ(byPart[RENDER_RULE_RIGHT].size(), 1u);
    EXPECT_EQ(byPart[RENDER_RULE_LEFT][0].x1, 10);
    EXPECT_EQ(byPart[RENDER_RULE_RIGHT][0].x1, 290);
    ASSERT_EQ(byPart[RENDER_RULE_ABOVE].size(), 1u);
    ASSERT_EQ(byPart[RENDER_RULE_BELOW].size(), 1u);
    EXPECT_GE(byPart[RENDER_RULE_BELOW][0].y1, lowest);
    ASSERT_EQ(byPart[RENDER_RULE_BETWEEN].size(), 1u);
    EXPECT_EQ(byPart[RENDER_RULE_BETWEEN][0].eid, first("C1"));
    EXPECT_EQ(render->columnMode, 0); // the paragraph's break ended the run
}

// Hidden all: nothing, no report; own text hidden: the generated texts and shown children stay.
TEST_F(RenderElementsTest, HiddenElements)
{
    layout(ETgetRoot(bk), 300);
    EXPECT_EQ(textOf(textChild("GONE")), "");
    for (const Event& e : events)
        EXPECT_NE(e.eid, first("GONE")) << e.line;
    clear();
    pen(0, 0, 0);
    EXPECT_EQ(layout(first("GONE"), 300), 0u);
    EXPECT_TRUE(events.empty());
    clear();
    layout(first("NOTE"), 300);
    std::string all;
    for (const Piece& p : pieces)
        all += p.text;
    EXPECT_EQ(all, "<<shown>>");
}

// Icons in the text move the pen by their width and a gap; inline objects get the box's rest
// and the text of their specification.
TEST_F(RenderElementsTest, IconsAndInlineObjects)
{
    layout(ETgetRoot(bk), 300);
    std::vector<std::string> icons, objects;
    for (const Event& e : events) {
        if (e.slot == RENDER_CB_DRAW_ICON)
            icons.push_back(e.line);
        if (e.slot == RENDER_CB_INLINE_OBJECT)
            objects.push_back(e.line);
    }
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_NE(icons[0].find("figure x=10"), std::string::npos) << icons[0];
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_NE(objects[0].find("picture 'a.png 3' w=280"), std::string::npos) << objects[0];
}

// A page break calls the client and puts the pen at 0; a word wider than the box is broken
// inside; a character wider than the box is reported once per event.
TEST_F(RenderElementsTest, PageBreaksAndTextsThatDoNotFit)
{
    layout(ETgetRoot(bk), 300);
    bool paged = false;
    for (const Event& e : events)
        paged |= e.slot == RENDER_CB_PAGE_BREAK && e.eid == first("PART");
    EXPECT_TRUE(paged);
    unsigned long word = textChild("P", 2);
    clear();
    pen(0, 0, 0);
    layout(first("P", 2), 100);
    EXPECT_EQ(textOf(word), "Unbreakablewordthatiswiderthanthebox");
    EXPECT_GT(piecesOf(word).size(), 2u);
    for (const Piece& p : pieces)
        EXPECT_LE(p.x + p.width, 90);
    reports.clear();
    clear();
    pen(0, 0, 0);
    render->startEvent();
    layout(first("P", 2), 25); // a box of 5: no character fits
    layout(first("P", 1), 25);
    render->endEvent();
    EXPECT_EQ(std::count(reports.begin(), reports.end(), 2340), 1);
    EXPECT_TRUE(pieces.empty());
    reports.clear();
    layout(first("P", 2), 25);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), 2340), 1);
}

// Abort ends every visit that starts afterwards; the next pass works again.
TEST_F(RenderElementsTest, AbortStopsThePass)
{
    static int stopAfter;
    stopAfter = 2;
    render->setCallback(
        RENDER_CB_ELEMENT_START,
        +[](Render* r, void*, unsigned long, int, int*, int*, int*, int, int) {
            if (--stopAfter == 0)
                r->abort();
        });
    layout(ETgetRoot(bk), 300);
    EXPECT_TRUE(render->stateFlags() & RENDER_ABORTED);
    EXPECT_TRUE(piecesOf(textChild("P", 1)).empty());
    clear();
    pen(0, 0, 0);
    EXPECT_NE(layout(first("P", 1), 300), 0u);
    EXPECT_FALSE(piecesOf(textChild("P", 1)).empty());
}

// Shown tags replace the generated texts, with the tag flag on their pieces.
TEST_F(RenderElementsTest, ShownTags)
{
    render->showTags(0);
    layout(first("NOTE"), 300);
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces.front().text, "<NOTE>");
    EXPECT_EQ(pieces.back().text, "</NOTE>");
    EXPECT_TRUE(pieces.front().flags & RENDER_TAG_TEXT);
    clear();
    render->showTags(1);
    layout(first("RP"), 300);
    EXPECT_EQ(pieces.front().text.rfind("<RP ", 0), 0u) << pieces.front().text;
    render->hideTags();
    clear();
    layout(first("NOTE"), 300);
    EXPECT_EQ(pieces.front().text, "<<");
}

// Without a book or a sheet the renderer is unbound: error 8162, and passes do nothing.
TEST_F(RenderElementsTest, UnboundRenderer)
{
    reports.clear();
    Render unbound(nullptr, 1, sh, nullptr);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), 8162), 1);
    EXPECT_FALSE(unbound.bound());
    int x = 0, y = 0, maxY = 0;
    EXPECT_EQ(unbound.drawElement(1, 0, 0, 100, 0, 100, 0, &x, &y, &maxY, RENDER_ELEMENT), 0u);
}

} // namespace

namespace {

std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// A free text far longer than the working buffer is laid out whole, word for word.
TEST_F(RenderElementsTest, LongTextsAreLaidOutWhole)
{
    std::string words;
    for (int i = 0; i < 1500; i++)
        words += "w" + std::to_string(i) + (i % 7 ? " " : "\t");
    std::vector<char> copy(words.begin(), words.end());
    copy.push_back('\0');
    unsigned long text = textChild("P");
    render->drawText(styleOf(text), text, copy.data(), 0, 300, 0, 1 << 30, &px, &py, &pmaxY,
                     RENDER_NO_BOTTOM);
    std::string joined;
    for (const Piece& p : pieces)
        joined += p.text + " ";
    EXPECT_EQ(wordsOf(joined), wordsOf(words));
    EXPECT_GT(pieces.size(), 100u);
    EXPECT_EQ(std::string(copy.data()), words); // the caller's text is left as it was
}

} // namespace
