// Equations from DVI files that Debian's TeX made: measured, drawn under Xvfb with the X fonts
// and TeX's own, and printed into a PostScript job through the one-bit bitmap.
#include <math.h>

#include <memory>

#include <gtest/gtest.h>

#include "engine/image/error_log.h"
#include "engine/image/image_support.h"
#include "engine/print/prt.h"
#include "engine/print/print_support.h"
#include "jqr/ToolkitTestSupport.h"
#include "engine/dvi/dvi.h"
#include "engine/dvi/dvi_support.h"
#include "jqr/eqn/Eqn.h"
#include "jqr/pdraw/Pdraw.h"
#include "jqr/pdraw/PdrawTestSupport.h"
#include "jqr/pfonts/Pfonts.h"

namespace {

class EqnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!context.ok())
            GTEST_SKIP() << "no X server";
        fonts = new Pfonts(context.pg);
        res = context.pg->realResolution;
    }
    void TearDown() override { delete fonts; }

    // A one-box equation typeset by TeX.
    std::string equation(const std::string& box)
    {
        return typeset(dir, "eq", "\\setbox0=\\hbox{" + box + "}\\count0=\\dp0 \\shipout\\box0");
    }

    LexoContext context;
    Pfonts* fonts = nullptr;
    double res = 1;
    TempDir dir;
};

const unsigned long white = 0xffffff, black = 0;

// A black rule 20 x 10 points standing on the baseline, after a character of a 10-point font.
const char* ruleBox = "\\vrule width 20pt height 10pt depth 0pt";

TEST_F(EqnTest, MeasuresAtTheAskedSize)
{
    std::string dvi = equation(std::string("x") + ruleBox);
    ASSERT_FALSE(dvi.empty());
    Eqn eqn(context.pg, fonts, nullptr);
    int width = 0, height = 0;
    EXPECT_EQ(eqn.render(nullptr, 10, 0, 0, 1000, &width, &height), -1); // nothing loaded
    ASSERT_EQ(eqn.loadFile(dvi.c_str()), 0);
    double w, h, d;
    _Dvi* reader = eqn.dvi;
    DVIsetMag(reader, 1);
    DVIgetGeometry(reader, &w, &h, &d);
    for (int size : {10, 20}) {
        width = height = 0;
        ASSERT_EQ(eqn.render(nullptr, size, 0, 0, 1000, &width, &height), 0);
        EXPECT_EQ(width, lround(w * size / 10 * res)) << size;
        EXPECT_EQ(height, lround(h * size / 10 * res)) << size;
    }
    // A width given on entry limits the result.
    width = 5;
    height = 0;
    eqn.render(nullptr, 10, 0, 0, 1000, &width, &height);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(eqn.loadFile("/nonexistent.dvi"), -2);
    EXPECT_NE(eqn.dvi, nullptr) << "a failed load keeps the document";
}

TEST_F(EqnTest, DrawsRulesWhereTeXPutThemAndFramesWhatDoesNotFit)
{
    std::string dvi = equation(ruleBox);
    ASSERT_FALSE(dvi.empty());
    ErrorLog log;
    Eqn eqn(context.pg, fonts, nullptr);
    ASSERT_EQ(eqn.loadFile(dvi.c_str()), 0);
    Pdraw canvas(context.pg, 200, 100, 24, nullptr);
    int width = 0, height = 0;
    ASSERT_EQ(eqn.render(&canvas, 10, 30, 20, 1000, &width, &height), 0);
    EXPECT_TRUE(log.has(4361)) << "a document without fonts";
    int rw = (int)lround(20 * res), rh = (int)lround(10 * res);
    EXPECT_EQ(width, rw);
    EXPECT_EQ(height, rh);
    EXPECT_EQ(pixelAt(canvas, 30 + 1, 20 + 1), black);
    EXPECT_EQ(pixelAt(canvas, 30 + rw - 2, 20 + rh - 2), black);
    EXPECT_EQ(pixelAt(canvas, 30 + rw + 2, 20 + 2), white);
    EXPECT_EQ(pixelAt(canvas, 30 + 2, 20 + rh + 2), white);
    EXPECT_EQ(pixelAt(canvas, 28, 18), white) << "no frame when it fits";

    Pdraw narrow(context.pg, 200, 100, 24, nullptr);
    width = height = 0;
    eqn.render(&narrow, 10, 30, 20, 5, &width, &height);
    // The frame runs 2 pixels outside the top-left corner.
    EXPECT_EQ(rowOf(narrow, 18, 26, 30, black), "..###");
    EXPECT_EQ(columnOf(narrow, 28, 16, 20, black), "..###");
}

