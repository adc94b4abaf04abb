// The PostScript job writer as Ghostscript sees its jobs: the DSC frame, text where it was put
// in the asked fonts, margins, lines, pages and breaks, headers and footers, embedded EPS.
#include <string.h>

#include <gtest/gtest.h>

#include "engine/print/prt.h"
#include "print_support.h"

namespace {

// A job that draws nothing must still be a complete document. The page count and font list are
// deferred with (atend) in the header because they are known only once the job ends, so the zero
// page count is a separate line from the deferral.
TEST(PrintJob, AnEmptyJobIsAFrameWithoutPagesOrFonts)
{
    std::string ps = writeJob([](_Print*) {});
    EXPECT_EQ(ps.compare(0, 15, "%!PS-Adobe-3.0\n"), 0);
    EXPECT_EQ(countLines(ps, "%%Pages: (atend)"), 1);
    EXPECT_EQ(countLines(ps, "%%Pages: 0"), 1);
    EXPECT_EQ(countLines(ps, "%%Orientation: Portrait"), 1);
    // Both searches return their first match, so equal positions mean that the first font comment
    // is the deferred one.
    EXPECT_EQ(ps.find("%%DocumentFonts: "), ps.find("%%DocumentFonts: (atend)"));
    EXPECT_EQ(ps.find("%%Page:"), std::string::npos);
    EXPECT_TRUE(rendersCleanly(ps));
}

TEST(PrintJob, TextLandsWhereItWasPutInTheAskedFont)
{
    struct Run {
        const char* face;
        char weight, slant;
        int size, x, y;
        const char* text;
        const char* font;
    };
    // The last two rows cover name lookup: a face given in upper case with spaces still resolves,
    // and an unknown face falls back to Times while keeping the requested bold weight.
    const Run runs[] = {
        {"times", 'm', 'r', 12, 72, 100, "Plain words", "Times-Roman"},
        {"helvetica", 'b', 'r', 10, 200, 300, "Bold sans", "Helvetica-Bold"},
        {"courier", 'm', 'i', 9, 40, 500, "oblique mono", "Courier-Oblique"},
        {"NEW CENTURY SCHOOLBOOK", 'b', 'i', 14, 300, 700, "quoted face",
         "NewCenturySchlbk-BoldItalic"},
        {"no such face", 'b', 'r', 11, 100, 650, "first face, bold", "Times-Bold"},
    };
    std::string ps = writeJob([&](_Print* job) {
        for (const Run& r : runs) {
            // An ASSERT inside the lambda leaves only the lambda, not the test, so the checks
            // after writeJob still run on whatever was written.
            ASSERT_EQ(PRINTsetFont(job, r.face, "iso8859-1", r.weight, r.slant, r.size), 0);
            PRINTdrawText(job, r.text, (int)strlen(r.text), r.x, r.y);
        }
    });
    ASSERT_TRUE(rendersCleanly(ps));
    std::vector<PlacedText> placed = placedText(ps);
    for (const Run& r : runs) {
        SCOPED_TRACE(r.text);
        bool found = false;
        for (const PlacedText& p : placed) {
            // Runs are matched by their text, so every text in the table has to be distinct.
            if (p.text != r.text)
                continue;
            found = true;
            EXPECT_EQ(p.x, r.x);
            EXPECT_EQ(p.y, r.y);
            EXPECT_EQ(p.font, r.font);
            EXPECT_DOUBLE_EQ(p.size, r.size);
        }
        // Without this check, a run missing from the output would skip all the comparisons above
        // and pass.
        EXPECT_TRUE(found);
    }
}

TEST(PrintJob, SpecialCharactersAreEscapedAndLatin1TextPrints)
{
    std::string ps = writeJob([](_Print* job) {
        PRINTsetFont(job, "times", "iso8859-1", 'm', 'r', 12);
        // The length argument counts bytes after C++ unescaping: this literal holds four
        // characters, an open parenthesis, a, a backslash and a close parenthesis. The third call
        // passes 3 for a longer string, so only "cut" may print.
        PRINTdrawText(job, "(a\\)", 4, 72, 100);
        PRINTdrawText(job, "caf\xe9 \xbd", 6, 72, 200);
        PRINTdrawText(job, "cut here", 3, 72, 300);
    });
    EXPECT_EQ(countLines(ps, "(\\(a\\\\\\)) show"), 1);
    // Bytes above ASCII are written as octal escapes: 0xe9 is 351 and 0xbd is 275.
    EXPECT_EQ(countLines(ps, "(caf\\351 \\275) show"), 1);
    EXPECT_EQ(countLines(ps, "(cut) show"), 1);
    std::vector<PlacedText> placed = placedText(ps);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].text, "(a\\)");
    EXPECT_EQ(placed[1].text, "caf\u00e9 \u00bd");
}

