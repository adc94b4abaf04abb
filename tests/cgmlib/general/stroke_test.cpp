// Stroke fonts against the Hershey source, widths and metrics, text boxes and appended text.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cgmlib/general/cgm_stroke.h"
#include "cgmlib/general/cgm_textbox.h"

using namespace cgm;

namespace {

// The font source read on its own: per character, its bounds and vertices with pen-ups.
struct SourceGlyph {
    // Horizontal bounds as offsets from the letter 'R', so the left one is normally negative.
    int left, right;
    std::vector<std::pair<int, int>> pairs;
};

std::vector<SourceGlyph> read_source()
{
    std::vector<SourceGlyph> out;
    // If the font source is not installed, the loop reads nothing and the size check in the
    // calling test reports it.
    std::ifstream in("/usr/share/hershey-fonts/rowmans.jhf");
    std::string line;
    // 95 lines cover the printable codes 32 to 126, one glyph per line.
    while (std::getline(in, line) && out.size() < 95) {
        // Columns 5 to 7 hold the number of coordinate pairs, which includes the pair of bounds.
        int n = std::stoi(line.substr(5, 3));
        std::string d = line.substr(8);
        // Each coordinate is one letter whose value is its distance from 'R': 'I' stands for -9
        // and '[' for 9.
        SourceGlyph g {d[0] - 'R', d[1] - 'R', {}};
        // Pair 0 was the bounds, so the vertices start at 1.
        for (int i = 1; i < n; i++) {
            // A blank in the first place marks a pen-up, stored as (-64, 0) to match what
            // ReadStroke delivers.
            if (d[2 * i] == ' ')
                g.pairs.push_back({-64, 0});
            else
                g.pairs.push_back({d[2 * i] - 'R', d[2 * i + 1] - 'R'});
        }
        out.push_back(g);
    }
    return out;
}

bool unsupported(int code)
{
    // These are the brackets, backslash, caret, underscore, braces and tilde. The bar, 124, lies
    // between them and is supported.
    return (code >= 91 && code <= 95) || code == 123 || code == 125 || code == 126;
}

TEST(CgmStroke, GlyphsEqualTheHersheySource)
{
    std::vector<SourceGlyph> src = read_source();
    ASSERT_EQ(src.size(), 95u);
    // Both fonts share the same strokes; only the bounds differ, taken from the source in font 0
    // and fixed at -11 and 11 in font 1.
    for (int font = 0; font < 2; font++) {
        for (int code = 33; code <= 126; code++) {
            int16_t left = 99, right = 99;
            // The vertices land in the shared char_stroke table, which the next call overwrites,
            // so they are compared before moving on.
            int n = ReadStroke((unsigned char)code, &left, &right, font);
            if (unsupported(code)) {
                EXPECT_EQ(n, 0) << code;
                continue;
            }
            // The source starts with the space, code 32, at index 0.
            const SourceGlyph& g = src[size_t(code - 32)];
            // The count includes the end mark (-64, -64), one more than the source has.
            ASSERT_EQ(n, int(g.pairs.size()) + 1) << code;
            for (int i = 0; i + 1 < n; i++) {
                EXPECT_EQ(char_stroke[i][0], g.pairs[size_t(i)].first) << code << " " << i;
                EXPECT_EQ(char_stroke[i][1], g.pairs[size_t(i)].second) << code << " " << i;
            }
            EXPECT_EQ(char_stroke[n - 1][0], -64);
            EXPECT_EQ(char_stroke[n - 1][1], -64);
            EXPECT_EQ(left, font == 0 ? g.left : -11) << code;
            EXPECT_EQ(right, font == 0 ? g.right : 11) << code;
        }
    }
}

TEST(CgmStroke, CapitalAAndUnsupportedCodes)
{
    int16_t left, right;
    // Eight pairs and the end mark.
    ASSERT_EQ(ReadStroke('A', &left, &right, 0), 9);
    EXPECT_EQ(left, -9);
    EXPECT_EQ(right, 9);
    // y grows downward: the apex is at -12 and the feet at 9. The two (-64, 0) entries lift the
    // pen before the second leg and before the crossbar.
    const int16_t want[9][2] = {{0, -12}, {-8, 9}, {-64, 0}, {0, -12},  {8, 9},
                                {-64, 0}, {-5, 2}, {5, 2},   {-64, -64}};
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(char_stroke[i][0], want[i][0]);
        EXPECT_EQ(char_stroke[i][1], want[i][1]);
    }
    ASSERT_EQ(ReadStroke('A', &left, &right, 1), 9);
    EXPECT_EQ(left, -11);
    EXPECT_EQ(right, 11);
    // An unknown font, and codes outside the printable range, give no strokes instead of an error.
    EXPECT_EQ(ReadStroke('A', &left, &right, 2), 0);
    EXPECT_EQ(ReadStroke(200, &left, &right, 0), 0);
    EXPECT_EQ(ReadStroke(31, &left, &right, 0), 0);
    // This function takes the index counted from the space, not the character code: '[' is 91 - 32
    // = 59.
    EXPECT_EQ(UnsupportedCharacter('[' - 32), 1);
    EXPECT_EQ(UnsupportedCharacter('B' - 32), 0);
    EXPECT_EQ(UnsupportedCharacter(128), 1);
}

