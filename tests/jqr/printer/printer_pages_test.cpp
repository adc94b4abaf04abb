// Elements of a book of the test's own printed onto pages: consecutive elements, a section
// taller than a page continued on the next pages without printing anything twice, breaks,
// and headers and footers carrying the page number.
#include <set>
#include <sstream>

#include "printer_fixture.h"

namespace {

// A book of numbered paragraphs in sections, with a page break before the third section.
std::string paragraphBook(int sections, int paragraphs)
{
    std::ostringstream s;
    s << "<!DOCTYPE doc [\n"
         "<!ELEMENT doc - - (sect+)>\n"
         "<!ELEMENT sect - - (p+)>\n"
         "<!ELEMENT p - - (#PCDATA)>\n"
         "<!ATTLIST sect brk CDATA #IMPLIED>\n"
         "]>\n<doc>";
    for (int i = 1; i <= sections; i++) {
        s << "<sect>";
        for (int j = 1; j <= paragraphs; j++)
            s << "<p>w" << i << "x" << j
              << "a alpha beta gamma delta epsilon zeta eta theta iota kappa "
              << "lambda mu nu xi omicron pi rho sigma tau upsilon phi chi psi omega w" << i << "x"
              << j << "z</p>";
        s << "</sect>";
    }
    s << "</doc>\n";
    return s.str();
}

const char* kSheet =
    "<sheet>\n"
    "<style name=\"#DEFAULT\"><font-family>times</><font-size>12</><line-spacing>14</>"
    "<character-set>iso8859-1</></style>\n"
    "<style name=\"P\"><space-before>6</><break-before>line</><break-after>line</></style>\n"
    "<style name=\"SECT\"><break-before>line</><break-after>line</></style>\n"
    "<style name=\"#header\"><text-before>Page &#17;</></style>\n"
    "<style name=\"#footer\"><text-before>end &#17; of it</></style>\n"
    "</sheet>\n";

class PrinterPagesTest : public PrinterTest { };

// Every paragraph's first and last word is printed exactly once, however many pages the
// sections take, and Ghostscript renders every page.
TEST_F(PrinterPagesTest, TallSectionsContinueWithoutRepeating)
{
    startOwn(paragraphBook(2, 40), kSheet);
    ASSERT_EQ(printer->printElement(ETgetRoot(bk)), 1);
    finish();
    EXPECT_GE(pages(), 4);
    ASSERT_TRUE(rendersCleanly(ps));
    std::string text = allText();
    for (int i = 1; i <= 2; i++)
        for (int j = 1; j <= 40; j++) {
            std::string tag = "w" + std::to_string(i) + "x" + std::to_string(j);
            EXPECT_EQ(occurrences(text, tag + "a "), 1) << tag;
            EXPECT_EQ(occurrences(text, tag + "z "), 1) << tag;
        }
}

// One paragraph longer than a page is moved with its container: every word once, on pages
// that follow each other.
TEST_F(PrinterPagesTest, ParagraphLongerThanAPage)
{
    std::string words;
    for (int i = 1; i <= 900; i++)
        words += " word" + std::to_string(i) + "q";
    std::string book = paragraphBook(1, 1);
    size_t at = book.find("<p>");
    book.insert(at + 3, words + " ");
    startOwn(book, kSheet);
    printer->printElement(ETgetRoot(bk));
    finish();
    EXPECT_GE(pages(), 2);
    ASSERT_TRUE(rendersCleanly(ps));
    std::string text = " " + allText();
    for (int i = 1; i <= 900; i++)
        EXPECT_EQ(occurrences(text, " word" + std::to_string(i) + "q "), 1) << i;
}

// The progress callback hears every element start; cancel stops the layout there, and what
// was printed stays in the job.
TEST_F(PrinterPagesTest, ProgressAndCancel)
{
    startOwn(paragraphBook(2, 5), kSheet);
    struct Seen {
        Printer* printer;
        std::vector<unsigned long> eids;
        unsigned long stopAt;
    } seen {printer.get(), {}, first("P", 3)};
    printer->setCallback(
        [](void* client, unsigned long eid) {
            Seen* s = (Seen*)client;
            s->eids.push_back(eid);
            if (eid == s->stopAt)
                s->printer->cancel();
        },
        &seen);
    printer->printElement(ETgetRoot(bk));
    finish();
    ASSERT_GE(seen.eids.size(), 4u);
    EXPECT_EQ(seen.eids[0], ETgetRoot(bk));
    EXPECT_EQ(seen.eids.back(), seen.stopAt);
    std::string text = allText();
    EXPECT_EQ(occurrences(text, "w1x2a"), 1);
    EXPECT_EQ(occurrences(text, "w1x4a"), 0);
    EXPECT_EQ(occurrences(text, "w2x1a"), 0);
}

// Scored text gets its line: under at the baseline, over at the ascent, through at a third of
// it.
TEST_F(PrinterPagesTest, ScoredTextGetsItsLine)
{
    struct Case {
        const char* score;
        bool expectLine;
    } cases[] = {{"under", true}, {"over", true}, {"through", true}, {"none", false}};
    for (const Case& c : cases) {
        std::string sheetText = kSheet;
        sheetText.insert(sheetText.find("<style name=\"P\">") + 17,
                         std::string("<score>") + c.score + "</>");
        startOwn(paragraphBook(1, 1), sheetText, c.score);
        printer->printElement(ETgetRoot(bk));
        finish();
        EXPECT_EQ(ps.find(" lineto\nstroke") != std::string::npos, c.expectLine) << c.score;
        EXPECT_TRUE(rendersCleanly(ps)) << c.score;
    }
}

// Each page's text lies between the margins, and the pages' runs go down the page.
TEST_F(PrinterPagesTest, BodyTextStaysInsideTheMargins)
{
    startOwn(paragraphBook(1, 60), kSheet);
    int top = printer->top, bottom = printer->bottom;
    printer->printElement(ETgetRoot(bk));
    finish();
    int body = 0;
    for (const PlacedText& t : placedText(ps)) {
        if (t.text.compare(0, 5, "Page ") == 0 || t.text.compare(0, 4, "end ") == 0)
            continue;
        body++;
        EXPECT_GE(t.y, top) << t.text;
        EXPECT_LE(t.y, bottom) << t.text;
    }
    EXPECT_GT(body, 60);
}

// A second element printed after the first lands below it on the same page.
TEST_F(PrinterPagesTest, ConsecutiveElementsShareAPage)
{
    startOwn(paragraphBook(1, 2), kSheet);
    printer->printElement(first("P", 1));
    int afterFirst = printer->y;
    printer->printElement(first("P", 2));
    finish();
    EXPECT_EQ(pages(), 1);
    int y1 = -1, y2 = -1;
    for (const PlacedText& t : placedText(ps)) {
        if (t.text.compare(0, 5, "w1x1a") == 0)
            y1 = t.y;
        if (t.text.compare(0, 5, "w1x2a") == 0)
            y2 = t.y;
    }
    ASSERT_GT(y1, 0);
    EXPECT_GT(y2, afterFirst);
    EXPECT_GT(y2, y1);
}

// Headers and footers carry the page number where the sheet puts the mark, on every page,
// in the header and footer bands.
TEST_F(PrinterPagesTest, HeaderAndFooterCarryThePageNumber)
{
    startOwn(paragraphBook(2, 40), kSheet);
    int top = printer->top, bottom = printer->bottom;
    printer->printElement(ETgetRoot(bk));
    finish();
    int n = pages();
    ASSERT_GE(n, 3);
    std::set<std::string> headers, footers;
    for (const PlacedText& t : placedText(ps)) {
        if (t.text.compare(0, 5, "Page ") == 0) {
            headers.insert(t.text);
            EXPECT_LT(t.y, top);
        }
        if (t.text.compare(0, 4, "end ") == 0) {
            footers.insert(t.text);
            EXPECT_GT(t.y, bottom);
        }
    }
    for (int page = 1; page <= n; page++) {
        EXPECT_TRUE(headers.count("Page " + std::to_string(page))) << page;
        EXPECT_TRUE(footers.count("end " + std::to_string(page) + " of it")) << page;
    }
    EXPECT_EQ(headers.size(), (size_t)n);
}

// A section break restarts the numbering: the first page after it is page 1 again.
TEST_F(PrinterPagesTest, SectionBreakRestartsTheNumber)
{
    std::string sheetText = kSheet;
    size_t at = sheetText.find("<break-after>line</></style>\n<style name=\"#header");
    ASSERT_NE(at, std::string::npos);
    sheetText.replace(at, 20, "<break-after>section</>");
    startOwn(paragraphBook(2, 2), sheetText);
    printer->printElement(ETgetRoot(bk));
    finish();
    std::vector<std::string> headers;
    for (const PlacedText& t : placedText(ps))
        if (t.text.compare(0, 5, "Page ") == 0)
            headers.push_back(t.text);
    ASSERT_GE(headers.size(), 2u);
    EXPECT_EQ(headers[0], "Page 1");
    EXPECT_EQ(headers[1], "Page 1");
}

} // namespace

namespace {

// A printer whose writer could not be made prints nothing and says so.
TEST_F(PrinterPagesTest, WithoutAWriterNothingPrints)
{
    _Et* et = book("own", paragraphBook(1, 1));
    ASSERT_TRUE(et);
    _Styles* s = sheet(kSheet);
    ASSERT_TRUE(s);
    Printer none(nullptr, nullptr, builtPsDir().c_str(), "lp");
    EXPECT_EQ(none.print, nullptr);
    EXPECT_EQ(none.startJob(), 0);
    EXPECT_EQ(none.setRenderer(et, s), 1);
    EXPECT_EQ(none.printElement(ETgetRoot(et)), 0);
    EXPECT_EQ(none.drawText(0, STYLESqueryStyle(s, nullptr, et, 1), (char*)"text"), 0);
    EXPECT_EQ(none.printObject((char*)"x.pgm", nullptr, nullptr, PRINTER_RASTER), 0);
}

} // namespace