TEST(PrintJob, AFontIsSelectedOncePerPageAndListedInTheTrailer)
{
    std::string ps = writeJob([](_Print* job) {
        for (int page = 0; page < 2; page++) {
            PRINTsetFont(job, "times", nullptr, 'm', 'r', 10);
            PRINTdrawText(job, "a", 1, 72, 100);
            PRINTsetFont(job, "times", nullptr, 'm', 'r', 10);
            PRINTdrawText(job, "b", 1, 72, 120);
            PRINTsetFont(job, "helvetica", nullptr, 'm', 'r', 10);
            PRINTdrawText(job, "c", 1, 72, 140);
            PRINTpageBreak(job);
        }
    });
    // Each page start selects the current font; then each change of font is one line.
    EXPECT_EQ(countLines(ps, "/Times-Roman findfont 10 scalefont setfont"), 2);
    // Two lines come from the changes to Helvetica on pages 1 and 2, and two from the starts of
    // pages 2 and 3, where Helvetica is still the current font.
    EXPECT_EQ(countLines(ps, "/Helvetica findfont 10 scalefont setfont"), 2 + 2);
    EXPECT_EQ(countLines(ps, "%%DocumentFonts: Helvetica"), 1);
    EXPECT_EQ(countLines(ps, "%%+ Times-Roman"), 1);
    // The second break opens a third page, which counts although no text is put on it.
    EXPECT_EQ(countLines(ps, "%%Pages: 3"), 1);
    EXPECT_TRUE(rendersCleanly(ps));
}

TEST(PrintJob, TextOutsideTheMarginsIsDroppedButHeadersAndFootersPrint)
{
    struct Pages {
        std::vector<int> numbers;
    } pages;
    std::string ps = writeJob([&](_Print* job) {
        // The callback has no captures, so the page list reaches it through the client pointer. It
        // draws at the header and footer positions, which lie outside the margins that drop
        // ordinary text.
        PRINTsetEndpageCallback(
            job,
            [](_Print* p, void* client, int number) {
                static_cast<Pages*>(client)->numbers.push_back(number);
                int header, footer;
                PRINTgetHeaderFooter(p, &header, &footer);
                std::string h = "header " + std::to_string(number), f = "footer";
                PRINTdrawText(p, h.c_str(), (int)h.size(), 40, header);
                PRINTdrawText(p, f.c_str(), (int)f.size(), 40, footer);
            },
            &pages);
        PRINTsetFont(job, "times", nullptr, 'm', 'r', 12);
        PRINTdrawText(job, "above", 5, 40, PRINTinqTop(job) - 1);
        PRINTdrawText(job, "inside", 6, 40, PRINTinqTop(job));
        PRINTdrawText(job, "below", 5, 40, PRINTinqBottom(job) + 1);
        PRINTpageBreak(job);
        PRINTdrawText(job, "second", 6, 40, 400);
        PRINTsectionBreak(job);
        PRINTdrawText(job, "third", 5, 40, 400);
    });
    // The section break restarts the numbers given to the callback. The third page has no break
    // after it, so its call comes from the end of the job.
    EXPECT_EQ(pages.numbers, (std::vector<int> {1, 2, 1}));
    // The section's first page still carries the running number in its DSC line.
    EXPECT_EQ(countLines(ps, "%%Page: 3 3"), 1);
    std::vector<std::string> texts;
    for (const PlacedText& p : placedText(ps))
        texts.push_back(p.text + "@" + std::to_string(p.y));
    // Both margins are tested one point outside, and the top one also exactly on the limit, which
    // still prints. Header and footer follow the body text of their page because they are drawn
    // when the page ends.
    EXPECT_EQ(texts, (std::vector<std::string> {"inside@72", "header 1@24", "footer@744",
                                                "second@400", "header 2@24", "footer@744",
                                                "third@400", "header 1@24", "footer@744"}));
}

