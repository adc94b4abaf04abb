// Equations printed under Xvfb: a display equation keeps its natural height between the texts
// around it; an inline one is held to the line spacing.
#include <sys/stat.h>

#include "jqr/ToolkitTestSupport.h"
#include "engine/dvi/dvi_support.h"
#include "printer_fixture.h"

namespace {

const char* kEquationBook = "<!DOCTYPE doc [\n"
                            "<!ELEMENT doc - - (p|eq)*>\n"
                            "<!ELEMENT p - - (#PCDATA)>\n"
                            "<!ELEMENT eq - O EMPTY>\n"
                            "]>\n"
                            "<doc><p>above</p><eq><p>below</p></doc>\n";

std::string sheetWith(const char* eqBreak)
{
    return std::string(
               "<sheet>\n"
               "<style name=\"#DEFAULT\"><font-family>times</><font-size>12</><line-spacing>14</>"
               "</style>\n"
               "<style name=\"P\"><break-before>line</><break-after>line</></style>\n"
               "<style name=\"EQ\"><inline>equation filename='eq.dvi'</>") +
           eqBreak + "</style>\n</sheet>\n";
}

class PrinterEquationTest : public PrinterTest {
protected:
    void SetUp() override
    {
        PrinterTest::SetUp();
        if (!context.ok())
            GTEST_SKIP() << "no X server";
        pg = context.pg;
    }
    // The distance between the baselines of the texts above and below the equation, and the
    // dark pixels between them.
    void printWith(const char* eqBreak, int* gap, int* dark)
    {
        startOwn(kEquationBook, sheetWith(eqBreak));
        std::string figures = dir + "/books/own/figures";
        mkdir(figures.c_str(), 0755);
        std::string dvi = typeset(tex, "eq",
                                  "\\setbox0=\\hbox{\\vrule width 40pt height 40pt depth 0pt}"
                                  "\\shipout\\box0");
        ASSERT_FALSE(dvi.empty());
        write("books/own/figures/eq.dvi", readFile(dvi));
        printer->printElement(ETgetRoot(bk));
        finish();
        ASSERT_TRUE(rendersCleanly(ps));
        int above = -1, below = -1;
        for (const PlacedText& t : placedText(ps)) {
            if (t.text == "above")
                above = t.y;
            if (t.text == "below")
                below = t.y;
        }
        ASSERT_GT(above, 0);
        ASSERT_GT(below, above);
        *gap = below - above;
        GrayPage page = renderGray(ps);
        ASSERT_GT(page.width, 0);
        *dark = page.dark(0, above + 4, page.width, below - 12);
    }

    LexoContext context;
    TempDir tex;
};

TEST_F(PrinterEquationTest, DisplayEquationsKeepTheirHeight)
{
    int gap = 0, dark = 0;
    printWith("<break-before>line</><break-after>line</>", &gap, &dark);
    EXPECT_GE(gap, 40);
    EXPECT_GT(dark, 30 * 30);
    EXPECT_TRUE(texts(2000).empty());
}

TEST_F(PrinterEquationTest, InlineEquationsKeepToTheLineSpacing)
{
    int gap = 0, dark = 0;
    printWith("", &gap, &dark);
    EXPECT_LT(gap, 40);
    EXPECT_GT(dark, 0);
    EXPECT_TRUE(texts(2000).empty());
}

} // namespace

namespace {

// Without a display an equation cannot be drawn: nothing prints and the text closes up.
TEST_F(PrinterEquationTest, WithoutADisplayNothingPrints)
{
    pg = nullptr;
    int gap = 0, dark = 0;
    printWith("<break-before>line</><break-after>line</>", &gap, &dark);
    EXPECT_LT(gap, 40);
    EXPECT_EQ(dark, 0);
}

} // namespace
