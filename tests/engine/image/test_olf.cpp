// Stroke fonts: our .fnt files against the Hershey glyphs they were made from, the stroke
// program's rules, font selection and sizes, and the refusal of broken font files.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/os.h"
#include "engine/engine_support.h"
#include "engine/image/error_log.h"
#include "engine/image/image_support.h"
#include "engine/image/olf_private.h"

namespace {

const int DESIGN_UNITS = 320;

OFont* readFont(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return nullptr;
    OFont* font = OFontRead(f);
    fclose(f);
    return font;
}

std::string fontBytes(OFont* font)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buffer, &size);
    OFontWrite(font, f);
    fclose(f);
    std::string out(buffer, size);
    free(buffer);
    return out;
}

OFont* fontFromBytes(const std::string& bytes)
{
    FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    OFont* font = OFontRead(f);
    fclose(f);
    return font;
}

// A font of one glyph 'A' with the given program (unscrambled words).
std::string oneGlyphFont(std::vector<uint16_t> words, int16_t advance = 100)
{
    OGlyph glyph {'A', advance, 0, 0};
    OFont font {};
    font.header[0] = (int16_t)words.size();
    font.header[1] = 1;
    font.header[OLF_DESIGN_UNITS] = DESIGN_UNITS;
    font.strokeWords = words.data();
    font.glyphs = &glyph;
    return fontBytes(&font);
}

struct Strokes {
    std::vector<OlfPoint> points;
    double width = 0, height = 0;
};

Strokes strokesOf(OFont* font, int c, int size, double angle = 0)
{
    Strokes s;
    int count = 0;
    OlfPoint* list = olf_get_strokes(font, 0, 0, c, size, angle, 0, 1, &s.width, &s.height, &count);
    s.points.assign(list, list + count);
    OSfree(list);
    return s;
}

// The points a Hershey glyph line gives at one device unit per design unit: a separator of
// kind 1 before each stroke and after the last, x from the left bound, y downward from the baseline, tenths.
std::vector<OlfPoint> hersheyPoints(const std::string& line)
{
    int vertices = atoi(line.substr(5, 3).c_str());
    std::string pairs = line.substr(8);
    int left = pairs[0] - 'R';
    std::vector<OlfPoint> out;
    bool penUp = true;
    for (int v = 1; v < vertices; v++) {
        if (pairs[2 * v] == ' ' && pairs[2 * v + 1] == 'R') {
            penUp = true;
            continue;
        }
        if (penUp)
            out.push_back({-64, 1});
        penUp = false;
        out.push_back(
            {(double)(pairs[2 * v] - 'R' - left) * 10, (double)(pairs[2 * v + 1] - 'R' - 9) * 10});
    }
    out.push_back({-64, 1});
    return out;
}

TEST(StrokeFont, GlyphPointsAreTheHersheyCoordinates)
{
    OFont* font = readFont(VORDIX_BUILD_DATA_DIR "/misc/helv.fnt");
    ASSERT_NE(font, nullptr);
    std::ifstream jhf(VORDIX_HERSHEY_DIR "/futural.jhf");
    std::string line;
    int code = 32, compared = 0;
    while (std::getline(jhf, line) && code < 127) {
        if ((int)line.size() < 8 + 2 * atoi(line.substr(5, 3).c_str()))
            break; // a wrapped record: the short lines of the ASCII fonts are enough here
        std::vector<OlfPoint> expected = hersheyPoints(line);
        // At the font's own design units no coordinate changes its scale.
        Strokes got = strokesOf(font, code, font->header[OLF_DESIGN_UNITS]);
        ASSERT_EQ(got.points.size(), expected.size()) << "glyph " << (char)code;
        for (size_t i = 0; i < expected.size(); i++) {
            EXPECT_EQ(got.points[i].x, expected[i].x) << "glyph " << (char)code << " point " << i;
            EXPECT_EQ(got.points[i].y, expected[i].y) << "glyph " << (char)code << " point " << i;
        }
        int left = line[8] - 'R', right = line[9] - 'R';
        EXPECT_EQ(got.width, (right - left) * 10.0) << "glyph " << (char)code;
        code++;
        compared++;
    }
    EXPECT_GT(compared, 90);
    OFontClose(font);
}

