// The sample books as their sheets show them: characters that the source writes as entity
// references (<, >, &, quotes) and the manual page's title, read back from the texts that the
// layout hands out to be drawn.
#include "render_fixture.h"

#include <map>

#include "engine/base/utlattr.h"

namespace {

class RenderEntitiesTest : public RenderTest {
protected:
    // The whole book laid out: every text drawn, in order, with one blank where a line leaves
    // a gap between two pieces and between lines.
    std::string shownText()
    {
        clear();
        pen(0, 0, 0);
        layout(ETgetRoot(bk), 600);
        std::string all;
        const Piece* previous = nullptr;
        for (const Piece& p : pieces) {
            bool apart = previous && (p.baseline != previous->baseline ||
                                      p.x > previous->x + previous->width);
            if (apart && all.back() != ' ' && p.text[0] != ' ')
                all += ' ';
            all += p.text;
            previous = &p;
        }
        return all;
    }
    // The entity name of an SDATA reference.
    std::string entityOf(unsigned long eid)
    {
        char name[64] = "";
        const char* attrs = ETgetAttrs(bk, eid);
        return attrs && UTILgetAttr(attrs, "name", name, sizeof name, nullptr) ? name : "";
    }
};

TEST_F(RenderEntitiesTest, SampleBooksShowTheCharactersTheirReferencesStandFor)
{
    const std::map<std::string, std::string> drawn = {{"lt", "<"}, {"gt", ">"}, {"amp", "&"}};
    const struct {
        const char* book;
        std::vector<std::string> phrases;
    } cases[] = {
        {"guide", {"angle brackets (< and >)", "the &lt; element", "v < /dev/null"}},
        {"example", {"Matt Welsh <mdw@cs.cornell.edu>", "as \"Quick SGML Example\""}},
        {"manpage", {"UCPACKAGE(SECTION)", "should use the <citerefentry> element"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.book);
        ASSERT_TRUE(openSample(c.book)) << "the sample library is built with the program";
        std::string text = shownText();
        for (const std::string& phrase : c.phrases)
            EXPECT_NE(text.find(phrase), std::string::npos) << phrase;
        int shown = 0;
        for (unsigned long e = 1; e <= ETgetElementCount(bk); e++) {
            auto want = drawn.find(entityOf(e));
            if (strcmp(ETgetShortType(bk, e), "#SDATA") != 0 || want == drawn.end())
                continue;
            std::string got;
            for (const Piece& p : piecesOf(e))
                got += p.text;
            if (got.empty())
                continue; // inside a hidden element
            EXPECT_EQ(got, want->second) << "element " << e;
            shown++;
        }
        EXPECT_GT(shown, 0);
    }
}

} // namespace
