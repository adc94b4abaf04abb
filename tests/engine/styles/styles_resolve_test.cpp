// Resolving styles of a compiled book's elements: defaults, inheritance, relative sizes,
// scaling, groups, qualified names, pseudo-element styles, splits, the revelatory element and
// the cache.
#include "styles_fixture.h"

#include <cstring>

#include "engine/styles/styles_private.h"

namespace {

// Asks STYLESqueryStyle for the styles of single elements and checks the slots it fills: points,
// device values, letters, strings and flags. StylesResolveTest gives its tests one book and this
// sheet, whose styles cover inheritance, relative sizes, a group and qualified names; the
// StylesScaleTest tests bring small sheets of their own. Resolved styles stay cached in the sheet,
// so a change of scale shows in an element already asked for only after STYLESreset.
const char* const richSheet =
    "<sheet>\n"
    "<style name=\"#DEFAULT\"><foreground>navy</></style>\n"
    "<style name=book><font-size>10</><left-indent>5</><space-before>3</></style>\n"
    "<style name=chapter><font-size>+=4</></style>\n"
    "<style name=sect><font-size>-=2</><column>Yes</></style>\n"
    "<style name=title><font-weight>bold</><break-before>Off</><break-after>on</></style>\n"
    "<style name=\"sect,title\"><font-slant>italic</><hrule>odd</></style>\n"
    "<style name=p group=body><space-after>2</></style>\n"
    "<group name=body><justify>full</><first-indent>7</><space-after>9</></group>\n"
    "<style name=\"#text-before\"><text-before>> </></style>\n"
    "<style name=\"title,#query\"><font-video>inverse</></style>\n"
    "<style name=\"#annot\"><score>under</></style>\n"
    "</sheet>\n";

// Book and sheet are made anew for each test, so cached styles, a callback or a revelatory element
// set by one test do not reach the next.
class StylesResolveTest : public StylesTest {
protected:
    // When an ASSERT fails here gtest does not run the test body, so the tests use et and s
    // without checking them.
    void SetUp() override
    {
        StylesTest::SetUp();
        et = book("b", sampleBook());
        ASSERT_TRUE(et);
        s = sheet(richSheet);
        ASSERT_TRUE(s);
    }
    // The style belongs to the sheet's cache, not to the caller. A reset gives it up, and a query
    // with another qualifier for the same element rewrites the qualified one in place.
    _StyleStruct* at(EtElement el, const char* qualifier = nullptr)
    {
        return STYLESqueryStyle(s, qualifier, et, el);
    }
    _Et* et = nullptr;
    _Styles* s = nullptr;
};

// No units or zoom are set for these cases, so points and device value are the same number.
struct Expect {
    EtElement element;
    int field;
    int points; // integer fields: the point value (-1: not checked)
    int value; // integer: device value; character: the letter; flag: 0/1
};

// Numbers of the sample book: 2 BOOK, 5 CHAPTER, 6 its TITLE, 8 SECT, 9 its TITLE, 11 P,
// 12 the P's text. The most specific qualified style stands alone: the section's title takes
// SECT,TITLE and nothing of TITLE.
TEST_F(StylesResolveTest, FieldsByElement)
{
    // Sizes add up down the tree: the book's 10, the chapter's 10 + 4 = 14, the section's 14 - 2 =
    // 12, and each title takes its parent's. The left indent 5 is inherited, the book's space
    // before is not, so the chapter has 0. P's own space after of 2 wins over the group's 9, while
    // its first indent of 7 comes from the group and stops at P: the text in it has 0. On is kept
    // as 't' and Off as 'f'.
    const Expect cases[] = {
        {2, STYLE_FONT_SIZE, 10, 10},       {2, STYLE_LEFT_INDENT, 5, 5},
        {2, STYLE_SPACE_BEFORE, 3, 3},      {5, STYLE_FONT_SIZE, 14, 14},
        {5, STYLE_LEFT_INDENT, 5, 5},       {5, STYLE_SPACE_BEFORE, 0, 0},
        {8, STYLE_FONT_SIZE, 12, 12},       {6, STYLE_FONT_SIZE, 14, 14},
        {9, STYLE_FONT_SIZE, 12, 12},       {9, STYLE_FONT_WEIGHT, -1, 'm'},
        {9, STYLE_FONT_SLANT, -1, 'i'},     {6, STYLE_FONT_SLANT, -1, 'r'},
        {9, STYLE_HRULE, -1, 'o'},          {9, STYLE_BREAK_BEFORE, -1, 'n'},
        {9, STYLE_BREAK_AFTER, -1, 'n'},    {11, STYLE_JUSTIFICATION, -1, 'f'},
        {6, STYLE_FONT_WEIGHT, -1, 'b'},    {6, STYLE_BREAK_BEFORE, -1, 'f'},
        {6, STYLE_BREAK_AFTER, -1, 't'},    {11, STYLE_FIRST_INDENT, 7, 7},
        {11, STYLE_SPACE_AFTER, 2, 2},      {12, STYLE_FIRST_INDENT, 0, 0},
        {12, STYLE_JUSTIFICATION, -1, 'f'}, {12, STYLE_FONT_SIZE, 12, 12},
        {3, STYLE_FONT_WEIGHT, -1, 'b'},
    };
    for (const Expect& c : cases) {
        _StyleStruct* st = at(c.element);
        ASSERT_TRUE(st) << c.element;
        // The field's table entry tells whether the slot holds a number or a letter. Only integer
        // fields have a point value, so the -1 of the others is never compared.
        const StyleFieldEntry* row = STYLESqueryFieldEntry(
            nullptr, nullptr, (StyleFields)c.field, nullptr, nullptr, nullptr, nullptr, nullptr);
        SCOPED_TRACE(std::to_string(c.element) + " " + row->names[0]);
        if (row->valueType == STYLE_TYPE_INTEGER) {
            EXPECT_EQ(STYLESinqPointsIntegerItem(st, c.field), c.points);
            EXPECT_EQ(STYLESinqIntegerItem(st, c.field), c.value);
        } else {
            EXPECT_EQ(STYLESinqCharItem(st, c.field), (char)c.value);
        }
    }
    // The flag is inherited, the default's foreground reaches every element, text included.
    EXPECT_TRUE(at(9)->flags & 1);
    // Bit 0 is the column flag. Only sect sets it, so the section's title has it from its parent,
    // and the chapter's title, outside the section, does not.
    EXPECT_FALSE(at(6)->flags & 1);
    EXPECT_STREQ(STYLESinqStringItem(at(12), STYLE_FOREGROUND), "navy");
    EXPECT_STREQ(STYLESinqStringItem(at(5), STYLE_FOREGROUND), "navy");
}

TEST_F(StylesResolveTest, CacheHoldsOneStylePerElement)
{
    _StyleStruct* first = at(9);
    // Comparing pointers rather than values shows that the second query resolves nothing anew.
    EXPECT_EQ(at(9), first);
    EXPECT_EQ(first->eid, 9);
    EXPECT_EQ(first->et, et);
    EXPECT_EQ(first->qualifier, nullptr);
    // From here on first must not be used; values are compared across a reset through describe(),
    // which turns them into text.
    STYLESreset(s);
    // Same values after a reset, whatever memory they live in now.
    std::string before = describe(at(9));
    STYLESreset(s);
    EXPECT_EQ(describe(at(9)), before);
}

TEST_F(StylesResolveTest, QualifiedStylesArePseudoElementsOfTheirElement)
{
    _StyleStruct* q = at(9, "#query");
    ASSERT_TRUE(q);
    // The negated number tells the qualified style from the element's own, which keeps eid 9.
    EXPECT_EQ(q->eid, -9);
    EXPECT_STREQ(q->qualifier, "#query");
    EXPECT_EQ(STYLESinqCharItem(q, STYLE_FONT_VIDEO), 'i');
    EXPECT_EQ(STYLESinqCharItem(q, STYLE_FONT_SLANT), 'i'); // the element's, inherited
    EXPECT_EQ(STYLESinqIntegerItem(q, STYLE_SPACE_BEFORE), 0);
    EXPECT_EQ(at(9, "#QUERY"), q); // the same one, asked in another case
    // This query overwrites what q points to, so the checks of the #query values have to stand
    // before it.
    _StyleStruct* annot = at(9, "#annot");
    EXPECT_EQ(annot, q); // rebuilt in place: one qualified style per element
    EXPECT_STREQ(annot->qualifier, "#annot");
    // Nothing of #query is left: the inverse video is gone because the style is built again from
    // the element's.
    EXPECT_EQ(STYLESinqCharItem(annot, STYLE_FONT_VIDEO), 'r');
    EXPECT_EQ(STYLESinqCharItem(annot, STYLE_SCORE), 'u');
    // A qualifier without a style of the element's type falls back on its own style.
    _StyleStruct* before = at(11, "#text-before");
    EXPECT_STREQ(STYLESinqStringItem(before, STYLE_TEXT_BEFORE), "> ");
    // The unqualified style of the element is untouched.
    EXPECT_EQ(STYLESinqCharItem(at(9), STYLE_FONT_VIDEO), 'r');
    // An empty qualifier counts as none.
    EXPECT_EQ(at(9, ""), at(9));
}

TEST_F(StylesResolveTest, NullBookIsReportedNullSheetIsNot)
{
    EXPECT_EQ(STYLESqueryStyle(s, nullptr, nullptr, 3), nullptr);
    EXPECT_EQ(texts(8182).size(), 1u);
    EXPECT_EQ(STYLESqueryStyle(nullptr, nullptr, et, 3), nullptr);
    // Still the one report of the missing book: the missing sheet added none.
    EXPECT_EQ(messages.size(), 1u) << messages.back().second;
}

TEST_F(StylesResolveTest, RevelatoryElementIsShownWithoutScriptOrIcon)
{
    _Styles* r = sheet("<sheet><style name=chapter><hide>all</><script>x</><icon>note</>"
                       "<icon-position>left</></style>"
                       "<style name=sect><hide>all</><display>block</></style></sheet>",
                       false, "r.v");
    // Set before the first query, so the chapter is resolved as revelatory from the start.
    STYLESsetRevelatoryEid(r, 5);
    _StyleStruct* ch = STYLESqueryStyle(r, nullptr, et, 5);
    // The sheet says all, which is 'a' for any other chapter; the revelatory one gets 'o' and
    // loses script and icon.
    EXPECT_EQ(STYLESinqCharItem(ch, STYLE_HIDE), 'o');
    EXPECT_EQ(STYLESinqStringItem(ch, STYLE_SCRIPT), nullptr);
    EXPECT_EQ(STYLESinqStringItem(ch, STYLE_ICON_TYPE), nullptr);
    EXPECT_EQ(STYLESinqCharItem(ch, STYLE_ICON_POSITION), 'o');
    // Other chapters keep their style; a revealed element with an inline value keeps its hiding.
    EXPECT_EQ(STYLESinqCharItem(STYLESqueryStyle(r, nullptr, et, 15), STYLE_HIDE), 'a');
    STYLESsetRevelatoryEid(r, 8);
    STYLESreset(r);
    // display is another name of the inline field, so this section has an inline value and stays
    // hidden even as the revelatory element.
    EXPECT_EQ(STYLESinqCharItem(STYLESqueryStyle(r, nullptr, et, 8), STYLE_HIDE), 'a');
}

TEST_F(StylesResolveTest, VerifyCallbackSeesEachNewElementStyle)
{
    std::vector<long> seen;
    STYLESsetVerifyCallback(
        s,
        [](_Styles*, void* data, _StyleStruct* st) {
            ((std::vector<long>*)data)->push_back(st->eid);
        },
        &seen);
    at(9);
    at(9);
    at(9, "#query");
    // Resolving 9 first resolves its ancestors from the top down, each reported once. The second
    // at(9) comes from the cache, and the qualified style is not reported.
    EXPECT_EQ(seen, (std::vector<long> {1, 2, 5, 8, 9}));
}

TEST_F(StylesResolveTest, CleanResetsOnlyAbove4096Styles)
{
    _StyleStruct* kept = at(9);
    int made = 5; // elements 1, 2, 5, 8 and 9
    // Adds 4091 copies to the 5 styles already cached, 4096 in all. Their numbers start at 100005,
    // far from the book's own elements.
    while (made < 4096)
        STYLEScopyStyle(kept, 100000 + made++);
    STYLESclean(s);
    // Exactly 4096 is still within the limit, so the same style comes back and the count does not
    // change.
    EXPECT_EQ(at(9), kept);
    // The 4097th style, which makes the next clean reset the cache.
    STYLEScopyStyle(kept, 100000 + made++);
    STYLESclean(s);
    std::string values = describe(kept); // read before the cache drops it
    _StyleStruct* again = at(9);
    EXPECT_EQ(describe(again), values);
    // Only the path to element 9 is cached again: 1, 2, 5, 8 and 9.
    EXPECT_EQ(s->styleCount, 5);
}

TEST_F(StylesResolveTest, CopyStyleTakesOnlyInheritedValues)
{
    _StyleStruct* copy = STYLEScopyStyle(at(2), 999);
    ASSERT_TRUE(copy);
    EXPECT_EQ(STYLESinqIntegerItem(copy, STYLE_LEFT_INDENT), 5);
    // The book's own value is 3, but space before is not inherited, so the copy starts at 0 as a
    // child would.
    EXPECT_EQ(STYLESinqIntegerItem(copy, STYLE_SPACE_BEFORE), 0);
    EXPECT_EQ(copy->eid, 999);
}

class StylesScaleTest : public StylesTest { };

TEST_F(StylesScaleTest, LengthsAndSizesScale)
{
    _Et* et = book("b", sampleBook());
    ASSERT_TRUE(et);
    // With a zoom of 1.5 and 2 units per point, the title's indent of 10 becomes 15 points and 30
    // device units. Its font size becomes 15 in both, since units per point do not apply to font
    // sizes.
    _Styles* s = sheet("<sheet><style name=title><left-indent>10</><font-size>10</></style>"
                       "<style name=p><left-indent>+=1.9</><width>99999</></style></sheet>");
    STYLESsetUnitsPerPoint(s, 2.0);
    STYLESsetZoomFactor(s, 1.5);
    _StyleStruct* t = STYLESqueryStyle(s, nullptr, et, 3);
    EXPECT_EQ(STYLESinqPointsIntegerItem(t, STYLE_LEFT_INDENT), 15);
    EXPECT_EQ(STYLESinqIntegerItem(t, STYLE_LEFT_INDENT), 30);
    EXPECT_EQ(STYLESinqPointsIntegerItem(t, STYLE_FONT_SIZE), 15);
    EXPECT_EQ(STYLESinqIntegerItem(t, STYLE_FONT_SIZE), 15);
    // Defaults are not scaled; a relative value is truncated before it is added; a value beyond
    // the slot stops at its end.
    _StyleStruct* p = STYLESqueryStyle(s, nullptr, et, 11);
    EXPECT_EQ(STYLESinqIntegerItem(p, STYLE_FONT_SIZE), 12);
    // 1.9 * 1.5 = 2.85 points, cut to 2. The device value is cut on its own from 1.9 * 1.5 * 2 =
    // 5.7 to 5, not worked out from the 2 points, which would give 4.
    EXPECT_EQ(STYLESinqPointsIntegerItem(p, STYLE_LEFT_INDENT), 2);
    EXPECT_EQ(STYLESinqIntegerItem(p, STYLE_LEFT_INDENT), 5);
    EXPECT_EQ(STYLESinqIntegerItem(p, STYLE_WIDTH), 32767);
    EXPECT_DOUBLE_EQ(STYLESgetZoomFactor(s), 1.5);
    // Multiplies the present factor, 1.5 * 2 = 3, and does not replace it.
    STYLESzoom(s, 2.0);
    EXPECT_DOUBLE_EQ(STYLESgetZoomFactor(s), 3.0);
    // The cached style keeps the size of the old zoom; only the reset below brings 10 * 3 = 30.
    EXPECT_EQ(STYLESinqIntegerItem(STYLESqueryStyle(s, nullptr, et, 3), STYLE_FONT_SIZE), 15);
    STYLESreset(s);
    EXPECT_EQ(STYLESinqIntegerItem(STYLESqueryStyle(s, nullptr, et, 3), STYLE_FONT_SIZE), 30);
}

TEST_F(StylesScaleTest, FlagAndBreakTexts)
{
    // The flag is set by yes, true and on in either case, and by nothing else here, not even 1.
    // The break keeps the first letter in lower case, except that on gives 't' and off gives 'f',
    // which leaves 'o' to odd.
    struct Case {
        const char* text;
        bool flag;
        char breakLetter;
    } cases[] = {{"yes", true, 'y'},  {"Yes", true, 'y'},  {"TRUE", true, 't'}, {"on", true, 't'},
                 {"On", true, 't'},   {"no", false, 'n'},  {"1", false, '1'},   {"Off", false, 'f'},
                 {"odd", false, 'o'}, {"page", false, 'p'}};
    _Et* et = book("b", sampleBook());
    ASSERT_TRUE(et);
    // Gives each case a sheet file of its own, f0.v to f9.v.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        _Styles* s = sheet(std::string("<sheet><style name=title><column>") + c.text +
                               "</><break>" + c.text + "</></style></sheet>",
                           false, "f" + std::to_string(n++) + ".v");
        _StyleStruct* st = STYLESqueryStyle(s, nullptr, et, 3);
        EXPECT_EQ((st->flags & 1) != 0, c.flag);
        EXPECT_EQ(STYLESinqCharItem(st, STYLE_BREAK_BEFORE), c.breakLetter);
    }
}

