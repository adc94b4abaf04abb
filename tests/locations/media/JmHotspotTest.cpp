// Hotspot lines as the figure's ".hot" file gives them: rectangle, kind, element and attribute
// per line, the hit test on the edges, and whole files with comments and empty lines.
#include <gtest/gtest.h>

#include "locations/media/JmHotspot.h"

namespace {

struct HotCase {
    const char* line;
    int x1, y1, x2, y2;
    int kind;
    const char* element;
    const char* attribute;
};

const HotCase hotCases[] = {
    {"10 20 110 80 :detail.rgb", 10, 20, 110, 80, 0, "", "detail.rgb"},
    {"10,20,110,80 SECTION =intro", 10, 20, 110, 80, 1, "SECTION", "intro"},
    {"0 0 50 50 PARA /power supply", 0, 0, 50, 50, 2, "PARA", "power supply"},
    {"5 5 9 9", 5, 5, 9, 9, -1, "", ""},
    // A sixth field of another first character: no kind, the character still dropped.
    {"10 20 110 80 :a.rgb extra", 10, 20, 110, 80, -1, ":a.rgb", "xtra"},
    // Missing numbers read as 0.
    {"1 2 3", 1, 2, 3, 0, -1, "", ""},
    // Runs of mixed separators count once; words after the sixth are joined by one blank.
    {"1,\t 2 ,3\t\t4 P /a  b,c", 1, 2, 3, 4, 2, "P", "a b c"},
    // A leading separator leaves the first field empty.
    {" 7 8 9", 0, 7, 8, 9, -1, "", ""},
    // Numbers read up to the first character that is no digit.
    {"12px 3x 4 5", 12, 3, 4, 5, -1, "", ""},
    // A fifth field without ':' and nothing after it is no kind.
    {"1 1 2 2 SECTION", 1, 1, 2, 2, -1, "SECTION", ""},
    {"1 1 2 2 :", 1, 1, 2, 2, 0, "", ""},
    {"", 0, 0, 0, 0, -1, "", ""},
    // Numbers beyond any picture are held at 10^9, so that sizes stay ints.
    {"-99999999999 0 2147483647 0", -1000000000, 0, 1000000000, 0, -1, "", ""},
};

TEST(JmHotspotTest, LinesGiveRectangleKindElementAndAttribute)
{
    for (const HotCase& c : hotCases) {
        SCOPED_TRACE(c.line);
        JmHotspot hot(c.line);
        EXPECT_EQ(hot.x1(), c.x1);
        EXPECT_EQ(hot.y1(), c.y1);
        EXPECT_EQ(hot.x2(), c.x2);
        EXPECT_EQ(hot.y2(), c.y2);
        EXPECT_EQ(hot.hstype(), c.kind);
        EXPECT_STREQ(hot.element(), c.element);
        EXPECT_STREQ(hot.attribute(), c.attribute);
    }
}

TEST(JmHotspotTest, EdgesAreInsideAndSwappedCornersHaveNegativeSize)
{
    JmHotspot hot("10 20 110 80");
    EXPECT_TRUE(hot.isHotSpot(10, 20));
    EXPECT_TRUE(hot.isHotSpot(110, 80));
    EXPECT_TRUE(hot.isHotSpot(110, 20));
    EXPECT_FALSE(hot.isHotSpot(111, 50));
    EXPECT_FALSE(hot.isHotSpot(50, 81));
    EXPECT_FALSE(hot.isHotSpot(9, 50));
    EXPECT_EQ(hot.width(), 100);
    EXPECT_EQ(hot.height(), 60);
    JmHotspot swapped("110 80 10 20");
    EXPECT_EQ(swapped.width(), -100);
    EXPECT_FALSE(swapped.isHotSpot(50, 50));
    JmHotspot huge("-5000000000 -5000000000 5000000000 5000000000");
    EXPECT_EQ(huge.width(), 2000000000);
    EXPECT_EQ(huge.height(), 2000000000);
}

TEST(JmHotspotTest, FilesSkipCommentsAndEmptyLinesAndKeepOrder)
{
    JmHotspotArray list;
    EXPECT_EQ(JmHotspot::appendLines(JmStr("# only\n#comments\n\n   \n\t \n \r\n"), list), 0);
    EXPECT_EQ(list.length(), 0u);
    JmStr text("# figure hotspots\n\n0 0 9 9 :b.rgb\n\n\n5 5 20 20 P =x\n#0 0 1 1\n1 1 2 2 Q /y");
    EXPECT_EQ(JmHotspot::appendLines(text, list), 3);
    ASSERT_EQ(list.length(), 3u);
    EXPECT_EQ(list[0]->hstype(), 0);
    EXPECT_EQ(list[1]->hstype(), 1);
    EXPECT_STREQ(list[2]->attribute(), "y");
    for (unsigned int i = 0; i < list.length(); i++)
        JmHotspot::destroy(list[i]);
    JmHotspot::destroy(nullptr);
}

TEST(JmHotspotTest, CrLfLineEndsAreNoPartOfTheFields)
{
    // A file saved with CR LF line ends: the names, ids and texts end before the CR, and a line
    // holding only a CR is an empty line.
    JmHotspotArray list;
    JmStr text(
        "# made elsewhere\r\n0 0 9 9 :b.rgb\r\n\r\n5 5 20 20 P =x\r\n1 1 2 2 Q /two words\r\n");
    EXPECT_EQ(JmHotspot::appendLines(text, list), 3);
    ASSERT_EQ(list.length(), 3u);
    EXPECT_STREQ(list[0]->attribute(), "b.rgb");
    EXPECT_STREQ(list[1]->attribute(), "x");
    EXPECT_STREQ(list[2]->attribute(), "two words");
    for (unsigned int i = 0; i < list.length(); i++)
        JmHotspot::destroy(list[i]);
}

} // namespace
