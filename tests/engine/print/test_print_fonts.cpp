// config.dat and the font layer: printers, commands, typefaces and their fallbacks, and text
// measured with the widths of Debian's URW metric files.
#include <stdio.h>
#include <string.h>

#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/print/prt.h"
#include "print_support.h"

namespace {

// Widths by glyph name from an AFM file.
std::map<std::string, int> afmWidths(const std::string& path)
{
    // Header and kerning lines do not match the pattern and are passed over. The code is read only
    // to get past it; %d also takes the -1 that AFM gives to glyphs outside the font's own
    // encoding, so those are in the map too.
    std::map<std::string, int> widths;
    std::ifstream in(path);
    std::string line;
    // Room for the 63 characters the format allows and the closing null.
    char name[64];
    int code, width;
    while (std::getline(in, line))
        if (sscanf(line.c_str(), "C %d ; WX %d ; N %63s ;", &code, &width, name) == 3)
            widths[name] = width;
    return widths;
}

TEST(PrintFonts, TextIsMeasuredWithTheMetricFilesWidths)
{
    std::map<std::string, int> times = afmWidths(builtPsDir() + "/NimbusRoman-Regular.afm"),
                               bold = afmWidths(builtPsDir() + "/NimbusSans-Bold.afm");
    // A file that cannot be opened simply yields no lines, so a missing metric file is caught
    // here, before at() throws for an unknown glyph.
    ASSERT_FALSE(times.empty());
    struct Case {
        const char* face;
        char weight;
        int size;
        const char* text;
        // The number of bytes to measure, which can be less than the text: 3 of "W-1 stops" takes
        // in "W-1" only. A null byte ends the measuring early, so "ab\0cd" with 5 counts just a
        // and b.
        int length;
        // The glyphs the bytes should be measured as: byte 0xa0, the no-break space, counts as a
        // space, and the hyphen as a minus sign, which has its own width.
        std::vector<std::string> glyphs;
        const std::map<std::string, int>* widths;
    };
    const Case cases[] = {
        {"times", 'm', 12, "Hello", 5, {"H", "e", "l", "l", "o"}, &times},
        {"times",
         'm',
         10,
         "caf\xe9 \xa0!",
         7,
         {"c", "a", "f", "eacute", "space", "space", "exclam"},
         &times},
        {"helvetica", 'b', 17, "W-1 stops", 3, {"W", "minus", "one"}, &bold},
        {"times", 'm', 12, "ab\0cd", 5, {"a", "b"}, &times},
    };
    _Print* job = PRINTnew(tmpfile(), builtPsDir().c_str(), "lp");
    ASSERT_NE(job, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(PRINTsetFont(job, c.face, "iso8859-1", c.weight, 'r', c.size), 0);
        long sum = 0;
        for (const std::string& g : c.glyphs)
            sum += c.widths->at(g);
        int ascent = -1, descent = -1, width = -1;
        PRINTtextExtent(job, c.text, c.length, &ascent, &descent, &width);
        // Metric widths are thousandths of the type size. They are summed first and divided once,
        // cutting off the fraction: a sum of 2222 at 12 points is 26664 / 1000, so 26. Cutting off
        // glyph by glyph could give a smaller total.
        EXPECT_EQ(width, sum * c.size / 1000);
        // Four fifths of the size, cut to a whole number: 9 for 12 points, 8 for 10 and 13 for 17.
        // The ascent does not depend on the typeface.
        EXPECT_EQ(ascent, c.size * 4 / 5);
        EXPECT_EQ(descent, 0);
    }
    PRINTdestroy(job);
}

TEST(PrintFonts, WithoutConfigurationThereIsNoFontAndEveryPrinterIsLp)
{
    TempDir empty;
    _Print* job = PRINTnew(tmpfile(), empty.path().c_str(), "lp");
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(PRINTsetFont(job, "times", nullptr, 'm', 'r', 12), PRINT_NO_FONT);
    // With no font the width carries the error code and the ascent is left alone, which the odd
    // starting value 77 makes visible. Null is passed for the descent, so a caller may leave out a
    // measure it does not need.
    int ascent = 77, width = 0;
    PRINTtextExtent(job, "x", 1, &ascent, nullptr, &width);
    EXPECT_EQ(width, PRINT_NO_FONT);
    EXPECT_EQ(ascent, 77);
    // With no printer line to read, the page is 612 by 792 points.
    EXPECT_EQ(PRINTinqRight(job), 612 - 40);
    EXPECT_EQ(PRINTinqBottom(job) + PRINTinqBottomMarginSize(job), 792);
    PRINTdestroy(job);

    _Ilist* list = ILISTnew(0, 1, nullptr, nullptr);
    PRINTlistSpoolersIn(empty.path().c_str(), list);
    EXPECT_EQ(ILISTinqPosnL(list), 1);
    EXPECT_STREQ(ILISTinqNameF(list), "lp");
    ILISTdestroy(list);
    char command[PRINT_COMMAND_MAX];
    EXPECT_STREQ(PRINTgetSpoolerCmdIn(empty.path().c_str(), "lp", command), "lp");
}

class PrintConfig : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order and the flaws of these lines matter. Odd Face is the first typeface and so the
        // fallback; two lines end in a carriage return that must not reach a command; bare has no
        // command; fontana only begins like a font line; short names no font files.
        dir.write("config.dat", "# comment line\r\n"
                                "office 595 842 lp -d office -o media=a4\r\n"
                                "bare 612 792\n"
                                "font \"Odd Face\" iso8859-1 NimbusSans-Regular,NimbusSans-Bold "
                                "Helvetica,Helvetica-Bold\n"
                                "fontana 1 2 echo not a printer\n"
                                "font short iso8859-1\n"
                                "font \"unclosed iso8859-1 NimbusMonoPS-Regular Courier\n"
                                "wide 792 612 cat\n");
        // The metric files are linked in beside config.dat under their own names. Only these three
        // are there, for the two weights of Odd Face and for the unclosed typeface.
        for (const char* afm : {"NimbusSans-Regular", "NimbusSans-Bold", "NimbusMonoPS-Regular"})
            symlink((builtPsDir() + "/" + afm + ".afm").c_str(),
                    dir.file(std::string(afm) + ".afm").c_str());
    }
    TempDir dir;
};