TEST_F(StylesScaleTest, DeepNestingGrowsTheStack)
{
    std::string doc = "<!DOCTYPE d [<!ELEMENT d - - (#PCDATA|d)*>]>";
    for (int i = 0; i < 40; i++)
        doc += "<d>";
    doc += "x";
    for (int i = 0; i < 40; i++)
        doc += "</d>";
    _Et* et = book("deep", doc);
    ASSERT_TRUE(et);
    _Styles* s = sheet("<sheet><style name=d><font-size>+=1</></style></sheet>");
    EtElement deepest = 41; // #DOC is 1, the d elements 2 to 41
    ASSERT_EQ(std::string(ETgetShortType(et, deepest)), "D");
    _StyleStruct* st = STYLESqueryStyle(s, nullptr, et, deepest);
    ASSERT_TRUE(st);
    // The default size 12 plus one for each of the 40 nested elements.
    EXPECT_EQ(STYLESinqIntegerItem(st, STYLE_FONT_SIZE), 52);
    // The path from #DOC down has 41 elements, so the stack has more room than the path needs.
    // This number depends on how the stack grows and changes with it.
    EXPECT_EQ(s->stackSize, 60);
    // Element 21 is the twentieth d, so 12 + 20 = 32.
    EXPECT_EQ(STYLESinqIntegerItem(STYLESqueryStyle(s, nullptr, et, 21), STYLE_FONT_SIZE), 32);
}

