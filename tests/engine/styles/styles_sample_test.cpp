// The sample books resolved against the stylesheets of their document types: every element
// resolves without a report, and headings, paragraphs, lists, emphasis, code and tables are
// styled as such.
#include "styles_fixture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <map>
#include <set>

#include "engine/base/str.h"
#include "engine/base/utlattr.h"
#include "engine/script/scr.h"
#include "vordix_build_paths.h"

namespace {

const std::string samples = VORDIX_BINARY_DIR "/samples";

class StylesSampleTest : public StylesTest {
protected:
    // Opens a sample book and its sheet of that kind; skips when the book was not compiled here.
    bool openSample(const std::string& name, const std::string& sheetFile)
    {
        sample = ETnew(samples.c_str(), name.c_str());
        if (!sample)
            return false;
        opened.push_back(sample); // closed with the test's own books
        std::string path = samples + "/books/" + name + "/styles/" + sheetFile;
        s = keep(STYLESnewFromFile(samples.c_str(), path.c_str()));
        return s != nullptr;
    }
    // The first element of that short type, 0 when there is none.
    EtElement first(const char* type, int nth = 1)
    {
        for (EtElement e = 1; e <= ETgetElementCount(sample); e++)
            if (strcmp(ETgetShortType(sample, e), type) == 0 && --nth == 0)
                return e;
        return 0;
    }
    _StyleStruct* style(EtElement e) { return STYLESqueryStyle(s, nullptr, sample, e); }
    bool column(EtElement e) { return (style(e)->flags >> STYLE_FLAG_COLUMN) & 1; }
    std::string text(EtElement e, int field)
    {
        const char* t = STYLESinqStringItem(style(e), field);
        return t ? t : "";
    }
    // Every element of the book resolves, in document order as a view lays it out.
    void resolveAll()
    {
        EtElement count = ETgetElementCount(sample);
        ASSERT_GT(count, 10u);
        for (EtElement e = 1; e <= count; e++) {
            ASSERT_TRUE(style(e)) << e;
            STYLESclean(s);
        }
        EXPECT_TRUE(messages.empty()) << messages[0].second;
    }
    _Et* sample = nullptr;
    _Styles* s = nullptr;
};

TEST_F(StylesSampleTest, LinuxDocGuide)
{
    ASSERT_TRUE(openSample("guide", "fulltext.v")) << "sample book guide not compiled";
    resolveAll();
    EtElement heading = first("HEADING"); // of the first section
    EXPECT_EQ(STYLESinqCharItem(style(heading), STYLE_FONT_WEIGHT), 'b');
    EXPECT_EQ(STYLESinqIntegerItem(style(heading), STYLE_FONT_SIZE), 17);
    EXPECT_EQ(text(heading, STYLE_TEXT_BEFORE), "1. ");
    EtElement sect1Heading = ETgetFChild(sample, first("SECT1", 2));
    EXPECT_EQ(text(sect1Heading, STYLE_TEXT_BEFORE), "1.2 ");
    EXPECT_EQ(STYLESinqIntegerItem(style(sect1Heading), STYLE_FONT_SIZE), 14);
    EtElement p = first("P");
    EXPECT_EQ(STYLESinqCharItem(style(p), STYLE_BREAK_BEFORE), 'l');
    EXPECT_EQ(STYLESinqIntegerItem(style(p), STYLE_SPACE_BEFORE), 6);
    EXPECT_EQ(STYLESinqCharItem(style(first("EM")), STYLE_FONT_SLANT), 'i');
    EXPECT_EQ(text(first("TT"), STYLE_FONT_FAMILY), "courier");
    EtElement verb = first("VERB");
    EXPECT_EQ(STYLESinqCharItem(style(verb), STYLE_JUSTIFICATION), 'v');
    EXPECT_EQ(text(verb, STYLE_FONT_FAMILY), "courier");
    EtElement item = first("ITEM");
    EXPECT_EQ(text(item, STYLE_TEXT_BEFORE), "- ");
    EXPECT_GT(STYLESinqIntegerItem(style(item), STYLE_LEFT_INDENT), 12);
    EXPECT_EQ(STYLESinqCharItem(style(first("TOC")), STYLE_HIDE), 'a');
    EXPECT_EQ(text(first("URL"), STYLE_TEXT_BEFORE).rfind("http://", 0), 0u);
    // The article's sections name their headings as titles.
    EXPECT_EQ(text(first("SECT"), STYLE_TITLE_TAG), "HEADING");
}

TEST_F(StylesSampleTest, LinuxDocExampleTablesAndEnumerations)
{
    ASSERT_TRUE(openSample("example", "fulltext.v")) << "sample book example not compiled";
    resolveAll();
    EtElement tabular = first("TABULAR");
    ASSERT_NE(tabular, 0u);
    EXPECT_EQ(STYLESinqCharItem(style(tabular), STYLE_HRULE), 's');
    EXPECT_EQ(text(first("COLSEP"), STYLE_TEXT_BEFORE), " | ");
    EXPECT_EQ(STYLESinqCharItem(style(first("ROWSEP")), STYLE_BREAK_AFTER), 'l');
    EtElement enumItem = ETgetFChild(sample, first("ENUM"));
    EXPECT_EQ(text(enumItem, STYLE_TEXT_BEFORE), "1. ");
    EXPECT_EQ(text(ETgetRSister(sample, enumItem), STYLE_TEXT_BEFORE), "2. ");
}

// The virtual book of both LinuxDoc documents resolves through its parts.
TEST_F(StylesSampleTest, LinuxDocVirtualBook)
{
    ASSERT_TRUE(openSample("linuxdoc", "fulltext.v")) << "sample book linuxdoc not made";
    resolveAll();
    EtElement secondArticle = first("ARTICLE", 2);
    ASSERT_NE(secondArticle, 0u);
    EtElement heading = first("HEADING");
    EXPECT_EQ(text(heading, STYLE_TEXT_BEFORE), "1. ");
    EXPECT_EQ(STYLESinqCharItem(style(first("VERB")), STYLE_JUSTIFICATION), 'v');
}

TEST_F(StylesSampleTest, DocBookManualPage)
{
    ASSERT_TRUE(openSample("manpage", "fulltext.v")) << "sample book manpage not compiled";
    resolveAll();
    EtElement title = ETgetFChild(sample, first("REFSECT1"));
    ASSERT_STREQ(ETgetShortType(sample, title), "TITLE");
    EXPECT_EQ(STYLESinqCharItem(style(title), STYLE_FONT_WEIGHT), 'b');
    EXPECT_EQ(STYLESinqIntegerItem(style(title), STYLE_FONT_SIZE), 14);
    EXPECT_EQ(text(first("OPTION"), STYLE_FONT_FAMILY), "courier");
    EXPECT_EQ(STYLESinqCharItem(style(first("REPLACEABLE")), STYLE_FONT_SLANT), 'i');
    EXPECT_EQ(STYLESinqCharItem(style(first("PARA")), STYLE_BREAK_BEFORE), 'l');
    EXPECT_EQ(STYLESinqCharItem(style(first("REFENTRYINFO")), STYLE_HIDE), 'a');
    EXPECT_EQ(STYLESinqCharItem(style(first("TERM")), STYLE_FONT_WEIGHT), 'b');
    // Optional arguments of the synopsis stand in brackets, required groups in braces, and the
    // choices of a group are separated by bars.
    EtElement group = first("GROUP");
    EXPECT_EQ(text(group, STYLE_TEXT_BEFORE), "{");
    EXPECT_EQ(text(group, STYLE_TEXT_AFTER), "} ");
    EtElement choice = ETgetFChild(sample, group);
    EXPECT_EQ(text(choice, STYLE_TEXT_BEFORE), "");
    EXPECT_EQ(text(ETgetRSister(sample, choice), STYLE_TEXT_BEFORE), "| ");
    EXPECT_EQ(text(first("GROUP", 2), STYLE_TEXT_BEFORE), "[");
    EtElement arg = ETgetRSister(sample, first("GROUP", 3));
    ASSERT_STREQ(ETgetShortType(sample, arg), "ARG");
    EXPECT_EQ(text(arg, STYLE_TEXT_BEFORE), "[");
    EXPECT_EQ(text(arg, STYLE_TEXT_AFTER), "] ");
}

// A CALS table under the DocBook sheet: each entry is a column of its own, placed beside the
// one before it by its number in the row, so the renderer lays a row out side by side.
TEST_F(StylesSampleTest, DocBookTableEntriesAreColumnsSideBySide)
{
    const char* table = "<!DOCTYPE article PUBLIC \"-//OASIS//DTD DocBook V4.5//EN\">\n"
                        "<article><title>T</title><para>Before.</para>\n"
                        "<informaltable><tgroup cols=\"3\"><tbody>\n"
                        "<row><entry>a1</entry><entry>a2</entry><entry>a3</entry></row>\n"
                        "<row><entry>b1</entry><entry>b2</entry><entry>b3</entry></row>\n"
                        "</tbody></tgroup></informaltable></article>\n";
    if (access("/usr/share/sgml/docbook/dtd/4.5/docbookx.dtd", R_OK) != 0 &&
        access("/usr/share/sgml/docbook/dtd/sgml/4.5/docbook.dtd", R_OK) != 0)
        GTEST_SKIP() << "the DocBook 4.5 DTD is not installed";
    sample = book("table", table);
    ASSERT_TRUE(sample);
    s = keep(STYLESnewFromFile(nullptr, VORDIX_SOURCE_DIR "/data/jqr/styles/docbook/fulltext.v"));
    ASSERT_TRUE(s);
    resolveAll();
    for (int row = 0; row < 2; row++) {
        SCOPED_TRACE(row);
        EtElement entry = first("ENTRY", 3 * row + 1);
        EXPECT_FALSE(column(ETgetParent(sample, entry)));
        int width = STYLESinqIntegerItem(style(entry), STYLE_WIDTH);
        int previousRight = -1;
        for (int n = 0; n < 3; n++, entry = ETgetRSister(sample, entry)) {
            ASSERT_TRUE(column(entry)) << n;
            int left = STYLESinqIntegerItem(style(entry), STYLE_LEFT_INDENT);
            EXPECT_GT(left, previousRight) << n; // beside, never over, the column before
            previousRight = left + width;
        }
    }
}

// Media objects of a DocBook document open through the script their kind needs: pictures
// through the raster and vector scripts, 3D scenes, sounds and movies through the media ones.
TEST_F(StylesSampleTest, DocBookMediaObjectsNameTheirScripts)
{
    const char* article =
        "<!DOCTYPE article PUBLIC \"-//OASIS//DTD DocBook V4.5//EN\">\n"
        "<article><title>T</title><para>Before.</para>\n"
        "<figure><title>F</title><graphic fileref=\"p.gif\"></figure>\n"
        "<mediaobject><imageobject><imagedata fileref=\"s.cgm\" format=\"CGM-BINARY\">"
        "</imageobject><imageobject><imagedata fileref=\"t.gif\" format=\"GIF87A\">"
        "</imageobject><imageobject><imagedata fileref=\"w.iv\" role=\"scene\">"
        "</imageobject></mediaobject>\n"
        "<mediaobject><audioobject><audiodata fileref=\"c.aiff\"></audioobject></mediaobject>\n"
        "<mediaobject><videoobject><videodata fileref=\"m.mov\"></videoobject></mediaobject>\n"
        "</article>\n";
    if (access("/usr/share/sgml/docbook/dtd/4.5/docbookx.dtd", R_OK) != 0 &&
        access("/usr/share/sgml/docbook/dtd/sgml/4.5/docbook.dtd", R_OK) != 0)
        GTEST_SKIP() << "the DocBook 4.5 DTD is not installed";
    sample = book("media", article);
    ASSERT_TRUE(sample);
    s = keep(STYLESnewFromFile(nullptr, VORDIX_SOURCE_DIR "/data/jqr/styles/docbook/fulltext.v"));
    ASSERT_TRUE(s);
    resolveAll();
    struct Case {
        const char* type;
        int nth;
        const char* script;
        const char* label;
    } cases[] = {
        {"GRAPHIC", 1, "jqr-raster filename=p.gif", "[figure p.gif]"},
        {"IMAGEDATA", 1, "jqr-vector filename=s.cgm", "[figure s.cgm]"},
        {"IMAGEDATA", 2, "jqr-raster filename=t.gif", "[figure t.gif]"},
        {"IMAGEDATA", 3, "kwb-custom type=KWBTESSALY parm1=w.iv", "[3D scene w.iv]"},
        {"AUDIODATA", 1, "kwb-audio filename=c.aiff", "[sound c.aiff]"},
        {"VIDEODATA", 1, "kwb-custom type=KWBVIDEO parm1=m.mov", "[movie m.mov]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EtElement e = first(c.type, c.nth);
        ASSERT_NE(e, 0u);
        // The script is evaluated against its element when the object is opened.
        std::string script = text(e, STYLE_SCRIPT);
        const char* opened = SCRIPTevaluate(sample, nullptr, nullptr, e, script.c_str());
        EXPECT_STREQ(opened, c.script);
        EXPECT_EQ(text(e, STYLE_TEXT_BEFORE), c.label);
        EXPECT_STREQ(STYLESinqStringItem(style(e), STYLE_ICON_TYPE), "figure");
    }
}

TEST_F(StylesSampleTest, TocSheetsNameTheirLevelsAndTitles)
{
    const std::pair<const char*, const char*> books[] = {{"guide", "HEADING"},
                                                         {"manpage", "TITLE"}};
    for (auto& b : books) {
        SCOPED_TRACE(b.first);
        if (sample)
            close(sample);
        sample = nullptr;
        if (!openSample(b.first, "toc.tv"))
            continue;
        resolveAll();
        char levels[64] = "";
        EXPECT_TRUE(UTILgetAttr(STYLESinqSheetAttributes(s), "levels", levels, sizeof levels,
                                strXtab_lower));
        EXPECT_STREQ(levels, "3");
        EtElement container = first(strcmp(b.first, "guide") == 0 ? "SECT" : "REFSECT1");
        EXPECT_EQ(text(container, STYLE_TITLE_TAG), b.second);
    }
}

// A real sheet read for editing and written out resolves every element of its book as the
// sheet itself does.
TEST_F(StylesSampleTest, RealSheetsRoundTrip)
{
    const std::pair<const char*, const char*> books[] = {{"guide", "fulltext.v"},
                                                         {"example", "fulltext.v"},
                                                         {"manpage", "fulltext.v"},
                                                         {"guide", "toc.tv"},
                                                         {"manpage", "toc.tv"}};
    for (auto& b : books) {
        SCOPED_TRACE(std::string(b.first) + " " + b.second);
        if (sample)
            close(sample);
        sample = nullptr;
        if (!openSample(b.first, b.second))
            continue;
        std::string path = samples + "/books/" + b.first + "/styles/" + b.second;
        _Styles* edit = keep(
            STYLESnewFromFileWithAll(samples.c_str(), path.c_str(), nullptr, nullptr, nullptr));
        ASSERT_TRUE(edit);
        std::string copy = dir + "/copy" + b.second;
        ASSERT_EQ(STYLESwriteToFile(edit, copy.c_str()), 1);
        _Styles* again = keep(STYLESnewFromFile(samples.c_str(), copy.c_str()));
        ASSERT_TRUE(again);
        for (EtElement e = 1; e <= ETgetElementCount(sample); e++) {
            ASSERT_EQ(describe(STYLESqueryStyle(again, nullptr, sample, e)), describe(style(e)))
                << e;
            STYLESclean(s);
            STYLESclean(again);
        }
        EXPECT_TRUE(messages.empty()) << messages[0].second;
    }
}

// The default sheets of the data directory read without a report.
// Every icon a sample sheet asks for is shipped in the data directory as a bitmap file.
TEST_F(StylesSampleTest, EveryIconTheSheetsAskForIsShipped)
{
    std::set<std::string> icons;
    for (const char* name : {"guide", "example", "manpage"}) {
        ASSERT_TRUE(openSample(name, "fulltext.v")) << name;
        for (EtElement e = 1; e <= ETgetElementCount(sample); e++) {
            std::string icon = text(e, STYLE_ICON_TYPE);
            if (!icon.empty())
                icons.insert(icon);
        }
    }
    // A figure in a sheet of each kind, whether or not a sample book holds one.
    for (const char* sheet : {"linuxdoc", "docbook"}) {
        std::string text =
            readFile(VORDIX_SOURCE_DIR "/data/jqr/styles/" + std::string(sheet) + "/fulltext.v");
        EXPECT_NE(text.find("<icon-type>\tfigure\t</>"), std::string::npos) << sheet;
    }
    icons.insert("figure");
    for (const std::string& icon : icons) {
        std::string path = VORDIX_SOURCE_DIR "/data/jqr/icons/" + icon + ".bm";
        unsigned width = 0, height = 0;
        unsigned char* bits = nullptr;
        int hotX, hotY;
        EXPECT_EQ(XReadBitmapFileData(path.c_str(), &width, &height, &bits, &hotX, &hotY),
                  BitmapSuccess)
            << path;
        EXPECT_GT(width * height, 0u) << path;
        if (bits)
            XFree(bits);
    }
}

TEST_F(StylesSampleTest, DefaultSheetsRead)
{
    for (const char* name : {"default.v", "default.tv", "default.pv", "default.rev"}) {
        std::string path = std::string(VORDIX_SOURCE_DIR) + "/data/jqr/config/C/styles/" + name;
        EXPECT_TRUE(keep(STYLESnewFromFile(nullptr, path.c_str()))) << name;
    }
    EXPECT_TRUE(messages.empty()) << messages[0].second;
}

// The default sheets of a book without its own: the view, its printed pages and an element shown
// on its own break blocks alike, so words of neighbouring elements run together in none.
TEST_F(StylesSampleTest, DefaultSheetsBreakBlocksAlike)
{
    auto breakRule = [this](const char* name) {
        std::string path = std::string(VORDIX_SOURCE_DIR) + "/data/jqr/config/C/styles/" + name;
        _Styles* sheet = keep(STYLESnewFromFile(nullptr, path.c_str()));
        _StyleSoftStruct* style;
        char* styleName;
        STYLESstartSoftGen(sheet);
        while (STYLESnextSoftGen(sheet, &style, &styleName))
            if (std::string(styleName) == "#DEFAULT") {
                const char* rule = STYLESinqSoftField(style, STYLE_BREAK_BEFORE);
                return std::string(rule ? rule : "");
            }
        return std::string();
    };
    std::string view = breakRule("default.v");
    EXPECT_NE(view, "");
    for (const char* name : {"default.pv", "default.rev"})
        EXPECT_EQ(breakRule(name), view) << name;
}

} // namespace
