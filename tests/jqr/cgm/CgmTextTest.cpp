// Text of the CGM view in the engine's outline fonts: drawn where Ghostscript draws the text
// of this system's EPS, at depths 24 and 8; fitted into restricted text boxes, turned with
// the character orientation, continued by appended text; and a font that cannot be had
// falls back to the X fonts or to the stroke font.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "cgmlib/cgmi/cgm_fixture.h"
#include "jqr/BuildDataDir.h"
#include "jqr/WidgetTestSupport.h"
#include "jqr/cgm/Cgm.h"
#include "jqr/cgm/CgmData.h"
#include "jqr/cgm/CgmInk.h"
#include "jqr/fontmap/FontMap.h"
#include "jqr/pcolors/Pcolors.h"
#include "jqr/pdraw/Pdraw.h"
#include "jqr/pfonts/Pfonts.h"

namespace {

using namespace cgmink;
using cgmtest::be16;
using cgmtest::str;

const int kSize = 300;

// A picture of text in Helvetica: the elements of its body come from the caller.
std::string text_picture(const std::function<void(cgmtest::Metafile&)>& body,
                         const std::string& font = "Helvetica")
{
    cgmtest::Metafile m;
    m.begin("m").el(1, 13, str(font)).picture("p").body();
    m.el(5, 10, be16(1)).el(5, 14, std::string(1, '\1')).el(5, 15, be16(2500));
    body(m);
    return m.end_picture().end().bytes;
}

void text(cgmtest::Metafile& m, int x, int y, const std::string& s, int final = 1)
{
    m.el(4, 4, be16(x) + be16(y) + be16(final) + str(s));
}

struct Box {
    int x1 = INT_MAX, y1 = INT_MAX, x2 = -1, y2 = -1;
    int width() const { return x2 - x1 + 1; }
    int height() const { return y2 - y1 + 1; }
};

Box box_of(const InkMap& m)
{
    Box b;
    for (int y = 0; y < m.height; y++)
        for (int x = 0; x < m.width; x++)
            if (m.at(x, y)) {
                b.x1 = std::min(b.x1, x), b.x2 = std::max(b.x2, x);
                b.y1 = std::min(b.y1, y), b.y2 = std::max(b.y2, y);
            }
    return b;
}

// Draws a file inline into a page of its own; the view's font preference can be set after
// the load (0 outline fonts, 1 X fonts, 2 stroke font).
class TextPage {
public:
    TextPage(TestWindow& w, Pcolors* colors, Pfonts* fonts) : window(w), view(w.pg, colors, fonts)
    {
        page.reset(
            new Pdraw(w.pg, kSize, kSize, DefaultDepth(w.pg->display, w.pg->screen), nullptr));
        page->setColors(colors);
    }
    bool load(const std::string& file) { return view.loadFile(file.c_str(), 0, 0) == 0; }
    InkMap draw(int preference = 0)
    {
        view._data->file->fontPreference = preference;
        if (view.render(page.get(), 0, 0, kSize, kSize) != kSize)
            return InkMap();
        return ink_of(window.pg, page->inqDrawable(), kSize, kSize);
    }
    TestWindow& window;
    Cgm view;
    std::unique_ptr<Pdraw> page;
};

class CgmOutlineText : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        if (!window.open(GetParam()))
            GTEST_SKIP() << "no X server of depth " << GetParam();
        colors.reset(new Pcolors(window.pg));
    }
    TempDir dir;
    TestWindow window;
    std::unique_ptr<Pcolors> colors;
};