TEST(PrintJob, LinesStayBetweenTheMargins)
{
    std::string ps = writeJob([](_Print* job) {
        PRINTsetFont(job, "times", nullptr, 'm', 'r', 12);
        PRINTdrawLine(job, 100, 10, 100, 790); // vertical: clamped to 72..720
        PRINTdrawLine(job, 50, 10, 300, 20); // above the top: dropped
        PRINTdrawLine(job, 50, 730, 300, 760); // below the bottom: dropped
        PRINTdrawLine(job, 50, 60, 300, 200); // one end outside: dropped
        PRINTdrawLine(job, 200, 400, 400, 400); // inside
    });
    EXPECT_EQ(countLines(ps, "stroke"), 2);
    // PostScript measures y upwards from the bottom of the 792-point page, so the clamped top, 72,
    // becomes 792 - 72 = 720, and the clamped bottom, 720, becomes 72 in the next check.
    EXPECT_EQ(countLines(ps, "100 720 moveto"), 1);
    EXPECT_EQ(countLines(ps, "100 72 lineto"), 1);
    GrayPage page = renderGray(ps);
    ASSERT_EQ(page.width, 612);
    // The probe covers 630 rows, so more than 600 dark pixels means a nearly unbroken line, with
    // some slack at the edges.
    EXPECT_GT(page.dark(99, 80, 102, 710), 600); // the clamped vertical line
    EXPECT_EQ(page.dark(99, 0, 102, 70), 0);
    EXPECT_GT(page.dark(210, 399, 390, 402), 170);
}

TEST(PrintJob, AnEpsDocumentFirstOnAPageOpensThePage)
{
    std::string ps = writeJob([](_Print* job) {
        FILE* eps = nullptr;
        PRINTstartEPS(job, &eps, 0, 0);
        ASSERT_NE(eps, nullptr);
        // A box 100 points square whose top-left corner lies at (200, 300) of the page.
        fprintf(eps, "%%!PS-Adobe-3.0 EPSF-3.0\n%%%%BoundingBox: 0 0 100 100\n");
        // EPS coordinates start at the bottom left. Bottom limit plus bottom margin gives the page
        // height, 720 + 72 = 792, so the box's lower edge is at 792 - 300 - 100 = 392.
        fprintf(eps, "200 %d translate 0 0 100 100 rectfill showpage\n",
                PRINTinqBottom(job) + PRINTinqBottomMarginSize(job) - 300 - 100);
        PRINTendEPS(job);
    });
    // Nothing was drawn before the EPS, so starting it has to open the page itself; the page's
    // save must come before the embedded document.
    size_t page = ps.find("%%Page: 1 1\n/pageobj save def");
    ASSERT_NE(page, std::string::npos);
    EXPECT_LT(page, ps.find("% STARTING EPS"));
    EXPECT_EQ(countLines(ps, "pageobj restore"), 1);
    // The embedded document has a showpage of its own, yet the job must count one page.
    EXPECT_EQ(countLines(ps, "%%Pages: 1"), 1);
    ASSERT_TRUE(rendersCleanly(ps));
    GrayPage gray = renderGray(ps);
    ASSERT_EQ(gray.width, 612);
    EXPECT_EQ(gray.dark(205, 305, 295, 395), 90 * 90);
    EXPECT_EQ(gray.dark(0, 0, 612, 295), 0);
}

TEST(PrintJob, ALandscapePrinterTurnsThePageOnce)
{
    TempDir dir;
    // The printer is 792 wide and 612 high, so the line below, which runs to x 700, fits only
    // across the long side.
    dir.write("config.dat", "wide 792 612 lp -o landscape\n");
    std::string ps =
        writeJob([](_Print* job) { PRINTdrawLine(job, 100, 100, 700, 100); }, "wide", dir.path());
    // Moving by 612 and then rotating by 90 degrees takes (x, y) to (612 - y, x), which puts the
    // wide page onto an upright sheet. A second turn would carry it off the sheet, hence the
    // counts of exactly one.
    EXPECT_EQ(countLines(ps, "612 0 translate"), 1);
    EXPECT_EQ(countLines(ps, "90 rotate"), 1);
    EXPECT_EQ(countLines(ps, "%%Orientation: Landscape"), 1);
}

} // namespace