// A type name longer than the name buffer keeps the element's own name and nearest context.
TEST_F(StylesScaleTest, VeryLongTypeNamesKeepTheirEnd)
{
    std::string doc = "<!DOCTYPE outer [<!ELEMENT outer - - (nested)><!ELEMENT nested - - "
                      "(#PCDATA|nested)*>]><outer>";
    const int depth = 300;
    for (int i = 0; i < depth; i++)
        doc += "<nested>";
    doc += "x";
    for (int i = 0; i < depth; i++)
        doc += "</nested>";
    doc += "</outer>";
    _Et* et = book("long", doc);
    ASSERT_TRUE(et);
    // #DOC is 1 and OUTER 2, so the 300 nested elements are 3 to 302.
    EtElement deepest = depth + 2;
    // Makes sure the case is really met: a shorter name would fit the buffer and the checks below
    // would show nothing.
    ASSERT_GT(strlen(ETgetType(et, deepest)), 1024u);
    _Styles* s = sheet("<sheet><style name=nested><font-weight>bold</></style>"
                       "<style name=\"nested,nested\"><font-slant>italic</></style></sheet>");
    // The qualifier has to find room beside the overlong name too. No style is written for it, so
    // only a result is asked for.
    _StyleStruct* st = STYLESqueryStyle(s, "#query", et, deepest);
    ASSERT_TRUE(st);
    // Matching "nested,nested" takes the last two names, so italic shows that the end of the long
    // name was kept.
    EXPECT_EQ(STYLESinqCharItem(STYLESqueryStyle(s, nullptr, et, deepest), STYLE_FONT_SLANT), 'i');
}