TEST(StrokeFont, SeparatorsCarryTheStrokeKinds)
{
    OFont* font = fontFromBytes(oneGlyphFont({'m', 0, 0, 'd', 100, 0, 'l', 0, 50, 'd', 100, 50}));
    ASSERT_NE(font, nullptr);
    Strokes s = strokesOf(font, 'A', DESIGN_UNITS);
    std::vector<std::pair<double, double>> expected = {{-64, 1}, {0, 0},     {100, 0}, {-64, 1},
                                                       {0, -50}, {100, -50}, {-64, 0}};
    ASSERT_EQ(s.points.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(s.points[i].x, expected[i].first) << i;
        EXPECT_EQ(s.points[i].y, expected[i].second) << i;
    }
    OFontClose(font);
}

TEST(StrokeFont, PointsAndCurves)
{
    struct {
        const char* name;
        std::vector<uint16_t> words;
        size_t count;
        double lastX, lastY;
    } cases[] = {
        // A real x of -64 would read as a separator.
        {"x of -64", {'m', 0, 0, 'd', (uint16_t)-64, 0}, 4, -63, 0},
        // A straight, short curve flattens to its end point, repeated as no curve follows.
        {"short straight curve", {'m', 0, 0, 'b', 10, 0, 20, 0, 30, 0}, 5, 30, 0},
        // A long curve is halved: at most 64 points, ending at its end.
        {"long curve", {'m', 0, 0, 'b', 0, 3000, 3000, 3000, 3000, 0}, 3 + 1 + 64, 3000, 0},
        // Unknown words are skipped; an instruction cut off by the glyph's end is not read.
        {"unknown word and cut instruction", {'m', 0, 0, 'x', 'd', 5, 5, 'd', 7}, 4, 5, -5},
    };
    for (const auto& c : cases) {
        OFont* font = fontFromBytes(oneGlyphFont(c.words));
        ASSERT_NE(font, nullptr) << c.name;
        Strokes s = strokesOf(font, 'A', DESIGN_UNITS);
        EXPECT_LE(s.points.size(), c.count) << c.name;
        ASSERT_GE(s.points.size(), 3u) << c.name;
        const OlfPoint& last = s.points[s.points.size() - 2];
        EXPECT_EQ(last.x, c.lastX) << c.name;
        EXPECT_EQ(last.y, c.lastY) << c.name;
        if (std::string(c.name) != "long curve") {
            EXPECT_EQ(s.points.size(), c.count) << c.name;
        }
        OFontClose(font);
    }
}

TEST(StrokeFont, RotationByNinetyDegrees)
{
    OFont* font = fontFromBytes(oneGlyphFont({'m', 0, 0, 'd', 100, 50}));
    ASSERT_NE(font, nullptr);
    Strokes s = strokesOf(font, 'A', DESIGN_UNITS, 90);
    ASSERT_EQ(s.points.size(), 4u);
    EXPECT_NEAR(s.points[2].x, -50, 1);
    EXPECT_NEAR(s.points[2].y, -100, 1);
    OFontClose(font);
}

TEST(StrokeFont, ReadTwiceGivesTheSameWords)
{
    std::string bytes = oneGlyphFont({'m', 1, 2, 'd', 3, 4});
    OFont* a = fontFromBytes(bytes);
    OFont* b = fontFromBytes(bytes);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(memcmp(a->strokeWords, b->strokeWords, 6 * sizeof(uint16_t)), 0);
    EXPECT_EQ(a->strokeWords[1], 1);
    // The words are stored scrambled.
    EXPECT_NE(bytes.substr(14 * 2 + 9, 2), std::string("\0m", 2));
    OFontClose(a);
    OFontClose(b);
}

