// Fonts on a server whose font path holds exactly the fonts a test needs (and "fixed"): the
// XLFD request, the relaxation order A to F, the size search, charsets, the font map,
// listings checked against xlsfonts.
#include <gtest/gtest.h>

#include <X11/Xatom.h>

#include <set>
#include <sys/stat.h>

#include "jqr/pfonts/Pfonts.h"
#include "jqr/ToolkitTestSupport.h"

namespace {

// Checks how Pfonts turns a family, charset, weight, slant and size into an X font, and how it
// lists what the server offers. The private font folder holds just these five names, picked so
// that a request misses in one known respect, such as slant, size or weight, and the right
// substitute is known beforehand. The tests read the font really opened back from the server,
// since the key only repeats the request. The server is shared by the whole program, while the
// fixture makes a new Pfonts for each test.
const std::vector<std::string> FONTS = {
    "-vordix-vtimes-bold-o-normal--12-120-75-75-p-70-iso8859-1",
    "-vordix-vsizes-medium-r-normal--10-100-75-75-p-60-iso8859-1",
    "-vordix-vsizes-medium-r-normal--12-120-75-75-p-70-iso8859-1",
    "-vordix-vsym-medium-r-normal--12-120-75-75-p-70-iso8859-1",
    "-vordix-vweight-bold-r-normal--14-140-75-75-p-80-iso8859-1",
};

// One server for the whole program, its font path our folder and the misc fonts.
ToolkitScreen& fontScreen()
{
    static ToolkitScreen* screen = nullptr;
    // Static like the server, because the server's font path names this folder for as long as it
    // runs.
    static TempDir folder;
    if (!screen) {
        makeFontFolder(folder.path(), FONTS);
        // The folder has to be filled before the server starts with it in its font path. The
        // :unscaled suffix keeps the server from scaling a bitmap font to the size asked for;
        // otherwise size 11 would exist and the size search would have nothing to do.
        screen = &keptScreen(new ToolkitScreen(
            24, folder.path() + "/:unscaled,/usr/share/fonts/X11/misc/:unscaled"));
    }
    return *screen;
}

// Gives the XLFD name of the font the server opened. The XA_FONT property holds an atom, not text,
// so the name takes a second request. A null font or a missing property gives an empty string,
// which makes a caller's search for a name part fail instead of crashing.
std::string fullName(Pg* pg, Pfont* font)
{
    unsigned long atom = 0;
    if (!font || !XGetFontProperty(font->fontStruct, XA_FONT, &atom))
        return std::string();
    char* name = XGetAtomName(pg->display, atom);
    std::string out = name ? name : "";
    if (name)
        XFree(name);
    return out;
}

// Takes a list that ends in a null pointer; a null list gives an empty set. Order and duplicates
// are lost, so comparisons depend on neither.
std::set<std::string> setOf(char** list)
{
    std::set<std::string> out;
    for (; list && *list; list++)
        out.insert(*list);
    return out;
}

class PfontsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so the tests can use pg and fonts
        // unchecked.
        ASSERT_TRUE(fontScreen().ok());
        pg = fontScreen().pg;
        fonts.reset(new Pfonts(pg));
    }
    Pg* pg = nullptr;
    std::unique_ptr<Pfonts> fonts;
};

TEST_F(PfontsTest, ItalicFindsObliqueAndCachesUnderTheRequest)
{
    ToolkitReports reports;
    Pfont* font = fonts->queryWithComponents((char*)"vtimes", (char*)"iso8859", 'b', 'i', 12);
    ASSERT_NE(font, nullptr);
    // The key keeps the slant asked for, i, although the font found has o. The size 12 appears as
    // 120, in tenths of a point.
    EXPECT_STREQ(font->key, "-*-vtimes-bold-i-*-*-*-120-*-*-*-*-iso8859-1");
    EXPECT_NE(fullName(pg, font).find("-vtimes-bold-o-"), std::string::npos);
    EXPECT_EQ(fonts->queryWithComponents((char*)"vtimes", (char*)"iso8859", 'b', 'i', 12), font);
    // Taking oblique for italic is not reported as a substitution.
    EXPECT_EQ(reports.count(2111), 0);
    EXPECT_GT(font->nWidth, 0);
}

