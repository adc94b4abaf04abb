// Field texts that are scripts: evaluated against each element, in values, in the select text
// of a split, in the defaults, and kept as text in script fields.
#include "styles_fixture.h"

namespace {

class StylesScriptTest : public StylesTest {
protected:
    void SetUp() override
    {
        StylesTest::SetUp();
        et = book("b", sampleBook());
        ASSERT_TRUE(et);
    }
    _StyleStruct* at(_Styles* s, EtElement el, const char* qualifier = nullptr)
    {
        return STYLESqueryStyle(s, qualifier, et, el);
    }
    _Et* et = nullptr;
};

const char* const scriptSheet =
    "<sheet>\n"
    "<style name=\"#DEFAULT\"><space-after>CNUM()</></style>\n"
    "<style name=chapter><text-before>Chapter CNUM(). </><script>CNUM()</></style>\n"
    "<style name=sect><select>IF(EQ(ATTR(kind),x),SPECIAL,PLAIN)</></style>\n"
    "<style name=special><left-indent>MULT(CNUM(),10)</><foreground>red</></style>\n"
    "<style name=plain><left-indent>3</></style>\n"
    "<style name=p><font-size>ADD(10,CNUM())</></style>\n"
    "<style name=\"p,#query\"><text-before>[TAG()]</></style>\n"
    "</sheet>\n";

// Numbers of the sample book: 5 and 15 CHAPTER, 8 SECT, 18 SECT kind=x, 23 SECT, 11 and 13 P.
TEST_F(StylesScriptTest, ScriptsSeeTheElementTheyStyle)
{
    _Styles* s = sheet(scriptSheet);
    ASSERT_TRUE(s);
    struct Case {
        EtElement element;
        int field;
        const char* text; // string fields
        int number; // integer fields
    } cases[] = {
        {5, STYLE_TEXT_BEFORE, "Chapter 1. ", 0},
        {15, STYLE_TEXT_BEFORE, "Chapter 2. ", 0},
        {5, STYLE_SCRIPT, "CNUM()", 0}, // script fields stay text for the renderer
        {18, STYLE_LEFT_INDENT, nullptr, 10},
        {18, STYLE_FOREGROUND, "red", 0},
        {8, STYLE_LEFT_INDENT, nullptr, 3},
        {23, STYLE_LEFT_INDENT, nullptr, 3},
        {23, STYLE_FOREGROUND, "black", 0},
        {11, STYLE_FONT_SIZE, nullptr, 11},
        {13, STYLE_FONT_SIZE, nullptr, 12},
        {13, STYLE_SPACE_AFTER, nullptr, 2}, // the defaults' script, per element
        {15, STYLE_SPACE_AFTER, nullptr, 2},
        {12, STYLE_SPACE_AFTER, nullptr, 0}, // text takes the plain defaults
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.element) + " field " + std::to_string(c.field));
        _StyleStruct* st = at(s, c.element);
        ASSERT_TRUE(st);
        if (c.text)
            EXPECT_STREQ(STYLESinqStringItem(st, c.field), c.text);
        else
            EXPECT_EQ(STYLESinqIntegerItem(st, c.field), c.number);
    }
    EXPECT_STREQ(STYLESinqStringItem(at(s, 13, "#query"), STYLE_TEXT_BEFORE), "[P]");
}

TEST_F(StylesScriptTest, OriginFollowsTheSelectText)
{
    _Styles* s = sheet(scriptSheet);
    int how = -1;
    _StyleSoftStruct* origin = STYLESqueryOrigin(s, at(s, 18), STYLE_LEFT_INDENT, 0, &how);
    EXPECT_EQ(origin, STYLESquerySoft(s, "SPECIAL", 0));
    EXPECT_EQ(how, 1);
    origin = STYLESqueryOrigin(s, at(s, 18), STYLE_SELECT, 0, &how);
    EXPECT_EQ(origin, STYLESquerySoft(s, "SECT", 0));
    EXPECT_EQ(how, 0);
}

TEST_F(StylesScriptTest, RevelatoryPreparationClearsTheChosenStyle)
{
    _Styles* s =
        sheet("<sheet><style name=sect><select>IF(EQ(ATTR(kind),x),SPECIAL,)</><hide>all</></style>"
              "<style name=special><hide>all</><script>x</><icon>i</><icon-position>left</></style>"
              "</sheet>");
    STYLESsetRevelatory(s, et, 18);
    _StyleSoftStruct* special = STYLESquerySoft(s, "SPECIAL", 0);
    EXPECT_EQ(STYLESinqSoftField(special, STYLE_HIDE), nullptr);
    EXPECT_EQ(STYLESinqSoftField(special, STYLE_SCRIPT), nullptr);
    EXPECT_EQ(STYLESinqSoftField(special, STYLE_ICON_TYPE), nullptr);
    EXPECT_EQ(STYLESinqSoftField(special, STYLE_ICON_POSITION), nullptr);
    EXPECT_STREQ(STYLESinqSoftField(STYLESquerySoft(s, "SECT", 0), STYLE_HIDE), "all");
    // Without a select result the type's own style is prepared.
    STYLESsetRevelatory(s, et, 8);
    EXPECT_EQ(STYLESinqSoftField(STYLESquerySoft(s, "SECT", 0), STYLE_HIDE), nullptr);
}

} // namespace
