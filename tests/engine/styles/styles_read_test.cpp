// Reading sheet files: the vocabulary, its aliases, blanks, entities and the reports of bad
// input, each with its line.
#include "styles_fixture.h"

#include <cstring>
#include <string>

#include "engine/base/str.h"
#include "engine/base/utlattr.h"
#include "support/FileKind.h"

namespace {

// Parses small sheets given as text and checks what the reader keeps of them: soft fields as
// written, the sheet's attributes and the numbered reports. A test usually goes from sheet()
// through soft() to the STYLESinqSoft calls; where a resolved value matters it also compiles a
// sample book and asks STYLESqueryStyle. Reports gather in messages, from which texts() picks
// those of one number, so a test that reads several inputs and counts reports has to clear it in
// between.
class StylesReadTest : public StylesTest { };

// The name is given in upper case, because names are folded when a sheet is read: a style written
// name="para" is found as PARA.
_StyleSoftStruct* soft(_Styles* sheet, const char* name)
{
    return STYLESquerySoft(sheet, name, 0);
}

TEST_F(StylesReadTest, AliasesReadTheirFields)
{
    // Each tag here is another name of a field: display reads into STYLE_INLINE, split into
    // STYLE_SELECT, leading into STYLE_LINE_SPACING, bars into STYLE_VRULE.
    _Styles* s = sheet("<sheet levels=\"2\">\n"
                       "<style name=\"para\"><display>block</><split>X</><font>courier</>"
                       "<justify>center</><leading>9</><bars>before</><column>yes</></style>\n"
                       "</sheet>\n");
    ASSERT_TRUE(s);
    _StyleSoftStruct* p = soft(s, "PARA");
    ASSERT_TRUE(p);
    EXPECT_STREQ(STYLESinqSoftField(p, STYLE_INLINE), "block");
    EXPECT_STREQ(STYLESinqSoftField(p, STYLE_SELECT), "X");
    EXPECT_STREQ(STYLESinqSoftField(p, STYLE_FONT_FAMILY), "courier");
    EXPECT_STREQ(STYLESinqSoftField(p, STYLE_JUSTIFICATION), "center");
    EXPECT_STREQ(STYLESinqSoftField(p, STYLE_LINE_SPACING), "9");
    EXPECT_STREQ(STYLESinqSoftField(p, STYLE_VRULE), "before");
    // A flag has an inquiry of its own, and at this stage it is still the text as written, not yet
    // a bit.
    EXPECT_STREQ(STYLESinqSoftFlag(p, STYLE_FLAG_COLUMN), "yes");
    char levels[8] = "";
    EXPECT_TRUE(
        UTILgetAttr(STYLESinqSheetAttributes(s), "levels", levels, sizeof levels, strXtab_lower));
    EXPECT_STREQ(levels, "2");
    // gtest evaluates the streamed text only when the expectation fails, that is when there is an
    // entry, so messages[0] is never read from an empty list.
    EXPECT_TRUE(messages.empty()) << messages[0].second;
}

TEST_F(StylesReadTest, TrimmedFieldsLoseBlanksTextFieldsKeepThem)
{
    // The < in a<b does not open a tag b, and neither does the quoted one in the script: both stay
    // in the field's text.
    _Styles* s = sheet("<sheet><style name=p><font-size>  12  </><text-before>  [ </>"
                       "<text-after>a<b</><script>CAT('<', ME())</></style></sheet>");
    ASSERT_TRUE(s);
    _StyleSoftStruct* p = soft(s, "P");
    EXPECT_STREQ(STYLESinqSoftField(p, STYLE_FONT_SIZE), "12");
    EXPECT_STREQ(STYLESinqSoftField(p, STYLE_TEXT_BEFORE), "  [ ");
    EXPECT_STREQ(STYLESinqSoftField(p, STYLE_TEXT_AFTER), "a<b");
    EXPECT_STREQ(STYLESinqSoftField(p, STYLE_SCRIPT), "CAT('<', ME())");
}

// A field's text is joined from its pieces up to the value buffer's size and cut there.
TEST_F(StylesReadTest, FieldTextStopsAtTheValueBuffer)
{
    std::string longText(1500, 'x');
    // The single y marks a position: a piece lost or repeated while joining would shift it, which
    // a run of x alone would not show.
    longText[700] = 'y';
    _Styles* s = sheet("<sheet><style name=p><text-before>" + longText +
                       "</><text-after>a<b</></style></sheet>");
    ASSERT_TRUE(s);
    _StyleSoftStruct* p = soft(s, "P");
    // The buffer holds 1024 bytes, 1023 characters and the closing NUL; the other 477 of the 1500
    // are dropped and must not run into the next field.
    EXPECT_EQ(std::string(STYLESinqSoftField(p, STYLE_TEXT_BEFORE)), longText.substr(0, 1023));
    EXPECT_STREQ(STYLESinqSoftField(p, STYLE_TEXT_AFTER), "a<b");
}

TEST_F(StylesReadTest, EmptySheetHasTableDefaults)
{
    _Styles* s = sheet("<sheet></sheet>");
    ASSERT_TRUE(s);
    STYLESstartSoftGen(s);
    // No soft style exists, not even #DEFAULT, so the values below can only come from the built-in
    // defaults.
    EXPECT_FALSE(STYLESnextSoftGen(s, nullptr, nullptr));
    _Et* et = book("b", sampleBook());
    ASSERT_TRUE(et);
    _StyleStruct* st = STYLESqueryStyle(s, nullptr, et, 3);
    ASSERT_TRUE(st);
    EXPECT_EQ(STYLESinqIntegerItem(st, STYLE_FONT_SIZE), 12);
    EXPECT_EQ(STYLESinqIntegerItem(st, STYLE_LINE_SPACING), 14);
    EXPECT_EQ(STYLESinqCharItem(st, STYLE_FONT_WEIGHT), 'm');
    EXPECT_STREQ(STYLESinqStringItem(st, STYLE_CHARACTER_SET), "iso8859-1");
    EXPECT_STREQ(STYLESinqStringItem(st, STYLE_FOREGROUND), "black");
    // The font family has no default, and an unset string is NULL, not "".
    EXPECT_EQ(STYLESinqStringItem(st, STYLE_FONT_FAMILY), nullptr);
}

TEST_F(StylesReadTest, SecondDefinitionReplacesFirstAndIsReported)
{
    // TITLE and title fold to the same name, which makes the second style a redefinition; the
    // report gives the folded name and the written one.
    _Styles* s = sheet("<sheet><style name=TITLE><font-size>10</></style>\n"
                       "<style name=title><font-size>20</></style></sheet>");
    ASSERT_TRUE(s);
    EXPECT_STREQ(STYLESinqSoftField(soft(s, "TITLE"), STYLE_FONT_SIZE), "20");
    // An ASSERT, because the next check indexes the first report.
    ASSERT_EQ(texts(2182).size(), 1u);
    EXPECT_NE(texts(2182)[0].find("TITLE (written title)"), std::string::npos) << texts(2182)[0];
}

// Bad input: each report names its line, and the sound part of the sheet loads.
TEST_F(StylesReadTest, BadInputIsReportedWithItsLineAndTheRestLoads)
{
    _Styles* s = sheet("<sheet>\n"
                       "<style name=a>\n"
                       "<colour>red</>\n" // line 3: no such field
                       "stray<font-size>11</>\n" // line 4: text outside a field
                       "</style>\n"
                       "<paragraph>x</paragraph>\n" // line 6: not a style
                       "<style name=b><font-weight>bold</></style>\n"
                       "</sheet>\n");
    ASSERT_TRUE(s);
    // This field follows the stray text on the same line, so the reader goes on right after the
    // bad part.
    EXPECT_STREQ(STYLESinqSoftField(soft(s, "A"), STYLE_FONT_SIZE), "11");
    EXPECT_STREQ(STYLESinqSoftField(soft(s, "B"), STYLE_FONT_WEIGHT), "bold");
    ASSERT_EQ(texts(2180).size(), 1u);
    EXPECT_NE(texts(2180)[0].find("line 3"), std::string::npos) << texts(2180)[0];
    EXPECT_NE(texts(2180)[0].find("colour"), std::string::npos);
    // A count of one also shows that the x inside the unknown paragraph element is not reported a
    // second time as stray text.
    ASSERT_EQ(texts(2181).size(), 1u);
    EXPECT_NE(texts(2181)[0].find("line 4"), std::string::npos) << texts(2181)[0];
    ASSERT_EQ(texts(2183).size(), 1u);
    EXPECT_NE(texts(2183)[0].find("line 6"), std::string::npos) << texts(2183)[0];
}

TEST_F(StylesReadTest, MissingFileIsReported)
{
    EXPECT_EQ(STYLESnewFromFile(nullptr, (dir + "/none.v").c_str()), nullptr);
    EXPECT_EQ(STYLESnewFromFile(nullptr, dir.c_str()), nullptr);
    EXPECT_EQ(texts(2000).size(), 2u);
}

// A sheet that is no file, or past what a sheet can hold, is refused at once with the file and
// the reason; one of NULs, as a crash leaves one, says so a few times and then how often.
TEST_F(StylesReadTest, ASheetThatIsNoFileIsRefusedWithTheReason)
{
    // 16 * 1048576 = 16777216, the number in the PastBound message; the two have to change
    // together.
    const size_t bound = 16u << 20;
    const struct {
        FileKind kind;
        const char* said; // in the report of the file (2000), or of the NULs (4592)
        int number;
    } cases[] = {
        {FileKind::Fifo, ": is a named pipe, not a file", 2000},
        {FileKind::Folder, ": is a folder", 2000},
        {FileKind::Device, ": is a device, not a file", 2000},
        {FileKind::PastBound, ": larger than 16777216 bytes", 2000},
        {FileKind::Nuls, "NUL character read as a space (and 1048573 more like it, left out)",
         4592},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fileKindName(c.kind));
        // Reports of the case before would spoil the counts below.
        messages.clear();
        std::string path = dir + "/kind.v";
        makeFileKind(path, c.kind, "", c.kind == FileKind::Nuls ? 1u << 20 : bound);
        EXPECT_EQ(STYLESnewFromFile(nullptr, path.c_str()), nullptr);
        std::vector<std::string> said = texts(c.number);
        // A refused file gives one report. The 1048576 NULs give four: three single ones and a
        // last one that counts the other 1048573, which is why the text is looked for in the last
        // report.
        ASSERT_EQ(said.size(), c.number == 2000 ? 1u : 4u);
        std::string expected = c.number == 2000 ? path + c.said : c.said;
        EXPECT_NE(said.back().find(expected), std::string::npos) << said.back();
    }
}

