// A view starts with its root's first line, also when the root and its first children are
// not blocks: a glossary whose title and terms run inline, each definition a block of its own.
// Opening, moves, line steps and pages all reach the text before the first block.
#include "browser_fixture.h"


namespace {

std::string glossarySource()
{
    std::string text = "<!DOCTYPE glossary [\n"
                       "<!ELEMENT glossary - - (title, entry+)>\n"
                       "<!ELEMENT entry - - (term, def)>\n"
                       "<!ELEMENT (title|term|def) - - (#PCDATA)>\n"
                       "]>\n<glossary><title>Fractions</title>"
                       "<entry><term>half</term><def>fraction one-half</def></entry>"
                       "<entry><term>quarter</term><def>fraction one-quarter</def></entry>";
    for (int n = 5; n < 45; n++)
        text += "<entry><term>part " + std::to_string(n) + "</term><def>fraction one in " +
                std::to_string(n) + ", a definition long enough to wrap in a narrow window</def>"
                "</entry>";
    return text + "</glossary>\n";
}

// Only the definitions are blocks.
const char kGlossarySheet[] =
    "<sheet>\n"
    "<style name=\"#DEFAULT\"><font-family>times</><font-size>12</><line-spacing>15</></style>\n"
    "<style name=\"TITLE\"><font-size>18</><line-spacing>22</></style>\n"
    "<style name=\"TERM\"><font-weight>bold</></style>\n"
    "<style name=\"DEF\"><space-before>4</><break-before>line</><break-after>line</></style>\n"
    "</sheet>\n";

class BrowserRootLineTest : public BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        ASSERT_TRUE(openOwn(dir, "glossary", glossarySource(), kGlossarySheet));
    }

    unsigned long textOf(const char* type, int nth = 1) const
    {
        return ETgetFChild(book, firstOfType(type, nth));
    }
    // The text elements of the window's lines, line by line, each line's first piece.
    std::vector<unsigned long> lineStarts() const
    {
        std::vector<unsigned long> out;
        int lastY = -1;
        for (const _BrowserGeomRec& r : textRecords())
            if (r.y1 >= 0 && r.y1 != lastY) {
                out.push_back(r.eid);
                lastY = r.y1;
            }
        return out;
    }
    unsigned long firstShown() const
    {
        std::vector<unsigned long> lines = lineStarts();
        return lines.empty() ? 0 : lines.front();
    }

    TempDir dir;
};

// Whatever the view's root, its first line is the root's first text: the title above the
// glossary, the term above its definition.
TEST_F(BrowserRootLineTest, AViewStartsWithTheTextBeforeItsRootsFirstBlock)
{
    const struct {
        const char* root;
        int nth;
        const char* firstText;
        int firstNth;
        const char* secondText;
        int secondNth;
    } cases[] = {
        {"GLOSSARY", 1, "TITLE", 1, "DEF", 1},
        {"ENTRY", 1, "TERM", 1, "DEF", 1},
        {"ENTRY", 2, "TERM", 2, "DEF", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.root) + " " + std::to_string(c.nth));
        delete view;
        view = nullptr;
        tops.clear();
        unsigned long root = firstOfType(c.root, c.nth);
        ASSERT_NE(root, 0u);
        ASSERT_TRUE(showBook(640, 480, 0, root));
        std::vector<unsigned long> lines = lineStarts();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], textOf(c.firstText, c.firstNth));
        EXPECT_EQ(lines[1], textOf(c.secondText, c.secondNth));
        EXPECT_EQ(view->top.eid, root);
        ASSERT_FALSE(tops.empty());
        EXPECT_EQ(tops.back().first, root);
    }
    screenshot("root-line-entry");
}

// From far down the glossary, moves to the root or to the title, line steps up and pages up
// all come back to the title's line.
TEST_F(BrowserRootLineTest, MovesLinesAndPagesReachTheTextBeforeTheFirstBlock)
{
    ASSERT_TRUE(showBook(400, 200));
    unsigned long title = textOf("TITLE");
    ASSERT_EQ(firstShown(), title);
    unsigned long lastDef = firstOfType("DEF", 42);
    ASSERT_NE(lastDef, 0u);
    const struct {
        const char* how;
        unsigned long to;
    } moves[] = {{"root", view->rootEid}, {"title", firstOfType("TITLE")}, {"term", textOf("TERM")}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.how);
        view->moveToElement(lastDef, 1, 0);
        ASSERT_TRUE(settle());
        ASSERT_NE(firstShown(), title);
        view->moveToElement(m.to, 1, 0);
        ASSERT_TRUE(settle());
        EXPECT_EQ(firstShown(), title);
    }
    // Step types: 3 a line up, 1 a page up. Every step shows an earlier line, until the first.
    for (int type : {3, 1}) {
        SCOPED_TRACE(type);
        view->moveToElement(firstOfType("DEF", 6), 1, 0);
        ASSERT_TRUE(settle());
        int steps = 0;
        for (auto shown = firstLine(); shown.first != title && steps < 200; steps++) {
            scroll(type);
            ASSERT_TRUE(settle());
            ASSERT_NE(firstLine(), shown) << "stuck at element " << shown.first;
            shown = firstLine();
        }
        EXPECT_EQ(firstShown(), title);
        // Above the first line there is none: one more step keeps it.
        auto first = firstLine();
        scroll(type);
        ASSERT_TRUE(settle());
        EXPECT_EQ(firstLine(), first);
        EXPECT_GT(steps, 1);
    }
}

} // namespace
