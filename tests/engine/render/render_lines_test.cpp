// Line layout over the sample books with their sheets, at a table of widths: every piece lies
// inside the pass, the pieces of each text are its words in order with only blanks between
// them, verbatim texts keep their lines, and centred texts sit in the middle of their box.
#include "render_fixture.h"

#include <algorithm>
#include <set>

#include "engine/base/str.h"

namespace {

class RenderLinesTest : public RenderTest {
protected:
    // The element's text as the renderer sees it: control characters blanked.
    std::string cleaned(unsigned long eid)
    {
        const char* t = ETgetText(bk, eid);
        std::string s = t ? t : "";
        Render::fixstring(&s[0], (int)s.size());
        return s;
    }
    // Character data whose text a reader sees: no ancestor hides it.
    bool shown(unsigned long eid)
    {
        if (STYLESinqCharItem(styleOf(eid), STYLE_HIDE) == 't')
            return false;
        for (unsigned long e = eid; e; e = ETgetParent(bk, e)) {
            char hide = STYLESinqCharItem(styleOf(e), STYLE_HIDE);
            if (hide == 'a' || (e != eid && hide == 'c'))
                return false;
        }
        return true;
    }
    static bool blanks(const std::string& s)
    {
        for (char c : s)
            if (c != ' ')
                return false;
        return true;
    }

    // Lays the whole book out at each width and checks every text of it.
    void checkBook(const std::vector<int>& widths)
    {
        for (int width : widths) {
            SCOPED_TRACE("width " + std::to_string(width));
            clear();
            reports.clear();
            pen(0, 0, 0);
            render->columnMode = 0;
            layout(ETgetRoot(bk), width);
            EXPECT_TRUE(reports.empty()) << reports[0];
            for (const Piece& p : pieces) {
                EXPECT_GE(p.x, passLeft) << p.text;
                EXPECT_LE(p.x + p.width, passLeft + width) << p.eid << " '" << p.text << "'";
            }
            size_t texts = 0;
            for (unsigned long e = 1; e <= ETgetElementCount(bk); e++) {
                if (!ETisCdata(bk, e) || cleaned(e).empty() || !shown(e))
                    continue;
                texts++;
                checkText(e);
            }
            EXPECT_GT(texts, 10u);
        }
    }

    // The pieces of one text cover it in order: each is the text at its offset, and only blanks
    // lie between them and after the last.
    void checkText(unsigned long eid)
    {
        std::string want = cleaned(eid);
        size_t at = 0;
        for (const Piece& p : piecesOf(eid)) {
            if (p.kind != RENDER_KIND_TEXT)
                continue;
            ASSERT_GE((size_t)p.offset, at) << eid;
            ASSERT_TRUE(blanks(want.substr(at, p.offset - at)))
                << eid << " lost '" << want.substr(at, p.offset - at) << "'";
            ASSERT_EQ(want.substr(p.offset, p.text.size()), p.text) << eid;
            at = p.offset + p.text.size();
        }
        ASSERT_TRUE(blanks(want.substr(at))) << eid << " lost the end '" << want.substr(at) << "'";
    }
};

TEST_F(RenderLinesTest, GuideAtATableOfWidths)
{
    ASSERT_TRUE(openSample("guide")) << "sample book guide not compiled";
    checkBook({240, 333, 480, 612, 1000});
}

TEST_F(RenderLinesTest, ManPageAtATableOfWidths)
{
    ASSERT_TRUE(openSample("manpage")) << "sample book manpage not compiled";
    checkBook({200, 451, 800});
}

// Pieces of one line share a baseline; a text fitting exactly stays on one line; lines do not
// start with blanks.
TEST_F(RenderLinesTest, LinesFillTheBoxAndStartWithoutBlanks)
{
    ASSERT_TRUE(openSample("guide")) << "sample book guide not compiled";
    layout(ETgetRoot(bk), 400);
    std::set<int> baselines;
    unsigned long previous = 0;
    for (const Piece& p : pieces) {
        baselines.insert(p.baseline);
        bool continuation = p.eid == previous && p.kind == RENDER_KIND_TEXT;
        if (continuation && STYLESinqCharItem(styleOf(p.eid), STYLE_JUSTIFICATION) != 'v') {
            EXPECT_NE(p.text[0], ' ') << p.eid << " '" << p.text << "'";
        }
        previous = p.eid;
    }
    EXPECT_GT(baselines.size(), 50u);
    // One text measured exactly to the box: one piece.
    unsigned long p = first("P", 3), text = ETgetFChild(bk, p);
    ASSERT_TRUE(ETisCdata(bk, text));
    std::string words = "aaaa bbbb cccc";
    int box = passLeft + integer(p, STYLE_LEFT_INDENT);
    int cw = charWidth(styleOf(text));
    int exact = box + cw * (int)words.size() + integer(text, STYLE_RIGHT_INDENT);
    clear();
    pen(box, 0, 0);
    char copy[64];
    snprintf(copy, sizeof copy, "%s", words.c_str());
    render->drawText(styleOf(text), text, copy, passLeft, exact, 0, 1 << 30, &px, &py, &pmaxY,
                     RENDER_NO_BOTTOM);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].text, words);
    clear();
    pen(box, 0, 0);
    render->drawText(styleOf(text), text, copy, passLeft, exact - 1, 0, 1 << 30, &px, &py, &pmaxY,
                     RENDER_NO_BOTTOM);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[1].text, "cccc");
}