TEST(CgmStroke, WidthsAndMetrics)
{
    // Unsupported characters take up no width.
    EXPECT_EQ(cl_GetCharWidth('[', 0), 0);
    EXPECT_EQ(cl_GetCharWidth(' ', 0), 10);
    // In the fixed-width font even the space is 11 + 11 = 22 wide, which is why "AA" below comes
    // to 44.
    EXPECT_EQ(cl_GetCharWidth(' ', 1), 22);
    EXPECT_EQ(cl_GetCharWidth('0', 0), 20);
    EXPECT_EQ(cl_GetCharWidth('A', 7), 0);
    EXPECT_EQ(get_text_width("AA", 1), 44);
    EXPECT_EQ(get_text_width("", 0), 0);
    int16_t v[8];
    ASSERT_EQ(GetFontAttributes(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], 0), 1);
    const int16_t want[8] = {16, 9, 0, -12, -16, -16, 0, 16};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(v[i], want[i]) << i;
    // Filled with ones so that a failed call can be seen to leave the outputs alone.
    int w[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(GetFontAttributes2(&w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6], &w[7], 2), 0);
    EXPECT_EQ(w[0], 1);
}

TEST(CgmTextBox, BoxesAndAlignment)
{
    cl_rect box = {};
    // Three characters advance 11 each, 10 for the body and 1 for the spacing, which makes 33 by
    // 10.
    get_text_rect(&box, 3, 0, 10, 1, 1);
    EXPECT_EQ(box.x2, 33);
    EXPECT_EQ(box.y2, 10);
    struct {
        int h, v;
        double x, y;
    } cases[] = {{0, 0, 0, 0}, {2, 3, 16.5, 5}, {3, 1, 33, 12.5}, {1, 5, 0, -2.5}, {1, 2, 0, 10}};
    // With h = 2 and v = 3 the point is the middle of the box, (16.5, 5). Top (v = 1) lies a
    // quarter of the height above it, 10 + 2.5, and bottom (v = 5) a quarter below, -2.5.
    for (const auto& c : cases) {
        cl_point p = {-7, -7};
        get_align_point(&box, &p, c.h, c.v, 0);
        EXPECT_DOUBLE_EQ(p.x, c.x) << c.h << "/" << c.v;
        EXPECT_DOUBLE_EQ(p.y, c.y) << c.h << "/" << c.v;
    }
    cl_point p = {-7, -7};
    // Alignment codes out of range leave the point unchanged.
    get_align_point(&box, &p, 4, 6, 0);
    EXPECT_EQ(p.x, -7);
    EXPECT_EQ(p.y, -7);
    // A vertical path stacks the characters, so the extents change places.
    get_text_rect(&box, 3, 2, 10, 1, 1);
    EXPECT_EQ(box.x2, 10);
    EXPECT_EQ(box.y2, 33);
    get_align_point(&box, &p, 0, 0, 3); // down: centre, top
    EXPECT_DOUBLE_EQ(p.x, 5);
    // The quarter is taken from the full height of the stack, 33, not from one character.
    EXPECT_DOUBLE_EQ(p.y, 33 + 33 / 4.0);
}

