// A pass stops at the window's bottom: nothing is laid out further, the result names the last
// element that started inside the window, and an element that ended past the bottom says so.
// A column run left open by one pass goes on in the next.
#include "render_fixture.h"

namespace {

class RenderWindowTest : public RenderTest { };

TEST_F(RenderWindowTest, PassStopsAtTheBottom)
{
    ASSERT_TRUE(openSample("guide")) << "sample book guide not compiled";
    layout(ETgetRoot(bk), 400);
    long fullMeasures = measured;
    const int bottom = 300;
    clear();
    measured = 0;
    pen(0, 0, 0);
    unsigned long last = layout(ETgetRoot(bk), 400, 0, RENDER_ELEMENT, 0, bottom);
    EXPECT_LT(measured * 5, fullMeasures);
    ASSERT_FALSE(pieces.empty());
    unsigned long lastStarted = 0;
    size_t ended = 0;
    for (const Event& e : events) {
        if (e.slot == RENDER_CB_INFO_HOOK && e.offset == -1 && e.phase == 1 && e.y <= bottom) {
            lastStarted = e.eid;
        } else if (e.slot == RENDER_CB_INFO_HOOK && e.phase == 0) {
            ended++;
            EXPECT_GT(e.maxY, bottom) << e.line;
        } else if (e.slot == RENDER_CB_DRAW_TEXT) {
            EXPECT_LE(e.y, bottom) << e.line;
        }
    }
    EXPECT_EQ(last, lastStarted);
    EXPECT_GT(ended, 0u);
    // Only the lines that reach into the window from the top are drawn.
    clear();
    pen(0, 0, 0);
    layout(ETgetRoot(bk), 400, 0, RENDER_ELEMENT, 0, bottom, 200);
    for (const Piece& p : pieces)
        EXPECT_GE(p.baseline + 3, 200) << p.text;
}

TEST_F(RenderWindowTest, ColumnRunGoesOnInTheNextPass)
{
    openOwn("<!DOCTYPE doc [<!ELEMENT doc - - (c1,c2)><!ELEMENT (c1|c2) - - (#PCDATA)>]>"
            "<doc><c1>first column</c1><c2>second</c2></doc>\n",
            "<sheet><style name=C1><column>yes</><width>100</></style>"
            "<style name=C2><column>yes</><width>100</><left-indent>120</></style></sheet>\n");
    layout(first("C1"), 400, 0, RENDER_ELEMENT, 0, 100);
    EXPECT_EQ(render->columnMode, 1);
    layout(first("C2"), 400, 0, RENDER_ELEMENT, 0, 100);
    std::vector<Piece> a = piecesOf(ETgetFChild(bk, first("C1")));
    std::vector<Piece> b = piecesOf(ETgetFChild(bk, first("C2")));
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].baseline, b[0].baseline);
    EXPECT_EQ(b[0].x, 120);
    // Below the bottom, an open run still lays out.
    pen(0, 500, 500);
    clear();
    layout(first("C2"), 400, 0, RENDER_ELEMENT, 0, 100);
    EXPECT_EQ(pieces.size(), 1u);
    render->columnMode = 0;
    clear();
    layout(first("C1", 1), 400, 0, RENDER_ELEMENT, 0, 100);
    EXPECT_EQ(render->columnMode, 1);
}

// The generated texts and the line start of a style.
TEST_F(RenderWindowTest, DerivedTextAndLineStart)
{
    ASSERT_TRUE(openSample("guide")) << "sample book guide not compiled";
    unsigned long item = first("ITEM");
    _StyleStruct* style = nullptr;
    char* text = render->getDerivedText(item, 1, &style);
    ASSERT_TRUE(text);
    EXPECT_STREQ(text, "- ");
    EXPECT_EQ(style, styleOf(item, "#text-before"));
    EXPECT_EQ(render->getDerivedText(item, -1, nullptr), nullptr);
    EXPECT_EQ(render->getDerivedText(item, 0, nullptr), nullptr);
    render->showTags(0);
    style = nullptr;
    EXPECT_STREQ(render->getDerivedText(item, -1, &style), "</ITEM>");
    EXPECT_EQ(style, styleOf(item, "#tags"));
    render->hideTags();
    _StyleStruct* s = styleOf(item);
    int li = STYLESinqIntegerItem(s, STYLE_LEFT_INDENT),
        ri = STYLESinqIntegerItem(s, STYLE_RIGHT_INDENT);
    int x = 0, y = 7;
    render->lineBreak(s, 0, 400, &x, &y);
    EXPECT_EQ(x, li);
    EXPECT_EQ(y, 7);
    x = li + 1;
    render->lineBreak(s, 0, 400, &x, &y);
    EXPECT_EQ(x, 400 - ri);
}

} // namespace