const char* kInlineBook = "<!DOCTYPE doc [\n"
                          "<!ELEMENT doc - - (p+)>\n"
                          "<!ELEMENT p - - (#PCDATA|code)*>\n"
                          "<!ELEMENT code - - (#PCDATA)>\n"
                          "]>\n"
                          "<doc><p>use the <code>verb</code> environments around it</p>"
                          "<p>use the <code>verb</code>   environments around it</p></doc>\n";

const char* kInlineSheet = "<sheet>\n"
                           "<style name=\"#DEFAULT\"><font-size>12</><line-spacing>15</></style>\n"
                           "<style name=\"P\"><break-before>line</><break-after>line</></style>\n"
                           "</sheet>\n";

// A text after an inline element whose first word finds no room behind it starts the next
// line with that word, not with the blanks between them; with room, the blank stays between
// them. Laid out again from that line's start, at the first character or at the blanks before
// it, the text gives the same lines.
TEST_F(RenderLinesTest, TheLineAfterAnInlineElementStartsWithoutTheBlank)
{
    openOwn(kInlineBook, kInlineSheet);
    const int cw = 6, codeEnd = 12 * cw; // "use the " and "verb"
    struct Case {
        int paragraph;
        int room; // characters between the inline element's end and the box's right
        bool nextLine;
    } cases[] = {{1, 0, true}, {1, 1, true}, {1, 5, true}, {2, 2, true}, {1, 13, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("paragraph " + std::to_string(c.paragraph) + ", room " +
                     std::to_string(c.room));
        unsigned long p = first("P", c.paragraph), code = first("CODE", c.paragraph);
        unsigned long text = ETgetRSister(bk, code);
        ASSERT_TRUE(text && ETisCdata(bk, text));
        std::string source = ETgetText(bk, text);
        int word = (int)source.find_first_not_of(' ');
        clear();
        pen(0, 0, 0);
        layout(p, codeEnd + c.room * cw);
        std::vector<Piece> before = piecesOf(ETgetFChild(bk, code)), after = piecesOf(text);
        ASSERT_EQ(before.size(), 1u);
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(before[0].x + before[0].width, codeEnd);
        const Piece& next = after[0];
        if (!c.nextLine) {
            EXPECT_EQ(next.text.substr(0, word + 1), source.substr(0, word + 1));
            EXPECT_EQ(next.x, codeEnd);
            EXPECT_EQ(next.baseline, before[0].baseline);
            continue;
        }
        EXPECT_EQ(next.text[0], 'e') << next.text;
        EXPECT_EQ(next.offset, word);
        EXPECT_EQ(next.x, passLeft);
        EXPECT_EQ(next.baseline, before[0].baseline + 15);

        // The new line's report, with the offset of its first character and the pen there.
        auto hook = std::find_if(events.begin(), events.end(), [&](const Event& e) {
            return e.slot == RENDER_CB_INFO_HOOK && e.eid == text && e.offset == word;
        });
        ASSERT_NE(hook, events.end());
        const Event lineStart = *hook;
        std::vector<std::string> first;
        for (auto e = hook + 1; e != events.end() && e->eid == text; ++e)
            first.push_back(e->line);
        for (int offset : {word, 0}) {
            SCOPED_TRACE("laid out again from offset " + std::to_string(offset));
            clear();
            pen(lineStart.x, lineStart.y, lineStart.maxY);
            layout(text, codeEnd + c.room * cw, RENDER_NO_BOTTOM, RENDER_TEXT, offset);
            EXPECT_EQ(lines(), first);
        }
    }
}

const char* kBlanksBook = "<!DOCTYPE doc [\n"
                          "<!ELEMENT doc - - (p|pre)+>\n"
                          "<!ELEMENT (p|pre) - - (#PCDATA)>\n"
                          "]>\n"
                          "<doc><p>text</p><pre>text</pre></doc>\n";

const char* kBlanksSheet = "<sheet>\n"
                           "<style name=\"#DEFAULT\"><font-size>12</><line-spacing>15</></style>\n"
                           "<style name=\"P\"><break-before>line</><break-after>line</></style>\n"
                           "<style name=\"PRE\"><justification>verbatim</><break-before>line</>"
                           "<break-after>line</></style>\n"
                           "</sheet>\n";

// A line end of the source and the tabs that indent the next line show as one blank, as does
// any run of blanks, wherever the text is drawn: the pieces handed out end with the run's first
// blank, the next starts after the run where that blank ends, and the pen ends after the text as
// shown. Verbatim text keeps its blanks and its lines.
TEST_F(RenderLinesTest, ARunOfBlanksShowsAsOneBlank)
{
    openOwn(kBlanksBook, kBlanksSheet);
    const int cw = 6;
    struct Case {
        const char* type;
        const char* text;
        int width; // of the box, in characters
        std::vector<std::pair<std::string, std::pair<int, int>>> pieces; // text, column, line
        int endColumn;
    } cases[] = {
        {"P", "write to some\n\t\t\tfiles", 80, {{"write to some ", {0, 0}}, {"files", {14, 0}}},
         19},
        {"P", "end.  Next   \t", 80, {{"end. ", {0, 0}}, {"Next ", {5, 0}}}, 10},
        {"P", "\t\tlead in", 80, {{" ", {0, 0}}, {"lead in", {1, 0}}}, 8},
        {"P", "write to some\n\t\t\tfiles", 15, {{"write to some", {0, 0}}, {"files", {0, 1}}},
         5},
        {"PRE", "write to some\n\t\t\tfiles", 80, {{"write to some", {0, 0}}, {"   files", {0, 1}}},
         8},
        {"PRE", "a  b", 80, {{"a  b", {0, 0}}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " '" + c.text + "' in " + std::to_string(c.width));
        unsigned long eid = ETgetFChild(bk, first(c.type));
        std::string text = c.text, cleaned = c.text;
        Render::fixstring(&cleaned[0], (int)cleaned.size());
        // The pen starts behind what came before on the line.
        const int start = passLeft + cw;
        clear();
        pen(start, 0, 0);
        render->drawText(styleOf(eid), eid, &text[0], passLeft, passLeft + c.width * cw, 0,
                         1 << 30, &px, &py, &pmaxY, RENDER_NO_BOTTOM);
        ASSERT_EQ(pieces.size(), c.pieces.size()) << lines()[0];
        int line = 0;
        for (size_t i = 0; i < pieces.size(); i++) {
            const Piece& p = pieces[i];
            line = c.pieces[i].second.second;
            EXPECT_EQ(p.text, c.pieces[i].first);
            EXPECT_EQ(p.offset, (int)cleaned.find(p.text)) << p.text;
            EXPECT_EQ(p.x, (line ? passLeft : start) + c.pieces[i].second.first * cw) << p.text;
            EXPECT_EQ(p.baseline, pieces[0].baseline + 15 * line) << p.text;
        }
        EXPECT_EQ(px, (line ? passLeft : start) + c.endColumn * cw);
    }
}

// Verbatim text keeps its line ends: every line of the source starts at the box's left on a
// line of its own, tabs become single blanks.
TEST_F(RenderLinesTest, VerbatimKeepsItsLines)
{
    ASSERT_TRUE(openSample("guide")) << "sample book guide not compiled";
    unsigned long verb = first("VERB");
    ASSERT_TRUE(verb);
    unsigned long text = ETgetFChild(bk, verb);
    std::string source = ETgetText(bk, text);
    layout(ETgetRoot(bk), 2000);
    std::vector<Piece> got = piecesOf(text);
    ASSERT_FALSE(got.empty());
    int box = passLeft + integer(text, STYLE_LEFT_INDENT);
    int lastBaseline = -1;
    for (const Piece& p : got) {
        EXPECT_EQ(p.x, box) << p.text;
        EXPECT_GT(p.baseline, lastBaseline);
        lastBaseline = p.baseline;
        size_t end = source.find('\n', p.offset);
        std::string want =
            source.substr(p.offset, end == std::string::npos ? std::string::npos : end - p.offset);
        Render::fixstring(&want[0], (int)want.size());
        EXPECT_EQ(p.text, want);
        EXPECT_TRUE(p.offset == 0 || source[p.offset - 1] == '\n') << p.offset;
    }
    char tabbed[] = "a\tb\nc\rd";
    Render::fixstring(tabbed, -1);
    EXPECT_STREQ(tabbed, "a b c d");
}

// The title page's centred texts sit in the middle of their box.
TEST_F(RenderLinesTest, CentredTitleIsInTheMiddle)
{
    ASSERT_TRUE(openSample("guide")) << "sample book guide not compiled";
    unsigned long title = first("TITLE");
    ASSERT_EQ(STYLESinqCharItem(styleOf(title), STYLE_JUSTIFICATION), 'c');
    for (int width : {300, 640}) {
        clear();
        pen(0, 0, 0);
        layout(title, width);
        int boxLeft = passLeft + integer(title, STYLE_LEFT_INDENT);
        int boxRight = passLeft + width - integer(title, STYLE_RIGHT_INDENT);
        ASSERT_FALSE(pieces.empty());
        for (const Piece& p : pieces)
            EXPECT_NEAR(p.x - boxLeft, boxRight - (p.x + p.width), 1) << p.text;
    }
}

} // namespace