TEST(CgmTextBox, BoundsOfTextAndAppendedText)
{
    cl_text_state state = {};
    state.attrs = {1, 10, 1, 0, 2, 3, {1, 0}, {0, 1}};
    cl_rect out;
    brect_text(&state, "abc", 3, {100, 100}, &out);
    // The text is 33 wide and 10 high and is centred both ways on (100, 100), hence 16.5 and 5 to
    // each side.
    EXPECT_DOUBLE_EQ(out.x1, 100 - 16.5);
    EXPECT_DOUBLE_EQ(out.x2, 100 + 16.5);
    EXPECT_DOUBLE_EQ(out.y1, 95);
    EXPECT_DOUBLE_EQ(out.y2, 105);

    // "ab" then "c": the whole text is centred on the start point.
    cl_rect first, second;
    // Only the first piece carries a start point; a null one continues the text.
    cl_point start = {100, 100};
    ASSERT_EQ(set_app_text(&state, "ab", 2, &start, &first), 1);
    ASSERT_EQ(set_app_text(&state, "c", 1, nullptr, &second), 1);
    // The centring depends on the total width, so the rectangles are settled only now, and both
    // targets must still be alive.
    brect_app_text(&state);
    EXPECT_DOUBLE_EQ(first.x1, 100 - 16.5);
    EXPECT_DOUBLE_EQ(first.x2, 100 - 16.5 + 22);
    // Both boxes begin at the left edge of the whole text, 83.5, and differ only in width: two
    // characters take 22, one takes 11.
    EXPECT_DOUBLE_EQ(second.x1, 100 - 16.5);
    EXPECT_DOUBLE_EQ(second.x2, 100 - 16.5 + 11);
    EXPECT_EQ(state.app.count, 0);
}

// The box lies along the base vector and on the up vector's side of the base line, in VDC:
// the extent's direction plays no part (a mirrored extent mirrors the text with the picture).
TEST(CgmTextBox, BoundsOfRotatedText)
{
    struct {
        cl_vector base, up;
        cl_rect want;
    } cases[] = {
        // a base vector (0, 1) runs the text upwards, its glyphs stand to the left
        {{0, 1}, {-1, 0}, {90, 100, 100, 130}},
        // mirrored: the up vector turned clockwise from the base puts them to the right
        {{0, 1}, {1, 0}, {100, 100, 110, 130}},
        {{-1, 0}, {0, -1}, {70, 90, 100, 100}},
        {{1, 0}, {0, 1}, {100, 100, 130, 110}},
        {{1, 0}, {0, -1}, {100, 90, 130, 100}},
        // without an up vector the glyphs stand on the counter-clockwise side
        {{-1, 0}, {0, 0}, {70, 90, 100, 100}},
    };
    for (const auto& c : cases) {
        cl_text_state state = {};
        // This alignment puts the start point at a corner of the 30 by 10 box, so each expected
        // rectangle has (100, 100) as one of its corners.
        state.attrs = {0, 10, 1, 0, 1, 4, c.base, c.up};
        cl_rect out;
        brect_text(&state, "abc", 3, {100, 100}, &out);
        std::string what = std::to_string(c.base.x) + "," + std::to_string(c.base.y) + " up " +
                           std::to_string(c.up.x) + "," + std::to_string(c.up.y);
        EXPECT_NEAR(out.x1, c.want.x1, 1e-9) << what;
        EXPECT_NEAR(out.y1, c.want.y1, 1e-9) << what;
        EXPECT_NEAR(out.x2, c.want.x2, 1e-9) << what;
        EXPECT_NEAR(out.y2, c.want.y2, 1e-9) << what;
    }
}

TEST(CgmTextBox, AppendedTextHoldsFiftyPieces)
{
    // One target more than the limit, for the piece that must be refused.
    static cl_rect targets[CL_MAX_APP_PIECES + 1];
    static cl_text_state state = {};
    state.attrs = {0, 10, 1, 0, 1, 4, {1, 0}, {0, 1}};
    cl_point start = {0, 0};
    ASSERT_EQ(set_app_text(&state, "x", 1, &start, &targets[0]), 1);
    // The first piece is already in, so counting from 1 fills the state exactly.
    for (int i = 1; i < CL_MAX_APP_PIECES; i++)
        ASSERT_EQ(set_app_text(&state, "x", 1, nullptr, &targets[i]), 1);
    EXPECT_EQ(set_app_text(&state, "x", 1, nullptr, &targets[CL_MAX_APP_PIECES]), 0);
    brect_app_text(&state);
    // The last box is one character wide from the common left edge; it does not sit at the end of
    // the row.
    EXPECT_DOUBLE_EQ(targets[CL_MAX_APP_PIECES - 1].x2, 10);
}

} // namespace