TEST_F(EqnTest, RealEquationsDrawInsideTheirBox)
{
    std::string dvi = equation("$\\displaystyle E=mc^2+\\sqrt{a_1\\over b}$");
    ASSERT_FALSE(dvi.empty());
    Eqn eqn(context.pg, fonts, nullptr);
    ASSERT_EQ(eqn.loadFile(dvi.c_str()), 0);
    Pdraw canvas(context.pg, 300, 120, 24, nullptr);
    int width = 0, height = 0;
    ASSERT_EQ(eqn.render(&canvas, 12, 10, 10, 1000, &width, &height), 0);
    ASSERT_GT(width, 30);
    ASSERT_GT(height, 10);
    std::vector<unsigned long> pixels = pixelsOf(canvas, 300, 120);
    int inside = 0, outside = 0;
    for (int y = 0; y < 120; y++)
        for (int x = 0; x < 300; x++) {
            bool in = x >= 10 && x < 10 + width + 12 && y >= 0 && y < 10 + height + 4;
            if (pixels[(size_t)y * 300 + x] != white)
                (in ? inside : outside)++;
        }
    // The X fonts stand in for TeX's: their glyphs may reach a little past TeX's box.
    EXPECT_GT(inside, 50);
    EXPECT_LT(outside * 5, inside);
}

// A document whose commands draw far outside the box its postamble gives draws only inside it
// (and the small margin around), over none of the text around.
TEST_F(EqnTest, ADocumentDrawsOnlyInsideItsBox)
{
    DviBytes d;
    // The box is 100 x 20 points; a rule 50 points below it and one 150 points to its right.
    d.byte(160).num(50 * 65536L, 4).byte(132).num(10 * 65536L, 4).num(10 * 65536L, 4);
    d.byte(160).num(-50 * 65536L, 4).byte(146).num(150 * 65536L, 4);
    d.byte(132).num(10 * 65536L, 4).num(10 * 65536L, 4);
    std::string path = dir.write("outside.dvi", d.build());
    ErrorLog log;
    Eqn eqn(context.pg, fonts, nullptr);
    ASSERT_EQ(eqn.loadFile(path.c_str()), 0);
    Pdraw canvas(context.pg, 400, 200, 24, nullptr);
    int width = 0, height = 0;
    ASSERT_EQ(eqn.render(&canvas, 10, 0, 0, 1000, &width, &height), 0);
    std::vector<unsigned long> pixels = pixelsOf(canvas, 400, 200);
    int outside = 0;
    const int margin = std::max(2, (int)lround(10 * res / 4));
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 400; x++)
            if (pixels[(size_t)y * 400 + x] != white &&
                (x >= width + margin || y >= height + margin))
                outside++;
    EXPECT_EQ(outside, 0);
}

// In a text line the first character a pixel off the line's baseline pulls the equation onto
// it; one two pixels off at 12 points (more than a tenth of the size) leaves it where it is.
TEST_F(EqnTest, AnInlineEquationSnapsOntoTheBaselineOnlyWhenNearlyOnIt)
{
    const int lineHeight = 30, y = 10;
    for (int off : {1, 2}) {
        SCOPED_TRACE(off);
        // The document's box: 20 points tall with 3 of depth (DviBytes' postamble and counter).
        int penY = (int)lround(20 * res) - (int)lround(3 * res) - off;
        DviBytes d;
        d.text(DviBytes::fontDef(0, "cmr10", 12))
            .byte(171)
            .byte(160)
            .num(lround((penY + 0.5) / res * 65536), 4);
        d.byte(133)
            .byte('n')
            .byte(146)
            .num(20 * 65536, 4)
            .byte(137)
            .num(2 * 65536, 4)
            .num(10 * 65536, 4);
        d.postFonts = DviBytes::fontDef(0, "cmr10", 12);
        std::string path = dir.write("line.dvi", d.build());
        Eqn eqn(context.pg, fonts, nullptr);
        ASSERT_EQ(eqn.loadFile(path.c_str()), 0);
        Pdraw canvas(context.pg, 200, 100, 24, nullptr);
        int width = 0, height = lineHeight;
        ASSERT_EQ(eqn.render(&canvas, 12, 10, y, 1000, &width, &height), 0);
        // The character is put (the pen stays); the rule, 20 to 30 points right of it, ends one
        // pixel above its baseline.
        int bottom = off == 1 ? y + lineHeight - 1 : y + lineHeight - off - 1;
        std::string column =
            columnOf(canvas, 10 + (int)lround(50 * res / 2), bottom - 1, bottom + 1, black);
        EXPECT_EQ(column, "##.");
    }
}