TEST(StrokeFont, BrokenFilesAreRefused)
{
    std::string good = oneGlyphFont({'m', 0, 0, 'd', 100, 0});
    OFont* sound = fontFromBytes(good);
    ASSERT_NE(sound, nullptr);
    OFontClose(sound);
    std::string zeroUnits = good;
    zeroUnits[2 * OLF_DESIGN_UNITS] = zeroUnits[2 * OLF_DESIGN_UNITS + 1] = 0;
    std::string badOffset = good;
    badOffset[14 * 2 + 8] = 7; // the glyph's first word past the 6 words
    struct {
        const char* name;
        std::string bytes;
    } broken[] = {{"short read", good.substr(0, good.size() - 1)},
                  {"header only", good.substr(0, 20)},
                  {"zero design units", zeroUnits},
                  {"glyph offset past the words", badOffset}};
    for (const auto& b : broken)
        EXPECT_EQ(fontFromBytes(b.bytes), nullptr) << b.name;
}

// The engine takes its data directory once per process: one folder for all these tests.
class StrokeHandles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new EngineTmpDir();
        dir->write("misc/timebi.fnt", oneGlyphFont({'m', 0, 0, 'd', 100, 0}));
        dir->write("misc/symb.fnt", oneGlyphFont({'m', 0, 0, 'd', 100, 0}));
        OSinitData(dir->path().c_str());
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override
    {
        ASSERT_STREQ(OSgetDataDir(), dir->path().c_str());
        handle = OLFnew();
    }
    void TearDown() override { OLFdestroy(handle); }
    static EngineTmpDir* dir;
    OlfHandle* handle = nullptr;
};

EngineTmpDir* StrokeHandles::dir = nullptr;

TEST_F(StrokeHandles, NamesChooseTheFile)
{
    struct {
        const char* name;
        const char* file; // null: a file we did not make, so no font
    } cases[] = {{"times-bold-italic", "timebi"}, {"Times-BoldItalic", nullptr},
                 {"zapfdingbats", "symb"},        {"ZapfDingbats", nullptr},
                 {"complex-times", "timebi"},     {"symbol-bold", "symb"}};
    for (const auto& c : cases) {
        ErrorLog log;
        int result = OLFsetFont(handle, c.name);
        EXPECT_EQ(result, c.file ? 0 : 1) << c.name;
        EXPECT_EQ(handle->font != nullptr, c.file != nullptr) << c.name;
        if (!c.file) {
            EXPECT_TRUE(log.has(2000)) << c.name;
        }
    }
}

TEST_F(StrokeHandles, SizesAreClampedAndScaled)
{
    struct {
        double requested;
        int size;
        double scale;
    } cases[] = {{100, 300, 1.0 / 3}, {25000, 20000, 1.25}, {1000.7, 1000, 1.0007}};
    for (const auto& c : cases) {
        OLFsetFontSize(handle, c.requested);
        EXPECT_EQ(handle->size, c.size);
        EXPECT_NEAR(handle->scale, c.scale, 1e-12);
    }
    ASSERT_EQ(OLFsetFont(handle, "times-bold-italic"), 0);
    OLFsetFontSize(handle, 640);
    double width = 0, height = 0;
    int count = 0;
    OlfPoint* list = OLFgetStrokes(handle, 'A', &width, &height, &count);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(height, 640);
    EXPECT_NEAR(width, 100.0 * 448 / DESIGN_UNITS, 1e-9); // working size 0.7 x 640
    EXPECT_EQ(list[2].x, 140);
    OSfree(list);
    EXPECT_EQ(OLFgetAttributes(handle, 'A', &width, &height), 0);
}

TEST_F(StrokeHandles, WithoutAFontEverythingIsZero)
{
    double width = 1, height = 1;
    int count = 1;
    EXPECT_EQ(OLFgetStrokes(handle, 'A', &width, &height, &count), nullptr);
    EXPECT_EQ(width + height + count, 0);
    EXPECT_EQ(OLFgetAttributes(handle, 'A', &width, &height), 1);
}

} // namespace