TEST_P(CgmOutlineText, DrawnWhereGhostscriptDrawsTheText)
{
    if (!have("gs"))
        GTEST_SKIP() << "Ghostscript is not installed";
    std::string file = dir.write(
        "text.cgm", text_picture([](cgmtest::Metafile& m) { text(m, 3000, 16000, "Vordix 42"); }));
    ToolkitReports reports;
    TextPage outline(window, colors.get(), nullptr);
    ASSERT_TRUE(outline.load(file));
    InkMap ours = outline.draw();
    EXPECT_EQ(reports.count(2000), 0) << "an outline font is missing";
    InkMap stroke = outline.draw(2);
    InkMap theirs = ghostscript_ink(file, dir);
    ASSERT_EQ(theirs.width, 550);
    // Ghostscript's page is 550 points wide: its ink at our scale.
    InkMap scaled;
    scaled.width = scaled.height = kSize;
    scaled.ink.assign(size_t(kSize * kSize), 0);
    for (int y = 0; y < 550; y++)
        for (int x = 0; x < 550; x++)
            if (theirs.at(x, y))
                scaled.ink[size_t(y * kSize / 550 * kSize + x * kSize / 550)] = 1;
    Box a = box_of(ours), b = box_of(scaled);
    double ours_on_theirs = agreement(ours, scaled, 0, 4);
    double theirs_on_ours = agreement(scaled, ours, 0, 4);
    std::printf("[ figures  ] depth %d: %ld inked pixels in %dx%d at (%d,%d); Ghostscript's "
                "text %dx%d at (%d,%d); %.1f%% of ours within 4 pixels of its ink, %.1f%% of "
                "its ink within 4 pixels of ours\n",
                GetParam(), ours.count(), a.width(), a.height(), a.x1, a.y1, b.width(), b.height(),
                b.x1, b.y1, 100 * ours_on_theirs, 100 * theirs_on_ours);
    save_side_by_side("text-depth" + std::to_string(GetParam()), ours, scaled, 0);
    EXPECT_GT(ours.count(), 100);
    // The same place, line and height; our face sets its letters a little wider.
    EXPECT_NEAR(a.x1, b.x1, 3);
    EXPECT_NEAR(a.y1, b.y1, 3);
    EXPECT_NEAR(a.y2, b.y2, 3);
    EXPECT_NEAR(a.width(), b.width(), b.width() * 3 / 10);
    EXPECT_GE(ours_on_theirs, 0.75);
    EXPECT_GE(theirs_on_ours, 0.75);
    // Not the stroke font's drawing.
    EXPECT_NE(ours.ink, stroke.ink);
}

INSTANTIATE_TEST_SUITE_P(Depths, CgmOutlineText, ::testing::Values(24, 8));

class CgmTextLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.open(24));
        colors.reset(new Pcolors(window.pg));
    }
    InkMap draw(const std::function<void(cgmtest::Metafile&)>& body)
    {
        TextPage page(window, colors.get(), nullptr);
        if (!page.load(dir.write("t" + std::to_string(files++) + ".cgm", text_picture(body))))
            return InkMap();
        return page.draw();
    }
    TempDir dir;
    TestWindow window;
    std::unique_ptr<Pcolors> colors;
    int files = 0;
};

// Restricted text shrinks into its box and never grows; the orientation turns it; an
// appended piece goes on where the first one ended.
TEST_F(CgmTextLayout, BoxesOrientationAndAppendedText)
{
    InkMap plain = draw([](cgmtest::Metafile& m) { text(m, 3000, 16000, "Vordix"); });
    Box p = box_of(plain);
    ASSERT_GT(p.width(), 40);
    int natural = p.width() * 32767 / kSize;
    auto restricted = [](int dx, int dy) {
        return [=](cgmtest::Metafile& m) {
            m.el(4, 5, be16(dx) + be16(dy) + be16(3000) + be16(16000) + be16(1) + str("Vordix"));
        };
    };
    Box half = box_of(draw(restricted(natural / 2, 20000)));
    EXPECT_NEAR(half.width(), p.width() / 2, p.width() / 10);
    EXPECT_LT(half.height(), p.height());
    Box wide = box_of(draw(restricted(natural * 4, 20000)));
    EXPECT_EQ(wide.width(), p.width());
    EXPECT_EQ(wide.height(), p.height());

    // Up vector (-1, 0), base vector (0, 1): the text runs upwards.
    Box turned = box_of(draw([](cgmtest::Metafile& m) {
        m.el(5, 16, be16(-1) + be16(0) + be16(0) + be16(1));
        text(m, 16000, 3000, "Vordix");
    }));
    EXPECT_NEAR(turned.height(), p.width(), 3);
    EXPECT_NEAR(turned.width(), p.height(), 3);

    // Centred on its point; down the page along path 3.
    Box centred = box_of(draw([](cgmtest::Metafile& m) {
        m.el(5, 18, be16(2) + be16(0) + std::string(8, '\0'));
        text(m, 16000, 16000, "Vordix");
    }));
    EXPECT_NEAR((centred.x1 + centred.x2) / 2, 16000 * kSize / 32767, 3);
    EXPECT_NEAR(centred.width(), p.width(), 1);
    Box down = box_of(draw([](cgmtest::Metafile& m) {
        m.el(5, 17, be16(3));
        text(m, 16000, 30000, "Vordix");
    }));
    EXPECT_GT(down.height(), 5 * p.height());
    EXPECT_LT(down.width(), p.width() / 3);
    EXPECT_GE(down.y1, (32767 - 30000) * kSize / 32767 - 3);

    InkMap appended = draw([](cgmtest::Metafile& m) {
        text(m, 3000, 16000, "Vor", 0);
        m.el(4, 6, be16(1) + str("dix"));
    });
    EXPECT_EQ(appended.ink, plain.ink);
}