TEST_F(EqnTest, PrintsThroughTheBitmapScaledToTheMeasuredSize)
{
    std::string dvi = equation(ruleBox);
    ASSERT_FALSE(dvi.empty());
    Eqn eqn(context.pg, fonts, nullptr);
    ASSERT_EQ(eqn.loadFile(dvi.c_str()), 0);
    int width = 0, height = 0;
    ASSERT_EQ(eqn.print(nullptr, 10, 100, 200, &width, &height), 0);
    int measuredW = width, measuredH = height;
    EXPECT_EQ(measuredW, (int)lround(20 * res));
    std::string ps = writeJob([&](_Print* job) {
        PRINTsetFont(job, "times", nullptr, 'm', 'r', 10);
        int w = 0, h = 0;
        ASSERT_EQ(eqn.print(job, 10, 100, 200, &w, &h), 0);
        EXPECT_EQ(w, measuredW);
        EXPECT_EQ(h, measuredH);
    });
    ASSERT_TRUE(rendersCleanly(ps));
    GrayPage page = renderGray(ps);
    ASSERT_EQ(page.width, 612);
    // The bitmap's bottom edge at y + height; the rule fills it.
    int inner = (measuredW - 2) * (measuredH - 2);
    EXPECT_GE(page.dark(101, 201, 100 + measuredW - 1, 200 + measuredH - 1), inner * 9 / 10);
    EXPECT_EQ(page.dark(0, 0, 612, 197), 0);
    EXPECT_EQ(page.dark(100 + measuredW + 2, 0, 612, 792), 0);
}

// Where a picture shows ink, cut to the ink's bounding box.
struct Ink {
    int width = 0, height = 0;
    std::vector<bool> on;