TEST_F(PfontsTest, NearestSizeSmallerFirst)
{
    ToolkitReports reports;
    // Size 11 is equally far from the 10 and 12 on offer, so the result shows which side is tried
    // first.
    Pfont* font = fonts->queryWithComponents((char*)"vsizes", nullptr, 'm', 'r', 11);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(fullName(pg, font).find("-10-100-"), std::string::npos) << fullName(pg, font);
    EXPECT_EQ(reports.count(2111), 1);
    // Asked again: the cached substitute, without another report.
    fonts->queryWithComponents((char*)"vsizes", nullptr, 'm', 'r', 11);
    EXPECT_EQ(reports.count(2111), 1);
}

TEST_F(PfontsTest, AnotherCharsetWithoutATableIsReported)
{
    ToolkitReports reports;
    // vsym exists in iso8859-1 only. The font is still used, but without a charMap, and the report
    // joins the charset wanted with the one found: symbol-iso8859-1.
    Pfont* font = fonts->queryWithComponents((char*)"vsym", (char*)"symbol", 'm', 'r', 12);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(fullName(pg, font).find("-vsym-"), std::string::npos);
    EXPECT_EQ(font->charMap, nullptr);
    EXPECT_EQ(reports.count(4111), 1);
    EXPECT_TRUE(reports.said("symbol-iso8859-1"));
}

TEST_F(PfontsTest, AnyWeightThenFixed)
{
    ToolkitReports reports;
    Pfont* heavy = fonts->queryWithComponents((char*)"vweight", nullptr, 'm', 'r', 14);
    ASSERT_NE(heavy, nullptr);
    EXPECT_NE(fullName(pg, heavy).find("-vweight-bold-"), std::string::npos);
    EXPECT_EQ(reports.count(2111), 1);
    Pfont* fixed = fonts->query((char*)"fixed");
    Pfont* none = fonts->queryWithComponents((char*)"nosuchfamily", nullptr, 'm', 'r', 12);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->fontStruct, fixed->fontStruct);
    EXPECT_TRUE(none->flags & PFONT_ALIAS);
    EXPECT_TRUE(reports.said("Font fixed stands in for"));
}

TEST_F(PfontsTest, UnknownNamesGetFixedOnce)
{
    ToolkitReports reports;
    Pfont* font = fonts->query((char*)"-nobody-nofont-*");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->fontStruct, fonts->query((char*)"fixed")->fontStruct);
    EXPECT_EQ(reports.count(2111), 1);
    EXPECT_EQ(fonts->query((char*)"-nobody-nofont-*"), font);
    EXPECT_EQ(reports.count(2111), 1);
    int ascent, descent, width, height;
    // Empty text has no width but still the full line height.
    font->extent("", 0, &ascent, &descent, &width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, ascent + descent);
    EXPECT_GT(height, 0);
}

TEST_F(PfontsTest, TextWiderThanAShortIsMeasuredWhole)
{
    Pfont* font = fonts->query((char*)"fixed");
    ASSERT_NE(font, nullptr);
    int ascent, descent, one = 0, height;
    font->extent("W", 1, &ascent, &descent, &one, &height);
    ASSERT_GT(one, 0);
    // XCharStruct keeps its width in a short, at most 32767. With glyphs only 2 pixels wide, 20000
    // characters already need 40000, so a width taken from one such measurement would be wrong.
    for (int count : {100, 3000, 20000}) {
        SCOPED_TRACE(count);
        std::string text(count, 'W');
        int width = 0;
        font->extent(text.c_str(), count, &ascent, &descent, &width, &height);
        EXPECT_EQ(width, one * count);
    }
}