// Bad values convert to something harmless, styles that select each other cannot loop, and a
// qualified name that never matches changes nothing.
TEST_F(StylesScaleTest, BadValuesCyclesAndUnmatchedNamesResolve)
{
    _Et* et = book("b", sampleBook());
    ASSERT_TRUE(et);
    // Control and high bytes, to show that a string value passes through unchanged.
    std::string binary("\x01\xff\x7f", 3);
    _Styles* s = sheet("<sheet>"
                       "<style name=title><font-size>big</><left-indent>1e99</><hide>zzz</>"
                       "<foreground>" +
                       binary +
                       "</><width>-=1e99</></style>"
                       "<style name=chapter><select>sect</></style>"
                       "<style name=sect><select>chapter</><font-size>30</></style>"
                       "<style name=\"nowhere,p\"><font-size>99</></style>"
                       "</sheet>");
    ASSERT_TRUE(s);
    _StyleStruct* t = STYLESqueryStyle(s, nullptr, et, 3);
    // Text that is no number gives 0, and numbers too large for the 16-bit slot stop at 32767 or
    // -32768. A letter field takes the first letter without checking the word.
    EXPECT_EQ(STYLESinqIntegerItem(t, STYLE_FONT_SIZE), 0);
    EXPECT_EQ(STYLESinqIntegerItem(t, STYLE_LEFT_INDENT), 32767);
    EXPECT_EQ(STYLESinqIntegerItem(t, STYLE_WIDTH), -32768);
    EXPECT_EQ(STYLESinqCharItem(t, STYLE_HIDE), 'z');
    EXPECT_EQ(std::string(STYLESinqStringItem(t, STYLE_FOREGROUND)), binary);
    // The chapter takes the section's style, the section the chapter's (which gives nothing).
    EXPECT_EQ(STYLESinqIntegerItem(STYLESqueryStyle(s, nullptr, et, 5), STYLE_FONT_SIZE), 30);
    // The section's own 30 is not used here, because its select puts the chapter's style in its
    // place; the 30 is inherited from the chapter.
    EXPECT_EQ(STYLESinqIntegerItem(STYLESqueryStyle(s, nullptr, et, 8), STYLE_FONT_SIZE), 30);
    // Inherited as well: P does not stand in a nowhere element, so the 99 of "nowhere,p" is not
    // applied.
    EXPECT_EQ(STYLESinqIntegerItem(STYLESqueryStyle(s, nullptr, et, 11), STYLE_FONT_SIZE), 30);
}