// A font the map sends to a family without a font file: the string is drawn with X fonts
// when the view has a font manager, else with the stroke font, and the missing file is
// reported.
TEST_F(CgmTextLayout, AMissingOutlineFontFallsBack)
{
    std::string map = dir.write(
        "cgm.map", "<FONT name=\"nosuch\" weight=\"m\" slant=\"r\" aliases=\"helvetica\">\n");
    std::string file = dir.write(
        "text.cgm", text_picture([](cgmtest::Metafile& m) { text(m, 3000, 16000, "Vordix"); }));
    Pfonts fonts(window.pg);
    for (bool withFonts : {false, true}) {
        SCOPED_TRACE(withFonts ? "X fonts" : "no font manager");
        TextPage page(window, colors.get(), withFonts ? &fonts : nullptr);
        ASSERT_TRUE(page.load(file));
        InkMap outline = page.draw();
        ASSERT_NE(page.view._data->olf, nullptr);
        ASSERT_EQ(page.view._data->olf->fontMap->loadMapFile((char*)map.c_str()), 1);
        page.view._data->olf->currentFont = -1;
        ToolkitReports reports;
        InkMap fallback = page.draw();
        EXPECT_EQ(reports.count(2000), 1);
        EXPECT_GT(fallback.count(), 50);
        EXPECT_NE(fallback.ink, outline.ink);
        EXPECT_EQ(fallback.ink, page.draw(withFonts ? 1 : 2).ink);
        EXPECT_EQ(page.view._data->textLength, 0);
    }
}

// A string whose middle piece is in a font that cannot be had: the piece before it stays as
// the outline method drew it, and the rest goes on after it in the stroke font.
TEST_F(CgmTextLayout, AFontMissingMidStringFallsBackForTheRest)
{
    std::string map = dir.write(
        "cgm.map", "<FONT name=\"nosuch\" weight=\"m\" slant=\"r\" aliases=\"courier\">\n");
    auto picture = [](bool mixed) {
        cgmtest::Metafile m;
        m.begin("m").el(1, 13, str("Helvetica") + str("Courier")).picture("p").body();
        m.el(5, 10, be16(1)).el(5, 14, std::string(1, '\1')).el(5, 15, be16(2500));
        text(m, 3000, 16000, "Vor", mixed ? 0 : 1);
        if (mixed) {
            m.el(5, 10, be16(2)).el(4, 6, be16(0) + str("di"));
            m.el(5, 10, be16(1)).el(4, 6, be16(1) + str("x"));
        }
        return m.end_picture().end().bytes;
    };
    InkMap alone, mixed;
    for (bool isMixed : {false, true}) {
        TextPage page(window, colors.get(), nullptr);
        ASSERT_TRUE(page.load(dir.write(isMixed ? "mixed.cgm" : "alone.cgm", picture(isMixed))));
        ASSERT_EQ(page.view._data->olf->fontMap->loadMapFile((char*)map.c_str()), 1);
        ToolkitReports reports;
        (isMixed ? mixed : alone) = page.draw();
        EXPECT_EQ(reports.count(2000) > 0, isMixed);
        EXPECT_EQ(page.view._data->textLength, 0);
    }
    Box a = box_of(alone), m = box_of(mixed);
    long kept = 0;
    for (int y = 0; y < kSize; y++)
        for (int x = 0; x < kSize; x++)
            kept += alone.at(x, y) && mixed.at(x, y);
    EXPECT_EQ(kept, alone.count());
    EXPECT_EQ(m.x1, a.x1);
    EXPECT_GT(m.x2, a.x2 + 10);
}

} // namespace
