// Writing sheets: the written form, the round trip of a sheet read for editing (comments,
// entities, groups, qualified styles, markup characters in texts) and safe saving.
#include "styles_fixture.h"

#include <sys/stat.h>

#include <cstdio>
#include <map>

#include "engine/base/ili.h"
#include "support/ReadFile.h"
#include "support/SaveCases.h"

namespace {

// Helpers for checking that writing loses nothing: records turns a sheet into a map of names and
// texts, so two sheets compare with one equality, and writeOut saves a sheet in the test's folder
// and gives back the path to read it from.
class StylesWriteTest : public StylesTest {
protected:
    // Every named style and group with its texts and comments, in a comparable form.
    static std::map<std::string, std::string> records(_Styles* s)
    {
        std::map<std::string, std::string> out;
        auto texts = [](_StyleSoftStruct* st) {
            std::string t;
            // The table ends with a row whose names are null. Flags and fields are numbered
            // separately, so the row's type decides which readers its number is given to.
            for (const StyleFieldEntry* row = style_table; row->names; ++row) {
                const char* v = row->valueType == STYLE_TYPE_FLAG
                                    ? STYLESinqSoftFlag(st, (StyleFlagFields)row->field)
                                    : STYLESinqSoftField(st, (StyleFields)row->field);
                const char* c = row->valueType == STYLE_TYPE_FLAG
                                    ? STYLESinqFlagComment(st, (StyleFlagFields)row->field)
                                    : STYLESinqFieldComment(st, (StyleFields)row->field);
                if (v)
                    t += std::string(row->names[0]) + "=" + v + ";";
                // Asked apart from the value, so a comment on a row without a text also counts in
                // the comparison.
                if (c)
                    t += std::string("/*") + c + "*/";
            }
            if (STYLESinqStyleComment(st))
                t += std::string("//") + STYLESinqStyleComment(st);
            if (STYLESinqSoftGroup(st))
                t += std::string(" group ") + STYLESinqSoftGroup(st);
            return t;
        };
        _StyleSoftStruct* st;
        char* name;
        STYLESstartSoftGen(s);
        // The keys begin with "style " or "group ", so a style and a group of the same name do not
        // overwrite each other in the map.
        while (STYLESnextSoftGen(s, &st, &name))
            out[std::string("style ") + name] = texts(st);
        STYLESstartGroupGen(s);
        while (STYLESnextGroupGen(s, &st, &name))
            out[std::string("group ") + name] = texts(st);
        return out;
    }
    std::string writeOut(_Styles* s, const std::string& name)
    {
        std::string path = dir + "/" + name;
        // A failed save is noted but does not stop the helper; the caller still gets the path.
        EXPECT_EQ(STYLESwriteToFile(s, path.c_str()), 1);
        return path;
    }
};

TEST_F(StylesWriteTest, WrittenForm)
{
    _Styles* s = keep(STYLESnewWithAll(nullptr, nullptr));
    _StyleSoftStruct* t = STYLESquerySoft(s, "title", 1);
    STYLESsetSoftField(t, STYLE_FONT_SIZE, "14");
    STYLESsetSoftField(t, STYLE_TEXT_BEFORE, " > ");
    STYLESsetSoftFlag(t, STYLE_FLAG_COLUMN, "yes");
    STYLESsetStyleComment(t, "headings");
    STYLESsetFieldComment(t, STYLE_FONT_SIZE, "big");
    STYLESsetSheetComment(s, "sample");
    // Values whose outer blanks do not matter stand between tabs, but " > " is written tight
    // against its tags, as added tabs would become part of the text.
    EXPECT_EQ(readFile(writeOut(s, "w.v")), "<!--sample-->\n\n"
                                            "<sheet>\n\n"
                                            "<!--headings-->\n"
                                            "<style name=\"TITLE\">\n"
                                            "\t<!--big-->\n"
                                            "\t<font-size>\t14\t</>\n"
                                            "\t<text-before> > </>\n"
                                            "\t<column>\tyes\t</>\n"
                                            "</style>\n\n"
                                            "\n\n</sheet>\n\n");
}

// Holds what writing could lose: entities, one of them with double quotes inside, references for
// markup characters, comments on the sheet, a style and a field, a group, qualified names and a
// script with a quoted <.
const char* const editSheet =
    "<!-- house style -->\n"
    "<!DOCTYPE sheet [\n"
    "<!ENTITY mono CDATA \"courier\">\n"
    "<!ENTITY quote CDATA 'say \"hi\"'>\n"
    "]>\n"
    "<sheet levels=\"2\">\n"
    "<group name=heads><font-weight>bold</></group>\n"
    "<!-- all titles -->\n"
    "<style name=title group=heads>\n"
    "  <!-- one size up -->\n"
    "  <font-size>+=2</>\n"
    "  <font-family>&mono;</>\n"
    "</style>\n"
    "<style name=\"sect,title\"><font-slant>italic</><text-after> &#60;&#38;&#62; </></style>\n"
    "<style name=p><script>CAT('<', ME(), '&#38;')</><text-before>&quote;</>"
    "<column>no</></style>\n"
    "<style name=\"title,#query\"><font-video>inverse</></style>\n"
    "</sheet>\n";

// Read for editing, written, read again: the same records, and the same resolved style for
// every element of a book, whether the copy is read for editing or for use.
TEST_F(StylesWriteTest, EditRoundTripKeepsEverything)
{
    _Et* et = book("b", sampleBook());
    ASSERT_TRUE(et);
    _Styles* first = sheet(editSheet, true);
    ASSERT_TRUE(first);
    // The text after << is worked out only when the check fails, and then the list has a first
    // message to read.
    EXPECT_TRUE(messages.empty()) << messages[0].second;
    EXPECT_STREQ(STYLESinqSheetComment(first), " house style ");
    _StyleSoftStruct* titles = STYLESquerySoft(first, "TITLE", 0);
    EXPECT_STREQ(STYLESinqStyleComment(titles), " all titles ");
    EXPECT_STREQ(STYLESinqFieldComment(titles, STYLE_FONT_SIZE), " one size up ");
    // A comment belongs to the row right after it, so the one before font-size must not reach
    // font-family.
    EXPECT_EQ(STYLESinqFieldComment(titles, STYLE_FONT_FAMILY), nullptr);
    EXPECT_STREQ(STYLESinqSoftField(STYLESquerySoft(first, "SECT,TITLE", 0), STYLE_TEXT_AFTER),
                 " <&> ");
    std::string path = writeOut(first, "copy.v");
    // The file is read both ways: again for editing, which keeps the comments and so can be
    // compared by records, and used for plain use, compared only by resolved styles.
    _Styles* again =
        keep(STYLESnewFromFileWithAll(nullptr, path.c_str(), nullptr, nullptr, nullptr));
    _Styles* used = keep(STYLESnewFromFile(nullptr, path.c_str()));
    ASSERT_TRUE(again && used) << readFile(path);
    EXPECT_TRUE(messages.empty()) << messages[0].second << "\n" << readFile(path);
    EXPECT_EQ(records(again), records(first)) << readFile(path);
    EXPECT_STREQ(STYLESinqSheetComment(again), STYLESinqSheetComment(first));
    EXPECT_STREQ(STYLESinqSheetAttributes(again), STYLESinqSheetAttributes(first));
    for (EtElement el = 1; el <= ETgetLast(et, 1); el++) {
        std::string want = describe(STYLESqueryStyle(first, nullptr, et, el));
        EXPECT_EQ(describe(STYLESqueryStyle(again, nullptr, et, el)), want) << el;
        EXPECT_EQ(describe(STYLESqueryStyle(used, nullptr, et, el)), want) << el;
        // The sheet has a style for title under #query, which the queries without a qualifier
        // would not bring out.
        want = describe(STYLESqueryStyle(first, "#query", et, el));
        EXPECT_EQ(describe(STYLESqueryStyle(again, "#query", et, el)), want) << el;
    }
    // Spot checks of what the comparison covers.
    _StyleStruct* title = STYLESqueryStyle(used, nullptr, et, 3);
    // Element 3 is a title: courier comes from the entity mono and 'b' from the group heads, so
    // both survived the way through the file.
    EXPECT_STREQ(STYLESinqStringItem(title, STYLE_FONT_FAMILY), "courier");
    EXPECT_EQ(STYLESinqCharItem(title, STYLE_FONT_WEIGHT), 'b');
    EXPECT_STREQ(STYLESinqStringItem(STYLESqueryStyle(used, nullptr, et, 11), STYLE_TEXT_BEFORE),
                 "say \"hi\"");
}

TEST_F(StylesWriteTest, EditedSheetRoundTrips)
{
    _Et* et = book("b", sampleBook());
    _Styles* s = sheet(editSheet, true);
    ASSERT_TRUE(s);
    _StyleSoftStruct* chapter = STYLESquerySoft(s, "chapter", 1);
    STYLESsetSoftField(chapter, STYLE_LEFT_INDENT, "12");
    // Written as it stands, the </> would end the field early and the & could start a reference.
    STYLESsetSoftField(chapter, STYLE_TEXT_BEFORE, "</> -- & <b>");
    STYLESsetStyleComment(chapter, "added -- later-");
    STYLESrenameSoftStyle(STYLESquerySoft(s, "sect,title", 0), "chapter,title");
    STYLESdeleteSoftStyle(STYLESquerySoft(s, "p", 0));
    std::string path = writeOut(s, "edited.v");
    _Styles* again =
        keep(STYLESnewFromFileWithAll(nullptr, path.c_str(), nullptr, nullptr, nullptr));
    ASSERT_TRUE(again);
    EXPECT_TRUE(messages.empty()) << messages[0].second << "\n" << readFile(path);
    // A comment cannot hold "--" nor end in "-": such dashes come back with a blank between.
    EXPECT_STREQ(STYLESinqStyleComment(STYLESquerySoft(again, "chapter", 0)), "added - - later- ");
    // The comment came back in altered form, so the original is given the same form before the
    // records are compared.
    STYLESsetStyleComment(chapter, "added - - later- ");
    EXPECT_EQ(records(again), records(s)) << readFile(path);
    STYLESreset(s);
    for (EtElement el = 1; el <= ETgetLast(et, 1); el++)
        EXPECT_EQ(describe(STYLESqueryStyle(again, nullptr, et, el)),
                  describe(STYLESqueryStyle(s, nullptr, et, el)))
            << el;
}

TEST_F(StylesWriteTest, FailedSaveKeepsTheOldFileAndSaysSo)
{
    _Styles* s = sheet("<sheet><style name=p><font-size>9</></style></sheet>");
    std::string path = writeOut(s, "keep.v");
    std::string before = readFile(path);
    // A name that no attribute literal can carry cannot be written.
    STYLESquerySoft(s, "a'b\"c", 1);
    EXPECT_EQ(STYLESwriteToFile(s, path.c_str()), 0);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(texts(2184).size(), 1u);
    // No folder to write in.
    EXPECT_EQ(STYLESwriteToFile(s, (dir + "/none/x.v").c_str()), 0);
    // Messages add up over the test, so the second failed save makes two.
    EXPECT_EQ(texts(2184).size(), 2u);
    // A full disk: every write fails at the flush.
    if (FILE* full = fopen("/dev/full", "w")) {
        // A new sheet is written here because s has the name that cannot be written and would fail
        // for that reason anyway.
        EXPECT_EQ(STYLESwriteToStream(sheet("<sheet></sheet>", false, "e.v"), full), 0);
        fclose(full);
    }
    // Nothing is left behind beside the file.
    int entries = 0;
    // rfind from position 0 tests for a beginning: names that start with .keep.v count, keep.v
    // itself does not.
    for (auto& e : std::filesystem::directory_iterator(dir))
        entries += e.path().filename().string().rfind(".keep.v", 0) == 0;
    EXPECT_EQ(entries, 0);
}

TEST_F(StylesWriteTest, CopyOfASheetResolvesAlike)
{
    _Et* et = book("b", sampleBook());
    _Styles* s = sheet(editSheet);
    // Set before the copying to show that the copy starts at 1.0 and does not take over the zoom;
    // it is set back afterwards so that both sheets resolve at the same size.
    STYLESsetZoomFactor(s, 2.0);
    _Styles* copy = keep(STYLESnewFromSdb(s));
    ASSERT_TRUE(copy);
    EXPECT_DOUBLE_EQ(STYLESgetZoomFactor(copy), 1.0);
    STYLESsetZoomFactor(s, 1.0);
    EXPECT_EQ(records(copy).size(), records(s).size());
    EXPECT_STREQ(STYLESinqSheetAttributes(copy), STYLESinqSheetAttributes(s));
    for (EtElement el = 1; el <= ETgetLast(et, 1); el++)
        EXPECT_EQ(describe(STYLESqueryStyle(copy, nullptr, et, el)),
                  describe(STYLESqueryStyle(s, nullptr, et, el)))
            << el;
    EXPECT_EQ(STYLESnewFromSdb(nullptr), nullptr);
}

} // namespace

TEST_F(StylesWriteTest, AreSavedThroughTheSaveDoor)
{
    _Styles* s = sheet("<sheet><style name=p><font-size>9</></style></sheet>");
    // The saver is passed as a yes or no answer, so only a return of 1 counts as success.
    expectSaveCases([&](const std::string& name) { return STYLESwriteToFile(s, name.c_str()) == 1; });
}