TEST_F(StylesScaleTest, SplitMergesEachPrefixOfTheSelectedNames)
{
    _Et* et = book("b", sampleBook());
    ASSERT_TRUE(et);
    _Styles* s = sheet("<sheet><style name=sect><select>big,red</><left-indent>40</></style>"
                       "<style name=big><font-size>20</><foreground>green</></style>"
                       "<style name=\"big,red\"><foreground>red</></style>"
                       "<style name=chapter><left-indent>4</></style></sheet>");
    // The select big,red merges first big, then "big,red". Size 20 comes from the first, and the
    // second turns green into red because later prefixes win.
    _StyleStruct* st = STYLESqueryStyle(s, nullptr, et, 8);
    EXPECT_EQ(STYLESinqIntegerItem(st, STYLE_FONT_SIZE), 20);
    EXPECT_STREQ(STYLESinqStringItem(st, STYLE_FOREGROUND), "red");
    EXPECT_EQ(STYLESinqIntegerItem(st, STYLE_LEFT_INDENT), 4); // inherited, not the sect's own
}

TEST_F(StylesScaleTest, SetIntegerPointsKeepsTheSlotsRatio)
{
    _Et* et = book("b", sampleBook());
    _Styles* s = sheet("<sheet><style name=title><left-indent>10</></style></sheet>");
    STYLESsetUnitsPerPoint(s, 2.0);
    _StyleStruct* st = STYLESqueryStyle(s, nullptr, et, 3);
    // The slot holds 10 points and 20 units, a ratio of 2, so 12 points become 24 units.
    STYLESsetIntegerPointsItem(st, STYLE_LEFT_INDENT, 12);
    EXPECT_EQ(STYLESinqPointsIntegerItem(st, STYLE_LEFT_INDENT), 12);
    EXPECT_EQ(STYLESinqIntegerItem(st, STYLE_LEFT_INDENT), 24);
    STYLESsetUnitsPerPoint(s, 3.0);
    // The sheet gives no right indent, so there is no ratio to keep and the present units per
    // point apply: 12 * 3 = 36.
    STYLESsetIntegerPointsItem(st, STYLE_RIGHT_INDENT, 12);
    EXPECT_EQ(STYLESinqIntegerItem(st, STYLE_RIGHT_INDENT), 36);
    // A font size stays the same in points and device units, whatever the units per point are.
    STYLESsetIntegerPointsItem(st, STYLE_FONT_SIZE, 12);
    EXPECT_EQ(STYLESinqIntegerItem(st, STYLE_FONT_SIZE), 12);
    // Sets the device value alone; the points keep the 12 set before.
    STYLESsetIntegerItem(st, STYLE_FONT_SIZE, 7);
    EXPECT_EQ(STYLESinqPointsIntegerItem(st, STYLE_FONT_SIZE), 12);
    EXPECT_EQ(STYLESinqIntegerItem(st, STYLE_FONT_SIZE), 7);
    STYLESsetCharItem(st, STYLE_HIDE, 'c');
    STYLESsetStringItem(st, STYLE_TEXT_BEFORE, "* ");
    // The setters write into the cached style itself, so a new query returns the same style with
    // the values set by hand.
    EXPECT_EQ(STYLESqueryStyle(s, nullptr, et, 3), st);
    EXPECT_EQ(STYLESinqCharItem(st, STYLE_HIDE), 'c');
    EXPECT_STREQ(STYLESinqStringItem(st, STYLE_TEXT_BEFORE), "* ");
    // NULL clears the string, and the inquiry then gives NULL, not "".
    STYLESsetStringItem(st, STYLE_TEXT_BEFORE, nullptr);
    EXPECT_EQ(STYLESinqStringItem(st, STYLE_TEXT_BEFORE), nullptr);
}

} // namespace