TEST_F(PfontsTest, TheFontMapRenamesFamilies)
{
    TempDir data;
    mkdir(data.file("config").c_str(), 0755);
    mkdir(data.file("config/C").c_str(), 0755);
    data.write("config/C/font.map", "<FONT name=vtimes aliases=\"Times Roman\" weight=bold "
                                    "slant=o>\n");
    pg->setDataDir((char*)data.path().c_str());
    // The map is read during construction: the data directory is set just before and reset just
    // after, as pg is shared with the later tests, yet the query below still finds the mapped
    // family.
    Pfonts mapped(pg);
    pg->setDataDir(nullptr);
    Pfont* font = mapped.queryWithComponents((char*)"Times Roman", nullptr, 'm', 'r', 12);
    ASSERT_NE(font, nullptr);
    // The map's bold and o win over the m and r of the request, while the key still shows the
    // request.
    EXPECT_NE(fullName(pg, font).find("-vtimes-bold-o-"), std::string::npos);
    EXPECT_STREQ(font->key, "-*-Times Roman-medium-r-*-*-*-120-*-*-*-*-*-*");
}

TEST_F(PfontsTest, ListingsMatchXlsfonts)
{
    std::string listing = fontScreen().run({"xlsfonts", "-fn", "-*-*-*-*-*-*-*-*-*-*-*-*-*-*"});
    std::set<std::string> families;
    size_t at = 0;
    while (at < listing.size()) {
        size_t end = listing.find('\n', at);
        std::string name = listing.substr(at, end - at);
        // A last line without a newline gives npos; substr then takes the rest and this ends the
        // loop.
        at = end == std::string::npos ? listing.size() : end + 1;
        char field[256];
        // Field 1 is the foundry and field 2 the family: vordix and vtimes in the first of our
        // fonts.
        _PFONTSgetNthField(name.c_str(), 2, field, sizeof field);
        if (!name.empty())
            families.insert(field);
    }
    EXPECT_EQ(setOf(fonts->listFamilies(nullptr, 0, 0, 0)), families);
    EXPECT_EQ(setOf(fonts->listSizes((char*)"vsizes", nullptr, 0, 0)),
              (std::set<std::string> {"10", "12"}));
    // The misc fonts are listed too, so the slant filter is checked by membership, not by
    // equality.
    std::set<std::string> slanted = setOf(fonts->listFamilies(nullptr, 0, 'o', 0));
    EXPECT_TRUE(slanted.count("vtimes"));
    EXPECT_FALSE(slanted.count("vsizes"));
    std::set<std::string> roman = setOf(fonts->listFamilies(nullptr, 0, 'r', 0));
    EXPECT_FALSE(roman.count("vtimes"));
    EXPECT_TRUE(roman.count("vsizes"));
    EXPECT_EQ(setOf(fonts->listWeights((char*)"vweight", nullptr, 0, 0)),
              (std::set<std::string> {"bold"}));
    EXPECT_EQ(setOf(fonts->listCharsets((char*)"vsym", 0, 0, 0)),
              (std::set<std::string> {"iso8859"}));
    EXPECT_EQ(setOf(fonts->listSlants((char*)"vtimes", nullptr, 0, 0)),
              (std::set<std::string> {"o"}));
}

TEST_F(PfontsTest, CheckFontTriesTheOtherSlantThenAny)
{
    EXPECT_EQ(fonts->checkFont((char*)"vtimes", (char*)"iso8859-1", 'b', 'i', 120), 1);
    EXPECT_EQ(fonts->checkFont((char*)"vsizes", (char*)"iso8859-1", 'm', 'i', 100), 1);
    // checkFont takes tenths of a point and does not move to a near size: 110 fails though 100 and
    // 120 exist.
    EXPECT_EQ(fonts->checkFont((char*)"vsizes", (char*)"iso8859-1", 'm', 'r', 110), 0);
}

} // namespace
