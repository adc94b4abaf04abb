// Named styles, qualified chains and the editing interface.
#include "styles_fixture.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "engine/base/stp.h"
#include "engine/styles/styles_private.h"

namespace {

// Gives each test a new sheet s to build styles in with make. chain then shows the links that hang
// on a base name, and found shows what the lookup by fit returns. Names are stored in capitals,
// however they were given.
class StylesSoftTest : public StylesTest {
protected:
    void SetUp() override
    {
        StylesTest::SetUp();
        s = keep(STYLESnew());
        ASSERT_TRUE(s);
    }
    _StyleSoftStruct* make(const char* name) { return STYLESquerySoft(s, name, 1); }
    // The names along the chain of a base.
    std::vector<std::string> chain(const char* base)
    {
        std::vector<std::string> out;
        // The pool is searched directly, not through STYLESquerySoft, because that call gives null
        // for a base that exists only as a placeholder, though its chain is filled.
        _StyleSoftStruct* b = (_StyleSoftStruct*)STRPOOLfind(s->softStyles, base);
        // The walk begins after the base, so the base's own name is not in the result. The limit
        // of 100 ends the walk if the links ever run in a circle; the comparison then fails
        // instead of the test hanging.
        for (_StyleSoftStruct* q = b ? b->nextQualified : nullptr; q && out.size() < 100;
             q = q->nextQualified)
            out.push_back(q->name ? q->name : "?");
        return out;
    }
    std::string found(const char* text)
    {
        _StyleSoftStruct* st = _STYLESfindSoftStyle(s, text);
        return st ? st->name : "(none)";
    }
    _Styles* s = nullptr;
};

// A style fits when the wanted text equals its name or ends with it right after a comma, and of
// several fits the longest wins. CHAPTER,SECTION,TITLE ends with both TITLE and SECTION,TITLE, so
// it gets the latter. SECTION is only the front part of a name, which is no fit.
TEST_F(StylesSoftTest, QualifiedLookupPrefersTheLongestFit)
{
    make("title");
    make("section,title");
    const std::pair<const char*, const char*> cases[] = {
        {"SECTION,TITLE", "SECTION,TITLE"},
        {"CHAPTER,SECTION,TITLE", "SECTION,TITLE"},
        {"APPENDIX,TITLE", "TITLE"},
        {"XSECTION,TITLE", "TITLE"}, // a fit starts right after a comma
        {"TITLE", "TITLE"},
        {"SECTION", "(none)"},
    };
    for (auto& c : cases)
        EXPECT_EQ(found(c.first), c.second) << c.first;
    make("chapter,section,title");
    EXPECT_EQ(found("BOOK,CHAPTER,SECTION,TITLE"), "CHAPTER,SECTION,TITLE");
}

TEST_F(StylesSoftTest, QualifiedStyleAloneLeavesAPlaceholder)
{
    // The chain needs a record for the base TITLE to hang on, so one comes into being without
    // counting as a style: neither the lookup, the exact query nor the walk over the styles shows
    // it.
    make("section,title");
    EXPECT_EQ(found("TITLE"), "(none)");
    EXPECT_EQ(found("SECTION,TITLE"), "SECTION,TITLE");
    EXPECT_EQ(STYLESquerySoft(s, "title", 0), nullptr);
    int named = 0;
    STYLESstartSoftGen(s);
    while (STYLESnextSoftGen(s, nullptr, nullptr))
        named++;
    EXPECT_EQ(named, 1);
}

// Names with more commas come first, so a walk from the front meets the longest fit first; names
// with equally many commas keep the order in which they were linked. Here SECTION stands before
// APPENDIX because it was made earlier.
TEST_F(StylesSoftTest, ChainsOrderByCommasThenByLinking)
{
    make("chapter,section,title");
    make("section,title");
    make("appendix,title");
    EXPECT_EQ(chain("TITLE"), (std::vector<std::string> {"CHAPTER,SECTION,TITLE", "SECTION,TITLE",
                                                         "APPENDIX,TITLE"}));
    _Styles* other = keep(STYLESnew());
    // make and chain work on the member s, so the second sheet is swapped in to be built and read
    // by the same helpers.
    std::swap(s, other);
    make("appendix,title");
    make("section,title");
    make("chapter,section,title");
    EXPECT_EQ(chain("TITLE"), (std::vector<std::string> {"CHAPTER,SECTION,TITLE", "APPENDIX,TITLE",
                                                         "SECTION,TITLE"}));
}

// Linking a style a second time without clearing must leave the chain as it was.
// A sheet read links each qualified style to its base once, whether the base comes before it,
// after it or not at all; a qualified style read again replaces the earlier one in the chain.
TEST_F(StylesSoftTest, AReadSheetLinksEachQualifiedStyleOnce)
{
    s = sheet("<sheet><style name=\"sect,title\"><font-size>10</></style>\n"
              "<style name=title><font-size>8</></style>\n"
              "<style name=\"chapter,sect,title\"><font-size>14</></style>\n"
              "<style name=\"SECT,TITLE\"><font-size>20</></style>\n"
              "<style name=\"note,para\"><font-size>7</></style></sheet>");
    ASSERT_TRUE(s);
    EXPECT_EQ(chain("TITLE"), (std::vector<std::string>{"CHAPTER,SECT,TITLE", "SECT,TITLE"}));
    EXPECT_EQ(chain("PARA"), (std::vector<std::string>{"NOTE,PARA"}));
    // X,SECT,TITLE has no style of its own and falls to SECT,TITLE, so it shows that the 20 read
    // last is in force and not the earlier 10.
    for (auto [text, size] : {std::pair<const char*, const char*>{"X,SECT,TITLE", "20"},
                              {"CHAPTER,SECT,TITLE", "14"},
                              {"TITLE", "8"},
                              {"NOTE,PARA", "7"}}) {
        _StyleSoftStruct* st = _STYLESfindSoftStyle(s, text);
        ASSERT_TRUE(st) << text;
        EXPECT_STREQ(STYLESinqSoftField(st, STYLE_FONT_SIZE), size) << text;
    }
    EXPECT_EQ(_STYLESfindSoftStyle(s, "PARA"), nullptr);
}

TEST_F(StylesSoftTest, LinkingTwiceKeepsTheChainSound)
{
    // Each make has already linked its style, so the next three calls repeat links that exist. A
    // repeat that inserted again would show a name twice or close the chain into a circle.
    _StyleSoftStruct* a = make("a,title");
    make("b,title");
    make("c,d,title");
    _STYLESsetupQualStyle(s, a);
    _STYLESsetupQualStyles(s, 0);
    _STYLESsetupQualStyles(s, 0);
    EXPECT_EQ(chain("TITLE"), (std::vector<std::string> {"C,D,TITLE", "A,TITLE", "B,TITLE"}));
    // With 1 the links are cleared and built again. Only the length is compared here, so a lost or
    // doubled style shows but not a changed order.
    _STYLESsetupQualStyles(s, 1);
    EXPECT_EQ(chain("TITLE").size(), 3u);
}

TEST_F(StylesSoftTest, QuerySoftFindsOnlyTheExactName)
{
    make("title");
    _StyleSoftStruct* st = make("section,title");
    EXPECT_EQ(STYLESquerySoft(s, "section,title", 0), st);
    EXPECT_EQ(STYLESquerySoft(s, "appendix,title", 0), nullptr);
    EXPECT_EQ(found("APPENDIX,TITLE"), "TITLE");
    EXPECT_EQ(STYLESquerySoft(s, "SECTION,TITLE", 1), st); // found, not made again
    EXPECT_TRUE(messages.empty());
}

TEST_F(StylesSoftTest, DeleteSkipsAndRemakesWithoutDuplicate)
{
    _StyleSoftStruct* t = make("title");
    make("section,title");
    STYLESdeleteSoftStyle(t);
    std::set<std::string> names;
    char* name;
    STYLESstartSoftGen(s);
    while (STYLESnextSoftGen(s, nullptr, &name))
        names.insert(name);
    EXPECT_EQ(names, (std::set<std::string> {"SECTION,TITLE"}));
    // The qualified style stays reachable through its base's placeholder.
    EXPECT_EQ(found("SECTION,TITLE"), "SECTION,TITLE");
    EXPECT_EQ(found("TITLE"), "(none)");
    _StyleSoftStruct* again = make("title");
    // The name gets a new record, so a pointer taken before the deletion does not come to mean the
    // new style.
    EXPECT_NE(again, t);
    EXPECT_TRUE(texts(2182).empty());
    EXPECT_EQ(found("SECTION,TITLE"), "SECTION,TITLE");
    EXPECT_EQ(found("APPENDIX,TITLE"), "TITLE");
}

TEST_F(StylesSoftTest, RenamingAGroupLeavesItsStylesWithoutGroupTexts)
{
    _Et* et = book("b", sampleBook());
    _StyleSoftStruct* g = STYLESqueryGroup(s, "heads", 1);
    STYLESsetSoftField(g, STYLE_FONT_WEIGHT, "bold");
    _StyleSoftStruct* t = make("title");
    STYLESsetSoftGroup(t, "heads");
    EXPECT_EQ(STYLESqueryGroup(s, "heads", 0), g);
    EXPECT_EQ(STYLESinqSoftGroup(t), std::string("heads"));
    EXPECT_EQ(STYLESinqGroupName(g), std::string("heads"));
    EXPECT_EQ(STYLESinqGroupName(t), nullptr);
    EXPECT_EQ(STYLESinqSoftGroup(g), nullptr);
    EXPECT_EQ(STYLESinqCharItem(STYLESqueryStyle(s, nullptr, et, 3), STYLE_FONT_WEIGHT), 'b');
    STYLESrenameSoftStyle(g, "heading");
    // Element 3 was resolved before the rename, so the sheet is reset to have it resolved anew;
    // the weight then falls from the group's 'b' to the default 'm'.
    STYLESreset(s);
    EXPECT_EQ(STYLESinqCharItem(STYLESqueryStyle(s, nullptr, et, 3), STYLE_FONT_WEIGHT), 'm');
    EXPECT_EQ(STYLESqueryGroup(s, "heads", 0), nullptr);
    EXPECT_EQ(STYLESqueryGroup(s, "heading", 0), g);
}

TEST_F(StylesSoftTest, RenamingAStyleRelinksTheChains)
{
    make("title");
    _StyleSoftStruct* q = make("section,title");
    STYLESrenameSoftStyle(q, "chapter,head");
    EXPECT_EQ(STYLESinqSoftName(q), std::string("CHAPTER,HEAD"));
    EXPECT_EQ(found("SECTION,TITLE"), "TITLE");
    EXPECT_EQ(found("BOOK,CHAPTER,HEAD"), "CHAPTER,HEAD");
    EXPECT_TRUE(chain("TITLE").empty());
}

// The origin is the record whose text supplied a value, and how tells the way it came: 0 from the
// element's own style, 2 from its group, 3 from an enclosing element.
TEST_F(StylesSoftTest, OriginTellsWhichStyleGivesAValue)
{
    _Et* et = book("b", sampleBook());
    _StyleSoftStruct* chapter = make("chapter");
    STYLESsetSoftField(chapter, STYLE_FONT_SIZE, "14");
    STYLESsetSoftField(chapter, STYLE_SPACE_BEFORE, "4");
    _StyleSoftStruct* p = make("p");
    STYLESsetSoftGroup(p, "body");
    _StyleSoftStruct* body = STYLESqueryGroup(s, "body", 1);
    STYLESsetSoftField(body, STYLE_JUSTIFICATION, "full");
    _StyleSoftStruct* root = make("#root");
    STYLESsetSoftField(root, STYLE_FOREGROUND, "grey");
    int how = -1;
    _StyleStruct* title = STYLESqueryStyle(s, nullptr, et, 6); // the first chapter's title
    // The title has no style of its own and font size is inherited, so the value leads back to the
    // chapter around it. Space before is not inherited, and for that the same title has no origin.
    EXPECT_EQ(STYLESqueryOrigin(s, title, STYLE_FONT_SIZE, 0, &how), chapter);
    EXPECT_EQ(how, 3);
    EXPECT_EQ(STYLESqueryOrigin(s, title, STYLE_SPACE_BEFORE, 0, &how), nullptr);
    _StyleStruct* chap = STYLESqueryStyle(s, nullptr, et, 5);
    EXPECT_EQ(STYLESqueryOrigin(s, chap, STYLE_SPACE_BEFORE, 0, &how), chapter);
    EXPECT_EQ(how, 0);
    _StyleStruct* para = STYLESqueryStyle(s, nullptr, et, 11);
    EXPECT_EQ(STYLESqueryOrigin(s, para, STYLE_JUSTIFICATION, 0, &how), body);
    EXPECT_EQ(how, 2);
    EXPECT_EQ(STYLESqueryOrigin(s, para, STYLE_FOREGROUND, 0, &how), root);
    // The 1 says that the number is a flag's and not a field's. No style here sets this flag, so
    // there is no origin.
    EXPECT_EQ(STYLESqueryOrigin(s, para, STYLE_FLAG_COLUMN, 1, &how), nullptr);
}

TEST_F(StylesSoftTest, TextsAndCommentsArePooledCopies)
{
    _StyleSoftStruct* t = make("title");
    char text[] = "bold";
    STYLESsetSoftField(t, STYLE_FONT_WEIGHT, text);
    text[0] = 'x';
    EXPECT_STREQ(STYLESinqSoftField(t, STYLE_FONT_WEIGHT), "bold");
    STYLESsetSoftFlag(t, STYLE_FLAG_COLUMN, "yes");
    STYLESsetStyleComment(t, "heads");
    STYLESsetFieldComment(t, STYLE_FONT_WEIGHT, "strong");
    STYLESsetFlagComment(t, STYLE_FLAG_COLUMN, "side by side");
    STYLESsetSheetComment(s, "sheet");
    STYLESsetSheetAttributes(s, "levels=3");
    EXPECT_STREQ(STYLESinqSoftFlag(t, STYLE_FLAG_COLUMN), "yes");
    EXPECT_STREQ(STYLESinqStyleComment(t), "heads");
    EXPECT_STREQ(STYLESinqFieldComment(t, STYLE_FONT_WEIGHT), "strong");
    EXPECT_STREQ(STYLESinqFlagComment(t, STYLE_FLAG_COLUMN), "side by side");
    EXPECT_STREQ(STYLESinqSheetComment(s), "sheet");
    EXPECT_STREQ(STYLESinqSheetAttributes(s), "levels=3");
    EXPECT_EQ(STYLESinqDatabaseFromSoftStyle(t), s);
    STYLESsetSoftField(t, STYLE_FONT_WEIGHT, nullptr);
    EXPECT_EQ(STYLESinqSoftField(t, STYLE_FONT_WEIGHT), nullptr);
    EXPECT_EQ(STYLESinqSoftField(nullptr, STYLE_FONT_WEIGHT), nullptr);
    EXPECT_EQ(STYLESinqSoftName(nullptr), nullptr);
    make("#cdata");
    STYLESdeleteCdata(s);
    EXPECT_EQ(STYLESquerySoft(s, "#CDATA", 0), nullptr);
}

// A style keeps places for the rows it sets only: setting, replacing and clearing rows in any
// order, the flag row among them, leaves each row its own text.
TEST_F(StylesSoftTest, EveryRowKeepsItsTextWhateverTheOrderOfEditing)
{
    _StyleSoftStruct* t = make("para");
    // Expected text of each slot, empty for a row that is not set. Slots run through the fields
    // first and then the flags, so a flag's slot is its number plus STYLE_FIELD_COUNT.
    std::vector<std::string> model(STYLE_SLOT_COUNT);
    auto set = [&](int slot, const std::string& text) {
        if (slot < STYLE_FIELD_COUNT)
            STYLESsetSoftField(t, (StyleFields)slot, text.empty() ? nullptr : text.c_str());
        else
            STYLESsetSoftFlag(t, (StyleFlagFields)(slot - STYLE_FIELD_COUNT),
                              text.empty() ? nullptr : text.c_str());
        model[slot] = text;
    };
    auto check = [&](const char* when) {
        for (int slot = 0; slot < STYLE_SLOT_COUNT; slot++) {
            const char* got = slot < STYLE_FIELD_COUNT
                                  ? STYLESinqSoftField(t, (StyleFields)slot)
                                  : STYLESinqSoftFlag(t, (StyleFlagFields)(slot - STYLE_FIELD_COUNT));
            EXPECT_EQ(got ? got : "", model[slot]) << when << ", slot " << slot;
        }
    };
    // Every seventh slot from 3 (mod 31) visits the slots out of order, first and last included.
    for (int i = 0, slot = 3; i < STYLE_SLOT_COUNT; i++, slot = (slot + 7) % STYLE_SLOT_COUNT)
        set(slot, "v" + std::to_string(slot));
    check("all set");
    for (int slot = 0; slot < STYLE_SLOT_COUNT; slot += 2)
        set(slot, "");
    check("even ones cleared");
    // Goes down from 30 in steps of 3, eleven slots in all. The even ones, such as 30 and 24, were
    // cleared and come in anew; the odd ones, such as 27, still have a text that is replaced.
    for (int slot = STYLE_SLOT_COUNT - 1; slot >= 0; slot -= 3)
        set(slot, "w" + std::to_string(slot));
    check("some set again");

    // Edits to a second style are mixed with one to the first, to show that neither disturbs the
    // other's rows. The flag is set first although its slot lies behind those of all fields.
    _StyleSoftStruct* fresh = make("note");
    set(STYLE_SELECT, "");
    STYLESsetSoftFlag(fresh, STYLE_FLAG_COLUMN, "yes");
    STYLESsetSoftField(fresh, STYLE_FONT_FAMILY, "times");
    STYLESsetSoftField(fresh, STYLE_SELECT, "x");
    EXPECT_STREQ(STYLESinqSoftField(fresh, STYLE_FONT_FAMILY), "times");
    EXPECT_STREQ(STYLESinqSoftField(fresh, STYLE_SELECT), "x");
    EXPECT_STREQ(STYLESinqSoftFlag(fresh, STYLE_FLAG_COLUMN), "yes");
    EXPECT_EQ(STYLESinqSoftField(fresh, STYLE_FONT_SIZE), nullptr);
    check("after another style's edits");
}

TEST_F(StylesSoftTest, FieldTableAnswersEditors)
{
    char* name = nullptr;
    StyleValueType type = STYLE_TYPE_FLAG;
    char inherited = 0;
    void* def = nullptr;
    char** values = nullptr;
    const char* data = VORDIX_SOURCE_DIR "/data/jqr";
    StyleFieldEntry* row =
        STYLESqueryFieldEntry(nullptr, data, STYLE_HIDE, &name, &type, &inherited, &def, &values);
    EXPECT_STREQ(name, "hide");
    EXPECT_EQ(type, STYLE_TYPE_CHARACTER);
    EXPECT_TRUE(inherited);
    // A one-letter default is stored in the pointer itself, here 'o' for off, so it is compared as
    // a number and must not be followed as an address.
    EXPECT_EQ((intptr_t)def, 'o');
    ASSERT_TRUE(values);
    std::vector<std::string> list;
    for (char** v = values; *v; ++v)
        list.push_back(*v);
    EXPECT_EQ(list, (std::vector<std::string> {"off", "text", "children", "all"}));
    EXPECT_EQ(row->field, STYLE_HIDE);
    // Outputs that are not wanted may be null. inherited still holds true from the hide row, so
    // the false below is a fresh answer.
    STYLESqueryFieldEntry(nullptr, data, STYLE_FIRST_INDENT, &name, nullptr, &inherited, nullptr,
                          nullptr);
    EXPECT_STREQ(name, "first-indent");
    EXPECT_FALSE(inherited);
    name = nullptr;
    StyleFieldEntry* end = STYLESqueryFieldEntry(nullptr, data, (StyleFields)30, &name, nullptr,
                                                 nullptr, nullptr, nullptr);
    EXPECT_EQ(end->names, nullptr);
    EXPECT_EQ(name, nullptr);
    STYLESqueryFlagEntry(nullptr, STYLE_FLAG_COLUMN, &name, &inherited, &def);
    EXPECT_STREQ(name, "column");
    EXPECT_TRUE(inherited);
    EXPECT_EQ(def, nullptr);
    // Every one-letter field has a value list whose names begin with different letters, apart
    // from the break fields' on and off, which are stored as 't' and 'f'.
    for (StyleFieldEntry* r = style_table; r->names; ++r) {
        if (r->valueType != STYLE_TYPE_CHARACTER)
            continue;
        ASSERT_TRUE(r->valueList) << r->names[0];
        // A value is stored as one letter, so two names with the same first letter could not be
        // told apart. For hide the letters are o, t, c and a: four letters for four names.
        std::set<char> letters;
        int count = 0;
        for (char** v = r->valueList; *v; ++v, ++count)
            if (r->valueListId != 7 || (strcmp(*v, "on") != 0 && strcmp(*v, "off") != 0))
                letters.insert(**v);
        EXPECT_GE(count, 2) << r->names[0];
        // on and off were counted but kept out of the letters, so list 7 gets 2 added: with two
        // further names that would be 2 + 2 against 4. The sum fits only if both are in the list.
        EXPECT_EQ(letters.size() + (r->valueListId == 7 ? 2 : 0), (size_t)count) << r->names[0];
    }
}

} // namespace