TEST_F(PrintConfig, PrintersTheirCommandsAndPageSizes)
{
    _Ilist* list = ILISTnew(0, 1, nullptr, nullptr);
    PRINTlistSpoolersIn(dir.path().c_str(), list);
    char names[256];
    // Printers are listed in the order of the file, and neither the font lines nor fontana appear
    // among them.
    EXPECT_STREQ(ILISTcollect(list, names, sizeof names, ","), "office,bare,wide");
    ILISTdestroy(list);

    char command[PRINT_COMMAND_MAX];
    // A command is the rest of the line after the page size. A printer without one gets "lp", and
    // so does a name that is not a printer: fontana does not yield its echo command.
    const std::pair<const char*, const char*> commands[] = {{"office", "lp -d office -o media=a4"},
                                                            {"bare", "lp"},
                                                            {"wide", "cat"},
                                                            {"fontana", "lp"},
                                                            {"nowhere", "lp"}};
    for (const auto& c : commands)
        EXPECT_STREQ(PRINTgetSpoolerCmdIn(dir.path().c_str(), c.first, command), c.second)
            << c.first;
    EXPECT_STREQ(PRINTgetSpoolerCmdIn(dir.path().c_str(), nullptr, command), "lp");

    _Print* job = PRINTnew(tmpfile(), dir.path().c_str(), "office");
    // The edges come from the printer's own page size less the margins: 595 - 40 is 555 and 842 -
    // 72 is 770.
    EXPECT_EQ(PRINTinqRight(job), 595 - 40);
    EXPECT_EQ(PRINTinqBottom(job), 842 - 72);
    PRINTdestroy(job);
}

TEST_F(PrintConfig, TypefacesByQuotedNameAndFallingBackToTheFirst)
{
    std::string ps = writeJob(
        [](_Print* job) {
            // Found in any letter case; its italic variant is not configured: the first
            // typeface lacks it as well, so nothing can be loaded.
            EXPECT_EQ(PRINTsetFont(job, "ODD FACE", nullptr, 'b', 'r', 10), 0);
            EXPECT_EQ(PRINTsetFont(job, "odd face", nullptr, 'm', 'i', 10), PRINT_NO_FONT);
            // A line whose quote does not close names the word after the quote.
            EXPECT_EQ(PRINTsetFont(job, "unclosed", nullptr, 'm', 'r', 10), 0);
            // An unknown typeface is a success, unlike the missing italic: the first typeface
            // steps in, in the weight asked for, which here is plain Helvetica.
            EXPECT_EQ(PRINTsetFont(job, "missing", nullptr, 'm', 'r', 10), 0);
        },
        "lp", dir.path());
    // Each font line is expected exactly once. Helvetica's comes from the "missing" request alone,
    // so the failed italic request must not have written one.
    EXPECT_EQ(countLines(ps, "/Helvetica-Bold findfont 10 scalefont setfont"), 1);
    EXPECT_EQ(countLines(ps, "/Courier findfont 10 scalefont setfont"), 1);
    EXPECT_EQ(countLines(ps, "/Helvetica findfont 10 scalefont setfont"), 1);
    // Every configured ISO name is re-encoded at the start, and the job renders.
    EXPECT_EQ(countLines(ps, "/Helvetica-Bold exch definefont pop"), 1);
    EXPECT_EQ(countLines(ps, "/Courier exch definefont pop"), 1);
    EXPECT_TRUE(rendersCleanly(ps));
}

} // namespace

namespace {

TEST(PrintSpoolers, TheDataDirectorysPrintersAreOffered)
{
    // The calls below get null in place of a folder and find config.dat through the data directory
    // set here, so this has to come first.
    OSinitData(VORDIX_BINARY_DIR "/data/jqr");
    _Ilist* list = ILISTnew(0, 1, nullptr, nullptr);
    PRINTlistSpoolers(nullptr, list);
    char names[512];
    EXPECT_STREQ(ILISTcollect(list, names, sizeof names, ","), "lp,letter,a4,legal,landscape,EPS");
    ILISTdestroy(list);
    char command[PRINT_COMMAND_MAX];
    EXPECT_STREQ(PRINTgetSpoolerCmd(nullptr, "a4", command), "lp -o media=a4");
    // Printer names are found in any letter case, as typeface names are.
    EXPECT_STREQ(PRINTgetSpoolerCmd(nullptr, "A4", command), "lp -o media=a4");
    EXPECT_STREQ(PRINTgetSpoolerCmd(nullptr, "nowhere", command), "lp");
}

} // namespace