    template <typename Dark>
    static Ink of(int w, int h, Dark dark)
    {
        int left = w, top = h, right = -1, bottom = -1;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (dark(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        Ink ink;
        if (right < 0)
            return ink;
        ink.width = right - left + 1;
        ink.height = bottom - top + 1;
        for (int y = top; y <= bottom; y++)
            for (int x = left; x <= right; x++)
                ink.on.push_back(dark(x, y));
        return ink;
    }
    // The share of ink in each cell of a grid of n x n laid over the box.
    std::vector<double> grid(int n) const
    {
        std::vector<double> cells((size_t)n * n, 0), area((size_t)n * n, 0);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                size_t cell = (size_t)(y * n / height) * n + (size_t)(x * n / width);
                area[cell]++;
                cells[cell] += on[(size_t)y * width + x];
            }
        for (size_t i = 0; i < cells.size(); i++)
            cells[i] = area[i] ? cells[i] / area[i] : 0;
        return cells;
    }
};

// How far two drawings of the same equation differ, both scaled to the same grid of 16 x 16
// cells over their ink boxes: the ink the two do not share over the ink of either (0 the same,
// 1 nothing in common), and the two boxes' shapes (width over height) over each other.
struct Likeness {
    double apart;
    double shapes;
};

Likeness compare(const Ink& a, const Ink& b)
{
    if (a.on.empty() || b.on.empty())
        return {1, 0};
    std::vector<double> ga = a.grid(16), gb = b.grid(16);
    double differ = 0, either = 0;
    for (size_t i = 0; i < ga.size(); i++) {
        differ += fabs(ga[i] - gb[i]);
        either += std::max(ga[i], gb[i]);
    }
    double ra = (double)a.width / a.height, rb = (double)b.width / b.height;
    return {either > 0 ? differ / either : 1, std::min(ra, rb) / std::max(ra, rb)};
}

// dvipng's drawing of the DVI at 600 dots an inch.
Ink dvipngInk(const TempDir& dir, const std::string& dvi)
{
    std::string png = dir.file("ref.png"), pnm = dir.file("ref.pnm");
    if (!runProgram({"dvipng", "-q", "-D", "600", "-T", "tight", "-bg", "White", "-o", png, dvi}))
        return Ink();
    std::string out;
    if (!runProgram({"pngtopnm", png}, &out))
        return Ink();
    dir.write("ref.pnm", out);
    Rgb rgb = readPnm(pnm);
    return Ink::of(rgb.width, rgb.height,
                   [&](int x, int y) { return rgb.px[((size_t)y * rgb.width + x) * 3] < 128; });
}

// TeX's math symbols, each in its own font's encoding: math italic (alpha, beta), symbols
// (leq, times, infty, rightarrow, neq's slash), extension (the large sum and integral), and
// the radical with its bar.
const struct {
    const char* name;
    const char* math;
} symbols[] = {
    {"sqrt", "\\sqrt{z}"},          {"leq", "a\\leq b"},
    {"times", "a\\times b"},        {"infty", "\\infty"},
    {"rightarrow", "\\rightarrow"}, {"sum", "\\displaystyle\\sum"},
    {"int", "\\displaystyle\\int"}, {"neq", "a\\neq b"},
    {"alphabeta", "\\alpha\\beta"},
};
// Two drawings agree when at most this share of their ink differs on the grid and their boxes'
// shapes are within a fifth of each other: the screen's pixels are coarser
// than dvipng's and not smoothed, but another glyph differs by far more.
const double maxApart = 0.3, minShapes = 0.8;

// Each symbol is drawn on the screen with TeX's own glyph, as dvipng draws it.
TEST_F(EqnTest, MathSymbolsDrawWithTeXsOwnGlyphsOnScreen)
{
    context.pg->setDataDir((char*)engineDataDir());
    Pfonts texFonts(context.pg);
    for (const auto& symbol : symbols) {
        SCOPED_TRACE(symbol.name);
        std::string dvi = equation(std::string("$") + symbol.math + "$");
        ASSERT_FALSE(dvi.empty());
        Ink reference = dvipngInk(dir, dvi);
        ASSERT_FALSE(reference.on.empty());
        Eqn eqn(context.pg, &texFonts, nullptr);
        ASSERT_EQ(eqn.loadFile(dvi.c_str()), 0);

        const int side = 300, size = 60;
        Pdraw canvas(context.pg, side, side, 24, nullptr);
        int width = 0, height = 0;
        ASSERT_EQ(eqn.render(&canvas, size, 20, 20, side, &width, &height), 0);
        std::vector<unsigned long> pixels = pixelsOf(canvas, side, side);
        Ink screen = Ink::of(side, side,
                             [&](int x, int y) { return pixels[(size_t)y * side + x] != white; });
        Likeness onScreen = compare(screen, reference);
        EXPECT_LE(onScreen.apart, maxApart);
        EXPECT_GE(onScreen.shapes, minShapes);
    }
}


// Each symbol is printed with TeX's own glyph, as dvipng draws it: the nine equations in one
// job, each in a cell of a table of two columns, the page read back at 5 dots a point (360 dots
// an inch).
TEST_F(EqnTest, MathSymbolsPrintWithTeXsOwnGlyphs)
{
    context.pg->setDataDir((char*)engineDataDir());
    Pfonts texFonts(context.pg);
    // A cell reaches a margin above and left of its equation's top-left corner.
    const int size = 30, cellW = 280, cellH = 150, margin = 20, dots = 5;
    std::vector<Ink> references;
    std::vector<std::unique_ptr<Eqn>> equations;
    for (const auto& symbol : symbols) {
        std::string dvi = equation(std::string("$") + symbol.math + "$");
        ASSERT_FALSE(dvi.empty()) << symbol.name;
        references.push_back(dvipngInk(dir, dvi));
        ASSERT_FALSE(references.back().on.empty()) << symbol.name;
        equations.emplace_back(new Eqn(context.pg, &texFonts, nullptr));
        ASSERT_EQ(equations.back()->loadFile(dvi.c_str()), 0) << symbol.name;
    }
    auto left = [&](size_t i) { return 40 + (int)(i % 2) * cellW; };
    auto top = [&](size_t i) { return 60 + (int)(i / 2) * cellH; };
    std::string ps = writeJob([&](_Print* job) {
        PRINTsetFont(job, "times", nullptr, 'm', 'r', 10);
        for (size_t i = 0; i < equations.size(); i++) {
            int w = 0, h = 0;
            ASSERT_EQ(equations[i]->print(job, size, left(i), top(i), &w, &h), 0);
            EXPECT_TRUE(w < cellW - 2 * margin && h < cellH - 2 * margin) << symbols[i].name;
        }
    });
    GrayPage page = renderGray(ps, 612, 792, 1, 72 * dots);
    ASSERT_GT(page.width, 0);
    for (size_t i = 0; i < equations.size(); i++) {
        SCOPED_TRACE(symbols[i].name);
        int x0 = (left(i) - margin) * dots, y0 = (top(i) - margin) * dots;
        Ink printed = Ink::of(cellW * dots, cellH * dots,
                              [&](int x, int y) { return page.at(x0 + x, y0 + y) < 128; });
        Likeness inPrint = compare(printed, references[i]);
        EXPECT_LE(inPrint.apart, maxApart);
        EXPECT_GE(inPrint.shapes, minShapes);
    }
}

} // namespace