TEST_F(StylesReadTest, EntitiesExpandForUseAndStayReferencesForEditing)
{
    std::string text = "<!DOCTYPE sheet [\n<!ENTITY mono CDATA \"courier\">\n]>\n"
                       "<sheet><style name=title><font-family>&mono;</></style></sheet>\n";
    _Styles* use = sheet(text);
    ASSERT_TRUE(use);
    EXPECT_STREQ(STYLESinqSoftField(soft(use, "TITLE"), STYLE_FONT_FAMILY), "courier");
    _Ilist* entities = nullptr;
    std::string path = write("edit.v", text);
    _Styles* edit =
        keep(STYLESnewFromFileWithAll(nullptr, path.c_str(), &entities, nullptr, nullptr));
    ASSERT_TRUE(edit);
    EXPECT_TRUE(entities);
    // Read for editing, the reference stays in the value as the byte 0x1C followed by the entity's
    // name, so it can be told from plain text.
    EXPECT_STREQ(STYLESinqSoftField(soft(edit, "TITLE"), STYLE_FONT_FAMILY), "\x1C"
                                                                             "mono");
    // The resolution still sees the entity's text.
    _Et* et = book("b", sampleBook());
    ASSERT_TRUE(et);
    EXPECT_STREQ(STYLESinqStringItem(STYLESqueryStyle(edit, nullptr, et, 3), STYLE_FONT_FAMILY),
                 "courier");
}

} // namespace
