// Book text drawn as its font draws it: a piece of a line is one run of the font, so the ink of
// a word spans the font's own widths, and the room after a capital L ("L inux") is the room the
// font gives it, not spacing added by the layout.
#include <string.h>

#include <string>
#include <vector>

#include "browser_fixture.h"
#include "jqr/browser/browser_private.h"
#include "jqr/pfonts/Pfont.h"

namespace {

// A character's advance and ink columns (from its left bearing up to its right bearing).
struct GlyphBox {
    int width, left, right;
};

GlyphBox glyphBox(XFontStruct* fs, unsigned char c)
{
    const XCharStruct* cs = &fs->max_bounds;
    if (fs->per_char && c >= fs->min_char_or_byte2 && c <= fs->max_char_or_byte2)
        cs = &fs->per_char[c - fs->min_char_or_byte2];
    return {cs->width, cs->lbearing, cs->rbearing};
}

class BrowserGlyphTest : public BrowserTest {
protected:
    // Checks every "Linux" shown whole in the window and says how many it checked: the piece
    // that holds it is as wide as the drawn font says, and the word's columns are inked where
    // the font's glyphs have ink and blank where they have none.
    int expectLinuxAsTheFontDrawsIt()
    {
        XImage* img = grab();
        if (!img)
            return 0;
        unsigned long background = XGetPixel(img, 2, img->height - 2);
        int checked = 0;
        for (const _BrowserGeomRec& r : textRecords()) {
            if (r.y1 < 0 || r.y2 + r.descent > view->viewHeight)
                continue;
            std::string piece = std::string(ETgetText(book, r.eid)).substr(r.offset, r.length);
            // Line ends and tabs are drawn as blanks.
            for (char& c : piece)
                if (strchr("\n\r\t\f\v", c))
                    c = ' ';
            size_t at = piece.find("Linux");
            if (at == std::string::npos)
                continue;
            Pfont* font = view->_inqFont(view->_style(r.eid));
            if (!font || !font->fontStruct)
                continue;
            XFontStruct* fs = font->fontStruct;
            SCOPED_TRACE("\"" + piece + "\" in " + std::to_string(fs->ascent + fs->descent) +
                         "-pixel font " + std::to_string(fs->fid));
            EXPECT_EQ(r.x2 - r.x1, XTextWidth(fs, piece.data(), (int)piece.size()));
            // Where each glyph of the piece has ink, from the pen positions the font gives.
            int pen = r.x1 - view->hOffset, linux = 0;
            std::vector<std::pair<int, int>> ink;
            for (size_t i = 0; i < piece.size(); i++) {
                GlyphBox g = glyphBox(fs, (unsigned char)piece[i]);
                if (i == at)
                    linux = pen;
                if (piece[i] != ' ')
                    ink.emplace_back(pen + g.left, pen + g.right);
                pen += g.width;
            }
            GlyphBox l = glyphBox(fs, 'L'), i = glyphBox(fs, 'i'), x = glyphBox(fs, 'x');
            int from = linux + l.left, to = linux + XTextWidth(fs, "Linu", 4) + x.right;
            std::string expected, drawn;
            for (int column = from; column < to; column++) {
                bool covered = false;
                for (const auto& [left, right] : ink)
                    covered = covered || (column >= left && column < right);
                expected += covered ? '#' : '.';
                drawn += inked(img, column, r.y2 - fs->ascent, column + 1, r.y2 + fs->descent,
                               background)
                             ? '#'
                             : '.';
            }
            // No ink outside the glyphs' boxes, and ink from the L's stem to the x's end.
            EXPECT_EQ(drawn.find('#'), 0u) << drawn;
            EXPECT_EQ(drawn.rfind('#'), drawn.size() - 1) << drawn;
            for (size_t column = 0; column < drawn.size(); column++)
                EXPECT_FALSE(drawn[column] == '#' && expected[column] == '.')
                    << "ink outside the glyphs at column " << from + (int)column << ": " << drawn
                    << " against " << expected;
            // The blank columns between the L's ink and the i's are the font's own.
            int gap = (l.width - l.right) + i.left;
            size_t afterL = (size_t)(l.right - l.left);
            EXPECT_EQ(drawn.substr(afterL - 1, gap + 2), "#" + std::string(gap, '.') + "#")
                << drawn;
            checked++;
        }
        XDestroyImage(img);
        return checked;
    }
};

TEST_F(BrowserGlyphTest, LinuxIsInkedWhereItsFontHasInkAndTheGapAfterLIsTheFonts)
{
    ASSERT_TRUE(open("guide"));
    ASSERT_TRUE(showBook());
    screenshot("linux-title");
    // The title, the authors' lines and the abstract: three fonts.
    EXPECT_GE(expectLinuxAsTheFontDrawsIt(), 3);

    // A paragraph of body text.
    unsigned long paragraph = 0;
    for (unsigned long e = 1; e <= ETgetElementCount(book) && !paragraph; e++) {
        const char* text = ETgetText(book, e);
        if (text && strstr(text, "the user's guide to the LinuxDoc-Tools"))
            paragraph = ETgetParent(book, e);
    }
    ASSERT_NE(paragraph, 0u);
    view->moveToElement(paragraph, 1, 0);
    ASSERT_TRUE(settle());
    screenshot("linux-paragraph");
    EXPECT_GE(expectLinuxAsTheFontDrawsIt(), 1);
}

} // namespace

namespace {

// A selection that begins after a line end of the source, inside a piece, is marked where the
// piece's characters stand, as a repaint of the whole window marks it: the line end is a blank
// on the screen, and is measured as one.
TEST_F(BrowserGlyphTest, ASelectionAfterALineEndOfTheSourceIsDrawnOverItsCharacters)
{
    ASSERT_TRUE(open("guide"));
    ASSERT_TRUE(showBook());
    _BrowserGeomRec piece {};
    size_t at = std::string::npos;
    for (const _BrowserGeomRec& r : textRecords()) {
        std::string text = std::string(ETgetText(book, r.eid)).substr(r.offset, r.length);
        size_t end = text.find('\n');
        if (r.y1 >= 0 && end != std::string::npos &&
            (at = text.find("Linux", end)) != std::string::npos) {
            piece = r;
            break;
        }
    }
    ASSERT_NE(at, std::string::npos);
    view->setSelectedRange(piece.eid, piece.offset + (long)at, piece.eid,
                           piece.offset + (long)at + 4);
    pumpPending();
    XImage* selected = grab();
    ASSERT_TRUE(selected);
    screenshot("selection-after-line-end");
    // The whole window painted again from the records, the selection with it.
    view->pdraw->refreshWindow(true);
    pumpPending();
    ASSERT_TRUE(settle());
    XImage* repainted = grab();
    ASSERT_TRUE(repainted);
    screenshot("selection-after-line-end-repainted");
    // Compared down to the baseline: below it the next line, painted after, may cover the foot
    // of the marking.
    int differing = 0;
    for (int y = std::max(0, piece.y1); y <= piece.y2; y++)
        for (int x = 0; x < selected->width; x++)
            differing += XGetPixel(selected, x, y) != XGetPixel(repainted, x, y);
    EXPECT_EQ(differing, 0);
    XDestroyImage(selected);
    XDestroyImage(repainted);
}

} // namespace
