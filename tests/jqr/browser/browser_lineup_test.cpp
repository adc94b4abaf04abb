// Line steps up through ruled tables reach the book's first line, whatever rule the tables
// have.
#include <fstream>
#include <sstream>

#include "browser_fixture.h"
#include "support/TempDir.h"

namespace {

class BrowserLineUpTest : public BrowserTest {
protected:
    // The book's full-text sheet with its tables' rule made the one given ("" keeps the
    // sheet's own), read into the view's sheet.
    bool ruleTables(const char* bookName, const std::string& rule)
    {
        if (rule.empty())
            return true;
        std::string samples = VORDIX_BINARY_DIR "/samples";
        std::ifstream in(samples + "/books/" + bookName + "/styles/fulltext.v");
        std::stringstream text;
        text << in.rdbuf();
        std::string sheetText = text.str();
        size_t table = sheetText.find("<style name=\"TABULAR\">");
        size_t at = table == std::string::npos ? table : sheetText.find("<hrule>", table);
        size_t end = at == std::string::npos ? at : sheetText.find("</>", at);
        if (end == std::string::npos || end > sheetText.find("</style>", table))
            return false;
        sheetText.replace(at, end + 3 - at, "<hrule>\t" + rule + "\t</>");
        std::string path = dir.write("fulltext.v", sheetText);
        sheet = STYLESnewFromFile(samples.c_str(), path.c_str());
        if (!sheet)
            return false;
        sheets.push_back(sheet);
        return true;
    }

    // The first piece of the window's first line, of whatever kind: element and offset.
    std::pair<unsigned long, long> topPiece() const
    {
        for (const _BrowserGeomRec& r : records())
            if (r.y1 >= 0 &&
                (_BROWSERisText(r.kind) || r.kind == RENDER_INLINE || r.kind == RENDER_ICON))
                return {r.eid, r.offset};
        return {0, -1};
    }

    TempDir dir;
};

TEST_F(BrowserLineUpTest, LineStepsUpFromBelowARuledTableReachTheFirstLine)
{
    const struct {
        const char* book;
        const char* rule;
    } cases[] = {{"example", ""},       {"linuxdoc", ""},        {"example", "after"},
                 {"example", "before"}, {"example", "surround"}, {"example", "none"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.book) + " " + c.rule);
        ASSERT_TRUE(open(c.book));
        ASSERT_TRUE(ruleTables(c.book, c.rule));
        delete view;
        view = nullptr;
        ASSERT_TRUE(showBook());
        auto first = topPiece();
        unsigned long table = firstOfType("TABULAR");
        ASSERT_NE(table, 0u);
        view->moveToElement(ETgetLast(book, table) + 1, 1, 1);
        ASSERT_TRUE(settle());
        // Every step shows an earlier line, until the first.
        int steps = 0;
        for (auto shown = topPiece(); shown != first && steps < 1000; steps++) {
            scroll(3);
            ASSERT_TRUE(settle());
            ASSERT_NE(topPiece(), shown) << "stuck at element " << shown.first;
            shown = topPiece();
        }
        EXPECT_EQ(topPiece(), first);
        EXPECT_GT(steps, 5);
    }
}

// Lines down, then more lines up than went down: the window shows, pixel for pixel, what it
// showed when the book opened (the space above the first line included), and stays there.
TEST_F(BrowserLineUpTest, LinesUpPastTheStartShowTheTopTheBookOpenedAt)
{
    for (const char* name : {"guide", "example"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(open(name));
        delete view;
        view = nullptr;
        ASSERT_TRUE(showBook());
        auto first = topPiece();
        XImage* opened = grab();
        ASSERT_NE(opened, nullptr);
        for (int i = 0; i < 8; i++) {
            scroll(4);
            ASSERT_TRUE(settle());
        }
        ASSERT_NE(topPiece(), first);
        // The step that brings the first line back shows it where it opened at once.
        bool reached = false;
        for (int i = 0; i < 25; i++) {
            scroll(3);
            ASSERT_TRUE(settle());
            if (!reached && topPiece() == first) {
                reached = true;
                XImage* step = grab();
                ASSERT_NE(step, nullptr);
                EXPECT_EQ(differingPixels(opened, step), 0) << "step " << i + 1;
                XDestroyImage(step);
            }
        }
        EXPECT_TRUE(reached);
        XImage* shown = grab();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(differingPixels(opened, shown), 0);
        XDestroyImage(opened);
        XDestroyImage(shown);
    }
}

} // namespace
